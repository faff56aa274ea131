// The scaled edge lists of the scaling states, built from the diagonal stems.
#pragma once

#include "stems/stem_core_work.h"

#include <cstdint>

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
