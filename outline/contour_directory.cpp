/*
 * Builds and reads a directory of 16-bit words describing the contours of an outline, and rotates
 * closed contours to a better starting point. Two words hold the total length, and six words per
 * contour hold its start offset, orientation, nesting depth, a zero and its point count. Building
 * uses the same six words for temporary boxes and closed marks before overwriting them with the
 * final values. Readers find a contour's points by adding up the counts before it. Point positions
 * count from 1 in most functions, but contour_range and contour_bounds take and give positions
 * from 0.
 */
#include "outline/contour_directory.h"

#include "outline/plane_geometry.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"
#include "outline/rws_status.h"

#include <cmath>
#include <cstdio>

namespace {

int32_t read_split(const int16_t *w)
{
    return 2048 * static_cast<int32_t>(w[0]) + static_cast<int32_t>(w[1]);
}

// The low word of a positive value runs from 1 to 2048 and is not 0: 2048 is stored as 0 and 2048,
// 2049 as 1 and 1. read_split puts the two together again.
void write_split(int16_t *w, int32_t v)
{
    int32_t high = v > 0 ? (v - 1) / 2048 : 0;
    w[0] = static_cast<int16_t>(high);
    w[1] = static_cast<int16_t>(v - 2048 * high);
}

int32_t contour_count_of(const int16_t *directory)
{
    // The stored total is 6 per contour plus the 2 leading words, so 20 means 3 contours.
    return (read_split(directory) - 2) / 6;
}

// While nesting is worked out, the class word of a closed contour holds -1
// (not yet done) or -3 - depth (done), an open one -2.
bool class_word_closed(int16_t w)
{
    return w == -1 || w <= -3;
}

// Scaled box coordinate for its temporary 16-bit word.  Skipped points do not
// enter the scale but do enter the box, so they may lie outside the range.
int16_t box_word(float v, float scale)
{
    const int32_t r = round_half_away(v / scale);
    return static_cast<int16_t>(r < INT16_MIN ? INT16_MIN : (r > INT16_MAX ? INT16_MAX : r));
}

} // namespace

int32_t build_contour_directory(const int16_t *types, const float *xs, const float *ys,
                                const int32_t *n, int16_t *directory,
                                const int32_t *capacity, int32_t *status)
{
    const int32_t count = *n, cap = *capacity;
    int16_t *d = directory;
    *status = 0;
    if (count <= 1) {
        const int32_t words = count == 1 ? 8 : 2;
        if (cap < words) {
            *status = RWS_FULL;
            return 0;
        }
        if (count == 1) {
            // The finished directory of a single point: 8 words in total, one contour with offset
            // 3, orientation 0, class 0 and 1 point.
            static const int16_t single[8] = {0, 8, 0, 3, 0, 0, 0, 1};
            for (int i = 0; i < 8; ++i)
                d[i] = single[i];
        } else {
            d[0] = 0;
            d[1] = 2;
        }
        return 0;
    }
    const int32_t max_contours = cap >= 2 ? (cap - 2) / 6 : 0;

    float xmin, xmax, ymin, ymax;
    minmax_points(types, xs, n, &xmin, &xmax);
    minmax_points(types, ys, n, &ymin, &ymax);
    float m = xmax;
    if (std::fabs(xmin) > m)
        m = std::fabs(xmin);
    if (ymax > m)
        m = ymax;
    if (std::fabs(ymin) > m)
        m = std::fabs(ymin);
    // Brings the largest coordinate to about 30000 so that boxes fit 16-bit words: a largest value
    // of 60000 gives scale 2. Smaller outlines keep scale 1, and the negated test also turns a NaN
    // into 1.
    float scale = m / 30000.0f;
    if (!(scale > 1.0f))
        scale = 1.0f;

    int32_t p = 0;
    while (p < count && types[p] != kStart)
        ++p;
    if (p == count) {
        if (cap < 2) {
            *status = RWS_FULL;
            return 0;
        }
        d[0] = 0;
        d[1] = 2;
        return 0;
    }

    // Contours with their point counts and scaled boxes (temporary layout).
    int32_t c = 0;
    for (int32_t s = p; s < count;) {
        int32_t e = s + 1;
        while (e < count && types[e] != kStart)
            ++e;
        ++c;
        // A point count must fit its 16-bit word, or readers would walk off
        // the arrays; such a contour fills the directory like one too many.
        if (c > max_contours || e - s > INT16_MAX) {
            *status = RWS_FULL;
            return 0;
        }
        float bx0 = xs[s], bx1 = xs[s], by0 = ys[s], by1 = ys[s];
        for (int32_t i = s + 1; i < e; ++i) {
            if (xs[i] < bx0) bx0 = xs[i];
            if (xs[i] > bx1) bx1 = xs[i];
            if (ys[i] < by0) by0 = ys[i];
            if (ys[i] > by1) by1 = ys[i];
        }
        // Contour c, counted from 1, occupies words 6c - 4 to 6c + 1, so the first one starts at
        // word 2, after the total.
        int16_t *w = d + 6 * c - 4;
        w[0] = static_cast<int16_t>(e - s);
        w[1] = box_word(bx0, scale);
        w[2] = box_word(bx1, scale);
        // Closed means here that the last point repeats the first exactly, with no tolerance.
        w[3] = (xs[e - 1] == xs[s] && ys[e - 1] == ys[s]) ? -1 : -2;
        w[4] = box_word(by0, scale);
        w[5] = box_word(by1, scale);
        s = e;
    }
    write_split(d, 6 * c + 2);

    // Nesting: the closed contours around each closed contour; boxes that do
    // not overlap spare the point tests.
    int32_t fc = p + 1;
    for (int32_t ci = 1; ci <= c; ++ci) {
        int16_t *wc = d + 6 * ci - 4;
        const int32_t npts = wc[0];
        if (wc[3] == -1) {
            int32_t depth = 0;
            int32_t fd = p + 1;
            for (int32_t di = 1; di <= c; ++di) {
                const int16_t *wd = d + 6 * di - 4;
                const int32_t nd = wd[0];
                // Both closed marks must be accepted, since contours handled earlier already carry
                // their depth while later ones still hold -1. The costly containment test comes
                // last, after the box comparisons.
                if (di != ci && class_word_closed(wd[3]) && wc[1] <= wd[2] && wd[1] <= wc[2] &&
                    wc[4] <= wd[5] && wd[4] <= wc[5] &&
                    contour_lies_inside(xs, ys, fc, fc + npts - 1, fd, fd + nd - 1))
                    ++depth;
                fd += nd;
            }
            // The offset of 3 keeps a finished depth apart from the marks -1 and -2: depth 0 is
            // stored as -3, depth 2 as -5.
            wc[3] = static_cast<int16_t>(-3 - depth);
        }
        fc += npts;
    }

    // Final layout: start offset, orientation, class, 0, point count.
    int32_t f = p + 1;
    for (int32_t ci = 1; ci <= c; ++ci) {
        int16_t *w = d + 6 * ci - 4;
        // The count and the class must be taken out before the words are overwritten below. An
        // open contour gets class 0, the same as a closed one with nothing around it.
        const int32_t npts = w[0];
        const int32_t cls = w[3] == -2 ? 0 : -3 - w[3];
        // The offset is twice the first point's position plus 1: a contour starting at point 9
        // gets 19.
        write_split(w, 2 * f + 1);
        const int32_t l = f + npts - 1;
        float orientation = 0.0f;
        int32_t st = 0;
        range_orientation(types, xs, ys, &f, &l, &orientation, &st);
        // The orientation stays 0 when range_orientation refuses the contour, as it does for an
        // open one whose ends lie apart.
        w[2] = st == 0 ? static_cast<int16_t>(orientation) : 0;
        w[3] = static_cast<int16_t>(cls);
        w[4] = 0;
        w[5] = static_cast<int16_t>(npts);
        f += npts;
    }
    return 0;
}

// Decides by majority over at most five points spread along contour k, since single points may
// touch or cross the other contour. A result other than 1 from point_in_contour counts as inside.
// With five samples three must be inside; a single-point contour has no samples and gives false.
int32_t contour_lies_inside(const float *xs, const float *ys, int32_t fk, int32_t lk,
                            int32_t fj, int32_t lj)
{
    const int32_t span = lk - fk;
    const int32_t samples = span < 5 ? span : 5;
    int32_t inside = 0;
    for (int32_t s = 1; s <= samples; ++s) {
        // The samples stop short of the closing point, which would only repeat the first. For a
        // span of 10 the offsets are 0, 2, 4, 6 and 8.
        const float at =
            static_cast<float>(span) * static_cast<float>(s - 1) / static_cast<float>(samples);
        const int32_t idx = fk + round_half_away(at);
        int32_t where;
        point_in_contour(xs, ys, &fj, &lj, &xs[idx - 1], &ys[idx - 1], &where);
        if (where != 1)
            ++inside;
    }
    return inside > samples / 2;
}

void vq4poi(const int16_t *directory, const int32_t *k, int32_t *orientation,
            int32_t *contour_class, int32_t *first, int32_t *last, int32_t *status)
{
    const int32_t count = contour_count_of(directory);
    const int32_t kk = *k;
    // With a contour number out of range only status is written; the other outputs keep their
    // values.
    if (kk < 1 || kk > count) {
        *status = 1;
        return;
    }
    int32_t before = 0;
    // Word 6c + 1 is the point count of contour c, the last of its six words.
    for (int32_t c = 1; c < kk; ++c)
        before += directory[6 * c + 1];
    *first = before + 1;
    *last = before + directory[6 * kk + 1];
    *orientation = directory[6 * kk - 2];
    *contour_class = directory[6 * kk - 1];
    *status = 0;
}

void count_contours(const int16_t *directory, int32_t *count, int32_t *last_point)
{
    const int32_t c = contour_count_of(directory);
    *count = c;
    *last_point = 0;
    for (int32_t k = 1; k <= c; ++k)
        *last_point += directory[6 * k + 1];
}

int32_t contour_range(const int16_t *directory, int32_t i, int32_t *orientation,
                      int32_t *contour_class, int32_t *first, int32_t *last)
{
    // The directory reader counts from 1, so the contour number goes up by one and both point
    // positions come back down by one.
    const int32_t k = i + 1;
    int32_t status = 0;
    vq4poi(directory, &k, orientation, contour_class, first, last, &status);
    if (status == 0) {
        --*first;
        --*last;
    }
    return status;
}

int32_t contour_bounds(const int16_t *directory, int32_t i, int32_t *first, int32_t *last)
{
    int32_t orientation, contour_class;
    return contour_range(directory, i, &orientation, &contour_class, first, last);
}

// On failure orientation is left unwritten: status 2 means fewer than two points, status 1 that
// the ends differ by more than 0.01 in x or y.
int32_t range_orientation(const int16_t *types, const float *xs, const float *ys,
                          const int32_t *i, const int32_t *j, float *orientation,
                          int32_t *status)
{
    const int32_t a = *i, b = *j;
    if (a >= b) {
        *status = 2;
        return 0;
    }
    if (std::fabs(xs[a - 1] - xs[b - 1]) > 0.01f || std::fabs(ys[a - 1] - ys[b - 1]) > 0.01f) {
        *status = 1;
        return 0;
    }
    *status = 0;
    float sum = 0.0f;
    for (int32_t k = a; k <= b - 1; ++k) {
        if (types[k - 1] < 0)
            continue;
        // Points with a negative type are left out of the polygon. types[k] belongs to point k +
        // 1, so when that is negative the edge goes from k to k + 2.
        int32_t kn = types[k] < 0 ? k + 2 : k + 1;
        if (kn > b)
            kn = b; // a skipped closing point: never read past the range
        // Twice the signed area, summed edge by edge. The square (0, 0), (1, 0), (1, 1), (0, 1),
        // (0, 0) gives 2 and so 1; the reverse order gives -1. A sum of exactly 0 also counts as
        // 1.
        sum += xs[k - 1] * ys[kn - 1] - xs[kn - 1] * ys[k - 1];
    }
    *orientation = sum < 0.0f ? -1.0f : 1.0f;
    return 0;
}

namespace {

// First and last are the same place on a closed contour, so stepping skips one of them. For the
// range 1 to 5, forward goes 4 to 5 and 5 to 2; backward goes 5 to 4, 3 to 2 and 2 to 5. A bad
// index or direction yields last.
int32_t next_index(int32_t first, int32_t last, int32_t direction, int32_t i, bool talk)
{
    if (i < first || i > last) {
        if (talk)
            std::printf("nextind bad index %d %d %d\n", i, first, last);
        return last;
    }
    if (first == last)
        return first;
    if (direction == 1)
        return (i == first || i == last) ? first + 1 : i + 1;
    if (direction == -1) {
        if (i == first || i == last)
            return last - 1;
        if (i == first + 1)
            return last;
        return i - 1;
    }
    if (talk)
        std::printf("nextind bad function switch %d\n", direction);
    return last;
}

// Rotates first..last - 1 so that k comes first and closes the contour with
// a copy of the new start.
void rotate_contour_to(int32_t first, int32_t last, int32_t k, int16_t *types, float *xs,
                       float *ys)
{
    // The first point carries the start mark, so its real type is taken from the closing point
    // before it moves inside the contour. The closing point is left out of the rotation and
    // written anew, and the start mark must be set last, after the new first point's type was
    // copied to the end. A B C D A rotated to C becomes C D A B C.
    types[first - 1] = types[last - 1];
    const int32_t end = last - 1;
    rotate_shorts(&first, &end, &k, types);
    rotate_floats(&first, &end, &k, xs);
    rotate_floats(&first, &end, &k, ys);
    types[last - 1] = types[first - 1];
    xs[last - 1] = xs[first - 1];
    ys[last - 1] = ys[first - 1];
    types[first - 1] = kStart;
}

bool contour_closed(int32_t first, int32_t last, const float *xs, const float *ys)
{
    return xs[last - 1] == xs[first - 1] && ys[last - 1] == ys[first - 1];
}

} // namespace

int32_t nextind(int32_t first, int32_t last, int32_t direction, int32_t i)
{
    return next_index(first, last, direction, i, true);
}

// Same stepping as nextind, but a bad index or direction prints no message.
void nextind_ref(const int32_t *first, const int32_t *last, const int32_t *direction,
                 const int32_t *i, int32_t *result)
{
    *result = next_index(*first, *last, *direction, *i, false);
}

void contour_rotate_corner(const int32_t *first, const int32_t *last, int16_t *types,
                           float *xs, float *ys)
{
    const int32_t f = *first, l = *last;
    // The closing point holds the real type of the start, so a contour already starting at a
    // corner or tangent point is left alone.
    if (f >= l || !contour_closed(f, l, xs, ys) || types[l - 1] == kCorner ||
        types[l - 1] == kTangent)
        return;
    int32_t k = 0;
    // The first corner wins over any tangent point; tangent points are looked at only when no
    // corner was found.
    for (int32_t i = f + 1; i <= l - 1 && !k; ++i)
        if (types[i - 1] == kCorner)
            k = i;
    for (int32_t i = f + 1; i <= l - 1 && !k; ++i)
        if (types[i - 1] == kTangent)
            k = i;
    if (!k) {
        types[f - 1] = kStart;
        return;
    }
    rotate_contour_to(f, l, k, types, xs, ys);
}

// Tries start points in order of preference: a corner, then a tangent point followed by another,
// then a point where the outline turns back in x or y. It returns 0 whether or not the contour was
// rotated.
int32_t contour_rotate_start(const int32_t *first, const int32_t *last, int16_t *types,
                             float *xs, float *ys)
{
    const int32_t f = *first, l = *last;
    if (f >= l || !contour_closed(f, l, xs, ys) || types[l - 1] == kCorner)
        return 0;
    for (int32_t i = f + 1; i <= l - 1; ++i) {
        if (types[i - 1] == kCorner) {
            rotate_contour_to(f, l, i, types, xs, ys);
            return 0;
        }
    }
    // types[f] belongs to the second point, so this asks whether the present start already has a
    // tangent point after it.
    if (types[l - 1] == kTangent && types[f] == kTangent)
        return 0;
    for (int32_t j = f + 1; j <= l - 1; ++j) {
        if (types[j - 1] == kTangent && types[j] == kTangent) {
            rotate_contour_to(f, l, j, types, xs, ys);
            return 0;
        }
    }
    // The turn search below compares chords between neighbouring points, so a contour with any
    // negative type is left as it is.
    for (int32_t i = f; i <= l; ++i)
        if (types[i - 1] < 0)
            return 0;
    if (l - f < 2)
        return 0;
    auto turns = [&](int32_t a, int32_t b, int32_t c, int32_t e) {
        // chord a -> b against chord c -> e: a sign change in x or in y
        const float dx1 = xs[b - 1] - xs[a - 1], dy1 = ys[b - 1] - ys[a - 1];
        const float dx2 = xs[e - 1] - xs[c - 1], dy2 = ys[e - 1] - ys[c - 1];
        return dx1 * dx2 < 0.0f || dy1 * dy2 < 0.0f;
    };
    // Compares the closing edge with the first one. If the outline already turns back at the
    // start, no rotation is needed.
    if (turns(l - 1, l, f, f + 1))
        return 0;
    for (int32_t k = f; k + 2 <= l && k + 1 < l; ++k) {
        // Edges (3, 1) and (-2, 1) give an x product of -6, so the point between them, k + 1,
        // becomes the start.
        if (turns(k, k + 1, k + 1, k + 2)) {
            rotate_contour_to(f, l, k + 1, types, xs, ys);
            return 0;
        }
    }
    return 0;
}

// Rotation keeps each contour within its own range of points, so the point counts read from the
// directory still hold for the contours that follow.
void outline_rotate_corners(const int16_t *directory, int16_t *types, float *xs, float *ys)
{
    int32_t count, total;
    count_contours(directory, &count, &total);
    for (int32_t k = 1; k <= count; ++k) {
        int32_t orientation, cls, first, last, status;
        vq4poi(directory, &k, &orientation, &cls, &first, &last, &status);
        if (status == 0)
            contour_rotate_corner(&first, &last, types, xs, ys);
    }
}
