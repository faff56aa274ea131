// Diagonal stems of real glyphs: Latin Modern roman and italic read with
// the project's Type 1 reader and run through the recognition driver with
// line recognition.  Every width is measured again here on the font's own
// outline: straight edges from their end points, curved edges on the true
// cubic curves (sampled densely, not through the engine's biarcs).
#include "stem_test_support.h"

#include "stem_glyph_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace stemtest;

namespace {

struct Pt {
    double x, y;
};

double distance(Pt a, Pt b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Signed distance of p from the line a->b.
double line_offset(Pt p, Pt a, Pt b)
{
    const double l = distance(a, b);
    return ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / l;
}

// The glyph's outline in font units with the cubic point types.
struct FontOutline {
    const CubicGlyph &g;
    Pt at(int32_t i) const { return {g.x[i] / kScale, g.y[i] / kScale}; }
    bool off_curve(int32_t i) const { return g.t[i] == 14; }

    // Point of piece i -> i + 1 at fraction u: on the cubic segment the two
    // points belong to (each control point stands for its curve at a third
    // or two thirds), or on the line.
    Pt piece_point(int32_t i, double u) const
    {
        if (!off_curve(i) && !off_curve(i + 1)) {
            const Pt a = at(i), b = at(i + 1);
            return {a.x + u * (b.x - a.x), a.y + u * (b.y - a.y)};
        }
        int32_t s = i;
        while (off_curve(s))
            --s;
        const double t = (i - s + u) / 3.0, v = 1 - t;
        const Pt p0 = at(s), p1 = at(s + 1), p2 = at(s + 2), p3 = at(s + 3);
        const double b0 = v * v * v, b1 = 3 * v * v * t, b2 = 3 * v * t * t, b3 = t * t * t;
        return {b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y};
    }

    // Dense polyline of the edge from point p to point q (either order).
    std::vector<Pt> polyline(int32_t p, int32_t q) const
    {
        std::vector<Pt> out;
        const int32_t lo = std::min(p, q), hi = std::max(p, q);
        for (int32_t i = lo; i < hi; ++i)
            for (int s = 0; s < 400; ++s)
                out.push_back(piece_point(i, s / 400.0));
        out.push_back(at(hi));
        if (p > q)
            std::reverse(out.begin(), out.end());
        return out;
    }
};

double polyline_length(const std::vector<Pt> &line)
{
    double l = 0;
    for (size_t i = 1; i < line.size(); ++i)
        l += distance(line[i - 1], line[i]);
    return l;
}

// Eleven points at tenths of the arc length.
std::vector<Pt> arc_tenths(const std::vector<Pt> &line)
{
    const double total = polyline_length(line);
    std::vector<Pt> out{line.front()};
    double run = 0;
    size_t i = 1;
    for (int j = 1; j <= 9; ++j) {
        const double target = total * j / 10;
        while (i < line.size() && run + distance(line[i - 1], line[i]) < target) {
            run += distance(line[i - 1], line[i]);
            ++i;
        }
        const double seg = distance(line[i - 1], line[i]), f = seg > 0 ? (target - run) / seg : 0;
        out.push_back({line[i - 1].x + f * (line[i].x - line[i - 1].x),
                       line[i - 1].y + f * (line[i].y - line[i - 1].y)});
    }
    out.push_back(line.back());
    return out;
}

// Width of a curved stem as the line pairing defines it: the mean distance
// from the tenths of the shorter edge to the nearest tenth of the other.
double curved_width(const FontOutline &o, int32_t p1, int32_t p2, int32_t p3, int32_t p4)
{
    const std::vector<Pt> e1 = o.polyline(p1, p2), e2 = o.polyline(p3, p4);
    const bool first_longer = polyline_length(e1) > polyline_length(e2);
    const std::vector<Pt> ref = arc_tenths(first_longer ? e2 : e1),
                          other = arc_tenths(first_longer ? e1 : e2);
    double sum = 0;
    for (const Pt &r : ref) {
        double best = 1e30;
        for (const Pt &q : other)
            best = std::min(best, distance(r, q));
        sum += best;
    }
    return sum / 11;
}

// Width of a segment stem: mean distance of each edge's ends from the other
// edge's line.
double segment_width(const FontOutline &o, int32_t p1, int32_t p2, int32_t p3, int32_t p4)
{
    const Pt a = o.at(p1), b = o.at(p2), c = o.at(p3), d = o.at(p4);
    return (std::fabs(line_offset(a, c, d)) + std::fabs(line_offset(b, c, d)) +
            std::fabs(line_offset(c, a, b)) + std::fabs(line_offset(d, a, b))) /
           4;
}

// The glyphs with their smallest counts of segment stems (type 5) and
// line stems (types 8 to 11); each diagonal stroke of the roman letters is
// a pair of straight segments, the italic v, w, y draw theirs as curves.
struct GlyphCase {
    const char *file, *name;
    int32_t segment_stems, line_stems;
};

const GlyphCase kGlyphs[] = {
    {"lmr10.pfb", "A", 4, 5},   {"lmr10.pfb", "V", 2, 5},   {"lmr10.pfb", "W", 5, 5},
    {"lmr10.pfb", "X", 4, 8},   {"lmr10.pfb", "v", 2, 2},   {"lmr10.pfb", "w", 4, 3},
    {"lmr10.pfb", "x", 2, 9},   {"lmr10.pfb", "k", 1, 9},   {"lmr10.pfb", "y", 3, 4},
    {"lmri10.pfb", "A", 4, 6},  {"lmri10.pfb", "V", 2, 6},  {"lmri10.pfb", "W", 4, 9},
    {"lmri10.pfb", "X", 4, 11}, {"lmri10.pfb", "v", 0, 11}, {"lmri10.pfb", "w", 1, 16},
    {"lmri10.pfb", "x", 1, 13}, {"lmri10.pfb", "k", 2, 12}, {"lmri10.pfb", "y", 1, 14},
};

struct Widths {
    int segments = 0, lines = 0, lines_within = 0;
    double worst_line = 0;
    std::vector<std::string> off;
};

void check_glyph(const GlyphCase &c, t1test::Font &font, t1test::Decoder &dec, Widths *w)
{
    SCOPED_TRACE(std::string(c.file) + " " + c.name);
    CubicGlyph g;
    ASSERT_TRUE(read_cubic(font, dec, c.name, &g));
    StemRecognitionRun run;
    ASSERT_EQ(recognise(g, &run, 15000, 1), 0);
    const StemResultTable &r = run.result;
    EXPECT_GE(r.n_t5, c.segment_stems);
    EXPECT_GE(r.n_t8 + r.n_t9 + r.n_t10 + r.n_t11, c.line_stems);
    const FontOutline o{g};
    for (int32_t k = 0; k < r.n_stems; ++k) {
        if (r.type[k] < 5)
            continue;
        const int32_t p[4] = {r.p1[k], r.p2[k], r.p3[k], r.p4[k]};
        const double found = r.width[k] / kScale;
        if (r.type[k] == 5) {
            // Two straight diagonal pieces of the font's outline.
            for (int e = 0; e < 2; ++e) {
                EXPECT_EQ(std::abs(p[2 * e] - p[2 * e + 1]), 1);
                EXPECT_FALSE(o.off_curve(p[2 * e]) || o.off_curve(p[2 * e + 1]));
            }
            EXPECT_NEAR(found, segment_width(o, p[0], p[1], p[2], p[3]), 1.0);
            ++w->segments;
            continue;
        }
        const double ref = curved_width(o, p[0], p[1], p[2], p[3]);
        ++w->lines;
        w->worst_line = std::max(w->worst_line, std::fabs(found - ref));
        if (std::fabs(found - ref) <= 1.0)
            ++w->lines_within;
        else
            w->off.push_back(std::string(c.file) + " " + c.name + " type " +
                             std::to_string(r.type[k]) + ": " + std::to_string(found) +
                             " against " + std::to_string(ref));
    }
    stem_recognition_release(&run);
}

using StemDiagGlyphs = StemStateTest;

}  // namespace

// Segment stems measure exactly what their end points give; line stems
// measure their width on biarcs through the digitized points, which mostly
// agrees with the true curves within a unit.  The rest is reported: where
// the straight edge of a type-11 stem lies outside every curve run its arc
// length reads 0, so the engine measures from the straight edge although it
// is the longer one, and pieces without a usable biarc are sampled on their
// chords.
TEST_F(StemDiagGlyphs, DiagonalStemsAndTheirWidths)
{
    Widths w;
    for (const char *file : {"lmr10.pfb", "lmri10.pfb"}) {
        t1test::Font font;
        ASSERT_TRUE(font.open(std::string(latin_modern_dir()) + "/" + file));
        t1test::Decoder dec;
        dec.attach(font.font);
        for (const GlyphCase &c : kGlyphs)
            if (std::string(c.file) == file)
                check_glyph(c, font, dec, &w);
    }
    for (const std::string &s : w.off)
        std::printf("line stem width off by more than a unit: %s\n", s.c_str());
    std::printf("segment stems %d; line stems %d, %d within a unit, worst %.2f\n", w.segments,
                w.lines, w.lines_within, w.worst_line);
    EXPECT_GE(w.segments, 40);
    EXPECT_GE(w.lines_within * 10, w.lines * 9);
    EXPECT_LT(w.worst_line, 6.5);
    RecordProperty("line_stems_within_a_unit", w.lines_within);
    RecordProperty("line_stems", w.lines);
}

// The driver hands the type-8 stems' extremum pairs back in its two lists.
TEST_F(StemDiagGlyphs, DriverPairListsOfCurveStems)
{
    t1test::Font font;
    ASSERT_TRUE(font.open(std::string(latin_modern_dir()) + "/lmri10.pfb"));
    t1test::Decoder dec;
    dec.attach(font.font);
    CubicGlyph g;
    ASSERT_TRUE(read_cubic(font, dec, "v", &g));
    const int32_t n = (int32_t)g.t.size(), room = kStemConversionPoints;
    std::vector<int16_t> t(room);
    std::vector<float> x(room), y(room);
    const float scale = 1.0f, upm = 15000;
    int32_t count = 0, status = 0;
    bezier_to_vq_points(g.directory.data(), &scale, g.t.data(), g.x.data(), g.y.data(), t.data(),
                        x.data(), y.data(), &room, &count, &status);
    ASSERT_EQ(count, n);
    const int16_t capacity = 64;
    int16_t mode = 1, stems = 0, st = -1;
    std::vector<float> coords(8 * 7 * capacity), widths(7 * capacity);
    std::vector<uint32_t> types(7 * capacity);
    std::vector<int32_t> indices(4 * 7 * capacity);
    std::vector<StemDiagPair> pairs1(2 * capacity), pairs2(2 * capacity);
    int32_t n1 = 0, n2 = 0;
    stemrec(&mode, nullptr, &count, g.classes.data(), g.zeros.data(), t.data(), x.data(),
            y.data(), &stems, coords.data(), widths.data(), types.data(), indices.data(),
            &capacity, &st, &upm, &n1, pairs1.data(), &n2, pairs2.data());
    ASSERT_EQ(st, 0);
    EXPECT_GE(std::count(types.begin(), types.begin() + stems, 8u), 11);
    EXPECT_GT(n1 + n2, 0);
    for (int32_t i = 0; i < n1; ++i)
        EXPECT_NE(pairs1[i].a, pairs1[i].b);
}

namespace {

// A line stem as the result lists it: type, the four points and the width.
using LineStem = std::vector<double>;

std::vector<LineStem> line_stems(const StemResultTable &r, int32_t from_type)
{
    std::vector<LineStem> out;
    for (int32_t k = 0; k < r.n_stems; ++k)
        if (r.type[k] >= from_type)
            out.push_back({(double)r.type[k], (double)r.p1[k], (double)r.p2[k], (double)r.p3[k],
                           (double)r.p4[k], r.width[k]});
    return out;
}

} // namespace

// Diagonal mode 3 pairs curve lines with straight lines only: it finds
// exactly the stems of types 9 to 11 that mode 1 finds, and no type 8.
TEST_F(StemDiagGlyphs, MixedModePairsCurveLinesOnlyWithStraightLines)
{
    int32_t found = 0;
    for (const char *file : {"lmr10.pfb", "lmri10.pfb"}) {
        t1test::Font font;
        ASSERT_TRUE(font.open(std::string(latin_modern_dir()) + "/" + file));
        t1test::Decoder dec;
        dec.attach(font.font);
        for (const GlyphCase &c : kGlyphs) {
            if (std::string(c.file) != file)
                continue;
            SCOPED_TRACE(std::string(file) + " " + c.name);
            std::vector<LineStem> by_mode[2];
            const int16_t modes[2] = {1, 3};
            for (int m = 0; m < 2; ++m) {
                CubicGlyph g;
                ASSERT_TRUE(read_cubic(font, dec, c.name, &g));
                StemRecognitionRun run;
                ASSERT_EQ(recognise(g, &run, 15000, modes[m]), 0);
                by_mode[m] = line_stems(run.result, 9);
                if (m == 1) {
                    EXPECT_EQ(run.result.n_t8, 0);
                    EXPECT_EQ(line_stems(run.result, 8), by_mode[m]);
                }
                stem_recognition_release(&run);
            }
            EXPECT_EQ(by_mode[1], by_mode[0]);
            found += (int32_t)by_mode[1].size();
        }
    }
    EXPECT_GE(found, 10);
}
