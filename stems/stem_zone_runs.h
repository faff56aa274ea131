// Zone runs: the stretch of outline from the outer corner of a serif or
// foot on an alignment height to the foot of the stem edge that rises from
// it.  Runs are traced once per outline with the zone option, contours are
// then rotated to start at a suitable point, and in the fitting modes the
// runs' horizontal lengths are quantized.
//
// A run is marked by its start s (PF_RUN_START, PF_ZONE, point_link =
// 0xFFFF - alignment entry), its end r (PF_RUN_END, point_link = s) and the
// points from s up to r in the walking direction (PF_ABSORBED).
#pragma once

#include "stems/stem_records.h"
#include "stems/stem_tables.h"

#include <cstdint>

// Status of a contour scan that meets a second run end or start before the
// pending pair is complete.
const int32_t STEM_ERR_RUN_MARKS = 2011;

struct StemZoneRun {
    double width;  // horizontal extent from the start to the foot
    double height; // the serif's thickness at its start
    int32_t start, end;
};

// Walk step within a contour: past the closing point to first + 1, before
// first to last - 1.
inline int32_t stem_walk_step(int32_t i, int32_t a, const int32_t range[2])
{
    const int32_t j = i + a;
    return j > range[1] ? range[0] + 1 : j < range[0] ? range[1] - 1 : j;
}
// True when p and q are one point of the contour (first and its closing
// point are one).
inline bool stem_same_point(int32_t p, int32_t q, const int32_t range[2])
{
    return p == q || ((p == range[0] || p == range[1]) && (q == range[0] || q == range[1]));
}

// Finds and marks the runs of every contour.  With params flag 0x1 each
// run's width (its height with flag 0x4000) is recorded.  0 or 1004.
int32_t stem_zone_runs(StemPointTable *points, const StemParams *params,
                       StemSampleList *samples, StemSegmentCounts *counts);
// Examines the base segment j..j+1 of contour c on alignment entry e with
// side q (+1 bottom, -1 top): a run traced each way.  0 or 1004.
int32_t stem_zone_run_at(StemPointTable *points, const StemParams *params,
                         StemSampleList *samples, StemSegmentCounts *counts, int32_t c,
                         int32_t j, int32_t e, int32_t q);
// Traces a run from point j in direction a near height h; 1 with the run
// marked and *run filled, 0 for none (nothing changed).
int32_t stem_trace_zone_run(StemPointTable *points, const int32_t range[2], int32_t j,
                            double h, const StemParams *params, int32_t a, int32_t q,
                            int16_t contour_flags, StemSegmentCounts *counts, StemZoneRun *run);
void stem_mark_zone_run(StemPointArrays *arrays, const int32_t range[2], int32_t s, int32_t r,
                        int32_t a, StemSegmentCounts *counts);
void stem_zone_link(int32_t *slot, const StemParams *params, int32_t e);

// Rotates every contour to start at a corner outside the runs, else at a
// tangent point, else at its first y maximum.
void stem_rotate_contours(StemPointTable *points);
// 1 and *out = the first index in from..to whose flags share a bit with
// mask; 0 with *out = to.
int32_t stem_find_flag(const StemPointArrays *arrays, int32_t from, int32_t to, int32_t *out,
                       int32_t mask);
// Rotates contour range so that point a (first < a < last) starts it;
// links into the contour follow their points.
void stem_rotate_contour(StemPointArrays *arrays, const int32_t range[2], int32_t a);
void stem_copy_point(int32_t destination, int32_t source, StemPointArrays *arrays);
void stem_rotate_range(int32_t first, int32_t last, int32_t new_first, StemPointArrays *arrays);

// Pairs the run marks of contour range: every complete (end, start) pair
// is handed to fn.  pending (end, start; -1 for none) carries over from
// contour to contour.  0, or 2011 for a second pending mark.
int32_t stem_scan_run_marks(const StemPointArrays *arrays, const int32_t range[2],
                            int32_t pending[2],
                            int32_t (*fn)(void *context, int32_t end, int32_t start),
                            void *context);
// Quantizes the length of every run to the x grid.  0, 2011 or 1004.
int32_t stem_run_widths(StemPointTable *points, const StemParams *params,
                        StemSampleList *samples, const StemWidthList *widths);
int32_t stem_fit_run_width(StemPointTable *points, const int32_t range[2],
                           const StemParams *params, int32_t c, const StemWidthList *widths,
                           int32_t start, int32_t end, double width, StemSampleList *samples);
// Slides the run's outer part from point b towards its start by shift in
// x; curve points before the first anchor follow in proportion.
void stem_shift_run(StemPointArrays *arrays, const int32_t range[2], int32_t start, int32_t b,
                    int32_t c, double shift, int32_t end);
