/*
 * Finds the piece of an outline nearest to a given position and records its first point, its
 * contour and the position moved onto the outline. rwb_locate picks the search by the character's
 * kind. The Pelion path fills fit arrays for the whole character, searches them, then puts the
 * position on the piece found. The quadratic path converts to a temporary cubic character, runs
 * the cubic search on it and translates the resulting point index back. The three searches reset
 * the location first and count contours and points from 0, while some helpers they call count from
 * 1.
 */
#include "outline/char_locate.h"

#include <cmath>

#include "outline/char_contours.h"
#include "outline/conversion_drivers.h"
#include "outline/cubic_edit.h"
#include "outline/curve_tangents.h"
#include "outline/outline_geometry.h"
#include "outline/outline_location.h"
#include "outline/plane_geometry.h"
#include "outline/point_types.h"
#include "outline/quad_to_cubic.h"
#include "outline/selection_transfer.h"
#include "outline/zyvmalloc.h"

namespace {

// Besides null arrays this refuses a point count above the capacity, so loops that run up to
// point_count stay inside the arrays.
bool has_points(const rws_char *ch)
{
    return ch != nullptr && ch->types != nullptr && ch->xs != nullptr && ch->ys != nullptr &&
           ch->point_count > 0 && ch->point_count <= ch->point_capacity;
}

// Resets the record again because a search may have filled it before a later step failed.
int32_t not_located(rwb_location *location)
{
    if (location != nullptr)
        rwb_location_init(location);
    return 0;
}

// E moved to the circle around C with radius |r|.
void onto_circle(float cx, float cy, float r, float *ex, float *ey)
{
    float d, ux, uy;
    unit_direction(&cx, &cy, ex, ey, &d, &ux, &uy);
    *ex = cx + std::fabs(r) * ux;
    *ey = cy + std::fabs(r) * uy;
}

}  // namespace

// Every early return leaves ok false. The destructor still runs then and releases whatever was
// allocated, since the pointers in a start out null.
rwb_vq_work::rwb_vq_work(rws_char *ch)
{
    if (!has_points(ch) || ch->directory == nullptr)
        return;
    // Each array holds one float per point, hence 4 * n bytes.
    const int32_t n = ch->point_count;
    for (float *&p : a)
        if ((p = static_cast<float *>(zyvmalloc(4 * n))) == nullptr)
            return;
    const int32_t contours = rws_char_contour_count(ch);
    if (contours == 0)
        return;
    for (int32_t c = 0; c < contours; ++c) {
        int32_t f, l, closed;
        if (rws_char_contour_range(ch, c, &f, &l, &closed) != 0 || f < 0 || l >= n)
            return;
        // The contour range counts from 0 and fit_curve_runs takes positions counted from 1, so
        // both ends move up by one.
        const int32_t f1 = f + 1, l1 = l + 1;
        fit_curve_runs(&f1, &l1, ch->types, ch->xs, ch->ys, a[0], a[1], a[2], a[3], a[4], a[5]);
    }
    ok = true;
}

rwb_vq_work::~rwb_vq_work()
{
    for (float *&p : a)
        free_and_null(&p);
}

// Works on copies of the position, so px and py change only on the paths that return 0. A straight
// piece, or one whose circles come out degenerate, uses the chord; otherwise the position goes to
// one of two arcs.
int32_t rwb_vq_snap_piece(const int16_t *types, const float *x, const float *y,
                          const rwb_vq_fit &fit, int32_t k, int32_t behind_fails, float *px,
                          float *py)
{
    const int32_t n = k + 1;
    float ex = *px, ey = *py;
    bool curve = types[k] == kCurve || types[n] == kCurve;
    float t1x = 0, t1y = 0, t2x = 0, t2y = 0;
    float xh, yh, r1, c1x, c1y, r2, c2x, c2y;
    int32_t degenerate = 1;
    if (curve) {
        t1x = fit.tx[k];
        t1y = fit.ty[k];
        // When the end point is not a curve point, its tangent is taken from the work array, x at
        // k - 1 and y at k. That needs k >= 1; at k = 0 the end tangent stays zero.
        if (types[n] == kCurve) {
            t2x = fit.tx[n];
            t2y = fit.ty[n];
        } else if (k >= 1) {
            t2x = fit.work[k - 1];
            t2y = fit.work[k];
        }
        tangent_circles(&x[k], &y[k], &t1x, &t1y, &x[n], &y[n], &t2x, &t2y, &xh, &yh, &r1, &c1x,
                        &c1y, &r2, &c2x, &c2y, &degenerate);
    }
    if (!curve || degenerate) {
        float d, ux, uy;
        unit_direction(&x[k], &y[k], &x[n], &y[n], &d, &ux, &uy);
        // p is the signed distance along the chord from point k. With a chord from (0, 0) to (10,
        // 0) and the position (3, 4), p is 3 and the result (3, 0); a negative p lies behind the
        // start.
        const float p = (ex - x[k]) * ux + (ey - y[k]) * uy;
        if (behind_fails && p < 0)
            return 1;
        *px = x[k] + p * ux;
        *py = y[k] + p * uy;
        return 0;
    }
    // l tells on which side of the first centre the position lies, measured along the chord: up to
    // 0 it belongs to the first arc, above 0 to the second. m must not be negative, or the
    // position lies before the start tangent's side; q must not be positive, or it lies past the
    // end.
    const float l = (ex - c1x) * fit.ux[k] + (ey - c1y) * fit.uy[k];
    const float m = (ex - c1x) * t1x + (ey - c1y) * t1y;
    const float q = (ex - c2x) * t2x + (ey - c2y) * t2y;
    if (l <= 0 && m >= 0)
        onto_circle(c1x, c1y, r1, &ex, &ey);
    else if (l > 0 && q <= 0)
        onto_circle(c2x, c2y, r2, &ex, &ey);
    else
        return 2;
    *px = ex;
    *py = ey;
    return 0;
}

int32_t rwb_locate_vq_snap(const int16_t *types, const float *x, const float *y,
                           const float *tx, const float *ty, const float *work, const float *ux,
                           const float *uy, const float *length, int32_t k, float *px,
                           float *py)
{
    const rwb_vq_fit fit{tx, ty, work, ux, uy, length};
    // Both failure codes, 1 and 2, become 1 here.
    return rwb_vq_snap_piece(types, x, y, fit, k, 1, px, py) == 0 ? 0 : 1;
}

void rwb_locate_vq_contour(const int16_t *types, const float *x, const float *y,
                           const float *ux, const float *uy, const float *length,
                           const int16_t *directory, float px, float py, int32_t *index,
                           int32_t *contour, int32_t *found, int32_t *not_found)
{
    vq_locate(types, x, y, ux, uy, length, directory, px, py, index, contour, found, not_found);
}

int32_t rwb_locate_vq(rws_char *ch, float x, float y, rwb_location *location)
{
    if (location == nullptr)
        return 0;
    rwb_location_init(location);
    rwb_vq_work work(ch);
    if (!work.ok)
        return 0;
    const rwb_vq_fit fit = work.fit();
    int32_t index = 0, contour = 0, found = 0, not_found = 1;
    rwb_locate_vq_contour(ch->types, ch->xs, ch->ys, fit.ux, fit.uy, fit.length, ch->directory,
                          x, y, &index, &contour, &found, &not_found);
    if (!found)
        return 0;
    int32_t f, l, closed;
    if (rws_char_contour_range(ch, contour - 1, &f, &l, &closed) != 0)
        return 0;
    // The search counts from 1, so index and contour each drop by one before they are used with
    // the character's arrays.
    int32_t k = index - 1;
    if (k < f || k > l)
        return 0;
    // No piece starts at the last point of an open contour. In a closed one that point stands for
    // the first, so the piece beginning at f is meant.
    if (k == l) {
        if (!closed)
            return 0;
        k = f;
    }
    if (k + 1 > l)
        return 0;
    float px = x, py = y;
    // The location is filled only after the snap succeeds, so a refused position leaves it reset.
    if (rwb_vq_snap_piece(ch->types, ch->xs, ch->ys, fit, k, 1, &px, &py) != 0)
        return 0;
    *location = {k, contour - 1, px, py};
    return 1;
}

void rwb_locate_be_segment(int32_t count, const int16_t *types, const float *x, const float *y,
                           float px, float py, float *t, int32_t *s, int32_t *not_found)
{
    locate_on_cubic(count, types, x, y, px, py, t, s, not_found);
}

int32_t rwb_locate_be(rws_char *ch, float x, float y, rwb_location *location)
{
    if (location == nullptr)
        return 0;
    rwb_location_init(location);
    if (!has_points(ch))
        return 0;
    const int32_t n = ch->point_count;
    float t = 0;
    int32_t s = -1, not_found = 1;
    rwb_locate_be_segment(n, ch->types, ch->xs, ch->ys, x, y, &t, &s, &not_found);
    // Segment s needs at least point s + 1; a curve also needs s + 2 and s + 3, which is checked
    // below.
    if (not_found || s < 0 || s + 1 >= n)
        return 0;
    float px, py;
    // The type of the point after s decides the segment's form. For a curve the split at t yields
    // five points, and the middle one, index 2, is the position on the curve.
    if (ch->types[s + 1] == kCurve) {
        if (s + 3 >= n)
            return 0;
        float ox[5], oy[5];
        cubic_split_at(ch->xs + s, ch->ys + s, t, ox, oy);
        px = ox[2];
        py = oy[2];
    } else {
        float d, ux, uy;
        int32_t where;
        project_on_segment(&x, &y, &ch->xs[s], &ch->ys[s], &ch->xs[s + 1], &ch->ys[s + 1], &d,
                           &ux, &uy, &px, &py, &where);
        if (where != 0)
            return 0;
    }
    *location = {s, rws_char_contour_of_point(ch, s), px, py};
    return 1;
}

int32_t rwb_qq_has_implied(rws_char *ch)
{
    if (!has_points(ch))
        return 0;
    const int32_t n = ch->point_count;
    // A control point with no on-curve point after it implies one: it is the last point, or a
    // contour start or another control point follows. Types start, curve, curve, corner give 1 at
    // the first curve.
    for (int32_t i = 0; i < n; ++i)
        if (ch->types[i] == kCurve &&
            (i == n - 1 || ch->types[i + 1] == kStart || ch->types[i + 1] == kCurve))
            return 1;
    return 0;
}

// Walks both outlines together, as a quadratic curve has one control point where its cubic copy
// has two. For quadratic types start, curve, corner, curve, corner the copy has 7 points; cubic
// index 3 gives 2 and index 6 gives 4. A control point as i, or types that stop matching, gives
// -1.
int32_t rwb_qq_index_from_be(rws_char *cubic, rws_char *quadratic, int32_t i)
{
    if (!has_points(cubic) || !has_points(quadratic) || i < 0 || i >= cubic->point_count ||
        cubic->types[i] == kCurve)
        return -1;
    // Corner and tangent count as equal, so a difference between those two does not end the walk.
    auto plain = [](int16_t t) { return t == kTangent ? kCorner : t; };
    int32_t q = 0, c = 0;
    while (q < quadratic->point_count && c < cubic->point_count) {
        if (plain(quadratic->types[q]) != plain(cubic->types[c]))
            return -1;
        if (c == i)
            return q;
        c += cubic->types[c] == kCurve ? 2 : 1;
        ++q;
    }
    return -1;
}

int32_t rwb_locate_qq(rws_char *ch, float x, float y, rwb_location *location)
{
    if (location == nullptr)
        return 0;
    rwb_location_init(location);
    if (!has_points(ch))
        return 0;
    rws_char *w = ch;
    // Implied points are inserted into a clone, so the caller's character keeps its points.
    if (rwb_qq_has_implied(ch)) {
        w = rwb_clone_whole(ch);
        if (w == nullptr || rwb_qq_insert_implied(w) != 0 || !has_points(w)) {
            rws_char_delete(&w);
            return 0;
        }
    }
    int32_t located = 0;
    rws_char *v = rws_char_new();
    int32_t written = 0;
    // The chain stops at the first failure and located stays 0. The count is bounded before it is
    // doubled to avoid overflow, and twice the points is enough because a control point becomes at
    // most two.
    if (v != nullptr && w->point_count <= INT32_MAX / 2 &&
        rws_char_set_kind(v, RWS_KIND_CUBIC) == 0 &&
        rws_char_resize(v, RWS_GROW, 2 * w->point_count) == 0 &&
        qq_outline_to_cubic(w->types, w->xs, w->ys, w->point_count, v->types, v->xs, v->ys,
                            &written, v->point_capacity) == 0 &&
        rws_char_set_point_count(v, written) == 0)
        located = rwb_locate_be(v, x, y, location);
    if (located) {
        // Without a clone the cubic index can be walked back to the caller's points. With one, the
        // inserted points shift the numbering, so the first point of the contour is reported
        // instead.
        if (w == ch) {
            location->point = rwb_qq_index_from_be(v, ch, location->point);
        } else {
            int32_t f, l, closed;
            if (rws_char_contour_range(ch, location->contour, &f, &l, &closed) == 0)
                location->point = f;
            else
                located = 0;
        }
    }
    rws_char_delete(&v);
    // w is released only when it is the clone; otherwise it is the caller's own character.
    if (w != ch)
        rws_char_delete(&w);
    return located ? 1 : not_located(location);
}

int32_t rwb_locate(rws_char *ch, float x, float y, rwb_location *location)
{
    switch (rws_char_get_kind(ch)) {
    case RWS_KIND_PELION:
        return rwb_locate_vq(ch, x, y, location);
    case RWS_KIND_CUBIC:
        return rwb_locate_be(ch, x, y, location);
    case RWS_KIND_QUADRATIC:
        return rwb_locate_qq(ch, x, y, location);
    default:
        return 0;
    }
}
