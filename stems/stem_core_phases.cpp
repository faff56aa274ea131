// The diagonal width change hands over to its module.
#include "stems/stem_core_phases.h"

#include "stems/stem_ecd.h"

int32_t ecd_adjust(StemCoreWork *w, StemResultTable *result)
{
    const int32_t kind = w->mode.diag_kind;
    const float value = w->diag_value;
    int32_t status = 0;
    ecd_adjust(&kind, &value, w->points, result, &status);
    return status;
}
