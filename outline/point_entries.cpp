/*
 * Applies single-point edits at a clicked position by handing a character's arrays, counts and
 * capacities to the edit core. Every entry first makes sure that the character has its storage.
 * Deleting and shifting choose their target through the mark array: the nearest point is marked,
 * and the core then works on the marks. Insertion and deletion drop the marks afterwards.
 */
#include "outline/point_entries.h"

#include <cstdio>

#include "outline/char_contours.h"
#include "outline/char_locate.h"
#include "outline/edit_core.h"
#include "outline/move_points.h"
#include "outline/outline_location.h"
#include "outline/plane_geometry.h"

namespace {

bool editable(rws_char *ch)
{
    return ch != nullptr && rws_char_alloc(ch) == 0 && ch->point_count > 0 &&
           ch->point_count <= ch->point_capacity;
}

// The nearest point marked alone (with its twin at a closed contour's
// start), and its contour.  false when there is none or no mark array.
bool mark_nearest(rws_char *ch, float x, float y, int32_t *s, int32_t *f, int32_t *l)
{
    float distance;
    *s = nearest_point(ch->point_count, ch->types, ch->xs, ch->ys, x, y, &distance);
    int32_t contour;
    // The contour's end is checked against the point count before the closing test below reads
    // coordinates there.
    if (*s < 0 || contour_of_point(*s, ch->directory, f, l, &contour) != 0 ||
        *l >= ch->point_count)
        return false;
    int32_t *marks = rws_char_marks(ch, 3);
    if (marks == nullptr)
        return false;
    marks[*s] = 1;
    // Closed means exactly equal coordinates at both ends. Both copies are marked, so that an edit
    // does not tear the contour open: with f = 0 and l = 4, hitting point 4 marks point 0 too.
    const bool closed = *l > *f && ch->xs[*l] == ch->xs[*f] && ch->ys[*l] == ch->ys[*f];
    if (closed && *s == *f)
        marks[*l] = 1;
    if (closed && *s == *l)
        marks[*f] = 1;
    return true;
}

}  // namespace

int32_t rwb_insert_point(rws_char *ch, float x, float y, int32_t mode)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    if (rws_char_alloc(ch) != 0)
        return ch->status;
    const int32_t st = edit_insert_point(rws_char_get_kind(ch), &ch->point_count, ch->types,
                                         ch->xs, ch->ys, &ch->point_capacity, ch->directory,
                                         &ch->directory_capacity, &x, &y, mode);
    // Marks go by point index, which an insertion can shift.
    rws_char_marks(ch, 4);
    return st;
}

int32_t rwb_change_point_label(rws_char *ch, float x, float y)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    if (rws_char_alloc(ch) != 0)
        return ch->status;
    return edit_change_label(rws_char_get_kind(ch), &ch->point_count, ch->types, ch->xs, ch->ys,
                             &ch->point_capacity, ch->directory, &ch->directory_capacity, &x,
                             &y);
}

int32_t rwb_delete_point(rws_char *ch, float x, float y)
{
    int32_t s, f, l;
    if (!editable(ch) || !mark_nearest(ch, x, y, &s, &f, &l))
        return 1;
    const int32_t st = edit_delete_points(rws_char_get_kind(ch), &ch->point_count, ch->types,
                                          ch->xs, ch->ys, &ch->point_capacity, ch->directory,
                                          &ch->directory_capacity, ch->marks);
    rws_char_marks(ch, 4);
    return st;
}

int32_t rwb_shift_point(rws_char *ch, float x, float y, int32_t along)
{
    if (!editable(ch))
        return 1;
    const bool pelion = rws_char_get_kind(ch) == RWS_KIND_PELION;
    // Only Pelion characters need the fit. It is set up before anything is marked, so a failure
    // here leaves the marks as they were.
    rwb_vq_work work(pelion ? ch : nullptr);
    if (pelion && !work.ok)
        return 1;
    int32_t s, f, l;
    if (!mark_nearest(ch, x, y, &s, &f, &l))
        return 1;
    const float *px = ch->xs, *py = ch->ys;
    float ex = x, ey = y;
    if (along && pelion && l - f >= 2) {
        // Neighbours wrap past the doubled start: with f = 0 and l = 4, point 0 has 3 before it
        // and point 4 has 1 after it.
        const int32_t d = s - 1 < f ? l - 1 : s - 1;
        const int32_t n = s + 1 > l ? f + 1 : s + 1;
        float len, ux, uy, dux, duy, nux, nuy;
        unit_direction(&ex, &ey, &px[s], &py[s], &len, &ux, &uy);
        unit_direction(&ex, &ey, &px[d], &py[d], &len, &dux, &duy);
        unit_direction(&ex, &ey, &px[n], &py[n], &len, &nux, &nuy);
        // Cosines between the direction from the click to s and those to its neighbours. A click
        // between s and d sees them on opposite sides, so a is near -1 and the piece starting at d
        // is taken. No piece starts at l, hence the change to f.
        const float a = ux * dux + uy * duy, b = ux * nux + uy * nuy;
        int32_t piece = b > a ? d : s;
        if (piece == l)
            piece = f;
        if (rwb_vq_snap_piece(ch->types, ch->xs, ch->ys, work.fit(), piece, 0, &ex, &ey) != 0) {
            std::printf(" Sorry, position on the outline is ambiguous\n");
            return 1;
        }
    }
    // Measured from s, so s lands exactly on the target and a marked twin moves by the same
    // amount.
    float dx = ex - px[s], dy = ey - py[s];
    return edit_move_points(rws_char_get_kind(ch), &ch->point_count, ch->types, ch->xs, ch->ys,
                            ch->point_capacity, &dx, &dy, ch->directory, ch->directory_capacity,
                            ch->marks);
}
