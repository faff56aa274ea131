/*
 * Builds and reshapes the last contour of a character from single pen actions. The outer entries
 * reopen the path, choose a routine by the character's kind and end the path again; the snap, drag
 * and close steps below them expect it open already. The cubic snap and drag steps choose their
 * action from rwb_pen_tail_state, so the last points themselves carry the pen's state from click
 * to drag. The one further value a drag reads back is corner_drag in the hit record.
 */
#include "outline/glyph_pen.h"

#include <cmath>
#include <cstdio>

#include "outline/conversion_drivers.h"
#include "outline/curve_tangents.h"
#include "outline/path_building.h"
#include "outline/plane_geometry.h"
#include "outline/point_entries.h"
#include "outline/point_types.h"

namespace {

bool has_points(const rws_char *ch)
{
    return ch != nullptr && ch->types != nullptr && ch->point_count > 0 &&
           ch->point_count <= ch->point_capacity;
}

bool contour_open(const rws_char *ch) { return (ch->flags & RWS_PATH_CONTOUR_OPEN) != 0; }

// Start of the open contour, or -1.
int32_t open_start(const rws_char *ch)
{
    if (!has_points(ch) || !contour_open(ch) || ch->contour_start < 0 ||
        ch->contour_start >= ch->point_count)
        return -1;
    return ch->contour_start;
}

// limit is a squared distance, so its root is the snap radius and the handle is 30 percent of
// that: limit 100 gives radius 10 and length 3. A negative limit counts as 0, which keeps NaN out
// of the coordinates.
float default_length(float limit) { return 0.3f * std::sqrt(limit > 0.0f ? limit : 0.0f); }

void set_point(rws_char *ch, int32_t i, float x, float y)
{
    ch->xs[i] = x;
    ch->ys[i] = y;
}

// Exact equality serves as a marker: a handle not yet pulled was given the very coordinates of its
// end point, so even a tiny offset counts as pulled.
bool on_point(const rws_char *ch, int32_t i, int32_t j)
{
    return ch->xs[i] == ch->xs[j] && ch->ys[i] == ch->ys[j];
}

void qq_refused() { std::printf("qq tangent points not yet supported\n"); }

// Modes 1 to 4: start a contour or append a corner, curve or tangent point.
bool place_point(rws_char *ch, int32_t mode, float x, float y)
{
    switch (mode) {
    case 1:
        rwb_moveto(ch, x, y);
        return true;
    case 2:
        rwb_lineto(ch, x, y);
        return true;
    case 3:
    case 4:
        rwb_push_point(ch, x, y, mode == 3 ? kCurve : kTangent);
        return true;
    default:
        return false;
    }
}

// Mode 5: closes by the closing test, else by a line; 1 when the test
// closed the contour or none was open (counted as one point).
int32_t close_contour(rws_char *ch, float limit)
{
    rwb_close_if_near(ch, limit);
    if (!contour_open(ch))
        return 1;
    rwb_closepath(ch);
    return 0;
}

// The handle at the end of the open contour that was never pulled is given
// the default length back towards the point before the curve.
void pull_back_last_control(rws_char *ch, float h)
{
    // n - 1 is the curve's end, n - 2 its second control and n - 3 the point the handle is aimed
    // at. With the end at (100, 0), n - 3 at (40, 0) and h = 3 the control moves to (97, 0).
    const int32_t n = ch->point_count, s = open_start(ch) >= 0 ? ch->contour_start : 0;
    if (n - 3 < s || ch->types[n - 2] != kCurve || !on_point(ch, n - 2, n - 1))
        return;
    float len, ux, uy;
    unit_direction2(&ch->xs[n - 1], &ch->ys[n - 1], &ch->xs[n - 3], &ch->ys[n - 3], &len, &ux,
                    &uy);
    if (len > 1.0f)
        set_point(ch, n - 2, ch->xs[n - 1] + h * ux, ch->ys[n - 1] + h * uy);
}

// Appends a curve whose three points all lie at (x, y), its end a tangent
// point.
void append_pending_curve(rws_char *ch, float x, float y)
{
    const int32_t before = ch->point_count;
    rwb_curveto(ch, x, y, x, y, x, y);
    // The type is written only when all three points went in; otherwise the last point is an older
    // one whose type has to survive.
    if (ch->point_count == before + 3)
        ch->types[ch->point_count - 1] = kTangent;
}

} // namespace

void rwb_pen_hit_init(rwb_pen_hit *hit)
{
    if (hit == nullptr)
        return;
    hit->point = -1;
    hit->x = 0.0f;
    hit->y = 0.0f;
}

// Reads the types of the last points and their exact coincidence with the end. Start, corner gives
// 1; start, corner, corner gives 2; start, curve, curve, corner gives 3, or 6 with the second
// control on the end, or 5 with both there. A curve followed by a straight piece gives 4: k1 is
// then the curve's second control and k2 its end.
int32_t rwb_pen_tail_state(const rws_char *ch)
{
    const int32_t s = open_start(ch);
    if (s < 0)
        return 0;
    const int32_t c = ch->point_count, l = c - 1, k2 = c - 2, k1 = c - 3;
    if (c - s <= 1)
        return 0;
    if (c - s == 2)
        return 1;
    if (ch->types[k1] != kCurve)
        return 2;
    if (ch->types[k2] == kCurve) {
        // Has to come before the test for 6, which a state 5 tail would pass as well.
        if (on_point(ch, k1, l) && on_point(ch, k2, l))
            return 5;
        if (on_point(ch, k2, l))
            return 6;
        return 3;
    }
    return 4;
}

int32_t rwb_near_contour_start(const rws_char *ch, float x, float y, float limit)
{
    const int32_t s = open_start(ch);
    return s >= 0 && rwb_within_distance(x, y, ch->xs[s], ch->ys[s], limit) ? 1 : 0;
}

// px and py carry the cursor in and the result out. On the ray from (0, 0) through (10, 0) the
// cursor (15, 4) becomes (15, 0), while (6, 4) becomes (10, 0).
void rwb_project_point(float x0, float y0, float x1, float y1, float *px, float *py)
{
    float dist, ux, uy, fx, fy;
    int32_t where = 0;
    project_on_segment(px, py, &x0, &y0, &x1, &y1, &dist, &ux, &uy, &fx, &fy, &where);
    if (where == 2) {
        *px = fx;
        *py = fy;
    } else {
        *px = x1;
        *py = y1;
    }
}

// Both directions are computed before either control moves, so filling the first handle cannot
// turn the second. With ends (0, 0) and (100, 0), both directions (1, 0) and h = 3, the controls
// land on (3, 0) and (97, 0).
void rwb_pen_default_handles(float *xs, float *ys, float h)
{
    float start_handle = 0, end_handle = 0, sdy, sdx, sa, edy, edx, ea;
    if (cubic_end_tangents(xs, ys, &start_handle, &end_handle, &sdy, &sdx, &sa, &edy, &edx,
                           &ea) != 0)
        return;
    if (start_handle == 0.0f) {
        xs[1] = xs[0] + h * sdx;
        ys[1] = ys[0] + h * sdy;
    }
    if (end_handle == 0.0f) {
        xs[2] = xs[3] - h * edx;
        ys[2] = ys[3] - h * edy;
    }
}

int32_t rwb_pen_trace(const rws_char *ch, int32_t code)
{
    (void)ch;
    (void)code;
    return 0;
}

int32_t rwb_small_turn(float x1, float y1, float x2, float y2, float x3, float y3)
{
    const double a1 = std::atan2(y2 - y1, x2 - x1), a2 = std::atan2(y3 - y2, x3 - x2);
    return std::fabs((a2 - a1) * 180.0 / 3.1415) < 5.0 ? 1 : 0;
}

// ---- adding ----------------------------------------------------------------

int32_t rwb_pen_add_point(rws_char *ch, int32_t mode, float x, float y, float limit)
{
    switch (rws_char_get_kind(ch)) {
    case RWS_KIND_PELION:
        return rwb_pen_add_vq(ch, mode, x, y, limit);
    case RWS_KIND_CUBIC:
        return rwb_pen_add_be(ch, mode, x, y, limit);
    case RWS_KIND_QUADRATIC:
        return rwb_pen_add_qq(ch, mode, x, y, limit);
    default:
        return 0;
    }
}

int32_t rwb_pen_add_vq(rws_char *ch, int32_t mode, float x, float y, float limit)
{
    if (ch == nullptr)
        return 0;
    const int32_t c0 = ch->point_count;
    rwb_reopen_path(ch, 0);
    int32_t closed = 0;
    // A fresh start point lies on the contour start itself, so mode 1 skips the closing test.
    if (mode == 5)
        closed = close_contour(ch, limit);
    else if (place_point(ch, mode, x, y) && mode != 1)
        rwb_close_if_near(ch, limit);
    rwb_end_path(ch);
    return ch->point_count - c0 + closed;
}

int32_t rwb_pen_add_qq(rws_char *ch, int32_t mode, float x, float y, float limit)
{
    if (ch == nullptr)
        return 0;
    switch (mode) {
    case 1:
        return rwb_pen_add_vq(ch, mode, x, y, limit);
    case 5:
        rwb_pen_add_vq(ch, mode, x, y, limit);
        rwb_qq_insert_implied(ch);
        return 1;
    case 2:
    case 3: {
        const int32_t c0 = ch->point_count;
        rwb_reopen_path(ch, 0);
        if (mode == 2)
            rwb_lineto(ch, x, y);
        else
            rwb_curveto_ctl(ch, x, y);
        // Implied points go in only when this point closed the contour, so an unfinished one keeps
        // just the clicked points. They raise the count as well, which is why the result is cut
        // down to 1 or 0.
        if (rwb_close_if_near(ch, limit) == 1)
            rwb_qq_insert_implied(ch);
        rwb_end_path(ch);
        return ch->point_count > c0 ? 1 : 0;
    }
    case 4:
        qq_refused();
        return 0;
    default:
        return 0;
    }
}

int32_t rwb_pen_add_be(rws_char *ch, int32_t mode, float x, float y, float limit)
{
    if (ch == nullptr)
        return 0;
    if (mode == 1)
        return rwb_pen_add_vq(ch, mode, x, y, limit);
    if (mode == 5) {
        rwb_pen_add_vq(ch, mode, x, y, limit);
        return 1;
    }
    if (mode < 2 || mode > 4)
        return 0;
    int32_t c0 = ch->point_count;
    rwb_reopen_path(ch, 0);
    const int32_t r = rwb_add_point_smooth(ch, x, y, mode == 3 ? kCurve : kCorner);
    // Moving c0 back makes the completed segment count as three points: with 7 points before and
    // after, c0 becomes 4 and c0 - 1 is the joint the segment leaves from.
    if (ch->point_count == c0)
        c0 -= 3; // a pending segment was completed in place
    if (r == 0 || r == 3) {
        if (mode == 2) {
            rwb_close_if_near(ch, limit);
        } else {
            rws_char_rebuild_directory(ch);
            if (c0 >= 1 && c0 - 1 < ch->point_count && ch->types[c0 - 1] == kCorner)
                rwb_change_point_label(ch, ch->xs[c0 - 1], ch->ys[c0 - 1]);
            rwb_close_if_near(ch, limit);
            // k aims at the end of the new segment. With c0 = 4 and three points added, mode 3
            // takes 4 + 2 = 6, while mode 4 moves c0 itself to 6, so the returned difference is
            // then 1.
            if (mode == 4 && ch->point_count - c0 == 3)
                c0 += 2;
            const int32_t k = mode == 3 ? c0 + 2 : c0;
            if (!contour_open(ch) && k >= 0 && k < ch->point_count)
                rwb_change_point_label(ch, ch->xs[k], ch->ys[k]);
        }
    }
    rwb_end_path(ch);
    return ch->point_count - c0;
}

// ---- adding with snapping ------------------------------------------------------

int32_t rwb_pen_add_point_snap(rws_char *ch, int32_t mode, float x, float y, float limit,
                               rwb_pen_hit *hit)
{
    rwb_pen_hit_init(hit);
    if (ch == nullptr)
        return 0;
    // Done once here because the steps call each other: the cubic and quadratic ones hand work to
    // rwb_pen_snap_vq, which must find the path open.
    rwb_reopen_path(ch, 0);
    int32_t r = 0;
    switch (rws_char_get_kind(ch)) {
    case RWS_KIND_CUBIC:
        r = rwb_pen_snap_be(ch, mode, x, y, limit, hit);
        break;
    case RWS_KIND_QUADRATIC:
        r = rwb_pen_snap_qq(ch, mode, x, y, limit, hit);
        break;
    case RWS_KIND_PELION:
        r = rwb_pen_snap_vq(ch, mode, x, y, limit, hit);
        break;
    default:
        break;
    }
    rwb_end_path(ch);
    return r;
}

int32_t rwb_pen_snap_vq(rws_char *ch, int32_t mode, float x, float y, float limit,
                        rwb_pen_hit *hit)
{
    if (ch == nullptr)
        return 0;
    const int32_t c0 = ch->point_count;
    if (mode == 5) {
        const int32_t closed = close_contour(ch, limit);
        return ch->point_count - c0 + closed;
    }
    if (!place_point(ch, mode, x, y))
        return 0;
    if (hit != nullptr)
        hit->point = ch->point_count - 1;
    return ch->point_count - c0;
}

int32_t rwb_pen_snap_qq(rws_char *ch, int32_t mode, float x, float y, float limit,
                        rwb_pen_hit *hit)
{
    if (mode == 4) {
        qq_refused();
        return 0;
    }
    if (mode < 1 || mode > 5)
        return 0;
    return rwb_pen_snap_vq(ch, mode, x, y, limit, hit);
}

int32_t rwb_pen_snap_be(rws_char *ch, int32_t mode, float x, float y, float limit,
                        rwb_pen_hit *hit)
{
    if (ch == nullptr)
        return 0;
    rwb_pen_trace(ch, 4);
    if (hit != nullptr)
        hit->corner_drag = 0;
    // These describe the tail before the click; the indices below stay based on them after points
    // are added or dropped.
    const int32_t n = ch->point_count, t = rwb_pen_tail_state(ch);
    const int32_t s = open_start(ch);
    const float h = default_length(limit);
    int32_t r = 0;
    // Closing with a curve still pending ends that curve on the contour start: mode and position
    // are replaced, and the state 5 branch below does the work. State 5 implies an open contour,
    // so s is a valid index.
    if (mode == 5 && t == 5) {
        mode = 3;
        x = ch->xs[s];
        y = ch->ys[s];
    } else if (mode == 5) {
        r = rwb_pen_snap_vq(ch, 5, x, y, limit, hit);
        rwb_pen_trace(ch, 10);
        return r;
    }
    switch (mode) {
    case 1:
        r = rwb_pen_snap_vq(ch, 1, x, y, limit, hit);
        break;
    case 2:
    case 3:
    case 4:
        // A drag leaves the pending curve's first control where the cursor ended. It stays as the
        // handle leaving n - 4, while the second control and the end move to the click. Three
        // points at (110, 0) and a click at (200, 50) give (110, 0), (200, 50), (200, 50), which
        // is state 6.
        if (t == 5) {
            if (rwb_within_distance(x, y, ch->xs[s], ch->ys[s], limit)) {
                x = ch->xs[s];
                y = ch->ys[s];
            }
            set_point(ch, n - 2, x, y);
            set_point(ch, n - 1, x, y);
            if (ch->types[n - 1] == kTangent)
                ch->types[n - 1] = kCorner;
            // Mode 2 gives the arriving handle its default length now; modes 3 and 4 leave it on
            // the end point, so a drag finds state 6 and can pull it.
            if (mode == 2)
                rwb_pen_default_handles(&ch->xs[n - 4], &ch->ys[n - 4], h);
            r = 2;
        } else {
            // Curve and tangent clicks put down a plain corner too; rwb_pen_drag_be turns the
            // straight piece into a curve once the cursor has moved away.
            r = rwb_pen_snap_vq(ch, 2, x, y, limit, hit);
        }
        break;
    case 6:
        if (t == 5 || t == 6) {
            // The pending curve collapses onto its start.
            ch->types[n - 3] = ch->types[n - 1];
            set_point(ch, n - 3, ch->xs[n - 1], ch->ys[n - 1]);
            ch->point_count = n - 2;
            r = 0;
        } else if (t == 0) {
            r = rwb_pen_snap_vq(ch, 2, x, y, limit, hit);
        } else {
            const int32_t l = n - 1, p = n - 2;
            float rx = ch->xs[p], ry = ch->ys[p];
            // After a curve the reference is set one unit behind the end along the arriving
            // tangent; otherwise the previous point serves. n - 4 >= s keeps the whole cubic
            // inside the open contour.
            if (ch->types[p] == kCurve && n - 4 >= s) {
                float sh = 0, eh = 0, sdy, sdx, sa, edy, edx, ea;
                cubic_end_tangents(&ch->xs[n - 4], &ch->ys[n - 4], &sh, &eh, &sdy, &sdx, &sa,
                                   &edy, &edx, &ea);
                rx = ch->xs[l] - edx;
                ry = ch->ys[l] - edy;
            }
            // a is the click moved onto the line continuing past the end point, b the click moved
            // onto the first segment extended backwards past the contour start. With start (0, 0),
            // next point (0, 10) and click (3, -4), b is (0, -4), so a curve arriving through b
            // meets the first segment without a bend.
            float ax = x, ay = y, bx = x, by = y;
            rwb_project_point(rx, ry, ch->xs[l], ch->ys[l], &ax, &ay);
            rwb_project_point(ch->xs[s + 1], ch->ys[s + 1], ch->xs[s], ch->ys[s], &bx, &by);
            if (rwb_within_distance(x, y, ch->xs[s], ch->ys[s], limit)) {
                float fx = ch->xs[l], fy = ch->ys[l];
                // After a pulled handle the end stays and the new first control mirrors that
                // handle, adding three points. In the other states the end point is dropped and
                // its position becomes the first control, a net gain of two.
                if (t == 3) {
                    fx = 2 * ch->xs[l] - ch->xs[n - 2];
                    fy = 2 * ch->ys[l] - ch->ys[n - 2];
                    ch->types[l] = kTangent;
                } else {
                    ch->point_count = n - 1;
                }
                rwb_curveto(ch, fx, fy, bx, by, x, y);
                if (hit != nullptr) {
                    hit->point = ch->point_count - 1;
                    hit->x = ch->xs[s + 1];
                    hit->y = ch->ys[s + 1];
                }
                r = ch->point_count - n;
            } else {
                if (t == 3)
                    ch->types[l] = kTangent;
                r = rwb_pen_snap_vq(ch, 2, ax, ay, limit, hit);
                if (hit != nullptr) {
                    hit->x = ch->xs[n - 2];
                    hit->y = ch->ys[n - 2];
                }
            }
        }
        break;
    default:
        break;
    }
    rwb_pen_trace(ch, 10);
    return r;
}

// ---- dragging --------------------------------------------------------------------

int32_t rwb_pen_drag_point(rws_char *ch, int32_t mode, float x, float y, float limit,
                           rwb_pen_hit *hit)
{
    if (ch == nullptr)
        return 0;
    rwb_reopen_path(ch, 0);
    int32_t r = 0;
    if (contour_open(ch)) {
        switch (rws_char_get_kind(ch)) {
        case RWS_KIND_CUBIC:
            r = rwb_pen_drag_be(ch, mode, x, y, limit, hit);
            break;
        case RWS_KIND_QUADRATIC:
            r = rwb_pen_drag_qq(ch, mode, x, y);
            break;
        case RWS_KIND_PELION:
            r = rwb_pen_move_last(ch, mode, x, y);
            break;
        default:
            break;
        }
    }
    rwb_end_path(ch);
    return r;
}

int32_t rwb_pen_move_last(rws_char *ch, int32_t mode, float x, float y)
{
    // Mode 5 is outside this range, so the mode 5 drags passed on by rwb_pen_drag_qq and
    // rwb_pen_drag_be move nothing and return 0.
    if (!has_points(ch) || ch->xs == nullptr || mode < 1 || mode > 4)
        return 0;
    set_point(ch, ch->point_count - 1, x, y);
    return 1;
}

int32_t rwb_pen_drag_qq(rws_char *ch, int32_t mode, float x, float y)
{
    if (mode == 4) {
        qq_refused();
        return 0;
    }
    if (mode < 1 || mode > 5)
        return 0;
    return rwb_pen_move_last(ch, mode, x, y);
}

int32_t rwb_pen_drag_be(rws_char *ch, int32_t mode, float x, float y, float limit,
                        rwb_pen_hit *hit)
{
    const int32_t s = open_start(ch);
    if (s < 0)
        return 0;
    rwb_pen_trace(ch, 4);
    const int32_t n = ch->point_count, t = rwb_pen_tail_state(ch), l = n - 1;
    const float h = default_length(limit);
    const float lx = ch->xs[l], ly = ch->ys[l];
    // Handles are pulled only once the cursor has left the end point by more than the limit, so a
    // slight movement during a click does not bend the segment.
    const bool away = !rwb_within_distance(x, y, lx, ly, limit);
    // Recorded before the tail is rebuilt, since the next step of the same drag may see a curve
    // here. The flag lasts until the next cubic click and tells the state 5 branch that the curve
    // before the joint grew out of a straight piece.
    if (away && n - 2 >= s && ch->types[n - 2] != kCurve && hit != nullptr)
        hit->corner_drag = 1;
    int32_t r = 0;
    switch (mode) {
    case 1:
        if (t == 1) {
            set_point(ch, l, x, y);
            r = 1;
        }
        break;
    case 2:
        if (t == 1 || t == 2 || t == 4) {
            set_point(ch, l, x, y);
            r = 1;
        } else if (t == 3 && away) {
            set_point(ch, n - 2, 2 * lx - x, 2 * ly - y);
            r = 1;
        }
        break;
    case 3:
    case 4:
        if ((t == 1 || t == 2 || t == 4) && away) {
            // The straight piece to L becomes a curve whose second handle
            // mirrors the cursor through L.
            const int16_t end_type = ch->types[l];
            // Dropping L makes rwb_curveto continue from the point before it. With S (0, 0), L
            // (100, 0), n = 2, limit 25 and cursor (110, 0) the count goes 2, 1, 4; the second
            // control is (90, 0), and the first, added on S, is moved to (1.5, 0) by the default
            // length.
            ch->point_count = n - 1;
            const float sx = ch->xs[n - 2], sy = ch->ys[n - 2];
            rwb_curveto(ch, sx, sy, lx + (lx - x), ly + (ly - y), lx, ly);
            if (ch->point_count != n + 2) {
                ch->point_count = n; // the path refused; L stays as it was
                ch->types[l] = end_type;
                set_point(ch, l, lx, ly);
                break;
            }
            rwb_pen_default_handles(&ch->xs[n - 2], &ch->ys[n - 2], h);
            // With a pending curve appended, further steps of a mode 3 drag arrive in state 5;
            // those of mode 4 arrive in state 3.
            if (mode == 3) {
                ch->types[ch->point_count - 1] = kTangent;
                append_pending_curve(ch, x, y);
            }
            r = 1;
        } else if (t == 3 && away) {
            set_point(ch, n - 2, 2 * lx - x, 2 * ly - y);
            // Putting the first control back on a corner lets rwb_pen_default_handles aim it anew
            // as the second handle swings; it would otherwise keep an earlier step's direction.
            // After a tangent point the direction has to stay.
            if (n - 4 >= s && ch->types[n - 4] == kCorner)
                set_point(ch, n - 3, ch->xs[n - 4], ch->ys[n - 4]);
            if (n - 4 >= s)
                rwb_pen_default_handles(&ch->xs[n - 4], &ch->ys[n - 4], h);
            r = 2;
        } else if (t == 5) {
            // sp is the joint before the pending curve. Its arriving handle mirrors the cursor and
            // the pending points follow the cursor, so the two handles stay in line and equally
            // long. away is not asked, because the last point it is measured from already sits
            // where the previous step left the cursor.
            const int32_t sp = n - 4;
            if (sp - 1 > s && ch->types[sp - 1] == kCurve)
                set_point(ch, sp - 1, 2 * ch->xs[sp] - x, 2 * ch->ys[sp] - y);
            if (hit != nullptr && hit->corner_drag == 1 && sp - 3 >= s &&
                ch->types[sp - 2] == kCurve && ch->types[sp - 1] == kCurve) {
                set_point(ch, sp - 2, ch->xs[sp - 3], ch->ys[sp - 3]);
                rwb_pen_default_handles(&ch->xs[sp - 3], &ch->ys[sp - 3], h);
            }
            for (int32_t k = n - 3; k < n; ++k)
                set_point(ch, k, x, y);
            r = 1;
        } else if (t == 6 && away) {
            set_point(ch, n - 2, 2 * lx - x, 2 * ly - y);
            if (mode == 3) {
                ch->types[l] = kTangent;
                append_pending_curve(ch, x, y);
            }
            r = ch->point_count - n + 1;
        }
        break;
    case 5:
        r = rwb_pen_move_last(ch, 5, x, y);
        break;
    case 6:
        if (t == 1) {
            set_point(ch, l, x, y);
            r = 1;
        } else if (t == 2 || t == 4) {
            // Keeps the new piece in line with the one before it. In state 4 that is a curve with
            // its second control at n - 3 and its end at n - 2, so the joint becomes a tangent
            // point.
            float px = x, py = y;
            rwb_project_point(ch->xs[n - 3], ch->ys[n - 3], ch->xs[n - 2], ch->ys[n - 2], &px,
                              &py);
            set_point(ch, l, px, py);
            if (t == 4)
                ch->types[n - 2] = kTangent;
            r = 1;
        } else if (t == 3 && away) {
            // The handle is treated as arriving at the contour start and kept on the first
            // segment's backward extension. With start (0, 0), next point (0, 10) and cursor (1,
            // 6) the mirrored cursor is (-1, -6) and the control lands on (0, -6).
            float kx = 2 * ch->xs[s] - x, ky = 2 * ch->ys[s] - y;
            rwb_project_point(ch->xs[s + 1], ch->ys[s + 1], ch->xs[s], ch->ys[s], &kx, &ky);
            set_point(ch, n - 2, kx, ky);
            r = 1;
        }
        break;
    default:
        break;
    }
    rwb_pen_trace(ch, 10);
    return r;
}

// ---- closing ------------------------------------------------------------------------

int32_t rwb_pen_close(rws_char *ch, int32_t mode, float x, float y, float limit, int32_t spare)
{
    (void)x;
    (void)y;
    (void)spare;
    if (ch == nullptr)
        return 0;
    rwb_reopen_path(ch, 0);
    int32_t r = 0;
    switch (rws_char_get_kind(ch)) {
    case RWS_KIND_CUBIC:
        r = rwb_pen_close_be(ch, mode, limit);
        break;
    case RWS_KIND_QUADRATIC:
        r = rwb_pen_close_qq(ch, mode, limit);
        break;
    case RWS_KIND_PELION:
        r = rwb_pen_close_vq(ch, mode, limit);
        break;
    default:
        break;
    }
    rwb_end_path(ch);
    return r;
}

int32_t rwb_pen_close_vq(rws_char *ch, int32_t mode, float limit)
{
    if (mode < 2 || mode > 4)
        return 0;
    return rwb_close_if_near(ch, limit);
}

int32_t rwb_pen_close_qq(rws_char *ch, int32_t mode, float limit)
{
    if (mode == 4) {
        qq_refused();
        return 0;
    }
    if (mode < 1 || mode > 5 || ch == nullptr)
        return 0;
    const int32_t r = rwb_pen_close_vq(ch, mode, limit);
    if (contour_open(ch))
        return r;
    const int32_t before = ch->point_count;
    rwb_qq_insert_implied(ch);
    return r + ch->point_count - before;
}

int32_t rwb_pen_close_be(rws_char *ch, int32_t mode, float limit)
{
    if (ch == nullptr || mode < 1 || mode == 4 || mode > 6)
        return 0;
    rwb_pen_trace(ch, 4);
    const float h = default_length(limit);
    if (mode == 3)
        pull_back_last_control(ch, h);
    rwb_pen_close_vq(ch, mode, limit);
    // Tangent marking waits for a closed contour, since only then does the joint at the start have
    // both its neighbours.
    if (!contour_open(ch))
        rwb_be_mark_tangents(ch);
    if (mode == 5)
        pull_back_last_control(ch, h);
    rwb_pen_trace(ch, 10);
    return 1;
}
