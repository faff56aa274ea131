#include "stems/stem_geometry.h"

#include "outline/contour_directory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Closed contour of n points (n - 1 corners on a circle-ish polygon, then
// the closing point), counter-clockwise when ccw.
void add_contour(std::vector<int16_t> &t, std::vector<float> &x, std::vector<float> &y, int n,
                 float cx, float r, bool ccw)
{
    const float px[] = {-1, 1, 1, 0, -1, -1};
    const float py[] = {-1, -1, 1, 1.5f, 1, 0};
    int m = n - 1;
    for (int i = 0; i <= m; ++i) {
        int k = i % m;
        if (!ccw)
            k = (m - k) % m;
        t.push_back(i == 0 ? 12 : 13);
        x.push_back(cx + r * px[k]);
        y.push_back(r * py[k]);
    }
}

}  // namespace

TEST(StemRecordCopies, ContourTableFromADirectory)
{
    // Two contours of 5 and 7 points; the second inside the first, reversed.
    std::vector<int16_t> t;
    std::vector<float> x, y;
    add_contour(t, x, y, 5, 0, 100, true);
    add_contour(t, x, y, 7, 0, 10, false);
    int32_t n = (int32_t)t.size(), cap = 6 * 2 + 2, st = -1;
    std::vector<int16_t> dir(cap);
    build_contour_directory(t.data(), x.data(), y.data(), &n, dir.data(), &cap, &st);
    ASSERT_EQ(st, 0);

    JJChar *ch = NewJJChar(2, n);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(fill_contour_table(dir.data(), &ch->contours), 0);
    ASSERT_EQ(ch->contours.count, 2);
    EXPECT_EQ(ch->contours.last[0], 4);
    EXPECT_EQ(ch->contours.last[1], 11);
    EXPECT_EQ(ch->contours.orientation[0], -ch->contours.orientation[1]);
    EXPECT_EQ(ch->contours.contour_class[0] + 1, ch->contours.contour_class[1]);
    EXPECT_EQ(ch->contours.third[1], 0);

    EXPECT_EQ(copy_pointlist(n, t.data(), x.data(), y.data(), &ch->points), 0);
    EXPECT_EQ(ch->points.count, n);
    EXPECT_EQ(ch->points.types[5], 12);
    EXPECT_EQ(ch->points.x[6], x[6]);
    EXPECT_EQ(ch->points.y[11], y[11]);

    // A record too small for the outline is left alone.
    JJChar *small = NewJJChar(1, 3);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(fill_contour_table(dir.data(), &small->contours), 17);
    EXPECT_EQ(small->contours.count, 0);
    EXPECT_EQ(copy_pointlist(n, t.data(), x.data(), y.data(), &small->points), 17);
    EXPECT_EQ(small->points.count, 0);
    FreeJJChar(small);
    free(small);
    FreeJJChar(ch);
    free(ch);
}
