// Rounding the control points of cubic segments to the integer grid: of the
// 16 ways to round the four control coordinates up or down, the one closest
// to the real curve wins, preferring candidates without an inflection.
#pragma once

#include <cstdint>

// Segment x[4], y[4] (0-based).  0: plain rounding is best, outputs equal the
// input; 1: outputs carry the chosen control points (ends as in the input);
// 2: no usable candidate, outputs equal the input.  inflection is 1 when only
// candidates with an inflection were left.  context and index are unused.
int32_t round_bezier_controls(const void *context, int32_t index, const float *x,
                              const float *y, float *out_x, float *out_y, int32_t *inflection);

// Largest distance between A(t) and B(t) over t = 0, 0.02, ..., 0.98.
float bezier_max_deviation(const float *ax, const float *ay, const float *bx, const float *by);

// Index of the smallest deviation (below 100000) among candidates without an
// inflection, the first on ties; -1 when none.
int32_t pick_smooth_candidate(const float *deviations, const int32_t *inflections);
// The same over all 16 candidates.
int32_t pick_any_candidate(const float *deviations);

// Applies round_bezier_controls to every cubic segment j..j+3 of the list
// (types j, j+3 not 14; j+1, j+2 are 14) and writes the controls back.
// Returns the number of positions j examined (count - 3, at least 0).
int32_t round_all_bezier_controls(const void *context, int32_t count, const int16_t *types,
                                  float *x, float *y);
