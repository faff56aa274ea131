// The contour order of the core's sub-groups.  A contour of even class
// (flag 2) starts a sub-group and an odd one joins the sub-group before it;
// so that a counter is measured with the contour around it whatever their
// order in the font, the core runs its sub-groups over the contours put in
// that order and puts the point table back afterwards.
#pragma once

#include "stems/stem_tables.h"

#include <cstdint>

struct StemContourOrder {
    int32_t contours, points;
    int32_t *order;     // place -> contour
    int32_t *last;      // the contour_last the caller loaded
    int32_t *point_new; // point -> its place in the reordered table
    int32_t *point_old; // place -> point
    int32_t *scratch;   // one int32 per point
    double *scratch_d;  // one double per point
};

// Every odd contour that lies inside even ones follows the innermost of
// them (and the other contours it holds, in their order); an odd contour
// inside none stays after the contour before it, as the class rule has it.
// 0 with *reorder set when this moves a contour (the record then holds the
// order and its point maps), 0 with *reorder clear and nothing held, or
// 1004 when memory fails.
int32_t stem_contour_order_new(const StemPointTable *points, StemContourOrder *order,
                               int32_t *reorder);
void stem_contour_order_free(StemContourOrder *order);

// Puts the points, their flags and links and the per-contour values into the
// order (forward) or back (not forward).  A link that names a point moves
// with it; a zone's link stays.
void stem_contour_order_apply(const StemContourOrder *order, StemPointTable *points,
                              int32_t forward);
// The point a place of the reordered table holds; p outside stays.
int32_t stem_contour_order_point(const StemContourOrder *order, int32_t p);

// Contour k's points inside contour j's polygon: more than half of up to
// five points spread over k (the closing point of each left out).
bool stem_contour_inside(const StemPointTable *points, int32_t k, int32_t j);
