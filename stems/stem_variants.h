// Engine routines outside the live phases: corners between two slanted
// segments marked as extremes, the pairing tests without the target-width
// check, placement of a stem made of the first two edges of a list, the
// equal counters of a three-stem group, and small list utilities.
#pragma once

#include "stems/stem_classify.h"
#include "stems/stem_records.h"
#include "stems/stem_tables.h"

#include <cstdint>

// Corner between two slanted segments that is a left/right extreme, and
// one that is a top/bottom extreme (the result builder lists them).
constexpr int32_t PF_DIAG_XEXT = PF_AUX14;
constexpr int32_t PF_DIAG_YEXT = PF_AUX15;

// Tests each contour's closing point (neighbours: the point before it and
// the contour's second point) and every interior corner point that is
// neither absorbed nor a run end; a marked closing point passes its marks
// to the contour start.  Returns the number of contours.
int32_t mark_diagonal_corners(StemPointTable *points, const StemParams *params,
                              StemSegmentCounts *counts);
// 1 when the corner cur is a diagonal extreme (marked, counted in spare8
// for left/right, spare7 for top/bottom), else 0.  Points on axis-parallel
// lines are not tested.
int32_t classify_diagonal_corner(StemPointTable *points, int32_t prev, int32_t cur, int32_t next,
                                 int32_t contour, StemSegmentCounts *counts,
                                 const StemParams *params);
// kind PF_DIAG_XEXT or PF_DIAG_YEXT: the flag, the ink side from the
// contour's flags, and for top/bottom extremes the alignment height within
// 300 units.
void mark_diagonal_corner(int32_t prev, int32_t cur, int32_t next, StemPointTable *points,
                          const StemParams *params, int32_t contour, int32_t kind);

// The curved-pair test of the live pairing without the target widths.
int32_t pair_extrema_test_plain(const StemEdgeList *list, int32_t index, int32_t other,
                                const double range[2], const StemPointTable *points,
                                double *width, int32_t direction, const int32_t point_range[2]);
// The diagonal segment stems (listing, pairing, mirrored indices) and their
// pairing step, without the target widths.
int32_t diag_segments_plain(StemPointTable *points, const StemCoordTable *coords,
                            StemSegmentTable *segments);
int32_t pair_segments_plain(StemPointTable *points, const StemCoordTable *coords,
                            StemSegmentTable *segments);

// Places the stem of edges 0 and 1 (direction 1 x, 0 y) unless either is
// used or its width is not above one unit or outside the width range;
// records the width as a sample under flags 0x1 or 0x8.  0 or the first
// status.
int32_t place_first_pair(StemEdgeList *list, StemPointTable *points, StemSampleList *samples,
                         const StemWidthList *widths, const StemParams *params,
                         int32_t direction, int32_t quantize);
// Gives the two counters of the first six edges' new positions the same
// width (the last stem keeps its width).  Nothing when the positions are
// not strictly ascending or an extent test fails (its status returned);
// 0 otherwise.
int32_t equalize_three_stems(StemEdgeList *list, const StemParams *params);
// The edge's position at its first point (and second with both), copied to
// the other end of every contour in range that starts or ends there.
// Returns range[1].
int32_t write_edge_position(double *coords, const StemEdge *edge, const int32_t *contour_last,
                            const int32_t range[2], int32_t both);
// Ascending by position.  Returns 0.
int32_t sort_edge_list(StemEdgeList *list);

struct StemShortList {
    int32_t count;
    int32_t capacity;
    int16_t *entries;
};
// Count 0, room for 50: 0 or 1004.
int32_t short_list_init(StemShortList *list);
void short_list_free(StemShortList *list);

// Capacity 50, count 0: 0, or 1004 with every array released.
int32_t stem_widths_new50(StemWidthList *list);
// Releases the point table's arrays (pointers null) and sets coord_count 0.
void free_point_table(StemPointTable *points);
// The core's four edge lists sized from the counts (horizontal lines plus
// the alignment entries): 0 or the first status.
int32_t edge_lists_init(const StemSegmentCounts *counts, StemEdgeList *vlist,
                        StemEdgeList *hlist, StemEdgeList *xlist, StemEdgeList *ylist,
                        const StemParams *params);
// Seven sample lists in order: 0 or the first status (those made stay for
// the caller to free).
int32_t sample_lists_init(StemSampleList *l1, StemSampleList *l2, StemSampleList *l3,
                          StemSampleList *l4, StemSampleList *l5, StemSampleList *l6,
                          StemSampleList *l7);
