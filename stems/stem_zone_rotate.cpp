// Contour start rotation after the zone runs.
#include "stems/stem_zone_runs.h"

#include "stems/stem_classify.h"
#include "stems/stem_geometry.h"

#include <utility>

namespace {

bool absorbed(const int32_t *f, int32_t p)
{
    return (f[p] & PF_ABSORBED) != 0;
}

// The new start of a contour, or -1 to leave it as it is.
int32_t new_start(const StemPointArrays &a, int32_t first, int32_t last)
{
    const int32_t *f = a.point_flags;
    // The closing index stands in for the start, whose own type bits are replaced by PF_START when
    // a contour is rotated. A usable corner already in place ends the search.
    if ((f[last] & PF_CORNER) && !absorbed(f, last) && !absorbed(f, first + 1))
        return -1;
    int32_t i = first + 1;
    while (i <= last - 1 && stem_find_flag(&a, i, last - 1, &i, PF_CORNER)) {
        // The following point must be free as well, or the contour would open with a segment
        // inside a zone run.
        if (!absorbed(f, i) && !absorbed(f, i + 1))
            return i;
        ++i;
    }
    // Without a usable corner, a tangent point followed by a tangent or corner is the next choice,
    // and the present start is again preferred.
    if ((f[first + 1] & (PF_TANGENT | PF_CORNER)) && !absorbed(f, first + 1) &&
        (f[last] & PF_TANGENT))
        return -1;
    i = first + 1;
    while (i <= last - 1 && stem_find_flag(&a, i, last - 1, &i, PF_TANGENT)) {
        if ((f[i + 1] & (PF_TANGENT | PF_CORNER)) && !absorbed(f, i + 1))
            return i;
        ++i;
    }
    if ((f[first] | f[last]) & PF_YMAX)
        return -1;
    if (stem_find_flag(&a, first + 1, last, &i, PF_YMAX) && i <= last - 1)
        return i;
    return -1;
}

}  // namespace

// When no point matches, *out is set to the end of the range, so the return value alone tells
// whether something was found.
int32_t stem_find_flag(const StemPointArrays *arrays, int32_t from, int32_t to, int32_t *out,
                       int32_t mask)
{
    for (int32_t p = from; p <= to; ++p)
        if (arrays->point_flags[p] & mask) {
            *out = p;
            return 1;
        }
    *out = to;
    return 0;
}

void stem_copy_point(int32_t destination, int32_t source, StemPointArrays *arrays)
{
    arrays->x[destination] = arrays->x[source];
    arrays->y[destination] = arrays->y[source];
    arrays->point_flags[destination] = arrays->point_flags[source];
    arrays->point_link[destination] = arrays->point_link[source];
}

void stem_rotate_range(int32_t first, int32_t last, int32_t new_first, StemPointArrays *arrays)
{
    if (!(first < new_first && new_first <= last))
        return;
    // Three reversals rotate the range in place.
    auto reverse = [arrays](int32_t lo, int32_t hi) {
        for (; lo < hi; ++lo, --hi) {
            std::swap(arrays->x[lo], arrays->x[hi]);
            std::swap(arrays->y[lo], arrays->y[hi]);
            std::swap(arrays->point_flags[lo], arrays->point_flags[hi]);
            std::swap(arrays->point_link[lo], arrays->point_link[hi]);
        }
    };
    // A B C D with C as the new first becomes B A C D, then B A D C, then C D A B.
    reverse(first, new_first - 1);
    reverse(new_first, last);
    reverse(first, last);
}

void stem_rotate_contour(StemPointArrays *arrays, const int32_t range[2], int32_t a)
{
    const int32_t first = range[0], last = range[1];
    if (!(first < a && a <= last - 1))
        return;
    // Links are renumbered before the points move, and across the whole table, because points of
    // other contours may link into this one.
    for (int32_t p = 0; p < arrays->flag_count; ++p) {
        const int32_t link = arrays->point_link[p];
        if (link < first || link > last)
            continue;
        // With a range of 10 to 14 and new start 12, link 13 becomes 11 and link 11 becomes 13.
        // Links to 10 and 14, the same point, both become 12, and a link to the new start becomes
        // 14, the closing index.
        int32_t moved = link - a + first;
        if (moved <= first)
            moved += last - first;
        arrays->point_link[p] = moved;
    }
    // The closing point's flags and link are saved into the first slot, since the last slot is
    // overwritten after the rotation.
    arrays->point_flags[first] = arrays->point_flags[last];
    arrays->point_link[first] = arrays->point_link[last];
    // The rotation leaves out the duplicate at last, which is then rebuilt from the new first
    // point. PF_START is set after that copy, so the closing point keeps its real type.
    stem_rotate_range(first, last - 1, a, arrays);
    stem_copy_point(last, first, arrays);
    arrays->point_flags[first] = (arrays->point_flags[first] & ~PF_TYPE_BITS) | PF_START;
}

void stem_rotate_contours(StemPointTable *points)
{
    for (int32_t c = 0; c < points->contour_count; ++c) {
        int32_t range[2];
        if (!stem_contour_range(points, c, range) || range[1] - range[0] < 2)
            continue;
        const int32_t a = new_start(points->arrays, range[0], range[1]);
        if (a >= 0)
            stem_rotate_contour(&points->arrays, range, a);
    }
}
