/*
 * Runs one character outline through stem recognition and hint generation. stemhint_be checks the
 * input, orders the contours by nesting, rebuilds the directory and digitizes the points into
 * buffers owned by Work. Recognition needs every contour clockwise, so some are reversed first and
 * turned back afterwards, and the point indices it reports are mirrored to match. The stems and
 * pairs then become records of a temporary JJChar, from which hint_generate fills the caller's
 * StemHintResult. That result must come with all its arrays allocated, as stemhint_result_new
 * does.
 */
#include "stems/stem_hint_driver.h"

#include "fontfiles/charfiles/jj_char_outline.h"
#include "outline/contour_directory.h"
#include "outline/cubic_to_pelion.h"
#include "outline/point_arrays.h"
#include "outline/rws_char.h"
#include "outline/zyvmalloc.h"
#include "stems/stem_contour_order.h"
#include "stems/stem_geometry.h"
#include "stems/stem_hint_gen.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Counted in entries: 4000 stem types and widths, with four indices and eight coordinates reserved
// for each. The recogniser itself is told a capacity of only 500.
const int32_t kStemRoom = 8 * 500;
const int16_t kStemCapacity = 500;
const int32_t kNestingRoom = 10000;
const int32_t kMaxPoints = 30000; // a character object's point capacity

// Allocation, release and the null check in stemhint_be all loop over this table. An array added
// to StemHintResult but not listed here would be skipped by all three.
int32_t *StemHintResult::*const kResultArrays[10] = {
    &StemHintResult::entry_group,      &StemHintResult::entry_dir,
    &StemHintResult::entry_edge1,      &StemHintResult::entry_edge2,
    &StemHintResult::hint_group_first, &StemHintResult::hint_group_last,
    &StemHintResult::zone_dir,         &StemHintResult::zone_number,
    &StemHintResult::zone_low,         &StemHintResult::zone_high};

template <typename T> T *obtain(int64_t count)
{
    // The byte count is narrowed to 32 bits without a check, so callers must keep it small. The
    // largest request in Work is coords, 32000 floats or 128000 bytes.
    return static_cast<T *>(zyvmalloc((int32_t)(count * (int64_t)sizeof(T))));
}

// Truncation toward zero kept inside 32 bits (NaN gives 0).
int32_t trunc_i32(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)v;
}

// Work buffers of one run, all released together.
struct Work {
    uint32_t *stem_types = nullptr;
    int32_t *indices = nullptr;
    float *coords = nullptr, *widths = nullptr;
    int16_t *matrix = nullptr, *order = nullptr;
    int32_t *depth = nullptr, *starts = nullptr, *classes = nullptr, *zeros = nullptr,
            *reversed = nullptr;
    int16_t *pel_t = nullptr;
    float *pel_x = nullptr, *pel_y = nullptr;
    StemPairLists pairs{};
    JJChar *record = nullptr;

    // A failed request does not stop the later ones; the final test catches it, and the destructor
    // releases whatever was obtained.
    bool obtain_all(int32_t contours, int32_t n)
    {
        stem_types = obtain<uint32_t>(kStemRoom);
        indices = obtain<int32_t>(4 * kStemRoom);
        coords = obtain<float>(8 * kStemRoom);
        widths = obtain<float>(kStemRoom);
        matrix = obtain<int16_t>(kNestingRoom);
        depth = obtain<int32_t>(kNestingRoom);
        order = obtain<int16_t>(kNestingRoom);
        starts = obtain<int32_t>(contours);
        classes = obtain<int32_t>(contours);
        zeros = obtain<int32_t>(contours);
        reversed = obtain<int32_t>(contours);
        pel_t = obtain<int16_t>(n);
        pel_x = obtain<float>(n);
        pel_y = obtain<float>(n);
        return stem_types && indices && coords && widths && matrix && depth && order && starts &&
               classes && zeros && reversed && pel_t && pel_x && pel_y;
    }
    ~Work()
    {
        free_and_null(&stem_types);
        free_and_null(&indices);
        free_and_null(&coords);
        free_and_null(&widths);
        free_and_null(&matrix);
        free_and_null(&depth);
        free_and_null(&order);
        free_and_null(&starts);
        free_and_null(&classes);
        free_and_null(&zeros);
        free_and_null(&reversed);
        free_and_null(&pel_t);
        free_and_null(&pel_x);
        free_and_null(&pel_y);
        stem_pair_lists_free(&pairs);
        // FreeJJChar still needs the record, so the block itself is released after it.
        if (record) {
            FreeJJChar(record);
            std::free(record);
        }
    }
};

// Contours of the directory flagged as reversed are turned back.
void reverse_flagged(const int16_t *directory, int32_t contours, const int32_t *reversed,
                     int16_t *t, float *x, float *y)
{
    // Directory contours count from 1 while the flags count from 0. Reversing a contour a second
    // time restores its first order.
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t orientation = 0, cls = 0, first = 0, last = 0, st = 0;
        vq4poi(directory, &k, &orientation, &cls, &first, &last, &st);
        if (st == 0 && reversed[k - 1])
            reverse_points(&first, &last, t, x, y);
    }
}

} // namespace

StemHintResult *stemhint_result_new()
{
    StemHintResult *r = static_cast<StemHintResult *>(zyvmalloc(sizeof(StemHintResult)));
    if (!r)
        return nullptr;
    // If one request fails, stemhint_result_free still walks all ten members. The ones not yet
    // assigned must therefore be null already, which rests on zyvmalloc returning zeroed memory.
    for (auto a : kResultArrays)
        if (!(r->*a = obtain<int32_t>(STEMHINT_CAPACITY))) {
            stemhint_result_free(&r);
            return nullptr;
        }
    return r;
}

void stemhint_result_free(StemHintResult **result)
{
    if (!result || !*result)
        return;
    for (auto a : kResultArrays)
        free_and_null(&((*result)->*a));
    free_and_null(result);
}

void unreverse_point_index(int32_t *index, const int32_t *reversed_flags,
                           const int16_t *directory)
{
    int32_t contours = 0, total = 0;
    count_contours(directory, &contours, &total);
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t orientation = 0, cls = 0, first = 0, last = 0, st = 0;
        vq4poi(directory, &k, &orientation, &cls, &first, &last, &st);
        // The index counts from 0 but first and last count from 1, hence the added 1. An index
        // outside every contour is left as it is.
        if (st == 0 && *index + 1 >= first && *index + 1 <= last) {
            // Mirrors the index within its contour. For points 5 to 8, index 4 (the first point)
            // becomes 5 + 8 - 4 - 2 = 7, the last one.
            if (reversed_flags[k - 1])
                *index = first + last - *index - 2;
            return;
        }
    }
}

int32_t jj_header_from_char(const float *header, JJChar *record)
{
    record->number = (uint32_t)trunc_i32(header[RWS_H_CODE]);
    record->header_marker = trunc_i32(header[RWS_H_SLOT16]);
    record->point_count = (uint32_t)trunc_i32(header[RWS_H_POINT_COUNT]);
    // The order of these pointers must match the eight consecutive header slots starting at
    // RWS_H_WIDTH.
    float *metrics[8] = {&record->advance, &record->lsb,  &record->width, &record->rsb,
                         &record->xmin,    &record->xmax, &record->ymin,  &record->ymax};
    for (int i = 0; i < 8; ++i)
        *metrics[i] = header[RWS_H_WIDTH + i];
    return 0;
}

int32_t jj_append_record(int32_t kind, const int16_t *element, JJChar *record)
{
    // Kinds count from 1. An unknown kind is ignored here with status 0; jj_add_point_record
    // reports it as 999 before getting this far.
    if (kind < 1 || kind > JJ_RECORD_KINDS)
        return 0;
    if (!record->records && !(record->records = NewJJRecordTable()))
        return 17;
    JJRecordKind &e = record->records[kind - 1];
    // element_size is in bytes and the data is stored as 16-bit words, so an 8-byte element has
    // four.
    const int32_t words = e.element_size / 2;
    // The element brings four values; the count must stay a valid capacity.
    if (words < 1 || words > 4 || e.count >= INT16_MAX)
        return 17;
    // Storage grows by one element per call. If realloc fails the old block stays valid, and
    // e.data and the count still describe it.
    const size_t bytes = (size_t)(e.count + 1) * e.element_size;
    uint16_t *grown = static_cast<uint16_t *>(e.data ? std::realloc(e.data, bytes)
                                                     : zyvmalloc((int32_t)bytes));
    if (!grown)
        return 17;
    e.data = grown;
    for (int32_t j = 0; j < words; ++j)
        e.data[(size_t)e.count * words + j] = (uint16_t)element[j];
    ++e.count;
    // Capacity is 16 bits wide and follows the count exactly, which is why appending stops once
    // the count reaches 32767.
    e.capacity = (int16_t)e.count;
    return 0;
}

void jj_add_point_record(JJChar *record, const int32_t *point_count, const int16_t *element,
                         const int32_t *kind, int32_t *status)
{
    const int32_t k = *kind, np = *point_count;
    if (k < 1 || k > JJ_RECORD_KINDS) {
        *status = 999;
        return;
    }
    *status = 998;
    // Status is preset to 998, so each early return below reports an invalid element without
    // setting it again.
    auto point = [np](int32_t v) { return v >= 0 && v < np; };
    if (!point(element[0]))
        return;
    // For these kinds the second word must also be a point index, and the third must be -1 or
    // larger. Other kinds have only their first word checked.
    static const int32_t kPaired[] = {4, 5, 9, 10, 11, 12, 16, 17, 18, 19};
    for (int32_t p : kPaired)
        if (k == p && (!point(element[1]) || element[2] < -1))
            return;
    *status = 0;
    if (record->records) {
        const JJRecordKind &e = record->records[k - 1];
        const int32_t words = e.element_size / 2;
        // Duplicates are judged by the first word alone: with (3, 7) stored, (3, 9) of the same
        // kind is refused with 998. The first record added for a point therefore wins, and the
        // order of the add calls matters.
        for (int32_t i = 0; e.data && words > 0 && i < e.count; ++i)
            if ((int16_t)e.data[(size_t)i * words] == element[0]) {
                *status = 998;
                return;
            }
    }
    *status = jj_append_record(k, element, record);
}

int32_t stemhint_be(const float *header, int16_t *directory, int32_t directory_capacity,
                    int16_t *types, float *xs, float *ys, float units_per_em,
                    const StemHintOptions *options, StemHintResult *result)
{
    if (!result)
        return STEMHINT_ERR_INPUT;
    // The counts are cleared before the remaining checks, so a call refused later leaves an empty
    // result instead of the previous one's numbers.
    result->entry_count = result->hint_group_count = result->zone_max = 0;
    for (auto a : kResultArrays)
        if (!(result->*a))
            return STEMHINT_ERR_INPUT;
    // 1. Sizes from the header and the directory, which must agree.
    const double header_n = header[RWS_H_POINT_COUNT];
    // The range test is negated so that a NaN count fails too. The capacity test must come before
    // the first two directory words are read.
    if (!(header_n >= 1 && header_n <= kMaxPoints) || !std::isfinite(units_per_em) ||
        directory_capacity < 2)
        return STEMHINT_ERR_INPUT;
    const int32_t n = (int32_t)header_n;
    // The length is split over two words, the first counting 2048s. It covers 2 leading words plus
    // 6 per contour, so a length of 20 means 3 contours.
    const int32_t length = directory[0] * 2048 + directory[1];
    const int32_t contours = (length - 2) / 6;
    if (contours < 1 || contours > n || 6 * contours + 2 > directory_capacity)
        return STEMHINT_ERR_INPUT;
    const float lengths[] = {options->hv_tolerance, options->len150, options->zone_top_b,
                             options->zone_top_a, options->zone_bottom};
    if (!stem_finite_points(xs, ys, n) || !stem_finite_floats(header + RWS_H_WIDTH, 8) ||
        !stem_finite_floats(lengths, 5))
        return STEMHINT_ERR_INPUT;

    Work w;
    if (!w.obtain_all(contours, n)) {
        std::fprintf(stderr, "malloc failed !\n");
        return STEMHINT_ERR_MEMORY;
    }

    // 2. Nesting order, directory and digitized outline.
    int32_t status = 0, found = 0;
    collect_contour_starts(types, &n, &contours, &found, w.starts, &status);
    // The starts found in the point types must agree with the directory's contour count, and the
    // first contour must begin at point 1 so that no points precede it.
    if (status != 0 || found != contours || w.starts[0] != 1)
        return STEMHINT_ERR_INPUT;
    const int32_t nesting_room = kNestingRoom;
    contour_nesting_order(xs, ys, w.starts, &contours, &n, &nesting_room, w.matrix, w.depth,
                          w.order, &status);
    // Reordering changes the caller's types, xs and ys in place and borrows the digitizing
    // buffers, which hold nothing yet. Without a usable order the contours keep their given
    // sequence and the run goes on.
    if (status != 1 && order_is_permutation(w.order, contours))
        reorder_contours(types, xs, ys, w.starts, &contours, &n, w.order, w.pel_x, w.pel_y,
                         w.pel_t);
    // The directory is built after the reordering because it has to describe the contours' new
    // positions.
    build_contour_directory(types, xs, ys, &n, directory, &directory_capacity, &status);
    int32_t count = 0;
    if (status == 0) {
        const float unit = 1.0f;
        bezier_to_vq_points(directory, &unit, types, xs, ys, w.pel_t, w.pel_x, w.pel_y, &n,
                            &count, &status);
    }
    // An equal count is required because the buffers hold n points and everything from here on
    // uses count as their length.
    if (status == 0 && count != n)
        status = STEMHINT_ERR_CONVERSION;

    // 3./4.
    const double scale = units_per_em != 0 ? 15000.0 / units_per_em : 1.0;
    if (status != 0) {
        std::printf("status bevq121: %d\n", status);
        return status;
    }

    // 5. Every contour clockwise for recognition.
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t orientation = 0, cls = 0, first = 0, last = 0, st = 0;
        vq4poi(directory, &k, &orientation, &cls, &first, &last, &st);
        // With every contour clockwise the class word's parity (the nesting
        // depth) is what tells the engine an outer contour from a hole.
        w.classes[k - 1] = cls;
        // Only the digitized copy is reversed; the directory and the caller's arrays keep their
        // direction. The flag set here later drives both the turning back and the index mirroring.
        // Contours already clockwise rely on the zero from the allocation.
        if (orientation != -1) {
            reverse_points(&first, &last, w.pel_t, w.pel_x, w.pel_y);
            w.reversed[k - 1] = 1;
        }
    }

    // 6. Stems and the extremum pair lists.
    int16_t mode = 0, stem_count = 0, rec_status = 0;
    const float engine_units = 15000.0f;
    stemrec_pairlists(&mode, &count, w.classes, w.zeros, w.pel_t, w.pel_x, w.pel_y, &stem_count,
                      w.coords, w.widths, w.stem_types, w.indices, &kStemCapacity, &rec_status,
                      &engine_units, options, &w.pairs);
    // The recogniser's own status is only printed; the caller receives the memory error for any
    // nonzero value.
    if (rec_status != 0) {
        std::printf("status stemerkennung lgestem1:  %d:\n", rec_status);
        return STEMHINT_ERR_MEMORY;
    }

    // 7.
    reverse_flagged(directory, contours, w.reversed, w.pel_t, w.pel_x, w.pel_y);

    // 8./9. The JJ record.
    if (!(w.record = NewJJChar(contours, count))) {
        std::printf("alloc format failed !\n");
        return STEMHINT_ERR_MEMORY;
    }
    jj_header_from_char(header, w.record);
    // The contour table is filled only if the points were copied; either failure returns its own
    // status, and Work's destructor releases the record.
    if ((status = copy_pointlist(count, w.pel_t, w.pel_x, w.pel_y, &w.record->points)) != 0 ||
        (status = fill_contour_table(directory, &w.record->contours)) != 0)
        return status;

    // 10./11. Stem and pair records, indices as before the reversal; a
    // record that does not validate is left out, one that finds no memory
    // ends the run.
    bool out_of_memory = false;
    auto add = [&](int32_t a, int32_t b, int32_t kind) {
        // Both indices are local copies, so the recogniser's lists stay unchanged. The narrowing
        // to 16 bits holds because an outline has at most 30000 points.
        unreverse_point_index(&a, w.reversed, directory);
        unreverse_point_index(&b, w.reversed, directory);
        const int16_t element[4] = {(int16_t)a, (int16_t)b, -1, -1};
        int32_t st = 0;
        jj_add_point_record(w.record, &count, element, &kind, &st);
        // Only status 17 is remembered; 998 and 999 merely drop the record. The loops run on, and
        // the flag is tested after both.
        out_of_memory = out_of_memory || st == 17;
    };
    // Each stem owns four indices, of which the first and third become the record's two points.
    // Type 1 is stored as kind 4 and type 2 as kind 5; stems of zero width or another type are
    // skipped.
    if (options->flags & STEMHINT_STEM_RECORDS)
        for (int32_t s = 0; s < stem_count; ++s)
            if (w.widths[s] != 0 && (w.stem_types[s] == 1 || w.stem_types[s] == 2))
                add(w.indices[4 * s], w.indices[4 * s + 2], w.stem_types[s] == 1 ? 4 : 5);
    // Pairs lie flat, so pair p occupies entries 2p and 2p + 1. The first list becomes kind 9, the
    // second kind 10.
    if (options->flags & STEMHINT_PAIR_RECORDS)
        for (int32_t l = 0; l < 2; ++l)
            for (int32_t p = 0; p < w.pairs.lists[l].count; ++p)
                add(w.pairs.lists[l].pairs[2 * p], w.pairs.lists[l].pairs[2 * p + 1],
                    l == 0 ? 9 : 10);
    // Work's destructor calls this again at the end of the run, so the lists must remain
    // releasable afterwards.
    stem_pair_lists_free(&w.pairs);
    if (out_of_memory)
        return STEMHINT_ERR_MEMORY;

    // 12. Hints, groups and zones.
    const int32_t params[4] = {trunc_i32(15000.0 / scale), trunc_i32(options->zone_top_a / scale),
                               trunc_i32(options->zone_top_b / scale),
                               trunc_i32(options->zone_bottom / scale)};
    // The output borrows the result's arrays, so hint_generate writes directly into the caller's
    // storage and only the counts need copying back.
    HintOutput out{};
    out.entry_group = result->entry_group;
    out.entry_dir = result->entry_dir;
    out.entry_edge1 = result->entry_edge1;
    out.entry_edge2 = result->entry_edge2;
    out.group_first = result->hint_group_first;
    out.group_last = result->hint_group_last;
    out.zone_dir = result->zone_dir;
    out.zone_number = result->zone_number;
    out.zone_low = result->zone_low;
    out.zone_high = result->zone_high;
    // The parameters are lengths divided by scale. At 1000 units per em scale is 15, so the first
    // is 1000 and a zone_top_a of 300 arrives as 20.
    hint_generate(w.record, params, &out, (options->flags & STEMHINT_NO_GHOSTS) ? 1 : 0, &status);

    // 13.
    result->entry_count = out.entry_count;
    // The counts are copied whatever status hint_generate gave, so a caller has to look at the
    // returned status before using them.
    result->hint_group_count = out.group_count;
    result->zone_max = out.zone_max;
    return status;
}
