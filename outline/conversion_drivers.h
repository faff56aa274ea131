// Drivers that convert a character in place between its outline kinds
// (Pelion 1, cubic 2, quadratic 4), the steps they share, and small
// normalisations of quadratic and cubic characters.
//
// Every driver works on a deep copy of the character and installs the copy
// only when the conversion succeeded: a failure leaves the character as it
// was and returns the status (also kept as the character's status).  Curve
// fitting runs on the outline scaled to 15000 units per em.
#pragma once

#include <cstdint>

#include "outline/conversion_options.h"
#include "outline/rws_char.h"

// Pelion to cubic (the options' flags are not read).
int32_t rwb_vqtobe(rws_char *ch, rwb_ocp options);
// Pelion to quadratic; units and flags are not read.  A negative tol selects
// the least-squares fit ("qqtyp is now 2").
int32_t rwb_vqtoqq(rws_char *ch, int32_t units, uint32_t flags, float tdo, float tex, float tol);
// Cubic to quadratic; only options.tol is read.
int32_t rwb_betoqq(rws_char *ch, rwb_ocp options);
// Cubic to Pelion; units has no effect.
int32_t rwb_tovq(rws_char *ch, int32_t units);
// Quadratic to cubic; units (16-bit, 0 means 2048) go to the core unscaled.
int32_t rwb_qqtobe(rws_char *ch, int32_t units);
// Quadratic to Pelion through cubic.
int32_t rwb_qqtovq(rws_char *ch, int32_t units);
int32_t rwb_vqtobe_default(rws_char *ch);
int32_t rwb_vqtoqq_default(rws_char *ch);

// Arc-piece list to cubic segments in place; the kind becomes cubic.  An
// unexpected type is reported on stdout and kept.  Returns the status.
int32_t rwb_cntobe(rws_char *ch);
// The arc piece whose tangent intersection is at 0-based index i (start at
// i - 1, weight slot at i + 1, end at i + 2) becomes its two controls.
void rwb_cntobe_point(int16_t *types, float *xs, float *ys, int32_t i);

// Rounds header slots 8-11 (advance, left side bearing, width, right side
// bearing) so that the three parts add up to the rounded advance.
void rwb_round_metrics(float *header);

// Tangent pass, sharp-chord split and extreme points over every curve run of
// a 1-based Pelion list, then contours rotated to a good start and the header
// bounds and side bearings updated.  capacity bounds the points and the six
// work arrays.  Returns 0, or 17 when points do not fit.
int32_t rwb_vq_fit_runs(float *xs, float *ys, int16_t *types, float *tx, float *ty, float *corner,
                        float *ux, float *uy, float *len, float *header, int16_t *directory,
                        int32_t directory_capacity, const int32_t *capacity, int32_t *count,
                        float tex);

// Quadratic characters: implied on-curve points inserted / removed.
int32_t rwb_qq_insert_implied(rws_char *ch);
int32_t rwb_qq_remove_implied(rws_char *ch);
// Cubic characters: smooth joints marked as tangent points / unmarked.
int32_t rwb_be_mark_tangents(rws_char *ch);
int32_t rwb_be_clear_tangents(rws_char *ch);
