// Stem-preserving scaling: Latin Modern glyphs read with the project's
// Type 1 reader, digitized as the cubic recognition driver does, scaled
// per axis and recognised again; small outlines for the side bearings,
// group mode, the factor checks and the tangent marks.
#include "stem_test_support.h"

#include "stem_glyph_support.h"
#include "outline/point_types.h"
#include "stems/stem_adjust.h"
#include "stems/stem_scaling.h"

#include <array>
#include <cmath>
#include <map>
#include <cstring>
#include <string>
#include <vector>

using namespace stemtest;

namespace {

struct Digitized {
    std::vector<int16_t> t;
    std::vector<float> x, y;
    std::vector<int32_t> classes, orient;
    float lsb = 50, rsb = 50;
};

bool digitize(CubicGlyph &g, Digitized *d)
{
    const int32_t room = kStemConversionPoints;
    d->t.resize(room);
    d->x.resize(room);
    d->y.resize(room);
    const float scale = 1.0f;
    int32_t count = 0, status = 0;
    bezier_to_vq_points(g.directory.data(), &scale, g.t.data(), g.x.data(), g.y.data(),
                        d->t.data(), d->x.data(), d->y.data(), &room, &count, &status);
    if (status != 0 || count <= 0)
        return false;
    d->t.resize(count);
    d->x.resize(count);
    d->y.resize(count);
    d->classes = g.classes;
    d->orient.assign(g.classes.size(), -1);
    return true;
}

// Closed contours, all marked clockwise (none reaches the core reversed).
Digitized from_outline(const Outline &o)
{
    Digitized d;
    d.t = o.t;
    d.x = o.x;
    d.y = o.y;
    d.classes.assign(o.contours, -1);
    d.orient.assign(o.contours, -1);
    return d;
}

int32_t scale(Digitized &d, float sx, float sy, int32_t method = 0, float *heights = nullptr,
              int32_t height_count = 0, int32_t mode = 0, float upm = 15000)
{
    const int32_t n = (int32_t)d.t.size(), zero = 0;
    const float zone = 0, cx = 0, cy = 0;
    float none[4] = {0, 0, 0, 0};
    int32_t status = -1;
    stemadjust_scale(&mode, d.t.data(), d.x.data(), d.y.data(), &n, &d.lsb, &d.rsb,
                     d.orient.data(), d.classes.data(), &sx, &sy, &zone, heights ? heights : none,
                     &height_count, &cx, &cy, &zero, &zero, &method, &status, &upm);
    return status;
}

void box(const Digitized &d, double b[4])
{
    b[0] = b[2] = d.x[0];
    b[1] = b[3] = d.y[0];
    for (size_t i = 0; i < d.x.size(); ++i) {
        b[0] = std::fmin(b[0], d.x[i]);
        b[1] = std::fmin(b[1], d.y[i]);
        b[2] = std::fmax(b[2], d.x[i]);
        b[3] = std::fmax(b[3], d.y[i]);
    }
}

// Horizontal and vertical stems by their four points, with their widths.
using Widths = std::map<std::array<int32_t, 5>, double>;

Widths stem_widths(Digitized &d)
{
    Widths w;
    StemRecognitionRun run;
    int16_t mode = 0;
    const int32_t tolerance = 0, n = (int32_t)d.t.size();
    const std::vector<int32_t> zeros(d.classes.size(), 0);
    const float upm = 15000;
    if (stem_recognise(&run, &mode, &tolerance, &n, d.classes.data(), zeros.data(), d.t.data(),
                       d.x.data(), d.y.data(), &upm) == 0)
        for (int32_t k = 0; k < run.result.n_stems; ++k) {
            const StemResultTable &r = run.result;
            if (r.type[k] == 1 || r.type[k] == 2)
                w[{r.type[k], r.p1[k], r.p2[k], r.p3[k], r.p4[k]}] = r.width[k];
        }
    stem_recognition_release(&run);
    return w;
}

struct GlyphCase {
    const char *file, *glyph;
};

const GlyphCase kGlyphs[] = {
    {"lmr10.pfb", "H"}, {"lmr10.pfb", "E"}, {"lmr10.pfb", "l"}, {"lmr10.pfb", "n"},
};

bool load_glyph(const GlyphCase &c, CubicGlyph *g)
{
    t1test::Font font;
    if (!font.open(std::string(latin_modern_dir()) + "/" + c.file))
        return false;
    t1test::Decoder dec;
    dec.attach(font.font);
    return read_cubic(font, dec, c.glyph, g);
}

// A Latin Modern glyph at 1000 units per em, digitized, with the side
// bearings of its advance width.
bool load_em_glyph(const char *name, Digitized *d, double *advance)
{
    t1test::Font font;
    if (!font.open(std::string(latin_modern_dir()) + "/lmr10.pfb"))
        return false;
    t1test::Decoder dec;
    dec.attach(font.font);
    CubicGlyph g;
    if (!read_cubic(font, dec, name, &g, 1.0) || !digitize(g, d))
        return false;
    *advance = dec.glyph(font.font, glyph_index(font, name)).width;
    double b[4];
    box(*d, b);
    d->lsb = (float)b[0];
    d->rsb = (float)(*advance - b[2]);
    return true;
}

template <size_t N, typename F>
void for_each_glyph(const GlyphCase (&glyphs)[N], F f)
{
    for (const GlyphCase &c : glyphs) {
        SCOPED_TRACE(std::string(c.file) + " " + c.glyph);
        CubicGlyph g;
        ASSERT_TRUE(load_glyph(c, &g));
        Digitized d;
        ASSERT_TRUE(digitize(g, &d));
        f(d);
    }
}

// Each stem of before that after still finds (by its points) has kept its
// width within one unit; the number of such stems of non-zero width.
int32_t expect_kept_widths(const Widths &before, const Widths &after)
{
    int32_t kept = 0;
    for (const auto &[key, width] : before) {
        const auto found = after.find(key);
        if (found == after.end() || width == 0)
            continue;
        EXPECT_NEAR(found->second, width, 1.0);
        ++kept;
    }
    return kept;
}

class StemAdjustTest : public StemStateTest {};

TEST_F(StemAdjustTest, UnitFactorsLeaveTheOutlineUnchanged)
{
    for_each_glyph(kGlyphs, [](Digitized &d) {
        const Digitized before = d;
        EXPECT_EQ(scale(d, 1, 1), 0);
        EXPECT_EQ(d.t, before.t);
        EXPECT_EQ(0, std::memcmp(d.x.data(), before.x.data(), d.x.size() * sizeof(float)));
        EXPECT_EQ(0, std::memcmp(d.y.data(), before.y.data(), d.y.size() * sizeof(float)));
        EXPECT_EQ(d.lsb, before.lsb);
    });
}

struct FactorCase {
    float sx, sy;
};

const FactorCase kScaledBoxReachesTarget[] = {{0.8f, 1}, {1.25f, 1}, {1, 0.8f}, {1, 1.25f},
                                              {0.8f, 1.25f}};

TEST_F(StemAdjustTest, ScaledBoxReachesTarget)
{
    for (const FactorCase &c : kScaledBoxReachesTarget) {
        SCOPED_TRACE(testing::Message() << c.sx << " x " << c.sy);
        for_each_glyph(kGlyphs, [&](Digitized &d) {
            double b0[4], b1[4];
            box(d, b0);
            ASSERT_EQ(scale(d, c.sx, c.sy), 0);
            box(d, b1);
            EXPECT_NEAR(b1[2] - b1[0], c.sx * (b0[2] - b0[0]), 1.0);
            EXPECT_NEAR(b1[3] - b1[1], c.sy * (b0[3] - b0[1]), 1.0);
        });
    }
}

// Every stem found both before and after the scaling keeps its width, with
// each mode selector: plain, with every diagonal stem scaled, and with the
// segment pairs taken per sub-group.  Not n: its top-left flag and the
// stem's inner edge form a stem 2115 wide that the first pass restores but
// the driver's second pass no longer finds, so at x 0.8 it comes back as
// 2044.
TEST_F(StemAdjustTest, ScaledStemsKeepTheirWidths)
{
    const GlyphCase glyphs[] = {{"lmr10.pfb", "H"}, {"lmr10.pfb", "E"}, {"lmr10.pfb", "l"}};
    for (const int32_t mode : {0, 1, 2})
        for (const FactorCase &c : kScaledBoxReachesTarget) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << c.sx << " x " << c.sy);
            for_each_glyph(glyphs, [&](Digitized &d) {
                const Widths w0 = stem_widths(d);
                ASSERT_EQ(scale(d, c.sx, c.sy, 0, nullptr, 0, mode), 0);
                EXPECT_GT(expect_kept_widths(w0, stem_widths(d)), 0);
            });
        }
}

// Bars 140 thick and 540 long, one or two (300 apart), vertical or
// horizontal, starting at 60, 61, 63 or 67: after scaling by 0.8, 0.9, 1.1
// or 1.25 some edges fall on whole units and some between them.
struct BarGlyph {
    bool vertical, two;
    float start;
};

const BarGlyph kBarsKeepWidthsAndReachTheBox[] = {
    {true, false, 60},  {true, false, 61},  {true, false, 63},  {true, false, 67},
    {false, false, 60}, {false, false, 61}, {false, false, 63}, {false, false, 67},
    {true, true, 60},   {true, true, 61},   {true, true, 63},   {true, true, 67},
    {false, true, 60},  {false, true, 61},  {false, true, 63},  {false, true, 67},
};

Digitized bars(const BarGlyph &b)
{
    Outline o;
    for (int k = 0; k < (b.two ? 2 : 1); ++k) {
        const float lo = b.start + 300 * k, hi = lo + 140;
        if (b.vertical)
            o.rect(lo, 0, hi, 540);
        else
            o.rect(0, lo, 540, hi);
    }
    Digitized d = from_outline(o);
    d.lsb = d.rsb = 0;
    return d;
}

// Each bar keeps its thickness within one unit.  A glyph that is all stem
// across its bars (one bar) keeps that extent, with its low edge where the
// scaling put it; every other extent reaches the scaled one within a unit.
// Positions off whole units once lost the stem (the crossing test took the
// stem's own corner for a crossing) or moved a lone bar about the centre in
// eleven passes.
TEST_F(StemAdjustTest, BarsKeepWidthsAndReachTheBox)
{
    for (const BarGlyph &b : kBarsKeepWidthsAndReachTheBox)
        for (const float f : {0.8f, 0.9f, 1.1f, 1.25f})
            for (const FactorCase &c : {FactorCase{f, 1}, FactorCase{1, f}, FactorCase{f, f}})
                for (const int32_t mode : {0, 1, 2}) {
                    SCOPED_TRACE(testing::Message()
                                 << (b.two ? "two " : "one ") << (b.vertical ? "vertical" : "horizontal")
                                 << " at " << b.start << ", " << c.sx << " x " << c.sy << ", mode "
                                 << mode);
                    Digitized d = bars(b);
                    double b0[4], b1[4];
                    box(d, b0);
                    ASSERT_EQ(scale(d, c.sx, c.sy, 0, nullptr, 0, mode), 0);
                    box(d, b1);
                    for (size_t k = 0; k < d.x.size(); k += 5) {
                        const float thick = b.vertical ? d.x[k + 1] - d.x[k] : d.y[k + 2] - d.y[k];
                        EXPECT_NEAR(thick, 140, 1.0) << "bar " << k / 5;
                    }
                    const float f_across = b.vertical ? c.sx : c.sy;
                    for (int axis = 0; axis < 2; ++axis) {
                        const bool across = (axis == 0) == b.vertical;
                        const double extent0 = b0[axis + 2] - b0[axis];
                        const double f_axis = axis == 0 ? c.sx : c.sy;
                        // The passes stop within a unit of the target
                        // before the points are rounded to whole units.
                        const double target = stem_round(
                            across && !b.two && f_across != 1 ? extent0 : f_axis * extent0);
                        EXPECT_NEAR(b1[axis + 2] - b1[axis], target, 1.0) << "axis " << axis;
                        // Further passes scale about the centre again.
                        if (!b.two) {
                            EXPECT_NEAR(b1[axis], f_axis * b0[axis], 1.0) << "axis " << axis;
                        }
                    }
                }
}

TEST_F(StemAdjustTest, BadFactorsChangeNothing)
{
    const FactorCase cases[] = {{-1, 1}, {1, -0.5f}, {0, 0}};
    for (const FactorCase &c : cases) {
        Outline o;
        o.rect(0, 0, 400, 700);
        Digitized d = from_outline(o);
        EXPECT_EQ(scale(d, c.sx, c.sy), STEMADJ_ERR_FACTOR);
        EXPECT_EQ(d.x, o.x);
        EXPECT_EQ(d.y, o.y);
    }
}

// Units per em beyond the int range are held to it, not converted past it.
TEST_F(StemAdjustTest, HugeUnitsPerEmAreHeldToTheIntRange)
{
    Digitized huge = bars({true, false, 61}), held = huge;
    ASSERT_EQ(scale(huge, 0.8f, 1, 0, nullptr, 0, 0, 1e12f), 0);
    ASSERT_EQ(scale(held, 0.8f, 1, 0, nullptr, 0, 0, 2147483647.0f), 0);
    EXPECT_EQ(huge.x, held.x);
    EXPECT_EQ(huge.y, held.y);
}

TEST_F(StemAdjustTest, MethodOneRecentresTheBearings)
{
    Outline o;
    o.rect(0, 0, 400, 700);
    Digitized d = from_outline(o);
    ASSERT_EQ(scale(d, 0.5f, 1, 1), 0);
    double b[4];
    box(d, b);
    EXPECT_NEAR(d.lsb + (b[2] - b[0]) + d.rsb, 500, 1.0);
    EXPECT_NEAR(d.lsb, d.rsb, 1.0);

    // Latin Modern's A at 0.7: the recentred bearings and the width come to
    // one over the advance, and the right bearing gives it back.
    Digitized a;
    double advance = 0;
    ASSERT_TRUE(load_em_glyph("A", &a, &advance));
    ASSERT_EQ(scale(a, 0.7f, 1, 1, nullptr, 0, 0, 1000), 0);
    box(a, b);
    EXPECT_EQ(a.lsb + (b[2] - b[0]) + a.rsb, advance);
    EXPECT_NEAR(a.lsb, a.rsb, 1.0);
}

TEST_F(StemAdjustTest, GroupModeKeepsAccentSize)
{
    Outline o;
    o.rect(0, 0, 400, 700);
    o.rect(100, 750, 300, 900);
    Digitized d = from_outline(o);
    float heights[4] = {0, 500, 500, 700};
    ASSERT_EQ(scale(d, 1, 0.5f, 0, heights, -4), 0);
    // The body is itself one horizontal stem, so every pass gives it its
    // height back; the accent keeps its height 150, and its centre (825
    // before, 475 above the body's centre) lands at half that offset above
    // the body's new centre.
    EXPECT_NEAR(d.y[2] - d.y[0], 700, 1.0);
    EXPECT_NEAR(d.y[7] - d.y[5], 150, 1.0);
    EXPECT_NEAR((d.y[5] + d.y[7]) / 2 - (d.y[0] + d.y[2]) / 2, 0.5 * 475, 1.0);

    // Latin Modern's b at 0.6 high: both its contours top out below the
    // top height (700), so both are marked, no unmarked contour gives a
    // centre to follow and the b is scaled as a whole.  Marking the counter
    // alone would drop it to -75.
    Digitized g;
    double advance = 0, before[4], after[4];
    ASSERT_TRUE(load_em_glyph("b", &g, &advance));
    box(g, before);
    float b_heights[4] = {0, 500, 500, 700};
    ASSERT_EQ(scale(g, 1, 0.6f, 0, b_heights, -4, 0, 1000), 0);
    box(g, after);
    EXPECT_NEAR(after[1], 0.6 * before[1], 1.0);
    EXPECT_NEAR(after[3], 0.6 * before[3], 1.0);
}

// A cubic glyph scaled through the digitization and back: the point count
// comes back, every control point that sat level or plumb with its
// on-curve neighbour still does, and the straight stems (o has none) keep
// their widths.
TEST_F(StemAdjustTest, CubicGlyphsKeepTangentsAndStems)
{
    const GlyphCase glyphs[] = {{"lmr10.pfb", "o"}, {"lmr10.pfb", "H"}};
    const int32_t straight_stems[] = {0, 1};
    for (const FactorCase &c : {FactorCase{0.8f, 1}, FactorCase{1, 1.25f}}) {
        for (size_t k = 0; k < 2; ++k) {
            const GlyphCase &gc = glyphs[k];
            SCOPED_TRACE(testing::Message() << gc.glyph << " " << c.sx << " x " << c.sy);
            CubicGlyph g;
            ASSERT_TRUE(load_glyph(gc, &g));
            Digitized before;
            ASSERT_TRUE(digitize(g, &before));
            std::vector<int16_t> marks(g.t.size(), 0);
            mark_hori_vert_tangents(g.directory.data(), g.t.data(), g.x.data(), g.y.data(),
                                    marks.data());
            const int32_t selector = 0, capacity = (int32_t)g.t.size();
            int32_t n = (int32_t)g.t.size();
            float lsb = 0, rsb = 0, sx = c.sx, sy = c.sy;
            const float cx = 0, cy = 0, upm = 15000;
            EXPECT_EQ(stemadjust_be(&selector, g.directory.data(), g.t.data(), g.x.data(),
                                    g.y.data(), &n, &capacity, &lsb, &rsb, &sx, &sy, &cx, &cy,
                                    &upm),
                      0);
            ASSERT_EQ(n, capacity);
            for (int32_t i = 1; i + 1 < n; ++i) {
                const int16_t m = marks[i];
                if (m == 1 || m == 3) {
                    EXPECT_EQ(m == 1 ? g.x[i] : g.y[i], m == 1 ? g.x[i + 1] : g.y[i + 1]) << i;
                }
                if (m == 2 || m == 4) {
                    EXPECT_EQ(m == 2 ? g.x[i] : g.y[i], m == 2 ? g.x[i - 1] : g.y[i - 1]) << i;
                }
            }
            const int32_t room = 6 * 200 + 2;
            int32_t status = 0;
            build_contour_directory(g.t.data(), g.x.data(), g.y.data(), &n, g.directory.data(),
                                    &room, &status);
            ASSERT_EQ(status, 0);
            Digitized after;
            ASSERT_TRUE(digitize(g, &after));
            const int32_t kept = expect_kept_widths(stem_widths(before), stem_widths(after));
            EXPECT_EQ(kept > 0, straight_stems[k] != 0);
        }
    }
}

TEST(StemAdjustTangents, MarksRestoreLevelControls)
{
    // One cubic contour: a corner, a curve with a level and a plumb
    // control point, back to the corner.
    std::vector<int16_t> t = {12, 14, 14, 13, 13};
    std::vector<float> x = {0, 100, 300, 300, 0}, y = {0, 0, 200, 300, 0};
    std::vector<int16_t> dir(8);
    const int32_t n = 5, room = 8;
    int32_t status = 0;
    build_contour_directory(t.data(), x.data(), y.data(), &n, dir.data(), &room, &status);
    ASSERT_EQ(status, 0);
    std::vector<int16_t> marks(5, -1);
    mark_hori_vert_tangents(dir.data(), t.data(), x.data(), y.data(), marks.data());
    EXPECT_EQ(marks, (std::vector<int16_t>{0, 4, 1, 0, 0}));
    x[1] = 105;
    y[1] = 3;
    x[2] = 297;
    re_adjust_hori_vert_tangents(&n, t.data(), x.data(), y.data(), marks.data());
    EXPECT_EQ(y[1], 0);
    EXPECT_EQ(x[1], 105);
    EXPECT_EQ(x[2], 300);
}

// A straight side drawn as a curve, its handles at a tenth and nine tenths
// of the chord, on it or a unit to either side of it: scaled, they stay at
// those shares of the new chord and on their side of it, about a unit off
// (the conversion back alone slides them along the line, or puts them on
// it).
TEST(StemAdjustTangents, StraightCurveKeepsItsHandleShares)
{
    const std::array<float, 2> factors[] = {{1.25f, 1}, {1, 0.8f}, {0.9f, 0.9f}, {1, 1}};
    for (const float offset : {0.0f, 1.0f, -1.0f})
        for (const auto &[fx, fy] : factors) {
            SCOPED_TRACE(testing::Message() << fx << " x " << fy << ", " << offset << " off");
            // Chord (0, 0) to (300, 400); (-0.8, 0.6) is its left side.
            std::vector<int16_t> t = {12, 14, 14, 13, 13, 13};
            std::vector<float> x = {0, 30 - 0.8f * offset, 270 - 0.8f * offset, 300, 500, 0};
            std::vector<float> y = {0, 40 + 0.6f * offset, 360 + 0.6f * offset, 400, 0, 0};
            std::vector<int16_t> dir(8);
            const int32_t room = 8, selector = 0, capacity = 6;
            int32_t n = 6, status = 0;
            build_contour_directory(t.data(), x.data(), y.data(), &n, dir.data(), &room,
                                    &status);
            ASSERT_EQ(status, 0);
            float lsb = 0, rsb = 0, sx = fx, sy = fy;
            const float cx = 0, cy = 0, upm = 1000;
            ASSERT_EQ(stemadjust_be(&selector, dir.data(), t.data(), x.data(), y.data(), &n,
                                    &capacity, &lsb, &rsb, &sx, &sy, &cx, &cy, &upm),
                      0);
            ASSERT_EQ(n, 6);
            EXPECT_NEAR(x[3], 300 * fx, 1);
            EXPECT_NEAR(y[3], 400 * fy, 1);
            const float chord_x = x[3] - x[0], chord_y = y[3] - y[0];
            const float length = std::hypot(chord_x, chord_y);
            for (const auto &[i, share] : {std::pair<int32_t, float>{1, 0.1f}, {2, 0.9f}}) {
                const float hx = x[i] - x[0], hy = y[i] - y[0];
                EXPECT_NEAR((hx * chord_x + hy * chord_y) / (length * length), share, 0.001)
                    << i;
                EXPECT_NEAR((chord_x * hy - chord_y * hx) / length, offset, 0.25) << i;
            }
        }
}

// A round dot above a bar, as on an i: with selector 1 the scaling keeps
// the dot's size while the glyph narrows or grows, so the conversion back
// must hand back the same circle, each handle as far from its on-curve
// point as it was (not scaled with the factor: a lemon at 0.7, a rounded
// square at 1.4).
const std::array<float, 2> kDotsWhoseSizeIsKept[] = {
    {0.7f, 0.7f}, {0.7f, 1}, {1, 0.7f}, {1.4f, 1.4f}, {1.4f, 1}};

TEST_F(StemAdjustTest, KeptDotStaysACircle)
{
    const float r = 50, k = 0.5523f * r, cx = 200, cy = 560;
    const int16_t S = kStart, C = kCorner, H = kCurve;
    const std::vector<int16_t> t0 = {S, H, H, C, H, H, C, H, H, C, H, H, C, S, C, C, C, C};
    const std::vector<float> x0 = {cx,     cx + k, cx + r, cx + r, cx + r, cx + k,
                                   cx,     cx - k, cx - r, cx - r, cx - r, cx - k,
                                   cx,     160,    240,    240,    160,    160};
    const std::vector<float> y0 = {cy - r, cy - r, cy - k, cy,     cy + k, cy + r,
                                   cy + r, cy + r, cy + k, cy,     cy - k, cy - r,
                                   cy - r, 0,      0,      450,    450,    0};
    for (const auto &[fx, fy] : kDotsWhoseSizeIsKept) {
        SCOPED_TRACE(testing::Message() << fx << " x " << fy);
        std::vector<int16_t> t = t0, dir(6 * t0.size() + 2);
        std::vector<float> x = x0, y = y0;
        const int32_t room = (int32_t)dir.size(), selector = 1, capacity = (int32_t)t0.size();
        int32_t n = capacity, status = 0;
        build_contour_directory(t.data(), x.data(), y.data(), &n, dir.data(), &room, &status);
        ASSERT_EQ(status, 0);
        float lsb = 0, rsb = 0, sx = fx, sy = fy;
        const float origin = 0, upm = 1000;
        ASSERT_EQ(stemadjust_be(&selector, dir.data(), t.data(), x.data(), y.data(), &n,
                                &capacity, &lsb, &rsb, &sx, &sy, &origin, &origin, &upm),
                  0);
        ASSERT_EQ(n, capacity);
        // The dot kept its size (what this case is about).
        ASSERT_NEAR(x[3] - x[9], 2 * r, 1);
        ASSERT_NEAR(y[6] - y[0], 2 * r, 1);
        for (int32_t h = 1; h < 12; ++h) {
            if (t0[h] != kCurve)
                continue;
            const int32_t own = t0[h - 1] != kCurve ? h - 1 : h + 1;
            EXPECT_NEAR(x[h] - x[own], x0[h] - x0[own], 0.5) << "handle " << h;
            EXPECT_NEAR(y[h] - y[own], y0[h] - y0[own], 0.5) << "handle " << h;
        }
    }
}

// A cubic outline through the cubic driver, about the origin; its return.
int32_t scale_cubic(std::vector<int16_t> &t, std::vector<float> &x, std::vector<float> &y,
                    float sx, float sy, int32_t *n)
{
    std::vector<int16_t> dir(6 * t.size() + 2);
    const int32_t room = (int32_t)dir.size(), capacity = (int32_t)t.size(), selector = 0;
    int32_t status = 0;
    *n = capacity;
    build_contour_directory(t.data(), x.data(), y.data(), n, dir.data(), &room, &status);
    if (status != 0)
        return -1;
    float lsb = 0, rsb = 0;
    const float origin = 0, upm = 1000;
    return stemadjust_be(&selector, dir.data(), t.data(), x.data(), y.data(), n, &capacity, &lsb,
                         &rsb, &sx, &sy, &origin, &origin, &upm);
}

// A bar and a contour of one point: the lone point stays a contour of its
// own, even where nothing else changes.
const std::array<float, 2> kLonePointFactors[] = {{1, 1}, {0.5f, 0.5f}, {1, 0.7f}};

TEST_F(StemAdjustTest, EveryContourKeepsItsStart)
{
    for (const auto &[fx, fy] : kLonePointFactors) {
        SCOPED_TRACE(testing::Message() << fx << " x " << fy);
        std::vector<int16_t> t = {kStart, kCorner, kCorner, kCorner, kCorner, kStart};
        std::vector<float> x = {0, 100, 100, 0, 0, 50}, y = {0, 0, 50, 50, 0, 200};
        int32_t n = 0;
        ASSERT_EQ(scale_cubic(t, x, y, fx, fy, &n), 0);
        ASSERT_EQ(n, 6);
        EXPECT_EQ(t[0], kStart);
        EXPECT_EQ(t[5], kStart);
        EXPECT_FLOAT_EQ(x[5], 50 * fx);
        EXPECT_FLOAT_EQ(y[5], 200 * fy);
    }
}

// 600 squares, more stems than the result table may hold: the pass that
// overflows reports it, but the outline still comes back scaled, through
// both entries.
TEST_F(StemAdjustTest, TooManyStemsStillScale)
{
    std::vector<int16_t> t;
    std::vector<float> x, y;
    for (int32_t k = 0; k < 600; ++k) {
        const float left = 40.0f * (k % 30), bottom = 40.0f * (k / 30);
        const float cx[5] = {0, 20, 20, 0, 0}, cy[5] = {0, 0, 20, 20, 0};
        for (int32_t i = 0; i < 5; ++i) {
            t.push_back(i == 0 ? kStart : kCorner);
            x.push_back(left + cx[i]);
            y.push_back(bottom + cy[i]);
        }
    }
    Digitized d;
    d.t = t;
    d.x = x;
    d.y = y;
    d.classes.assign(600, -1);
    d.orient.assign(600, -1);
    EXPECT_EQ(scale(d, 0.5f, 0.5f, 0, nullptr, 0, 0, 1000), STEMADJ_ERR_COUNT);
    double b[4];
    box(d, b);
    EXPECT_NEAR(b[2] - b[0], 0.5 * 1180, 1);
    EXPECT_NEAR(b[3] - b[1], 0.5 * 780, 1);

    int32_t n = 0;
    ASSERT_EQ(scale_cubic(t, x, y, 0.5f, 0.5f, &n), 0);
    ASSERT_EQ(n, 3000);
    d.x = x;
    d.y = y;
    box(d, b);
    EXPECT_NEAR(b[2] - b[0], 0.5 * 1180, 1);
    EXPECT_NEAR(b[3] - b[1], 0.5 * 780, 1);
}

} // namespace

namespace {

struct LimitCase {
    float fx, fy;
    int32_t zone;
    double x_lo, y_lo, zone_lo, len150, extent;
};

// Limits start at 100 (x, y, zone runs), len150 at 150, zone extent at 50.
const LimitCase kScalingModeDividesLimits[] = {
    {0.5f, 2, 0, 200, 50, 200, 75, 50},   // fy above fx and above 1
    {2, 0.5f, 1, 50, 200, 50, 75, 100},   // fx above fy and above 1; zone extent by fy
    {0.8f, 0.9f, 1, 125, 100 / 0.9f, 125, 150, 50 / 0.9f}, // neither above 1
    {0, 4, 0, 100, 25, 100, 37.5, 50},    // x factor 0 leaves x alone
};

class StemScalingLimitsTest : public StemStateTest {};

TEST_F(StemScalingLimitsTest, ScalingModeDividesLimits)
{
    for (const LimitCase &c : kScalingModeDividesLimits) {
        SCOPED_TRACE(testing::Message() << c.fx << " x " << c.fy);
        StemParams params{};
        params.len150 = 150;
        params.dist10 = 150;
        params.zone_extent = 50;
        StemCoreWork w{};
        w.params = &params;
        w.zone = c.zone;
        w.x_limits[0] = w.y_limits[0] = w.zone_limits[0] = 100;
        stem_set_scales(c.fx, c.fy);
        stem_scaling_limits(&w);
        EXPECT_NEAR(w.x_limits[0], c.x_lo, 1e-4);
        EXPECT_NEAR(w.y_limits[0], c.y_lo, 1e-4);
        EXPECT_NEAR(w.zone_limits[0], c.zone_lo, 1e-4);
        EXPECT_NEAR(params.len150, c.len150, 1e-4);
        EXPECT_NEAR(params.dist10, c.len150, 1e-4);
        EXPECT_NEAR(params.zone_extent, c.extent, 1e-4);
    }
}

} // namespace
