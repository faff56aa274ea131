// Edge fitting passes of the fitting modes: after the pairing every edge of
// the core's edge lists gets a definite new position.  Grid centring and
// reference hand-over, equal-edge resolution with removal of the surplus
// entries, and the chain scaling of the scaled lists.  Direction 1 is x,
// 0 is y.
#pragma once

#include "stems/stem_records.h"
#include "stems/stem_tables.h"

#include <cstdint>

// v snapped to grid g (v / g rounded half away from zero, times g); v
// itself for a grid that is not positive.
double stem_snap_grid(double v, double g);
// Whole grid units of v (v / g rounded half away from zero), held within
// the 32-bit range; 0 for a grid that is not positive.
int32_t stem_grid_units(double v, double g);

// Grid centring (negative modes -20 to -30 with grid 1), reference
// hand-over, and in mode -10 the symmetric width change of overlapping
// stems of opposite orientation.  flag1000: the mode word's 1000 offset;
// mode: the negative mode; lo and hi: the outline's bounds on the axis.
// 0, or the status of the first failing link.
int32_t stem_grid_fit_edges(int32_t flag1000, int32_t mode, StemPointArrays *arrays,
                            StemEdgeList *list, double g, double lo, double hi);
// Places the free edges of a sorted list, keeps one edge per position,
// merges edges that come within 0.1 of each other and removes the dropped
// entries.  0 or 1004.
int32_t stem_resolve_equal_edges(StemPointTable *points, StemEdgeList *list,
                                 const StemParams *params, double g, int32_t direction);
// Gives both points of the edge the coordinate value (and the contour's
// first point when one of them is its closing point).
void stem_move_edge_points(StemPointTable *points, const StemEdge *edge, double value,
                           int32_t direction);
// Takes entry i out of its reference's links and marks it dropped.
void stem_unlink_edge(int32_t i, StemEdgeList *list);
// Appends the dependents of a that b lacks to b's links.  0 or 1004.
int32_t stem_merge_links(int32_t a, int32_t b, StemEdgeList *list);
// Removes entry i; later entries move down and partners and links above i
// follow when renumber is set.  0 or 1004.
int32_t stem_remove_edge(StemEdgeList *list, int32_t i, int32_t renumber);
// Where an edge's new position passes the next edge's and their extents
// overlap, that edge and every later one move up by the whole units
// needed (plus two).
void stem_keep_edge_order(StemEdgeList *list);
// The integer part of a position, as the scaled lists keep partners (held
// within the 32-bit range).
int32_t stem_truncated_pos(double v);
// Scales the distances within chains of a scaled list (partner: the
// opposite edge's position truncated) by the global scale factor.  0 or
// 1004.
int32_t stem_scale_edge_chains(StemEdgeList *list);
