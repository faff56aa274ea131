// Moving, scaling and transforming the points of a character, and changing
// its units per em.
#pragma once

#include <cstdint>

#include "outline/rws_char.h"

// Points first..last (0-based) become (a x + c y + e, b x + d y + f); with
// update the header is refilled (no shift, no directory rebuild).  Nothing
// for a null or empty character or a range outside the points.
void rwb_transform_range(rws_char *ch, int32_t first, int32_t last, int32_t update, float a,
                         float b, float c, float d, float e, float f);
void rwb_transform(rws_char *ch, int32_t update, float a, float b, float c, float d, float e,
                   float f);
void rwb_translate_range(rws_char *ch, int32_t first, int32_t last, int32_t update, float dx,
                         float dy);
void rwb_translate(rws_char *ch, int32_t update, float dx, float dy);

// x *= sx, y *= sy; with update the header's side bearings, width and bounds
// follow (the metric doubles stay).
void rwb_scale(rws_char *ch, int32_t update, float sx, float sy);

// Rescales points and metrics to units per em; a character without units
// keeps them unset, a target of 0 (or below) changes nothing.  0, or the
// status of storing the metrics; 103 without character.
int32_t rwb_set_units(rws_char *ch, int32_t units);
