// Edge analysis: straight vertical and horizontal segments of a sub-group
// of contours become edges, which are straightened, sorted and paired into
// stems (see stem_pairing.h).  Direction 1 is x (vertical edges), 0 is y.
#pragma once

#include "stems/stem_records.h"
#include "stems/stem_tables.h"

#include <cstdint>

// Collects, straightens, sorts and pairs the edges of the contours
// contour_range[0..1] (points point_range[0..1]).  0 or the first non-zero
// status.  The y minimum and maximum of the sub-group are not used.
int32_t stem_edge_analysis(StemPointTable *points, StemParams *params, StemSampleList *samples_x,
                           StemSampleList *samples_y, StemWidthList *widths_x,
                           StemWidthList *widths_y, StemEdgeList *vertical,
                           StemEdgeList *horizontal, const int32_t contour_range[2],
                           const int32_t point_range[2], double ymin, double ymax);

// Straight segments longer than len150 become vertical and horizontal edges
// with their side bit; sets both used counts.  0, or 1020 when a list has no
// room for another edge (the list holds the edges collected so far).
int32_t stem_collect_straight_edges(StemPointTable *points, StemEdgeList *vertical,
                                    StemEdgeList *horizontal, const StemParams *params,
                                    const int32_t contour_range[2]);
// Gives both points of a leaning edge one common coordinate.
void stem_straighten_edges(const StemParams *params, StemPointTable *points, StemEdgeList *list,
                           int32_t direction);
// Ascending by pos; equal positions end in the reverse of their order.
int32_t stem_sort_edges(StemEdgeList *list);
// Exchanges two entries whole, link arrays included; 0.
int32_t stem_swap_edges(StemEdge *a, StemEdge *b);
