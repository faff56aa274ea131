// Scale-dependent limits of the stem-preserving scaling mode.
#pragma once

#include "stems/stem_core_work.h"

#include <cstdint>

// Width limits and lengths divided by the scale factors (mode -10).
void stem_scaling_limits(StemCoreWork *w);
