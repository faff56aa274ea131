// Whether a stem-preserving scaling spoiled an outline, measured against
// the outline it was given: what plain scaling can never do (turn a contour
// over, make two segments cross, run a segment the wrong way) and an
// extent that moved away from its target.
#pragma once

#include <cstdint>

struct StemScaleFaults {
    int32_t turned;    // contours whose signed area changed sign
    int32_t crossings; // pairs of non-adjacent segments that cross only now
    int32_t wrong_way; // segments whose ends came out in the other order
    int32_t extent;    // scaled axes whose extent left its target
};

// Outline kinds of the check.
enum {
    STEM_CHECK_CUBIC = 0,     // type 14 marks control points; curves are flattened
    STEM_CHECK_DIGITIZED = 1, // every point lies on the outline; type 14 points are
                              // inner samples of the segment they belong to
};

// A segment's ends more than this far apart on an axis are expected to keep
// their order; coming out reversed by more than the slack spoils it.
const double kStemCheckMinSpan = 2;
const double kStemCheckWrongWay = 20;
// How much farther from its target an extent may end than the unscaled
// extent is.
const double kStemCheckExtentSlack = 2;

// Compares the scaled points (x1, y1) with the input (x0, y0); both have
// the n types given (12 starts a contour).  The targets are the input
// extents times the factors; an axis is checked for its extent only when
// its factor is neither 0 nor 1.  Returns the sum of the counts (0: sound).
int32_t stem_scale_faults(int32_t kind, const int16_t *types, int32_t n, const float *x0,
                          const float *y0, const float *x1, const float *y1, double fx,
                          double fy, StemScaleFaults *faults);

// Extent of the outline as the check measures it (curves flattened).
void stem_check_extent(int32_t kind, const int16_t *types, int32_t n, const float *xs,
                       const float *ys, double *width, double *height);
