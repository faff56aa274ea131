/*
 * Groups measured stem widths into standard widths, fills the engine's parameters from a table of
 * pointers, and supplies rounding, search and resize helpers. Clustering turns each width into a
 * coarse key, walks the sorted keys run by run, joins runs that lie close together and appends one
 * entry for each group to the caller's list. The parameter import sets the flags first and then
 * derives tolerances and unit factors from the table's values. Conversions to integer go through
 * one clamping routine, so large or NaN input gives a defined result.
 */
#include "stems/stem_widths_cluster.h"

#include "outline/zyvmalloc.h"
#include "stems/stem_geometry.h"
#include "stems/stem_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double clamped_round(double x, double lo, double hi)
{
    double r = stem_round(x);
    // NaN would slip through both comparisons below, and converting it to an integer is undefined,
    // so it becomes 0. The clamp does the same service for large values: round_d_to_i16 turns
    // 40000 into 32767.
    if (std::isnan(r))
        return 0;
    return r < lo ? lo : (r > hi ? hi : r);
}

// A value of the table: 0 for a missing or null entry.
int32_t table_int(const StemParamTable *t, int32_t k)
{
    if (!t || k < 0 || k >= t->count || !t->entries[k])
        return 0;
    // The table carries no type information. Each parameter number must point to the type it is
    // read as here, int32_t in this reader and float in table_float.
    return *static_cast<const int32_t *>(t->entries[k]);
}

double table_float(const StemParamTable *t, int32_t k)
{
    if (!t || k < 0 || k >= t->count || !t->entries[k])
        return 0;
    return *static_cast<const float *>(t->entries[k]);
}

} // namespace

int32_t next_width_run(int32_t *run_length, int32_t *index, const int32_t *keys, int32_t n,
                       int32_t *step)
{
    // The key is read before any bound is checked, so *index must be below n on entry.
    int32_t k = keys[*index];
    *run_length = 0;
    while (*index < n && keys[*index] == k) {
        ++*run_length;
        ++*index;
    }
    // At the end there is no next key, and *step keeps whatever the caller had in it. For keys 4,
    // 4, 5 the first call gives length 2, step 1 and 101; the second gives length 1 and 100.
    if (*index >= n)
        return 100;
    *step = keys[*index] - k;
    return 101;
}

int32_t add_width_cluster(int32_t kind, int32_t size, StemWidthList *list, const double *values,
                          int32_t run1, int32_t run2)
{
    if (list->count >= list->capacity && stem_widths_grow(list))
        return STEM_ERR_MEMORY;
    double centre = values[0], half = 0.0, rounded = stem_round(values[0]);
    if (kind != 0 && kind != 4) {
        stem_centre_spread(values, size, &centre, &half);
        double dc = centre, dh = half;
        // The longer of two runs decides the rounded mark, while centre and spread still cover the
        // whole group. Widths 80, 82, 84 and 100 form runs of three and one, so the mark is 82.
        // Runs of equal length, and kind 3, keep the centre of the whole group.
        if (kind != 3 && run2 > run1)
            stem_centre_spread(values + run1, run2, &dc, &dh);
        else if (kind != 3 && run1 > run2)
            stem_centre_spread(values, run1, &dc, &dh);
        rounded = stem_round(dc);
    }
    list->values[list->count] = centre;
    // The added 1 gives a group with no spread a tolerance of 1 instead of 0.
    list->values2[list->count] = half + 1.0;
    list->marks[list->count] = (int32_t)clamped_round(rounded, INT32_MIN, INT32_MAX);
    ++list->count;
    return 0;
}

int32_t cluster_widths(const StemWidthSet *widths, StemWidthList *list, const StemParams *params,
                       int32_t start, int32_t direction)
{
    (void)params;
    (void)direction;
    if (start < 0 || widths->count - start < 1)
        return 0;
    const int32_t n = widths->count - start;
    std::vector<double> w(widths->values + start, widths->values + widths->count);
    std::vector<int32_t> keys(n);
    for (int32_t i = 0; i < n; ++i)
        keys[i] = (int32_t)clamped_round(w[i] / 25.0, -1e9, 1e9);
    if (n == 1)
        return add_width_cluster(0, 1, list, w.data(), 1, 0);
    std::sort(w.begin(), w.end());
    // Widths and keys are sorted separately yet stay aligned, because rounding never reverses the
    // order of two widths: keys[i] still belongs to w[i].
    std::sort(keys.begin(), keys.end());
    list->count = 0;
    int32_t merged = 0;
    int32_t d = 0;
    while (d < n) {
        // d stays at the start of the group while at moves past each run taken in, so at - d is
        // the group's size.
        int32_t a = 0, b = 0, c = 0, step = 0, step2 = 0, at = d;
        int32_t kind;
        if (next_width_run(&a, &at, keys.data(), n, &step) == 100) {
            kind = 0; // reaches the last key
        } else if (step == 1 || step == 2) {
            int32_t more = next_width_run(&b, &at, keys.data(), n, &step2);
            kind = step == 1 ? 1 : 2;
            // A third run joins only when both gaps are 1. Keys 3, 3, 4, 5, 9 give one group of
            // four with kind 3, and 9 starts the next.
            if (step == 1 && more == 101 && step2 == 1) {
                next_width_run(&c, &at, keys.data(), n, &step2);
                kind = 3;
            }
            merged = 1;
        } else {
            kind = a > 1 ? 1 : 0;
        }
        if (add_width_cluster(kind, at - d, list, w.data() + d, a, b))
            return STEM_ERR_MEMORY;
        d = at;
    }
    return merged ? STEM_CLUSTER_MERGED : 0;
}

void flags_from_table(StemParams *params, const StemParamTable *table)
{
    int32_t f = 0;
    const int32_t c = table_int(table, 8);
    // Each range of entry 8 selects a set of bits; 14, for example, gives 0x1, 0x8 and 0x4000. Bit
    // 0x1 makes the zone run code record samples, and 0x4000 makes it measure heights.
    if (c >= 11 && c <= 14) {
        f = 0x1;
        if (c == 12 || c == 14)
            f |= 0x8;
        if (c == 11)
            f |= 0x4;
        if (c == 13 || c == 14)
            f |= 0x4000;
    } else if (c == 21)
        f = 0x20;
    else if (c == 22 || c == 23)
        f = 0x40 | (c == 23 ? 0x4000 : 0);
    else if (c >= 24 && c <= 26)
        f = 0x8000 | (c >= 25 ? 0x4000 : 0);
    if (table_int(table, 19) == 3)
        f |= 0x100;
    const int32_t p6 = table_int(table, 6);
    if (p6 == 10)
        f |= 0x10;
    else if (p6 == 11)
        f |= 0x10 | 0x200;
    else if (p6 == 1)
        f |= 0x200;
    if (table_int(table, 74) == 1)
        f |= 0x400;
    // Bit 0x8000 becomes the sign bit of the 16-bit value. Testing it with & still works, since
    // widening to int extends the sign.
    params->flags = (int16_t)f;
}

int32_t params_from_table(StemParams *params, const StemParamTable *table)
{
    flags_from_table(params, table);
    params->reserved = table_int(table, 9);
    params->hv_tolerance = table_float(table, 68);
    params->dist10 = 10.0;
    params->cos_1deg = std::cos(M_PI / 180.0);
    params->sin_1deg = std::sin(M_PI / 180.0);
    params->len100 = table_float(table, 78) == 1.0 ? 0.0 : 100.0;
    params->len150 = table_float(table, 18);
    params->zone_extent = table_float(table, 20);
    // An extent of 50 gives a tolerance of 10. The zone run trace also uses a fifth of the extent
    // directly, so the two limits agree.
    params->zone_tolerance = params->zone_extent / 5.0;
    params->upm_x = table_int(table, 33);
    params->upm_y = table_int(table, 34);
    params->units_per_em = table_float(table, 16);
    params->half_height = 0.22 * params->units_per_em;
    // This has to come before the factors are computed: it replaces both unit counts with the
    // whole part of the em, so an em of 1000 gives factors of 1.
    if (table_int(table, 8) == 26) {
        double u = std::trunc(params->units_per_em);
        params->upm_x = params->upm_y = (int32_t)clamped_round(u, INT32_MIN, INT32_MAX);
    }
    // A zero unit count gives an infinite factor; the caller's table is
    // trusted for the values themselves.
    params->x_factor = params->upm_x ? params->units_per_em / params->upm_x : 0.0;
    // The test makes a zero count give factor 0, not an infinite one.
    params->y_factor = params->upm_y ? params->units_per_em / params->upm_y : 0.0;
    params->dist20 = 300.0;
    return 0;
}

void swap_doubles(double *a, double *b)
{
    std::swap(*a, *b);
}

int32_t round_steps(double a, double b)
{
    // Adding half a step away from zero before truncating rounds halves outward on both sides:
    // with b = 10, 5 gives 1 and -5 gives -1.
    double q = a >= 0 ? (a + b / 2) / b : (a - b / 2) / b;
    return (int32_t)clamped_round(std::trunc(q), INT32_MIN, INT32_MAX);
}

int16_t round_d_to_i16(double x)
{
    return (int16_t)clamped_round(x, -32768.0, 32767.0);
}

int32_t round_d_to_int(double x)
{
    return (int32_t)clamped_round(x, INT32_MIN, INT32_MAX);
}

int32_t find_mark(const StemSampleList *samples, int32_t mark, int32_t *first, int32_t *count)
{
    *first = 0;
    *count = 0;
    // *first is also 0 when nothing matches, so callers must look at the count before using it.
    for (int32_t i = 0; i < samples->count && i < samples->capacity; ++i)
        if (samples->marks[i] == mark) {
            if (!*count)
                *first = i;
            ++*count;
        }
    return *count;
}

int32_t resize_block(void **p, int32_t size)
{
    if (size < 0)
        return STEM_ERR_RESIZE;
    // Size 0 asks for one byte, so a null result can only mean failure. The old block then stays
    // valid in *p. Success is 1 here, not the 0 used by the list routines.
    void *q = std::realloc(*p, size ? (size_t)size : 1);
    if (!q)
        return STEM_ERR_RESIZE;
    *p = q;
    return 1;
}
