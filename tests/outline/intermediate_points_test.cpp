/*
 * The tests resample contours into points about one spacing apart. zwischenpunkte_be and
 * zwischenpunkte_qq take one contour and write to buffers of the caller, with a capacity to
 * respect; zwischenpunkte takes a whole outline through its contour directory and hands back four
 * arrays that the caller must free. Type 12 starts a contour, 13 ends a line or curve, and 14 is a
 * control point or, for kind 1, a point on the curve itself.
 */
#include "outline/intermediate_points.h"

#include "outline/contour_directory.h"
#include "outline/zyvmalloc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The buffers hold 64 entries, so a capacity passed with them must not exceed 64.
struct Out {
    std::vector<int16_t> t = std::vector<int16_t>(64);
    std::vector<float> x = std::vector<float>(64), y = std::vector<float>(64);
    int32_t count = 0;
};

} // namespace

TEST(IntermediatePoints, CubicAndQuadraticSpacingTable)
{
    struct Case {
        const char *what;
        int32_t degree; // 3 cubic, 2 quadratic
        std::vector<int16_t> types;
        std::vector<float> x, y;
        // Spacing is 1. A line takes whole steps and its last step absorbs the rest: 3.5 gives 1,
        // 2 and then 3.5, with no point at 3. A curve is divided evenly instead, so 2.5 becomes
        // three parts of about 0.83.
        std::vector<float> want_x; // all points lie on y = 0
    };
    const std::vector<Case> table = {
        {"line shorter than the spacing: only its end", 3, {12, 13}, {0, 0.6f}, {0, 0}, {0, 0.6f}},
        {"line of 3.5 spacings", 3, {12, 13}, {0, 3.5f}, {0, 0}, {0, 1, 2, 3.5f}},
        {"quadratic branch, same line", 2, {12, 13}, {0, 3.5f}, {0, 0}, {0, 1, 2, 3.5f}},
        {"straight cubic of 2.5 spacings: thirds", 3, {12, 14, 14, 13}, {0, 2.5f / 3, 5.0f / 3, 2.5f},
         {0, 0, 0, 0}, {0, 2.5f / 3, 5.0f / 3, 2.5f}},
        {"straight quadratic of 2.5 spacings: thirds", 2, {12, 14, 13}, {0, 1.25f, 2.5f}, {0, 0, 0},
         {0, 2.5f / 3, 5.0f / 3, 2.5f}},
        // The next line runs from the skipped point.
        {"unknown types are skipped", 3, {12, 7, 13}, {0, 9, 0.5f}, {0, 0, 0}, {0, 8, 7, 6, 5, 4, 3, 2, 0.5f}},
    };
    for (const auto &tc : table) {
        Out o;
        const int32_t last = static_cast<int32_t>(tc.types.size()) - 1;
        const int32_t r =
            tc.degree == 3
                ? zwischenpunkte_be(tc.types.data(), tc.x.data(), tc.y.data(), 0, last, o.t.data(),
                                    o.x.data(), o.y.data(), &o.count, 64, 1.0f)
                : zwischenpunkte_qq(tc.types.data(), tc.x.data(), tc.y.data(), 0, last, o.t.data(),
                                    o.x.data(), o.y.data(), &o.count, 64, 1.0f);
        ASSERT_EQ(r, 0) << tc.what;
        ASSERT_EQ(o.count, static_cast<int32_t>(tc.want_x.size())) << tc.what;
        EXPECT_EQ(o.t[0], 12) << tc.what;
        for (int32_t i = 0; i < o.count; ++i) {
            EXPECT_NEAR(o.x[i], tc.want_x[i], 1e-4) << tc.what << " point " << i;
            EXPECT_NEAR(o.y[i], 0, 1e-4) << tc.what;
            // The output is a plain polyline: after the start, input controls are replaced by
            // points of type 13.
            if (i > 0) {
                EXPECT_EQ(o.t[i], 13) << tc.what;
            }
        }
    }
}

TEST(IntermediatePoints, OutputCapacityIsChecked)
{
    const int16_t types[] = {12, 13};
    const float x[] = {0, 50}, y[] = {0, 0};
    // A length of 50 at spacing 1 makes 50 steps, which is 51 points with the start. A capacity of
    // exactly 51 is still refused, so a caller needs spare room.
    for (int32_t capacity : {0, 1, 10, 51}) {
        Out o;
        EXPECT_EQ(zwischenpunkte_be(types, x, y, 0, 1, o.t.data(), o.x.data(), o.y.data(), &o.count,
                                    capacity, 1.0f),
                  1)
            << capacity;
        // A refused call must not have counted past the capacity either.
        EXPECT_LE(o.count, capacity);
    }
    Out o;
    EXPECT_EQ(zwischenpunkte_be(types, x, y, 0, 1, o.t.data(), o.x.data(), o.y.data(), &o.count, 64,
                                0.0f),
              1); // a zero spacing is refused, not looped on
}

namespace {

// Runs the sampling in its constructor and owns the four arrays until it is destroyed. It must not
// be copied, since both copies would free the same arrays.
struct Sampled {
    int16_t *dir = nullptr, *types = nullptr;
    float *x = nullptr, *y = nullptr;
    int32_t status = -1;
    Sampled(int32_t kind, std::vector<int16_t> t, std::vector<float> xs, std::vector<float> ys)
    {
        std::vector<int16_t> d(64);
        const int32_t n = static_cast<int32_t>(t.size()), cap = 64;
        int32_t st = 0;
        // The directory has to be built first, because zwischenpunkte finds the contours through
        // it.
        build_contour_directory(t.data(), xs.data(), ys.data(), &n, d.data(), &cap, &st);
        status = zwischenpunkte(kind, d.data(), t.data(), xs.data(), ys.data(), &dir, &types, &x, &y);
    }
    ~Sampled()
    {
        free_and_null(reinterpret_cast<void **>(&dir));
        free_and_null(reinterpret_cast<void **>(&types));
        free_and_null(reinterpret_cast<void **>(&x));
        free_and_null(reinterpret_cast<void **>(&y));
    }
    int32_t count() const
    {
        int32_t c = 0, last = 0;
        count_contours(dir, &c, &last);
        // Points are numbered from 1 in the directory, so the last point of the last contour is
        // also the number of points.
        return last;
    }
};

} // namespace

TEST(IntermediatePoints, WholeOutlineTable)
{
    // A 100-unit square: spacing 1, 100 points a side.
    for (int32_t kind : {1, 2, 4}) {
        Sampled s(kind, {12, 13, 13, 13, 13}, {0, 100, 100, 0, 0}, {0, 0, 100, 100, 0});
        ASSERT_EQ(s.status, 0) << kind;
        // Four sides of 100 steps plus the start point make 401.
        EXPECT_NEAR(s.count(), 401, 1) << kind;
        for (int32_t i = 1; i < s.count(); ++i)
            EXPECT_NEAR(std::hypot(s.x[i] - s.x[i - 1], s.y[i] - s.y[i - 1]), 1.0f, 0.02f)
                << kind << " " << i;
    }
    Sampled tiny(2, {12, 13, 13, 12}, {0, 9, 9, 0}, {0, 0, 9, 0});
    EXPECT_EQ(tiny.status, 1);
    // A lone start point has no segment to sample.
    Sampled one(2, {12}, {0}, {0});
    EXPECT_EQ(one.status, 1);
}

TEST(IntermediatePoints, PelionArcHasEvenArcSpacing)
{
    // Closed circle of radius 50 through eight curve points: every generated
    // point lies on the circle and neighbours are about one spacing apart.
    std::vector<int16_t> t;
    std::vector<float> x, y;
    // Steps of 45 degrees; k = 8 repeats the start point and so closes the circle.
    for (int k = 0; k <= 8; ++k) {
        const double a = k * M_PI / 4;
        t.push_back(k == 0 ? 12 : 14);
        x.push_back(static_cast<float>(50 * std::cos(a)));
        y.push_back(static_cast<float>(50 * std::sin(a)));
    }
    Sampled s(1, t, x, y);
    ASSERT_EQ(s.status, 0);
    ASSERT_GT(s.count(), 200);
    // The start point is a run boundary for the tangent pass, so only the
    // arcs away from it sit on the circle exactly.
    const int32_t n = s.count();
    for (int32_t i = 0; i < n; ++i)
        EXPECT_NEAR(std::hypot(s.x[i], s.y[i]), 50.0f, i > n / 4 && i < 3 * n / 4 ? 0.05f : 2.5f) << i;
    // Steps are one spacing, shorter only where an input point is met.
    int32_t even = 0;
    for (int32_t i = n / 4 + 1; i < 3 * n / 4; ++i) {
        const float step = std::hypot(s.x[i] - s.x[i - 1], s.y[i] - s.y[i - 1]);
        EXPECT_LT(step, 1.05f) << i;
        // Adds 1 for a step within 0.05 of the spacing.
        even += std::fabs(step - 1.0f) < 0.05f;
    }
    // The loop covers about n / 2 steps. The input points at 90, 135, 180, 225 and 270 degrees lie
    // in or at the edge of that range and may each cost a short step, hence the allowance of 6.
    EXPECT_GE(even, n / 2 - 6);
}
