// Candidate edges of diagonal stems, listed in outline order (groups,
// contours, points) with their counts per contour and per group:
// curve lines (curve runs cut at extremum and bend-change points), straight
// lines (straight pieces not on a horizontal or vertical stem) and diagonal
// segments (straight pieces whose ends edge analysis marked diagonal).
//
// Builders return 0, or 1020 when a list would outgrow its table (one entry
// per point).
#pragma once

#include "stems/stem_geometry.h"
#include "stems/stem_tables.h"

#include <cstdint>

// A point where the bend of a curve run changes side.
constexpr int32_t PF_BEND_CHANGE = 0x4000000;

// Tangents and chords of every curve run, and the bend-change flags.
void diag_mark_bend_changes(StemPointTable *points, StemCoordTable *coords);
int32_t diag_list_curve_lines(const StemPointTable *points, StemLineTable *lines);
// Chord direction and arc length of every curve line (its tangents are
// recomputed with the line's ends as end conditions); length 0 rejects it.
int32_t diag_curve_line_props(const StemPointTable *points, StemCoordTable *coords,
                              StemLineTable *lines);
// The reference points of dependent edge points.
int32_t diag_exclusion_list(const StemPointTable *points, StemLineTable *lines);
int32_t diag_list_straight_lines(const StemPointTable *points, StemLineTable *lines);
// Direction and length of every straight line; shorter than min_length
// rejects it.
int32_t diag_straight_line_props(const StemPointTable *points, StemLineTable *lines);
int32_t diag_list_segments(const StemPointTable *points, StemSegmentTable *segments);

// Calls f(group, contour, first, last) for every contour of every group
// whose point range lies inside the table.
template <typename F>
void diag_for_each_contour(const StemPointTable *points, F f)
{
    const int32_t n = points->arrays.flag_count;
    for (int32_t g = 0; g < points->group_count && g < n; ++g) {
        int32_t groups[2];
        stem_index_range(points->group_last, g, groups);
        for (int32_t c = groups[0]; c <= groups[1] && c < points->contour_count; ++c) {
            int32_t r[2];
            stem_index_range(points->contour_last, c, r);
            if (c >= 0 && r[0] >= 0 && r[1] < n && r[0] <= r[1])
                f(g, c, r[0], r[1]);
        }
    }
}
