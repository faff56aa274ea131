// Allocation, release and loading of the stem work tables.
#include "stems/stem_tables.h"

#include "outline/point_types.h"
#include "outline/zyvmalloc.h"
#include "stems/stem_geometry.h"

#include <cmath>

namespace {

// Allocates, frees and initialises the work tables of the stem engine. The array fields of a table
// are listed once in a slot macro, as field address and entry size, and its allocation and release
// functions both expand that macro, so a new array field belongs there and nowhere else.
// stem_setup obtains no memory: it loads the outline into the point arrays and resets counts and
// parameters of the other tables. stem_alloc_points must therefore have run before it, with room
// for at least as many points as it is given.
struct Slot {
    void **array;
    int32_t size;
};

// Takes the pointer by reference, so the slot holds the address of the field itself and obtain can
// write the new array straight into it. The entry size follows the field's element type, so
// changing that type needs no change in the macros.
template <typename T>
Slot slot(T *&p)
{
    return Slot{reinterpret_cast<void **>(&p), (int32_t)sizeof(T)};
}

// At least one entry each: setup writes entry 0 of the group table even
// for an empty outline.
template <size_t N>
int32_t obtain(const Slot (&slots)[N], int32_t n)
{
    // A negative count fails before any field is touched.
    if (n < 0)
        return 1;
    for (const Slot &s : slots) {
        *s.array = stem_zeroed_array(n > 0 ? n : 1, s.size);
        // Arrays obtained before the failure stay in their fields, and the slots after it keep
        // what they held. A table must therefore start with null pointers if its release function
        // is to clean up after a failed allocation. A field that still holds an array is
        // overwritten, not freed, so release a table before allocating it again.
        if (!*s.array)
            return 1;
    }
    return 0;
}

template <size_t N>
void release(const Slot (&slots)[N])
{
    for (const Slot &s : slots)
        free_and_null(s.array);
}

// Pastes a suffix onto the last token of its argument, so STEM_SLOTS9(l->t8) lists l->t8_x1s
// through l->t8_width. A table using it needs the nine names spelled exactly this way.
#define STEM_SLOTS9(t)                                                                          \
    slot(t##_x1s), slot(t##_y1s), slot(t##_x2s), slot(t##_y2s), slot(t##_x1e), slot(t##_y1e),  \
        slot(t##_x2e), slot(t##_y2e), slot(t##_width)

// Field order, except that the four reject-mark arrays follow the first
// eight index arrays.
#define STEM_LINE_SLOTS(l)                                                                      \
    {slot(l->curve_start), slot(l->curve_end), slot(l->t8_p1), slot(l->t8_p2), slot(l->t8_p3),  \
     slot(l->t8_p4), slot(l->excl_points), slot(l->curve_contour), slot(l->curve_reject),       \
     slot(l->curve_reject2), slot(l->straight_reject), slot(l->straight_spare),                 \
     slot(l->curve_per_contour), slot(l->curve_per_group), slot(l->curve_ux),                   \
     slot(l->curve_uy), slot(l->curve_slope), slot(l->curve_t0x), slot(l->curve_t1x),           \
     slot(l->curve_t0y), slot(l->curve_t1y), slot(l->curve_length), slot(l->curve_turn),        \
     slot(l->curve_bend), STEM_SLOTS9(l->t8), slot(l->straight_start), slot(l->straight_end),   \
     slot(l->t9_p1), slot(l->t9_p2), slot(l->t9_p3), slot(l->t9_p4), slot(l->t10_p1),           \
     slot(l->t10_p2), slot(l->t10_p3), slot(l->t10_p4), slot(l->t11_p1), slot(l->t11_p2),       \
     slot(l->t11_p3), slot(l->t11_p4), slot(l->straight_contour),                               \
     slot(l->straight_per_contour), slot(l->straight_per_group), slot(l->straight_ux),          \
     slot(l->straight_uy), slot(l->straight_slope), slot(l->straight_length),                   \
     STEM_SLOTS9(l->t9), STEM_SLOTS9(l->t10), STEM_SLOTS9(l->t11)}

// The group and contour arrays get as many entries as the point arrays. That is enough for the
// contours, since stem_setup opens one only at a start point and so never counts more contours
// than points.
#define STEM_POINT_SLOTS(p)                                                                     \
    {slot(p->group_last),        slot(p->contour_last),      slot(p->contour_flags),            \
     slot(p->contour_class),     slot(p->contour_orient),    slot(p->arrays.point_flags),       \
     slot(p->arrays.point_link), slot(p->arrays.x),          slot(p->arrays.y),                 \
     slot(p->arrays.point_aux)}

#define STEM_SEGMENT_SLOTS(s)                                                                   \
    {slot(s->seg_start), slot(s->seg_end), slot(s->t5_p1),  slot(s->t5_p2),  slot(s->t5_p3),   \
     slot(s->t5_p4),     slot(s->seg_contour), slot(s->seg_per_group), slot(s->t5_x1s),         \
     slot(s->t5_y1s),    slot(s->t5_x2s),  slot(s->t5_y2s), slot(s->t5_x1e), slot(s->t5_y1e),   \
     slot(s->t5_x2e),    slot(s->t5_y2e),  slot(s->seg_side)}

#define STEM_PAIR_SLOTS(q)                                                                      \
    {slot(q->h_p1), slot(q->h_p2), slot(q->h_p3), slot(q->h_p4), slot(q->h_x1), slot(q->h_y1),  \
     slot(q->h_x2), slot(q->h_y2), slot(q->h_x3), slot(q->h_y3), slot(q->h_x4), slot(q->h_y4),  \
     slot(q->v_p1), slot(q->v_p2), slot(q->v_p3), slot(q->v_p4), slot(q->v_x1), slot(q->v_y1),  \
     slot(q->v_x2), slot(q->v_y2), slot(q->v_x3), slot(q->v_y3), slot(q->v_x4), slot(q->v_y4)}

#define STEM_RESULT_SLOTS(r)                                                                    \
    {slot(r->p1),         slot(r->p2),         slot(r->p3),          slot(r->p4),               \
     slot(r->x1),         slot(r->y1),         slot(r->x2),          slot(r->y2),               \
     slot(r->x3),         slot(r->y3),         slot(r->x4),          slot(r->y4),               \
     slot(r->width),      slot(r->t1),         slot(r->t2),          slot(r->t3),               \
     slot(r->t4),         slot(r->type),       slot(r->dseg_p1),     slot(r->dseg_p2),          \
     slot(r->yext_point), slot(r->xext_point), slot(r->aux15_point), slot(r->aux14_point),      \
     slot(r->dseg_x1),    slot(r->dseg_y1),    slot(r->dseg_x2),     slot(r->dseg_y2),          \
     slot(r->yext_x),     slot(r->yext_y),     slot(r->xext_x),      slot(r->xext_y),           \
     slot(r->aux15_x),    slot(r->aux15_y),    slot(r->aux14_x),     slot(r->aux14_y)}

// The count field is no array and has no slot, so stem_alloc_coords and stem_free_coords keep it
// themselves.
#define STEM_COORD_SLOTS(c)                                                                     \
    {slot(c->tan_x), slot(c->tan_y), slot(c->tan_work), slot(c->chord_ux), slot(c->chord_uy),   \
     slot(c->chord_len)}

}  // namespace

// Returns 0, or 1 for a negative n or a failed allocation; only stem_alloc_coords turns the 1 into
// STEM_ERR_MEMORY.
int32_t stem_alloc_points(StemPointTable *points, int32_t n)
{
    const Slot s[] = STEM_POINT_SLOTS(points);
    return obtain(s, n);
}

int32_t stem_alloc_lines(StemLineTable *lines, int32_t n)
{
    const Slot s[] = STEM_LINE_SLOTS(lines);
    return obtain(s, n);
}

int32_t stem_alloc_segments(StemSegmentTable *segments, int32_t n)
{
    const Slot s[] = STEM_SEGMENT_SLOTS(segments);
    return obtain(s, n);
}

int32_t stem_alloc_result(StemResultTable *result, int32_t n)
{
    const Slot s[] = STEM_RESULT_SLOTS(result);
    return obtain(s, n);
}

int32_t stem_alloc_pairs(StemPairTable *pairs, int32_t n)
{
    const Slot s[] = STEM_PAIR_SLOTS(pairs);
    return obtain(s, n);
}

int32_t stem_alloc_coords(StemCoordTable *coords, int32_t n)
{
    const Slot s[] = STEM_COORD_SLOTS(coords);
    if (obtain(s, n) != 0)
        return STEM_ERR_MEMORY;
    // Set only once the arrays are there, so a failed call leaves the former count.
    coords->count = n;
    return 0;
}

// Drops the pointers without freeing them, so it is for a record that holds no arrays, such as one
// not yet allocated.
void stem_clear_coords(StemCoordTable *coords)
{
    *coords = StemCoordTable{};
}

void stem_free_points(StemPointTable *points)
{
    const Slot s[] = STEM_POINT_SLOTS(points);
    release(s);
}

void stem_free_lines(StemLineTable *lines)
{
    const Slot s[] = STEM_LINE_SLOTS(lines);
    release(s);
}

void stem_free_segments(StemSegmentTable *segments)
{
    const Slot s[] = STEM_SEGMENT_SLOTS(segments);
    release(s);
}

void stem_free_result(StemResultTable *result)
{
    const Slot s[] = STEM_RESULT_SLOTS(result);
    release(s);
}

void stem_free_pairs(StemPairTable *pairs)
{
    const Slot s[] = STEM_PAIR_SLOTS(pairs);
    release(s);
}

void stem_free_coords(StemCoordTable *coords)
{
    coords->count = 0;
    const Slot s[] = STEM_COORD_SLOTS(coords);
    release(s);
}

void stem_setup(StemPointTable *points, StemLineTable *lines, StemSegmentTable *segments,
                StemPairTable *pairs, StemResultTable *result, StemParams *params,
                const int32_t *n_in, const int16_t *types, const float *xs, const float *ys,
                const int32_t *contour_values1, const int32_t *contour_values2,
                const float *units_per_em)
{
    // A count below zero is treated as an empty outline: the box stays 0 and no contour is opened.
    const int32_t n = *n_in > 0 ? *n_in : 0;
    // The lengths below are given for 15000 units per em, so without a usable size they come out
    // exactly as written.
    const double u = *units_per_em > 0 ? (double)*units_per_em : 15000.0;
    StemPointArrays &a = points->arrays;

    // 1. Points, bounding box and contours.
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t contours = 0;
    for (int32_t j = 0; j < n; ++j) {
        const double x = xs[j], y = ys[j];
        // The box starts from the first point and not from 0, otherwise an outline away from the
        // origin would get a box stretched to reach it.
        if (j == 0) {
            xmin = xmax = x;
            ymin = ymax = y;
        } else {
            xmin = std::fmin(xmin, x);
            xmax = std::fmax(xmax, x);
            ymin = std::fmin(ymin, y);
            ymax = std::fmax(ymax, y);
        }
        a.x[j] = x;
        a.y[j] = y;
        switch (types[j]) {
        case kStart: {
            // The two contour value arrays are read by contour, not by point, so they need one
            // entry for each start point among the types.
            const int32_t c = contours++;
            points->contour_class[c] = (int16_t)contour_values1[c];
            points->contour_orient[c] = (int16_t)contour_values2[c];
            // An odd value gives 5 and an even one 6. Bit 2 is the one stem_contour_order_new
            // reads to tell which contours may lead a sub-group.
            points->contour_flags[c] = (int16_t)(((contour_values1[c] & 1) ? 1 : 2) | 0x4);
            // A contour ends just before the next start point, so its last index is known only
            // when that point is met.
            if (c > 0)
                points->contour_last[c - 1] = j - 1;
            a.point_flags[j] = 0x80;
            break;
        }
        case kCorner:
            a.point_flags[j] = 0x100;
            break;
        case kCurve:
            a.point_flags[j] = 0x200;
            break;
        case kTangent:
            a.point_flags[j] = 0x400;
            break;
        // A point of another type still gets its coordinates and counts for the box, but its flag
        // word is not written.
        default:
            break;
        }
    }
    // No start point follows the final contour, so it is closed here; the test keeps an outline
    // without contours from writing at index -1.
    if (contours > 0)
        points->contour_last[contours - 1] = n - 1;

    points->tag = 1;
    points->reserved_a = points->reserved_b = 1;
    points->point_count = n;
    points->reserved_box[0] = xmax;
    points->reserved_box[1] = 0;
    points->reserved_box[2] = xmax - xmin;
    points->reserved_box[3] = 0;
    points->xmin = xmin;
    points->xmax = xmax;
    points->ymin = ymin;
    points->ymax = ymax;
    points->group_count = 0;
    if (points->group_last)
        points->group_last[0] = 0;
    points->contour_count = contours;
    // stem_contour_order_new compares its contour table with flag_count and keeps the order when
    // the table reaches past it.
    a.flag_count = a.coord_count = n;

    // 2. Parameter defaults.
    params->flags = 0x14;
    params->reserved = 4;
    params->hv_tolerance = 0;
    // These two distances are fixed, unlike the lengths below, which grow with the units per em.
    params->dist10 = 10.0;
    params->dist20 = 20.0;
    // Needs the finished box: x from 100 to 700 gives a half width of 300.
    params->half_width = (xmax - xmin) / 2;
    params->half_height = (ymax - ymin) / 2;
    // Scaled from the 15000-unit em: at 1000 units per em this is 10, zone_extent about 113.3,
    // zone_tolerance about 22.7 and len100 about 6.7.
    params->len150 = u * 150 / 15000;
    params->zone_extent = u * 1700 / 15000;
    params->zone_tolerance = u * 340 / 15000;
    params->len100 = u * 100 / 15000;
    params->x_factor = params->y_factor = 1.0;
    params->units_per_em = u;
    params->cos_1deg = 0.9998476951563903;
    params->sin_1deg = 0.017452406432237513;
    params->aux_list.capacity = params->aux_list.count = 0;
    params->fit_list.capacity = params->fit_list.count = 0;
    // The conversion cuts off any fraction, while units_per_em keeps it.
    params->upm_x = params->upm_y = (int32_t)u;
    for (auto &r : params->width_range)
        r[0] = r[1] = 0;
    params->target_mode = 0;
    params->target_hs = params->target_hs_tol = params->target_vs = params->target_vs_tol = 0;
    params->target_hc = params->target_hc_tol = params->target_vc = params->target_vc_tol = 0;
    params->diag_width = params->diag_width_tol = 0;

    // 3. Line, segment, pair and result tables.
    lines->curve_count = lines->t8_count = lines->excl_count = 0;
    lines->straight_count = lines->t9_count = lines->t10_count = lines->t11_count = 0;
    // At 1000 units per em this is about 16.7; the segment table below starts with the same
    // length.
    lines->min_length = u * 250 / 15000;
    lines->length_ratio = 4.0;
    lines->ratio_limit = 1.666;
    lines->work_sum = lines->work_overlap = 0;
    lines->angle_limit_a = 0.6;
    // Copies the value set in step 2, so the parameter defaults have to be written before this
    // table.
    lines->hv_tolerance_copy = params->hv_tolerance;
    lines->angle_limit = 0.6;

    segments->t5_count = 0;
    segments->work_sum = 0;
    segments->min_length = u * 250 / 15000;
    segments->work_overlap = 0;
    segments->angle_limit = 0.6;

    pairs->h_count = pairs->v_count = 0;
    // Zero counts are what empties these tables. The arrays are not touched here, so entries from
    // earlier use may remain in them and must not be read beyond the counts.
    result->n_hstems = result->n_vstems = result->n_t5 = 0;
    result->n_yext_linked = result->n_xext_linked = 0;
    result->n_t8 = result->n_t9 = result->n_t10 = result->n_t11 = 0;
    result->n_yext_mixed = result->n_xext_mixed = result->n_dsegs = 0;
    result->n_aux15 = result->n_aux14 = result->n_yext = result->n_xext = 0;
    result->n_stems = 0;
}
