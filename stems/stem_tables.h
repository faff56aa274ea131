// The stem engine's six work tables and its parameter record.  A driver owns
// one set for one run: zero the records, clear the scratch table, allocate,
// load the outline with stem_setup, run the engine, read the result table,
// free everything.  Every array of a table has one entry per outline point,
// so no kind of entry may outnumber the points.
#pragma once

#include <cstdint>

// Engine statuses (0 = success).
enum {
    STEM_ERR_MEMORY = 1004,
    STEM_NOT_FOUND = 1007,   // a test that finds nothing; not an error
    STEM_ERR_RECORD = 1012,  // input that contradicts itself or is not finite
    STEM_ERR_FULL = 1020,    // an append would pass the end of its array
    STEM_ERR_BUSY = 1021,    // the engine is already running in this process
};

// Per-point part of the point table; phases that work on coordinates only
// (the working-coordinate view of the fitting modes) receive this alone.
struct StemPointArrays {
    int32_t flag_count;
    int32_t *point_flags;
    int32_t *point_link;
    double *x;
    double *y;
    int32_t coord_count;
    int32_t *point_aux;
};

struct StemPointTable {
    int32_t tag;
    int16_t reserved_a;
    int16_t reserved_b;
    int32_t point_count; // negative on entry to the core: zone option
    double reserved_box[4]; // xmax, 0, xmax - xmin, 0
    double xmin, xmax, ymin, ymax;
    int32_t group_count;
    int32_t *group_last;
    int32_t contour_count;
    int32_t *contour_last;
    int16_t *contour_flags;
    int16_t *contour_class;
    int16_t *contour_orient;
    StemPointArrays arrays;
};

struct StemLineTable {
    int32_t *curve_start, *curve_end;
    int32_t *t8_p1, *t8_p2, *t8_p3, *t8_p4;
    int32_t *excl_points;
    int32_t *curve_contour;
    int32_t curve_count;
    int32_t t8_count;
    int32_t *curve_per_contour, *curve_per_group;
    int32_t excl_count;
    double *curve_ux, *curve_uy, *curve_slope, *curve_t0x, *curve_t1x, *curve_t0y, *curve_t1y,
        *curve_length, *curve_turn, *curve_bend;
    double *t8_x1s, *t8_y1s, *t8_x2s, *t8_y2s, *t8_x1e, *t8_y1e, *t8_x2e, *t8_y2e, *t8_width;
    int32_t *curve_reject, *curve_reject2, *straight_reject, *straight_spare;
    double min_length;
    double length_ratio;
    double ratio_limit;
    double work_sum, work_overlap;
    double angle_limit_a;
    double hv_tolerance_copy;
    double angle_limit;
    int32_t *straight_start, *straight_end;
    int32_t *t9_p1, *t9_p2, *t9_p3, *t9_p4;
    int32_t *t10_p1, *t10_p2, *t10_p3, *t10_p4;
    int32_t *t11_p1, *t11_p2, *t11_p3, *t11_p4;
    int32_t *straight_contour, *straight_per_contour, *straight_per_group;
    int32_t straight_count, t9_count, t10_count, t11_count;
    double *straight_ux, *straight_uy, *straight_slope, *straight_length;
    double *t9_x1s, *t9_y1s, *t9_x2s, *t9_y2s, *t9_x1e, *t9_y1e, *t9_x2e, *t9_y2e, *t9_width;
    double *t10_x1s, *t10_y1s, *t10_x2s, *t10_y2s, *t10_x1e, *t10_y1e, *t10_x2e, *t10_y2e,
        *t10_width;
    double *t11_x1s, *t11_y1s, *t11_x2s, *t11_y2s, *t11_x1e, *t11_y1e, *t11_x2e, *t11_y2e,
        *t11_width;
};

struct StemSegmentTable {
    int32_t *seg_start, *seg_end;
    int32_t *t5_p1, *t5_p2, *t5_p3, *t5_p4;
    int32_t *seg_contour;
    int32_t t5_count;
    int32_t *seg_per_group;
    double *t5_x1s, *t5_y1s, *t5_x2s, *t5_y2s, *t5_x1e, *t5_y1e, *t5_x2e, *t5_y2e;
    int32_t *seg_side;
    double work_sum;
    double min_length;
    double work_overlap;
    double angle_limit;
};

struct StemPairTable {
    int32_t h_count, v_count;
    int32_t *h_p1, *h_p2, *h_p3, *h_p4;
    double *h_x1, *h_y1, *h_x2, *h_y2, *h_x3, *h_y3, *h_x4, *h_y4;
    int32_t *v_p1, *v_p2, *v_p3, *v_p4;
    double *v_x1, *v_y1, *v_x2, *v_y2, *v_x3, *v_y3, *v_x4, *v_y4;
};

struct StemResultTable {
    int32_t n_hstems, n_vstems, n_t5, n_yext_linked, n_xext_linked;
    int32_t n_t8, n_t9, n_t10, n_t11;
    int32_t n_yext_mixed, n_xext_mixed, n_dsegs, n_aux15, n_aux14, n_yext, n_xext;
    int32_t n_stems;
    int32_t *p1, *p2, *p3, *p4;
    double *x1, *y1, *x2, *y2, *x3, *y3, *x4, *y4;
    double *width;
    int16_t *t1, *t2, *t3, *t4;
    int32_t *type;
    int32_t *dseg_p1, *dseg_p2, *yext_point, *xext_point, *aux15_point, *aux14_point;
    double *dseg_x1, *dseg_y1, *dseg_x2, *dseg_y2, *yext_x, *yext_y, *xext_x, *xext_y, *aux15_x,
        *aux15_y, *aux14_x, *aux14_y;
};

struct StemCoordTable {
    double *tan_x, *tan_y, *tan_work, *chord_ux, *chord_uy, *chord_len;
    int32_t count;
};

// Growable list of (position, second value) pairs with a 16-bit flag each.
struct StemListHeader {
    int32_t capacity;
    int32_t count;
    double *pairs; // 2 per entry
    int16_t *flags;
};

struct StemParams {
    int16_t flags;
    int32_t reserved;
    double hv_tolerance;
    double dist10;
    double dist20;
    double half_width;
    double half_height;
    double len150;
    double zone_extent;
    double zone_tolerance;
    double len100;
    double x_factor;
    double y_factor;
    double units_per_em;
    double cos_1deg;
    double sin_1deg;
    StemListHeader aux_list;
    StemListHeader fit_list; // alignment heights
    int32_t upm_x, upm_y;
    double width_range[7][2]; // (centre, half-width)
    int32_t target_mode;
    int32_t target_hs, target_hs_tol;
    int32_t target_vs, target_vs_tol;
    int32_t target_hc, target_hc_tol;
    int32_t target_vc, target_vc_tol;
    int32_t diag_width, diag_width_tol;
};

// Allocators: every array of the table with n zeroed entries, in field
// order, stopping at the first failure (what was obtained stays in the
// record for the release routine).  0, or 1 when an array cannot be obtained
// (also for n < 0).
int32_t stem_alloc_points(StemPointTable *points, int32_t n);
int32_t stem_alloc_lines(StemLineTable *lines, int32_t n);
int32_t stem_alloc_segments(StemSegmentTable *segments, int32_t n);
int32_t stem_alloc_result(StemResultTable *result, int32_t n);
int32_t stem_alloc_pairs(StemPairTable *pairs, int32_t n);
// 0, or 1004; count = n once all six arrays exist.
int32_t stem_alloc_coords(StemCoordTable *coords, int32_t n);
void stem_clear_coords(StemCoordTable *coords);

// Release every array that exists and leave its pointer null, so a second
// release does nothing.
void stem_free_points(StemPointTable *points);
void stem_free_lines(StemLineTable *lines);
void stem_free_segments(StemSegmentTable *segments);
void stem_free_result(StemResultTable *result);
void stem_free_pairs(StemPairTable *pairs);
void stem_free_coords(StemCoordTable *coords);

// Loads n points (types 12..15, float x and y) and the caller's two
// per-contour values into the tables and sets the engine's defaults scaled
// from the units per em (15000 when not positive).  The tables must hold at
// least n entries; contours beyond n are not possible since each starts at a
// point.
void stem_setup(StemPointTable *points, StemLineTable *lines, StemSegmentTable *segments,
                StemPairTable *pairs, StemResultTable *result, StemParams *params,
                const int32_t *n, const int16_t *types, const float *xs, const float *ys,
                const int32_t *contour_values1, const int32_t *contour_values2,
                const float *units_per_em);
