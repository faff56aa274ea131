// Locating a click on the outline: on Latin Modern glyphs in cubic and
// quadratic form the located position is as near as the nearest outline
// point found by dense sampling (within one unit), and the edge cases of
// each kind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "char_fixture.h"
#include "outline/char_contours.h"
#include "outline/char_locate.h"
#include "outline/curve_tangents.h"

namespace {

using Curve = std::function<Pt(double)>;

// The pieces of an outline as point functions on [0, 1]: cubic segments, or
// quadratic pieces with implied on-curve points between two controls.
std::vector<Curve> pieces_of(rws_char *ch)
{
    std::vector<Curve> out;
    const bool cubic = rws_char_get_kind(ch) == RWS_KIND_CUBIC;
    const int32_t contours = rws_char_contour_count(ch);
    for (int32_t c = 0; c < contours; ++c) {
        int32_t f, l, closed;
        rws_char_contour_range(ch, c, &f, &l, &closed);
        auto at = [&](int32_t i) { return Pt{ch->xs[i], ch->ys[i]}; };
        int32_t i = f;
        while (i < l) {
            if (ch->types[i + 1] != 14) {
                const Pt a = at(i), b = at(i + 1);
                out.push_back([a, b](double t) { return Pt{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; });
                ++i;
            } else if (cubic) {
                const Pt p[4] = {at(i), at(i + 1), at(i + 2), at(i + 3)};
                const std::vector<Pt> v(p, p + 4);
                out.push_back([v](double t) { return cubic_at(v.data(), t); });
                i += 3;
            } else {
                Pt a = at(i);
                int32_t k = i + 1;
                while (k < l && ch->types[k] == 14) {
                    const Pt c1 = at(k);
                    const Pt b = ch->types[k + 1] == 14 ? Pt{(c1.x + ch->xs[k + 1]) / 2, (c1.y + ch->ys[k + 1]) / 2}
                                                        : at(k + 1);
                    out.push_back([a, c1, b](double t) { return quad_at(a, c1, b, t); });
                    a = b;
                    ++k;
                }
                i = k;
            }
        }
    }
    return out;
}

double brute_force(const std::vector<Curve> &pieces, Pt q)
{
    double best = 1e300;
    for (const Curve &c : pieces)
        best = std::min(best, distance_to_curve(q, c, 200));
    return best;
}

}  // namespace

TEST(Locate, WithinOneUnitOfBruteForce)
{
    int tried = 0, located = 0;
    for (const char *label : {"lmr10/B", "lmr10/g", "lmr10/S", "lmr10/a"}) {
        for (int32_t kind : {RWS_KIND_CUBIC, RWS_KIND_QUADRATIC}) {
            SCOPED_TRACE(std::string(label) + " kind " + std::to_string(kind));
            CharPtr ch = glyph_char(label, kind);
            const std::vector<Curve> pieces = pieces_of(ch.get());
            ASSERT_FALSE(pieces.empty());
            for (const Curve &piece : pieces) {
                for (double t : {0.3, 0.5, 0.7}) {
                    const Pt p = piece(t), a = piece(t - 0.01), b = piece(t + 0.01);
                    const double len = std::hypot(b.x - a.x, b.y - a.y);
                    if (len == 0)
                        continue;
                    for (double side : {-4.0, 4.0}) {
                        const Pt q{p.x - side * (b.y - a.y) / len, p.y + side * (b.x - a.x) / len};
                        rwb_location loc;
                        ++tried;
                        if (!rwb_locate(ch.get(), static_cast<float>(q.x), static_cast<float>(q.y), &loc))
                            continue;
                        ++located;
                        const Pt at{loc.x, loc.y};
                        EXPECT_NEAR(dist(q, at), brute_force(pieces, q), 1.0) << q.x << " " << q.y;
                        EXPECT_LE(brute_force(pieces, at), 1.0);
                        EXPECT_GE(loc.point, 0);
                        EXPECT_GE(loc.contour, 0);
                    }
                }
            }
        }
    }
    // Clicks beside a piece's middle are located nearly always; misses
    // are clicks whose foot falls just outside a short straight piece.
    EXPECT_GE(located * 100, tried * 95) << located << " of " << tried;
}

TEST(Locate, EdgeCasesByKind)
{
    const std::vector<P> square = {{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 100},
                                   {13, 0, 0}};
    struct Case {
        const char *what;
        int32_t kind;
        std::vector<P> pts;
        float x, y;
        int32_t found;
        rwb_location want;
    } cases[] = {
        {"cubic straight segment: its start and the foot", RWS_KIND_CUBIC, square, 40, 3, 1,
         {0, 0, 40, 0}},
        {"cubic beyond an open straight end", RWS_KIND_CUBIC,
         {{12, 0, 0}, {13, 100, 0}}, 120, 2, 0, {-1, -1, 0, 0}},
        {"Pelion closed: near the closing point, the first piece", RWS_KIND_PELION, square, 2,
         -3, 1, {0, 0, 2, 0}},
        {"Pelion side", RWS_KIND_PELION, square, 103, 60, 1, {1, 0, 100, 60}},
        {"Pelion open: near its last point", RWS_KIND_PELION,
         {{12, 0, 0}, {13, 100, 0}, {13, 100, 100}}, 101, 104, 0, {-1, -1, 0, 0}},
        {"quadratic without implied points: the segment start", RWS_KIND_QUADRATIC,
         {{12, 0, 0}, {13, 100, 0}, {14, 150, 50}, {13, 100, 100}, {13, 0, 100}, {13, 0, 0}},
         50, 102, 1, {3, 0, 50, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CharPtr ch = make_char(c.kind, 1000, c.pts);
        rwb_location loc{7, 7, 7, 7};
        EXPECT_EQ(rwb_locate(ch.get(), c.x, c.y, &loc), c.found);
        EXPECT_EQ(loc.point, c.want.point);
        EXPECT_EQ(loc.contour, c.want.contour);
        EXPECT_NEAR(loc.x, c.want.x, 1e-3);
        EXPECT_NEAR(loc.y, c.want.y, 1e-3);
    }
    // With implied points the answer is the contour's first point.
    CharPtr q = make_char(RWS_KIND_QUADRATIC, 1000,
                          {{12, 0, 0}, {13, 100, 0}, {14, 150, 30}, {14, 150, 70}, {13, 100, 100},
                           {13, 0, 100}, {13, 0, 0}, {12, 300, 0}, {13, 400, 0}, {13, 400, 50},
                           {13, 300, 0}});
    rwb_location loc;
    EXPECT_EQ(rwb_qq_has_implied(q.get()), 1);
    ASSERT_EQ(rwb_locate(q.get(), 350, -2, &loc), 1);
    EXPECT_EQ(loc.point, 7);
    EXPECT_EQ(loc.contour, 1);
    // A scan character leaves the record alone.
    CharPtr scan = make_char(RWS_KIND_SCAN, 1000, {});
    rwb_location keep{5, 6, 7, 8};
    EXPECT_EQ(rwb_locate(scan.get(), 1, 1, &keep), 0);
    EXPECT_EQ(keep.point, 5);
    EXPECT_EQ(rwb_locate(scan.get(), 1, 1, nullptr), 0);
}

// rwb_locate_vq_snap on single pieces of Pelion contours with the curve-run
// fit's arrays: a position beside the first half of a curve piece goes onto
// the circle tangent at its start, beside the second half onto the circle
// tangent at its end (on a circle of curve points both are that circle);
// a straight piece projects; a position behind the start or past the end
// is not placed and keeps its values.
TEST(Locate, VqSnapPlacesOnThePiecesArcs)
{
    const double kDeg = 3.14159265358979 / 180;
    struct Contour {
        std::vector<int16_t> t;
        std::vector<float> x, y;
        std::vector<float> a[6];
        void fit()
        {
            for (auto &v : a)
                v.assign(t.size(), 0);
            const int32_t f = 1, l = static_cast<int32_t>(t.size());
            fit_curve_runs(&f, &l, t.data(), x.data(), y.data(), a[0].data(), a[1].data(),
                           a[2].data(), a[3].data(), a[4].data(), a[5].data());
        }
        int32_t snap(int32_t k, float *px, float *py) const
        {
            return rwb_locate_vq_snap(t.data(), x.data(), y.data(), a[0].data(), a[1].data(),
                                      a[2].data(), a[3].data(), a[4].data(), a[5].data(), k, px,
                                      py);
        }
    };
    // A whole circle of eight curve points, radius 1000; an open arc from
    // 0 to 90 degrees ending at a corner; a square of corners.
    Contour ring, arc, square;
    for (int k = 0; k <= 8; ++k) {
        ring.t.push_back(k == 0 ? 12 : 14);
        ring.x.push_back(static_cast<float>(1000 * std::cos(k % 8 * 45 * kDeg)));
        ring.y.push_back(static_cast<float>(1000 * std::sin(k % 8 * 45 * kDeg)));
    }
    for (int k = 0; k <= 9; ++k) {
        arc.t.push_back(k == 0 ? 12 : k == 9 ? 13 : 14);
        arc.x.push_back(static_cast<float>(1000 * std::cos(k * 10 * kDeg)));
        arc.y.push_back(static_cast<float>(1000 * std::sin(k * 10 * kDeg)));
    }
    arc.t.push_back(13);
    arc.x.push_back(arc.x[0]);
    arc.y.push_back(arc.y[0]);
    square.t = {12, 13, 13, 13, 13};
    square.x = {0, 100, 100, 0, 0};
    square.y = {0, 0, 100, 100, 0};
    for (Contour *c : {&ring, &arc, &square})
        c->fit();

    struct Case {
        const char *what;
        const Contour &c;
        int32_t k;
        float px, py;
        int32_t result;
        float wx, wy, tol;
    };
    auto polar = [&](double r, double deg) {
        return std::pair<float, float>(static_cast<float>(r * std::cos(deg * kDeg)),
                                       static_cast<float>(r * std::sin(deg * kDeg)));
    };
    const auto out100 = polar(1100, 100), on100 = polar(1000, 100);
    const auto in125 = polar(900, 125), on125 = polar(1000, 125);
    const auto at80 = polar(1050, 80), at145 = polar(1050, 145);
    const auto near87 = polar(1040, 87), on87 = polar(1000, 87);
    const Case cases[] = {
        {"first half, outside", ring, 2, out100.first, out100.second, 0, on100.first,
         on100.second, 0.5f},
        {"second half, inside", ring, 2, in125.first, in125.second, 0, on125.first,
         on125.second, 0.5f},
        {"behind the start", ring, 2, at80.first, at80.second, 1, at80.first, at80.second, 0},
        {"past the end", ring, 2, at145.first, at145.second, 1, at145.first, at145.second, 0},
        {"into a corner: its arriving tangent", arc, 8, near87.first, near87.second, 0,
         on87.first, on87.second, 2.0f},
        {"straight piece", square, 0, 30, 20, 0, 30, 0, 0},
        {"behind a straight piece", square, 0, -10, 5, 1, -10, 5, 0},
    };
    for (const Case &c : cases) {
        float px = c.px, py = c.py;
        EXPECT_EQ(c.c.snap(c.k, &px, &py), c.result) << c.what;
        EXPECT_NEAR(px, c.wx, c.tol) << c.what;
        EXPECT_NEAR(py, c.wy, c.tol) << c.what;
    }
}
