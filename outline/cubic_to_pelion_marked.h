// Cubic contours digitised into Pelion points that remember the cubic point
// they come from, and the clean-up of one cubic segment before digitising.
#pragma once

#include <cstdint>

// Moves a control point within one unit (in x and y) of its end point onto
// it; a straight segment whose controls are behind their start or out of
// order gets them at a third and two thirds of its chord.  Changes the
// control points in place.
void bezier_segment_normalize(const int32_t *i, const float *x0, const float *y0, float *x1,
                              float *y1, float *x2, float *y2, const float *x3, const float *y3);

// Normalises the segment i..i+3 of 1-based arrays in place.
void normalize_cubic_segment(int32_t i, float *xs, float *ys);

// 1 when the cubic list has a whole segment starting at point i (1-based)
// inside the contour ending at last: two control points (14) and an end point.
int32_t cubic_segment_at(const int16_t *types, int32_t i, int32_t last);

// Joint angle (joint_angle) that reads no point after the contour's last
// point: a direction that would need one counts as missing (pi).
float contour_joint_angle(const int16_t *types, const float *xs, const float *ys, int32_t a,
                          int32_t b, int32_t last);

// Next contour k (from 1) of a directory with its first and last point
// (1-based); contours that run backwards or overlap the one before are
// passed over.  0 when there is none.
int32_t next_directory_contour(const int16_t *directory, int32_t *k, int32_t *previous_last,
                               int32_t *first, int32_t *last);

// Type of a digitised contour's closing point: 13, or when its first or last
// segment is curved and the closing joint turns by at most limit, 14 when
// both are curved, else 15; 12 for a contour of one point, which is its own
// closing point.
int32_t closing_point_type(const int16_t *types, const float *xs, const float *ys,
                           int32_t first, int32_t last, float limit);

// Digitises every contour of the directory into 0-based Pelion output
// (12 first point, 13 corner, 14 curve point, 15 tangent point), scaled;
// marks[k] is the 1-based input point that output point k comes from.
// count starts at 0; status 17 as soon as the output is full (no mark is
// written for a point that was not stored); status is otherwise untouched.
void be_to_vq_points_marked(const int16_t *directory, const float *scale, const int16_t *types,
                            float *xs, float *ys, int16_t *out_types, float *out_x,
                            float *out_y, int32_t *marks, const int32_t *capacity,
                            int32_t *count, int32_t *status);
