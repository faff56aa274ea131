// The scaling passes not built yet leave the tables as they are; the
// diagonal width change hands over to its module.
#include "stems/stem_core_phases.h"

#include "stems/stem_ecd.h"

#include <initializer_list>

int32_t stem_scaled_diagonal_edges(StemCoreWork *) { return 0; }
int32_t stem_select_scaled_edges(StemCoreWork *) { return 0; }

void stem_share_equal_positions(StemCoreWork *) {}
void stem_recentre_stems(StemCoreWork *) {}

int32_t stem_merge_scaled_edges(StemCoreWork *w, StemEdgeList **y_list)
{
    *y_list = &w->scaled_y;
    return 0;
}

int32_t ecd_adjust(StemCoreWork *w, StemResultTable *result)
{
    const int32_t kind = w->mode.diag_kind;
    const float value = w->diag_value;
    int32_t status = 0;
    ecd_adjust(&kind, &value, w->points, result, &status);
    return status;
}
