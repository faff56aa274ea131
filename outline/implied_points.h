// Whole-outline passes: implied on-curve points of quadratic outlines, the
// same with contours rotated to a corner start and marks carried along,
// tangent marking of smooth cubic joints, and the stem point list built from
// a quadratic outline.
#pragma once

#include <cstdint>

// Inserts the implied on-curve points (type 13 at the midpoint of two
// consecutive control points, or after a start that is itself a control
// point).  Arrays 0-based.  0, 1 (no work storage) or 2 (the result would
// exceed capacity); on 1 and 2 nothing changes.
int32_t insert_implied_points(int32_t *n, int16_t *types, float *xs, float *ys,
                              const int32_t *capacity);
void insert_implied_points_st(int32_t *n, int16_t *types, float *xs, float *ys,
                              const int32_t *capacity, int32_t *status);

// Rotates every closed contour to a corner start, inserts implied points,
// carries marks (may be null) to the points at the same place, rebuilds the
// directory.  added = points inserted.  0, or 1 / 2 from the insertion (1
// also when work storage is missing), 17 when a directory does not fit; on
// failure the caller's arrays, marks and directory are unchanged.
int32_t qq_normalize_keep_marks(int16_t *directory, int32_t directory_capacity, int32_t *n,
                                int16_t *types, float *xs, float *ys, int32_t *marks,
                                const int32_t *capacity, int32_t *added);

// Re-marks the joints of a cubic outline: a corner between a curve handle
// and its continuation (within 5 degrees) becomes a tangent point (15); a
// former tangent point that is no longer smooth becomes a corner.
void mark_tangent_points(int16_t *types, const float *xs, const float *ys,
                         const int16_t *directory);

// Point list for stem recognition from a quadratic outline with explicit
// on-curve points: each control point is replaced by its curve's midpoint,
// joints are classified corner (13), tangent (15) or curve (14).  Output
// 0-based, appended at *out_count.  0, or 1 when it would not fit (then
// nothing is appended).
int32_t stem_point_list(const int16_t *directory, const int16_t *types, const float *xs,
                        const float *ys, int16_t *out_types, float *out_xs, float *out_ys,
                        const int32_t *out_capacity, int32_t *out_count);
