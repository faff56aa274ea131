// Ways into the conversion drivers: the entries chosen by a character's
// current and target kind, which keep its units but put its coordinates on
// the grid of the target units, and the conversion to a target kind and
// units per em.
#pragma once

#include <cstdint>

#include "outline/conversion_options.h"
#include "outline/rws_char.h"

// Entries (ch, target_units, options or null for the defaults): 0, or the
// status of the failed conversion (then nothing is snapped).
int32_t rwb_vq_to_vq(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_vq_to_be(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_vq_to_qq(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_be_to_be(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_be_to_qq(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_be_to_vq(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_qq_to_qq(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_qq_to_be(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_qq_to_vq(rws_char *ch, int32_t target_units, const rwb_ocp *options);

// Every coordinate v becomes round(v s) / s with s = target / units (default
// 15000); the header and the units stay.  Nothing for a target of 0.
int32_t rwb_snap_to_units(rws_char *ch, int32_t target_units);

// Converts to target_kind (1, 2, 4, or 5 for an unchanged scan character) at
// target_units; a change of kind drops the instruction block.  112 for a
// pair it does not convert, leaving the character as it was.
int32_t rwb_convert(rws_char *ch, int32_t target_units, int32_t target_kind,
                    int32_t scan_orientation, const rwb_ocp *options);

// The steps of rwb_convert: the conversion at the character's own units,
// then, when it succeeded, rwb_set_units to the target.  The status.
int32_t rwb_step_same(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_step_vq_vq(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_step_qq_qq(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_step_be_vq(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_step_be_qq(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_step_vq_be(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_step_vq_qq(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_step_qq_be(rws_char *ch, int32_t target_units, const rwb_ocp *options);
int32_t rwb_step_qq_vq(rws_char *ch, int32_t target_units, const rwb_ocp *options);
