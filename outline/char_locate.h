// Locating a clicked position on the outline of a character: the first
// point of the nearest piece or segment, its contour, and the position moved
// onto the outline, stored in an outline location.  Pelion outlines are
// searched piece by piece and the position put on the piece's arcs; cubic
// outlines segment by segment; quadratic outlines through a cubic copy.
#pragma once

#include <cstdint>

#include "outline/conversion_options.h"
#include "outline/rws_char.h"

// 1 located, 0 not (the record then reset; a character of another kind
// leaves it alone).
int32_t rwb_locate(rws_char *ch, float x, float y, rwb_location *location);
int32_t rwb_locate_vq(rws_char *ch, float x, float y, rwb_location *location);
int32_t rwb_locate_be(rws_char *ch, float x, float y, rwb_location *location);
int32_t rwb_locate_qq(rws_char *ch, float x, float y, rwb_location *location);

// Nearest Pelion contour and piece (index and contour 1-based) with the
// chord directions and lengths of the curve-run fit.
void rwb_locate_vq_contour(const int16_t *types, const float *x, const float *y,
                           const float *ux, const float *uy, const float *length,
                           const int16_t *directory, float px, float py, int32_t *index,
                           int32_t *contour, int32_t *found, int32_t *not_found);

// The Pelion piece from point k to k + 1 (0-based) with the curve-run fit
// arrays (tangents, the work array with run end tangents, chords).
struct rwb_vq_fit {
    const float *tx, *ty, *work, *ux, *uy, *length;
};
// Puts (px, py) on the piece's arcs, or on its chord when straight or
// degenerate.  0 placed; 1 the position lies behind the piece's start
// (only when behind_fails) ; 2 it belongs to neither arc.  Nothing is
// written unless placed.
int32_t rwb_vq_snap_piece(const int16_t *types, const float *x, const float *y,
                          const rwb_vq_fit &fit, int32_t k, int32_t behind_fails, float *px,
                          float *py);
// rwb_vq_snap_piece with behind_fails: 0 placed, 1 not placed.
int32_t rwb_locate_vq_snap(const int16_t *types, const float *x, const float *y,
                           const float *tx, const float *ty, const float *work, const float *ux,
                           const float *uy, const float *length, int32_t k, float *px,
                           float *py);
// Nearest cubic segment: start s and parameter t (curves); not_found 1 when
// none qualifies.
void rwb_locate_be_segment(int32_t count, const int16_t *types, const float *x, const float *y,
                           float px, float py, float *t, int32_t *s, int32_t *not_found);

// 1 when a quadratic character has implied on-curve points.
int32_t rwb_qq_has_implied(rws_char *ch);
// The quadratic index of on-curve point i of its cubic copy, or -1.
int32_t rwb_qq_index_from_be(rws_char *cubic, rws_char *quadratic, int32_t i);

// Six per-point float arrays of the Pelion curve-run fit, filled for every
// contour of a character; ok false when memory or a contour is missing.
struct rwb_vq_work {
    float *a[6] = {};
    bool ok = false;
    explicit rwb_vq_work(rws_char *ch);
    ~rwb_vq_work();
    rwb_vq_work(const rwb_vq_work &) = delete;
    rwb_vq_work &operator=(const rwb_vq_work &) = delete;
    rwb_vq_fit fit() const { return {a[0], a[1], a[2], a[3], a[4], a[5]}; }
};
