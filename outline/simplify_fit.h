// Simplifying a cubic outline around a clicked position: the smooth range
// around the nearest curve segment is sampled densely and refitted with
// fewer cubic segments by one of five fit methods, their controls rounded to
// the grid, and the range's interior replaced by the fit.
//
// Point lists are 0-based; contours come from the directory.  Neighbours are
// taken cyclically within a contour whose last point repeats the first.
#pragma once

#include <cstdint>

#include "outline/rws_char.h"

// Four 32-bit fields in this order.
struct simplify_params {
    float tolerance;   // largest accepted fit deviation, outline units
    float spare;       // carried along, not read
    float angle_limit; // degrees; a sharper turn ends the range
    int32_t extremum;  // 0: an x or y extreme ends the range
};

// Statuses of edit_simplify_fit besides 0 (done, or nothing to do).
enum {
    SIMPLIFY_UNKNOWN = 1,         // unknown fit method or outline kind
    SIMPLIFY_FIT_UNUSED = 2,      // method 3: no fit, nothing changed
    SIMPLIFY_SAMPLING_FAILED = 3, // range too long to sample or its ends coincide
    SIMPLIFY_BAD_DIRECTORY = 4,   // the directory claims more words than it has
    SIMPLIFY_FULL = 17,           // fit result or point list would overflow
    SIMPLIFY_NO_MEMORY = 100,
};

// Fit methods: 0 conic pieces, 1 least-squares Bezier pieces, 2 one
// parabola, 3 none, 4 one least-squares conic.  Kinds 1 and 4 only locate
// the position.  Only status 0 ever changes the arrays; the caller rebuilds
// the directory.
int32_t edit_simplify_fit(const simplify_params *params, int32_t kind, int32_t method,
                          int32_t *count, int16_t *types, float *x, float *y,
                          const int32_t *capacity, const int16_t *directory,
                          const int32_t *directory_capacity, const float *px, const float *py);

// Parameters from units per em (15000 when not positive).
simplify_params simplify_params_for_units(int32_t units);

// edit_simplify_fit on the character's outline; the directory is rebuilt
// after a change.  103 without character.
int32_t rwb_simplify_outline(rws_char *ch, float x, float y, int32_t method);

// Turn (-pi..pi] at on-curve point i of the cubic contour first..last,
// leaving minus arriving direction; both angles come back.
float point_turn_angle(const int16_t *types, const float *x, const float *y, int32_t i,
                       float *arriving, float *leaving, int32_t first, int32_t last);

// 1 x maximum, 2 x minimum, 4 y maximum, 8 y minimum at an on-curve point
// between two cubic segments; 0 otherwise.
int32_t extremum_flags(const int16_t *types, const float *x, const float *y, int32_t i,
                       int32_t first, int32_t last);
