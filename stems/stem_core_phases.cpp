// Placeholders of the fitting, scaling, zone and diagonal phases: each
// leaves the tables as they are.
#include "stems/stem_core_phases.h"

#include <initializer_list>

void stem_scaling_limits(StemCoreWork *) {}
int32_t stem_scaled_diagonal_edges(StemCoreWork *) { return 0; }
int32_t stem_select_scaled_edges(StemCoreWork *) { return 0; }

void stem_share_equal_positions(StemCoreWork *) {}
void stem_recentre_stems(StemCoreWork *) {}

int32_t stem_merge_scaled_edges(StemCoreWork *w, StemEdgeList **y_list)
{
    *y_list = &w->scaled_y;
    return 0;
}

int32_t diag_segment_stems(StemCoreWork *) { return 0; }
int32_t diag_lines_all(StemCoreWork *) { return 0; }
int32_t diag_lines_curves(StemCoreWork *) { return 0; }
int32_t diag_lines_mixed(StemCoreWork *) { return 0; }
int32_t ecd_adjust(StemCoreWork *, StemResultTable *) { return 0; }
