/*
 * Builds an outline point by point in an rws_char and can rebuild a finished one as cubic curves.
 * A path runs from rwb_begin_path or rwb_reopen_path through rwb_moveto and the drawing calls to
 * rwb_end_path. Calls that add points pass rwb_path_check, which compares the state flags and
 * makes room in the arrays. A failure stays in ch->status and keeps later points out, so a caller
 * can draw a whole path and check the status once.
 */
#include "outline/path_building.h"

#include <algorithm>

#include "outline/outline_geometry.h"
#include "outline/point_detail.h"
#include "outline/point_types.h"

namespace {

const uint32_t kActive = RWS_PATH_ACTIVE;
const uint32_t kOpen = RWS_PATH_CONTOUR_OPEN;
const uint32_t kAutoClose = RWS_PATH_AUTO_CLOSE;
// Flag bits compared by rwb_path_check: within this mask, bits that are set but not expected fail
// just like missing ones.
const uint32_t kStateMask = 0xb00;
const int32_t kGrowStep = 30000;

int32_t store(rws_char *ch, int32_t status)
{
    ch->status = status;
    return status;
}

// Writes without any check, so room must have been reserved through rwb_path_check first.
void append(rws_char *ch, int32_t type, float x, float y)
{
    const int32_t i = ch->point_count++;
    ch->types[i] = static_cast<int16_t>(type);
    ch->xs[i] = x;
    ch->ys[i] = y;
}

void make_storage(rws_char *ch)
{
    rws_char_resize(ch, 0, 0);  // resets the status, or stores 100
}

}  // namespace

// An earlier failure is returned before anything else is looked at, so the first error is the one
// reported. A wrong state is stored as well and blocks the following calls. The arrays can move
// here, so pointers into them must be fetched again afterwards.
int32_t rwb_path_check(rws_char *ch, int32_t n, uint32_t expected)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    if (ch->status != 0)
        return ch->status;
    if (((ch->flags ^ expected) & kStateMask) != 0)
        return store(ch, RWS_PATH_STATE);
    if (n < 0)
        n = 0;
    // The sum is formed in 64 bits so that a large count cannot overflow before it is compared
    // with INT32_MAX.
    const int64_t need = static_cast<int64_t>(ch->point_count) + n;
    if (need > ch->point_capacity || ch->types == nullptr) {
        // Capacity grows in whole steps: with 30000 places, 29999 points and n = 3, 30002 are
        // needed and 60000 are requested. A capacity of 0 gets one step even when n is 0.
        int64_t cap = ch->point_capacity;
        while (cap < need || cap <= 0)
            cap += kGrowStep;
        if (cap > INT32_MAX)
            return store(ch, RWS_NO_MEMORY);
        rws_char_resize(ch, RWS_GROW, static_cast<int32_t>(cap));
    }
    return ch->status;
}

int32_t rwb_get_contour_start(const rws_char *ch) { return ch->contour_start; }

// The path becomes active but no contour is open yet, so rwb_moveto has to come before any line or
// curve.
void rwb_begin_path(rws_char *ch)
{
    if (ch == nullptr)
        return;
    make_storage(ch);
    ch->point_count = 0;
    ch->contour_start = 0;
    ch->flags &= ~RWS_PATH_MASK;
    ch->flags |= kAutoClose | kActive;
}

void rwb_reopen_path(rws_char *ch, int32_t auto_close)
{
    if (ch == nullptr)
        return;
    make_storage(ch);
    // A scan character's count is not checked against the arrays.
    const int32_t n = (ch->types != nullptr) ? std::min(ch->point_count, ch->point_capacity) : 0;
    // Looks back for the start of the last contour, the only one that can be continued.
    int32_t s = n - 1;
    while (s >= 0 && ch->types[s] != kStart)
        --s;
    if (s < 0) {
        rwb_begin_path(ch);
        // rwb_begin_path switches auto-close on, so the caller's choice has to be applied after
        // it.
        rws_char_change_flags(ch, kAutoClose, auto_close);
        return;
    }
    ch->flags &= ~RWS_PATH_MASK;
    rws_char_change_flags(ch, kAutoClose, auto_close);
    ch->flags |= kActive;
    const int32_t last = n - 1;
    // A last point exactly on the start means a closed contour, and drawing goes on with
    // rwb_moveto. A lone start point would match itself, so it is excluded and stays open.
    if (s != last && ch->xs[last] == ch->xs[s] && ch->ys[last] == ch->ys[s]) {
        ch->contour_start = 0;
    } else {
        ch->contour_start = s;
        ch->flags |= kOpen;
    }
}

void rwb_moveto(rws_char *ch, float x, float y)
{
    if (ch == nullptr)
        return;
    // The open flag has to go before the check below, which expects an active path without an open
    // contour.
    if (ch->flags & kOpen) {
        if (ch->flags & kAutoClose)
            rwb_closepath(ch);
        else
            ch->flags &= ~kOpen;
    }
    if (rwb_path_check(ch, 1, kActive) != 0)
        return;
    ch->flags |= kOpen;
    append(ch, kStart, x, y);
    ch->contour_start = ch->point_count - 1;
}

void rwb_push_point(rws_char *ch, float x, float y, int32_t type)
{
    if (ch == nullptr || rwb_path_check(ch, 1, kActive | kOpen) != 0)
        return;
    append(ch, type, x, y);
}

int32_t rwb_lineto(rws_char *ch, float x, float y)
{
    rwb_push_point(ch, x, y, kCorner);
    return rws_char_status(ch);
}

void rwb_curveto_ctl(rws_char *ch, float x, float y) { rwb_push_point(ch, x, y, kCurve); }

rws_char *rwb_curveto(rws_char *ch, float x1, float y1, float x2, float y2, float x3, float y3)
{
    // Room for all three points is reserved at once, so a curve is added whole or not at all.
    if (ch == nullptr || rwb_path_check(ch, 3, kActive | kOpen) != 0)
        return ch;
    append(ch, kCurve, x1, y1);
    append(ch, kCurve, x2, y2);
    append(ch, kCorner, x3, y3);
    return ch;
}

// Tells how far the curve at the contour's end is finished: 1 both controls lie on its end point,
// 2 only the second does, 3 the second is apart from it, 0 no curve. Four points are needed, the
// curve's start included.
int32_t rwb_path_curve_state(rws_char *ch)
{
    if (ch == nullptr || ch->types == nullptr)
        return 0;
    const int32_t c = ch->point_count, s = ch->contour_start;
    if (c - s < 4 || ch->types[c - 3] != kCurve || ch->types[c - 2] != kCurve)
        return 0;
    const float lx = ch->xs[c - 1], ly = ch->ys[c - 1];
    if (lx != ch->xs[c - 2] || ly != ch->ys[c - 2])
        return 3;
    if (lx != ch->xs[c - 3] || ly != ch->ys[c - 3])
        return 2;
    return 1;
}

// Builds a curve from successive points by rewriting the last one. From state 0, curve points A
// and B and then any point C give the controls and end A A A, then A B B, then A B C, with returns
// 1, 2 and 3. While a curve is unfinished, type is ignored.
int32_t rwb_add_point_smooth(rws_char *ch, float x, float y, int32_t type)
{
    if (ch == nullptr || rwb_path_check(ch, 0, kActive | kOpen) != 0)
        return 0;
    const int32_t r = rwb_path_curve_state(ch);
    const int32_t c = ch->point_count;
    if (r == 1 || r == 2) {
        const float k1x = ch->xs[c - 3], k1y = ch->ys[c - 3];
        const float k2x = ch->xs[c - 2], k2y = ch->ys[c - 2];
        // The controls were copied above because the three points are now overwritten; the places
        // freed here are enough for the new curve.
        ch->point_count -= 3;
        if (r == 1) {
            rwb_curveto(ch, k1x, k1y, x, y, x, y);
            return 2;
        }
        rwb_curveto(ch, k1x, k1y, k2x, k2y, x, y);
        return 3;
    }
    switch (type) {
    case kCorner:
    case kTangent:
        rwb_push_point(ch, x, y, type);
        return 0;
    case kCurve:
        if (r == 3) {
            // The new first control mirrors the old second one through the joint, which keeps the
            // tangent: end (10, 0) and control (8, 2) give (12, -2).
            const float fx = 2 * ch->xs[c - 1] - ch->xs[c - 2];
            const float fy = 2 * ch->ys[c - 1] - ch->ys[c - 2];
            rwb_curveto(ch, fx, fy, x, y, x, y);
            return 2;
        }
        rwb_curveto(ch, x, y, x, y, x, y);
        return 1;
    default:
        return r;
    }
}

void rwb_closepath(rws_char *ch)
{
    if (ch == nullptr || rwb_path_check(ch, 0, kActive | kOpen) != 0)
        return;
    const int32_t s = ch->contour_start, l = ch->point_count - 1;
    // The closing line is added only when the last point is off the start, so no zero-length side
    // arises.
    if (l >= 0 && s >= 0 && s <= l && (ch->xs[l] != ch->xs[s] || ch->ys[l] != ch->ys[s]))
        rwb_lineto(ch, ch->xs[s], ch->ys[s]);
    ch->flags &= ~kOpen;
}

int32_t rwb_close_if_near(rws_char *ch, double limit)
{
    if (ch == nullptr || rwb_path_check(ch, 0, kActive | kOpen) != 0)
        return 0;
    const int32_t s = ch->contour_start, l = ch->point_count - 1;
    // At least four points are required, so a contour just begun near its start is not closed by
    // accident.
    if (ch->point_count - s <= 3 || s < 0)
        return 0;
    if (!rwb_within_distance(ch->xs[l], ch->ys[l], ch->xs[s], ch->ys[s], limit))
        return 0;
    // The last point is moved onto the start instead of adding a line, so the point count stays
    // the same.
    ch->xs[l] = ch->xs[s];
    ch->ys[l] = ch->ys[s];
    ch->flags &= ~kOpen;
    return 1;
}

void rwb_end_path(rws_char *ch)
{
    if (ch == nullptr)
        return;
    if ((ch->flags & kOpen) && (ch->flags & kAutoClose))
        rwb_closepath(ch);
    // Refreshing the header starts from a clean status; a step that failed
    // earlier (points were dropped) must still be reported.
    const int32_t failed = ch->status;
    rws_char_update_header(ch, 0, 1);
    if (failed != 0)
        ch->status = failed;
    ch->flags &= ~RWS_PATH_MASK;
    ch->contour_start = 0;
}

void rwb_append_points_at(rws_char *ch, float x, float y, const int16_t *types, const float *xs,
                          const float *ys, int32_t count)
{
    if (ch == nullptr || count <= 0)
        return;
    if (rwb_path_check(ch, count, kActive | kOpen) != 0)
        return;
    // One shift puts the first point on (x, y) and carries the others along. The source arrays
    // must not be ch's own, as the check above may have moved those.
    const float dx = static_cast<float>(x - xs[0]);
    const float dy = static_cast<float>(y - ys[0]);
    for (int32_t j = 0; j < count; ++j)
        append(ch, types[j], xs[j] + dx, ys[j] + dy);
}

void rwb_append_char_points(rws_char *ch, rws_char *other)
{
    if (ch == nullptr || other == nullptr || other->point_count <= 0 || other->types == nullptr)
        return;
    // The count is fixed before appending; with ch as its own source it would otherwise grow along
    // with the loop.
    const int32_t n = other->point_count;
    if (rwb_path_check(ch, n, kActive) != 0)
        return;
    // Read the source after the guard: it may be the character itself, whose
    // arrays the guard can have moved.
    for (int32_t j = 0; j < n && j < other->point_capacity; ++j)
        append(ch, other->types[j], other->xs[j], other->ys[j]);
}

// limit is a squared distance: offsets of 3 and 4 give 25, so a limit of 25 accepts them and a
// limit of 5 does not.
int32_t rwb_within_distance(double x1, double y1, double x2, double y2, double limit)
{
    const float dx = static_cast<float>(x1 - x2);
    const float dy = static_cast<float>(y1 - y2);
    return static_cast<double>(dx) * dx + static_cast<double>(dy) * dy <= limit ? 1 : 0;
}

int32_t rwb_update_bezier(rws_char *ch)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    int32_t n = ch->point_count;
    if (n <= 0)
        return 0;
    if (n > ch->point_capacity || ch->types == nullptr)
        return RWS_NO_MEMORY;
    // The records hold what the rebuild needs, because the new path is written over the arrays
    // they were made from.
    point_detail *rec = vqdetail(&n, ch->directory, ch->types, ch->xs, ch->ys);
    if (rec == nullptr)
        return RWS_NO_MEMORY;
    rws_char_save_origin(ch);
    rwb_begin_path(ch);
    // Without this, rwb_moveto and rwb_end_path could add closing lines that the source outline
    // does not have.
    ch->flags &= ~kAutoClose;
    for (int32_t i = 0; i < n; ++i) {
        const point_detail &r = rec[i];
        if (i == 0 || r.ke == kStart) {
            rwb_moveto(ch, r.X, r.Y);
            continue;
        }
        const point_detail &p = rec[i - 1];
        // The record of the previous point describes the piece leading to this one; without
        // circles it is a straight line.
        if (p.circles != 1) {
            rwb_lineto(ch, r.X, r.Y);
            continue;
        }
        float h1x, h1y, h2x, h2y;
        // The first arc runs from p to the joint H, the second from H to r. Both use the tangent
        // (C0, S0) at H, so the cubics meet smoothly. Such a piece adds six points.
        arc_tangent_handles(&p.X, &p.Y, &p.xh, &p.yh, &p.saus, &p.S0, &p.caus, &p.C0, &p.xm1, &p.ym1,
                            &p.r1, &h1x, &h1y, &h2x, &h2y);
        rwb_curveto(ch, h1x, h1y, h2x, h2y, p.xh, p.yh);
        arc_tangent_handles(&p.xh, &p.yh, &r.X, &r.Y, &p.S0, &r.sein, &p.C0, &r.cein, &p.xm2, &p.ym2,
                            &p.r2, &h1x, &h1y, &h2x, &h2y);
        rwb_curveto(ch, h1x, h1y, h2x, h2y, r.X, r.Y);
    }
    rwb_end_path(ch);
    // Restoring the origin starts from a clean status; a step that could not
    // grow the storage must still be reported.
    const int32_t st = ch->status;
    rws_char_set_kind(ch, RWS_KIND_CUBIC);
    rws_char_restore_origin(ch);
    if (st != 0)
        ch->status = st;
    free_detail(&rec);
    return st;
}
