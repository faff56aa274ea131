// Merging the scaled edges of one sub-group: shared positions, recentred
// stems, the merge with its fitting and x interpolation.
#pragma once

#include "stems/stem_core_work.h"

#include <cstdint>

// A dependent vertical edge at the very position of a free edge takes that
// edge's target and leaves its stem (one per reference).
void stem_share_equal_positions(StemCoreWork *w);
// A reference that stayed put and its longest partner move by half the
// width change, so the stem keeps its centre.
void stem_recentre_stems(StemCoreWork *w);
// Merges the edges into the scaled lists, fits them and interpolates x;
// *y_list receives the list for the y interpolation.
int32_t stem_merge_scaled_edges(StemCoreWork *w, StemEdgeList **y_list);
