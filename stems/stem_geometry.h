// Routines the stem engine's phases share.  First here: the copies of an
// outline into the point-list and contour-table records of a JJ character.
#pragma once

#include "fontfiles/jj_char.h"

#include <cstdint>

// Copies n point types, x and y into the list's arrays and sets its count to
// n.  0, or 17 (nothing copied) when the list holds fewer than n entries.
int32_t copy_pointlist(int32_t n, const int16_t *types, const float *xs, const float *ys,
                       JJPointArrays *list);

// Fills one entry per contour of the directory (last point 0-based,
// orientation, class, 0) and sets the table's count.  0, or 17 (nothing
// written) when the table holds fewer entries than the directory has
// contours.
int32_t fill_contour_table(const int16_t *directory, JJContourArrays *table);
