// Font matrix arithmetic.
#pragma once

#include <cstdint>

// Units per em of a six-entry font matrix: sqrt(m0² + m2²) / |m0·m3 − m2·m1|
// rounded half away from zero; 1000 when the determinant is 0.
int32_t ck_matrix_units_per_em(const float m[6]);
// out = a followed by b (a applied first).
void ck_matrix_multiply(const float a[6], const float b[6], float out[6]);
