// Arcs of Pelion curve runs: the biarc samples between neighbouring curve
// points, and the fit of a sample chain with as few arc pieces as a
// tolerance allows.
//
// An arc piece from A to B is written as its tangent intersection T (type
// 13), a weight slot (type 14, x = w, y = 0) and B (type 15); a straight
// piece as B (15) alone.  It stands for the cubic controls
// A + 4/3 w (T - A) and B + 4/3 w (T - B).
//
// Unless a routine says 0-based, arrays are indexed from 1 (element 1 is
// a[0]) and scalars go by pointer.
#pragma once

#include <cstdint>

// Capacity of one sample chain.
const int32_t kArcSamples = 512;

// a brought into -pi..pi by one step of 6.28318 (float constants).
void normalize_angle_into(const float *a, float *out);

// Turning sense (-1, 0, +1) of chord i (point i to i + 1) for its biarc: 0
// when the tangents do not lie on opposite sides of the chord or a radius
// comes out 0.  The tangent at a non-curve point i + 1 is the run's arriving
// one from corner[i - 1], corner[i] (when i >= 2).  Returns 0.
int32_t chord_turn_sense(const int32_t *i, const int16_t *types, const float *tx,
                         const float *ty, const float *corner, const float *ux, const float *uy,
                         const float *len, int32_t *sense);

// Samples points start..end (start < end): each point with its tangent and
// four samples along the chord's biarc (or chord), then the end point;
// 5 (end - start) + 1 samples, which the caller checks against kArcSamples.
// types and corner supply the arriving tangent at a non-curve end.
// Returns 0.
int32_t sample_arc_chain(const float *x, const float *y, const int16_t *types, const float *tx,
                         const float *ty, const float *corner, const float *ux, const float *uy,
                         const float *len, const int32_t *start, const int32_t *end, float *sx,
                         float *sy, float *sc, float *ss);

// One arc between samples A and B with directions (ca, sa), (cb, sb):
// kind 15 with T and w, or kind 0 for none.
void arc_from_two_samples(const float *ax, const float *bx, const float *ay, const float *by,
                          const float *ca, const float *sa, const float *cb, const float *sb,
                          float *tx, float *ty, float *w, int32_t *kind);

// One conic piece from sample 1 to sample n (n >= 3) with the given end
// directions; weight fitted to the interior samples.  dev is the largest
// distance of an interior sample from the piece, 1000 when none fits.
void conic_from_samples(const int32_t *n, const float *sx, const float *sy, const float *ca,
                        const float *sa, const float *cb, const float *sb, float *tx, float *ty,
                        float *w, float *dev);

// Covers samples 1..m with arc pieces within tol and appends them (scaled;
// weights are not) at out_*[0..].  written = points appended + 1.  Returns 0,
// or 17 when the next point would pass capacity (the points before it stay).
int32_t fit_arc_pieces(const int32_t *m, const float *scale, const float *sx, const float *sy,
                       const float *sc, const float *ss, int32_t *written, int16_t *out_types,
                       float *out_x, float *out_y, const float *tol, const int32_t *capacity);

// ---- 0-based core shared with the quadratic converter ------------------------

// a brought into -pi..pi by one step of 6.28318 (double constants).
void angle_wrap_pi(const double *in, double *out);

// A direction within 0.999 of an axis becomes that axis (cosine first).
void snap_to_axis(float *c, float *s);

// Tangent with which the chord into point j (0-based) ends: its own at a
// curve point, else the run's arriving one kept in g[j - 2], g[j - 1].
void arc_end_tangent(int32_t j, const int16_t *types, const float *tx, const float *ty,
                     const float *g, float *x, float *y);

// Sense of chord direction c between tangents t0 and t1 (between_directions),
// 0 as well when either cross product is below min_cross; the sines and
// cosines of the tangents' angles to the chord.
int32_t biarc_chord_sense(float cx, float cy, float t0x, float t0y, float t1x, float t1y,
                          float min_cross, float *sin0, float *sin1, float *cos0, float *cos1);

// Sense of chord i (0-based) with its biarc radii (unsigned); 0 when the
// biarc is degenerate.
int32_t biarc_chord_radii(int32_t i, const int16_t *types, const float *tx, const float *ty,
                          const float *g, const float *ux, const float *uy, const float *len,
                          float min_cross, float *r1, float *r2);

// Samples points first..last (0-based) into sx.. from index 0; step is the
// arc (or chord) length of the last chord over 5.
void biarc_chain_samples(const float *xs, const float *ys, const int16_t *types, const float *tx,
                         const float *ty, const float *g, const float *ux, const float *uy,
                         const float *len, int32_t first, int32_t last, float min_cross,
                         float *sx, float *sy, float *sc, float *ss, float *step);
