// Point flags of the stem engine, the first two phases over a loaded
// outline (straight segments, curve extrema) and the small services later
// phases share: alignment lookup, the width quantizer, the closing-point
// copy and min/max.
//
// Contour c spans first..last of the point table; point last repeats point
// first.  Phases mark the closing point and then copy its flags to the
// first point (type bits cleared, contour start set).
#pragma once

#include "stems/stem_records.h"
#include "stems/stem_tables.h"

#include <cstdint>

constexpr int32_t PF_VLINE = 0x1;
constexpr int32_t PF_HLINE = 0x2;
constexpr int32_t PF_DLINE = 0x4;
constexpr int32_t PF_XMIN = 0x8;
constexpr int32_t PF_XMAX = 0x10;
constexpr int32_t PF_YMIN = 0x20;
constexpr int32_t PF_YMAX = 0x40;
constexpr int32_t PF_START = 0x80;
constexpr int32_t PF_CORNER = 0x100;
constexpr int32_t PF_CURVE = 0x200;
constexpr int32_t PF_TANGENT = 0x400;
constexpr int32_t PF_TYPE_BITS = PF_CORNER | PF_CURVE | PF_TANGENT;
constexpr int32_t PF_RUN_END = 0x800;
constexpr int32_t PF_RUN_START = 0x1000;
constexpr int32_t PF_ABSORBED = 0x2000;
constexpr int32_t PF_AUX14 = 0x4000;
constexpr int32_t PF_AUX15 = 0x8000;
constexpr int32_t PF_LINKED = 0x10000;
constexpr int32_t PF_MIXED_MOVED = 0x20000;
constexpr int32_t PF_MIXED_V = 0x40000;
constexpr int32_t PF_MIXED_H = 0x80000;
constexpr int32_t PF_ZONE = 0x100000;
constexpr int32_t PF_CONCAVE = 0x400000;
constexpr int32_t PF_CONVEX = 0x8000000;
constexpr int32_t PF_INK_LEFT = 0x10000000;
constexpr int32_t PF_INK_RIGHT = 0x20000000;
constexpr int32_t PF_INK_ABOVE = 0x40000000;
constexpr int32_t PF_INK_BELOW = (int32_t)0x80000000u;

// +1 when the contour's flags have bits 4 and 1, or 8 and 2; else -1.
int32_t stem_contour_sign(const StemPointTable *points, int32_t c);

// Ends of straight segments become vertical, horizontal or diagonal line
// ends (within hv_tolerance); counts words 1 to 3.
void stem_classify_segments(StemPointTable *points, StemSegmentCounts *counts,
                            const StemParams *params);
// Curve points that are local x or y extrema, convex or concave, with the
// side of the ink; counts words 4 to 6.
void stem_mark_extrema(StemPointTable *points, const StemParams *params,
                       StemSegmentCounts *counts);

// Smallest and largest of n doubles; 0 and 0 for n <= 0.
void stem_minmax(const double *values, int32_t n, double *min, double *max);
// 1 when entry i of the alignment list lies within tolerance of value.
int32_t stem_zone_within(int32_t i, double value, const StemListHeader *list, double tolerance);
// Nearest alignment entry whose kind shares a bit with the mask and that
// lies within tolerance (a later entry wins a tie); -1 for none.
int32_t stem_find_zone(double value, const StemListHeader *list, double tolerance,
                       int32_t kind_mask);
// Point range[0] takes the flags (type bits cleared, start set) and the link
// of the closing point range[1].
void stem_sync_closing_point(const int32_t range[2], StemPointArrays *arrays);
// The width a factor asks for: w times a positive f, the absolute width -f
// for -15000 < f < 0, a change of f + 30000 below -15000 (signs following
// w), w itself for 0 and -15000.
double stem_target_width(double w, double f);
// Whole grid units of unit u for width w under the global scale factor of
// the direction (1 x, 0 y): 0, or 1007 for a unit that is not positive
// (count 0).
int32_t stem_quantize_width(const StemWidthList *widths, double w, double u, int32_t *count,
                            int16_t flags, int32_t direction);
