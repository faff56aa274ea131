// Stem recognition drivers: the stems of a digitized, cubic or quadratic
// outline as a flat stem list, with the pairs of extremum points of curve
// line stems; and the frame a caller may put around an outline first.
//
// The stem list (stem i): types[i] (1 horizontal, 2 vertical, 5 segment
// stem, 8 to 11 line stems), widths[i], four point indices at 4i (first
// edge start and end, second edge start and end; 0-based) and eight
// coordinates at 8i: x1, x2, y1, y2, x3, x4, y3, y4 (per edge both x
// values, then both y values).  The caller provides room for seven times
// the capacity in stems and twice the capacity in each pair list.
//
// Statuses: 0; 1 a work table cannot be obtained; 2 the scratch table
// cannot be obtained; 5 the engine failed, or (before any work) a
// coordinate or the units per em is not finite; 6 a count of the result exceeds
// the capacity, or the outline does not fit the conversion.  Each failure
// writes one line to standard output.
#pragma once

#include "stems/stem_tables.h"

#include <cstdint>

struct StemDiagPair {
    int32_t a, b;
};

// The largest outline the cubic and quadratic drivers convert.
const int32_t kStemConversionPoints = 30000;

// The tables of one recognition run, for callers that read the result
// table itself.
struct StemRecognitionRun {
    StemPointTable points;
    StemLineTable lines;
    StemSegmentTable segments;
    StemPairTable pairs;
    StemResultTable result;
    StemParams params;
    StemCoordTable coords;
};

// Loads the n points into fresh tables and runs the engine: 0, or the
// driver status 1, 2 or 5.  stem_recognition_release frees the tables
// whatever the status.
int32_t stem_recognise(StemRecognitionRun *run, int16_t *mode, const int32_t *tolerance,
                       const int32_t *n, const int32_t *contour_values1,
                       const int32_t *contour_values2, const int16_t *types, const float *xs,
                       const float *ys, const float *units_per_em);
void stem_recognition_release(StemRecognitionRun *run);
// Fresh tables for n points: 0, 1 (a work table) or 2 (the scratch table);
// stem_recognition_release frees what was obtained.
int32_t stem_recognition_alloc(StemRecognitionRun *run, int32_t n);
// The driver's line for a failure status (nothing for 0).
void stem_report_status(int16_t status);
// Stem types, widths, point indices and coordinates of the result into the
// caller's arrays (room for n_stems stems).
void stem_copy_result(const StemResultTable &result, int16_t *stem_count, float *coords,
                      float *widths, uint32_t *types, int32_t *indices);

int32_t stemrec(int16_t *mode, const int32_t *tolerance, const int32_t *n,
                const int32_t *contour_values1, const int32_t *contour_values2,
                const int16_t *types, const float *xs, const float *ys, int16_t *stem_count,
                float *coords, float *widths, uint32_t *stem_types, int32_t *indices,
                const int16_t *capacity, int16_t *status, const float *units_per_em,
                int32_t *pair_count1, StemDiagPair *pairs1, int32_t *pair_count2,
                StemDiagPair *pairs2);

// As stemrec for a cubic (stemrec_be) or quadratic (stemrec_qq) outline
// with its contour directory; the outline is first converted into a
// digitized one with one point per input point (the cubic conversion may
// adjust control points in place).
int32_t stemrec_be(int16_t *mode, const int32_t *tolerance, const int16_t *directory,
                   const int32_t *n, const int32_t *contour_values1,
                   const int32_t *contour_values2, int16_t *types, float *xs, float *ys,
                   int16_t *stem_count, float *coords, float *widths, uint32_t *stem_types,
                   int32_t *indices, const int16_t *capacity, int16_t *status,
                   const float *units_per_em, int32_t *pair_count1, StemDiagPair *pairs1,
                   int32_t *pair_count2, StemDiagPair *pairs2);
int32_t stemrec_qq(int16_t *mode, const int32_t *tolerance, const int16_t *directory,
                   const int32_t *n, const int32_t *contour_values1,
                   const int32_t *contour_values2, int16_t *types, float *xs, float *ys,
                   int16_t *stem_count, float *coords, float *widths, uint32_t *stem_types,
                   int32_t *indices, const int16_t *capacity, int16_t *status,
                   const float *units_per_em, int32_t *pair_count1, StemDiagPair *pairs1,
                   int32_t *pair_count2, StemDiagPair *pairs2);

// True when none of the sixteen counts of the result exceeds capacity
// and the stem count fits a 16-bit count.
bool stem_result_within(const StemResultTable *result, int32_t capacity);

// Pair lists of the type-8 stems of a result: per stem the two edges'
// starts and their ends (ends exchanged on the second edge when the edges
// run in opposite directions); list 1 takes pairs of y-extremum points,
// list 2 pairs of x-extremum points.  Each list holds at most capacity.
void stem_collect_diag_pairs(const StemResultTable *result, const float *xs, const float *ys,
                             int32_t capacity, int32_t *count1, StemDiagPair *pairs1,
                             int32_t *count2, StemDiagPair *pairs2);

// Appends (i, j) unless the list holds the same two positions, in either
// order.  0, or 1 when the list is full (nothing added).
int32_t stem_addpair(StemDiagPair *list, int32_t *count, int32_t capacity, int32_t i, int32_t j,
                     const float *xs, const float *ys);

// Puts a rectangle a tenth of size around the n points as a new first
// contour (five points) and rebuilds the directory.  point_capacity is the
// room of the three point arrays.  0; 1 when five more points do not fit
// or a coordinate or the size is not finite (nothing changed); otherwise
// the directory rebuild's status, with the points and count as they were.
int32_t stem_addframe(int32_t *n, int16_t *types, float *xs, float *ys,
                      const int32_t *point_capacity, int16_t *directory,
                      const int32_t *directory_capacity, const void *unused, const float *size,
                      float *left, float *bottom, float *right, float *top);
// Width 0 for every stem with a point on the frame's left or right x.
int32_t stem_dropframe(const int32_t *stem_count, float *widths, const uint32_t *stem_types,
                       const int32_t *indices, const float *xs, const float *ys,
                       const float *left, const float *bottom, const float *right);
