// The stem engine's process-wide state: the switch word and the two global
// scale factors that the core sets and its phases read.  One run at a time
// may own it.
#pragma once

#include <cstdint>

struct StemEngineState {
    int16_t switches; // bit 0 always set by the core, bit 1 in stem-preserving scaling
    float scale_x;
    float scale_y;
    int32_t active; // a run owns the state
};

int16_t stem_switches();
float stem_scale_x();
float stem_scale_y();
void stem_set_switches(int16_t switches);
void stem_set_scales(float scale_x, float scale_y);

// Claims the state for one run: 0, or STEM_ERR_BUSY when a run already owns
// it (nothing changed).  stem_engine_leave gives it back.
int32_t stem_engine_enter();
void stem_engine_leave();
int32_t stem_engine_active();

// Switch word 0, factors 0, no owner.
void stem_state_reset();
