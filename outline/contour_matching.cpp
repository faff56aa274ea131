/*
 * Pairs the contours of two outlines by how close their points lie, giving a map conmap in which
 * conmap[i] is the 0-based contour of the second outline chosen for contour i of the first. The
 * one-way matchers score each pair of contours, on the given points or on points resampled by
 * zwischenpunkte, and may pick one target twice. The two-way matchers accept only a one-to-one
 * map, trying first to second and then the inverse of second to first. contour_match_xx_2stufig
 * adds a second stage that keeps the unambiguous pairs and matches what is left over as smaller
 * outlines. reorder_contours then permutes point data by such a map.
 */
#include "outline/contour_matching.h"

#include "outline/contour_directory.h"
#include "outline/intermediate_points.h"
#include "outline/zyvmalloc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Size of the fixed map array in match_and_reorder_contours, so the count must be checked against
// it before any matcher writes there.
const int32_t kMaxContours = 100;
const int32_t kTooManyContours = 18;  // status: more than kMaxContours contours

int32_t contour_count(const int16_t *directory)
{
    int32_t n = 0, last = 0;
    count_contours(directory, &n, &last);
    return n;
}

// 0-based inclusive point range. The default 0..-1 is the empty range, over which every loop from
// first to last runs zero times.
struct Range {
    int32_t first = 0, last = -1;
};

Range range_of(const int16_t *directory, int32_t c)
{
    Range r;
    int32_t o, k, f, l;
    // The status is tested first because f and l are not set when the contour index is out of
    // range. A negative or reversed range also falls back to the empty one.
    if (contour_range(directory, c, &o, &k, &f, &l) == 0 && f >= 0 && l >= f) {
        r.first = f;
        r.last = l;
    }
    return r;
}

// Smallest squared distance from a point to the points of a contour, not to the segments between
// them, so widely spaced points give large values. With closing false the last point is left out,
// since on a closed contour it repeats the first. When no point is visited the start value 1e30
// comes back and acts as infinitely far.
float min_sq_distance(float px, float py, const match_outline &b, Range rb, bool closing)
{
    float best = 1e30f;
    const int32_t end = closing ? rb.last : rb.last - 1;
    for (int32_t j = rb.first; j <= end; ++j) {
        const float dx = px - b.x[j], dy = py - b.y[j];
        best = std::min(best, dx * dx + dy * dy);
    }
    return best;
}

// Directed Hausdorff distance over points: the largest of the nearest-point distances from a to b.
// Comparing squares and taking one root at the end gives the same maximum. It is not symmetric, so
// the caller evaluates both directions. A range of fewer than two points yields 0.
float directed_contour_distance(const match_outline &a, Range ra, const match_outline &b,
                                Range rb)
{
    float worst = 0.0f;
    for (int32_t i = ra.first; i < ra.last; ++i)
        worst = std::max(worst, min_sq_distance(a.x[i], a.y[i], b, rb, false));
    return ra.last > ra.first ? std::sqrt(worst) : 0.0f;
}

// Ties go to the lowest index because the comparison is strict: {3, 1, 1} gives 1. An empty vector
// gives -1, which is how a second outline without contours shows up in a map.
int32_t index_of_min(const std::vector<float> &v)
{
    int32_t best = -1;
    for (size_t i = 0; i < v.size(); ++i)
        if (best < 0 || v[i] < v[best])
            best = static_cast<int32_t>(i);
    return best;
}

// Owns the four arrays that zwischenpunkte hands out and releases them on every exit, also when
// only one of the two resamplings succeeded. A copy would release the same arrays twice, so
// objects of this type must stay where they are created. outline() only lends the pointers and
// must not outlive the object.
struct Resampled {
    int16_t *dir = nullptr, *types = nullptr;
    float *x = nullptr, *y = nullptr;
    ~Resampled()
    {
        free_and_null(reinterpret_cast<void **>(&dir));
        free_and_null(reinterpret_cast<void **>(&types));
        free_and_null(reinterpret_cast<void **>(&x));
        free_and_null(reinterpret_cast<void **>(&y));
    }
    match_outline outline() const { return {dir, types, x, y}; }
};

} // namespace

// With n entries, all in 0..n-1 and none repeated, every value must occur exactly once. {2, 0, 1}
// passes; {0, 0, 2} fails at its second entry. The range test comes first because it protects the
// index into seen. n of 0 counts as a permutation.
bool is_permutation(const int32_t *map, int32_t n)
{
    std::vector<char> seen(n > 0 ? n : 0, 0);
    for (int32_t i = 0; i < n; ++i) {
        if (map[i] < 0 || map[i] >= n || seen[map[i]])
            return false;
        seen[map[i]] = 1;
    }
    return true;
}

int32_t count_equal(const int32_t *map, int32_t n, int32_t value)
{
    int32_t c = 0;
    for (int32_t i = 0; i < n; ++i)
        c += map[i] == value;
    return c;
}

// Each point of contour i votes for the contour of b that has the nearest point, and the contour
// with the most votes wins, the lower index on a tie. The last point votes too, so the start of a
// closed contour counts twice. The entry is -1 when b has no contours.
void match_contours_by_votes(const match_outline &a, const match_outline &b, int32_t *conmap)
{
    const int32_t na = contour_count(a.directory), nb = contour_count(b.directory);
    std::vector<int32_t> votes(nb > 0 ? nb : 0);
    for (int32_t i = 0; i < na; ++i) {
        std::fill(votes.begin(), votes.end(), 0);
        const Range ra = range_of(a.directory, i);
        for (int32_t p = ra.first; p <= ra.last; ++p) {
            int32_t nearest = -1;
            // Only contours nearer than this squared distance can get a vote. An empty contour
            // returns 1e30 and so is never chosen.
            float best = 1e9f;
            for (int32_t k = 0; k < nb; ++k) {
                const float d = min_sq_distance(a.x[p], a.y[p], b, range_of(b.directory, k), true);
                if (d < best) {
                    best = d;
                    nearest = k;
                }
            }
            if (nearest < 0)
                std::printf("ERROR: bad contour index.\n");
            else
                ++votes[nearest];
        }
        int32_t top = -1;
        for (int32_t k = 0; k < nb; ++k)
            if (top < 0 || votes[k] > votes[top])
                top = k;
        conmap[i] = top;
    }
}

// Fills conmap[i] with the contour of b that has the lowest score against contour i. The score is
// either the symmetric Hausdorff distance or the sum of squared nearest distances from a to b. The
// sum looks one way only, so a small contour lying along part of a large one still scores well,
// and swapping a and b can give a different pairing.
static void match_by_measure(const match_outline &a, const match_outline &b, int32_t *conmap,
                             bool hausdorff)
{
    const int32_t na = contour_count(a.directory), nb = contour_count(b.directory);
    std::vector<float> score(nb > 0 ? nb : 0);
    for (int32_t i = 0; i < na; ++i) {
        const Range ra = range_of(a.directory, i);
        for (int32_t k = 0; k < nb; ++k) {
            const Range rb = range_of(b.directory, k);
            if (hausdorff) {
                score[k] = std::max(directed_contour_distance(a, ra, b, rb),
                                    directed_contour_distance(b, rb, a, ra));
            } else {
                float sum = 0.0f;
                for (int32_t p = ra.first; p < ra.last; ++p)
                    sum += min_sq_distance(a.x[p], a.y[p], b, rb, false);
                score[k] = sum;
            }
        }
        conmap[i] = index_of_min(score);
    }
}

void match_contours_by_distance(const match_outline &a, const match_outline &b, int32_t *conmap)
{
    match_by_measure(a, b, conmap, false);
}

void match_contours_hausdorff(const match_outline &a, const match_outline &b, int32_t *conmap)
{
    match_by_measure(a, b, conmap, true);
}

// Resamples both outlines and matches them by distance; if either resampling fails, it falls back
// to voting on the original points. conmap is filled either way and the result is 0, so a caller
// learns of the failure only from the printed line. message must be a printf format with exactly
// one %d.
static int32_t one_way_map(const char *message, int32_t kind_a, const match_outline &a,
                           int32_t kind_b, const match_outline &b, int32_t *conmap)
{
    Resampled ra, rb;
    int32_t status = zwischenpunkte(kind_a, a.directory, a.types, a.x, a.y, &ra.dir, &ra.types,
                                    &ra.x, &ra.y);
    if (status == 0)
        status = zwischenpunkte(kind_b, b.directory, b.types, b.x, b.y, &rb.dir, &rb.types,
                                &rb.x, &rb.y);
    if (status != 0) {
        std::printf(message, status);
        match_contours_by_votes(a, b, conmap);
    } else {
        match_contours_by_distance(ra.outline(), rb.outline(), conmap);
    }
    return 0;
}

int32_t mmazp_xx_allformat(int32_t, int32_t kind_a, const match_outline &a, int32_t kind_b,
                           const match_outline &b, int32_t *conmap)
{
    return one_way_map("<mmazp_xx_allformat> status zwischenpunkte_be %d\n", kind_a, a, kind_b,
                       b, conmap);
}

// One kind serves both outlines, which lets the two-way matchers swap a and b without swapping
// kinds. The character number is not used.
int32_t mmazp_xx(int32_t kind, int32_t, const match_outline &a, const match_outline &b,
                 int32_t *conmap)
{
    return one_way_map("<mmazp_> status zwischenpunkte_be %d\n", kind, a, kind, b, conmap);
}

int32_t mmazp_(const match_outline &a, const match_outline &b, int32_t *conmap)
{
    return one_way_map("<mmazp_> status zwischenpunkte %d\n", 1, a, 1, b, conmap);
}

namespace {

// The map first to second when it is one-to-one, else the inverse of a
// one-to-one map second to first; conmap is written only on success.  The
// one-way maps are left in map_ab and map_ba (n entries each).
template <typename OneWay>
bool one_to_one_either_way(const match_outline &a, const match_outline &b, int32_t n,
                           int32_t *map_ab, int32_t *map_ba, int32_t *conmap, OneWay one_way)
{
    one_way(a, b, map_ab);
    if (is_permutation(map_ab, n)) {
        std::copy(map_ab, map_ab + n, conmap);
        return true;
    }
    one_way(b, a, map_ba);
    if (!is_permutation(map_ba, n))
        return false;
    // Inverts the map: map_ba[j] = i becomes conmap[i] = j. For map_ba {2, 0, 1} this gives conmap
    // {1, 2, 0}. The permutation test above guarantees that each entry is written once and within
    // bounds.
    for (int32_t j = 0; j < n; ++j)
        conmap[map_ba[j]] = j;
    return true;
}

// Both directions with scratch maps: status 0 or 1, conmap untouched on 1.
template <typename OneWay>
void match_two_way(const match_outline &a, const match_outline &b, int32_t *conmap,
                   int32_t *status, OneWay one_way)
{
    const int32_t n = contour_count(a.directory);
    if (n != contour_count(b.directory)) {
        *status = 1;
        return;
    }
    // The -1 entries are scratch values; the maps are dropped on return, so status 1 does not tell
    // differing contour counts from an ambiguous matching.
    std::vector<int32_t> ab(n > 0 ? n : 0, -1), ba(ab);
    *status = one_to_one_either_way(a, b, n, ab.data(), ba.data(), conmap, one_way) ? 0 : 1;
}

// Binds kind and character so that the resampling matcher has the three-argument form that
// one_to_one_either_way calls. The captures are by value, so the closure does not depend on this
// call's parameters.
auto resampled(int32_t kind, int32_t character)
{
    return [kind, character](const match_outline &p, const match_outline &q, int32_t *map) {
        mmazp_xx(kind, character, p, q, map);
    };
}

} // namespace

// Status 1 means differing contour counts, with no map written; status 2 means neither direction
// is one-to-one, with conmap all -1 and both one-way maps filled for contour_match_xx_rest. On
// status 0 map_ba remains all -1 if the first direction already succeeded.
void contour_match_xx_new(int32_t kind, int32_t character, const match_outline &a,
                          const match_outline &b, int32_t *map_ab, int32_t *map_ba,
                          int32_t *conmap, int32_t *status)
{
    const int32_t n = contour_count(a.directory);
    if (n != contour_count(b.directory)) {
        *status = 1;
        return;
    }
    for (int32_t i = 0; i < n; ++i)
        conmap[i] = map_ab[i] = map_ba[i] = -1;
    *status = one_to_one_either_way(a, b, n, map_ab, map_ba, conmap, resampled(kind, character))
                  ? 0
                  : 2;
}

void match_contours_two_way(const match_outline &a, const match_outline &b, int32_t *conmap,
                            int32_t *status)
{
    match_two_way(a, b, conmap, status, match_contours_by_distance);
}

void match_contours_two_way_resampled(int32_t kind, int32_t character, const match_outline &a,
                                      const match_outline &b, int32_t *conmap, int32_t *status)
{
    match_two_way(a, b, conmap, status, resampled(kind, character));
}

// Prints each entry 0-based and again 1-based under FORTRAN; an unmatched -1 stays -1 in both.
void dump_conmap(const char *title, int32_t n, const int32_t *map)
{
    std::printf("Ergebnis %s\n--------------------\n", title);
    for (int32_t i = 0; i < n; ++i)
        std::printf("%s: conmap von %d = %d / FORTRAN %d = %d\n", title, i, map[i], i + 1,
                    map[i] < 0 ? -1 : map[i] + 1);
    std::printf("-------------------------------------------------------------\n");
}

int32_t dumpkhead(const int16_t *directory)
{
    const int32_t n = contour_count(directory);
    for (int32_t c = 0; c < n; ++c) {
        const Range r = range_of(directory, c);
        std::printf("dumpkhead: contour %d first %d last %d\n", c, r.first, r.last);
    }
    return n;
}

// Combines two ambiguous one-way maps. Targets named exactly once in either map are taken first;
// the remaining contours of each side are copied into small outlines and matched again without the
// settled ones competing. Returns 0 or 1, and on 1 conmap may be only partly filled. The maps need
// n entries each.
int32_t contour_match_xx_rest(int32_t kind, int32_t character, int32_t n, const match_outline &a,
                              const match_outline &b, const int32_t *map_ab,
                              const int32_t *map_ba, int32_t *conmap, int32_t verbose)
{
    int32_t status = 0;
    for (int32_t i = 0; i < n; ++i)
        conmap[i] = -1;
    // For n = 3 and map_ab {0, 0, 2}, target 0 is claimed twice, so only contour 2 is settled:
    // conmap {-1, -1, 2}. With map_ba {1, 2, 2} the next loop adds conmap[1] = 0, leaving contour
    // 0 on the left and contour 1 on the right.
    for (int32_t i = 0; i < n; ++i)
        if (map_ab[i] >= 0 && count_equal(map_ab, n, map_ab[i]) == 1)
            conmap[i] = map_ab[i];
    for (int32_t j = 0; j < n; ++j) {
        const int32_t i = map_ba[j];
        if (i < 0 || i >= n || count_equal(map_ba, n, i) != 1)
            continue;
        // An equal pair from both directions passes silently. On a conflict the earlier pair stays
        // and status becomes 1, which is still returned if the rest is matched.
        if (conmap[i] == -1) {
            conmap[i] = j;
        } else if (conmap[i] != j) {
            std::printf("char %d : error - ambiguous contour matching.  contour %d match before "
                        "%d, after %d\n",
                        character, i, conmap[i], j);
            status = 1;
        }
    }
    if (verbose)
        dump_conmap("subroutinen Ergebnis vereinheitlicht cfinal", n, conmap);
    // Rest outlines of the unmatched contours on each side.
    std::vector<int32_t> left, right;
    for (int32_t i = 0; i < n; ++i)
        if (conmap[i] < 0) {
            if (verbose)
                std::printf("LEFT: contour %d not referenced\n", i);
            left.push_back(i);
        }
    for (int32_t j = 0; j < n; ++j)
        if (count_equal(conmap, n, j) == 0) {
            if (verbose)
                std::printf("RIGHT contour %d not referenced\n", j);
            right.push_back(j);
        }
    // Unequal sizes mean that two contours hold the same target, which can happen because the
    // second loop does not check whether j is already taken. conmap {0, 0, -1} leaves one contour
    // on the left but two on the right.
    if (left.size() != right.size()) {
        std::printf("<contour_match_be_rest> nko_rest_left != nko_rest_right %d %d\n",
                    static_cast<int>(left.size()), static_cast<int>(right.size()));
        return 1;
    }
    if (left.empty())
        return status;
    // dir holds 10000 words. At 6c + 2 words for c contours that is room for 1666 contours.
    struct Rest {
        std::vector<int16_t> types, dir = std::vector<int16_t>(10000);
        std::vector<float> x, y;
        match_outline outline() const { return {dir.data(), types.data(), x.data(), y.data()}; }
    } rl, rr;
    auto append = [](const match_outline &o, Range r, Rest &rest) {
        for (int32_t p = r.first; p <= r.last; ++p) {
            rest.types.push_back(o.types[p]);
            rest.x.push_back(o.x[p]);
            rest.y.push_back(o.y[p]);
        }
    };
    // The order of appending matters: contour k of the rebuilt directory has to be left[k], or
    // right[k] on the other side, for the final translation to hold.
    for (int32_t i : left)
        append(a, range_of(a.directory, i), rl);
    for (int32_t j : right)
        append(b, range_of(b.directory, j), rr);
    for (Rest *r : {&rl, &rr}) {
        const int32_t count = static_cast<int32_t>(r->types.size()), cap = 10000;
        int32_t st = 0;
        build_contour_directory(r->types.data(), r->x.data(), r->y.data(), &count, r->dir.data(),
                                &cap, &st);
        if (st != 0)
            return 1;
    }
    const int32_t m = static_cast<int32_t>(left.size());
    std::vector<int32_t> ab(m), ba(m), rest(m);
    int32_t st = 0;
    contour_match_xx_new(kind, character, rl.outline(), rr.outline(), ab.data(), ba.data(),
                         rest.data(), &st);
    if (verbose)
        dump_conmap("Ergebnis vom rest", m, rest.data());
    if (st == 0) {
        if (verbose)
            std::printf("<contour_match_xx_rest> char %d: status contour_match_xx_new is 0 now ! \n",
                        character);
    } else {
        if (verbose) {
            dump_conmap("Ergebnis vom rest A->B", m, ab.data());
            dump_conmap("Ergebnis vom rest B->A", m, ba.data());
        }
        // The second chance uses the original points and the symmetric measure, and overwrites
        // whatever the first attempt left in rest.
        match_contours_hausdorff(rl.outline(), rr.outline(), rest.data());
        if (!is_permutation(rest.data(), m))
            return 1;
    }
    // Rebuilding derives the contours afresh from the point types, so the left count is compared
    // with m before rest is used as an index into right.
    if (contour_count(rl.dir.data()) != m || !is_permutation(rest.data(), m))
        return 1;
    // Translates rest numbering back to contour numbers. With left {1, 3}, right {0, 2} and rest
    // {1, 0}, conmap[1] becomes 2 and conmap[3] becomes 0.
    for (int32_t k = 0; k < m; ++k)
        conmap[left[k]] = right[rest[k]];
    return status;
}

// Runs contour_match_xx_new and, only when that finds no one-to-one map, contour_match_xx_rest on
// its two one-way maps. Status is -1 for differing contour counts, with conmap untouched, 0 for a
// complete matching, and 1 for a failed or contradictory one.
void contour_match_xx_2stufig(int32_t kind, int32_t character, const match_outline &a,
                              const match_outline &b, int32_t *conmap, int32_t *status,
                              int32_t verbose)
{
    if (verbose)
        std::printf("***************** <contour_match_xx_2stufig> being called, character %d\n",
                    character);
    const int32_t n = contour_count(a.directory);
    if (n != contour_count(b.directory)) {
        *status = -1;
        return;
    }
    std::vector<int32_t> ab(n), ba(n);
    int32_t st = 0;
    contour_match_xx_new(kind, character, a, b, ab.data(), ba.data(), conmap, &st);
    if (st == 0) {
        *status = 0;
        if (verbose)
            std::printf("schon erster versuch mit contour_match_xx_new ist OK, buchstabe %d\n",
                        character);
    } else if (st == 1) {
        *status = 1;
        if (verbose)
            dump_conmap("fehler status aus contour_match_xx_new\n", n, conmap);
    } else {
        if (verbose) {
            dump_conmap("erster versuch A->B", n, ab.data());
            dump_conmap("erster versuch B->A", n, ba.data());
            std::printf("nicht alle konturen eindeutig gemapt, calling contour_match_xx_rest...\n");
        }
        std::printf("<contour_match_xx_2stufig> char %d nicht alle konturen eindeutig , calling "
                    "contour_match_xx_rest...\n",
                    character);
        *status = contour_match_xx_rest(kind, character, n, a, b, ab.data(), ba.data(), conmap,
                                        verbose);
    }
    if (verbose)
        std::printf("****** end <contour_match_xx_2stufig> status %d\n", *status);
}

// Places old contour map[i] at position i, so map is read as new to old: {2, 0, 1} puts contour 2
// first. map must be a permutation, otherwise points are lost or doubled. directory supplies the
// old ranges and is not rewritten.
void reorder_contours(const int16_t *directory, int32_t contours, const int32_t *map,
                      int16_t *types, float *x, float *y)
{
    bool identity = true;
    for (int32_t i = 0; i < contours; ++i)
        identity = identity && map[i] == i;
    if (identity)
        return;
    // The points are collected in new arrays first, since writing in place would overwrite
    // contours not yet copied.
    std::vector<int16_t> t;
    std::vector<float> xs, ys;
    for (int32_t i = 0; i < contours; ++i) {
        const Range r = range_of(directory, map[i]);
        for (int32_t p = r.first; p <= r.last; ++p) {
            t.push_back(types[p]);
            xs.push_back(x[p]);
            ys.push_back(y[p]);
        }
    }
    // Writing starts at point 0, so the contours must fill the arrays from there without gaps.
    for (size_t p = 0; p < t.size(); ++p) {
        types[p] = t[p];
        x[p] = xs[p];
        y[p] = ys[p];
    }
}

// Status 0 on success, 18 for more than 100 contours, 1 when the one-way map is not one-to-one.
// The points of a change only on 0. If b has fewer contours than a, some target must repeat, and
// that ends in status 1 too.
void match_and_reorder_contours(int32_t character, int32_t kind_a, const int16_t *directory_a,
                                int16_t *types_a, float *x_a, float *y_a, int32_t kind_b,
                                const match_outline &b, int32_t *status)
{
    const int32_t n = contour_count(directory_a);
    if (n > kMaxContours) {
        *status = kTooManyContours;
        return;
    }
    int32_t map[kMaxContours];
    const match_outline a{directory_a, types_a, x_a, y_a};
    mmazp_xx_allformat(character, kind_a, a, kind_b, b, map);
    // Only a permutation keeps every point exactly once.
    if (!is_permutation(map, n)) {
        *status = 1;
        return;
    }
    reorder_contours(directory_a, n, map, types_a, x_a, y_a);
    *status = 0;
}
