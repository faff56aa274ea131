// The recognition drivers: the stem list they hand back, the capacity
// check, the cubic and quadratic conversions, the diagonal pair lists and
// the frame around an outline.
#include "stem_glyph_support.h"
#include "stem_test_support.h"

#include "outline/contour_directory.h"
#include "stems/stem_recognition.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace stemtest;

namespace {

// The caller's side of stemrec: stem arrays for seven times the capacity
// and pair lists for twice it.
struct Output {
    int16_t capacity;
    int16_t count = -1, status = -1;
    std::vector<float> coords, widths;
    std::vector<uint32_t> types;
    std::vector<int32_t> indices;
    int32_t n1 = -1, n2 = -1;
    std::vector<StemDiagPair> pairs1, pairs2;
    explicit Output(int16_t cap)
        : capacity(cap), coords(8 * 7 * cap + 8), widths(7 * cap + 1), types(7 * cap + 1),
          indices(4 * 7 * cap + 4), pairs1(2 * cap + 1), pairs2(2 * cap + 1)
    {
    }
};

void run_stemrec(const Outline &o, Output *out, const int32_t *tolerance = nullptr,
                 float upm = 1000)
{
    const std::vector<int32_t> classes(std::max(o.contours, 1), -1), zeros(classes.size(), 0);
    const int32_t n = o.size();
    int16_t mode = 0;
    stemrec(&mode, tolerance, &n, classes.data(), zeros.data(), o.t.data(), o.x.data(),
            o.y.data(), &out->count, out->coords.data(), out->widths.data(), out->types.data(),
            out->indices.data(), &out->capacity, &out->status, &upm, &out->n1,
            out->pairs1.data(), &out->n2, out->pairs2.data());
}

Outline bars(int n)
{
    Outline o;
    for (int i = 0; i < n; ++i)
        o.rect(200.0f * i, 0, 200.0f * i + 40, 800);
    return o;
}

using StemDrivers = StemStateTest;

}  // namespace

// Sixteen counts up to the capacity pass; one above it is an overflow
// that hands back nothing.
TEST_F(StemDrivers, CapacityBoundary)
{
    const Outline o = bars(3);
    StemRecognitionRun run;
    int16_t mode = 0;
    const std::vector<int32_t> classes(3, -1), zeros(3, 0);
    const int32_t n = o.size(), tolerance = 0;
    const float upm = 1000;
    ASSERT_EQ(stem_recognise(&run, &mode, &tolerance, &n, classes.data(), zeros.data(),
                             o.t.data(), o.x.data(), o.y.data(), &upm),
              0);
    const StemResultTable &r = run.result;
    const int32_t largest =
        std::max({r.n_hstems, r.n_vstems, r.n_yext, r.n_xext, r.n_yext_linked, r.n_xext_linked,
                  r.n_yext_mixed, r.n_xext_mixed, r.n_aux15, r.n_aux14, r.n_dsegs, r.n_t8,
                  r.n_t9, r.n_t10, r.n_t11, r.n_t5});
    const int32_t stems = r.n_stems;
    stem_recognition_release(&run);
    ASSERT_EQ(largest, 6); // three bars: six free top and bottom edges
    struct Case {
        int16_t capacity, status, count;
    };
    for (const Case &c : {Case{6, 0, (int16_t)stems}, Case{5, 6, 0}, Case{7, 0, (int16_t)stems},
                          Case{0, 6, 0}}) {
        SCOPED_TRACE(c.capacity);
        Output out(std::max<int16_t>(c.capacity, 1));
        out.capacity = c.capacity;
        testing::internal::CaptureStdout();
        run_stemrec(o, &out);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.status, c.status);
        EXPECT_EQ(out.count, c.count);
        EXPECT_EQ(out.n1, 0);
        EXPECT_EQ(out.n2, 0);
        EXPECT_EQ(printed, c.status == 6 ? " stem rcognition overflow ! \n" : "");
    }
}

// Each stem as type, width, four points and eight coordinates, both x of
// an edge before its two y; a null tolerance counts as 0.
TEST_F(StemDrivers, StemListLayout)
{
    Outline o;
    o.rect(100, 0, 200, 1000);
    Output out(10);
    run_stemrec(o, &out);
    ASSERT_EQ(out.status, 0);
    ASSERT_EQ(out.count, 3);
    const int k = 2; // after the two free horizontal edges
    EXPECT_EQ(out.types[k], 2u);
    EXPECT_EQ(std::fabs(out.widths[k]), 100);
    const float *c = &out.coords[8 * k];
    const int32_t *p = &out.indices[4 * k];
    EXPECT_EQ(c[0], o.x[p[0]]);
    EXPECT_EQ(c[1], o.x[p[1]]);
    EXPECT_EQ(c[2], o.y[p[0]]);
    EXPECT_EQ(c[3], o.y[p[1]]);
    EXPECT_EQ(c[4], o.x[p[2]]);
    EXPECT_EQ(c[5], o.x[p[3]]);
    EXPECT_EQ(c[6], o.y[p[2]]);
    EXPECT_EQ(c[7], o.y[p[3]]);
    EXPECT_EQ(out.widths[k], c[4] - c[0]);

    // A leaning side within the tolerance only.
    Outline lean;
    lean.polygon({{100, 0}, {200, 0}, {203, 1000}, {100, 1000}});
    const int32_t five = 5;
    for (const int32_t *tolerance : {static_cast<const int32_t *>(nullptr), &five}) {
        Output o2(10);
        run_stemrec(lean, &o2, tolerance);
        ASSERT_EQ(o2.status, 0);
        bool vertical = false;
        for (int i = 0; i < o2.count; ++i)
            vertical |= o2.types[i] == 2 && o2.indices[4 * i] != o2.indices[4 * i + 2];
        EXPECT_EQ(vertical, tolerance != nullptr);
    }
}

namespace {

// A cubic glyph and its directory in the units of the font.
struct Cubic {
    std::vector<int16_t> t;
    std::vector<float> x, y;
    std::vector<int16_t> directory = std::vector<int16_t>(6 * 200 + 2);
    std::vector<int32_t> classes, zeros;
};

bool read_cubic(const char *file, const char *name, Cubic *g)
{
    t1test::Font font;
    if (!font.open(std::string(latin_modern_dir()) + "/" + file))
        return false;
    t1test::Decoder dec;
    dec.attach(font.font);
    const int32_t index = glyph_index(font, name);
    if (index < 0)
        return false;
    const t1test::Glyph d = dec.glyph(font.font, index);
    for (const t1_point &p : d.points) {
        g->t.push_back((int16_t)p.type);
        g->x.push_back((float)p.x);
        g->y.push_back((float)p.y);
    }
    const int32_t n = (int32_t)g->t.size(), room = (int32_t)g->directory.size();
    int32_t status = 0;
    build_contour_directory(g->t.data(), g->x.data(), g->y.data(), &n, g->directory.data(),
                            &room, &status);
    g->classes.assign(d.contours, -1);
    g->zeros.assign(d.contours, 0);
    return status == 0 && d.status == 0;
}

}  // namespace

// The cubic driver on a real glyph: one point per input point, so the
// stems' point indices name the glyph's own points.
TEST_F(StemDrivers, CubicGlyph)
{
    Cubic g;
    ASSERT_TRUE(read_cubic("lmss10.pfb", "H", &g));
    Output out(500);
    int16_t mode = 1;
    const int32_t n = (int32_t)g.t.size(), tolerance = 0;
    const float upm = 1000;
    stemrec_be(&mode, &tolerance, g.directory.data(), &n, g.classes.data(), g.zeros.data(),
               g.t.data(), g.x.data(), g.y.data(), &out.count, out.coords.data(),
               out.widths.data(), out.types.data(), out.indices.data(), &out.capacity,
               &out.status, &upm, &out.n1, out.pairs1.data(), &out.n2, out.pairs2.data());
    ASSERT_EQ(out.status, 0);
    EXPECT_EQ(mode, 1);
    std::vector<std::pair<float, float>> v;
    for (int k = 0; k < out.count; ++k) {
        for (int e = 0; e < 4; ++e) {
            const int32_t p = out.indices[4 * k + e];
            ASSERT_GE(p, 0);
            ASSERT_LT(p, n);
            // Straight stems' points are the glyph's corners, unmoved.
            EXPECT_EQ(out.coords[8 * k + (e < 2 ? e : e + 2)], g.x[p]);
        }
        if (out.types[k] == 2 && out.indices[4 * k] != out.indices[4 * k + 2])
            v.emplace_back(std::min(out.coords[8 * k], out.coords[8 * k + 4]),
                           std::max(out.coords[8 * k], out.coords[8 * k + 4]));
    }
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end()); // the crossbar splits a side in two
    // The two uprights, 89 units wide (a StemSnapV width of the font).
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].second - v[0].first, 89);
    EXPECT_EQ(v[1].second - v[1].first, 89);
}

// Outlines the conversion cannot hold, or whose directory names more
// points than the caller has, are refused before anything runs.
TEST_F(StemDrivers, ConversionLimits)
{
    Outline o;
    o.rect(0, 0, 100, 1000);
    std::vector<int16_t> directory(20);
    const int32_t n = o.size(), room = 20;
    int32_t status = 0;
    build_contour_directory(o.t.data(), o.x.data(), o.y.data(), &n, directory.data(), &room,
                            &status);
    ASSERT_EQ(status, 0);
    struct Case {
        const char *name;
        int32_t n;
        int16_t status;
    };
    const Case cases[] = {
        {"as it is", n, 0},
        {"fewer points than the directory", n - 1, 6},
        {"more than the conversion holds", kStemConversionPoints + 1, 6},
    };
    for (bool quadratic : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (quadratic ? " quadratic" : " cubic"));
            Output out(10);
            std::vector<int16_t> t = o.t;
            std::vector<float> x = o.x, y = o.y;
            const std::vector<int32_t> classes{-1}, zeros{0};
            int16_t mode = 0;
            const float upm = 1000;
            testing::internal::CaptureStdout();
            (quadratic ? stemrec_qq : stemrec_be)(
                &mode, nullptr, directory.data(), &c.n, classes.data(), zeros.data(), t.data(),
                x.data(), y.data(), &out.count, out.coords.data(), out.widths.data(),
                out.types.data(), out.indices.data(), &out.capacity, &out.status, &upm, &out.n1,
                out.pairs1.data(), &out.n2, out.pairs2.data());
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(out.status, c.status);
            EXPECT_EQ(out.count, c.status == 0 ? 3 : 0);
        }
    }
}

// A pair is kept once, whether offered again, reversed, or as other points
// at the same positions; a full list takes no more.
TEST(StemAddPair, DuplicatesAndCapacity)
{
    const float xs[] = {0, 10, 0, 10, 5};
    const float ys[] = {0, 20, 0, 20, 5};
    struct Case {
        const char *name;
        std::vector<std::pair<int32_t, int32_t>> offered;
        int32_t capacity, count;
    };
    const Case cases[] = {
        {"twice", {{0, 1}, {0, 1}}, 4, 1},
        {"reversed", {{0, 1}, {1, 0}}, 4, 1},
        {"same positions", {{0, 1}, {2, 3}, {3, 2}}, 4, 1},
        {"different", {{0, 1}, {0, 4}, {4, 1}}, 4, 3},
        {"full", {{0, 1}, {0, 4}, {4, 1}}, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<StemDiagPair> list(4);
        int32_t count = 0, last = 0;
        for (const auto &p : c.offered)
            last = stem_addpair(list.data(), &count, c.capacity, p.first, p.second, xs, ys);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(last, std::string(c.name) == "full" ? 1 : 0);
        EXPECT_EQ(list[0].a, 0);
        EXPECT_EQ(list[0].b, 1);
    }
}

// Type-8 stems give pairs of their edges' starts and of their ends; when
// the edges run in opposite directions the second edge is taken reversed.
TEST(StemDiagPairs, EdgeDirections)
{
    struct Case {
        bool opposite;
        StemDiagPair first, second;
    };
    for (const Case &c : {Case{false, {0, 2}, {1, 3}}, Case{true, {0, 3}, {1, 2}}}) {
        StemRun r;
        Outline o;
        o.rect(0, 0, 50, 100);
        ASSERT_EQ(r.load(o, 1000), 0);
        // Edge 1 from (0, 0) up to (0, 100); edge 2 at x = 50, up or down.
        const float xs[] = {0, 0, 50, 50};
        const float ys[] = {0, 100, c.opposite ? 100.0f : 0.0f, c.opposite ? 0.0f : 100.0f};
        StemResultTable &t = r.result;
        t.n_stems = 1;
        t.type[0] = 8;
        t.p1[0] = 0, t.p2[0] = 1, t.p3[0] = 2, t.p4[0] = 3;
        t.x1[0] = xs[0], t.y1[0] = ys[0], t.x2[0] = xs[1], t.y2[0] = ys[1];
        t.x3[0] = xs[2], t.y3[0] = ys[2], t.x4[0] = xs[3], t.y4[0] = ys[3];
        t.n_yext = 4;
        for (int i = 0; i < 4; ++i)
            t.yext_point[i] = i;
        t.n_xext = 0;
        std::vector<StemDiagPair> l1(2), l2(2);
        int32_t n1 = -1, n2 = -1;
        stem_collect_diag_pairs(&t, xs, ys, 2, &n1, l1.data(), &n2, l2.data());
        ASSERT_EQ(n1, 2);
        EXPECT_EQ(n2, 0);
        EXPECT_EQ(l1[0].a, c.first.a);
        EXPECT_EQ(l1[0].b, c.first.b);
        EXPECT_EQ(l1[1].a, c.second.a);
        EXPECT_EQ(l1[1].b, c.second.b);
    }
}

// The frame: a tenth of the size around the box, five points in front,
// the directory rebuilt; refused when the points or the directory have no
// room, with the outline as it was.
TEST(StemFrame, AddAndDrop)
{
    Outline o;
    o.rect(100, 0, 500, 700);
    struct Case {
        const char *name;
        int32_t point_room, directory_room, result;
    };
    const Case cases[] = {
        {"room", 20, 20, 0},
        {"points full", o.size() + 4, 20, 1},
        {"directory full", 20, 8, 17},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> t(20, 0), directory(20, 0);
        std::vector<float> x(20, 0), y(20, 0);
        std::copy(o.t.begin(), o.t.end(), t.begin());
        std::copy(o.x.begin(), o.x.end(), x.begin());
        std::copy(o.y.begin(), o.y.end(), y.begin());
        int32_t n = o.size();
        const float size = 1000;
        float left = 0, bottom = 0, right = 0, top = 0;
        EXPECT_EQ(stem_addframe(&n, t.data(), x.data(), y.data(), &c.point_room, directory.data(),
                                &c.directory_room, nullptr, &size, &left, &bottom, &right, &top),
                  c.result);
        if (c.result != 0) {
            EXPECT_EQ(n, o.size());
            EXPECT_TRUE(std::equal(o.x.begin(), o.x.end(), x.begin()));
            EXPECT_TRUE(std::equal(o.t.begin(), o.t.end(), t.begin()));
            continue;
        }
        EXPECT_EQ(n, o.size() + 5);
        EXPECT_EQ(left, 0);
        EXPECT_EQ(bottom, -100);
        EXPECT_EQ(right, 600);
        EXPECT_EQ(top, 800);
        int32_t contours = 0, total = 0, orientation = 0, cls = 0, first = 0, last = 0, st = 0;
        count_contours(directory.data(), &contours, &total);
        EXPECT_EQ(contours, 2);
        EXPECT_EQ(total, n);
        const int32_t k = 1;
        vq4poi(directory.data(), &k, &orientation, &cls, &first, &last, &st);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(last, 5);
        EXPECT_EQ(t[0], 12);
        EXPECT_EQ(x[1], 0);
        EXPECT_EQ(y[1], 800);
        EXPECT_EQ(x[2], 600);

        // Stems touching the frame's sides lose their width; others and
        // zero widths stay.
        const int32_t stems = 3;
        float widths[] = {100, 0, 40};
        const uint32_t types[] = {2, 2, 1};
        const int32_t indices[] = {0, 1, 5, 6, 0, 1, 2, 3, 5, 6, 7, 8};
        EXPECT_EQ(stem_dropframe(&stems, widths, types, indices, x.data(), y.data(), &left,
                                 &bottom, &right),
                  0);
        EXPECT_EQ(widths[0], 0);
        EXPECT_EQ(widths[1], 0);
        EXPECT_EQ(widths[2], 40);
    }
}
