/*
 * Prepares outline points in place: merges near-coincident points, rewrites the table of contours,
 * and adds curve points where a chord turns sharply or passes an extreme in x or y. The two adding
 * routines work on one run, whose tangents and chord directions the caller must have fitted
 * already. An insertion also shifts the end indices of run and contour, and the tangents are
 * fitted again before the next chord is examined. Merging and extreme placing move a contour's
 * first and last point together, so it stays closed. The table holds start positions and lengths,
 * so it is out of date after any other step here.
 */
#include "outline/pelion_prepare.h"

#include <cmath>
#include <cstdint>

#include "outline/curve_tangents.h"
#include "outline/outline_geometry.h"
#include "outline/pelion_arcs.h"
#include "outline/plane_geometry.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"
#include "outline/rws_status.h"

namespace {

// Removes point j of a 1-based list.
void remove_point(int32_t j, int32_t *count, int16_t *types, float *x, float *y)
{
    // Only the lists and the count change; run and contour ends beyond j are the caller's to
    // lower.
    for (int32_t k = j; k < *count; ++k) {
        types[k - 1] = types[k];
        x[k - 1] = x[k];
        y[k - 1] = y[k];
    }
    --*count;
}

// Inserts a curve point at (px, py) after point i; false when full.
bool insert_curve_point(int32_t i, float px, float py, int32_t *count, const int32_t *capacity,
                        int16_t *types, float *x, float *y)
{
    const int32_t one = 1;
    const int16_t type = kCurve;
    int32_t status = 0;
    insert_points(&i, &one, count, capacity, &px, &py, &type, x, y, types, &status);
    return status == 0;
}

// Bundles pointers to the caller's arrays and 1-based indices, owning nothing: start..end is the
// run, first..last its contour. tangents() is const, yet it rewrites the arrays behind the
// pointers.
struct Run {
    int32_t *start, *end, *first, *last;
    int16_t *types;
    float *x, *y, *tx, *ty, *corner, *ux, *uy, *len;

    void tangents() const
    {
        fit_segment(*start, *end, *first, *last, types, x, y, tx, ty, corner, ux, uy, len);
    }

    // Tangent at point j as the chord into it ends there.
    void end_tangent(int32_t j, float *ex, float *ey) const
    {
        arc_end_tangent(j - 1, types, tx, ty, corner, ex, ey);
    }

    // An inserted point lies inside the run, so start and first stay while both ends move by one.
    // Call it before tangents(), or the fit would miss the last point.
    void grew()
    {
        ++*end;
        ++*last;
    }
};

void set_point(float *x, float *y, int32_t i, float px, float py)
{
    x[i - 1] = px;
    y[i - 1] = py;
}

}  // namespace

// Folds point i + 1 into point i when they lie within tol. After a merge i stays, so the merged
// point is compared with its next neighbour too and a whole cluster can collapse into one.
int32_t merge_double_points(int32_t *count, int16_t *types, float *x, float *y,
                            const float *tol)
{
    const float limit = *tol * *tol;
    int32_t i = 1;
    while (i < *count) {
        const int32_t j = i + 1;
        const float dx = x[j - 1] - x[i - 1], dy = y[j - 1] - y[i - 1];
        const float d2 = dx * dx + dy * dy;
        if (d2 > limit) {
            ++i;
            continue;
        }
        const int16_t ti = types[i - 1], tj = types[j - 1];
        const int32_t sum = ti + tj;
        // Equal types merge at any distance below tol. Otherwise a following start is kept, since
        // folding it away would join two contours, and so is a corner right after a start.
        if (!(ti == tj && d2 < limit)) {
            if (sum <= kStart + kCorner || tj == kStart) {
                ++i;
                continue;
            }
            if (tj == kCorner)
                types[i - 1] = kCorner;
        }
        // Two tangent points become one curve point; a curve and a tangent point, in either order,
        // become a tangent point. sum was taken before any type changed.
        if (sum == kTangent + kTangent)
            types[i - 1] = kCurve;
        else if (sum == kCurve + kTangent)
            types[i - 1] = kTangent;
        // Two starts in a row mean that the first contour has no other point; it gives way to the
        // second, whose position is kept. Other pairs meet halfway: x 10 and 12 become 11.
        if (sum == kStart + kStart)
            set_point(x, y, i, x[j - 1], y[j - 1]);
        else
            set_point(x, y, i, (x[i - 1] + x[j - 1]) / 2.0f, (y[i - 1] + y[j - 1]) / 2.0f);
        const float px = x[i - 1], py = y[i - 1];
        // A moved start must take the contour's last point along. types[l] is point l + 1, so l
        // stops just before the next start.
        if (ti == kStart) {
            int32_t l = i + 1;
            while (l < *count && types[l] != kStart)
                ++l;
            set_point(x, y, l, px, py);
        }
        // The same in reverse: when j ends its contour, the merged point is the new last one and
        // the start is moved onto it.
        if (j == *count || types[j] == kStart) {
            int32_t f = i;
            while (f > 1 && types[f - 1] != kStart)
                --f;
            set_point(x, y, f, px, py);
        }
        remove_point(j, count, types, x, y);
    }
    return 0;
}

// Points ahead of the first start belong to no contour and get no entry. Words 2 to 4 of an entry
// keep what they held.
int32_t rebuild_contour_directory(const int16_t *types, const int32_t *count, int16_t *directory,
                                  int32_t capacity)
{
    auto write_split = [](int16_t *w, int32_t v) {
        // The low word runs from 1 to 2048 for positive v: 2048 is stored as 0 and 2048, 2049 as 1
        // and 1.
        const int32_t high = v > 0 ? (v - 1) / 2048 : 0;
        w[0] = static_cast<int16_t>(high);
        w[1] = static_cast<int16_t>(v - 2048 * high);
    };
    const int32_t n = *count;
    int32_t p = 0;
    while (p < n && types[p] != kStart)
        ++p;
    // Check everything first: a directory that does not fit stays as it was.
    int32_t contours = 0;
    for (int32_t s = p; s < n;) {
        int32_t e = s + 1;
        while (e < n && types[e] != kStart)
            ++e;
        // The length goes into one 16-bit word, so a longer contour cannot be recorded.
        if (e - s > INT16_MAX)
            return RWS_FULL;
        ++contours;
        s = e;
    }
    if (capacity < 6 * contours + 2)
        return RWS_FULL;
    int32_t c = 0;
    for (int32_t s = p; s < n;) {
        int32_t e = s + 1;
        while (e < n && types[e] != kStart)
            ++e;
        ++c;
        // c is already 1 for the first contour, so entries begin at words 2, 8, 14. Contours of 5
        // and 4 points store 3 and 13 with lengths 5 and 4, and the leading pair holds 14.
        int16_t *w = directory + 6 * c - 4;
        write_split(w, 2 * (s + 1) + 1);
        w[5] = static_cast<int16_t>(e - s);
        s = e;
    }
    write_split(directory, 6 * c + 2);
    return 0;
}

// Cuts a chord whose end tangents differ by more than 0.71, about 41 degrees. The loop reads *end
// afresh, so the second half is tested next and may be cut again, while the first half is not
// revisited. On RWS_FULL the cuts already made stay.
int32_t split_sharp_curve_chords(int32_t *start, int32_t *end, int32_t *first, int32_t *last,
                                 int16_t *types, float *x, float *y, float *tx, float *ty,
                                 float *corner, float *ux, float *uy, float *len, int32_t *count,
                                 const int32_t *capacity)
{
    Run run{start, end, first, last, types, x, y, tx, ty, corner, ux, uy, len};
    for (int32_t i = *start; i < *end; ++i) {
        float t1x = tx[i - 1], t1y = ty[i - 1], t2x, t2y;
        run.end_tangent(i + 1, &t2x, &t2y);
        float hx, hy, r1, m1x, m1y, r2, m2x, m2y;
        int32_t failed = 0;
        tangent_circles(&x[i - 1], &y[i - 1], &t1x, &t1y, &x[i], &y[i], &t2x, &t2y, &hx, &hy, &r1,
                        &m1x, &m1y, &r2, &m2x, &m2y, &failed);
        if (failed)
            continue;
        float a1 = std::atan2(t1y, t1x), a2 = std::atan2(t2y, t2x), d;
        normalize_angle_into(&a1, &a1);
        normalize_angle_into(&a2, &a2);
        angle_difference(&a2, &a1, &d);
        if (std::fabs(d) > 0.71f) {
            if (!insert_curve_point(i, hx, hy, count, capacity, types, x, y))
                return RWS_FULL;
            run.grew();
            run.tangents();
        }
    }
    return 0;
}

// Looks for a sign change of the tangent's x or y part between the chord's ends. A part that is
// exactly 0 gives none, so an end already on its extreme is not reported. ex and ey are set only
// when found is not 0.
void locate_chord_extreme(const int16_t *types, const float *x, const float *y, const float *tx,
                          const float *ty, const float *ux, const float *uy, const int32_t *i,
                          float *ex, float *ey, int32_t *found)
{
    (void)types;
    const int32_t a = *i - 1, b = *i;
    *found = 0;
    if (tx[a] * tx[b] < 0.0f)
        *found = 1;
    if (ty[a] * ty[b] < 0.0f)
        *found += 2;
    if (*found == 0)
        return;
    float hx, hy, r1, m1x, m1y, r2, m2x, m2y;
    int32_t failed = 0;
    tangent_circles(&x[a], &y[a], &tx[a], &ty[a], &x[b], &y[b], &tx[b], &ty[b], &hx, &hy, &r1,
                    &m1x, &m1y, &r2, &m2x, &m2y, &failed);
    if (failed) {
        *found = 0;
        return;
    }
    // The arcs meet where the heading is the chord's, so if tx[a] and ux[a] differ in sign, x has
    // turned back within the first arc, else in the second. Heading (0, 1) puts the extreme at m1x
    // + r1. When both parts change sign, found is 3 and the y extreme is the one returned.
    if (*found == 1) {
        if (tx[a] * ux[a] <= 0.0f) {
            const float sign = ty[a] < 0.0f ? -1.0f : 1.0f;
            *ex = m1x + sign * r1;
            *ey = m1y;
        } else {
            const float sign = uy[a] < 0.0f ? -1.0f : 1.0f;
            *ex = m2x + sign * r2;
            *ey = m2y;
        }
    } else if (ty[a] * uy[a] <= 0.0f) {
        const float sign = tx[a] < 0.0f ? -1.0f : 1.0f;
        *ex = m1x;
        *ey = m1y - sign * r1;
    } else {
        const float sign = ux[a] < 0.0f ? -1.0f : 1.0f;
        *ex = m2x;
        *ey = m2y - sign * r2;
    }
}

// Moves a chord end onto the extreme, inserts a point, or does nothing. All three return 0; only
// an insertion raises count, which is how the caller tells them apart.
int32_t place_extreme_point(int16_t *types, float *x, float *y, const float *ex, const float *ey,
                            const int32_t *i, const int32_t *capacity, int32_t *count,
                            int32_t *start, int32_t *end, int32_t *first, int32_t *last,
                            float *tex)
{
    (void)start;
    const int32_t a = *i, b = *i + 1;
    float chord, ux, uy, dist, vx, vy;
    unit_direction(&x[a - 1], &y[a - 1], &x[b - 1], &y[b - 1], &chord, &ux, &uy);
    // A chord too short to measure along: leave it alone.
    if (chord == 0.0f)
        return 0;
    unit_direction(&x[a - 1], &y[a - 1], ex, ey, &dist, &vx, &vy);
    // Where the extreme projects onto the chord, in percent from a: 16 along a chord of 200 is 8.
    // fabs drops the sign, so one behind a counts as ahead of it.
    const float pct = 100.0f * std::fabs(ux * vx + uy * vy) * dist / chord;
    // Folded so that t..100 - t is a real band: 90 becomes 10. The caller's variable changes too.
    if (*tex > 50.0f)
        *tex = 100.0f - *tex;
    const float t = *tex;
    auto same = [](float p, float q) { return round_half_away(p) == round_half_away(q); };
    if (t <= pct && pct <= 100.0f - t &&
        (same(x[a - 1], *ex) || same(x[b - 1], *ex) || same(y[a - 1], *ey) ||
         same(y[b - 1], *ey)))
        return 0;
    // With t = 10 and pct = 8 a curve point is moved onto the extreme. A corner stays put and, as
    // 8 is not below 5, gets a new point after it.
    if (pct < t) {
        const int16_t ta = types[a - 1];
        if (ta == kCurve) {
            set_point(x, y, a, *ex, *ey);
            return 0;
        }
        // The start has a twin at the contour's end; moving just one of them would open the
        // contour.
        if (ta == kStart && types[*last - 1] == kCurve) {
            set_point(x, y, a, *ex, *ey);
            set_point(x, y, *last, *ex, *ey);
            return 0;
        }
        if ((ta == kCorner || ta == kTangent) && pct < 5.0f)
            return 0;
    } else if (pct > 100.0f - t) {
        if (types[b - 1] == kCurve) {
            set_point(x, y, b, *ex, *ey);
            if (b == *last)
                set_point(x, y, *first, *ex, *ey);
            return 0;
        }
        if (pct > 95.0f)
            return 0;
    }
    if (!insert_curve_point(a, *ex, *ey, count, capacity, types, x, y))
        return RWS_FULL;
    ++*end;
    ++*last;
    return 0;
}

int32_t insert_extreme_points(int32_t *start, int32_t *end, int32_t *first, int32_t *last,
                              int16_t *types, float *x, float *y, float *tx, float *ty,
                              float *corner, float *ux, float *uy, float *len, int32_t *count,
                              const int32_t *capacity, float *tex)
{
    Run run{start, end, first, last, types, x, y, tx, ty, corner, ux, uy, len};
    if (*end - *start == 2 && x[*start - 1] == x[*end - 1] && y[*start - 1] == y[*end - 1])
        return 0;
    // The run is the whole contour, so its first and last chords meet at the closing point. Both
    // extremes are located before anything changes, and the later chord goes first, as inserting
    // at i1 would shift i2. Threshold 0 keeps the start of each chord from being moved.
    if (*start == *first && *end == *last) {
        float e1x, e1y, e2x, e2y;
        int32_t f1 = 0, f2 = 0;
        const int32_t i1 = *start, i2 = *end - 1;
        locate_chord_extreme(types, x, y, tx, ty, ux, uy, &i1, &e1x, &e1y, &f1);
        if (f1 != 0)
            locate_chord_extreme(types, x, y, tx, ty, ux, uy, &i2, &e2x, &e2y, &f2);
        if (f1 != 0 && f2 != 0) {
            float zero = 0.0f;
            if (place_extreme_point(types, x, y, &e2x, &e2y, &i2, capacity, count, start, end,
                                    first, last, &zero) != 0)
                return RWS_FULL;
            zero = 0.0f;
            if (place_extreme_point(types, x, y, &e1x, &e1y, &i1, capacity, count, start, end,
                                    first, last, &zero) != 0)
                return RWS_FULL;
            // The tangents must follow the points before the chords are read again.
            run.tangents();
        }
    }
    // About 0.0447, the size of tx when ty is 0.999.
    const float kAxis = std::sqrt(1.0f - 0.999f * 0.999f);
    for (int32_t pass = 0; pass < 10; ++pass) {
        for (int32_t i = *start; i < *end; ++i) {
            float ex, ey;
            int32_t found = 0;
            locate_chord_extreme(types, x, y, tx, ty, ux, uy, &i, &ex, &ey, &found);
            if (found == 0)
                continue;
            // Placing may move either end, so both are kept for the undo below.
            const float ax = x[i - 1], ay = y[i - 1], bx = x[i], by = y[i];
            const int32_t before = *count;
            if (place_extreme_point(types, x, y, &ex, &ey, &i, capacity, count, start, end, first,
                                    last, tex) != 0)
                return RWS_FULL;
            run.tangents();
            // Read after the new fit, so it describes the changed chord. Sense 0 means chord i no
            // longer has a usable biarc, and the placing is undone.
            int32_t sense = 0;
            chord_turn_sense(&i, types, tx, ty, corner, ux, uy, len, &sense);
            if (sense != 0)
                continue;
            if (*count > before) {
                // An inserted extreme is taken out again rather than turned
                // into a second copy of the chord's end.
                remove_point(i + 1, count, types, x, y);
                --*end;
                --*last;
            } else {
                set_point(x, y, i, ax, ay);
                set_point(x, y, i + 1, bx, by);
                if (i == *first)
                    set_point(x, y, *last, ax, ay);
                if (i + 1 == *last)
                    set_point(x, y, *first, bx, by);
            }
            run.tangents();
        }
        bool again = false;
        // A step back in x or y at point i marks an extreme there, where the tangent should lie
        // along an axis. With |tx| = 0.6 another pass follows; 0.02 is close enough to vertical.
        // After ten passes the result stands as it is, still with 0.
        for (int32_t i = *start + 1; i <= *end - 1 && !again; ++i) {
            const float dx0 = x[i - 1] - x[i - 2], dx1 = x[i] - x[i - 1];
            const float dy0 = y[i - 1] - y[i - 2], dy1 = y[i] - y[i - 1];
            if (dx0 * dx1 < 0.0f || dy0 * dy1 < 0.0f) {
                const float a = std::fabs(tx[i - 1]);
                again = 0.999f > a && a > kAxis;
            }
        }
        if (!again)
            break;
    }
    return 0;
}
