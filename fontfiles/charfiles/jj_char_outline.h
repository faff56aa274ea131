// JJ character records filled from an outline: the point list and contour
// table copied from a character's arrays and directory, and the legacy
// records made from a character object.
#pragma once

#include "fontfiles/charfiles/jj_char.h"

#include <cstdint>

struct rws_char;

// Copies n point types, x and y into the list's arrays and sets its count to
// n.  0, or 17 (nothing copied) when the list holds fewer than n entries.
int32_t copy_pointlist(int32_t n, const int16_t *types, const float *xs, const float *ys,
                       JJPointArrays *list);

// Fills one entry per contour of the directory (last point 0-based,
// orientation, class, 0) and sets the table's count.  0, or 17 (nothing
// written) when the table holds fewer entries than the directory has
// contours.
int32_t fill_contour_table(const int16_t *directory, JJContourArrays *table);

// Legacy records.  Either output may be absent; 0 or 100 (nothing left
// allocated).
int32_t rws_char_make_records(rws_char *obj, JJWordArrays **table, JJChar **jjchar);
// Number, point count, advance, lsb, box, points and contour table; 0.
int32_t rws_char_to_legacy_record(rws_char *obj, JJChar *jjchar);
// Frees whichever record exists and sets its pointer to null.
void rws_char_free_records(JJWordArrays **table, JJChar **jjchar);
