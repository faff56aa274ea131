// The engine core's slot for the width change of the diagonal segment stems.
#pragma once

#include "stems/stem_core_work.h"

#include <cstdint>

// Width change of the type-5 stems of the result (modes -40 to -42).
int32_t ecd_adjust(StemCoreWork *w, StemResultTable *result);
