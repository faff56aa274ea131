// Pelion contours (on-curve points only; runs of curve points 14 between
// corners 13, tangent points 15 and contour starts 12) to quadratic contours:
// every run gets spline tangents, is cut where its bending changes sense or
// passes an axis extreme, is sampled along biarcs and covered with quadratic
// pieces by qq_fit_run.
//
// Point lists are 0-based; the six work arrays hold one float per input
// point.  Output types 12 first point, 14 off-curve, 15 on-curve; out_src
// names the input point of each output point (-1 for made points).
#pragma once

#include <cstdint>

#include "outline/pelion_arcs.h"  // angle_wrap_pi

// All contours (contour_last: each contour's last index).  Returns 0, or 17
// when the output would exceed capacity or a piece would need more than 512
// samples (the points stored before stay).
int32_t vq_to_qq_contours(const int16_t *types, const float *xs, const float *ys,
                          const int32_t *npoints, const int32_t *ncontours,
                          const int32_t *contour_last, float *tangent_x, float *tangent_y,
                          float *coefficients, float *chord_x, float *chord_y,
                          float *chord_length, const float *scale, const float *tolerance,
                          int16_t *out_types, float *out_x, float *out_y, int32_t *out_src,
                          int32_t *count, const int32_t *capacity, const int32_t *fit_kind);
int32_t vq_to_qq_entry(const int16_t *types, const float *xs, const float *ys,
                       const int32_t *npoints, const int32_t *ncontours,
                       const int32_t *contour_last, float *tangent_x, float *tangent_y,
                       float *coefficients, float *chord_x, float *chord_y, float *chord_length,
                       const float *scale, const float *tolerance, int16_t *out_types,
                       float *out_x, float *out_y, int32_t *out_src, int32_t *count,
                       const int32_t *capacity, const int32_t *fit_kind);

// One contour first..last appended after output index *last_out.
void vq_contour_to_qq(const int32_t *fit_kind, const int32_t *first, const int32_t *last,
                      const float *scale, const int16_t *types, const float *xs, const float *ys,
                      int16_t *out_types, float *out_x, float *out_y, const int32_t *capacity,
                      int32_t *last_out, float *tangent_x, float *tangent_y,
                      float *coefficients, float *chord_x, float *chord_y, float *chord_length,
                      const float *tolerance, int32_t *status, int32_t *out_src);

// Unit tangents of the run s..e inside contour first..last (0-based); the
// tangent with which the run arrives at a non-curve end is kept in
// coefficients[e - 2], coefficients[e - 1].
void vq_run_tangents(int32_t s, int32_t e, int32_t first, int32_t last, const int16_t *types,
                     const float *xs, const float *ys, float *tangent_x, float *tangent_y,
                     float *coefficients, float *chord_x, float *chord_y, float *chord_length);

// The tangent steps of vq_run_tangents (0-based):
// Tangents of the run s..e that is a whole closed contour (the end lies on
// the start): the cyclic system, chords below 0.1 with weight 1 and
// direction (1, 0).  scratch: one float per point.  Returns 0.
int32_t closed_run_tangents(int32_t s, int32_t e, const float *xs, const float *ys,
                            float *tangent_x, float *tangent_y, float *coefficients,
                            float *scratch);
// Back substitution of the open system: vector holds the raw tangent at
// last; last-1 down to first are computed and normalised; vector receives
// the raw tangent at first.
void tangent_back_substitute(double *vector, float *tangent_x, float *tangent_y, int32_t last,
                             int32_t first, const float *coefficients);
// Chord directions and lengths of the run s..e (one chord earlier after a
// tangent-point start, one later at a tangent-point end); only a chord of
// length 0 gets the direction (1, 0).
void run_chords(int32_t s, int32_t e, int32_t first, int32_t last, const int16_t *types,
                const float *xs, const float *ys, float *chord_x, float *chord_y,
                float *chord_length);
// The chord from point `from` to point `to`, stored at `from`.
void chord_unit(int32_t from, int32_t to, const float *xs, const float *ys, float *chord_x,
                float *chord_y, float *chord_length);
// Evens the tangents of the run s..e out (forward and backward pass,
// averaged); chord_x, chord_y are scratch.
void biarc_smooth_tangents(int32_t s, int32_t e, const int16_t *types, const float *xs,
                           const float *ys, float *tangent_x, float *tangent_y,
                           float *coefficients, float *chord_x, float *chord_y);
// Turns (tx, ty) toward evening out the previous and current interval's
// sines; 1 when it rotated.
int32_t tangent_rotate_toward(int32_t previous_turn, float previous_sin0, float previous_sin1,
                              float sin0, float sin1, float *tx, float *ty);

// Turn (+1 left, -1 right) of a chord between its end tangents, 0 when no
// biarc fits; the sines and cosines of the tangents' angles to the chord.
int32_t chord_tangent_turn(float cx, float cy, float t0x, float t0y, float t1x, float t1y,
                           float *sin0, float *sin1, float *cos0, float *cos1);

// Turn of the interval from point i to i + 1 of a run, 0 when its biarc is
// degenerate; r1, r2 its radii (unsigned).
int32_t biarc_turn(int32_t i, const int16_t *types, const float *tangent_x,
                   const float *tangent_y, const float *coefficients, const float *chord_x,
                   const float *chord_y, const float *chord_length, float *r1, float *r2);

// Samples points first..last of a run: five samples per interval along its
// biarc (or chord) and the last point; sample tangents as cosine and sine.
// step is the arc (or chord) length of the last interval over 5.
void biarc_sample_run(const float *xs, const float *ys, const int16_t *types,
                      const float *tangent_x, const float *tangent_y, const float *coefficients,
                      const float *chord_x, const float *chord_y, const float *chord_length,
                      int32_t first, int32_t last, float *sx, float *sy, float *sc, float *ss,
                      float *step);
