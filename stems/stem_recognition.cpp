// Stem recognition drivers and the frame around an outline.
#include "stems/stem_recognition.h"

#include "outline/contour_directory.h"
#include "outline/cubic_to_pelion.h"
#include "outline/implied_points.h"
#include "outline/plane_geometry.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"
#include "outline/zyvmalloc.h"
#include "stems/stem_core.h"
#include "stems/stem_geometry.h"

#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstring>

namespace {

// Slightly below pi, so angles in degrees come out a little large: 1.570796 radians gives about
// 90.00008, which already passes the > 90 test in stem_collect_diag_pairs.
const float kPi = 3.14159f;

}  // namespace

// Statuses 1 to 4 share one line, and a value outside 1 to 6 prints nothing. The flush runs for
// every status, 0 included, so earlier buffered output is pushed out too.
void stem_report_status(int16_t status)
{
    if (status >= 1 && status <= 4)
        std::printf(" error allocating memory ! \n");
    else if (status == 5)
        std::printf(" error during stem rcognition ! \n");
    else if (status == 6)
        std::printf(" stem rcognition overflow ! \n");
    std::fflush(stdout);
}

namespace {

// Linear search over the first count entries; an empty list gives false.
bool listed(const int32_t *points, int32_t count, int32_t p)
{
    for (int32_t k = 0; k < count; ++k)
        if (points[k] == p)
            return true;
    return false;
}

}  // namespace

// Writes without any bounds check and narrows the stem count to 16 bits, so callers run
// stem_result_within first and copy only when it holds. Coordinates and widths are narrowed to
// float.
void stem_copy_result(const StemResultTable &r, int16_t *stem_count, float *coords,
                      float *widths, uint32_t *types, int32_t *indices)
{
    for (int32_t k = 0; k < r.n_stems; ++k) {
        types[k] = (uint32_t)r.type[k];
        widths[k] = (float)r.width[k];
        indices[4 * k] = r.p1[k];
        indices[4 * k + 1] = r.p2[k];
        indices[4 * k + 2] = r.p3[k];
        indices[4 * k + 3] = r.p4[k];
        // Per edge both x values come before both y values, unlike the point order of the indices.
        // For stem 2 the block starts at 16, so its y1 lands at 18 and its x3 at 20.
        const double c[8] = {r.x1[k], r.x2[k], r.y1[k], r.y2[k],
                             r.x3[k], r.x4[k], r.y3[k], r.y4[k]};
        for (int i = 0; i < 8; ++i)
            coords[8 * k + i] = (float)c[i];
    }
    *stem_count = (int16_t)r.n_stems;
}

namespace {

// The stored arrays of a conversion: types, x and y for the largest outline.
struct Converted {
    int16_t *types = nullptr;
    float *xs = nullptr, *ys = nullptr;
    // Runs on every return of convert_and_recognise once the object exists, so the failure returns
    // there need no cleanup of their own.
    ~Converted()
    {
        free_and_null(&types);
        free_and_null(&xs);
        free_and_null(&ys);
    }
    // Sized for the largest outline, not for n. When one request fails, the arrays that were
    // obtained stay with the object and are freed by its destructor.
    bool obtain()
    {
        types = static_cast<int16_t *>(zyvmalloc(kStemConversionPoints * sizeof(int16_t)));
        xs = static_cast<float *>(zyvmalloc(kStemConversionPoints * sizeof(float)));
        ys = static_cast<float *>(zyvmalloc(kStemConversionPoints * sizeof(float)));
        return types && xs && ys;
    }
};

enum class Conversion { cubic, quadratic };

// Checks the caller's outline, converts it into temporary arrays and runs stemrec on those. The
// stem and pair counts are zeroed before the first check, so each early return leaves empty lists.
// The function value is 0 even on failure; callers must read *status.
int32_t convert_and_recognise(Conversion kind, int16_t *mode, const int32_t *tolerance,
                              const int16_t *directory, const int32_t *n,
                              const int32_t *contour_values1, const int32_t *contour_values2,
                              int16_t *types, float *xs, float *ys, int16_t *stem_count,
                              float *coords, float *widths, uint32_t *stem_types,
                              int32_t *indices, const int16_t *capacity, int16_t *status,
                              const float *units_per_em, int32_t *pair_count1,
                              StemDiagPair *pairs1, int32_t *pair_count2, StemDiagPair *pairs2)
{
    *stem_count = 0;
    *status = 0;
    *pair_count1 = *pair_count2 = 0;
    // The directory must describe the caller's points, and they must fit.
    int32_t contours = 0, total = 0;
    // The total comes from the directory alone, so it is compared with n before a converter walks
    // the caller's arrays by that directory. A directory with fewer points than n passes here and
    // is stopped after the conversion if the converted count differs from n.
    count_contours(directory, &contours, &total);
    if (*n < 0 || total > *n || *n > kStemConversionPoints) {
        *status = 6;
        stem_report_status(*status);
        return 0;
    }
    // stem_recognise repeats this test, but on the converted points; here it keeps non-finite
    // input away from the converters.
    if (!stem_finite_points(xs, ys, *n) || !std::isfinite(*units_per_em)) {
        *status = 5;
        stem_report_status(*status);
        return 0;
    }
    Converted out;
    if (!out.obtain()) {
        *status = 1;
        stem_report_status(*status);
        return 0;
    }
    // Must equal the size used in Converted::obtain, since it is the limit the converters are
    // given for the output arrays.
    const int32_t room = kStemConversionPoints;
    int32_t count = 0, failed = 0;
    if (kind == Conversion::cubic) {
        const float scale = 1.0f;
        bezier_to_vq_points(directory, &scale, types, xs, ys, out.types, out.xs, out.ys, &room,
                            &count, &failed);
    } else {
        failed = stem_point_list(directory, types, xs, ys, out.types, out.xs, out.ys, &room,
                                 &count);
    }
    // Stem and pair indices will refer to the converted points while the caller reads them against
    // its own, and the contour values are passed on unconverted. A conversion that adds or loses
    // points would break that numbering, so it counts as a failure.
    if (failed != 0 || count != *n) {
        *status = 6;
        stem_report_status(*status);
        return 0;
    }
    // stemrec reports its own status, so nothing is printed here. The converted arrays live until
    // it returns, which is long enough because the results hold indices and copied coordinates.
    return stemrec(mode, tolerance, &count, contour_values1, contour_values2, out.types, out.xs,
                   out.ys, stem_count, coords, widths, stem_types, indices, capacity, status,
                   units_per_em, pair_count1, pairs1, pair_count2, pairs2);
}

}  // namespace

// The sixteen counts against the capacity, as full 32-bit values.
bool stem_result_within(const StemResultTable *result, int32_t capacity)
{
    const StemResultTable &r = *result;
    const int32_t counts[] = {r.n_hstems,  r.n_vstems,  r.n_yext,       r.n_xext,
                              r.n_yext_linked, r.n_xext_linked, r.n_yext_mixed, r.n_xext_mixed,
                              r.n_aux15,   r.n_aux14,   r.n_dsegs,      r.n_t8,
                              r.n_t9,      r.n_t10,     r.n_t11,        r.n_t5};
    // A count equal to the capacity still fits; only a larger one fails.
    for (int32_t c : counts)
        if (c > capacity)
            return false;
    // The stem total may exceed the capacity and is held only to the 16-bit count that
    // stem_copy_result writes: 32767 passes, 32768 does not.
    return r.n_stems <= INT16_MAX;
}


// Checks, allocates, sets up and runs the engine, in that order. The result stays in the run's
// tables, so the caller must finish reading them before the release.
int32_t stem_recognise(StemRecognitionRun *run, int16_t *mode, const int32_t *tolerance,
                       const int32_t *n, const int32_t *contour_values1,
                       const int32_t *contour_values2, const int16_t *types, const float *xs,
                       const float *ys, const float *units_per_em)
{
    const int32_t count = *n;
    // The caller releases the run whatever the status and may pass one that was never initialised,
    // as stemrec does. This path skips the allocation, which otherwise does the reset, so it
    // resets the run itself.
    if (!stem_finite_points(xs, ys, count) || !std::isfinite(*units_per_em)) {
        *run = StemRecognitionRun{};
        stem_clear_coords(&run->coords);
        return 5;
    }
    if (int32_t rc = stem_recognition_alloc(run, count))
        return rc;
    stem_setup(&run->points, &run->lines, &run->segments, &run->pairs, &run->result,
               &run->params, &count, types, xs, ys, contour_values1, contour_values2,
               units_per_em);
    // Stored after stem_setup so that it replaces the value set there. A null tolerance means 0.
    run->params.hv_tolerance = tolerance ? *tolerance : 0;
    const float heights[4] = {0, 0, 0, 0};
    if (stem_core(mode, &run->points, &run->segments, &run->lines, &run->pairs, &run->result,
                  &run->params, &run->coords, heights) != 0)
        return 5;
    return 0;
}

// Overwrites the run without freeing anything, so a run that still holds tables must be released
// first or they are lost. The first failing request stops the chain and leaves the later tables in
// their reset state.
int32_t stem_recognition_alloc(StemRecognitionRun *run, int32_t n)
{
    *run = StemRecognitionRun{};
    stem_clear_coords(&run->coords);
    if (stem_alloc_points(&run->points, n) || stem_alloc_lines(&run->lines, n) ||
        stem_alloc_segments(&run->segments, n) || stem_alloc_result(&run->result, n) ||
        stem_alloc_pairs(&run->pairs, n))
        return 1;
    if (stem_alloc_coords(&run->coords, n))
        return 2;
    return 0;
}

// Also called after a failed or skipped allocation, when some or all of the tables are still in
// the reset state.
void stem_recognition_release(StemRecognitionRun *run)
{
    stem_free_points(&run->points);
    stem_free_lines(&run->lines);
    stem_free_segments(&run->segments);
    stem_free_result(&run->result);
    stem_free_pairs(&run->pairs);
    stem_free_coords(&run->coords);
}

int32_t stemrec(int16_t *mode, const int32_t *tolerance, const int32_t *n,
                const int32_t *contour_values1, const int32_t *contour_values2,
                const int16_t *types, const float *xs, const float *ys, int16_t *stem_count,
                float *coords, float *widths, uint32_t *stem_types, int32_t *indices,
                const int16_t *capacity, int16_t *status, const float *units_per_em,
                int32_t *pair_count1, StemDiagPair *pairs1, int32_t *pair_count2,
                StemDiagPair *pairs2)
{
    *stem_count = 0;
    *status = 0;
    *pair_count1 = *pair_count2 = 0;
    // Left uninitialised on purpose of order: stem_recognise resets it on every path before the
    // release below sees it.
    StemRecognitionRun run;
    *status = (int16_t)stem_recognise(&run, mode, tolerance, n, contour_values1, contour_values2,
                                      types, xs, ys, units_per_em);
    // Has to come before the copy, which trusts the counts.
    if (*status == 0 && !stem_result_within(&run.result, *capacity))
        *status = 6;
    if (*status == 0) {
        stem_copy_result(run.result, stem_count, coords, widths, stem_types, indices);
        // Reads the result tables, so it must run before the release. Each pair list has room for
        // twice the capacity: 100 gives 200 pairs. The capacity is widened before doubling.
        stem_collect_diag_pairs(&run.result, xs, ys, 2 * (int32_t)*capacity, pair_count1,
                                pairs1, pair_count2, pairs2);
    }
    stem_report_status(*status);
    stem_recognition_release(&run);
    return 0;
}

int32_t stemrec_be(int16_t *mode, const int32_t *tolerance, const int16_t *directory,
                   const int32_t *n, const int32_t *contour_values1,
                   const int32_t *contour_values2, int16_t *types, float *xs, float *ys,
                   int16_t *stem_count, float *coords, float *widths, uint32_t *stem_types,
                   int32_t *indices, const int16_t *capacity, int16_t *status,
                   const float *units_per_em, int32_t *pair_count1, StemDiagPair *pairs1,
                   int32_t *pair_count2, StemDiagPair *pairs2)
{
    return convert_and_recognise(Conversion::cubic, mode, tolerance, directory, n,
                                 contour_values1, contour_values2, types, xs, ys, stem_count,
                                 coords, widths, stem_types, indices, capacity, status,
                                 units_per_em, pair_count1, pairs1, pair_count2, pairs2);
}

int32_t stemrec_qq(int16_t *mode, const int32_t *tolerance, const int16_t *directory,
                   const int32_t *n, const int32_t *contour_values1,
                   const int32_t *contour_values2, int16_t *types, float *xs, float *ys,
                   int16_t *stem_count, float *coords, float *widths, uint32_t *stem_types,
                   int32_t *indices, const int16_t *capacity, int16_t *status,
                   const float *units_per_em, int32_t *pair_count1, StemDiagPair *pairs1,
                   int32_t *pair_count2, StemDiagPair *pairs2)
{
    return convert_and_recognise(Conversion::quadratic, mode, tolerance, directory, n,
                                 contour_values1, contour_values2, types, xs, ys, stem_count,
                                 coords, widths, stem_types, indices, capacity, status,
                                 units_per_em, pair_count1, pairs1, pair_count2, pairs2);
}

// Matches each end of a stem's first edge with the end of the second edge lying on the same side,
// then files the pair by the extremum lists that hold both points. A pair found in both lists is
// added to both outputs.
void stem_collect_diag_pairs(const StemResultTable *result, const float *xs, const float *ys,
                             int32_t capacity, int32_t *count1, StemDiagPair *pairs1,
                             int32_t *count2, StemDiagPair *pairs2)
{
    const StemResultTable &r = *result;
    const int32_t room = capacity;
    *count1 = *count2 = 0;
    for (int32_t k = 0; k < r.n_stems; ++k) {
        if (r.type[k] != 8)
            continue;
        // a and c are the ends of the first edge, b and d those of the second; b and d are not
        // const because they may be exchanged below.
        const int32_t a = r.p1[k], c = r.p2[k];
        int32_t b = r.p3[k], d = r.p4[k];
        float ax = (float)r.x1[k], ay = (float)r.y1[k], cx = (float)r.x2[k],
              cy = (float)r.y2[k], bx = (float)r.x3[k], by = (float)r.y3[k],
              dx = (float)r.x4[k], dy = (float)r.y4[k];
        float length = 0, u1x = 0, u1y = 0, u2x = 0, u2y = 0;
        // Only the directions are used; length is overwritten by the second call and not read.
        unit_direction(&ax, &ay, &cx, &cy, &length, &u1x, &u1y);
        unit_direction(&bx, &by, &dx, &dy, &length, &u2x, &u2y);
        const float a1 = std::atan2(u1y, u1x), a2 = std::atan2(u2y, u2x);
        float difference = 0;
        angle_difference(&a1, &a2, &difference);
        const float degrees = difference * 180.0f / kPi;
        // Testing both signs makes the order of the two angles irrelevant: edges at 10 and 170
        // degrees differ by 160 or -160, and either exchanges the ends. With p1..p4 = 3, 7, 12, 9
        // the pairs then become (3, 9) and (7, 12) instead of (3, 12) and (7, 9).
        if (degrees > 90 || degrees < -90) {
            const int32_t t = b;
            b = d;
            d = t;
        }
        // The loop runs over the addresses of a and c, so comparing e with &a tells which end is
        // at hand even if both hold the same point number.
        for (const int32_t *e : {&a, &c}) {
            const int32_t p = *e, q = e == &a ? b : d;
            // The result of stem_addpair is not used: duplicates and pairs beyond room are left
            // out and the scan goes on.
            if (listed(r.yext_point, r.n_yext, p) && listed(r.yext_point, r.n_yext, q))
                stem_addpair(pairs1, count1, room, p, q, xs, ys);
            if (listed(r.xext_point, r.n_xext, p) && listed(r.xext_point, r.n_xext, q))
                stem_addpair(pairs2, count2, room, p, q, xs, ys);
        }
    }
}

int32_t stem_addpair(StemDiagPair *list, int32_t *count, int32_t capacity, int32_t i, int32_t j,
                     const float *xs, const float *ys)
{
    // Compares positions, not point numbers, and exactly. If points 3 and 20 coincide, (9, 20)
    // counts as a repeat of (3, 9).
    auto same = [&](int32_t p, int32_t q) { return xs[p] == xs[q] && ys[p] == ys[q]; };
    for (int32_t k = 0; k < *count; ++k) {
        const int32_t p = list[k].a, q = list[k].b;
        if ((same(p, i) && same(q, j)) || (same(p, j) && same(q, i)))
            return 0;
    }
    // Tested after the search, so a pair already present gives 0 even when the list is full. A
    // negative count skips the search and is refused here.
    if (*count < 0 || *count >= capacity)
        return 1;
    list[*count] = StemDiagPair{i, j};
    ++*count;
    return 0;
}

// Measures the outline, shifts it up by five entries, writes the frame into the gap and rebuilds
// the directory. Point numbers taken before the call are five too low afterwards.
int32_t stem_addframe(int32_t *n, int16_t *types, float *xs, float *ys,
                      const int32_t *point_capacity, int16_t *directory,
                      const int32_t *directory_capacity, const void *unused, const float *size,
                      float *left, float *bottom, float *right, float *top)
{
    (void)unused;
    const int32_t count = *n;
    // Written as a subtraction so that a large count cannot overflow, with the capacity tested
    // first so that the subtraction cannot either. A capacity of 100 accepts up to 95 points.
    if (count < 0 || *point_capacity < 5 || count > *point_capacity - 5 ||
        !stem_finite_points(xs, ys, count) || !std::isfinite(*size))
        return 1;
    const float m = *size / 10;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    // The bounds are taken before the shift, while the outline still occupies entries 0 to count -
    // 1.
    minmax_floats(xs, &count, &xmin, &xmax);
    minmax_floats(ys, &count, &ymin, &ymax);
    // The source and target ranges overlap once there are more than five points, which memmove
    // allows and memcpy does not.
    std::memmove(types + 5, types, (size_t)count * sizeof(int16_t));
    std::memmove(xs + 5, xs, (size_t)count * sizeof(float));
    std::memmove(ys + 5, ys, (size_t)count * sizeof(float));
    *left = xmin - m;
    *bottom = ymin - m;
    *right = xmax + m;
    *top = ymax + m;
    // The fifth point repeats the first to close the rectangle. For an outline spanning 0..500 by
    // 0..700 and size 1000 the margin is 100, and the corners run (-100, -100), (-100, 800), (600,
    // 800), (600, -100).
    const int16_t t[5] = {kStart, kCorner, kCorner, kCorner, kCorner};
    const float fx[5] = {*left, *left, *right, *right, *left};
    const float fy[5] = {*bottom, *top, *top, *bottom, *bottom};
    for (int i = 0; i < 5; ++i) {
        types[i] = t[i];
        xs[i] = fx[i];
        ys[i] = fy[i];
    }
    const int32_t framed = count + 5;
    int32_t status = 0;
    build_contour_directory(types, xs, ys, &framed, directory, directory_capacity, &status);
    // *n has not been changed yet, so only the arrays need moving back. The four bounds have
    // already been written and keep the frame's values.
    if (status != 0) {
        // The outline as it was, and its directory with it.
        std::memmove(types, types + 5, (size_t)count * sizeof(int16_t));
        std::memmove(xs, xs + 5, (size_t)count * sizeof(float));
        std::memmove(ys, ys + 5, (size_t)count * sizeof(float));
        // The status of this second rebuild is not passed on; the caller gets the one that made
        // the frame fail.
        int32_t again = 0;
        build_contour_directory(types, xs, ys, &count, directory, directory_capacity, &again);
        return status;
    }
    *n = framed;
    return 0;
}

// Marks stems by zero width instead of removing them, so the stem count and the positions in the
// parallel arrays stay valid. xs must be the framed array that the indices refer to.
int32_t stem_dropframe(const int32_t *stem_count, float *widths, const uint32_t *stem_types,
                       const int32_t *indices, const float *xs, const float *ys,
                       const float *left, const float *bottom, const float *right)
{
    (void)stem_types;
    (void)ys;
    (void)bottom;
    // Only the low 16 bits count, read as a signed number: 0x10005 gives 5, and a negative value
    // leaves all widths alone.
    const int32_t count = (int16_t)(*stem_count & 0xFFFF);
    for (int32_t k = 0; k < count; ++k) {
        if (widths[k] == 0)
            continue;
        for (int i = 0; i < 4; ++i) {
            const float x = xs[indices[4 * k + i]];
            // Exact comparison works because stem_addframe stores the very floats it returns in
            // left and right. All five frame points have one of these two x values, so stems on
            // the frame's top or bottom edge are caught as well.
            if (x == *left || x == *right) {
                widths[k] = 0;
                break;
            }
        }
    }
    return 0;
}
