// Stem-preserving scaling of real glyphs through the cubic driver: a sample
// of the full sweep (bench/stem_scale_sweep) over Latin Modern and
// Ghostscript's base fonts, and the glyphs that once came back broken.
#include "stem_test_support.h"
#include "required.h"

#include "stem_scale_sweep.h"
#include "outline/cubic_to_pelion_marked.h"
#include "outline/point_types.h"
#include "stems/stem_join_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace stemtest;

namespace {

// First and last point and closed class of every contour.
std::vector<std::array<int32_t, 3>> contours_of(CubicGlyph &g)
{
    std::vector<int16_t> dir(g.directory.size());
    const int32_t n = (int32_t)g.t.size(), room = (int32_t)dir.size();
    int32_t status = 0, count = 0, total = 0;
    build_contour_directory(g.t.data(), g.x.data(), g.y.data(), &n, dir.data(), &room, &status);
    std::vector<std::array<int32_t, 3>> out;
    if (status != 0)
        return out;
    count_contours(dir.data(), &count, &total);
    for (int32_t c = 0; c < count; ++c) {
        int32_t orientation = 0, cls = 0, first = 0, last = 0;
        contour_range(dir.data(), c, &orientation, &cls, &first, &last);
        out.push_back({first, last, cls});
    }
    return out;
}

// How far a handle moved from where plain scaling puts it, beyond the
// glyph's largest stem-edge shift, on either axis.  Points are measured
// from the glyph as the digitize-and-back conversion leaves it unscaled
// (its conic segments already reshape some handles); on-curve points move
// only with the stem edges they lie on or between, so the largest of their
// moves on an axis is that axis' shift; a handle moves with its segment's
// ends, on each axis, but for one where its curve met a straight segment
// smoothly, which turns with that segment.
double worst_handle_excess(const CubicGlyph &g0, const CubicGlyph &unscaled,
                           const CubicGlyph &g, float sx, float sy, int32_t *point)
{
    const int32_t n = (int32_t)g0.t.size();
    std::vector<char> turns(n, 0);
    for (int32_t first = 0, i = 1; i <= n; ++i) {
        if (i < n && g0.t[i] != kStart)
            continue;
        for (int32_t p = first; p < i; ++p) {
            const int32_t a = stem_join_neighbour(g0.x.data(), g0.y.data(), first, i - 1, p, -1);
            const int32_t b = stem_join_neighbour(g0.x.data(), g0.y.data(), first, i - 1, p, 1);
            if (g0.t[p] == kCurve || a < 0 || b < 0 ||
                (g0.t[a] == kCurve) == (g0.t[b] == kCurve) ||
                stem_join_bend(g0.x[p] - g0.x[a], g0.y[p] - g0.y[a], g0.x[b] - g0.x[p],
                               g0.y[b] - g0.y[p]) >= kStemJoinSmooth)
                continue;
            turns[g0.t[a] == kCurve ? a : b] = 1;
        }
        first = i;
    }
    double worst = 0;
    for (int32_t axis = 0; axis < 2; ++axis) {
        const std::vector<float> &c = axis == 0 ? g.x : g.y;
        const std::vector<float> &u = axis == 0 ? unscaled.x : unscaled.y;
        const float f = axis == 0 ? sx : sy;
        auto moved = [&](int32_t i) { return (double)std::fabs(c[i] - f * u[i]); };
        double shift = 0;
        for (int32_t i = 0; i < n; ++i)
            if (g0.t[i] != kCurve)
                shift = std::max(shift, moved(i));
        for (int32_t i = 0; i < n; ++i)
            if (g0.t[i] == kCurve && !turns[i] && moved(i) - shift > worst) {
                worst = moved(i) - shift;
                *point = i;
            }
    }
    return worst;
}

class StemAdjustGlyphs : public StemStateTest {};

// One face of the sample per case.
class StemAdjustSample : public StemStateTest, public ::testing::WithParamInterface<size_t> {};

// Every face, every third glyph of the sweep of parts (the whole sweep's
// glyphs and those made of several parts) at every factor of the sweep in
// x, in y and in both, with the view's mode selectors 0 and 1 and selector
// 2: no glyph comes back turned over, crossing itself, with a segment run
// the wrong way or with a box farther from its target than unscaled; no
// part comes back resized, torn off the part it lay on or moved further
// than the scaling may leave it, like parts come back alike, parts apart
// stay apart, no gap between facing parts closes up and no counter closes;
// no smooth join bends and no segment runs backwards; the point count, the
// on/off-curve pattern and the contours stay; no handle is thrown off its
// segment (more than five units beyond the stems' shift on either axis); and
// at least 85 in 100 of the stems found before scaling keep their width
// within one unit,
// measured by their points, so a stem the scaled glyph no longer pairs
// counts as lost.  Lost are stems whose edges overlap little (the scaling
// mode divides the overlap ratio by the factor, so the first pass no
// longer pairs them) and the stems of glyphs or parts that keeping them
// would break, which are only scaled (Latin Modern's bold sans Odieresis
// at 1 x 0.7, selector 1, whose O grows into its dots on every pass, takes
// that face to 92.9; serif glyphs whose straight runs or brackets the kept
// stems would bend take the bold serif faces below 90 with selector 1).
TEST_P(StemAdjustSample, EveryFaceIsSound)
{
    {
        const std::string path = part_sweep_faces()[GetParam()];
        GW_REQUIRE_GTEST(!path.empty(), "Ghostscript's base fonts");
        SCOPED_TRACE(path);
        t1test::Font font;
        ASSERT_TRUE(font.open(path));
        t1test::Decoder dec;
        dec.attach(font.font);
        // Stems are counted on the whole sweep's glyphs only: those added
        // for their parts keep fewer (a part that keeping them would break
        // is only scaled).
        SweepFigures figures[3];
        const size_t counted = sweep_glyphs().size();
        double worst_excess = 0;
        std::string where;
        const std::vector<std::string> names = part_sweep_glyphs();
        for (size_t k = 0; k < names.size(); k += 3) {
            const std::string &name = names[k];
            CubicGlyph g0;
            if (!read_cubic(font, dec, name, &g0, 1.0))
                continue;
            const std::vector<StemBefore> before = stems_before(g0);
            CubicGlyph unscaled;
            ASSERT_FALSE(scale_case(g0, before, 1, 1, 0, &unscaled).count_changed);
            for (const std::array<float, 2> &c : sweep_factors())
                for (int32_t selector = 0; selector < 3; ++selector) {
                    const std::string what = name + " " + std::to_string(c[0]) + " x " +
                                             std::to_string(c[1]) + ", selector " +
                                             std::to_string(selector);
                    CubicGlyph g;
                    CaseResult r = scale_case(g0, before, c[0], c[1], selector, &g);
                    if (k >= counted)
                        r.stems = r.kept = 0;
                    figures[selector].add(r);
                    ASSERT_FALSE(r.count_changed) << what;
                    EXPECT_EQ(r.faults.turned, 0) << what;
                    EXPECT_EQ(r.faults.extent, 0) << what;
                    EXPECT_EQ(r.faults.crossings, 0) << what;
                    EXPECT_EQ(r.faults.wrong_way, 0) << what;
                    EXPECT_LE(r.part_figure, kStemPartSlack)
                        << what << ": size " << r.parts.size << ", alignment "
                        << r.parts.alignment << ", placement " << r.parts.placement;
                    EXPECT_EQ(r.apart.like, 0) << what;
                    EXPECT_EQ(r.apart.overlaps, 0) << what;
                    EXPECT_EQ(r.apart.counters, 0) << what;
                    EXPECT_EQ(r.apart.gaps, 0) << what;
                    EXPECT_EQ(r.joins.bent[0] + r.joins.bent[1] + r.joins.bent[2], 0) << what;
                    EXPECT_EQ(r.joins.backwards, 0) << what;
                    EXPECT_EQ(r.joins.collapsed, 0) << what;
                    for (size_t i = 0; i < g.t.size(); ++i)
                        ASSERT_EQ(g.t[i] == 14, g0.t[i] == 14) << what << ", point " << i;
                    EXPECT_EQ(contours_of(g), contours_of(g0)) << what;
                    int32_t point = -1;
                    const double excess =
                        worst_handle_excess(g0, unscaled, g, c[0], c[1], &point);
                    EXPECT_LE(excess, 5) << what << ", point " << point;
                    if (excess > worst_excess) {
                        worst_excess = excess;
                        where = what;
                    }
                }
        }
        for (int32_t selector = 0; selector < 3; ++selector) {
            const SweepFigures &fig = figures[selector];
            fig.print(face_label(path), selector);
            EXPECT_GT(fig.cases, 300);
            EXPECT_GE(100 * fig.kept, 85 * fig.stems) << "selector " << selector;
        }
        std::printf("%-28s worst handle excess %.2f (%s)\n", face_label(path).c_str(),
                    worst_excess, where.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, StemAdjustSample,
                         ::testing::Range<size_t>(0, part_sweep_faces().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             std::string name = face_label(part_sweep_faces()[info.param]);
                             name = name.substr(0, name.find('.'));
                             name.erase(std::remove_if(name.begin(), name.end(),
                                                       [](char ch) { return !std::isalnum(ch); }),
                                        name.end());
                             return name.empty() ? "face" + std::to_string(info.param) : name;
                         });

// The glyphs that came back broken before the scaling kept only sound
// passes: the geometric sans demi's j (the passes diverged to 256 wide for
// a target of 160, the hook end crossing into the stem) and Q (counter and
// tail folded), and the monospace W (strokes scrambled, segments running
// over 50 units the wrong way).
struct BrokenBefore {
    const char *face_ending, *glyph;
    float sx, sy;
    int32_t selector;
    // How far the scaling passes alone leave the width from its target:
    // the closest of their sound passes (the last sound one of the j at
    // 0.85 is 23 off; the W at 0.7 keeps no pass closer than 89).
    double width_off;
};

const BrokenBefore kBrokenBefore[] = {
    {"Gothic-Demi.t1", "j", 0.85f, 1, 0, 16},   {"Gothic-Demi.t1", "j", 0.7f, 1, 0, 41},
    {"Gothic-Demi.t1", "Q", 0.7f, 0.7f, 0, 1},  {"MonoPS-Regular.t1", "W", 0.7f, 1, 2, 90},
    {"MonoPS-Regular.t1", "W", 1.15f, 1, 1, 51},
};

// One glyph of a face in the font's own units.
bool read_glyph(const std::string &path, const char *name, CubicGlyph *g)
{
    t1test::Font font;
    if (!font.open(path))
        return false;
    t1test::Decoder dec;
    dec.attach(font.font);
    return read_cubic(font, dec, name, g, 1.0);
}

template <class Case> std::string case_label(const Case &c, const std::string &path)
{
    return std::string(c.glyph) + " of " + path + " at " + std::to_string(c.sx) + " x " +
           std::to_string(c.sy) + ", selector " + std::to_string(c.selector);
}

// A reproduction through the cubic driver: its glyph into g0, the result
// and, when given, the scaled glyph; false when the glyph cannot be read or
// its point count changed.
template <class Case>
bool cubic_case(const Case &c, const std::string &path, CubicGlyph *g0, CaseResult *r,
                CubicGlyph *scaled = nullptr)
{
    if (!read_glyph(path, c.glyph, g0))
        return false;
    *r = scale_case(*g0, stems_before(*g0), c.sx, c.sy, c.selector, scaled);
    return !r->count_changed;
}

TEST_F(StemAdjustGlyphs, GlyphsThatBrokeComeBackSound)
{
    for (const BrokenBefore &c : kBrokenBefore) {
        const std::string path = t1test::type1_font_ending(c.face_ending);
        GW_REQUIRE_GTEST(!path.empty(), "Ghostscript's base fonts");
        SCOPED_TRACE(case_label(c, path));
        CubicGlyph g0;
        CaseResult r;
        ASSERT_TRUE(cubic_case(c, path, &g0, &r));
        EXPECT_EQ(r.faults.turned, 0);
        EXPECT_EQ(r.faults.crossings, 0);
        EXPECT_EQ(r.faults.wrong_way, 0);
        EXPECT_EQ(r.faults.extent, 0);
        double w0, h0;
        stem_check_extent(STEM_CHECK_CUBIC, g0.t.data(), (int32_t)g0.t.size(), g0.x.data(),
                          g0.y.data(), &w0, &h0);
        // Narrower or wider than unscaled, as asked.
        EXPECT_TRUE(c.sx < 1 ? r.width < w0 - 2 : r.width > w0 + 2) << r.width << " from " << w0;
    }
}

// Glyphs whose parts came back broken though the glyph was sound: a round
// dot crushed or blown up, a dot torn off the stem it sat on, a part
// pinched, parts pushed apart, the ring of Latin Modern's aring mended
// without its hole (left 10.5 units off the ring's centre); like parts
// treated unlike (one dot, mark or chevron plain and its twin with kept
// stems), the serifs beside a kept stem squeezed by a pass that came no
// closer to the target (the i's, with a least room), parts run together
// (the bars of the equals sign, the chevrons), a counter closed (the eye of
// the e, the bowl of the b).
struct PartBrokeBefore {
    const char *face_ending, *glyph;
    float sx, sy;
    int32_t selector;
    // The share of its plainly scaled room beside its kept stems the
    // glyph keeps at least (see room_beside_kept_stems).
    double room = 0;
    // A hole centred in its part comes back centred: the part is mended
    // whole (stems beside a hole may move it, so only where asked).
    bool hole_centred = false;
};

const PartBrokeBefore kPartsBrokeBefore[] = {
    {"Bookman-Demi.t1", "i", 0.7f, 1, 0, kStemCounterShare},
    {"Bookman-Demi.t1", "i", 0.7f, 1, 2, kStemCounterShare},
    {"Bookman-Demi.t1", "j", 1.4f, 1, 0},         {"Bookman-Demi.t1", "idieresis", 0.7f, 1, 0},
    {"Sans-Bold.t1", "j", 0.7f, 1, 0},            {"Sans-Bold.t1", "j", 0.7f, 1, 2},
    {"Gothic-Demi.t1", "j", 0.85f, 1, 0},         {"Gothic-Demi.t1", "j", 0.7f, 1, 0},
    {"Sans-Bold.t1", "exclam", 1.4f, 1, 2},       {"P052-Bold.t1", "exclam", 0.7f, 1, 2},
    {"Bookman-Demi.t1", "odieresis", 1.4f, 1, 1}, {"Gothic-Demi.t1", "percent", 1.4f, 1.4f, 1},
    {"Gothic-Book.t1", "adieresis", 1.4f, 1.4f, 0},
    {"Gothic-Demi.t1", "adieresis", 0.85f, 0.85f, 0},
    {"MonoPS-Regular.t1", "guillemotleft", 1.4f, 1.4f, 1},
    {"Gothic-Demi.t1", "quotedblright", 0.85f, 0.85f, 0},
    {"Gothic-Demi.t1", "quotedblright", 0.85f, 0.85f, 1},
    {"Bookman-Demi.t1", "equal", 0.7f, 0.7f, 0},  {"Bookman-Demi.t1", "guillemotleft", 0.85f, 1, 1},
    {"Bookman-Demi.t1", "guillemotright", 0.7f, 0.7f, 2},
    {"Bookman-Demi.t1", "eacute", 0.7f, 0.7f, 1}, {"Bookman-Demi.t1", "b", 0.7f, 1, 0},
    {"Bookman-Demi.t1", "b", 0.7f, 1, 1},         {"Bookman-Demi.t1", "b", 0.7f, 1, 2},
    {"lmr10.pfb", "aring", 0.5f, 1, 0, 0, true},  {"lmr10.pfb", "aring", 0.5f, 1, 1, 0, true},
};

// How far a hole that sat centred in its part's outer contour (within a
// unit, per axis) came back from the centre of that contour.  Plain scaling
// keeps it centred and so do stems on its two sides alike: a part mended
// into its plain form must take its holes along.
double centred_hole_moved(const int16_t *t, int32_t n, const float *x0, const float *y0,
                          const float *x1, const float *y1)
{
    std::vector<int32_t> part_of(n + 1);
    const int32_t c = stem_contour_parts(t, n, x0, y0, part_of.data(), n + 1);
    // Per contour: the box before (x, y) and after, each as low, high.
    std::vector<std::array<double, 8>> box(c);
    for (std::array<double, 8> &b : box)
        for (int e = 0; e < 8; ++e)
            b[e] = e % 2 ? -HUGE_VAL : HUGE_VAL;
    int32_t k = -1;
    for (int32_t i = 0; i < n; ++i) {
        k += i == 0 || t[i] == kStart;
        const double v[4] = {x0[i], y0[i], x1[i], y1[i]};
        for (int a = 0; a < 4; ++a) {
            box[k][2 * a] = std::min(box[k][2 * a], v[a]);
            box[k][2 * a + 1] = std::max(box[k][2 * a + 1], v[a]);
        }
    }
    double worst = 0;
    for (int32_t j = 0; j < c; ++j)
        for (int a = 0; a < 4 && part_of[j] != j; a += 2) {
            const std::array<double, 8> &hole = box[j], &outer = box[part_of[j]];
            auto off = [&](int e) {
                return (hole[e] + hole[e + 1] - outer[e] - outer[e + 1]) / 2;
            };
            if (std::fabs(off(a)) <= 1)
                worst = std::max(worst, std::fabs(off(a + 4)));
        }
    return worst;
}

// The room between each side of a vertical stem kept whole and the side
// of its contour is at least the share of its plainly scaled room a
// counter keeps: the serifs beside the stem are not squeezed away.  The
// smallest share found into *share (1 when there is no such room).
void room_beside_kept_stems(const CubicGlyph &g0, const CubicGlyph &g, float sx,
                            const std::vector<StemBefore> &before, double *share)
{
    *share = 1;
    std::vector<int16_t> t0, t1;
    std::vector<float> x0, y0, x1, y1;
    CubicGlyph a = g0, b = g;
    if (sx == 1 || !digitize(a, &t0, &x0, &y0) || !digitize(b, &t1, &x1, &y1) ||
        x0.size() != x1.size())
        return;
    const int32_t n = (int32_t)x0.size();
    for (const StemBefore &st : before) {
        if (st.type != 2 || st.p1 < 0 || st.p3 < 0 || st.p1 >= n || st.p3 >= n ||
            std::fabs((x1[st.p3] - x1[st.p1]) - st.width) > 1)
            continue;
        int32_t first = st.p1, last = st.p1;
        while (first > 0 && t0[first] != kStart)
            --first;
        while (last + 1 < n && t0[last + 1] != kStart)
            ++last;
        const auto lo0 = *std::min_element(&x0[first], &x0[last] + 1),
                   hi0 = *std::max_element(&x0[first], &x0[last] + 1);
        const auto lo1 = *std::min_element(&x1[first], &x1[last] + 1),
                   hi1 = *std::max_element(&x1[first], &x1[last] + 1);
        const double left = std::min(x0[st.p1], x0[st.p3]) - lo0,
                     right = hi0 - std::max(x0[st.p1], x0[st.p3]);
        if (left > 10)
            *share = std::min(*share, (std::min(x1[st.p1], x1[st.p3]) - lo1) / (sx * left));
        if (right > 10)
            *share = std::min(*share, (hi1 - std::max(x1[st.p1], x1[st.p3])) / (sx * right));
    }
}

// The glyph densely digitized as the cubic driver hands it to the scaling,
// with its per-contour orientations and classes.
struct DenseGlyph {
    std::vector<int16_t> t;
    std::vector<float> x, y;
    std::vector<int32_t> orientations, classes;
};

// Reads a glyph, digitizes it densely and scales it with stemadjust_scale
// about the origin into s; false when any step fails.
bool dense_case(const std::string &path, const char *glyph, float sx, float sy,
                int32_t selector, DenseGlyph *d, DenseGlyph *s);

// Latin Modern by its file name, a base font by its ending; false when
// the face is not installed.
bool face_path(const std::string &ending, std::string *path)
{
    const bool latin_modern = ending.size() > 4 && ending.substr(ending.size() - 4) == ".pfb";
    *path = latin_modern ? std::string(latin_modern_dir()) + "/" + ending
                         : t1test::type1_font_ending(ending);
    return !path->empty() && std::ifstream(*path).good();
}

// Through the cubic driver, and through stemadjust_scale alone on the
// outline it hands to the conversion.
TEST_F(StemAdjustGlyphs, PartsThatBrokeStayWholeAndInPlace)
{
    for (const PartBrokeBefore &c : kPartsBrokeBefore) {
        std::string path;
        GW_REQUIRE_GTEST(face_path(c.face_ending, &path), "Latin Modern and the base fonts");
        SCOPED_TRACE(case_label(c, path));
        CubicGlyph g0, g1;
        ASSERT_TRUE(read_glyph(path, c.glyph, &g0));
        const std::vector<StemBefore> before = stems_before(g0);
        const CaseResult r = scale_case(g0, before, c.sx, c.sy, c.selector, &g1);
        ASSERT_FALSE(r.count_changed);
        ASSERT_GE(part_count(g0), 1);
        EXPECT_EQ(r.faults.turned + r.faults.crossings + r.faults.wrong_way + r.faults.extent, 0);
        EXPECT_LE(r.part_figure, kStemPartSlack)
            << "size " << r.parts.size << ", alignment " << r.parts.alignment << ", placement "
            << r.parts.placement;
        EXPECT_EQ(r.apart.like, 0);
        EXPECT_EQ(r.apart.overlaps, 0);
        EXPECT_EQ(r.apart.counters, 0);
        double share;
        room_beside_kept_stems(g0, g1, c.sx, before, &share);
        EXPECT_GE(share, c.room);
        if (c.hole_centred) {
            EXPECT_LE(centred_hole_moved(g0.t.data(), (int32_t)g0.t.size(), g0.x.data(),
                                         g0.y.data(), g1.x.data(), g1.y.data()),
                      2);
        }

        DenseGlyph d, s;
        ASSERT_TRUE(dense_case(path, c.glyph, c.sx, c.sy, c.selector, &d, &s));
        const int32_t n = (int32_t)d.t.size();
        StemScaleFaults f;
        EXPECT_EQ(stem_scale_faults(STEM_CHECK_DIGITIZED, d.t.data(), n, d.x.data(), d.y.data(),
                                    s.x.data(), s.y.data(), c.sx, c.sy, &f),
                  0);
        StemPartFaults p;
        EXPECT_LE(stem_part_faults(STEM_CHECK_DIGITIZED, d.t.data(), n, d.x.data(), d.y.data(),
                                   s.x.data(), s.y.data(), c.sx, c.sy, &p),
                  kStemPartSlack)
            << "dense: size " << p.size << ", alignment " << p.alignment << ", placement "
            << p.placement;
        StemApartFaults a;
        EXPECT_EQ(stem_apart_faults(STEM_CHECK_DIGITIZED, d.t.data(), n, d.x.data(), d.y.data(),
                                    s.x.data(), s.y.data(), c.sx, c.sy, &a),
                  0);
        EXPECT_EQ(a.like, 0) << "dense";
        if (c.hole_centred) {
            EXPECT_LE(centred_hole_moved(d.t.data(), n, d.x.data(), d.y.data(), s.x.data(),
                                         s.y.data()),
                      2)
                << "dense";
        }
    }
}

// One glyph of a face scaled by sx, sy with a mode selector.
struct ScaleCase {
    const char *face_ending, *glyph;
    float sx, sy;
    int32_t selector;
};

// Glyphs whose dot, too short for a stem of its own, overhung the stem it
// sat on when scaled plainly, so that the axis lost its stems: the dot
// takes the stem's kept sides.
const ScaleCase kDotsOnTheirStems[] = {
    {"Gothic-Demi.t1", "j", 1.15f, 1, 0},
    {"Gothic-Demi.t1", "j", 1.4f, 1, 0},
    {"Gothic-Demi.t1", "j", 1.4f, 1, 2},
    {"Sans-Regular.t1", "j", 0.7f, 1, 0},
};

// How far the farthest point of s lies from the plainly scaled d on x.
double off_plain_x(const DenseGlyph &d, const DenseGlyph &s, float sx)
{
    double off = 0;
    for (size_t i = 0; i < d.x.size(); ++i)
        off = std::max<double>(off, std::fabs(s.x[i] - sx * d.x[i]));
    return off;
}

// Each reproduction of the table through the cubic driver, its face's
// path, input, result and measures handed to check.
template <class Case, size_t N, class Check>
void scale_each(const Case (&cases)[N], Check check)
{
    for (const Case &c : cases) {
        std::string path;
        GW_REQUIRE_GTEST(face_path(c.face_ending, &path), "Latin Modern and the base fonts");
        SCOPED_TRACE(case_label(c, path));
        CubicGlyph g0, g;
        CaseResult r;
        ASSERT_TRUE(cubic_case(c, path, &g0, &r, &g));
        check(c, path, g0, g, r);
    }
}

TEST_F(StemAdjustGlyphs, DotsTakeTheSidesOfTheirStems)
{
    scale_each(kDotsOnTheirStems, [](const ScaleCase &c, const std::string &path,
                                     const CubicGlyph &, const CubicGlyph &,
                                     const CaseResult &r) {
        EXPECT_EQ(r.faults.turned + r.faults.crossings + r.faults.wrong_way + r.faults.extent, 0);
        EXPECT_LE(r.part_figure, kStemPartSlack);
        EXPECT_TRUE(r.box_on_target) << r.width;
        EXPECT_GT(r.stems, 0);
        EXPECT_EQ(r.kept, r.stems);

        DenseGlyph d, s;
        ASSERT_TRUE(dense_case(path, c.glyph, c.sx, c.sy, c.selector, &d, &s));
        const int32_t n = (int32_t)d.t.size();
        StemPartFaults p;
        EXPECT_LE(stem_part_faults(STEM_CHECK_DIGITIZED, d.t.data(), n, d.x.data(), d.y.data(),
                                   s.x.data(), s.y.data(), c.sx, c.sy, &p),
                  kStemPartSlack);
        // Not only scaled: the stems keep their widths.
        EXPECT_GT(off_plain_x(d, s, c.sx), 5);
    });
}

// Round shapes the handle carry once put out of round: round dots whose
// size the scaling keeps came back as lemons at 0.7 (their handles scaled
// with the factor) and as rounded squares at 1.4, counters and eyes that
// narrowed between kept stems came back boxy.

const ScaleCase kRoundShapesBefore[] = {
    {"Bookman-Demi.t1", "colon", 0.7f, 0.7f, 1},
    {"Bookman-Demi.t1", "colon", 1.4f, 1.4f, 1},
    {"Bookman-Demi.t1", "i", 0.7f, 0.7f, 1},
    {"Bookman-Demi.t1", "i", 1.4f, 1.4f, 1},
    {"Bookman-Demi.t1", "j", 0.7f, 0.7f, 1},
    {"Bookman-Demi.t1", "j", 1.4f, 1.4f, 1},
    {"Bookman-Demi.t1", "exclam", 0.7f, 0.7f, 1},
    {"Bookman-Demi.t1", "exclam", 1.4f, 1.4f, 1},
    {"Bookman-Demi.t1", "question", 0.7f, 0.7f, 1},
    {"Bookman-Demi.t1", "question", 1.4f, 1.4f, 1},
    {"Bookman-Demi.t1", "semicolon", 0.7f, 0.7f, 1},
    {"Bookman-Demi.t1", "semicolon", 1.4f, 1.4f, 1},
    {"Bookman-Demi.t1", "dieresis", 0.7f, 0.7f, 1},
    {"Bookman-Demi.t1", "dieresis", 1.4f, 1.4f, 1},
    {"Gothic-Demi.t1", "o", 0.7f, 0.7f, 0},
    {"Gothic-Demi.t1", "o", 1.4f, 1.4f, 2},
    {"Bookman-Demi.t1", "e", 0.7f, 0.7f, 1},
    {"lmr10.pfb", "e", 0.7f, 1, 1},
};

// Handles that left their segment: the serifs of the i at 0.7 x 1, their
// handles carried with the factor thirty units off their narrowed segment,
// and the accent of Latin Modern's bold sans Eacute, whose handle beyond
// its segment's ends the segment's own ratio would throw 31 units off.
const ScaleCase kHandlesOffSegmentBefore[] = {
    {"Bookman-Demi.t1", "i", 0.7f, 1, 0},
    {"lmssbx10.pfb", "Eacute", 0.7f, 1, 1},
};

// How far a curve's handle ends outside the box of its segment's on-curve
// ends, beyond its overshoot before scaling scaled by the factor; the point
// into *point.
double handle_off_segment(const CubicGlyph &g0, const CubicGlyph &g, float sx, float sy,
                          int32_t *point)
{
    double worst = 0;
    const int32_t n = (int32_t)g0.t.size();
    for (int32_t i = 1; i + 2 < n; ++i) {
        if (g0.t[i] != kCurve || g0.t[i + 1] != kCurve || g0.t[i - 1] == kCurve ||
            g0.t[i + 2] == kCurve)
            continue;
        for (int32_t h = i; h < i + 2; ++h)
            for (int32_t axis = 0; axis < 2; ++axis) {
                const std::vector<float> &c0 = axis == 0 ? g0.x : g0.y;
                const std::vector<float> &c1 = axis == 0 ? g.x : g.y;
                auto over = [&](const std::vector<float> &c) {
                    const double lo = std::min(c[i - 1], c[i + 2]);
                    const double hi = std::max(c[i - 1], c[i + 2]);
                    return std::max({0.0, lo - c[h], c[h] - hi});
                };
                const double excess = over(c1) - (axis == 0 ? sx : sy) * over(c0);
                if (excess > worst) {
                    worst = excess;
                    *point = h;
                }
            }
    }
    return worst;
}

// Through the cubic driver: the fill (area over box area) of every round
// part and oval contour stays within the slack of its input's; through
// stemadjust_scale alone on the outline the driver hands to it, the same.
TEST_F(StemAdjustGlyphs, RoundShapesStayRound)
{
    for (const ScaleCase &c : kRoundShapesBefore) {
        std::string path;
        GW_REQUIRE_GTEST(face_path(c.face_ending, &path), "Latin Modern and the base fonts");
        SCOPED_TRACE(case_label(c, path));
        CubicGlyph g0;
        CaseResult r;
        ASSERT_TRUE(cubic_case(c, path, &g0, &r));
        ASSERT_GT(r.shape.round_parts + r.shape.ovals, 0);
        EXPECT_EQ(r.shape.round_out + r.shape.ovals_out, 0)
            << "round parts: fill moved " << r.shape.round_moved << ", ovals: "
            << r.shape.oval_moved;

        DenseGlyph d, s;
        ASSERT_TRUE(dense_case(path, c.glyph, c.sx, c.sy, c.selector, &d, &s));
        StemShapeFaults f;
        EXPECT_EQ(stem_shape_faults(STEM_CHECK_DIGITIZED, d.t.data(), (int32_t)d.t.size(),
                                    d.x.data(), d.y.data(), s.x.data(), s.y.data(), &f),
                  0)
            << "dense: round parts: fill moved " << f.round_moved << ", ovals: "
            << f.oval_moved;
    }
}

TEST_F(StemAdjustGlyphs, HandlesStayWithTheirSegment)
{
    scale_each(kHandlesOffSegmentBefore, [](const ScaleCase &c, const std::string &,
                                            const CubicGlyph &g0, const CubicGlyph &g,
                                            const CaseResult &) {
        int32_t point = -1;
        EXPECT_LE(handle_off_segment(g0, g, c.sx, c.sy, &point), 2) << "point " << point;
    });
}

// Glyphs whose smooth points came back bent when each handle moved with
// its own segment alone: two segments that met smoothly moved differently
// (up to 10.7 degrees on the V); the Q's bend of 19 degrees, eased by the
// handles rather than by scaling the glyph plainly; the Eacute's closing
// point, which turned 2.2 degrees, held to a degree; a curve meeting a
// straight segment that turned (the V's serif bracket, 45 degrees; the k's
// crotch), its handle turned with the segment rather than the glyph only
// scaled.
struct SmoothCase : ScaleCase {
    double most = 3;              // degrees
    bool not_only_scaled = false; // the passes' result stands
};

const SmoothCase kSmoothPointsBentBefore[] = {
    {{"Bookman-Demi.t1", "V", 0.7f, 1, 1}},
    {{"P052-Bold.t1", "Y", 0.7f, 0.7f, 0}},
    {{"P052-Bold.t1", "K", 0.7f, 0.7f, 1}},
    {{"lmr10.pfb", "D", 1, 0.7f, 1}},
    {{"lmbx10.pfb", "Q", 0.7f, 0.7f, 0}, 3, true},
    {{"lmbx10.pfb", "Q", 0.7f, 0.7f, 2}, 3, true},
    {{"lmr10.pfb", "Eacute", 0.7f, 1, 1}, 1},
    {{"Bookman-Light.t1", "V", 1.4f, 1, 1}, 3, true},
    {{"P052-Roman.t1", "k", 0.7f, 1, 2}, 3, true},
};

// The largest bend, in degrees, at a point whose two handles lay on one
// line through it in the input, a contour's closing point between its last
// handle and its first among them; the point into *point.
double worst_smooth_bend(const CubicGlyph &g0, const CubicGlyph &g, int32_t *point)
{
    const int32_t n = (int32_t)g0.t.size();
    double worst = 0;
    for (int32_t first = 0, i = 0; i < n; ++i) {
        if (g0.t[i] == kStart)
            first = i;
        const bool closing = i > first && (i + 1 == n || g0.t[i + 1] == kStart) &&
                             g0.x[i] == g0.x[first] && g0.y[i] == g0.y[first];
        const int32_t b = closing ? first + 1 : i + 1;
        if (i == 0 || b >= n || g0.t[i] == kCurve || g0.t[i - 1] != kCurve || g0.t[b] != kCurve)
            continue;
        auto bend = [&](const CubicGlyph &h) {
            return stem_join_bend(h.x[i] - h.x[i - 1], h.y[i] - h.y[i - 1], h.x[b] - h.x[i],
                                  h.y[b] - h.y[i]);
        };
        const double before = bend(g0);
        if (before < 0 || before >= kStemJoinSmooth)
            continue;
        if (bend(g) > worst) {
            worst = bend(g);
            *point = i;
        }
    }
    return worst;
}

TEST_F(StemAdjustGlyphs, SmoothPointsStaySmooth)
{
    scale_each(kSmoothPointsBentBefore, [](const SmoothCase &c, const std::string &,
                                           const CubicGlyph &g0, const CubicGlyph &g,
                                           const CaseResult &) {
        int32_t point = -1;
        EXPECT_LE(worst_smooth_bend(g0, g, &point), c.most) << "point " << point;
        if (c.not_only_scaled) {
            double off = 0;
            for (size_t i = 0; i < g.t.size(); ++i)
                off = std::max({off, (double)std::fabs(g.x[i] - c.sx * g0.x[i]),
                                (double)std::fabs(g.y[i] - c.sy * g0.y[i])});
            EXPECT_GT(off, 0.1) << "only scaled";
        }
    });
}

} // namespace

namespace {

// The glyph digitized as the cubic driver digitizes it.
bool dense(CubicGlyph &g, DenseGlyph *d)
{
    const int32_t room = 30000;
    d->t.assign(room, 0);
    d->x.assign(room, 0);
    d->y.assign(room, 0);
    std::vector<int32_t> map(room);
    const float scale = 1;
    int32_t count = 0, status = 0, contours = 0, total = 0;
    be_to_vq_points_marked(g.directory.data(), &scale, g.t.data(), g.x.data(), g.y.data(),
                           d->t.data(), d->x.data(), d->y.data(), map.data(), &room, &count,
                           &status);
    if (status != 0 || count <= 0)
        return false;
    d->t.resize(count);
    d->x.resize(count);
    d->y.resize(count);
    count_contours(g.directory.data(), &contours, &total);
    for (int32_t c = 0; c < contours; ++c) {
        int32_t orientation = 0, cls = 0, first = 0, last = 0;
        contour_range(g.directory.data(), c, &orientation, &cls, &first, &last);
        d->orientations.push_back(orientation);
        d->classes.push_back(cls);
    }
    return true;
}

bool dense_case(const std::string &path, const char *glyph, float sx, float sy,
                int32_t selector, DenseGlyph *d, DenseGlyph *s)
{
    CubicGlyph g;
    if (!read_glyph(path, glyph, &g) || !dense(g, d))
        return false;
    *s = *d;
    const int32_t n = (int32_t)d->t.size(), zero = 0;
    float lsb = 0, rsb = 0, fx = sx, fy = sy, heights[4] = {0, 0, 0, 0};
    const float zone = 0, cx = 0, cy = 0, upm = kSweepUnitsPerEm;
    int32_t status = -1;
    stemadjust_scale(&selector, s->t.data(), s->x.data(), s->y.data(), &n, &lsb, &rsb,
                     d->orientations.data(), d->classes.data(), &fx, &fy, &zone, heights, &zero,
                     &cx, &cy, &zero, &zero, &zero, &status, &upm);
    return status == 0;
}

// The same glyphs through stemadjust_scale alone: its passes never hand
// back a spoiled outline, and where they do not converge the one closest
// to the target stands (the j's diverged to wider than unscaled).
TEST_F(StemAdjustGlyphs, ScalingPassesKeepTheClosestSoundOne)
{
    for (const BrokenBefore &c : kBrokenBefore) {
        const std::string path = t1test::type1_font_ending(c.face_ending);
        GW_REQUIRE_GTEST(!path.empty(), "Ghostscript's base fonts");
        SCOPED_TRACE(case_label(c, path));
        DenseGlyph d, s;
        ASSERT_TRUE(dense_case(path, c.glyph, c.sx, c.sy, c.selector, &d, &s));
        const int32_t n = (int32_t)d.t.size();
        StemScaleFaults f;
        EXPECT_EQ(stem_scale_faults(STEM_CHECK_DIGITIZED, d.t.data(), n, d.x.data(), d.y.data(),
                                    s.x.data(), s.y.data(), c.sx, c.sy, &f),
                  0)
            << f.turned << " turned, " << f.crossings << " crossings, " << f.wrong_way
            << " wrong way, " << f.extent << " extents";
        double w0, h0, w1, h1;
        stem_check_extent(STEM_CHECK_DIGITIZED, d.t.data(), n, d.x.data(), d.y.data(), &w0, &h0);
        stem_check_extent(STEM_CHECK_DIGITIZED, d.t.data(), n, s.x.data(), s.y.data(), &w1, &h1);
        EXPECT_LE(std::fabs(w1 - c.sx * w0), c.width_off) << w1 << " wide";
    }
}

// Segments between on-curve points of a digitized outline whose end lands
// behind its start by more than slack, along the segment's direction in
// the input.
int32_t backwards_beyond(const DenseGlyph &d, const DenseGlyph &s, double slack)
{
    int32_t count = 0;
    const int32_t n = (int32_t)d.t.size();
    for (int32_t i = 0; i + 1 < n; ++i) {
        int32_t e = i + 1;
        while (e < n && d.t[e] == kCurve)
            ++e;
        if (d.t[i] == kCurve || e >= n || d.t[e] == kStart)
            continue;
        const double dx = d.x[e] - d.x[i], dy = d.y[e] - d.y[i], l = std::hypot(dx, dy);
        if (l > 0)
            count += ((s.x[e] - s.x[i]) * dx + (s.y[e] - s.y[i]) * dy) / l < -slack;
    }
    return count;
}

// Glyphs whose outline no longer ran as it ran: a smooth join bent (the
// bracket of the V's right serif, 45 degrees; the k's crotch where it meets
// the leg), a segment run backwards (the four's crossbar beside the stem,
// the w, the Q), a gap between facing parts closed up (the bars of the
// equals sign and the dots of the Odieresis touching, the question mark's
// dot a unit below its hook, the Adieresis dots two above the A, the
// semicolon's dot two above its comma); a segment squashed to a point (the
// bracket under the K's upper right serif flattened into the serif).
const ScaleCase kOutlinesRanOtherwiseBefore[] = {
    {"Bookman-Light.t1", "V", 1.4f, 1, 1},         {"P052-Roman.t1", "k", 0.7f, 1, 2},
    {"P052-Roman.t1", "four", 1.15f, 1.15f, 1},    {"MonoPS-Regular.t1", "w", 0.85f, 1, 1},
    {"P052-Roman.t1", "Q", 0.7f, 0.7f, 1},         {"Gothic-Demi.t1", "equal", 0.7f, 0.7f, 0},
    {"Gothic-Demi.t1", "equal", 0.7f, 0.7f, 1},    {"Gothic-Demi.t1", "equal", 0.7f, 0.7f, 2},
    {"Gothic-Demi.t1", "Odieresis", 0.7f, 1, 1},   {"Bookman-Light.t1", "question", 0.7f, 0.7f, 1},
    {"P052-Roman.t1", "Adieresis", 0.7f, 0.7f, 1}, {"MonoPS-Regular.t1", "semicolon", 0.7f, 0.7f, 1},
    {"Roman-Bold.t1", "K", 0.7f, 0.7f, 1},
};

// Through the cubic driver: no smooth join bends, no segment runs
// backwards, no gap closes up.  Through stemadjust_scale alone: what its
// passes can see of the same, a straight run bent at a point among them.
TEST_F(StemAdjustGlyphs, OutlinesRunAsTheyRan)
{
    scale_each(kOutlinesRanOtherwiseBefore, [](const ScaleCase &c, const std::string &path,
                                               const CubicGlyph &, const CubicGlyph &,
                                               const CaseResult &r) {
        const StemJoinFaults &j = r.joins;
        EXPECT_EQ(j.bent[0] + j.bent[1] + j.bent[2], 0)
            << j.bent[0] << " curve, " << j.bent[1] << " curve-line, " << j.bent[2]
            << " line joins bent, most " << j.most << " degrees";
        EXPECT_EQ(j.backwards, 0);
        EXPECT_EQ(j.collapsed, 0);
        EXPECT_EQ(r.apart.gaps, 0) << r.apart.shut << " shut";

        DenseGlyph d, s;
        ASSERT_TRUE(dense_case(path, c.glyph, c.sx, c.sy, c.selector, &d, &s));
        const int32_t n = (int32_t)d.t.size();
        StemJoinFaults dj;
        stem_join_faults(d.t.data(), n, d.x.data(), d.y.data(), s.x.data(), s.y.data(), &dj);
        // Whole units may turn a segment that ends level with its start
        // back by up to a unit and a half, and squash one the passes left a
        // unit long: squashed segments are the cubic driver's to refuse.
        EXPECT_EQ(backwards_beyond(d, s, 1.5), 0) << "dense";
        EXPECT_EQ(dj.bent[STEM_JOIN_LINES], 0) << "dense";
        StemApartFaults a;
        stem_apart_faults(STEM_CHECK_DIGITIZED, d.t.data(), n, d.x.data(), d.y.data(),
                          s.x.data(), s.y.data(), c.sx, c.sy, &a);
        EXPECT_EQ(a.gaps, 0) << "dense";
    });
}

} // namespace
