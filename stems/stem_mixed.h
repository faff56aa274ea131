// Mixed stems: a free-standing curve extremum paired with a straight edge
// on the opposite side of the ink, for instance the straight side of a
// stroke facing a round one.  Direction 1 is x, 0 is y.
#pragma once

#include "stems/stem_records.h"
#include "stems/stem_tables.h"

#include <cstdint>

// Pairs the straight-edge list with the extremum list.  In the fitting
// modes (fitting non-zero) the pair is placed through a copy of the
// extremum inserted into the straight list.  0 or the first non-zero status.
int32_t stem_pair_mixed(StemEdgeList *straight, StemEdgeList *extrema, StemPointTable *points,
                        const StemParams *params, int32_t direction,
                        const int32_t point_range[2], int32_t fitting, StemWidthList *widths,
                        StemSampleList *samples);
// 0 when extremum x and straight edge s form a mixed stem (width in
// *width), 1007 otherwise.
int32_t stem_test_mixed_pair(const StemEdge *x, const StemEdge *s, const StemParams *params,
                             int32_t direction, double *width, const StemPointArrays *arrays,
                             const int32_t point_range[2]);
// Inserts a copy of the extremum next to straight edge *j and places the
// pair n units of u apart.  *j follows its edge.  0 or 1004.
int32_t stem_fit_mixed_pair(const StemEdge *x, StemEdgeList *straight, int32_t *j,
                            double half_extent, double unit, StemPointArrays *arrays, int32_t n,
                            const StemParams *params, int32_t direction);
// Inserts a copy of entry (side bits and EF_COPY only) in position order;
// indices at or above the insertion (partners, links, *keep) move up one.
// *position receives its index.  0 or 1004.
int32_t stem_insert_edge_copy(StemEdgeList *list, const StemEdge *entry, int32_t *keep,
                              int32_t *position);
// Marks the two points of every mixed stem and makes the upper or lower
// one (by half_extent) the reference of the other.
void stem_mark_mixed_stems(StemPointArrays *arrays, const StemEdgeList *straight,
                           const StemEdgeList *extrema, double half_extent, int32_t direction);
