// Tangents of Pelion curve runs (a chord-weighted spline through the run's
// points, then a smoothing pass) and the end tangents of a cubic segment.
//
// Arrays are indexed from 1 (element 1 is a[0]), one entry per point.  The
// tangent arrays (c = cos, s = sin) receive unit tangents; the work array g
// holds the solver's coefficients and, for a run that ends at a corner, the
// tangent with which the run arrives there at positions last-2 and last-1;
// ux, uy, lengths are the chord directions and lengths (chord_directions).
#pragma once

#include <cstdint>

// What the Pelion-to-quadratic runs do differently from the other callers
// (the defaults are the other callers' rules).
struct run_tangent_rules {
    // The smoothing leaves alone every chord that meets one of its tangents
    // at a cross product below this.
    float min_cross = 0.0f;
    // 1: in the smoothing a chord shorter than 0.1 keeps its direction (only
    // a chord of length 0 gets (1, 0)); 0: it counts as (1, 0).
    int32_t exact_chords = 0;
};

// Cuts first..last into runs that end at the next point that is not a curve
// point (14), fits every run with a curve point after its start, then refills
// the chords of first..last.  Nothing when first >= last.
void fit_curve_runs(const int32_t *first, const int32_t *last, const int16_t *types,
                    const float *xs, const float *ys, float *c, float *s, float *g, float *ux,
                    float *uy, float *lengths);

// Unit tangents of the run first..last inside the contour
// contour_first..contour_last.  Returns 0.
int32_t fit_segment(int32_t first, int32_t last, int32_t contour_first, int32_t contour_last,
                    const int16_t *types, const float *xs, const float *ys, float *tx, float *ty,
                    float *work, float *chord_x, float *chord_y, float *chord_length);

// fit_segment whose smoothing follows rules.
int32_t fit_segment_limit(int32_t first, int32_t last, int32_t contour_first,
                          int32_t contour_last, const int16_t *types, const float *xs,
                          const float *ys, float *tx, float *ty, float *work, float *chord_x,
                          float *chord_y, float *chord_length, const run_tangent_rules &rules);

// Back substitution of the open tangent system: vector holds the raw
// (unnormalised) tangent at point last; tangents last-1 down to first are
// computed from the next raw one (t(i) = d(i) - c(i) t(i+1), d in the tangent
// arrays, c in work) and normalised.  vector receives the raw tangent at first.
void back_substitute_tangents(double *vector, float *tx, float *ty, int32_t last, int32_t first,
                              const float *work);

// Periodic solve for a whole closed contour of curve points first..last (the
// last point repeats the first).  scratch holds one float per point.  Returns 0.
int32_t fit_closed_run(int32_t first, int32_t last, const float *xs, const float *ys, float *tx,
                       float *ty, float *work, float *scratch);

// Two-way correction of tangents that would bend a chord against its
// neighbours; save_x / save_y are scratch arrays of the run's size.  Returns 0.
int32_t smooth_run_tangents(int32_t first, int32_t last, const int16_t *types, const float *xs,
                            const float *ys, float *tx, float *ty, float *work, float *save_x,
                            float *save_y);
// smooth_run_tangents following rules.
void smooth_run_tangents_rules(int32_t first, int32_t last, const int16_t *types,
                               const float *xs, const float *ys, float *tx, float *ty,
                               float *work, float *save_x, float *save_y,
                               const run_tangent_rules &rules);

// Turns (tx, ty) by the correction angle derived from the absolute cross
// products of the previous (p1, p2) and current (q1, q2) chord.  rotated is
// 1 when it turned the tangent.  Returns 0.
int32_t rotate_tangent(int32_t sense, float p1, float p2, float q1, float q2, float *tx,
                       float *ty, int32_t *rotated);

// Cubic segment of the four points x[0..3], y[0..3]: handle lengths and the
// unit directions (as y, x and angle) in which it leaves its start and
// reaches its end.  1 when start and end coincide (directions and angles 0,
// handles not written), else 0.
int32_t cubic_end_tangents(const float *x, const float *y, float *start_handle, float *end_handle,
                           float *start_dy, float *start_dx, float *start_angle, float *end_dy,
                           float *end_dx, float *end_angle);
