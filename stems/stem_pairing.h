// Pairing of straight edges into stems and the placement routines later
// phases share: the pair test, the outline crossing test, reference and
// dependent placement and alignment snapping.
#pragma once

#include "stems/stem_records.h"
#include "stems/stem_tables.h"

#include <cstdint>

// Quantize flag of the placement routines: set in the fitting modes.
int32_t stem_quantize_flag(const StemParams *params);

// Pairs a sorted edge list (direction 1 x, 0 y) and attaches further
// dependents to the references.  0 or the first registration status.
int32_t stem_pair_straight_edges(StemPointTable *points, StemEdgeList *list,
                                 StemSampleList *samples, StemWidthList *widths,
                                 StemParams *params, const int32_t point_range[2],
                                 int32_t direction);
// 0 when edges i and j form a stem (width in *width), 1007 otherwise.  Sorts
// both extents ascending.
int32_t stem_test_straight_pair(StemEdgeList *list, int32_t i, int32_t j, const double range[2],
                                const StemParams *params, double *width,
                                const StemPointArrays *arrays, const int32_t point_range[2],
                                int32_t direction);
// Sorts both extents ascending; 0 enough overlap, 1 too little, 2 none.
int32_t stem_extent_overlap(double a[2], double b[2], const StemParams *params);
// 0 when the test segment (and, in stem mode below 10, its two ends across
// the stem) crosses no outline segment of the point range; 1007 otherwise.
// Mode digit 0: horizontal stems, 1: vertical stems.
int32_t stem_crosses_outline(double x1, double y1, double x2, double y2,
                             const int32_t point_range[2], const StemPointArrays *arrays,
                             int32_t mode);
// Intersection of lines P1P2 and P3P4; 1007 for (nearly) parallel lines.
int32_t stem_line_intersection(double x1, double y1, double x2, double y2, double x3, double y3,
                               double x4, double y4, double *x, double *y);
// Links every further edge that pairs with a reference edge to it.
int32_t stem_attach_edges(StemPointTable *points, StemEdgeList *list, StemSampleList *samples,
                          StemWidthList *widths, const StemParams *params,
                          const int32_t point_range[2], int32_t direction, double unit,
                          double half_extent, const double range[2], int32_t quantize);
// Puts the reference of edges a and b on the grid and links the other at n
// units.
int32_t stem_place_pair(StemEdgeList *list, StemPointArrays *arrays, int32_t a, int32_t b,
                        double half_extent, double unit, int32_t n);
// An edge on an alignment height takes its grid position (direction 0);
// otherwise its position snapped to unit.
void stem_snap_edge(StemEdge *edge, double unit, int32_t direction, const StemParams *params);
// new_pos = the grid position of the alignment entry (position, grid pair).
void stem_take_zone_position(StemEdge *edge, const double *entry);
// Registers the stem r1, r2 of width distance: steps, alignment lookup,
// placement, recorded sample.  0 or the first non-zero status.
int32_t stem_place_stem_edges(const StemWidthList *widths, StemEdgeList *list,
                              StemSampleList *samples, const StemParams *params,
                              StemPointTable *points, double step, double distance,
                              double distance2, int32_t r1, int32_t r2, int32_t quantize,
                              int32_t direction);
