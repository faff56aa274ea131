// Stem-preserving scaling: an outline scaled about a centre, x first and
// then y, with the engine core putting every stem back to its former width
// after each scaling and the factor corrected until the box has the target
// size within one unit.  The caller's outline changes only on success.
// The result is never worse than plain scaling would leave the outline (no
// contour turned over, no new crossing, no segment run the wrong way, no
// extent farther from its target than unscaled, no part resized, torn off
// or moved; see stem_scale_check.h): a part that a pass would break is only
// scaled, in its plain place or moved with the largest part; where the
// passes do not converge the closest sound one stands, and where none is
// sound, or keeping the parts whole would cost the box its target, the
// outline is only scaled, its stems not kept.
#pragma once

#include <cstdint>

// Statuses of stemadjust_scale.
enum {
    STEMADJ_ERR_TABLE = 1,   // a table or a saved copy cannot be obtained
    STEMADJ_ERR_SCRATCH = 2, // the scratch table cannot be obtained
    STEMADJ_ERR_CORE = 3,
    STEMADJ_ERR_COUNT = 4,   // a result count exceeds 500
    STEMADJ_ERR_FACTOR = 10, // a negative factor, or both 0; a value that is not finite
                             // or a point type outside 12..15
};

// Digitized outline (types 12..15).  heights: |height_count| alignment
// heights (at most four are read); a count below -3 selects group mode,
// where contours outside the alignment heights keep their size.  method 1
// re-centres the side bearings, 2 scales the advance.  The scale
// arguments are restored on return.
int32_t stemadjust_scale(const int32_t *mode_selector, int16_t *types, float *xs, float *ys,
                         const int32_t *n, float *left_bearing, float *right_bearing,
                         const int32_t *orientations, const int32_t *classes, float *sx,
                         float *sy, const float *zone_extent, float *heights,
                         const int32_t *height_count, const float *cx, const float *cy,
                         const int32_t *keep, const int32_t *zone, const int32_t *method,
                         int32_t *status, const float *units_per_em);

// The same for a cubic outline, digitized and converted back; the
// horizontal and vertical tangents of its curves are restored afterwards
// when the point count came back unchanged.  Returns the conversion's
// result (0 success; 100 when work storage cannot be obtained, 3 when the
// scaling failed or, before any work, a value is not finite); n receives
// the new count only on success.
int32_t stemadjust_be(const int32_t *mode_selector, const int16_t *directory, int16_t *types,
                      float *xs, float *ys, int32_t *n, const int32_t *capacity,
                      float *left_bearing, float *right_bearing, float *sx, float *sy,
                      const float *cx, const float *cy, const float *units_per_em);

// Marks (one per point, 0-based) of the control points that sit level
// with their on-curve neighbour: 1 / 2 same x as the next / previous
// point, 3 / 4 same y.  Returns 0.
int32_t mark_hori_vert_tangents(const int16_t *directory, const int16_t *types, const float *xs,
                                const float *ys, int16_t *marks);
// Puts each marked control point back level with its neighbour.  Returns 0.
int32_t re_adjust_hori_vert_tangents(const int32_t *count, const int16_t *types, float *xs,
                                     float *ys, const int16_t *marks);

// True when the n points, both bearings, factors and centres and the units
// per em are all finite: what both scaling entries check before any work.
bool stemadjust_finite_arguments(const float *xs, const float *ys, int32_t n,
                                 const float *left_bearing, const float *right_bearing,
                                 const float *sx, const float *sy, const float *cx,
                                 const float *cy, const float *units_per_em);
// How many alignment heights a count reads (at most four).
int32_t stemadjust_heights_read(int32_t count);

// Reverses the entries strictly between first and last.
void stem_reverse_span(int32_t first, int32_t last, int32_t *flags, double *xs, double *ys);
