// Cubic contours digitised into Pelion contours (points where the tangent has
// turned by about 30 degrees, with extra points near sharp ends and
// inflections), the two-points-per-segment digitiser of the stem drivers,
// and quadratic outlines brought into cubic or Pelion form in new units.
//
// Input point lists are 1-based and walked through their contour directory;
// Pelion output is appended from 0-based index *count (which starts at 0)
// through the scaled append: status 17 when full.
#pragma once

#include <cstdint>

// Largest number of parameters one segment is digitised at.
const int32_t kSegmentParameters = 20;

// Cubic list -> Pelion list.  May turn a point into a contour start when the
// contour's first segment is empty.  status 17 when the output, or the
// parameter list of one segment, is full.  Returns 0.
int32_t vq_convert_core(const int16_t *directory, const float *scale, int16_t *types, float *xs,
                        float *ys, int16_t *out_types, float *out_x, float *out_y,
                        const int32_t *capacity, int32_t *count, int32_t *status);

// The same with the points at 1/3 and 2/3 of every segment.  Returns 0.
int32_t bezier_to_vq_points(const int16_t *directory, const float *scale, int16_t *types,
                            float *xs, float *ys, int16_t *out_types, float *out_x,
                            float *out_y, const int32_t *capacity, int32_t *count,
                            int32_t *status);

// Signed turning of the cubic segment i..i+3, summed over 100 steps; 0 when
// an end direction is missing.  Returns 0.
int32_t segment_turning(const float *xs, const float *ys, int32_t i, float *total);

// Bisects t in [lo, hi] until the tangent angle of segment i is within 0.005
// of target (total gives the sense of turning; at most 1000 steps).
// Returns 0.
int32_t find_parameter_at_angle(const float *xs, const float *ys, int32_t i, float *t, float lo,
                                float hi, float total, float target);

// Area of the polygon first..last (half the absolute shoelace sum over the
// chords first..last-1); open = 1 when the last point differs from the first.
void contour_area(const float *xs, const float *ys, int32_t first, int32_t last, float *area,
                  int32_t *open);

// 1 when entries i and j of both arrays are equal.
int32_t points_coincide(const float *xs, const float *ys, int32_t i, int32_t j);

// Quadratic list (0-based, *count points, room for capacity) -> cubic list
// (format "be") or Pelion list (format starting with 'v'), scaled from
// source_units to target_units (0 means 2048 and 15000), in place; fills the
// header slots and moves the outline to start at x = 0.  Returns 0, or 17
// when work storage is missing or the result would not fit in capacity (the
// points are then unchanged), or the status of the quadratic-to-cubic step.
int32_t qq_to_be_units(int16_t *types, float *xs, float *ys, int32_t *count, int32_t capacity,
                       int32_t char_number, float advance, float *header, int16_t *directory,
                       int32_t directory_capacity, const char *format, float target_units,
                       float source_units, int32_t *directory_status);
