/*
 * Works out the em size of a font matrix and chains two matrices, for fonts whose scale is split
 * between dictionaries.
 */
#include "cff/ck_matrix.h"

#include <cmath>

int32_t ck_matrix_units_per_em(const float m[6])
{
    // A plain 0.001 scale gives 0.001 / 0.000001, so 1000.
    const double det = static_cast<double>(m[0]) * m[3] - static_cast<double>(m[2]) * m[1];
    if (det == 0)
        return 1000;
    const double u = std::sqrt(static_cast<double>(m[0]) * m[0] + static_cast<double>(m[2]) * m[2]) /
                     std::fabs(det);
    // A degenerate matrix of a hostile font must not overflow the result.
    if (!(u < 2147483647.0))
        return 2147483647;
    return static_cast<int32_t>(std::floor(u + 0.5));
}

void ck_matrix_multiply(const float a[6], const float b[6], float out[6])
{
    // out must not overlap a or b, whose entries are still read after the first ones of out are
    // written.
    out[0] = a[0] * b[0] + a[1] * b[2];
    out[1] = a[0] * b[1] + a[1] * b[3];
    out[2] = a[2] * b[0] + a[3] * b[2];
    out[3] = a[2] * b[1] + a[3] * b[3];
    out[4] = a[4] * b[0] + a[5] * b[2] + b[4];
    out[5] = a[4] * b[1] + a[5] * b[3] + b[5];
}
