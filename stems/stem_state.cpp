// Process-wide state of the stem engine.
#include "stems/stem_state.h"

#include "stems/stem_tables.h"

namespace {

// Holds the switch word, scale factors and owner flag of the run in one record behind plain
// accessors.
StemEngineState g_state{};

}  // namespace

int16_t stem_switches() { return g_state.switches; }
float stem_scale_x() { return g_state.scale_x; }
float stem_scale_y() { return g_state.scale_y; }
void stem_set_switches(int16_t switches) { g_state.switches = switches; }

void stem_set_scales(float scale_x, float scale_y)
{
    g_state.scale_x = scale_x;
    g_state.scale_y = scale_y;
}

int32_t stem_engine_enter()
{
    if (g_state.active)
        return STEM_ERR_BUSY;
    g_state.active = 1;
    return 0;
}

void stem_engine_leave() { g_state.active = 0; }
int32_t stem_engine_active() { return g_state.active; }
// Clears the owner flag too, so the next stem_engine_enter succeeds even when a run had not left.
void stem_state_reset() { g_state = StemEngineState{}; }
