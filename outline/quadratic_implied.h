// Implied on-curve points taken out of a quadratic outline again, after an
// edit or a normalisation put them in.
#pragma once

#include <cstdint>

// Removes every corner (13) between two control points that lies less than
// 1 unit (in x and in y) from their midpoint.  0-based arrays; count by
// address.  Returns 0.
int32_t qq_remove_implied_points(int32_t *count, int16_t *types, float *x, float *y);
