/*
 * Converts characters between Pelion, cubic and quadratic outlines by running a step on a deep
 * copy that replaces the character on success. Both steps with a Pelion source start in
 * prepare_pelion, let the converter write into WorkArrays, and give those arrays to the character
 * before scaling back. Steps with a cubic source copy it once more, because the character is
 * emptied to receive the output; quadratic to cubic runs inside the character's own arrays. On the
 * Pelion path merging and fitting shift contour bounds, so the directory is rebuilt before it is
 * read again. Edits of implied points and tangent marks work in place, without a copy.
 */
#include "outline/conversion_drivers.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "outline/char_contours.h"
#include "outline/char_transforms.h"
#include "outline/contour_directory.h"
#include "outline/cubic_to_pelion.h"
#include "outline/cubic_to_quadratic.h"
#include "outline/curve_tangents.h"
#include "outline/implied_points.h"
#include "outline/pelion_prepare.h"
#include "outline/pelion_to_cubic.h"
#include "outline/pelion_to_quadratic.h"
#include "outline/plane_geometry.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"
#include "outline/quadratic_edit.h"
#include "outline/zyvmalloc.h"

namespace {

const float kWorkUnits = 15000.0f;

int32_t store_status(rws_char *ch, int32_t status)
{
    ch->status = status;
    return status;
}

// Runs step on a deep copy of ch and installs the copy only when step
// returns 0, so that a failure leaves the character as it was.
template <typename Step>
int32_t on_copy(rws_char *ch, Step step)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    rws_char work;
    rws_char_init(&work);
    int32_t status = rws_char_copy(&work, ch);
    if (status == 0)
        status = step(&work);
    if (status == 0) {
        // The origin is taken from the caller's character, whatever the copy or the step left in
        // the work object.
        work.origin_x = ch->origin_x;
        work.origin_y = ch->origin_y;
        // After the swap work holds the old buffers, so the free below releases those; after a
        // failure it releases the half-converted copy instead.
        std::swap(*ch, work);
    }
    rws_char_free_buffers(&work);
    // Written after the swap, so it replaces any status that the step stored in the copy.
    ch->status = status;
    return status;
}

// The point arrays and the work arrays of one conversion, all of n entries,
// freed on every way out.
struct WorkArrays {
    // Null from the start, so the destructor can run after a partial alloc. rwb_vq_fit_runs uses
    // the six as tx, ty, corner, ux, uy and len.
    float *f[6] = {};
    int16_t *types = nullptr;
    float *xs = nullptr, *ys = nullptr;
    int32_t n = 0;

    // Call it once per object, since a second call would overwrite pointers still owned. The upper
    // bound keeps 4 * entries within int32: 536870911 * 4 = 2147483644. On false some arrays may
    // exist already; the destructor frees them.
    bool alloc(int32_t entries)
    {
        n = entries;
        if (entries <= 0 || entries > INT32_MAX / 4)
            return false;
        for (float *&a : f)
            a = static_cast<float *>(zyvmalloc(4 * entries));
        types = static_cast<int16_t *>(zyvmalloc(2 * entries));
        xs = static_cast<float *>(zyvmalloc(4 * entries));
        ys = static_cast<float *>(zyvmalloc(4 * entries));
        for (float *a : f)
            if (a == nullptr)
                return false;
        return types != nullptr && xs != nullptr && ys != nullptr;
    }

    ~WorkArrays()
    {
        for (float *&a : f)
            free_and_null(&a);
        free_and_null(&types);
        free_and_null(&xs);
        free_and_null(&ys);
    }
};

// Hands the work copy's new point arrays to the character: its old arrays and
// marks go, the capacity becomes w.n.
void adopt_points(rws_char *c, WorkArrays &w, int32_t count)
{
    rws_char_marks(c, 4);
    std::free(c->types);
    std::free(c->xs);
    std::free(c->ys);
    c->types = w.types;
    c->xs = w.xs;
    c->ys = w.ys;
    // Ownership has moved to the character; without these nulls the destructor of w would free
    // arrays still in use.
    w.types = nullptr;
    w.xs = w.ys = nullptr;
    c->point_capacity = w.n;
    // The scan buffers share memory with xs and ys, so they must be repointed here or they would
    // refer to the arrays just freed. One 4-byte float holds two 16-bit words, hence twice the
    // capacity.
    c->scan_words = reinterpret_cast<int16_t *>(c->xs);
    c->scan_word_capacity = 2 * w.n;
    c->scan_longs = reinterpret_cast<int32_t *>(c->ys);
    c->scan_long_capacity = w.n;
    c->point_count = count;
    c->header[RWS_H_POINT_COUNT] = static_cast<float>(count);
}

// Size of the work arrays: the whole capacity when the points fill less than
// half of it, else twice the points.
int32_t work_size(const rws_char *c)
{
    const int64_t twice = 2 * static_cast<int64_t>(c->point_count);
    // With capacity 1000, 400 points give 1000 entries and 600 points give 1200. The sum is done
    // in 64 bits; a result beyond int32 becomes -1, which WorkArrays::alloc refuses, and an empty
    // outline still gets one entry.
    const int64_t n = c->point_count < c->point_capacity / 2 ? c->point_capacity : twice;
    return n > INT32_MAX ? -1 : static_cast<int32_t>(std::max<int64_t>(n, 1));
}

// Steps shared by the two Pelion drivers: capacity, work arrays, working
// scale, merged double points, refitted runs, rounded metrics.
int32_t prepare_pelion(rws_char *c, WorkArrays &w, float units, float tdo, float tex)
{
    int32_t st = rws_char_rebuild_directory(c);
    // Fitting inserts points into the character's own arrays, so the room is made beforehand. This
    // also has to precede work_size, which reads the new capacity.
    if (st == 0)
        st = rws_char_resize(c, RWS_GROW, 2 * std::max(c->point_count, 0));
    if (st != 0)
        return st;
    if (!w.alloc(work_size(c)))
        return RWS_NO_MEMORY;
    const float to_work = kWorkUnits / units;
    rwb_scale(c, 1, to_work, to_work);
    merge_double_points(&c->point_count, c->types, c->xs, c->ys, &tdo);
    c->header[RWS_H_POINT_COUNT] = static_cast<float>(c->point_count);
    // Merging can drop points, and rwb_vq_fit_runs takes its contour bounds from the directory, so
    // the two must agree again first.
    if (rebuild_contour_directory(c->types, &c->point_count, c->directory,
                                  c->directory_capacity) != 0)
        return RWS_FULL;
    // Fitting indexes the point arrays and the work arrays alike, so the smaller of the two sizes
    // is the limit.
    const int32_t cap = std::min(w.n, c->point_capacity);
    st = rwb_vq_fit_runs(c->xs, c->ys, c->types, w.f[0], w.f[1], w.f[2], w.f[3], w.f[4], w.f[5],
                         c->header, c->directory, c->directory_capacity, &cap, &c->point_count,
                         tex);
    if (st != 0)
        return st;
    c->header[RWS_H_POINT_COUNT] = static_cast<float>(c->point_count);
    if (rebuild_contour_directory(c->types, &c->point_count, c->directory,
                                  c->directory_capacity) != 0)
        return RWS_FULL;
    // The rounding happens at the working scale, so after scaling back the metrics need not be
    // whole numbers in the character's units.
    rwb_round_metrics(c->header);
    return 0;
}

int32_t vqtobe_on(rws_char *c, const rwb_ocp &o)
{
    const float u = static_cast<float>(rws_char_get_units(c, 15000));
    WorkArrays w;
    int32_t st = prepare_pelion(c, w, u, o.tdo, o.tex);
    if (st != 0)
        return st;
    // The points are at the working scale already, so the converter gets a factor of one.
    const float one = 1.0f;
    const int32_t mode = 2;
    int32_t count = 0;
    vq_outline_to_arcs(&c->point_count, c->directory, c->directory_capacity, &one, c->types,
                       c->xs, c->ys, w.types, w.xs, w.ys, &w.n, &count, w.f[0], w.f[1], w.f[2],
                       w.f[3], w.f[4], w.f[5], &o.tol, &mode, &st);
    if (st != 0)
        return st;
    adopt_points(c, w, count);
    // Must come before the scaling: an arc piece keeps its weight in an x slot, and
    // rwb_cntobe_point has to read that weight unscaled.
    rwb_cntobe(c);
    const float back = u / kWorkUnits;
    rwb_scale(c, 1, back, back);
    c->lsb = c->header[RWS_H_LSB];
    c->advance_width = c->header[RWS_H_WIDTH];
    return rws_char_rebuild_directory(c);
}

int32_t vqtoqq_on(rws_char *c, float tdo, float tex, float tol, int32_t fit_kind)
{
    const float u = static_cast<float>(rws_char_get_units(c, 15000));
    WorkArrays w;
    int32_t st = prepare_pelion(c, w, u, tdo, tex);
    if (st != 0)
        return st;
    // Contour ends are collected only now because prepare_pelion may have merged and inserted
    // points, which moves them.
    int32_t contours = 0, last_point = 0;
    count_contours(c->directory, &contours, &last_point);
    // At least one entry is requested, so that an outline without contours does not ask for zero
    // bytes and look like a failed allocation.
    int32_t *ends = static_cast<int32_t *>(zyvmalloc(4 * std::max(contours, 1)));
    int32_t *src = static_cast<int32_t *>(zyvmalloc(4 * w.n));
    if (ends == nullptr || src == nullptr) {
        free_and_null(&ends);
        free_and_null(&src);
        return RWS_NO_MEMORY;
    }
    for (int32_t k = 0; k < contours; ++k) {
        int32_t first = 0, last = 0;
        contour_bounds(c->directory, k, &first, &last);
        ends[k] = last;
    }
    const float one = 1.0f;
    int32_t count = 0;
    st = vq_to_qq_entry(c->types, c->xs, c->ys, &c->point_count, &contours, ends, w.f[0],
                        w.f[1], w.f[2], w.f[3], w.f[4], w.f[5], &one, &tol, w.types, w.xs, w.ys,
                        src, &count, &w.n, &fit_kind);
    free_and_null(&ends);
    free_and_null(&src);
    if (st != 0)
        return st;
    adopt_points(c, w, count);
    const float back = u / kWorkUnits;
    rwb_scale(c, 1, back, back);
    // Rounding follows the scaling back, so points land on whole units of the character and not of
    // the working scale: 333.5 becomes 334 and -333.5 becomes -334. Tangent points become corners,
    // as in the other conversion to quadratic.
    for (int32_t i = 0; i < count; ++i) {
        c->xs[i] = static_cast<float>(round_half_away(c->xs[i]));
        c->ys[i] = static_cast<float>(round_half_away(c->ys[i]));
        if (c->types[i] == kTangent)
            c->types[i] = kCorner;
    }
    // The points are new, so the directory is rebuilt from them; the kind changes only once that
    // has worked.
    st = rws_char_rebuild_directory(c);
    if (st == 0)
        rws_char_set_kind(c, RWS_KIND_QUADRATIC);
    return st;
}

// A deep copy of c with its directory made to match its points.
int32_t source_copy(rws_char *src, rws_char *c)
{
    // Initialised before anything can fail, because callers free src on failure as well.
    rws_char_init(src);
    int32_t st = rws_char_copy(src, c);
    if (st == 0)
        st = rws_char_rebuild_directory(src);
    return st;
}

// Reads from src and writes into c, which is emptied and regrown. Only src is scaled up to the
// working units, so the metrics of c are not scaled on the way.
int32_t betoqq_on(rws_char *c, float tol)
{
    rws_char src;
    int32_t st = source_copy(&src, c);
    int32_t *buffer = nullptr, *ends = nullptr;
    const int32_t n = src.point_count;
    // Ten output points are allowed for each input point. The limit below keeps 4 * room within
    // int32 for the byte count of buffer, which admits up to 53687091 input points.
    const int64_t room = 10 * static_cast<int64_t>(std::max(n, 0));
    if (st == 0 && room > INT32_MAX / 4)
        st = RWS_NO_MEMORY;
    if (st == 0) {
        const float u = static_cast<float>(rws_char_get_units(&src, 1000));
        rwb_scale(&src, 1, kWorkUnits / u, kWorkUnits / u);
        st = rws_char_resize(&src, RWS_GROW, 4 * n);
        for (int pass = 0; pass < 2 && st == 0; ++pass)
            st = rws_char_set_points(&src, n, src.types, src.xs, src.ys);
        if (st == 0) {
            rws_char_set_kind(c, RWS_KIND_QUADRATIC);
            st = rws_char_set_points(c, 0, nullptr, nullptr, nullptr);
        }
        if (st == 0)
            st = rws_char_resize(c, RWS_GROW, static_cast<int32_t>(room));
        const int32_t contours = rws_char_contour_count(&src);
        // Without points or contours the result is an empty quadratic character and status 0.
        if (st == 0 && n > 0 && contours > 0) {
            buffer = static_cast<int32_t *>(zyvmalloc(static_cast<int32_t>(4 * room)));
            ends = static_cast<int32_t *>(zyvmalloc(4 * contours));
            if (buffer == nullptr || ends == nullptr)
                st = RWS_NO_MEMORY;
            for (int32_t i = 0; st == 0 && i < contours; ++i) {
                int32_t points = 0, first = 0;
                rws_char_contour(&src, i, 0, nullptr, nullptr, nullptr, &points, &first);
                // The converter wants the last index, not a length: a contour of 4 points that
                // begins at 10 ends at 13.
                ends[i] = first + points - 1;
            }
            if (st == 0) {
                // No rwb_scale follows the conversion; the way back to the character's units is
                // this factor, passed to the converter. At 1000 units the source was multiplied by
                // 15 and the factor is 1/15.
                const float scale = u / kWorkUnits;
                const int32_t capacity = static_cast<int32_t>(room);
                // Fit kind 2 is fixed here, the kind that rwb_vqtoqq chooses for a negative tol.
                int32_t count = 0, fit_kind = 2;
                st = kontbeqq2_contours(src.types, src.xs, src.ys, &n, &contours, ends, &scale,
                                        &tol, c->types, c->xs, c->ys, buffer, &count, &capacity,
                                        &fit_kind);
                if (st == 0) {
                    for (int32_t i = 0; i < count; ++i)
                        if (c->types[i] == kTangent)
                            c->types[i] = kCorner;
                    st = rws_char_set_points(c, count, c->types, c->xs, c->ys);
                }
            }
        }
    }
    free_and_null(&buffer);
    free_and_null(&ends);
    rws_char_free_buffers(&src);
    return st;
}

int32_t tovq_on(rws_char *c)
{
    rws_char src;
    int32_t st = source_copy(&src, c);
    const int32_t n = src.point_count;
    const int64_t room = 10 * static_cast<int64_t>(std::max(n, 0));
    if (st == 0 && room > INT32_MAX / 4)
        st = RWS_NO_MEMORY;
    if (st == 0) {
        rws_char_set_kind(c, RWS_KIND_PELION);
        st = rws_char_set_points(c, 0, nullptr, nullptr, nullptr);
    }
    if (st == 0)
        st = rws_char_resize(c, RWS_GROW, static_cast<int32_t>(room));
    if (st == 0 && n > 0 && rws_char_contour_count(&src) > 0) {
        float xmin = 0, xmax = 0;
        minmax_points(src.types, src.xs, &n, &xmin, &xmax);
        // g is the x position from which the left side bearing is measured and e the one where the
        // advance ends. Both come from the source, so the advance survives when the converted
        // bounds differ. With xmin 50, lsb 50 and advance 600, g is 0 and e is 600; a new xmin of
        // 48 gives lsb 48, and the advance stays 600.
        const double g = xmin - src.lsb, e = g + src.advance_width;
        // Unlike the other fitting paths, this one runs in the character's own units.
        const float one = 1.0f;
        const int32_t capacity = c->point_capacity;
        int32_t count = 0, error = 0;
        vq_convert_core(src.directory, &one, src.types, src.xs, src.ys, c->types, c->xs, c->ys,
                        &capacity, &count, &error);
        // An error from the core takes precedence, and its points are then not installed.
        st = error != 0 ? error : rws_char_set_points(c, count, c->types, c->xs, c->ys);
        if (st == 0) {
            float *h = c->header;
            float x0, x1, y0, y1;
            minmax_points(c->types, c->xs, &count, &x0, &x1);
            minmax_points(c->types, c->ys, &count, &y0, &y1);
            c->lsb = x0 - g;
            c->advance_width = e - g;
            h[RWS_H_LSB] = static_cast<float>(c->lsb);
            h[RWS_H_BOX_WIDTH] = x1 - x0;
            h[RWS_H_RSB] = static_cast<float>(e - x1);
            h[RWS_H_WIDTH] = h[RWS_H_LSB] + h[RWS_H_BOX_WIDTH] + h[RWS_H_RSB];
            h[RWS_H_XMIN] = x0;
            h[RWS_H_XMAX] = x1;
            h[RWS_H_YMIN] = y0;
            h[RWS_H_YMAX] = y1;
        }
    }
    rws_char_free_buffers(&src);
    // Asks to give back the tenfold room, except for outlines of 30000 points or more.
    if (st == 0 && c->point_count <= 29999)
        st = rws_char_resize(c, RWS_SHRINK, RWS_INITIAL_POINTS);
    return st;
}

// Converts inside c's own arrays, so a failure can leave c half changed; callers therefore pass a
// work copy.
int32_t qqtobe_on(rws_char *c, int32_t units)
{
    // Remembered because the arrays grow to 60000 points for the conversion, and this size is
    // requested again at the end.
    int32_t capacity = c->point_capacity;
    int32_t st = rws_char_resize(c, RWS_GROW, 60000);
    if (st != 0)
        return st;
    int32_t n = std::min(std::max(c->point_count, 0), c->point_capacity);
    int16_t *t = c->types;
    for (int32_t i = 0; i < n; ++i)
        if (t[i] == kCorner)
            t[i] = kTangent;
    // Walks contour by contour: with starts at 0 and 4 and n = 7 they are 0..3 and 4..6. A last
    // point that does not coincide exactly with its start is made a tangent point whatever its
    // type was. Contours of one point are left alone, and e = s + 1 guarantees progress.
    for (int32_t s = 0; s < n;) {
        int32_t e = s + 1;
        while (e < n && t[e] != kStart)
            ++e;
        const int32_t l = e - 1;
        if (l > s && (c->xs[l] != c->xs[s] || c->ys[l] != c->ys[s]))
            t[l] = kTangent;
        s = e;
    }
    // Only the low 16 bits count, so 65536 becomes 0 and is treated as 2048.
    const uint16_t u16 = static_cast<uint16_t>(units);
    const float u = u16 == 0 ? 2048.0f : static_cast<float>(u16);
    // Saved before the core, which receives the header and may rewrite it; the side bearing below
    // needs the old value.
    const float old_xmin = c->header[RWS_H_XMIN];
    int32_t directory_status = 0;
    st = qq_to_be_units(c->types, c->xs, c->ys, &n, c->point_capacity, 101, c->header[RWS_H_WIDTH],
                        c->header, c->directory, c->directory_capacity, "be", u, u,
                        &directory_status);
    if (st != 0)
        return st;
    float *h = c->header;
    c->point_count = n;
    rws_char_set_kind(c, RWS_KIND_CUBIC);
    // Points and x bounds move together by the side bearing that the core left in the header. The
    // new bearing keeps the source's distance between lsb and xmin: lsb 60, old xmin 50 and d 48
    // give 58.
    const float d = h[RWS_H_LSB];
    for (int32_t i = 0; i < n; ++i)
        c->xs[i] += d;
    h[RWS_H_XMIN] += d;
    h[RWS_H_XMAX] += d;
    h[RWS_H_LSB] = static_cast<float>(c->lsb) - old_xmin + d;
    c->lsb = h[RWS_H_LSB];
    c->advance_width = h[RWS_H_WIDTH];
    if (capacity < n)
        capacity = std::max(n, static_cast<int32_t>(RWS_INITIAL_POINTS));
    st = rws_char_resize(c, RWS_GROW, capacity);
    // The core reports directory trouble apart from its own status; the points are usable then, so
    // the directory is rebuilt from them.
    if (st == 0 && directory_status != 0)
        st = rws_char_rebuild_directory(c);
    return st;
}

// Besides the kind, this checks that the count fits the capacity, which keeps the callers' loops
// inside the arrays.
bool has_points_of(const rws_char *ch, int32_t kind)
{
    return (ch->flags & RWS_KIND_MASK) == static_cast<uint32_t>(kind) && ch->point_count > 0 &&
           ch->types != nullptr && ch->point_count <= ch->point_capacity;
}

}  // namespace

void rwb_round_metrics(float *header)
{
    const int32_t V = round_half_away(header[RWS_H_WIDTH]);
    header[RWS_H_WIDTH] = static_cast<float>(V);
    int64_t A = round_half_away(header[RWS_H_LSB]), W = round_half_away(header[RWS_H_BOX_WIDTH]),
            R = round_half_away(header[RWS_H_RSB]);
    // Slots that add up differ by at most 2 after rounding; a header whose
    // slots do not gets the bulk of the gap shared out first, each of the
    // three taking a third, as whole rounds of single steps would.
    const int64_t gap = V - A - W - R;
    // A gap of 20 gives 6 to each part and leaves 2 for the loop below; division truncates towards
    // zero, so negative gaps work alike.
    if (gap > 6 || gap < -6) {
        A += gap / 3;
        W += gap / 3;
        R += gap / 3;
    }
    // Each round moves the sum one step towards V, so the loop ends. The part whose rounding error
    // is largest in the needed direction moves: 10.2, 20.45 and 10.35 with width 41 round to 10,
    // 20 and 10, and the middle one becomes 21. On ties the left bearing goes first, then the
    // right one, then the box width.
    for (;;) {
        const int64_t S = A + W + R;
        if (S == V)
            break;
        const double dA = header[RWS_H_LSB] - static_cast<double>(A);
        const double dW = header[RWS_H_BOX_WIDTH] - static_cast<double>(W);
        const double dR = header[RWS_H_RSB] - static_cast<double>(R);
        if (S < V) {
            if (dA >= dW && dA >= dR)
                ++A;
            else if (dR >= dW)
                ++R;
            else
                ++W;
        } else {
            if (dA <= dW && dA <= dR)
                --A;
            else if (dW < dR)
                --W;
            else
                --R;
        }
    }
    header[RWS_H_LSB] = static_cast<float>(A);
    header[RWS_H_BOX_WIDTH] = static_cast<float>(W);
    header[RWS_H_RSB] = static_cast<float>(R);
}

int32_t rwb_vq_fit_runs(float *xs, float *ys, int16_t *types, float *tx, float *ty, float *corner,
                        float *ux, float *uy, float *len, float *header, int16_t *directory,
                        int32_t directory_capacity, const int32_t *capacity, int32_t *count,
                        float tex)
{
    int32_t contours = 0, last_point = 0;
    count_contours(directory, &contours, &last_point);
    // The header bounds must match the points on entry, since the bearings are later corrected by
    // how far these bounds moved.
    const float old_xmin = header[RWS_H_XMIN], old_xmax = header[RWS_H_XMAX];
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t o, c, first, last, st = 0;
        // Bounds are looked up afresh for each contour, because insertions in earlier contours
        // shift the later ones.
        vq4poi(directory, &k, &o, &c, &first, &last, &st);
        if (st != 0 || first < 1 || last > *count || last < first)
            break;
        int32_t p = first;
        while (p < last) {
            int32_t start = p, end = p + 1;
            // Indices are 1-based, so types[end - 1] belongs to point end. For start, curve,
            // curve, corner at points 1 to 4, end goes from 2 to 4 and the run is 1..4. The next
            // test also catches a single curve point that closes the contour.
            while (end < last && types[end - 1] == kCurve)
                ++end;
            const bool curved = end > start + 1 || types[end - 1] == kCurve;
            if (curved && types[start - 1] != kCurve) {
                // The order matters: the tangent pass fills the work arrays that both insertion
                // steps receive. Those steps get start, end, first and last by address, so the
                // walk can resume at the run's shifted end.
                fit_segment(start, end, first, last, types, xs, ys, tx, ty, corner, ux, uy, len);
                if (split_sharp_curve_chords(&start, &end, &first, &last, types, xs, ys, tx, ty,
                                             corner, ux, uy, len, count, capacity) != 0)
                    return RWS_FULL;
                rebuild_contour_directory(types, count, directory, directory_capacity);
                if (insert_extreme_points(&start, &end, &first, &last, types, xs, ys, tx, ty,
                                          corner, ux, uy, len, count, capacity, &tex) != 0)
                    return RWS_FULL;
                rebuild_contour_directory(types, count, directory, directory_capacity);
            }
            p = end;
        }
    }
    // Rotation waits until every run has been fitted. It receives no count, so the directory
    // bounds stay usable from one contour to the next.
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t o, c, first, last, st = 0;
        vq4poi(directory, &k, &o, &c, &first, &last, &st);
        if (st != 0 || first < 1 || last > *count || last < first)
            break;
        contour_rotate_start(&first, &last, types, xs, ys);
    }
    float xmin, xmax;
    minmax_points(types, xs, count, &header[RWS_H_XMIN], &header[RWS_H_XMAX]);
    minmax_points(types, ys, count, &header[RWS_H_YMIN], &header[RWS_H_YMAX]);
    xmin = header[RWS_H_XMIN];
    xmax = header[RWS_H_XMAX];
    // Bearings absorb the change of the bounds, so the advance is kept: if xmin goes from 100 to
    // 90 and xmax from 500 to 505, bearings 100 and 50 become 90 and 45, box 400 becomes 415, and
    // the sum stays 550.
    header[RWS_H_LSB] += xmin - old_xmin;
    header[RWS_H_RSB] += old_xmax - xmax;
    header[RWS_H_BOX_WIDTH] = xmax - xmin;
    header[RWS_H_WIDTH] = header[RWS_H_LSB] + header[RWS_H_BOX_WIDTH] + header[RWS_H_RSB];
    header[RWS_H_POINT_COUNT] = static_cast<float>(*count);
    return 0;
}

void rwb_cntobe_point(int16_t *types, float *xs, float *ys, int32_t i)
{
    (void)types;
    // Each control lies at 4/3 of the weight along the way from an end point to the tangent
    // intersection. For (0,0), intersection (100,0), end (100,100) and weight 0.4142, k is 0.5523
    // and the controls are (55.23,0) and (100,44.77). All inputs are read first because the
    // results overwrite the intersection and the weight.
    const float k = static_cast<float>(1.3333333333 * xs[i + 1]);
    const float sx = xs[i - 1], sy = ys[i - 1], tx = xs[i], ty = ys[i];
    const float ex = xs[i + 2], ey = ys[i + 2];
    xs[i] = sx + k * (tx - sx);
    ys[i] = sy + k * (ty - sy);
    xs[i + 1] = ex + k * (tx - ex);
    ys[i + 1] = ey + k * (ty - ey);
}

int32_t rwb_cntobe(rws_char *ch)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    const int32_t n = ch->types != nullptr ? std::min(ch->point_count, ch->point_capacity) : 0;
    int32_t i = 0;
    while (i < n) {
        const int16_t t = ch->types[i];
        // A piece needs its start before and its weight slot and end after it.
        if (t == kCorner && i >= 1 && i + 2 < n) {
            rwb_cntobe_point(ch->types, ch->xs, ch->ys, i);
            ch->types[i] = kCurve;
            // Lands on the piece's end point, which the next round treats in its own right. For
            // start, corner, weight slot, tangent, index 1 becomes a curve point, the walk jumps
            // to 3, and the tangent there becomes a corner.
            i += 2;
            continue;
        }
        if (t == kTangent) {
            ch->types[i] = kCorner;
        } else if (t != kStart) {
            std::printf("[ERROR] rwb_cntobe() : unexpected point type %d at index %ld.", t,
                        static_cast<long>(i));
        }
        ++i;
    }
    rws_char_set_kind(ch, RWS_KIND_CUBIC);
    // This is the status already stored in the character; an unexpected type does not change it.
    return ch->status;
}

int32_t rwb_vqtobe(rws_char *ch, rwb_ocp options)
{
    return on_copy(ch, [&](rws_char *c) { return vqtobe_on(c, options); });
}

int32_t rwb_vqtoqq(rws_char *ch, int32_t units, uint32_t flags, float tdo, float tex, float tol)
{
    (void)units;
    (void)flags;
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    int32_t fit_kind = 0;
    if (tol < 0.0f) {
        tol = -tol;
        fit_kind = 2;
        std::printf("qqtyp is now 2\n");
    }
    // An empty outline needs no fitting: only the kind changes, directly on the character, and the
    // stored status is returned.
    if (ch->point_count <= 0) {
        rws_char_set_kind(ch, RWS_KIND_QUADRATIC);
        return ch->status;
    }
    return on_copy(ch, [&](rws_char *c) { return vqtoqq_on(c, tdo, tex, tol, fit_kind); });
}

int32_t rwb_betoqq(rws_char *ch, rwb_ocp options)
{
    return on_copy(ch, [&](rws_char *c) { return betoqq_on(c, options.tol); });
}

int32_t rwb_tovq(rws_char *ch, int32_t units)
{
    (void)units;
    return on_copy(ch, [&](rws_char *c) { return tovq_on(c); });
}

int32_t rwb_qqtobe(rws_char *ch, int32_t units)
{
    return on_copy(ch, [&](rws_char *c) { return qqtobe_on(c, units); });
}

int32_t rwb_qqtovq(rws_char *ch, int32_t units)
{
    // Both steps work on one copy: tovq_on reads the cubic outline that qqtobe_on left there, and
    // if it fails the caller still has the quadratic one.
    return on_copy(ch, [&](rws_char *c) {
        int32_t st = qqtobe_on(c, units);
        return st != 0 ? st : tovq_on(c);
    });
}

int32_t rwb_vqtobe_default(rws_char *ch)
{
    rwb_ocp o;
    rwb_ocp_init(&o);
    return rwb_vqtobe(ch, o);
}

int32_t rwb_vqtoqq_default(rws_char *ch)
{
    rwb_ocp o;
    rwb_ocp_init(&o);
    return rwb_vqtoqq(ch, rws_char_get_units(ch, 15000), o.flags, o.tdo, o.tex, o.tol);
}

int32_t rwb_qq_insert_implied(rws_char *ch)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    if (!has_points_of(ch, RWS_KIND_QUADRATIC))
        return store_status(ch, 0);
    // The count is kept in a local until the insertion has succeeded. The arrays are not grown
    // here, so the present capacity is the limit.
    int32_t n = ch->point_count;
    const int32_t st = insert_implied_points(&n, ch->types, ch->xs, ch->ys, &ch->point_capacity);
    if (st != 0)
        return store_status(ch, st);
    ch->point_count = n;
    return rws_char_update_header(ch, 0, 1);
}

int32_t rwb_qq_remove_implied(rws_char *ch)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    if (!has_points_of(ch, RWS_KIND_QUADRATIC))
        return store_status(ch, 0);
    // Tangent marks are dropped before the removal and do not come back afterwards.
    for (int32_t i = 0; i < ch->point_count; ++i)
        if (ch->types[i] == kTangent)
            ch->types[i] = kCorner;
    qq_remove_implied_points(&ch->point_count, ch->types, ch->xs, ch->ys);
    return rws_char_update_header(ch, 0, 1);
}

int32_t rwb_be_mark_tangents(rws_char *ch)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    // Without a directory, or for another kind, nothing is marked and the status is still 0.
    if (has_points_of(ch, RWS_KIND_CUBIC) && ch->directory != nullptr)
        mark_tangent_points(ch->types, ch->xs, ch->ys, ch->directory);
    return store_status(ch, 0);
}

int32_t rwb_be_clear_tangents(rws_char *ch)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    if (has_points_of(ch, RWS_KIND_CUBIC))
        for (int32_t i = 0; i < ch->point_count; ++i)
            if (ch->types[i] == kTangent)
                ch->types[i] = kCorner;
    return ch->status;
}
