// Phases of the engine core that run only in the fitting, scaling, zone and
// diagonal modes, each at its place in the core's order.
#pragma once

#include "stems/stem_core_work.h"

#include <cstdint>

// Width limits and lengths divided by the scale factors (mode -10).
void stem_scaling_limits(StemCoreWork *w);

// Zone runs: traced once for the outline, contours rotated, run widths
// recorded in the fitting modes.
int32_t stem_zone_runs(StemCoreWork *w);
void stem_rotate_contours(StemCoreWork *w);
int32_t stem_run_widths(StemCoreWork *w);

// Scaled diagonal edges of the scaling states, built once per run after
// the diagonal recognition.  In state -1 a run without any leaves the
// scaling states for good (state and saved state 0, lists freed).  0, 1004
// or the recognition's status.
int32_t stem_scaled_diagonal_edges(StemCoreWork *w);
// The scaled lists and their masters from the diagonal stems of the line
// and segment tables as they stand.
int32_t stem_build_scaled_edges(StemCoreWork *w);
// Moves the end of the longer edge of a diagonal pair (corners P1 P2, first
// edge, P3 P4, second edge) that lies beyond the other edge's reach.
void stem_trim_diagonal_ends(double x[4], double y[4]);
// Takes into the scaled lists the segment pairs that lie in the
// sub-group's box; with none the sub-group's state becomes 0.  0 or 1004.
int32_t stem_select_scaled_edges(StemCoreWork *w);

// Fitting passes of one sub-group.
int32_t stem_grid_fit_edges(StemCoreWork *w, StemEdgeList *list, double unit, double low,
                            double high, int32_t direction);
// A dependent vertical edge at the very position of a free edge takes that
// edge's target and leaves its stem (one per reference).
void stem_share_equal_positions(StemCoreWork *w);
int32_t stem_resolve_equal_edges(StemCoreWork *w, StemEdgeList *list, double unit,
                                 int32_t direction);
// A reference that stayed put and its longest partner move by half the
// width change, so the stem keeps its centre.
void stem_recentre_stems(StemCoreWork *w);
// Merges the edges into the scaled lists, fits them and interpolates x;
// *y_list receives the list for the y interpolation.
int32_t stem_merge_scaled_edges(StemCoreWork *w, StemEdgeList **y_list);
void stem_keep_edge_order(StemCoreWork *w, StemEdgeList *list);
int32_t stem_interpolate_axis(StemCoreWork *w, const StemEdgeList *list, int32_t direction);
int32_t stem_position_zone_runs(StemCoreWork *w);
// Takes the extremum positions of lists whose used count is negative from
// the working coordinates and makes the counts positive again.
int32_t stem_final_positioning(StemCoreWork *w);

// Diagonal segment stems (type 5) and line stems (types 8 to 11).
int32_t diag_segment_stems(StemCoreWork *w);
int32_t diag_lines_all(StemCoreWork *w);
int32_t diag_lines_curves(StemCoreWork *w);
int32_t diag_lines_mixed(StemCoreWork *w);
// Width change of the type-5 stems of the result (modes -40 to -42).
int32_t ecd_adjust(StemCoreWork *w, StemResultTable *result);
