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

// The parts of an outline are its outer contours, those that lie inside no
// other contour (the contour directory's nesting test); a contour inside
// one belongs to it.  Each part, on each scaled axis, against the input
// plainly scaled (factor times coordinate):
struct StemPartFaults {
    double size;      // a part but the largest (by area): how far its extent fell
                      // outside the range from its plainly scaled to its unscaled one
    double alignment; // a side that lay on an on-curve point of another part: how
                      // much farther from it it lies now (less the part's own change
                      // in extent when only one side lay on one)
    double placement; // the offset of two parts' box centres: how much more it
                      // changed than the larger change in extent of the two
};

// A side within this of another part's point lay on it.
const double kStemPartAligned = 0.5;
// How far the scaling may leave a part from where plain scaling puts it
// (the largest figure it has a share in) before it counts as broken.
const double kStemPartSlack = 4;

// The part (its outer contour's index) of every contour into part_of, which
// has room for room contours; contours as stem_scale_faults cuts them, a
// contour starting at every type 12 point.  Returns the contour count, or
// -1 when part_of is too small.
int32_t stem_contour_parts(const int16_t *types, int32_t n, const float *xs, const float *ys,
                           int32_t *part_of, int32_t room);

// The parts of the scaled points (x1, y1) against the input (x0, y0); an
// axis is measured only when its factor is neither 0 nor 1.  blame, when
// given, has one entry per contour and receives, for each part's outer
// contour, the largest figure that part has a share in (the largest part
// takes no share in a figure of two parts) or, with a part alike in the
// input (see kStemLikeBox), how far their widths or heights came apart
// where that is more than kStemLikeSpread; parts alike in the input take
// the largest charge among them.  Other entries are 0.  Returns
// the case's figure: the largest of the three, in units.
double stem_part_faults(int32_t kind, const int16_t *types, int32_t n, const float *x0,
                        const float *y0, const float *x1, const float *y1, double fx, double fy,
                        StemPartFaults *faults, double *blame = nullptr);

// Gives every part charged more than slack (see stem_part_faults) its
// plainly scaled form: the input's points scaled about (cx, cy), on x when
// plain_x and on y when plain_y, in its plainly scaled place or, with
// follow, moved as far as the largest part's box centre moved from its
// plainly scaled place.  types1, when given, takes the input's types
// there.  The figure is measured on the axes given.  Returns how many parts
// it replaced.
int32_t stem_plain_parts(int32_t kind, const int16_t *types, int32_t n, const float *x0,
                         const float *y0, float *x1, float *y1, double fx, double fy, double cx,
                         double cy, double slack, bool plain_x, bool plain_y, bool follow,
                         int16_t *types1 = nullptr);

// Parts alike in the input: boxes of the same width and height within
// kStemLikeBox, areas within kStemLikeArea of the larger.  Like parts
// whose widths or heights come out more than kStemLikeSpread apart are no
// longer alike.
const double kStemLikeBox = 0.5;
const double kStemLikeArea = 0.01;
const double kStemLikeSpread = 6;
// A counter (a contour inside a part) that ends below this share of its
// plainly scaled extent on a scaled axis has closed.
const double kStemCounterShare = 1.0 / 3;

// Two parts face each other across a gap where their boxes overlap on one
// axis and lie apart on the other; the gap has closed up where it ends
// below this share of its plainly scaled width (the factor, 0 counting as
// 1, times its width).
const double kStemGapShare = 1.0 / 3;
// A gap this narrow or narrower has closed altogether.
const double kStemGapShut = 0.5;

struct StemApartFaults {
    int32_t like;     // pairs of like parts no longer alike
    int32_t overlaps; // pairs of parts whose boxes were apart and now overlap on both axes
    int32_t counters; // counters that closed on a scaled axis
    int32_t facing;   // pairs of parts that face each other across a gap in the input
    int32_t gaps;     // of them, whose gap closed up (see kStemGapShare)
    int32_t shut;     // of those, whose gap ended kStemGapShut or less
};

// The like parts, the parts that were apart, the gaps between facing parts
// and the counters of the scaled points (x1, y1) against the input (x0,
// y0); an axis is measured for its counters only when its factor is
// neither 0 nor 1.  Returns overlaps plus gaps plus counters: what plain
// scaling can never do.
int32_t stem_apart_faults(int32_t kind, const int16_t *types, int32_t n, const float *x0,
                          const float *y0, const float *x1, const float *y1, double fx,
                          double fy, StemApartFaults *faults);

// Gives every part charged more than slack (see stem_part_faults) whose
// two sides on an axis given lay on on-curve points of other parts in the
// input the sides those points have now: its input points mapped linearly
// onto them on that axis, so that a dot keeps sitting on the stem it was
// aligned with.  types1, when given, takes the input's types there.
// Returns how many parts it moved.
int32_t stem_neighbour_parts(int32_t kind, const int16_t *types, int32_t n, const float *x0,
                             const float *y0, float *x1, float *y1, double fx, double fy,
                             double slack, bool on_x, bool on_y, int16_t *types1 = nullptr);

// Extent of the outline as the check measures it (curves flattened).
void stem_check_extent(int32_t kind, const int16_t *types, int32_t n, const float *xs,
                       const float *ys, double *width, double *height);
