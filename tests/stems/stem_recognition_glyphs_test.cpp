// Recognised stems of real glyphs: Latin Modern read with the project's
// Type 1 reader, handed to the engine as the cubic driver hands them (each
// curve's control points replaced by its points at a third and two thirds).
// The fonts' own hints name the stems a designer saw.
#include "stem_test_support.h"

#include "stems/stem_recognition.h"
#include "stem_glyph_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

using namespace stemtest;

namespace {

// A recognised stem as its two edge positions, lower first.
struct Found {
    int32_t type; // 1 horizontal (y), 2 vertical (x)
    double lo, hi;
    const char *kind;
};

void add_found(std::vector<Found> *out, int32_t type, double a, double b, const char *kind)
{
    out->push_back({type, std::fmin(a, b), std::fmax(a, b), kind});
}

// Straight stems from the result table, curved and mixed ones from the
// dependent points the result lists.
std::vector<Found> found_stems(const StemRecognitionRun &run)
{
    std::vector<Found> out;
    const StemResultTable &r = run.result;
    for (int32_t k = 0; k < r.n_stems; ++k) {
        if (r.type[k] == 1 && r.p1[k] != r.p3[k])
            add_found(&out, 1, r.y1[k], r.y3[k], "straight");
        if (r.type[k] == 2 && r.p1[k] != r.p3[k])
            add_found(&out, 2, r.x1[k], r.x3[k], "straight");
    }
    const StemPointArrays &a = run.points.arrays;
    for (int32_t p = 0; p < run.points.point_count; ++p) {
        const int32_t f = a.point_flags[p];
        if (!(f & PF_LINKED))
            continue;
        const int32_t q = a.point_link[p];
        if (f & PF_MIXED_V)
            add_found(&out, 2, a.x[p], a.x[q], "mixed");
        else if (f & PF_MIXED_H)
            add_found(&out, 1, a.y[p], a.y[q], "mixed");
        else if (f & (PF_XMIN | PF_XMAX))
            add_found(&out, 2, a.x[p], a.x[q], "curved");
        else if (f & (PF_YMIN | PF_YMAX))
            add_found(&out, 1, a.y[p], a.y[q], "curved");
    }
    return out;
}

bool matches(const std::vector<Found> &found, const Hint &h)
{
    for (const Found &f : found)
        if (f.type == h.type && std::fabs(f.lo - h.lo) < 0.5 && std::fabs(f.hi - h.hi) < 0.5)
            return true;
    return false;
}

// The outline's edges at position v of a direction: straight segments of
// that direction longer than len150 (as their span along the edge) and
// curve extrema (as a point).
struct OutlineEdge {
    bool extremum;
    double lo, hi;
};

std::vector<OutlineEdge> outline_edges(const StemRecognitionRun &run, int32_t type, double v)
{
    std::vector<OutlineEdge> out;
    const StemPointArrays &a = run.points.arrays;
    const double *c = type == 2 ? a.x : a.y, *o = type == 2 ? a.y : a.x;
    const int32_t line = type == 2 ? PF_VLINE : PF_HLINE;
    const int32_t ext = type == 2 ? (PF_XMIN | PF_XMAX) : (PF_YMIN | PF_YMAX);
    const int32_t n = run.points.point_count;
    for (int32_t p = 0; p < n; ++p) {
        const int32_t f = a.point_flags[p];
        if (std::fabs(c[p] - v) >= 0.5)
            continue;
        if (f & ext)
            out.push_back({true, o[p], o[p]});
        if (p + 1 < n && (f & line) && (a.point_flags[p + 1] & line) &&
            std::fabs(c[p + 1] - v) < 0.5 && std::fabs(o[p + 1] - o[p]) > run.params.len150)
            out.push_back({false, std::fmin(o[p], o[p + 1]), std::fmax(o[p], o[p + 1])});
    }
    return out;
}

// A hint the engine's stem kinds can express: two curve extrema, two
// straight edges whose spans overlap, or an extremum beside a straight
// edge's span.
bool expressible(const StemRecognitionRun &run, const Hint &h)
{
    for (const OutlineEdge &a : outline_edges(run, h.type, h.lo))
        for (const OutlineEdge &b : outline_edges(run, h.type, h.hi)) {
            if (a.extremum && b.extremum)
                return true;
            const OutlineEdge &s = a.extremum ? b : a, &x = a.extremum ? a : b;
            if (!a.extremum && !b.extremum ? (a.lo < b.hi && b.lo < a.hi)
                                           : (x.lo > s.lo && x.lo < s.hi))
                return true;
        }
    return false;
}

struct Tally {
    int hints = 0, matched = 0, expressible = 0, expressible_matched = 0;
    std::vector<double> widths[3]; // [1] horizontal, [2] vertical, font units
    std::vector<std::string> missed;
};

void run_glyphs(const std::string &file, const std::vector<std::string> &names, Tally *tally)
{
    const std::string path = std::string(latin_modern_dir()) + "/" + file;
    for_each_glyph(path, names, [&](const std::string &name, CubicGlyph &g) {
        SCOPED_TRACE(file + " " + name);
        StemRecognitionRun run;
        EXPECT_EQ(recognise(g, &run, 15000), 0);
        const std::vector<Found> found = found_stems(run);
        for (const Found &f : found)
            tally->widths[f.type].push_back((f.hi - f.lo) / kScale);
        for (const Hint &h : g.hints) {
            const bool ok = matches(found, h), can = expressible(run, h);
            ++tally->hints;
            tally->matched += ok;
            tally->expressible += can;
            tally->expressible_matched += can && ok;
            if (can && !ok)
                tally->missed.push_back(file + " " + name + (h.type == 1 ? " hstem " : " vstem ") +
                                        std::to_string(h.lo / kScale) + " " +
                                        std::to_string(h.hi / kScale));
        }
        stem_recognition_release(&run);
    });
}

// Numbers of a private-dictionary array such as /StemSnapH [22 23 ...].
std::vector<double> private_numbers(const t1test::Font &font, const char *key)
{
    std::vector<double> out;
    const unsigned char *at =
        find_keyword(font.buffer, font.length, key, (int32_t)std::strlen(key));
    if (!at)
        return out;
    const char *p = reinterpret_cast<const char *>(at) + std::strlen(key);
    const char *end = reinterpret_cast<const char *>(font.buffer) + font.length;
    while (p < end && *p != '[')
        ++p;
    for (++p; p < end && *p != ']';) {
        char *next = nullptr;
        const double v = std::strtod(p, &next);
        if (next == p) {
            ++p;
            continue;
        }
        out.push_back(v);
        p = next;
    }
    return out;
}

const char *kFonts[] = {"lmr10.pfb", "lmb10.pfb", "lmss10.pfb", "lmtt10.pfb", "lmbx12.pfb"};

using StemRecognitionGlyphs = StemStateTest;

}  // namespace

// Every hint of the curated glyphs that the engine's stem kinds can express
// comes out edge for edge: straight stems from the result table, curved and
// mixed ones from the dependent extremum points it lists.  Serif hints of
// the roman faces name a cupped (curved) serif foot, which is neither a
// straight edge nor an extremum: those are counted, not required.
TEST_F(StemRecognitionGlyphs, CuratedHintsMatchRecognisedStems)
{
    const std::vector<std::string> names = {"H", "I", "l", "E", "T", "O", "o", "n", "m", "u"};
    int hints = 0, expressible = 0;
    for (const char *file : kFonts) {
        Tally t;
        run_glyphs(file, names, &t);
        for (const std::string &m : t.missed)
            ADD_FAILURE() << "not recognised: " << m;
        EXPECT_EQ(t.expressible_matched, t.expressible) << file;
        std::printf("%s: %d of %d hints recognised; %d of %d expressible ones\n", file,
                    t.matched, t.hints, t.expressible_matched, t.expressible);
        hints += t.hints;
        expressible += t.expressible;
    }
    EXPECT_GE(hints, 250);
    EXPECT_GE(expressible, 150);
    RecordProperty("curated_hints", hints);
    RecordProperty("expressible_hints", expressible);
}

// The widths the engine measures are the font's own: StdHW and StdVW are
// among them, and most lie within 3 units of a StemSnap value.
TEST_F(StemRecognitionGlyphs, RecognisedWidthsSitNearTheFontsSnapWidths)
{
    const std::vector<std::string> names = {"H", "I", "l", "E", "T", "O", "o", "n", "m", "u"};
    for (const char *file : kFonts) {
        SCOPED_TRACE(file);
        t1test::Font font;
        ASSERT_TRUE(font.open(std::string(latin_modern_dir()) + "/" + file));
        Tally t;
        run_glyphs(file, names, &t);
        const char *std_keys[3] = {nullptr, "/StdHW", "/StdVW"};
        const char *snap_keys[3] = {nullptr, "/StemSnapH", "/StemSnapV"};
        for (int type = 1; type <= 2; ++type) {
            const std::vector<double> std_width = private_numbers(font, std_keys[type]);
            std::vector<double> snap = private_numbers(font, snap_keys[type]);
            ASSERT_EQ(std_width.size(), 1u);
            ASSERT_FALSE(snap.empty());
            snap.push_back(std_width[0]);
            const std::vector<double> &w = t.widths[type];
            ASSERT_FALSE(w.empty());
            EXPECT_NE(std::find_if(w.begin(), w.end(),
                                   [&](double v) { return std::fabs(v - std_width[0]) < 1; }),
                      w.end())
                << std_keys[type];
            size_t near = 0;
            for (double v : w)
                for (double s : snap)
                    if (std::fabs(v - s) <= 3) {
                        ++near;
                        break;
                    }
            std::printf("%s %s: %zu of %zu widths near a snap width\n", file, snap_keys[type],
                        near, w.size());
            EXPECT_GE(near * 4, w.size() * 3);
        }
    }
}

// Recall over the whole alphabet, printed as a figure: hints the engine
// cannot express (curved serif feet, diagonal or overlapping-hint cases) are
// part of it.
TEST_F(StemRecognitionGlyphs, AlphabetRecallFigure)
{
    const std::vector<std::string> names = alphabet();
    int hints = 0, matched = 0, expressible = 0, expressible_matched = 0;
    for (const char *file : kFonts) {
        Tally t;
        run_glyphs(file, names, &t);
        std::printf("%s alphabet: %d of %d hints recognised (%.1f%%); %d of %d expressible\n",
                    file, t.matched, t.hints, 100.0 * t.matched / (t.hints ? t.hints : 1),
                    t.expressible_matched, t.expressible);
        hints += t.hints;
        matched += t.matched;
        expressible += t.expressible;
        expressible_matched += t.expressible_matched;
    }
    std::printf("alphabet recall: %d of %d hints (%.1f%%); expressible %d of %d (%.1f%%)\n",
                matched, hints, 100.0 * matched / (hints ? hints : 1), expressible_matched,
                expressible, 100.0 * expressible_matched / (expressible ? expressible : 1));
    RecordProperty("alphabet_hints", hints);
    RecordProperty("alphabet_recognised", matched);
    EXPECT_GT(hints, 0);
}
