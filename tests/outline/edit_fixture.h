// Helpers of the point-editing tests: an outline held in fixed-capacity
// arrays with its directory, literal point lists, and the consistency check
// that every edit must leave behind.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "outline/contour_directory.h"

// The first count entries of t, x and y are the outline, and the rest up to capacity is spare room
// for inserts. marks runs parallel to them, one entry per point. dir must hold dir_capacity words,
// so the two 6002 literals have to agree; at six words a contour plus two, that is room for 1000
// contours.
struct EditOutline {
    int32_t count = 0, capacity = 0, dir_capacity = 6002;
    std::vector<int16_t> t;
    std::vector<float> x, y;
    std::vector<int16_t> dir = std::vector<int16_t>(6002);
    std::vector<int32_t> marks;

    EditOutline(const std::vector<P> &in, int32_t room)
    {
        std::vector<int16_t> ts;
        std::vector<float> xs, ys;
        for (const P &p : in) {
            ts.push_back(p.t);
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
        init(ts, xs, ys, room);
    }
    EditOutline(const std::vector<int16_t> &ts, const std::vector<float> &xs,
                const std::vector<float> &ys, int32_t room)
    {
        init(ts, xs, ys, room);
    }
    // Sizes the point arrays once, to count + room, so an edit can add points in place: 10 points
    // with room 400 give 410 entries. The directory is built last because it is derived from the
    // filled arrays.
    void init(const std::vector<int16_t> &ts, const std::vector<float> &xs,
              const std::vector<float> &ys, int32_t room)
    {
        count = static_cast<int32_t>(ts.size());
        capacity = count + room;
        t.assign(capacity, 0);
        x.assign(capacity, 0.0f);
        y.assign(capacity, 0.0f);
        marks.assign(capacity, 0);
        for (int32_t i = 0; i < count; ++i) {
            t[i] = ts[i];
            x[i] = xs[i];
            y[i] = ys[i];
        }
        rebuild();
    }
    // Has to follow any change to the points that does not update dir itself. The status is not
    // kept here; outline_consistent does its own build and reports that one.
    void rebuild()
    {
        int32_t st = 0;
        build_contour_directory(t.data(), x.data(), y.data(), &count, dir.data(), &dir_capacity,
                                &st);
    }
    std::vector<P> points() const
    {
        std::vector<P> out;
        for (int32_t i = 0; i < count; ++i)
            out.push_back({t[i], x[i], y[i]});
        return out;
    }
    // Clears the spare entries too, so no old mark waits in a slot that a later insert brings into
    // use.
    void clear_marks() { std::fill(marks.begin(), marks.end(), 0); }
};

inline std::string show(const std::vector<P> &ps)
{
    std::string s;
    for (const P &p : ps)
        s += std::to_string(p.t) + " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return s;
}

// Point lists equal within tol, types exactly.
inline ::testing::AssertionResult same_points(const std::vector<P> &got,
                                              const std::vector<P> &want, float tol = 1e-3f)
{
    // Sizes come first since the loop indexes want by positions of got. ok also ends the loop at
    // the first difference, and a NaN coordinate fails because no comparison with it is true.
    bool ok = got.size() == want.size();
    for (size_t i = 0; ok && i < got.size(); ++i)
        ok = got[i].t == want[i].t && std::fabs(got[i].x - want[i].x) <= tol &&
             std::fabs(got[i].y - want[i].y) <= tol;
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got  " << show(got) << "\nwant " << show(want);
}

// The directory describes the list as a fresh build does, every contour
// starts with 12 and holds no other 12, types are known, coordinates finite,
// and (closed_only) every contour of two or more points is closed.
inline ::testing::AssertionResult outline_consistent(const EditOutline &o, bool closed_only,
                                                     bool full_directory = true)
{
    std::vector<int16_t> fresh(o.dir_capacity);
    int32_t st = 0, n = o.count, cap = o.dir_capacity;
    // Comes before any read of the points, since n sets how far the build reads.
    if (n < 0 || n > o.capacity)
        return ::testing::AssertionFailure() << "count " << n << " outside capacity";
    build_contour_directory(o.t.data(), o.x.data(), o.y.data(), &n, fresh.data(), &cap, &st);
    if (st != 0)
        return ::testing::AssertionFailure() << "directory rebuild status " << st;
    int32_t c1 = 0, l1 = 0, c2 = 0, l2 = 0;
    count_contours(fresh.data(), &c1, &l1);
    count_contours(o.dir.data(), &c2, &l2);
    if (c1 != c2 || l1 != l2)
        return ::testing::AssertionFailure() << "directory has " << c2 << " contours to " << l2
                                             << ", list " << c1 << " to " << l1;
    const int32_t words = 6 * c1 + 2;
    for (int32_t k = 0; k < c1; ++k) {
        int32_t o1, d1, f1, e1, o2, d2, f2, e2;
        contour_range(fresh.data(), k, &o1, &d1, &f1, &e1);
        contour_range(o.dir.data(), k, &o2, &d2, &f2, &e2);
        if (f1 != f2 || e1 != e2)
            return ::testing::AssertionFailure() << "contour " << k << " range differs";
        if (o.t[f1] != 12)
            return ::testing::AssertionFailure() << "contour " << k << " starts with " << o.t[f1];
        for (int32_t i = f1; i <= e1; ++i) {
            if ((i > f1 && o.t[i] == 12) || o.t[i] < 12 || o.t[i] > 15)
                return ::testing::AssertionFailure() << "type " << o.t[i] << " at " << i;
            if (!std::isfinite(o.x[i]) || !std::isfinite(o.y[i]))
                return ::testing::AssertionFailure() << "coordinate not finite at " << i;
        }
        // Compares without tolerance: the closing point has to equal the start exactly, so an edit
        // that shifts just one of them by a rounding step fails. A lone point has e1 == f1 and
        // passes.
        if (closed_only && e1 > f1 && (o.x[f1] != o.x[e1] || o.y[f1] != o.y[e1]))
            return ::testing::AssertionFailure() << "contour " << k << " (" << f1 << ".." << e1
                                                 << ") is open";
    }
    // Left out when the caller expects other words to differ; the counts and ranges have been
    // compared by then in any case. For two contours words is 14.
    if (full_directory)
        for (int32_t w = 0; w < words; ++w)
            if (fresh[w] != o.dir[w])
                return ::testing::AssertionFailure() << "directory word " << w << " differs";
    return ::testing::AssertionSuccess();
}
