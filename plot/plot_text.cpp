// Shared by both writers: coordinates as written.
#include "plot/plot_writers.h"

#include <cmath>

// Far beyond any glyph coordinate, and small enough that the writers'
// offsets (x + 3, 1003 - y) cannot overflow.
static const float kCoordLimit = 1.0e9f;

int32_t plot_coord(float v)
{
    if (std::isnan(v))
        return 0;
    if (v > kCoordLimit)
        return static_cast<int32_t>(kCoordLimit);
    if (v < -kCoordLimit)
        return -static_cast<int32_t>(kCoordLimit);
    return static_cast<int32_t>(v);
}
