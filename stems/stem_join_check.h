// Whether a scaling kept the outline running as it ran: a point where the
// outline went on without a bend still goes on without one, and every
// segment still points forwards.  Plain scaling by positive factors keeps
// both.  Measured against the outline the scaling was given.
#pragma once

#include <cstdint>

// A join whose incoming and outgoing directions lie within this many
// degrees of each other is smooth; one that bends by kStemJoinBent or more
// after is no longer.
const double kStemJoinSmooth = 2;
const double kStemJoinBent = 10;
// A segment whose end lands behind its start by more than this, measured
// along its direction in the input, runs backwards.
const double kStemSegmentBack = 0.5;
// A straight segment this long or longer that ends shorter than
// kStemSegmentBack has been squashed to a point.
const double kStemSegmentLong = 2;

// Kinds of join, by the two sides that meet: a side is a curve where its
// neighbour is a control point (a digitized outline's inner sample), a
// line where it is an on-curve point.
enum { STEM_JOIN_CURVES = 0, STEM_JOIN_CURVE_LINE = 1, STEM_JOIN_LINES = 2 };

// The point before (d = -1) or after (d = 1) point i of the contour
// first..last, going round the contour.
int32_t stem_join_step(int32_t first, int32_t last, int32_t i, int32_t d);

// The nearest point before (d = -1) or after (d = 1) point i of the
// contour first..last that lies at another place in (x, y), going round the
// contour; -1 where there is none.
int32_t stem_join_neighbour(const float *x, const float *y, int32_t first, int32_t last,
                            int32_t i, int32_t d);

// The turn from direction (ax, ay) to (bx, by), in degrees; -1 where one
// has no length.
double stem_join_bend(double ax, double ay, double bx, double by);

struct StemJoinFaults {
    int32_t smooth;      // smooth joins of the input
    int32_t bent[3];     // of them, bent after, by kind of join
    int32_t by_angle[3]; // the bent ones by their bend: below 20, below 45, 45 or more
    double most;         // the largest bend of a smooth join, in degrees
    int32_t backwards;   // segments (a straight one, or a curve's chord) that run backwards
    int32_t collapsed;   // straight segments of kStemSegmentLong or more squashed to a point
};

// Compares the scaled points (x1, y1) with the input (x0, y0), both of the n
// types given, cubic or digitized (stems/stem_scale_check.h): on both an
// on-curve point's neighbours tell its join.
// A point's neighbours are the nearest points of its contour at another
// place in the input, so a contour's repeated closing point joins its last
// segment to its first.  Returns the bent joins plus the segments that run
// backwards or were squashed.
int32_t stem_join_faults(const int16_t *types, int32_t n, const float *x0, const float *y0,
                         const float *x1, const float *y1, StemJoinFaults *faults);
