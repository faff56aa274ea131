// Diagonal stems: candidate edges paired into type 5 (two diagonal
// segments, segment table) and types 8 to 11 (a curve line with a curve
// line, or with a horizontal, vertical or slanted straight line; line
// table).  Per stem p1, p2 are edge 1's first and last point and p3, p4
// edge 2's, oriented the same way; types 9 to 11 have the curve line as
// edge 1.
//
// Pairings return 0; a probe's 1004, or 1020 when a stem kind or a list
// would outgrow its table (one entry per point).
#pragma once

#include "stems/stem_core_work.h"
#include "stems/stem_tables.h"

#include <cstdint>

int32_t diag_pair_segments(StemPointTable *points, const StemCoordTable *coords,
                           StemSegmentTable *segments, const StemParams *params);
int32_t diag_pair_curve_lines(const StemPointTable *points, const StemCoordTable *coords,
                              StemLineTable *lines);
int32_t diag_pair_curve_straight(const StemPointTable *points, const StemCoordTable *coords,
                                 StemLineTable *lines);
// Type-5 point numbers inside contours flagged as mirrored (contour flag
// 8) become first + last - index of their contour.
void diag_mirror_indices(const StemPointTable *points, StemSegmentTable *segments);

// Entries of the engine core: type 5; types 8 to 11; type 8; types 9 to 11.
// The line entries need the coordinate table sized for every point (1020
// otherwise).
int32_t diag_segment_stems(StemPointTable *points, const StemCoordTable *coords,
                           StemSegmentTable *segments, const StemParams *params);
int32_t diag_lines_all(StemPointTable *points, StemCoordTable *coords, StemLineTable *lines);
int32_t diag_lines_curves(StemPointTable *points, StemCoordTable *coords, StemLineTable *lines);
int32_t diag_lines_mixed(StemPointTable *points, StemCoordTable *coords, StemLineTable *lines);

// The engine core's slots for these, over its work record.
int32_t diag_segment_stems(StemCoreWork *w);
int32_t diag_lines_all(StemCoreWork *w);
int32_t diag_lines_curves(StemCoreWork *w);
int32_t diag_lines_mixed(StemCoreWork *w);
