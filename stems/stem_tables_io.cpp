/*
 * Moves stem data between an outside caller's layouts (an indexed parameter table and a character
 * record of 16-bit words and floats) and the engine's own tables. On the way in, missing
 * parameters read as zero or null, and width lists and alignment heights are rebuilt in storage
 * allocated here. A character is loaded directory first, then header, then points, because the
 * header's point count is checked against the contour ends the directory produced. Writing back
 * reverses these steps and checks room before it touches the record. Failures return a status, and
 * point arrays obtained before a failure stay in the table for stem_free_points.
 */
#include "stems/stem_tables_io.h"

#include "outline/point_types.h"
#include "outline/rws_char.h"
#include "outline/zyvmalloc.h"
#include "stems/stem_bytes.h"
#include "stems/stem_geometry.h"
#include "stems/stem_lists.h"

#include <algorithm>
#include <cmath>

namespace {

const void *table_entry(const StemParamTable *t, int32_t k)
{
    // A null table, an index outside it and a null entry all look the same to callers, so one null
    // test covers an absent parameter.
    if (!t || k < 0 || k >= t->count)
        return nullptr;
    return t->entries[k];
}

// An absent parameter reads as 0, so a missing option cannot be told from one that was given as 0.
int32_t table_int(const StemParamTable *t, int32_t k)
{
    const void *p = table_entry(t, k);
    return p ? *static_cast<const int32_t *>(p) : 0;
}

// Counts from the caller: a negative one means nothing.
int32_t table_count(const StemParamTable *t, int32_t k)
{
    return std::max<int32_t>(0, table_int(t, k));
}

const float *table_floats(const StemParamTable *t, int32_t k)
{
    return static_cast<const float *>(table_entry(t, k));
}

// Truncates toward zero and saturates. The limits are tested before the cast because converting an
// out-of-range double to an integer is undefined in C++; NaN fails both comparisons, so it is
// caught separately and becomes 0.
int32_t float_to_int(double v)
{
    v = std::trunc(v);
    if (std::isnan(v))
        return 0;
    return v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : (int32_t)v);
}

int16_t float_to_i16(double v)
{
    int32_t i = float_to_int(v);
    return (int16_t)std::clamp<int32_t>(i, INT16_MIN, INT16_MAX);
}

// A height snapped to the grid of y_factor; off the grid when there is none.
double snap_height(double v, double g)
{
    return g > 0 ? stem_round(v / g) * g : v;
}

// Appends to a list whose storage is already allocated. Neither method checks capacity, so the
// caller must reserve one entry for each add or merge call.
struct FitBuilder {
    StemListHeader *list;
    double grid;
    void add(double v, int16_t flag)
    {
        int32_t i = list->count++;
        // Each entry keeps the height as given, followed by its snapped form; merge compares only
        // the second.
        list->pairs[2 * i] = v;
        list->pairs[2 * i + 1] = snap_height(v, grid);
        list->flags[i] = flag;
    }
    // An existing entry of the same snapped height takes the flag.
    void merge(double v, int16_t flag)
    {
        double s = snap_height(v, grid);
        // Both sides come from snap_height with the same grid, so exact comparison works. With a
        // grid of 10, 698 and 702 both become 700 and share one entry, which keeps the first
        // height but takes the later flag. The search stops at the first match, so later
        // duplicates keep their flags.
        for (int32_t i = 0; i < list->count; ++i)
            if (list->pairs[2 * i + 1] == s) {
                list->flags[i] = flag;
                return;
            }
        add(v, flag);
    }
};

void write_split(int16_t *w, int32_t v)
{
    // Subtracting 1 first keeps the low word in 1..2048 for positive values: 2048 is stored as (0,
    // 2048) and 2049 as (1, 1). read_split inverts this with 2048 * high + low.
    int32_t high = v > 0 ? (v - 1) / 2048 : 0;
    w[0] = (int16_t)high;
    w[1] = (int16_t)(v - 2048 * high);
}

int32_t read_split(const int16_t *w)
{
    return 2048 * (int32_t)w[0] + (int32_t)w[1];
}

} // namespace

int32_t width_list_from_table(StemWidthList *list, const StemParamTable *table, int32_t kind)
{
    // One row per kind, giving the parameter indexes of the count, the marks, the values and the
    // second values, in that order.
    static const int32_t numbers[7][4] = {{37, 24, 23, 52}, {36, 22, 21, 51}, {39, 30, 29, 54},
                                          {38, 28, 27, 53}, {40, 26, 25, 55}, {63, 59, 57, 61},
                                          {62, 58, 56, 60}};
    if (kind < 1 || kind > 7)
        return 0;
    const int32_t *k = numbers[kind - 1];
    int32_t count = table_count(table, k[0]);
    // Parameter 35 can ask for spare room, but the capacity never drops below the count, so the
    // copy loop stays inside the arrays. With 20 in parameter 35 and a count of 32, the capacity
    // is 32.
    int32_t capacity = std::max(table_count(table, 35), count);
    stem_widths_free(list);
    // The values array takes one entry more than the capacity, and capacity + 1 would overflow
    // here. The old list has already been released by this point, so an error does not preserve
    // it.
    if (capacity == INT32_MAX)
        return STEM_ERR_MEMORY;
    list->values = static_cast<double *>(stem_zeroed_array(capacity + 1, sizeof(double)));
    list->values2 = static_cast<double *>(stem_zeroed_array(capacity, sizeof(double)));
    list->marks = static_cast<int32_t *>(stem_zeroed_array(capacity, sizeof(int32_t)));
    if (!list->values || !list->values2 || !list->marks) {
        stem_widths_free(list);
        return STEM_ERR_MEMORY;
    }
    list->capacity = (uint32_t)capacity;
    const int32_t *marks = static_cast<const int32_t *>(table_entry(table, k[1]));
    const float *values = table_floats(table, k[2]);
    const float *values2 = table_floats(table, k[3]);
    // A missing array leaves its entries zero.
    for (int32_t i = 0; i < count; ++i) {
        if (marks)
            list->marks[i] = marks[i];
        if (values)
            list->values[i] = values[i];
        if (values2)
            list->values2[i] = values2[i];
    }
    list->count = (uint32_t)count;
    return 0;
}

int32_t width_lists_import7(StemWidthList *lists[7], const StemParamTable *table)
{
    // Stops at the first failure; lists of lower kinds keep their newly imported contents.
    for (int32_t kind = 1; kind <= 7; ++kind)
        if (int32_t rc = width_list_from_table(lists[kind - 1], table, kind))
            return rc;
    return 0;
}

int32_t width_lists_from_table(StemParams *params, StemWidthList *lists[7],
                               const StemParamTable *table)
{
    // Maps list position to width_range row. The first two pairs are crossed: lists[0] fills row 1
    // and lists[1] row 0, lists[2] fills row 3 and lists[3] row 2.
    static const int32_t entry[7] = {1, 0, 3, 2, 4, 5, 6};
    // All seven imports must succeed before a range is computed, so a failed import leaves
    // width_range as it was.
    if (int32_t rc = width_lists_import7(lists, table))
        return rc;
    for (int32_t i = 0; i < 7; ++i)
        stem_widths_range(params->width_range[entry[i]], lists[i], params->flags);
    return 0;
}

int32_t fit_list_from_table(StemParams *params, const StemParamTable *table,
                            const StemExtraHeights *extra)
{
    int32_t n_extra = 0;
    const uint8_t *p = nullptr;
    if ((params->flags & 0x40) && extra && extra->block && extra->size >= 2) {
        uint16_t c = 0;
        p = get_u16_adv(&c, extra->block);
        // The count word takes 2 of the size bytes and each height takes 2 more. A size of 7
        // leaves room for (7 - 2) / 2 = 2 heights, whatever the count says.
        n_extra = std::min<int32_t>(c, (extra->size - 2) / 2);
    }
    // Parameter 71 counts the array in parameter 69, and parameter 72 counts the one in parameter
    // 70. A count without its array is dropped below.
    int32_t n69 = table_count(table, 71), n72 = table_count(table, 72);
    const float *a69 = table_floats(table, 69), *a70 = table_floats(table, 70);
    if (!a69)
        n69 = 0;
    if (!a70)
        n72 = 0;
    // Four fixed entries plus one per extra and table height is the most the code below can
    // append, since merge adds at most one entry per call. The 64-bit sum cannot overflow, and the
    // limit of INT32_MAX / 2 keeps capacity * 2 within 32 bits for the pairs.
    int64_t capacity = (int64_t)n_extra + n69 + n72 + 4;
    stem_params_free_lists(params);
    if (capacity > INT32_MAX / 2)
        return STEM_ERR_MEMORY;
    StemListHeader *list = &params->fit_list;
    list->pairs = static_cast<double *>(stem_zeroed_array((int32_t)capacity * 2, sizeof(double)));
    list->flags = static_cast<int16_t *>(stem_zeroed_array((int32_t)capacity, sizeof(int16_t)));
    if (!list->pairs || !list->flags) {
        stem_params_free_lists(params);
        return STEM_ERR_MEMORY;
    }
    list->capacity = (int32_t)capacity;

    // Parameter 3 is a record of 16-bit words; these hold its three heights.
    const int32_t height_words[3] = {59, 61, 62};
    int16_t h[3] = {0, 0, 0};
    if (const int16_t *rec = static_cast<const int16_t *>(table_entry(table, 3))) {
        for (int32_t k = 0; k < 3; ++k)
            h[k] = rec[height_words[k]];
    }
    // Also true when parameter 75 is absent, because table_int then gives 0.
    const bool flagged = table_int(table, 75) == 0;
    FitBuilder fit{list, params->y_factor};
    // The fixed heights go in through add, not merge, so a zero height from the record makes a
    // second entry at 0 instead of changing the flag of this one.
    fit.add(0.0, 2);
    fit.add(h[0], flagged ? 1 : 0);
    fit.add(h[1], flagged ? 1 : 0);
    // The third height is forced to zero or below: 200 and -200 both become -200.
    fit.add(h[2] > 0 ? -h[2] : h[2], flagged ? 2 : 0);
    for (int32_t i = 0; i < n_extra; ++i) {
        uint16_t v = 0;
        p = get_u16_adv(&v, p);
        fit.add((int16_t)v, 0);
    }
    // The order decides ties: a height in both arrays first gets flag 2 from parameter 70, then
    // flag 1 from parameter 69.
    for (int32_t i = 0; i < n72; ++i)
        fit.merge(a70[i], 2);
    for (int32_t i = 0; i < n69; ++i)
        fit.merge(a69[i], 1);
    return 0;
}

// Builds the contour arrays from a directory of two size words followed by six words per contour.
// The array pointers are overwritten without a release, so the table must not own contour arrays
// on entry.
int32_t contours_from_directory(StemPointTable *points, const int16_t *directory,
                                int32_t capacity)
{
    int32_t words = read_split(directory);
    // The size includes its own two words, so 14 words describe (14 - 2) / 6 = 2 contours, and a
    // size of 2 describes none.
    if (words < 2 || words > capacity || (words - 2) % 6)
        return STEM_ERR_RECORD;
    int32_t c = (words - 2) / 6;
    points->contour_count = c;
    points->contour_last = static_cast<int32_t *>(stem_zeroed_array(c, sizeof(int32_t)));
    points->contour_flags = static_cast<int16_t *>(stem_zeroed_array(c, sizeof(int16_t)));
    points->contour_class = static_cast<int16_t *>(stem_zeroed_array(c, sizeof(int16_t)));
    points->contour_orient = static_cast<int16_t *>(stem_zeroed_array(c, sizeof(int16_t)));
    points->group_last = static_cast<int32_t *>(stem_zeroed_array(c, sizeof(int32_t)));
    if (!points->contour_last || !points->contour_flags || !points->contour_class ||
        !points->contour_orient || !points->group_last)
        return STEM_ERR_MEMORY;
    int64_t sum = 0;
    for (int32_t i = 0; i < c; ++i) {
        const int16_t *w = directory + 2 + 6 * i;
        if (w[5] < 1)
            return STEM_ERR_RECORD;
        sum += w[5];
        // Word 5 is the contour's point count; the running sum turns counts into 0-based last
        // indexes, so counts 4 and 6 give 3 and 9. Counts below 1 are refused above, which keeps
        // these indexes strictly rising.
        points->contour_last[i] = (int32_t)(sum - 1);
        points->contour_class[i] = w[3];
        points->contour_orient[i] = w[4];
        // Bit 0x1 marks a positive odd class and 0x2 any other. Exactly one of 0x4, 0x8 and 0x10
        // then records whether word 2 is negative, positive or zero.
        int16_t f = (w[3] > 0 && (w[3] & 1)) ? 1 : 2;
        f |= w[2] < 0 ? 0x4 : (w[2] > 0 ? 0x8 : 0x10);
        points->contour_flags[i] = f;
    }
    return 0;
}

int32_t header_to_point_table(StemPointTable *points, const float *header)
{
    // Slot 2 holds its own 1-based position; the slots from slot 6 on move
    // with it.
    int32_t o = float_to_int(header[RWS_H_SLOT2]) - 1;
    // The shift is 0 when slot 2 names its usual place. The range test must come before
    // stem_finite_floats, which reads through the shifted position.
    const int32_t d = o - RWS_H_SLOT2;
    if (o < 0 || d + RWS_H_SLOT16 >= RWS_HEADER_SLOTS ||
        !stem_finite_floats(header + d + RWS_H_WIDTH, 8))
        return STEM_ERR_RECORD;
    points->tag = float_to_int(header[RWS_H_CODE]);
    points->reserved_a = float_to_i16(header[d + RWS_H_SLOT6]);
    points->reserved_b = float_to_i16(header[d + RWS_H_SLOT16]);
    points->point_count = float_to_int(header[d + RWS_H_POINT_COUNT]);
    for (int32_t i = 0; i < 4; ++i)
        points->reserved_box[i] = header[d + RWS_H_WIDTH + i];
    points->xmin = header[d + RWS_H_XMIN];
    points->xmax = header[d + RWS_H_XMAX];
    points->ymin = header[d + RWS_H_YMIN];
    points->ymax = header[d + RWS_H_YMAX];
    return 0;
}

// Needs flag_count set beforehand, since it sizes the arrays and bounds the loop.
int32_t point_flags_from_types(StemPointTable *points, const int16_t *types)
{
    StemPointArrays *a = &points->arrays;
    int32_t n = a->flag_count;
    a->point_flags = static_cast<int32_t *>(stem_zeroed_array(n, sizeof(int32_t)));
    a->point_link = static_cast<int32_t *>(stem_zeroed_array(n, sizeof(int32_t)));
    a->point_aux = static_cast<int32_t *>(stem_zeroed_array(n, sizeof(int32_t)));
    if (!a->point_flags || !a->point_link || !a->point_aux)
        return STEM_ERR_MEMORY;
    for (int32_t i = 0; i < n; ++i) {
        if (types[i] < kStart || types[i] > kTangent)
            return STEM_ERR_RECORD;
        // One bit per type: kStart gives 0x80, and each following type the next higher bit, up to
        // 0x400 for kStart + 3.
        a->point_flags[i] = 0x80 << (types[i] - kStart);
    }
    return 0;
}

int32_t point_table_from_char(StemPointTable *points, const rws_char *record)
{
    if (!record || !record->header || !record->directory)
        return STEM_ERR_RECORD;
    if (int32_t rc = contours_from_directory(points, record->directory,
                                             record->directory_capacity))
        return rc;
    if (int32_t rc = header_to_point_table(points, record->header))
        return rc;
    int32_t n = points->point_count;
    // The header's count must cover exactly the contours and stay within
    // the stored points.
    int32_t last = points->contour_count ? points->contour_last[points->contour_count - 1] : -1;
    // An outline without contours passes only with a count of 0, as last is then -1. The array
    // pointers are tested before stem_finite_points is given them.
    if (n < 0 || n > record->point_capacity || last != n - 1 ||
        (n && (!record->types || !record->xs || !record->ys)) ||
        !stem_finite_points(record->xs, record->ys, n))
        return STEM_ERR_RECORD;
    StemPointArrays *a = &points->arrays;
    a->flag_count = a->coord_count = n;
    a->x = static_cast<double *>(stem_zeroed_array(n, sizeof(double)));
    a->y = static_cast<double *>(stem_zeroed_array(n, sizeof(double)));
    if (!a->x || !a->y)
        return STEM_ERR_MEMORY;
    for (int32_t i = 0; i < n; ++i) {
        a->x[i] = record->xs[i];
        a->y[i] = record->ys[i];
    }
    return point_flags_from_types(points, record->types);
}

// Writes to the unshifted slots, the ones header_to_point_table reads when its shift is 0, and
// leaves slot 2 as it stands.
void header_from_point_table(const StemPointTable *points, float *header)
{
    header[RWS_H_CODE] = (float)points->tag;
    header[RWS_H_SLOT6] = points->reserved_a;
    header[RWS_H_SLOT16] = points->reserved_b;
    header[RWS_H_POINT_COUNT] = (float)points->point_count;
    for (int32_t i = 0; i < 4; ++i)
        header[RWS_H_WIDTH + i] = (float)points->reserved_box[i];
    header[RWS_H_XMIN] = (float)points->xmin;
    header[RWS_H_XMAX] = (float)points->xmax;
    header[RWS_H_YMIN] = (float)points->ymin;
    header[RWS_H_YMAX] = (float)points->ymax;
}

int32_t contours_to_directory(const StemPointTable *points, int16_t *directory, int32_t capacity)
{
    int32_t c = points->contour_count;
    // The product is formed in 64 bits so that a large contour count cannot wrap past the capacity
    // test.
    if (c < 0 || (int64_t)6 * c + 2 > capacity)
        return STEM_ERR_NO_ROOM;
    write_split(directory, 6 * c + 2);
    int32_t first = 1; // 1-based, as the outline routines count
    for (int32_t i = 0; i < c; ++i) {
        int16_t *w = directory + 2 + 6 * i;
        int32_t count = i ? points->contour_last[i] - points->contour_last[i - 1]
                          : points->contour_last[0] + 1;
        // The first two words locate the contour's first point as 2 * first + 1: the first contour
        // gets 3, and after 4 points the next gets 2 * 5 + 1 = 11. contours_from_directory does
        // not read them back.
        write_split(w, 2 * first + 1);
        // Only 0x4 gives -1; 0x8 and 0x10 both give 1.
        w[2] = (points->contour_flags[i] & 0x4) ? -1 : 1;
        w[3] = points->contour_class[i];
        w[4] = points->contour_orient[i];
        w[5] = (int16_t)count;
        first += count;
    }
    return 0;
}

int32_t point_table_to_char(const StemPointTable *points, rws_char *record)
{
    const StemPointArrays *a = &points->arrays;
    int32_t n = a->flag_count;
    if (n < 0 || n > record->point_capacity)
        return STEM_ERR_NO_ROOM;
    // This call tests its capacity before writing, so either no-room return leaves the record
    // unchanged.
    if (int32_t rc = contours_to_directory(points, record->directory, record->directory_capacity))
        return rc;
    for (int32_t i = 0; i < n; ++i) {
        int32_t f = a->point_flags[i];
        // The bits are tested from the lowest up, so the lowest one wins if several are set, and a
        // point with none of the three becomes kTangent.
        record->types[i] = (f & 0x80)    ? kStart
                           : (f & 0x100) ? kCorner
                           : (f & 0x200) ? kCurve
                                         : kTangent;
        record->xs[i] = (float)a->x[i];
        record->ys[i] = (float)a->y[i];
    }
    // The record's count comes from flag_count while the header's comes from point_count, so the
    // two must agree on entry, as they do after point_table_from_char.
    record->point_count = n;
    header_from_point_table(points, record->header);
    return 0;
}
