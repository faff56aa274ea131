/*
 * Edits whole contours of one character, changing the caller's object and reporting through the
 * return value. Regrouping works on two copies: marked contours are appended from one to the
 * other, pass by pass, and the result is swapped in at the end. Moving a start point settles on a
 * point that the node test accepts, then rotates types and both coordinate arrays together and
 * rebuilds the duplicated closing point.
 */
#include "outline/contour_order.h"

#include <utility>

#include "outline/char_contours.h"
#include "outline/edit_core.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"
#include "outline/selection_transfer.h"

int32_t rwb_set_contour_direction(rws_char *ch, int32_t mode)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    if (mode < 0 || mode > 5)
        return 1;
    if (rws_char_alloc(ch) != 0)
        return ch->status;
    // Without marks no contour is chosen.
    if (ch->marks == nullptr)
        return 0;
    const int32_t st = set_contour_directions(rws_char_get_kind(ch), ch->types, ch->xs, ch->ys,
                                              ch->directory, &ch->directory_capacity, ch->marks,
                                              mode);
    // A -1 is passed on as success but skips the step below, so the instruction block survives.
    if (st == -1)
        return 0;
    if (st == 0)
        rws_char_set_instructions(ch, nullptr);
    return st;
}

int32_t rwb_sort_contours_by_class(rws_char *ch, int32_t flag)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    const int32_t n = rws_char_contour_count(ch);
    if (n < 2)
        return 0;
    if (flag != 0)
        return RWS_UNSUPPORTED;
    // The sorted outline is built in a copy that replaces the character only
    // when every pass succeeded.
    rws_char *source = rwb_clone_whole(ch);
    rws_char *sorted = source ? rwb_clone_whole(ch) : nullptr;
    int32_t st = sorted ? 0 : RWS_NO_MEMORY;
    if (st == 0)
        st = rws_char_rebuild_directory(source);
    if (st == 0) {
        rws_char_set_selection_kind(source, RWS_SELECT_CONTOURS);
        rws_char_save_origin(sorted);
        st = rws_char_set_points(sorted, 0, nullptr, nullptr, nullptr);
        rws_char_restore_origin(sorted);
    }
    int32_t taken = 0;
    // Pass j appends the contours of depth j in source order. Depths 0, 1, 0, 2 mark contours 0
    // and 2, then 1, then 3; taken reaches 4 and the loop ends.
    for (int32_t j = 0; st == 0 && taken < n && j < n; ++j) {
        int32_t *marks = rws_char_marks(source, 3);
        if (marks == nullptr) {
            st = source->status != 0 ? source->status : RWS_NO_MEMORY;
            break;
        }
        for (int32_t k = 0; k < n; ++k) {
            int32_t depth = 0;
            if (rws_char_contour(source, k, 0, nullptr, &depth, nullptr, nullptr, nullptr) ==
                    nullptr ||
                static_cast<int16_t>(depth) == static_cast<int16_t>(j)) {
                marks[k] = 1;
                ++taken;
            }
        }
        st = rwb_append_selected_contours(sorted, source, nullptr);
    }
    // The swap exchanges contents, so the caller's pointer stays valid and the old outline is
    // freed through sorted.
    if (st == 0)
        std::swap(*ch, *sorted);
    rws_char_delete(&source);
    rws_char_delete(&sorted);
    if (st != 0)
        ch->status = st;
    return st;
}

int32_t rwb_point_is_node(rws_char *ch, int32_t k)
{
    if (ch == nullptr || ch->types == nullptr || k < 0 || k >= ch->point_count ||
        k >= ch->point_capacity)
        return 0;
    const int16_t t = ch->types[k];
    if (t == kStart || t == kCorner)
        return 1;
    switch (rws_char_get_kind(ch)) {
    case RWS_KIND_PELION:
    case RWS_KIND_QUADRATIC:
        return 1;
    case RWS_KIND_CUBIC:
        return t == kTangent ? 1 : 0;
    default:
        return 0;
    }
}

int32_t rwb_set_start_point(rws_char *ch, int32_t k)
{
    if (ch == nullptr || rws_char_alloc(ch) != 0)
        return -1;
    const int32_t c = k >= 0 && k < ch->point_count ? rws_char_contour_of_point(ch, k) : -1;
    int32_t f, l, closed;
    if (c < 0 || rws_char_contour_range(ch, c, &f, &l, &closed) != 0 || !closed ||
        l >= ch->point_count)
        return -1;
    if (k == f || k == l)
        return k;
    int32_t chosen = k;
    if (!rwb_point_is_node(ch, k)) {
        int32_t after = -1, before = -1;
        for (int32_t i = k + 1; i <= l && after < 0; ++i)
            if (rwb_point_is_node(ch, i))
                after = i;
        for (int32_t i = k - 1; i >= f && before < 0; --i)
            if (rwb_point_is_node(ch, i))
                before = i;
        // With k = 5, nodes at 3 and 7 are a tie and 3 is chosen; nodes at 3 and 6 give 6.
        if (before < 0)
            chosen = after;
        else
            chosen = (after >= 0 && after - k < k - before) ? after : before;
        if (chosen < 0)
            return -1;
        if (chosen == l)
            chosen = f;
        if (chosen == f)
            return f;
    }
    // The closing point holds the real label of the shared position, so f takes it before becoming
    // an ordinary point. The 1-based range covers f to l - 1 and leaves out the duplicate. With B
    // chosen, S A B C S rotates to B C S A, and the copies below close it with B.
    ch->types[f] = ch->types[l];
    const int32_t first = f + 1, last = l, at = chosen + 1;
    rotate_shorts(&first, &last, &at, ch->types);
    rotate_floats(&first, &last, &at, ch->xs);
    rotate_floats(&first, &last, &at, ch->ys);
    ch->types[l] = ch->types[f];
    ch->xs[l] = ch->xs[f];
    ch->ys[l] = ch->ys[f];
    ch->types[f] = kStart;
    return chosen;
}
