/*
 * Removes marked contours or points from a character and pastes them into another, by opening and
 * closing gaps in the parallel arrays of types, coordinates and marks. A contour paste works on a
 * converted clone when units or kind differ, then copies the points with a horizontal shift. A
 * point paste builds the marked runs as contours in a work character, converts it, joins its first
 * open contour to the target's last marked point and hands the rest to the contour paste. Points
 * and marks are spliced separately, so the number of marks is taken before the points change.
 */
#include "outline/selection_transfer.h"

#include <algorithm>
#include <cstring>

#include "outline/char_contours.h"
#include "outline/conversion_entries.h"
#include "outline/edit_core.h"
#include "outline/path_building.h"
#include "outline/point_types.h"

namespace {

int32_t store(rws_char *ch, int32_t status)
{
    ch->status = status;
    return status;
}

void *array_of(rws_char *ch, rwb_point_array array)
{
    switch (array) {
    case RWB_ARRAY_TYPES:
        return ch->types;
    case RWB_ARRAY_XS:
        return ch->xs;
    case RWB_ARRAY_YS:
        return ch->ys;
    case RWB_ARRAY_MARKS:
        return ch->marks;
    }
    return nullptr;
}

// The marks over a markable count the caller took before the points
// changed, so that every mark stays with its point or contour.
int32_t splice_marks_over(rws_char *ch, int32_t markable, int32_t position, int32_t delta)
{
    if (markable <= 0 || ch->marks == nullptr)
        return store(ch, 0);
    return rwb_splice_array(ch, RWB_ARRAY_MARKS, markable, 4, position, &delta);
}

// First and last point of contour k when it lies inside the point list.
bool contour_span(rws_char *ch, int32_t k, int32_t *first, int32_t *last)
{
    int32_t points = 0, f = 0;
    if (rws_char_contour(ch, k, 0, nullptr, nullptr, nullptr, &points, &f) == nullptr)
        return false;
    // A contour reaching past the count or the capacity is refused, so callers may index from
    // first to last; on failure the outputs are left unset.
    if (points <= 0 || f < 0 || f + points > std::min(ch->point_count, ch->point_capacity))
        return false;
    *first = f;
    *last = f + points - 1;
    return true;
}

bool ends_on_start(const rws_char *ch, int32_t f, int32_t l)
{
    return l > f && ch->xs[l] == ch->xs[f] && ch->ys[l] == ch->ys[f];
}

int32_t selection_kind(const rws_char *ch)
{
    return static_cast<int32_t>(ch->flags & RWS_SELECTION_MASK);
}

int32_t stored_units(const rws_char *ch) { return rws_char_get_units(ch, 0); }

// Deletes the character it holds on every way out of a function; setting ch to null hands it over.
// It must not be copied, or two destructors would delete one character.
struct CharDeleter {
    rws_char *ch = nullptr;
    ~CharDeleter() { rws_char_delete(&ch); }
};

// A clone of source holding only its marked contours, converted to the
// target's units and kind; all its contours marked.  The conversion drops
// marks, so the unmarked contours go before it runs.
int32_t converted_selection(rws_char *target, rws_char *source, const rwb_ocp *options,
                            bool convert, rws_char **out)
{
    rws_char *clone = rwb_clone_whole(source);
    if (clone == nullptr)
        return RWS_NO_MEMORY;
    CharDeleter guard{clone};
    // With the marks inverted, removing the marked contours leaves those that were marked in
    // source.
    rws_char_invert_marks(clone);
    int32_t st = rwb_remove_selected_contours(clone);
    if (st == 0 && convert)
        st = rwb_convert(clone, stored_units(target), rws_char_get_kind(target),
                         rws_char_get_scan_orientation(target), options);
    if (st != 0)
        return st;
    rws_char_set_selection_kind(clone, RWS_SELECT_CONTOURS);
    if (rws_char_marks(clone, 5) == nullptr)
        return RWS_NO_MEMORY;
    *out = clone;
    guard.ch = nullptr;
    return 0;
}

}  // namespace

// A clone that reports a nonzero status is deleted instead of being passed on. The caller owns the
// result and must test it for null.
rws_char *rwb_clone_whole(rws_char *source)
{
    rws_char *clone = rws_char_clone(source);
    if (clone != nullptr && clone->status != 0)
        rws_char_delete(&clone);
    return clone;
}

// Opens a gap of *d zeroed elements at p, or removes -*d elements from there. On success *d holds
// the change really made, and a caller must adjust its count by that, not by what it asked for.
int32_t rwb_splice_array(rws_char *ch, rwb_point_array array, int32_t n, int32_t element_size,
                         int32_t p, int32_t *d)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    if (d == nullptr || element_size <= 0)
        return store(ch, 0);
    n = std::max(0, std::min(n, ch->point_capacity));
    p = std::max(p, 0);
    const size_t es = static_cast<size_t>(element_size);
    if (*d > 0) {
        p = std::min(p, n);
        // Tested by subtraction, because n + *d itself could overflow.
        if (*d > INT32_MAX - n)
            return store(ch, RWS_NO_MEMORY);
        const int32_t st = rws_char_resize(ch, RWS_GROW, n + *d);
        if (st != 0)
            return store(ch, st);
        // Looked up after the resize, which may have moved the arrays.
        char *base = static_cast<char *>(array_of(ch, array));
        if (base == nullptr) {
            *d = 0;
            return store(ch, 0);
        }
        // With n = 3, p = 1 and *d = 2, elements 1 and 2 move to 3 and 4, then 1 and 2 are zeroed.
        std::memmove(base + (p + *d) * es, base + p * es, (n - p) * es);
        std::memset(base + p * es, 0, *d * es);
    } else if (*d < 0 && p < n) {
        char *base = static_cast<char *>(array_of(ch, array));
        // The removal stops at the end of the array: n = 10, p = 8 and *d = -5 remove 2 elements
        // and give back -2. Comparing on the negative side avoids negating INT32_MIN.
        const int32_t removed = *d < -(n - p) ? n - p : -*d;
        if (base != nullptr)
            std::memmove(base + p * es, base + (p + removed) * es, (n - p - removed) * es);
        *d = base != nullptr ? -removed : 0;
    } else {
        // Nothing to remove past the end: a delta given back unchanged would
        // shrink a count that the arrays did not follow.
        *d = 0;
    }
    return store(ch, 0);
}

// Counts the markable items as they are now, so call it before the points change; afterwards the
// count may not match the marks.
int32_t rwb_splice_marks(rws_char *ch, int32_t position, int32_t delta)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    return splice_marks_over(ch, rws_char_mark_count(ch), position, delta);
}

// One delta passes through all three arrays, so if the types splice cuts it, xs and ys use the cut
// value. The count changes after they succeed; marks and header are left to the caller.
int32_t rwb_splice_points(rws_char *ch, int32_t position, int32_t delta)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    int32_t st = rws_char_resize(ch, 0, ch->point_count);
    if (st != 0)
        return store(ch, st);
    position = std::max(position, 0);
    const int32_t n = ch->point_count;
    st = rwb_splice_array(ch, RWB_ARRAY_TYPES, n, 2, position, &delta);
    if (st == 0)
        st = rwb_splice_array(ch, RWB_ARRAY_XS, n, 4, position, &delta);
    if (st == 0)
        st = rwb_splice_array(ch, RWB_ARRAY_YS, n, 4, position, &delta);
    if (st == 0)
        ch->point_count = n + delta;
    return store(ch, st);
}

int32_t rwb_remove_contour(rws_char *ch, int32_t k)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    int32_t f = 0, l = -1;
    // A contour that cannot be found becomes an empty span, so c is 0 and no points go.
    if (!contour_span(ch, k, &f, &l))
        f = 0, l = -1;
    const int32_t c = l - f + 1;
    // Taken before the splice, while the marks still match the outline.
    const int32_t markable = rws_char_mark_count(ch);
    int32_t st = rwb_splice_points(ch, f, -c);
    if (st != 0)
        return st;
    switch (selection_kind(ch)) {
    case RWS_SELECT_POINTS:
        st = splice_marks_over(ch, markable, f, -c);
        break;
    case RWS_SELECT_CONTOURS:
        // There is one mark per contour. An empty span must not take one, or the marks of later
        // contours would slip by one place.
        st = c > 0 ? splice_marks_over(ch, markable, k, -1) : 0;
        break;
    default:
        st = rws_char_marks(ch, 3) ? 0 : RWS_NO_MEMORY;
        break;
    }
    if (st != 0)
        return store(ch, st);
    return rws_char_update_header(ch, 0, 1);
}

int32_t rwb_remove_selected_contours(rws_char *ch)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    if (selection_kind(ch) != RWS_SELECT_CONTOURS || ch->marks == nullptr)
        return store(ch, 0);
    rws_char_save_origin(ch);
    const int32_t n = rws_char_contour_count(ch);
    int32_t removed = 0;
    for (int32_t j = 0; j < n; ++j) {
        // j counts contours as they were, k as they are now. With contours 0 and 2 of 4 marked, j
        // = 2 looks at k = 1. This relies on rwb_remove_contour taking the mark out with the
        // contour.
        const int32_t k = j - removed;
        if (ch->marks == nullptr || k >= ch->point_capacity || ch->marks[k] == 0)
            continue;
        const int32_t st = rwb_remove_contour(ch, k);
        if (st != 0)
            return st;
        ++removed;
    }
    rws_char_restore_origin(ch);
    return store(ch, 0);
}

int32_t rwb_append_selected_contours(rws_char *target, rws_char *source, const rwb_ocp *options)
{
    if (target == nullptr)
        return 0;
    if (source == nullptr || selection_kind(source) != RWS_SELECT_CONTOURS ||
        source->marks == nullptr)
        return 0;

    const bool same = stored_units(source) == stored_units(target) &&
                      rws_char_get_kind(source) == rws_char_get_kind(target);
    CharDeleter work;
    rws_char *src = source;
    // Pasting into the source itself reads from a copy: the target's marks
    // are freed before the points are copied.
    if (!same || source == target) {
        const int32_t st = converted_selection(target, source, options, !same, &work.ch);
        if (st != 0)
            return st;
        src = work.ch;
    }

    // Lines up the xmin - lsb positions: -50 in the target and -30 in the source give dx = -20, so
    // a point at 20 lands on 0, 50 units from that position in both. Worked out before the target
    // changes; y is not shifted.
    const float dx = static_cast<float>((rws_char_get_xmin(target) - rws_char_get_lsb(target)) -
                                        (rws_char_get_xmin(src) - rws_char_get_lsb(src)));
    const int32_t c0 = rws_char_contour_count(target);
    rws_char_save_origin(target);
    rws_char_marks(target, 4);

    const int32_t contours = rws_char_contour_count(src);
    // Summed in 64 bits and then limited, so that the casts to int32_t keep the value. This loop
    // must test contours exactly as the copying loop does, or the total and the points written
    // would differ.
    int64_t total = std::max(target->point_count, 0);
    for (int32_t k = 0; k < contours && k < src->point_capacity; ++k) {
        int32_t f, l;
        if (src->marks != nullptr && src->marks[k] != 0 && contour_span(src, k, &f, &l))
            total += l - f + 1;
    }
    if (total > INT32_MAX / 2)
        return store(target, RWS_NO_MEMORY);
    int32_t st = rws_char_resize(target, RWS_GROW, static_cast<int32_t>(total));
    if (st != 0)
        return st;

    int32_t at = target->point_count;
    for (int32_t k = 0; k < contours && k < src->point_capacity; ++k) {
        int32_t f, l;
        if (src->marks == nullptr || src->marks[k] == 0 || !contour_span(src, k, &f, &l))
            continue;
        for (int32_t i = f; i <= l; ++i, ++at) {
            target->types[at] = src->types[i];
            target->xs[at] = src->xs[i] + dx;
            target->ys[at] = src->ys[i];
        }
    }
    st = rws_char_set_point_count(target, static_cast<int32_t>(total));
    if (st != 0)
        return st;
    const int32_t after = rws_char_contour_count(target);
    // With 2 contours before and 5 after, marks 2 to 4 are set.
    if (after > c0) {
        int32_t *marks = rws_char_marks(target, 3);
        if (marks == nullptr)
            return store(target, RWS_NO_MEMORY);
        for (int32_t k = c0; k < after && k < target->point_capacity; ++k)
            marks[k] = 1;
    }
    rws_char_set_selection_kind(target, RWS_SELECT_CONTOURS);
    rws_char_restore_origin(target);
    return target->status;
}

int32_t rwb_remove_selected_points(rws_char *ch)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    if (ch->marks == nullptr || ch->types == nullptr || ch->directory == nullptr)
        return store(ch, 1);
    rws_char_save_origin(ch);
    const int32_t st =
        edit_delete_points(rws_char_get_kind(ch), &ch->point_count, ch->types, ch->xs, ch->ys,
                           &ch->point_capacity, ch->directory, &ch->directory_capacity, ch->marks);
    // These calls run even when the deletion failed; its status is stored last so that they cannot
    // hide it.
    rws_char_marks(ch, 3);
    rws_char_update_header(ch, 0, 1);
    rws_char_restore_origin(ch);
    return store(ch, st);
}

// Extends the marks so that a marked kCurve point brings its whole segment along. For types other,
// kCurve, kCurve, other, a mark on either kCurve point ends up on all four.
void rwb_complete_marked_segments(rws_char *ch)
{
    if (ch == nullptr || rws_char_get_kind(ch) != RWS_KIND_CUBIC ||
        selection_kind(ch) != RWS_SELECT_POINTS || ch->types == nullptr || ch->marks == nullptr)
        return;
    const int32_t n = std::min(ch->point_count, ch->point_capacity);
    int32_t *m = ch->marks;
    const int16_t *t = ch->types;
    for (int32_t i = 0; i < n; ++i) {
        if (m[i] == 0 || t[i] != kCurve)
            continue;
        if (i + 1 < n && t[i + 1] != kStart)
            m[i + 1] = 1;
        if (i > 0)
            m[i - 1] = 1;
        // The loop runs forward and does not come back to i - 1, so i - 2 has to be marked here.
        if (i > 1 && t[i - 1] == kCurve)
            m[i - 2] = 1;
    }
}

int32_t rwb_marked_join_index(rws_char *ch)
{
    if (ch == nullptr || ch->point_count <= 0 || ch->marks == nullptr || ch->types == nullptr ||
        selection_kind(ch) != RWS_SELECT_POINTS)
        return -1;
    int32_t last_marked = -1;
    for (int32_t i = std::min(ch->point_count, ch->point_capacity) - 1; i >= 0; --i) {
        if (ch->marks[i] != 0) {
            last_marked = i;
            break;
        }
    }
    if (last_marked < 0)
        return -1;
    const int32_t k = rws_char_contour_of_point(ch, last_marked);
    int32_t f, l;
    if (k < 0 || !contour_span(ch, k, &f, &l))
        return -1;
    // The last point of a closed contour repeats the first, and inserting behind it would leave
    // the contour ending elsewhere. The first point is used instead: for points 4 to 8 with 8
    // marked, the result is 4.
    return (last_marked == l && ends_on_start(ch, f, l)) ? f : last_marked;
}

// An open contour has at least two points and does not end where it began. If there is none, or ch
// is null, the result and both outputs are -1.
int32_t rwb_first_open_contour(rws_char *ch, int32_t *first, int32_t *last)
{
    int32_t f = -1, l = -1, found = -1;
    const int32_t contours = ch ? rws_char_contour_count(ch) : 0;
    for (int32_t k = 0; k < contours; ++k) {
        int32_t a, b;
        if (!contour_span(ch, k, &a, &b) || b - a < 1)
            continue;
        if (ch->xs[b] != ch->xs[a] || ch->ys[b] != ch->ys[a]) {
            f = a;
            l = b;
            found = k;
            break;
        }
    }
    if (first)
        *first = f;
    if (last)
        *last = l;
    return found;
}

// Moves the first open contour of source into the target behind the join point. Without an open
// contour or a join point, both stay as they are and the result is 0.
int32_t rwb_join_open_contour(rws_char *target, rws_char *source)
{
    if (target == nullptr || source == nullptr || target == source)
        return 0;
    int32_t f, l;
    const int32_t k = rwb_first_open_contour(source, &f, &l);
    if (k < 0)
        return 0;
    const int32_t j = rwb_marked_join_index(target);
    if (j < 0)
        return 0;
    // The first source point falls on the join point and is not copied: a contour of 3 points adds
    // m = 2.
    const int32_t m = l - f;
    const int32_t markable = rws_char_mark_count(target);
    int32_t st = rwb_splice_points(target, j + 1, m);
    if (st == 0)
        st = splice_marks_over(target, markable, j + 1, m);
    if (st != 0)
        return st;
    // The gap starts at j + 1, so point j has not moved. A join point at x 100 and a source start
    // at 10 shift x by 90.
    const float dx = target->xs[j] - source->xs[f];
    const float dy = target->ys[j] - source->ys[f];
    for (int32_t i = 1; i <= m; ++i) {
        target->types[j + i] = source->types[f + i];
        target->xs[j + i] = source->xs[f + i] + dx;
        target->ys[j + i] = source->ys[f + i] + dy;
    }
    rws_char_update_header(target, 0, 1);
    // The source's other contours keep their place relative to its origin,
    // which later pastes measure from.
    rws_char_save_origin(source);
    st = rwb_remove_contour(source, k);
    if (st == 0)
        rws_char_restore_origin(source);
    return st;
}

namespace {

// The runs of marked points of one source contour, appended to w as
// contours (see rwb_append_selected_points).
void paste_contour_runs(rws_char *w, const rws_char *src, int32_t f, int32_t l)
{
    const int32_t *m = src->marks;
    const float *x = src->xs, *y = src->ys;
    // Points from..to (inclusive) follow unchanged.
    auto follow = [&](int32_t from, int32_t to) {
        if (to >= from)
            rwb_append_points_at(w, x[from], y[from], src->types + from, x + from, y + from,
                                 to - from + 1);
    };
    // On a closed contour e moves down to the start of the marked tail, which can run on into the
    // head. With points 0 to 5 and marks on 0, 1, 4 and 5, e is 4.
    int32_t e = l + 1;
    if (ends_on_start(src, f, l))
        while (e > f && m[e - 1] != 0)
            --e;
    int32_t pos = f;
    // Runs until pos reaches e, at least once: a fully marked closed contour
    // has e = f and comes as the single wrap-around run.
    do {
        int32_t a = pos;
        while (a < e && m[a] == 0)
            ++a;
        int32_t b = a;
        while (b < e && m[b] != 0)
            ++b;
        if (a != f || e > l) {
            if (b > a) {
                rwb_moveto(w, x[a], y[a]);
                follow(a + 1, b - 1);
            }
        } else {
            // The tail comes first, then the head from f + 1, because point l already lies on f.
            // Marks on 0, 1, 4 and 5 of points 0 to 5 give the run 4, 5, 1.
            rwb_moveto(w, x[e], y[e]);
            follow(e + 1, l);
            follow(f + 1, b - 1);
        }
        pos = b;
    } while (pos < e);
}

struct WorkChar {
    rws_char ch;
    WorkChar() { rws_char_init(&ch); }
    ~WorkChar() { rws_char_free_buffers(&ch); }
};

}  // namespace

// Source may be the target, since the runs are copied to w before the target changes. Marks added
// to source by rwb_complete_marked_segments stay there.
int32_t rwb_append_selected_points(rws_char *target, rws_char *source, const rwb_ocp *options)
{
    if (target == nullptr || source == nullptr)
        return RWS_NO_OBJECT;
    WorkChar work;
    rws_char *w = &work.ch;
    rws_char_set_kind(w, rws_char_get_kind(source));
    rws_char_set_units(w, rws_char_get_units(source, 15000));
    rws_char_set_lsb(w, rws_char_get_lsb(source));
    rws_char_save_origin_of(w, source);
    int32_t st = rws_char_resize(w, RWS_GROW, source->point_count);
    if (st != 0)
        return st;
    const int32_t contours = rws_char_contour_count(source);
    if (contours == 0 || source->marks == nullptr || source->types == nullptr)
        return 0;

    rwb_complete_marked_segments(source);
    rwb_reopen_path(w, 0);
    for (int32_t k = 0; k < contours; ++k) {
        int32_t f, l;
        if (contour_span(source, k, &f, &l))
            paste_contour_runs(w, source, f, l);
    }
    rwb_end_path(w);
    rws_char_restore_origin(w);
    // A path step that failed dropped points: nothing half-pasted goes on.
    if (w->status != 0)
        return w->status;

    // Converted before the join, which copies types and coordinates without converting them.
    st = rwb_convert(w, rws_char_get_units(target, 15000), rws_char_get_kind(target),
                     rws_char_get_scan_orientation(target), options);
    // The join goes first because it needs the target's point marks, which the contour paste
    // frees. The joined contour is taken out of w, so it is not pasted twice.
    if (st == 0)
        st = rwb_join_open_contour(target, w);
    if (st == 0 && rws_char_contour_count(w) > 0) {
        // Without this kind and a marks array, rwb_append_selected_contours would return 0 and
        // paste nothing.
        rws_char_set_selection_kind(w, RWS_SELECT_CONTOURS);
        st = rws_char_marks(w, 5) ? rwb_append_selected_contours(target, w, options)
                                  : RWS_NO_MEMORY;
    }
    return st;
}
