// Whether a scaling kept round shapes round: the fill of a shape (its area
// over its box's area) moves when its curves bulge or flatten, whatever its
// size.  Measured against the outline the scaling was given.
#pragma once

#include <cstdint>

// A round part: its outer contour's box within this share of square, its
// fill (area less its counters' over the box) in this range.
const double kStemRoundSquare = 0.05;
const double kStemRoundFillLow = 0.75;
const double kStemRoundFillHigh = 0.82;
// An oval contour: at least this many points, its fill in this range.
const int32_t kStemOvalPoints = 8;
const double kStemOvalFillLow = 0.74;
const double kStemOvalFillHigh = 0.82;
// How far a fill may move before the shape counts as out.
const double kStemFillSlack = 0.03;

struct StemShapeFaults {
    int32_t round_parts; // round parts of the input
    int32_t round_out;   // of them, whose fill moved more than the slack
    int32_t ovals;       // oval contours of the input
    int32_t ovals_out;   // of them, whose fill moved more than the slack
    double round_moved;  // the largest move of a round part's fill
    double oval_moved;   // the largest move of an oval contour's fill
};

// Compares the scaled points (x1, y1) with the input (x0, y0), both of the
// n types given (12 starts a contour) and of the kind of stem_scale_faults
// (STEM_CHECK_CUBIC: the area under each curve taken exactly;
// STEM_CHECK_DIGITIZED: every point on the outline).  Boxes as
// stem_check_extent measures them, parts as stem_contour_parts finds them.
// Returns round_out + ovals_out.
int32_t stem_shape_faults(int32_t kind, const int16_t *types, int32_t n, const float *x0,
                          const float *y0, const float *x1, const float *y1,
                          StemShapeFaults *faults);
