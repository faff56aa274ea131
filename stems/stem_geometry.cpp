// Stem engine shared routines: record copies.
#include "stems/stem_geometry.h"

#include "outline/contour_directory.h"

#include <cstring>

int32_t copy_pointlist(int32_t n, const int16_t *types, const float *xs, const float *ys,
                       JJPointArrays *list)
{
    if (!list || n < 0)
        return 0;
    if (n > list->capacity)
        return 17;
    if (n > 0) {
        std::memcpy(list->types, types, (size_t)n * sizeof *types);
        std::memcpy(list->x, xs, (size_t)n * sizeof *xs);
        std::memcpy(list->y, ys, (size_t)n * sizeof *ys);
    }
    list->count = n;
    return 0;
}

int32_t fill_contour_table(const int16_t *directory, JJContourArrays *table)
{
    if (!directory || !table)
        return 0;
    int32_t n = ((int32_t)directory[0] * 2048 + directory[1] - 2) / 6;
    if (n < 0)
        n = 0;
    if (n > table->capacity)
        return 17;
    for (int32_t c = 0; c < n; ++c) {
        int32_t k = c + 1, orientation = 0, cls = 0, first = 0, last = 0, st = 0;
        vq4poi(directory, &k, &orientation, &cls, &first, &last, &st);
        table->last[c] = last - 1;
        table->orientation[c] = (int16_t)orientation;
        table->contour_class[c] = (int16_t)cls;
        table->third[c] = 0;
    }
    table->count = n;
    return 0;
}
