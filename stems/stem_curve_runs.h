// Geometry of the curve runs of a loaded outline for the diagonal phases:
// unit tangents per point, chords per piece (point k to k + 1), bend codes
// and biarcs whose joining tangent is parallel to the chord.
//
// A curve run is a stretch of curve points inside one contour with the point
// before it (run start) and the point after it (run end).  Tangents and
// chords live in the coordinate table, one entry per point.  A corner run
// end e keeps the tangent with which the run arrives in tan_work[e-2] and
// tan_work[e-1]; every piece ending at a corner uses that one.
//
// The double-precision routines take the tables (0-based point numbers);
// the single-precision ones work on 1-based float copies of the outline
// (types 12..15) as the interior probe builds them.
#pragma once

#include "stems/stem_tables.h"

#include <cstdint>

enum {
    DIAG_BEND_LEFT = 2021,  // start tangent left of the chord
    DIAG_BEND_RIGHT = 2022,
    DIAG_ROTATED = 2023,
    DIAG_UNCHANGED = 2024,
};

// Bend of a piece with unit chord u and end tangents t0, t1: 2021, 2022,
// or 1007 for none (both tangents on one side, a cross product below 0.0015
// or a dot product below 0.1).  s0, s1 are the cross products (absolute once
// the sides differ), c0, c1 the dot products.
int32_t diag_bend_code(double ux, double uy, double t0x, double t0y, double t1x, double t1y,
                       double *s0, double *s1, double *c0, double *c1);
// Bend of piece k..k1 from the stored tangents.
int32_t diag_piece_bend(const StemPointTable *points, const StemCoordTable *coords, int32_t k,
                        int32_t k1);
// Junction and signed radii (negative for 2021) of the biarc of piece
// k..k1: 0, or 1007 without a bend or for a degenerate split.
int32_t diag_piece_biarc(const StemPointTable *points, const StemCoordTable *coords, int32_t k,
                         int32_t k1, double *jx, double *jy, double *r1, double *r2);

// Chords of the pieces of run_start..run_end, with the piece before a
// tangent start and the piece after a tangent end.
void diag_run_chords(const StemPointTable *points, int32_t run_start, int32_t run_end,
                     int32_t contour_first, int32_t contour_last, StemCoordTable *coords);
// Tangents of the run (chord-weighted spline, then smoothing) and its
// chords.
void diag_run_tangents(const StemPointTable *points, int32_t run_start, int32_t run_end,
                       int32_t contour_first, int32_t contour_last, StemCoordTable *coords);
// Periodic spline over a run first..last whose last point repeats its first;
// extra receives the elimination column (one entry per point).
void diag_closed_run_tangents(int32_t first, int32_t last, const double *xs, const double *ys,
                              double *tan_x, double *tan_y, double *tan_work, double *extra);
// Corrects tangents that bend neighbouring pieces inconsistently: a forward
// pass into the scratch arrays, a backward pass on the tangents, averaged.
void diag_smooth_tangents(const StemPointTable *points, int32_t run_start, int32_t run_end,
                          double *tan_x, double *tan_y, double *tan_work, double *scratch_x,
                          double *scratch_y);
// Turns (tx, ty) to even out the bends of two pieces bending the same way:
// 2023 when turned, 2024 when left alone.
int32_t diag_balance_tangent(int32_t sense, double s0a, double s1a, double s0b, double s1b,
                             double *tx, double *ty);

// 1-based float copy of an outline with its coordinate arrays.
struct DiagOutlineF {
    const int16_t *types;
    const float *xs, *ys;
    const float *tan_x, *tan_y, *tan_work;
    const float *chord_ux, *chord_uy, *chord_len;
};

// Arc length of piece k (biarc, or the stored chord length when the piece
// has no usable biarc: no bend, or a radius below 1).
float diag_piece_arc_length(int32_t k, const DiagOutlineF &o);
// Point at the given fraction of piece k's arc length (the chord for a
// straight piece or one without a usable biarc).
void diag_piece_point_at(int32_t k, int32_t contour_first, int32_t contour_last, float fraction,
                         const DiagOutlineF &o, float *x, float *y);
