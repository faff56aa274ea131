/*
 * Turns a drag offset into new point positions of a character's outline. The plain moves check the
 * storage and pass the arrays on to the edit functions; for cubic characters the constrained and
 * handle moves compute positions here, stepping round contours so that a closed contour's first
 * and last point count as one. Marks tell these moves which points to take, while the two segment
 * drags start from a location and derive four point indices from it. The curve drag also keeps
 * state between calls: the controls it last accepted, which it puts back when a step distorts the
 * segment too much.
 */
#include "outline/drag_modes.h"

#include <cmath>

#include "outline/char_contours.h"
#include "outline/contour_repair.h"
#include "outline/curve_tangents.h"
#include "outline/move_points.h"
#include "outline/outline_geometry.h"
#include "outline/plane_geometry.h"
#include "outline/point_types.h"
#include "outline/zyvmalloc.h"

namespace {

// The capacity test keeps loops up to point_count inside the arrays. Marks and directory are not
// covered, so callers that use them test them separately.
bool has_points(const rws_char *ch)
{
    return ch != nullptr && ch->types != nullptr && ch->xs != nullptr && ch->ys != nullptr &&
           ch->point_count > 0 && ch->point_count <= ch->point_capacity;
}

// Unclamped foot of P on the line through A and B.
void foot_on_line(float px, float py, float ax, float ay, float bx, float by, float *fx,
                  float *fy)
{
    float d, ux, uy;
    int32_t where;
    // The point arrives by value, so a caller may pass the same variables as point and result, as
    // rwb_drag_curve does. Distance, direction and position code are dropped.
    project_on_segment(&px, &py, &ax, &ay, &bx, &by, &d, &ux, &uy, fx, fy, &where);
}

float signed_distance(float px, float py, float ax, float ay, float bx, float by)
{
    float d, ux, uy;
    line_distance(&px, &py, &ax, &ay, &bx, &by, &d, &ux, &uy);
    return d;
}

// Every contour's range, with the character's own bound on the last point.
template <typename F>
void for_each_contour(rws_char *ch, F f)
{
    const int32_t contours = rws_char_contour_count(ch);
    for (int32_t c = 0; c < contours; ++c) {
        int32_t first, last, closed;
        // A contour whose range cannot be read or leaves the point arrays is skipped silently, so
        // callbacks may index from first to last without another check.
        if (rws_char_contour_range(ch, c, &first, &last, &closed) == 0 && first >= 0 &&
            last < ch->point_count && first <= last)
            f(first, last, closed);
    }
}

}  // namespace

int32_t rwb_contour_point_type(int32_t f, int32_t l, int32_t closed, const int16_t *types,
                               int32_t k)
{
    if (k < f || k > l)
        return 0;
    if (k != f)
        return types[k];
    // A closed contour holds its start twice, and the copy at l decides; types[f] is not read.
    return closed ? types[l] : kCorner;
}

int32_t rwb_contour_step(int32_t f, int32_t l, int32_t closed, int32_t k, int32_t s)
{
    if (!closed) {
        // Summed in 64 bits so that a large step cannot overflow before the range test.
        const int64_t r = static_cast<int64_t>(k) + s;
        return (r < f || r > l) ? -1 : static_cast<int32_t>(r);
    }
    // A contour of one point has no cycle, and the remainder below would divide by zero.
    if (l - f <= 0)
        return l;
    if (k == f)
        k = l;
    // The ring has l - f places, numbered from f + 1. With f = 0 and l = 6, one step on from 6
    // gives 6 % 6 = 0, so point 1. One step back from 1 gives -1, and since C++ keeps the sign of
    // the dividend, the negative branch turns that into 6.
    const int32_t d = static_cast<int32_t>((static_cast<int64_t>(s) + k - f - 1) % (l - f));
    return d < 0 ? d + l + 1 : d + f + 1;
}

// On an open contour a result can be -1 and must be tested before it is used as an index. On a
// very short closed contour results can coincide: with l - f = 2, two steps either way lead back
// to the same point.
void rwb_contour_neighbours(int32_t f, int32_t l, int32_t closed, int32_t k, int32_t *back2,
                            int32_t *back1, int32_t *ahead1, int32_t *ahead2)
{
    *back2 = rwb_contour_step(f, l, closed, k, -2);
    *back1 = rwb_contour_step(f, l, closed, k, -1);
    *ahead1 = rwb_contour_step(f, l, closed, k, 1);
    *ahead2 = rwb_contour_step(f, l, closed, k, 2);
}

void rwb_constrained_offset(const float *xs, const float *ys, const int16_t *types, int32_t f,
                            int32_t l, int32_t closed, int32_t back2, int32_t back1,
                            int32_t ahead1, int32_t ahead2, int32_t k, float dx, float dy,
                            float *ox, float *oy)
{
    (void)back2;
    (void)ahead2;
    const int32_t p = back1, n = ahead1;
    const int32_t tp = p < 0 ? 0 : rwb_contour_point_type(f, l, closed, types, p);
    const int32_t tk = rwb_contour_point_type(f, l, closed, types, k);
    const int32_t tn = n < 0 ? 0 : rwb_contour_point_type(f, l, closed, types, n);
    // Equal indices mean no constraint line. Corners keep this state and take the whole drag.
    int32_t a = k, b = k;
    if (tk == kTangent) {
        if (p >= 0)
            a = p;
        if (n >= 0)
            b = n;
    } else if (tk == kCurve && tp == kCurve) {
        // A second control is held to the line through the on-curve point after it. If another
        // control follows instead, it moves freely.
        if (tn != kCurve && n >= 0)
            b = n;
    } else if (tk == kCurve) {
        if (p >= 0)
            a = p;
    }
    // Positions are compared, not indices, because two different points at the same place give no
    // direction either.
    if (xs[a] != xs[b] || ys[a] != ys[b]) {
        float fx, fy;
        // The drag is applied to a, not k, so only its component along the line remains and a
        // point lying off that line is not pulled onto it. With a = (0, 0), b = (10, 0) and a drag
        // of (3, 4), the foot is (3, 0) and so is the offset.
        foot_on_line(xs[a] + dx, ys[a] + dy, xs[a], ys[a], xs[b], ys[b], &fx, &fy);
        *ox = fx - xs[a];
        *oy = fy - ys[a];
    } else {
        *ox = dx;
        *oy = dy;
    }
}

float rwb_distance(float x1, float y1, float x2, float y2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

// Decides from the neighbours whether k is the second or first control of its segment and lists
// the points outward from k's side, so that rwb_drag_handle needs no case for the direction.
int32_t rwb_handle_frame(const int16_t *types, const int32_t *marks, int32_t f, int32_t l,
                         int32_t closed, int32_t k, int32_t frame[RWB_FRAME_SIZE])
{
    for (int32_t i = 0; i < RWB_FRAME_SIZE; ++i)
        frame[i] = -1;
    auto type = [&](int32_t i) { return i < 0 ? 0 : rwb_contour_point_type(f, l, closed, types, i); };
    auto step = [&](int32_t s) { return rwb_contour_step(f, l, closed, k, s); };
    if (type(k) != kCurve)
        return 0;
    const int32_t prev = step(-1), next = step(1);
    int32_t fr[RWB_FRAME_SIZE];
    if (type(prev) == kCurve) {
        // With both controls marked, the first one drives the segment. Serving the second as well
        // would change both lengths twice.
        if (marks[prev] != 0)
            return 0;
        const int32_t v[RWB_FRAME_SIZE] = {step(2), next, k, prev, step(-2), step(-3)};
        for (int32_t i = 0; i < RWB_FRAME_SIZE; ++i)
            fr[i] = v[i];
    } else if (type(next) == kCurve) {
        const int32_t v[RWB_FRAME_SIZE] = {step(-2), prev, k, next, step(2), step(3)};
        for (int32_t i = 0; i < RWB_FRAME_SIZE; ++i)
            fr[i] = v[i];
    } else {
        return 0;
    }
    // Type 0 also stands for a step beyond an open contour's end, so a segment lacking an end
    // point is refused here.
    if (type(fr[RWB_FRAME_NEAR_ON]) == 0 || type(fr[RWB_FRAME_FAR_ON]) == 0)
        return 0;
    // Only a tangent point ties the handle to the point on its other side. At other points the
    // slot is emptied and the handle's own line is used.
    if (type(fr[RWB_FRAME_NEAR_ON]) != kTangent)
        fr[RWB_FRAME_NEAR_ANCHOR] = -1;
    if (type(fr[RWB_FRAME_FAR_ON]) != kTangent)
        fr[RWB_FRAME_FAR_ANCHOR] = -1;
    for (int32_t i = RWB_FRAME_NEAR_ON; i <= RWB_FRAME_FAR_ON; ++i)
        if (fr[i] < 0)
            return 0;
    for (int32_t i = 0; i < RWB_FRAME_SIZE; ++i)
        frame[i] = fr[i];
    return 1;
}

void rwb_drag_handle(float *xs, float *ys, const int16_t *types, int32_t f, int32_t l,
                     int32_t closed, const int32_t frame[RWB_FRAME_SIZE], float dx, float dy)
{
    (void)types;
    const int32_t k = frame[RWB_FRAME_HANDLE], near = frame[RWB_FRAME_NEAR_ON];
    const int32_t partner = frame[RWB_FRAME_PARTNER], far = frame[RWB_FRAME_FAR_ON];
    const int32_t anchor = frame[RWB_FRAME_NEAR_ANCHOR] >= 0 ? frame[RWB_FRAME_NEAR_ANCHOR] : near;
    // The old position is kept because both the drag line and the old length need it after the
    // handle has been overwritten.
    const float qx = xs[k], qy = ys[k];
    float nx, ny;
    foot_on_line(qx + dx, qy + dy, xs[anchor], ys[anchor], qx, qy, &nx, &ny);
    xs[k] = nx;
    ys[k] = ny;
    if (closed && k == l) {
        xs[f] = nx;
        ys[f] = ny;
    }
    const float old_len = rwb_distance(xs[near], ys[near], qx, qy);
    const float new_len = rwb_distance(xs[near], ys[near], nx, ny);
    const float partner_len = rwb_distance(xs[far], ys[far], xs[partner], ys[partner]);
    // The partner gains or loses what the dragged handle did: if that grows from 30 to 36, a
    // partner of 20 becomes 26.
    const float len = new_len - old_len + partner_len;
    const int32_t from = frame[RWB_FRAME_FAR_ANCHOR] >= 0 ? frame[RWB_FRAME_FAR_ANCHOR] : far;
    float d, ux, uy;
    // The direction must be taken before the partner moves. It runs from the far anchor if there
    // is one, but the new length is laid off from the far on-curve point.
    unit_direction(&xs[from], &ys[from], &xs[partner], &ys[partner], &d, &ux, &uy);
    xs[partner] = xs[far] + ux * len;
    ys[partner] = ys[far] + uy * len;
    // The partner may be the closing point l, so the start copy is refreshed from it.
    if (closed) {
        xs[f] = xs[l];
        ys[f] = ys[l];
    }
}

int32_t rwb_move_selected_points(rws_char *ch, float dx, float dy)
{
    if (!has_points(ch) || ch->marks == nullptr || ch->directory == nullptr)
        return 1;
    return edit_move_points(rws_char_get_kind(ch), &ch->point_count, ch->types, ch->xs, ch->ys,
                            ch->point_capacity, &dx, &dy, ch->directory,
                            ch->directory_capacity, ch->marks);
}

int32_t rwb_move_selected_points_single(rws_char *ch, float dx, float dy)
{
    if (!has_points(ch) || ch->marks == nullptr || ch->directory == nullptr)
        return 1;
    int32_t marked = 0, last = -1;
    for (int32_t i = 0; i < ch->point_count; ++i) {
        if (ch->marks[i] != 0) {
            ++marked;
            // Used only when exactly one mark was found, and then it is that point's index. No
            // marks or several go to the multi-point call.
            last = i;
        }
    }
    const int32_t kind = rws_char_get_kind(ch);
    if (marked == 1)
        return edit_move_point_single(kind, &ch->point_count, ch->types, ch->xs, ch->ys,
                                      ch->point_capacity, &dx, &dy, ch->directory,
                                      ch->directory_capacity, last);
    return edit_move_points_multi(kind, &ch->point_count, ch->types, ch->xs, ch->ys,
                                  ch->point_capacity, &dx, &dy, ch->directory,
                                  ch->directory_capacity, ch->marks);
}

int32_t rwb_move_selected_points_prop(rws_char *ch, float dx, float dy)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    if (rws_char_get_kind(ch) != RWS_KIND_CUBIC)
        return rwb_move_selected_points(ch, dx, dy);
    if (!has_points(ch) || ch->marks == nullptr || rws_char_contour_count(ch) == 0)
        return 0;
    const int32_t n = ch->point_count;
    float *ox = static_cast<float *>(zyvmalloc(4 * n));
    float *oy = static_cast<float *>(zyvmalloc(4 * n));
    // If either buffer is missing, no point moves, yet the result is still 0.
    if (ox != nullptr && oy != nullptr) {
        // Offsets from the positions before the move, applied together.
        for_each_contour(ch, [&](int32_t f, int32_t l, int32_t closed) {
            for (int32_t k = f; k <= l; ++k) {
                if (ch->marks[k] == 0)
                    continue;
                int32_t b2, b1, a1, a2;
                rwb_contour_neighbours(f, l, closed, k, &b2, &b1, &a1, &a2);
                rwb_constrained_offset(ch->xs, ch->ys, ch->types, f, l, closed, b2, b1, a1, a2,
                                       k, dx, dy, &ox[k], &oy[k]);
            }
        });
        // Positions change only after the offsets are complete. A marked neighbour moved earlier
        // would turn the constraint line of the next point.
        for (int32_t k = 0; k < n; ++k) {
            if (ch->marks[k] != 0) {
                ch->xs[k] += ox[k];
                ch->ys[k] += oy[k];
            }
        }
    }
    free_and_null(&ox);
    free_and_null(&oy);
    return 0;
}

int32_t rwb_move_selected_points_handles(rws_char *ch, float dx, float dy)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    if (rws_char_get_kind(ch) != RWS_KIND_CUBIC)
        return rwb_move_selected_points(ch, dx, dy);
    if (!has_points(ch) || ch->marks == nullptr)
        return 0;
    // Unlike the constrained move, each drag is written at once, so a later handle sees the
    // positions left by earlier ones. Frames depend on types and marks, which do not change here.
    for_each_contour(ch, [&](int32_t f, int32_t l, int32_t closed) {
        for (int32_t k = f; k <= l; ++k) {
            int32_t frame[RWB_FRAME_SIZE];
            if (ch->marks[k] != 0 &&
                rwb_handle_frame(ch->types, ch->marks, f, l, closed, k, frame))
                rwb_drag_handle(ch->xs, ch->ys, ch->types, f, l, closed, frame, dx, dy);
        }
    });
    return 0;
}

namespace {

// The cubic segment at a location: its contour and the four indices.
struct LocatedSegment {
    int32_t f = 0, l = 0, closed = 0;
    // Start, first control, second control and end. Any but the start can be -1 on an open
    // contour, so callers test them before indexing.
    int32_t s = -1, c1 = -1, c2 = -1, e = -1;
};

// Checks the character, contour and point range but not the point types; whether the four points
// form a curve segment is left to the callers.
bool locate_segment(rws_char *ch, const rwb_location *location, LocatedSegment *seg)
{
    if (location == nullptr || !has_points(ch) || rws_char_get_kind(ch) != RWS_KIND_CUBIC)
        return false;
    if (rws_char_contour_range(ch, location->contour, &seg->f, &seg->l, &seg->closed) != 0 ||
        seg->l >= ch->point_count || location->point < seg->f || location->point > seg->l)
        return false;
    seg->s = location->point;
    seg->c1 = rwb_contour_step(seg->f, seg->l, seg->closed, seg->s, 1);
    seg->c2 = rwb_contour_step(seg->f, seg->l, seg->closed, seg->s, 2);
    seg->e = rwb_contour_step(seg->f, seg->l, seg->closed, seg->s, 3);
    return true;
}

int32_t seg_type(rws_char *ch, const LocatedSegment &g, int32_t i)
{
    return i < 0 ? 0 : rwb_contour_point_type(g.f, g.l, g.closed, ch->types, i);
}

}  // namespace

int32_t rwb_move_curve_handles(rws_char *ch, const rwb_location *location, float dx, float dy)
{
    LocatedSegment g;
    if (!locate_segment(ch, location, &g))
        return 1;
    if (seg_type(ch, g, g.s) == kCurve || g.c1 < 0 || g.c2 < 0 || seg_type(ch, g, g.c1) != kCurve ||
        seg_type(ch, g, g.c2) != kCurve)
        return 1;
    int32_t *marks = rws_char_marks(ch, 3);
    if (marks == nullptr)
        return 1;
    // The constrained move learns its points from the marks, so the two handles are marked just
    // for that call.
    marks[g.c1] = marks[g.c2] = 1;
    const int32_t st = rwb_move_selected_points_prop(ch, dx, dy);
    rws_char_marks(ch, 3);
    return st;
}

namespace {

// What rwb_drag_curve accepted last, for one character and one segment:
// the character's address, number and point count, and the segment's start
// and end, so that the positions never go into another glyph or segment.
struct DragMemory {
    const rws_char *ch = nullptr;
    int32_t code = -1, count = -1, s = -1, e = -1;
    float sx = 0, sy = 0, ex = 0, ey = 0;
    float c1x = 0, c1y = 0, c2x = 0, c2y = 0;
};
// One record serves all calls. Its null character matches no real one, so the first drag stores
// its segment.
DragMemory g_drag;

bool same_drag(const rws_char *ch, const LocatedSegment &g)
{
    // Exact float comparison works because the stored ends are plain copies. An end moved in
    // between starts a new record; the controls are not part of the test.
    return g_drag.ch == ch && g_drag.code == ch->code && g_drag.count == ch->point_count &&
           g_drag.s == g.s && g_drag.e == g.e && g_drag.sx == ch->xs[g.s] &&
           g_drag.sy == ch->ys[g.s] && g_drag.ex == ch->xs[g.e] && g_drag.ey == ch->ys[g.e];
}

// Separate from remember_segment because an accepted step needs only new controls; the end
// positions are part of what identifies the drag.
void remember_controls(const rws_char *ch, const LocatedSegment &g)
{
    g_drag.c1x = ch->xs[g.c1];
    g_drag.c1y = ch->ys[g.c1];
    g_drag.c2x = ch->xs[g.c2];
    g_drag.c2y = ch->ys[g.c2];
}

void remember_segment(const rws_char *ch, const LocatedSegment &g)
{
    g_drag.ch = ch;
    g_drag.code = ch->code;
    g_drag.count = ch->point_count;
    g_drag.s = g.s;
    g_drag.e = g.e;
    g_drag.sx = ch->xs[g.s];
    g_drag.sy = ch->ys[g.s];
    g_drag.ex = ch->xs[g.e];
    g_drag.ey = ch->ys[g.e];
    remember_controls(ch, g);
}

void gather(const rws_char *ch, const LocatedSegment &g, float *x4, float *y4)
{
    const int32_t idx[4] = {g.s, g.c1, g.c2, g.e};
    for (int32_t i = 0; i < 4; ++i) {
        x4[i] = ch->xs[idx[i]];
        y4[i] = ch->ys[idx[i]];
    }
}

// Handle lengths, unit directions and angles at start and end. The zero defaults matter: when the
// ends coincide the lengths are not written, and 0 then fails the minimum length in
// rwb_drag_curve.
struct SegmentMeasure {
    float h1 = 0, h2 = 0, sdx = 0, sdy = 0, sa = 0, edx = 0, edy = 0, ea = 0;
    int32_t inflection = 0;
};

SegmentMeasure measure(const rws_char *ch, const LocatedSegment &g)
{
    SegmentMeasure m;
    float x4[4], y4[4], t;
    gather(ch, g, x4, y4);
    // The callee takes y before x for each direction, hence sdy before sdx and edy before edx.
    cubic_end_tangents(x4, y4, &m.h1, &m.h2, &m.sdy, &m.sdx, &m.sa, &m.edy, &m.edx, &m.ea);
    const int32_t one = 1;
    bezier_inflection(x4, y4, &one, &m.inflection, &t);
    return m;
}

}  // namespace

int32_t rwb_drag_curve(rws_char *ch, const rwb_location *location, float dx, float dy)
{
    LocatedSegment g;
    // The index tests must come before measure, which reads coordinates at all four indices.
    if (!locate_segment(ch, location, &g) || g.c1 < 0 || g.c2 < 0 || g.e < 0)
        return 1;
    if (measure(ch, g).inflection)
        return 1;
    // Stored before the retracted handles are treated, so a rejected first step returns to the
    // controls as they were found.
    if (!same_drag(ch, g))
        remember_segment(ch, g);
    if (seg_type(ch, g, g.s) == kCurve || seg_type(ch, g, g.c1) != kCurve ||
        seg_type(ch, g, g.c2) != kCurve || seg_type(ch, g, g.e) == kCurve)
        return 1;
    fix_retracted_handles(g.s, g.f, g.l, ch->types, ch->xs, ch->ys);
    // Measured again after the handle repair, because these directions steer the refit and these
    // angles are the reference for the turn test.
    const SegmentMeasure before = measure(ch, g);

    float vx = location->x + dx, vy = location->y + dy;
    float x4[4], y4[4];
    gather(ch, g, x4, y4);
    const float tol_slope = 0.00001f, tol_offset = 0.1f;
    float ex, ey;
    int32_t st;
    line_pair_intersection(&x4[0], &y4[0], &x4[1], &y4[1], &x4[2], &y4[2], &x4[3], &y4[3],
                           &tol_slope, &tol_offset, &ex, &ey, &st);
    if (st != 0)
        return 1;
    // Keep V inside the triangle of the ends and the tangent crossing.
    const float de = signed_distance(ex, ey, x4[0], y4[0], x4[3], y4[3]);
    // A negative product puts V across the chord from the crossing. With ends (0, 0) and (10, 0),
    // crossing (5, 5) and V = (5, -2), the distances have opposite signs and V becomes (5, 0).
    if (signed_distance(vx, vy, x4[0], y4[0], x4[3], y4[3]) * de < 0)
        foot_on_line(vx, vy, x4[0], y4[0], x4[3], y4[3], &vx, &vy);
    // Walking start, crossing, end puts the inside on the opposite side from de, so here a
    // positive product means outside. In the same triangle V = (0, 5) goes to (2.5, 2.5). Each
    // test uses V as the previous one left it.
    if (signed_distance(vx, vy, x4[0], y4[0], ex, ey) * de > 0)
        foot_on_line(vx, vy, x4[0], y4[0], ex, ey, &vx, &vy);
    if (signed_distance(vx, vy, ex, ey, x4[3], y4[3]) * de > 0)
        foot_on_line(vx, vy, ex, ey, x4[3], y4[3], &vx, &vy);

    float deviation;
    cubic_refit_through_point(x4, y4, 1, vx, vy, before.sdx, before.sdy, before.edx, before.edy,
                              &deviation);
    // Only the controls are copied back, so the segment's ends keep their positions.
    ch->xs[g.c1] = x4[1];
    ch->ys[g.c1] = y4[1];
    ch->xs[g.c2] = x4[2];
    ch->ys[g.c2] = y4[2];

    const SegmentMeasure after = measure(ch, g);
    float turn1, turn2;
    angle_difference(&after.sa, &before.sa, &turn1);
    angle_difference(&after.ea, &before.ea, &turn2);
    // The limits themselves are rejected: a handle of exactly 10 or a turn of exactly 0.1 fails. A
    // rejected step still returns 0.
    if (std::fabs(turn1) < 0.1f && std::fabs(turn2) < 0.1f && !after.inflection &&
        after.h1 > 10 && after.h2 > 10) {
        remember_controls(ch, g);
    } else {
        ch->xs[g.c1] = g_drag.c1x;
        ch->ys[g.c1] = g_drag.c1y;
        ch->xs[g.c2] = g_drag.c2x;
        ch->ys[g.c2] = g_drag.c2y;
    }
    return 0;
}
