// Cubic segments fitted to runs of samples: the least-squares fit with fixed
// end tangents and its small-case companions, the driver that splits a run
// until every piece fits, the conic-piece fitter that turns conic arcs into
// cubic handles, and the single least-squares conic.
//
// Sample arrays are 0-based.  The fitters write a piece as its two controls
// (14) and its end (15) after the points already in the output (position 0
// is the caller's start); a straight piece adds only its end.  Written
// coordinates are multiplied by scale.  A failed Bezier fit reports 32768.
#pragma once

#include <cstdint>

const float kFitFailed = 32768.0f;
// Largest number of samples one Bezier piece may have.
const int32_t kBezierFitMaxSamples = 256;

// One cubic from sample 0 to sample n - 1 with the unit start tangent
// (t0x, t0y) and end tangent (t3x, t3y) (direction of travel), chord[k] the
// length from sample k to k + 1.  On success out[1..3] get the controls and
// the end (14, 14, 15) and error the largest sample distance; on failure
// nothing is written and error is 32768.  Returns 0.
int32_t bezier_fit_segment(int32_t n, const float *x, const float *y, const float *chord,
                           float t0x, float t0y, float t3x, float t3y, float scale,
                           float tolerance, float *error, float *out_x, float *out_y,
                           int16_t *out_types);
// Why the last Bezier fit failed (32 characters, blank padded).
const char *bezier_fit_reason();

// Cubic between two samples, handles a third of its length (three
// refinements).  Writes out[1..3].
void bezier_fit_two(float x0, float y0, float x3, float y3, float chord, float t0x, float t0y,
                    float t3x, float t3y, float scale, float *out_x, float *out_y,
                    int16_t *out_types);

// Joint of the biarc from A (tangent a) to B (tangent b) and its distances
// to A and B.
void biarc_joint(float ax, float ay, float bx, float by, float tax, float tay, float tbx,
                 float tby, float *jx, float *jy, float *da, float *db);

// Three samples with their tangents: the two biarc joints are added and the
// five samples fitted by bezier_fit_segment.
int32_t bezier_fit_three(const float *x, const float *y, const float *tx, const float *ty,
                         float scale, float tolerance, float *error, float *out_x, float *out_y,
                         int16_t *out_types);

// Fits samples 0..n-1 with as few cubic pieces as the tolerance allows.
// count = points written plus the start at position 0.  Returns 0, or 17
// when the next piece would not fit in capacity (the pieces before stay).
int32_t bezier_fit_run(int32_t n, float scale, float tolerance, const float *x, const float *y,
                       const float *tx, const float *ty, const float *chord, int32_t *count,
                       int16_t *out_types, float *out_x, float *out_y, int32_t capacity);

// One conic piece over a single chord (apex at the tangents' crossing,
// shape 0.48).  1 with the two handles, 0 for a straight piece.
int32_t conic_piece_two(float x0, float y0, float x1, float y1, float t0x, float t0y, float t1x,
                        float t1y, float *h1x, float *h1y, float *h2x, float *h2y);
// One conic piece over samples 0..d.  Returns its error: -1 straight, above
// tolerance rejected, else the handles are written.
float conic_piece_fit(int32_t d, const float *x, const float *y, float t0x, float t0y,
                      float t1x, float t1y, int32_t mode, float tolerance, float scale,
                      float *h1x, float *h1y, float *h2x, float *h2y);

// Fits samples 0..last with conic pieces turned into cubics; count = points
// appended after position 0.  mode 0 tangent conics, 1 least squares, 2 the
// end-angle flag decides (0 -> 1, 1 -> 0); a tolerance of 555 forces 0.
// Returns 0, or 17 when the output would pass capacity.
int32_t conic_fit_run(int32_t last, float scale, float tolerance, const float *x,
                      const float *y, const float *tx, const float *ty, const int32_t *marks,
                      int32_t *count, int16_t *out_types, float *out_x, float *out_y,
                      int32_t *out_marks, int32_t mode, int32_t end_angle_flag,
                      int32_t capacity);

// Least-squares conic over samples 0..n-1: apex (absolute) and shape when
// its error is within tolerance; error 99 for a singular system; shape 0
// when the apex does not project onto the chord.
void conic_fit_lsq(int32_t n, const float *x, const float *y, float *apex_x, float *apex_y,
                   float *shape, float tolerance, float *error);
// Largest distance of samples 0..n-1 from the conic with apex (a, b)
// relative to sample 0 and weight w.
void conic_fit_error_all(int32_t n, const float *x, const float *y, float a, float b, float w,
                         float *error);
