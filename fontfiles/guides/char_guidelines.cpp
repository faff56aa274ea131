/*
 * Keeps a record's owned array of guides (horizontal, vertical, diagonal and parabolic) and finds
 * the one nearest to a point. Additions and removals reach the array through
 * guidelines_list_access, which hands it to the dynamic arrays as a view and stores the changed
 * view back. Nearest searches run each element through guideline_distance, where a negative result
 * means that the guide cannot be reached in the given mode. Removing, moving and measuring by
 * point all start from guidelines_nearest. Searches that include the record's heights work on a
 * temporary clone, so the caller's list stays unchanged.
 */
#include "fontfiles/guides/char_guidelines.h"

#include "outline/conversion_options.h"
#include "outline/plane_geometry.h"
#include "outline/point_arrays.h"
#include "outline/zyvmalloc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const float kReach = static_cast<float>(GUIDE_REACH);
const float kAxisMin = 0.001f;  // smallest direction part for a move along one axis

// Compares exactly, with no tolerance, so two guides a tiny fraction apart count as different when
// guidelines_add looks for duplicates.
template <typename T>
int order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The first pair that differs decides, so the order of the array elements is the sort priority.
int compare_floats(const float *a, const float *b, int n)
{
    for (int i = 0; i < n; ++i)
        if (int r = order(a[i], b[i]))
            return r;
    return 0;
}

// Writes the snap point and passes the distance through, so guideline_distance can finish a case
// in one return. Both pointers must be valid.
float set_point(float *out_x, float *out_y, float x, float y, float distance)
{
    *out_x = x;
    *out_y = y;
    return distance;
}

// A vertical guide can be reached only by changing x, so this decides whether it takes part in a
// search.
bool mode_moves_x(int32_t mode)
{
    return mode == GUIDE_SNAP_X || mode == GUIDE_SNAP_FREE;
}

bool mode_moves_y(int32_t mode)
{
    return mode == GUIDE_SNAP_Y || mode == GUIDE_SNAP_FREE;
}

// The nearest element over the types of mask; -1 when none gives a
// distance.  Earlier elements win ties.
int32_t nearest_index(const char_guidelines *g, float px, float py, int32_t mode, int32_t mask,
                      float *best, float *bx, float *by)
{
    int32_t index = -1;
    *best = -1.0f;
    for (uint32_t i = 0; i < g->count; ++i) {
        // The types act as bits of the mask. An element of type 0 is skipped whatever the mask,
        // even with ~0.
        if (!(g->items[i].type & mask))
            continue;
        float x, y;
        float d = guideline_distance(&g->items[i], px, py, mode, &x, &y);
        // A negative distance marks an unreachable guide and must not win as the smallest value.
        // The strict comparison keeps the earlier element on a tie, and bx and by are written only
        // on a hit.
        if (d >= 0.0f && (index < 0 || d < *best)) {
            index = static_cast<int32_t>(i);
            *best = d;
            *bx = x;
            *by = y;
        }
    }
    return index;
}

}  // namespace

// ---- Record and list ----

void guidelines_init(char_guidelines *g)
{
    // Overwrites the items pointer without freeing it, so a record that already owns a list must
    // go through guidelines_reset instead.
    if (!g)
        return;
    std::memset(g, 0, sizeof *g);
    // Zero is a valid height and a valid position, so the empty slots need GUIDE_UNSET after the
    // zero fill.
    for (int32_t &h : g->heights)
        h = GUIDE_UNSET;
    for (int32_t &p : g->display_positions)
        p = GUIDE_UNSET;
    const int32_t flags[6] = {1, 1, 0, 0, 0, 0};
    const int32_t words[5] = {1, 0, 0, 0, 90};
    const int32_t options[8] = {2, 0, 0, 10, 10, 1, 1, 0};
    std::memcpy(g->display_flags, flags, sizeof flags);
    std::memcpy(g->display_words, words, sizeof words);
    std::memcpy(g->display_options, options, sizeof options);
}

void guidelines_free_list(char_guidelines *g)
{
    if (!g)
        return;
    // The pointer and the count are cleared together, so the record stays usable as an empty list
    // and a second call does no harm.
    free_and_null(&g->items);
    g->count = 0;
}

void guidelines_reset(char_guidelines *g)
{
    guidelines_free_list(g);
    guidelines_init(g);
}

// Copies the list only; heights and display settings of dst stay as they are. The old list of dst
// is released first, so src must be another record, and a failed allocation leaves dst empty.
int32_t guidelines_copy(char_guidelines *dst, const char_guidelines *src)
{
    if (!dst)
        return src ? DYNA_NO_STORAGE : 0;
    guidelines_free_list(dst);
    if (!src || src->count == 0 || !src->items)
        return 0;
    size_t bytes = static_cast<size_t>(src->count) * sizeof(char_guideline);
    // Where size_t is 32 bits wide the product can wrap; dividing it back then no longer gives the
    // count, and the copy is refused before too small a block is allocated.
    if (bytes / sizeof(char_guideline) != src->count)
        return DYNA_NO_MEMORY;
    char_guideline *items = static_cast<char_guideline *>(alloc_zeroed(bytes));
    if (!items)
        return DYNA_NO_MEMORY;
    std::memcpy(items, src->items, bytes);
    dst->items = items;
    dst->count = src->count;
    return 0;
}

// Returns a deep copy that the caller releases with guidelines_free_clone, or null when g is null
// or memory runs out.
char_guidelines *guidelines_clone(const char_guidelines *g)
{
    if (!g)
        return nullptr;
    char_guidelines *clone = static_cast<char_guidelines *>(zyvmalloc(sizeof *clone));
    if (!clone)
        return nullptr;
    std::memcpy(clone, g, sizeof *clone);
    // After the memcpy both records point to the same array. Without this reset, guidelines_copy
    // would begin by freeing the list that still belongs to g.
    clone->items = nullptr;
    clone->count = 0;
    if (guidelines_copy(clone, g) != 0) {
        std::free(clone);
        return nullptr;
    }
    return clone;
}

// Accepts null, which lets guidelines_nearest_of call it even when no clone was made.
void guidelines_free_clone(char_guidelines *clone)
{
    if (!clone)
        return;
    guidelines_free_list(clone);
    std::free(clone);
}

uint32_t guidelines_count(const char_guidelines *g)
{
    return g ? g->count : 0;
}

void guideline_clear(char_guideline *e)
{
    if (e)
        std::memset(e, 0, sizeof *e);
}

// Orders by type, then by the values of that type, and puts cleared elements of type 0 last.
// guidelines_list_access hands it to the dynamic arrays as the element comparison, so it also
// decides what counts as a duplicate.
int guideline_compare(const void *pa, const void *pb)
{
    const char_guideline *a = static_cast<const char_guideline *>(pa);
    const char_guideline *b = static_cast<const char_guideline *>(pb);
    if (a->type == 0)
        return b->type != 0 ? 1 : 0;
    if (b->type == 0)
        return -1;
    if (int r = order(a->type, b->type))
        return r;
    switch (a->type) {
    case GUIDE_HORIZONTAL:
    case GUIDE_VERTICAL:
        return order(a->line.value, b->line.value);
    case GUIDE_DIAGONAL:
        if (int r = order(a->diagonal.x, b->diagonal.x))
            return r;
        if (int r = order(a->diagonal.y, b->diagonal.y))
            return r;
        return order(a->diagonal.angle, b->diagonal.angle);
    case GUIDE_PARABOLIC: {
        const guide_parabola &p = a->parabola, &q = b->parabola;
        // Both end points are compared before the directions. The two arrays must list their
        // fields in the same sequence.
        const float fa[8] = {p.x0, p.y0, p.x2, p.y2, p.start_dy, p.start_dx, p.end_dy, p.end_dx};
        const float fb[8] = {q.x0, q.y0, q.x2, q.y2, q.start_dy, q.start_dx, q.end_dy, q.end_dx};
        return compare_floats(fa, fb, 8);
    }
    default:
        return 0;
    }
}

// The accessor behind the dyna_sub calls. A store writes the view's data and count back into the
// record, a raw request yields an empty view with the element size and comparison, and otherwise
// the view covers the live array. A record has one list, so an index other than 0 is refused.
dyna *guidelines_list_access(void *record, dyna_size_t index, dyna *view, int flags)
{
    if (!record || !view || index != 0)
        return nullptr;
    char_guidelines *g = static_cast<char_guidelines *>(record);
    if (flags & DYNA_STORE) {
        // The record counts in 32 bits, so a larger view is rejected rather than stored with a
        // truncated count.
        if (view->count > UINT32_MAX)
            return nullptr;
        g->count = static_cast<uint32_t>(view->count);
        g->items = static_cast<char_guideline *>(view->data);
        return view;
    }
    if (flags & DYNA_RAW)
        return dyna_init(0, nullptr, sizeof(char_guideline), nullptr, guideline_compare, nullptr,
                         nullptr, view);
    return dyna_init(g->count, g->items, sizeof(char_guideline), nullptr, guideline_compare,
                     nullptr, nullptr, view);
}

// ---- Adding and removing ----

int32_t guidelines_add(char_guidelines *g, const char_guideline *e)
{
    if (!g || !e)
        return DYNA_NO_STORAGE;
    // An equal guide already in the list counts as success, so a result of 0 does not prove that
    // the list grew.
    if (dyna_sub_find(g, 0, guidelines_list_access, 0, e, nullptr))
        return 0;
    return dyna_sub_append(g, 0, guidelines_list_access, e);
}

static int32_t add_line(char_guidelines *g, int32_t type, float value)
{
    char_guideline e;
    guideline_clear(&e);
    e.type = type;
    e.line.value = value;
    return guidelines_add(g, &e);
}

int32_t guidelines_add_horizontal(char_guidelines *g, float y)
{
    return add_line(g, GUIDE_HORIZONTAL, y);
}

int32_t guidelines_add_vertical(char_guidelines *g, float x)
{
    return add_line(g, GUIDE_VERTICAL, x);
}

int32_t guidelines_add_diagonal(char_guidelines *g, float x1, float y1, float x2, float y2)
{
    char_guideline e;
    guideline_clear(&e);
    e.type = GUIDE_DIAGONAL;
    e.diagonal.x = x1;
    e.diagonal.y = y1;
    // The line is kept as its first point and an angle in radians, so the order of the points
    // matters. From (0,0) to (10,10) the angle is π/4; the other way round the anchor is (10,10)
    // and the angle -3π/4, which compares as a different guide.
    e.diagonal.angle = std::atan2(static_cast<double>(y2) - y1, static_cast<double>(x2) - x1);
    return guidelines_add(g, &e);
}

// Each direction is passed as dy before dx, the reverse of the order of the coordinates.
int32_t guidelines_add_parabolic(char_guidelines *g, float x0, float y0, float start_dy,
                                 float start_dx, float x2, float y2, float end_dy, float end_dx)
{
    char_guideline e;
    guideline_clear(&e);
    e.type = GUIDE_PARABOLIC;
    e.parabola = {x0, y0, start_dy, start_dx, x2, y2, end_dy, end_dx};
    return guidelines_add(g, &e);
}

// An index outside the list is ignored. guidelines_remove_nearest depends on this, because
// guidelines_nearest returns the count when no guide gives a distance.
void guidelines_remove_at(char_guidelines *g, int32_t index)
{
    if (!g || index < 0 || static_cast<uint32_t>(index) >= g->count)
        return;
    dyna_sub_delete(g, 0, guidelines_list_access, static_cast<dyna_size_t>(index), 1);
}

void guidelines_remove_nearest(char_guidelines *g, float px, float py)
{
    if (!g || g->count == 0)
        return;
    guidelines_remove_at(g, guidelines_nearest(g, px, py, nullptr));
}

// ---- Parabola walk ----

int32_t guide_parabola_walk_start(guide_parabola_walk *w, const char_guideline *e, float t_start)
{
    // The curve is a quadratic Bézier whose control point (kx, ky) is where the two end tangents
    // meet. If line_intersection finds no such point, the walk cannot start and 1 is returned.
    const guide_parabola &p = e->parabola;
    if (line_intersection(p.x0, p.y0, p.start_dx, p.start_dy, p.x2, p.y2, p.end_dx, p.end_dy,
                          &w->kx, &w->ky))
        return 1;
    w->x0 = p.x0;
    w->y0 = p.y0;
    w->x2 = p.x2;
    w->y2 = p.y2;
    w->t = t_start;
    qbezier_point(w->x0, w->y0, w->x2, w->y2, w->kx, w->ky, w->t, &w->bx, &w->by);
    // Both ends of the current piece start at the same sample, so there is no usable segment until
    // guide_parabola_walk_next has run once.
    w->ax = w->bx;
    w->ay = w->by;
    return 0;
}

// Each step makes the old end b the new start a, so successive calls give joined chords of the
// curve. The end test precedes the step, so the last sample may lie up to one step past
// GUIDE_WALK_END.
int32_t guide_parabola_walk_next(guide_parabola_walk *w)
{
    if (w->t > GUIDE_WALK_END)
        return 0;
    w->ax = w->bx;
    w->ay = w->by;
    w->t += GUIDE_WALK_STEP;
    qbezier_point(w->x0, w->y0, w->x2, w->y2, w->kx, w->ky, w->t, &w->bx, &w->by);
    return 1;
}

// ---- Distances ----

void guide_diagonal_far_point(const guide_diagonal *d, float *bx, float *by)
{
    const double c = std::cos(d->angle), s = std::sin(d->angle);
    // Steps along x unless the line is close to vertical, and along y otherwise, so the divisor is
    // never close to zero. At π/4 from (0,0) both coordinates become GUIDE_REACH. An angle turned
    // by π gives the same point, because the quotient keeps its sign.
    if (std::fabs(c) > GUIDE_FLAT_COS) {
        *bx = static_cast<float>(d->x + GUIDE_REACH);
        *by = static_cast<float>(d->y + GUIDE_REACH * s / c);
    } else {
        *bx = static_cast<float>(d->x + GUIDE_REACH * c / s);
        *by = static_cast<float>(d->y + GUIDE_REACH);
    }
}

// Turns the anchor and angle into a long segment and projects the point on it. The result keeps
// its sign, which the single-axis snaps in guideline_distance need; each output pointer may be
// null.
float diagonal_distance(float x, float y, double angle, float px, float py, float *ux, float *uy,
                        float *fx, float *fy)
{
    guide_diagonal d = {x, y, angle};
    float bx, by;
    guide_diagonal_far_point(&d, &bx, &by);
    float sd, u, v, f, h;
    int32_t where;
    project_on_segment(&px, &py, &x, &y, &bx, &by, &sd, &u, &v, &f, &h, &where);
    if (ux)
        *ux = u;
    if (uy)
        *uy = v;
    if (fx)
        *fx = f;
    if (fy)
        *fy = h;
    return sd;
}

float parabola_nearest_point(const char_guideline *e, float px, float py, float *out_x,
                             float *out_y)
{
    guide_parabola_walk w;
    // Starting one step early makes the first call of guide_parabola_walk_next deliver the sample
    // at GUIDE_WALK_START together with a predecessor. A null element or end tangents that do not
    // meet give -1.
    if (!e || guide_parabola_walk_start(&w, e, GUIDE_WALK_START - GUIDE_WALK_STEP))
        return -1.0f;
    bool any = false;
    double best = 0.0;
    float sx = 0, sy = 0, qx = 0, qy = 0;  // best sample and the one before it
    while (guide_parabola_walk_next(&w)) {
        double dx = static_cast<double>(px) - w.bx, dy = static_cast<double>(py) - w.by;
        // Squared distances are enough to pick the closest sample. The distance returned comes
        // from the projection on the chord after the loop.
        double d = dx * dx + dy * dy;
        if (!any || d < best) {
            any = true;
            best = d;
            sx = w.bx;
            sy = w.by;
            qx = w.ax;
            qy = w.ay;
        }
    }
    float sd, ux, uy, fx, fy;
    int32_t where;
    project_on_segment(&px, &py, &qx, &qy, &sx, &sy, &sd, &ux, &uy, &fx, &fy, &where);
    if (out_x)
        *out_x = fx;
    if (out_y)
        *out_y = fy;
    return std::fabs(sd);
}

// Measures from the point to the curve along one axis only, 1 for x and 2 for y. Returns 0 with
// the nearest crossing, or 1 with a distance of 1e20 and out_x and out_y left unwritten.
int32_t parabola_axis_distance(int32_t axis, const char_guideline *e, float px, float py,
                               float *out_x, float *out_y, float *out_distance)
{
    float dummy;
    if (!out_distance)
        out_distance = &dummy;
    *out_distance = 1e20f;
    guide_parabola_walk w;
    if ((axis != 1 && axis != 2) || !e || guide_parabola_walk_start(&w, e, GUIDE_WALK_START))
        return 1;
    // A second point beside the first one gives the intersection routine a line along the chosen
    // axis.
    const float qx = axis == 1 ? px + GUIDE_PROBE : px, qy = axis == 1 ? py : py + GUIDE_PROBE;
    int32_t result = 1;
    while (guide_parabola_walk_next(&w)) {
        // A positive product means that both chord ends lie on the same side of the probe line, so
        // it cannot cross. With py 5, ends at y 6 and 8 give (-1)(-3) = 3 and are skipped, while 4
        // and 6 give -1 and go on.
        if (axis == 1 ? (py - w.ay) * (py - w.by) > 0.0f : (px - w.ax) * (px - w.bx) > 0.0f)
            continue;
        float cx, cy;
        int32_t status;
        segment_intersection(&w.ax, &w.ay, &w.bx, &w.by, &px, &py, &qx, &qy, &GUIDE_SLOPE_TOLERANCE,
                             &GUIDE_SAME_LINE, &cx, &cy, &status);
        if (status != 0)
            continue;
        int32_t tag = 0, n = 1;
        // The crossing may lie on the extension of the chord. The box test lowers n to 0 in that
        // case, and only points within the chord's box are measured.
        keep_points_in_box(&w.ax, &w.ay, &w.bx, &w.by, &tag, &cx, &cy, &n);
        if (n != 1)
            continue;
        float d = axis == 1 ? std::fabs(px - cx) : std::fabs(py - cy);
        if (d < *out_distance) {
            *out_distance = d;
            result = 0;
            if (out_x)
                *out_x = axis == 1 ? cx : px;
            if (out_y)
                *out_y = axis == 1 ? py : cy;
        }
    }
    return result;
}

// Returns how far the point must travel to reach the guide in the given mode and where it lands,
// or -1 when the mode does not allow it. The outputs are zeroed first, so they are defined even on
// failure.
float guideline_distance(const char_guideline *e, float px, float py, int32_t mode, float *out_x,
                         float *out_y)
{
    float dx, dy;
    if (!out_x)
        out_x = &dx;
    if (!out_y)
        out_y = &dy;
    *out_x = 0.0f;
    *out_y = 0.0f;
    if (!e)
        return -1.0f;
    switch (e->type) {
    case GUIDE_HORIZONTAL:
        if (!mode_moves_y(mode))
            return -1.0f;
        return set_point(out_x, out_y, px, e->line.value, std::fabs(py - e->line.value));
    case GUIDE_VERTICAL:
        if (!mode_moves_x(mode))
            return -1.0f;
        return set_point(out_x, out_y, e->line.value, py, std::fabs(px - e->line.value));
    case GUIDE_DIAGONAL: {
        float ux, uy, fx, fy;
        float sd = diagonal_distance(e->diagonal.x, e->diagonal.y, e->diagonal.angle, px, py, &ux,
                                     &uy, &fx, &fy);
        if (mode == GUIDE_SNAP_X) {
            // A nearly horizontal line would be met very far away by a move along x, and a
            // division by zero is avoided as well.
            if (!(std::fabs(uy) > kAxisMin))
                return -1.0f;
            // The signs here and in the y case expect sd to be positive on the left of (ux, uy).
            // For y = x and the point (0,10), sd is about 7.07 and uy about 0.707, so the x snap
            // lands on (10,10) and the y snap on (0,0), each at distance 10.
            return set_point(out_x, out_y, px + sd / uy, py, std::fabs(sd / uy));
        }
        if (mode == GUIDE_SNAP_Y) {
            if (!(std::fabs(ux) > kAxisMin))
                return -1.0f;
            return set_point(out_x, out_y, px, py - sd / ux, std::fabs(sd / ux));
        }
        return set_point(out_x, out_y, fx, fy, std::fabs(sd));
    }
    case GUIDE_PARABOLIC: {
        if (mode == GUIDE_SNAP_X || mode == GUIDE_SNAP_Y) {
            float x, y, d;
            // The mode is passed on as the axis, so this relies on GUIDE_SNAP_X being 1 and
            // GUIDE_SNAP_Y being 2.
            if (parabola_axis_distance(mode, e, px, py, &x, &y, &d))
                return -1.0f;
            return set_point(out_x, out_y, x, y, d);
        }
        float x = 0, y = 0;
        float d = parabola_nearest_point(e, px, py, &x, &y);
        if (d < 0.0f)
            return -1.0f;
        return set_point(out_x, out_y, x, y, d);
    }
    default:
        return -1.0f;
    }
}

// ---- Nearest guideline ----

int32_t guidelines_nearest(const char_guidelines *g, float px, float py, float *out_distance)
{
    float best = -1.0f, x, y;
    int32_t index = 0;
    if (g && g->count) {
        index = nearest_index(g, px, py, GUIDE_SNAP_FREE, ~0, &best, &x, &y);
        if (index < 0)
            index = static_cast<int32_t>(g->count);
    }
    if (out_distance)
        *out_distance = best;
    return index;
}

const char_guidelines *guidelines_with_heights(const char_guidelines *g, const guide_snap *snap,
                                               char_guidelines **clone)
{
    *clone = nullptr;
    if (!g || !snap || !snap->with_heights)
        return g;
    *clone = guidelines_clone(g);
    if (!*clone)
        return nullptr;
    for (int32_t h : g->heights) {
        if (h != GUIDE_UNSET && guidelines_add_horizontal(*clone, static_cast<float>(h)) != 0) {
            guidelines_free_clone(*clone);
            *clone = nullptr;
            return nullptr;
        }
    }
    return *clone;
}

int32_t guidelines_nearest_of(const char_guidelines *g, const guide_snap *snap, float px,
                              float py, int32_t type_mask, float *out_x, float *out_y,
                              float *out_distance)
{
    float best = -1.0f, x = 0.0f, y = 0.0f;
    int32_t index = -1;
    if (g && snap) {
        char_guidelines *clone;
        const char_guidelines *work = guidelines_with_heights(g, snap, &clone);
        if (work && work->count)
            index = nearest_index(work, px, py, snap->mode, type_mask, &best, &x, &y);
        guidelines_free_clone(clone);
    }
    if (index < 0)
        x = y = 0.0f;
    if (out_x)
        *out_x = x;
    if (out_y)
        *out_y = y;
    if (out_distance)
        *out_distance = best;
    return index;
}

int32_t guidelines_nearest_extent(const char_guidelines *g, float px, float py, float *x1,
                                  float *y1, float *x2, float *y2)
{
    float *outs[4] = {x1, y1, x2, y2};
    for (float *o : outs)
        if (o)
            *o = 0.0f;
    float d;
    int32_t i = guidelines_nearest(g, px, py, &d);
    if (!(d > 0.0f))
        return -1;
    const char_guideline &e = g->items[i];
    float v[4];
    switch (e.type) {
    case GUIDE_HORIZONTAL:
        v[0] = -kReach, v[1] = e.line.value, v[2] = kReach, v[3] = e.line.value;
        break;
    case GUIDE_VERTICAL:
        v[0] = e.line.value, v[1] = -kReach, v[2] = e.line.value, v[3] = kReach;
        break;
    case GUIDE_DIAGONAL:
        v[0] = e.diagonal.x, v[1] = e.diagonal.y;
        v[2] = static_cast<float>(e.diagonal.x + kReach * std::cos(e.diagonal.angle));
        v[3] = static_cast<float>(e.diagonal.y + kReach * std::sin(e.diagonal.angle));
        break;
    case GUIDE_PARABOLIC:
        v[0] = e.parabola.x0, v[1] = e.parabola.y0, v[2] = e.parabola.x2, v[3] = e.parabola.y2;
        break;
    default:
        return -1;
    }
    for (int k = 0; k < 4; ++k)
        if (outs[k])
            *outs[k] = v[k];
    return i;
}

// ---- Editing ----

int32_t guidelines_move(char_guidelines *g, float px, float py, float nx, float ny)
{
    float d;
    int32_t i = guidelines_nearest(g, px, py, &d);
    if (!(d > 0.0f))
        return -1;
    const char_guideline e = g->items[i];  // the list may move while adding
    switch (e.type) {
    case GUIDE_HORIZONTAL:
        guidelines_add_horizontal(g, ny);
        break;
    case GUIDE_VERTICAL:
        guidelines_add_vertical(g, nx);
        break;
    case GUIDE_DIAGONAL: {
        double h = kReach * std::cos(e.diagonal.angle), l = kReach * std::sin(e.diagonal.angle);
        guidelines_add_diagonal(g, static_cast<float>(nx - h), static_cast<float>(ny - l),
                                static_cast<float>(nx + h), static_cast<float>(ny + l));
        break;
    }
    case GUIDE_PARABOLIC: {
        const guide_parabola &p = e.parabola;
        float dx = nx - px, dy = ny - py;
        guidelines_add_parabolic(g, p.x0 + dx, p.y0 + dy, p.start_dy, p.start_dx, p.x2 + dx,
                                 p.y2 + dy, p.end_dy, p.end_dx);
        break;
    }
    default:
        return -1;
    }
    return i;
}

void guide_snap_init(guide_snap *snap)
{
    if (!snap)
        return;
    snap->mode = GUIDE_SNAP_FREE;
    snap->with_heights = 0;
    snap->aux = 0;
    snap->x = snap->y = -100000.0f;
}

// ---- Printing and display tests ----

void guidelines_print(const char_guidelines *g)
{
    if (!g)
        return;
    std::printf("Number of character guidelines = %u:", g->count);
    for (uint32_t i = 0; i < g->count; ++i) {
        const char_guideline &e = g->items[i];
        switch (e.type) {
        case GUIDE_HORIZONTAL:
            std::printf("Horizontal Guideline at y=%f\n", e.line.value);
            break;
        case GUIDE_VERTICAL:
            std::printf("Vertical Guideline at x=%f\n", e.line.value);
            break;
        case GUIDE_DIAGONAL:
            std::printf("Diagonal Guideline tru x %f y %f angle %f\n", e.diagonal.x, e.diagonal.y,
                        e.diagonal.angle * 180.0 / 3.14159);
            break;
        case GUIDE_PARABOLIC:
            std::printf("Parabolic Guideline tru x %f y %f and x %f y %f\n", e.parabola.x0,
                        e.parabola.y0, e.parabola.x2, e.parabola.y2);
            break;
        default:
            std::printf("Unknown Guideline !!!\n");
            break;
        }
    }
    std::printf("\n");
}

int32_t guidelines_any_height(const int32_t *values)
{
    if (!values)
        return 0;
    for (int i = 0; i < 8; ++i)
        if (values[i] != GUIDE_UNSET)
            return 1;
    return 0;
}

int32_t guidelines_marks_set(const char_guidelines *g)
{
    if (!g)
        return 0;
    for (int32_t f : g->display_flags)
        if (f)
            return 1;
    return guidelines_any_height(g->display_positions);
}

int32_t guidelines_words_set(const char_guidelines *g)
{
    return g && (g->display_words[0] || g->display_words[1]) ? 1 : 0;
}
