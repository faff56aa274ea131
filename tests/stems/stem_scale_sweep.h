// Stem-preserving scaling of real glyphs through the cubic driver, measured
// case by case: a case is one glyph at one pair of factors with one mode
// selector, in the font's own units, about the origin.  Shared by the
// alphabet tests and the full sweep in bench/.
#pragma once

#include "stem_glyph_support.h"
#include "stems/stem_adjust.h"
#include "stems/stem_join_check.h"
#include "stems/stem_scale_check.h"
#include "stems/stem_shape_check.h"
#include "stems/stem_state.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace stemtest {

const float kSweepUnitsPerEm = 1000;

// A horizontal (type 1) or vertical (type 2) stem found before scaling,
// by the digitized points of its two edges.
struct StemBefore {
    int32_t type, p1, p3;
    double width;
};

inline std::vector<StemBefore> stems_before(CubicGlyph &g)
{
    std::vector<StemBefore> stems;
    StemRecognitionRun run;
    if (recognise(g, &run, kSweepUnitsPerEm) == 0)
        for (int32_t k = 0; k < run.result.n_stems; ++k) {
            const StemResultTable &r = run.result;
            if ((r.type[k] == 1 || r.type[k] == 2) && r.width[k] != 0)
                stems.push_back({r.type[k], r.p1[k], r.p3[k], r.width[k]});
        }
    stem_recognition_release(&run);
    return stems;
}

struct CaseResult {
    bool count_changed = false;
    StemScaleFaults faults{0, 0, 0, 0};
    StemPartFaults parts{0, 0, 0};
    StemApartFaults apart{0, 0, 0, 0, 0, 0};
    StemJoinFaults joins{0, {0, 0, 0}, {0, 0, 0}, 0, 0, 0};
    double part_figure = 0; // the largest of the three
    StemShapeFaults shape{0, 0, 0, 0, 0, 0};
    bool box_on_target = true;
    int32_t stems = 0, kept = 0;
    double width = 0, height = 0; // extents after scaling
};

// Scales a copy of g0 with stemadjust_be and measures it against g0.
inline CaseResult scale_case(const CubicGlyph &g0, const std::vector<StemBefore> &before,
                             float sx, float sy, int32_t selector, CubicGlyph *scaled = nullptr)
{
    CaseResult r;
    CubicGlyph g = g0;
    const int32_t capacity = (int32_t)g.t.size();
    int32_t n = capacity;
    float lsb = 0, rsb = 0, fx = sx, fy = sy;
    const float cx = 0, cy = 0;
    stemadjust_be(&selector, g.directory.data(), g.t.data(), g.x.data(), g.y.data(), &n,
                  &capacity, &lsb, &rsb, &fx, &fy, &cx, &cy, &kSweepUnitsPerEm);
    r.stems = (int32_t)before.size();
    if (n != capacity) {
        r.count_changed = true;
        return r;
    }
    if (scaled)
        *scaled = g;
    stem_scale_faults(STEM_CHECK_CUBIC, g0.t.data(), n, g0.x.data(), g0.y.data(), g.x.data(),
                      g.y.data(), sx, sy, &r.faults);
    r.part_figure = stem_part_faults(STEM_CHECK_CUBIC, g0.t.data(), n, g0.x.data(), g0.y.data(),
                                     g.x.data(), g.y.data(), sx, sy, &r.parts);
    stem_apart_faults(STEM_CHECK_CUBIC, g0.t.data(), n, g0.x.data(), g0.y.data(), g.x.data(),
                      g.y.data(), sx, sy, &r.apart);
    stem_shape_faults(STEM_CHECK_CUBIC, g0.t.data(), n, g0.x.data(), g0.y.data(), g.x.data(),
                      g.y.data(), &r.shape);
    stem_join_faults(g0.t.data(), n, g0.x.data(), g0.y.data(), g.x.data(), g.y.data(), &r.joins);
    double w0, h0;
    stem_check_extent(STEM_CHECK_CUBIC, g0.t.data(), n, g0.x.data(), g0.y.data(), &w0, &h0);
    stem_check_extent(STEM_CHECK_CUBIC, g0.t.data(), n, g.x.data(), g.y.data(), &r.width,
                      &r.height);
    r.box_on_target = (sx == 1 || std::fabs(r.width - sx * w0) <= 2) &&
                      (sy == 1 || std::fabs(r.height - sy * h0) <= 2);
    // Stems by their points: the scaled glyph digitized the same way.
    std::vector<int16_t> t;
    std::vector<float> x, y;
    if (!digitize(g, &t, &x, &y))
        return r;
    for (const StemBefore &s : before) {
        if (s.p1 < 0 || s.p3 < 0 || s.p1 >= n || s.p3 >= n)
            continue;
        const double w = s.type == 1 ? y[s.p3] - y[s.p1] : x[s.p3] - x[s.p1];
        r.kept += std::fabs(w - s.width) <= 1;
    }
    return r;
}

// The faces of the sweep: Latin Modern and Ghostscript's base fonts.
inline std::vector<std::string> sweep_faces()
{
    const std::string lm = latin_modern_dir();
    return {lm + "/lmr10.pfb",
            lm + "/lmbx10.pfb",
            lm + "/lmss10.pfb",
            lm + "/lmssbx10.pfb",
            t1test::type1_font_ending("Gothic-Demi.t1"),
            t1test::type1_font_ending("MonoPS-Regular.t1"),
            t1test::type1_font_ending("Sans-Regular.t1"),
            t1test::type1_font_ending("Sans-Bold.t1"),
            t1test::type1_font_ending("Roman-Regular.t1"),
            t1test::type1_font_ending("Roman-Bold.t1"),
            t1test::type1_font_ending("Bookman-Light.t1"),
            t1test::type1_font_ending("P052-Roman.t1")};
}

// A..Z, a..z, a few accented letters and figures.
inline std::vector<std::string> sweep_glyphs()
{
    std::vector<std::string> names = alphabet();
    for (const char *name : {"Aring", "Eacute", "Odieresis", "ccedilla", "eacute", "ntilde",
                             "zero", "two", "four", "five", "eight"})
        names.push_back(name);
    return names;
}

// The faces of the sweep of glyphs of several parts: those of the whole
// sweep and three more of the base fonts.
inline std::vector<std::string> part_sweep_faces()
{
    std::vector<std::string> faces = sweep_faces();
    faces.push_back(t1test::type1_font_ending("Bookman-Demi.t1"));
    faces.push_back(t1test::type1_font_ending("P052-Bold.t1"));
    faces.push_back(t1test::type1_font_ending("Gothic-Book.t1"));
    return faces;
}

// The glyphs of the sweep and more that are often made of several parts
// (dots, accents, rings); a face's glyph counts where it has two or more.
inline std::vector<std::string> part_sweep_glyphs()
{
    std::vector<std::string> names = sweep_glyphs();
    for (const char *name : {"colon", "semicolon", "exclam", "question", "percent", "quotedbl",
                             "equal", "aring", "odieresis", "idieresis", "Adieresis",
                             "adieresis", "quotedblright", "guillemotleft", "guillemotright"})
        names.push_back(name);
    return names;
}

inline int32_t part_count(const CubicGlyph &g)
{
    const int32_t n = (int32_t)g.t.size();
    std::vector<int32_t> part_of(n + 1);
    const int32_t c = stem_contour_parts(g.t.data(), n, g.x.data(), g.y.data(), part_of.data(),
                                         n + 1);
    int32_t parts = 0;
    for (int32_t k = 0; k < c; ++k)
        parts += part_of[k] == k;
    return parts;
}

inline std::vector<std::array<float, 2>> sweep_factors()
{
    std::vector<std::array<float, 2>> pairs;
    for (const float f : {0.7f, 0.85f, 0.95f, 1.05f, 1.15f, 1.4f})
        for (const std::array<float, 2> &c : {std::array<float, 2>{f, 1}, {1, f}, {f, f}})
            pairs.push_back(c);
    return pairs;
}

// Figures of one face and selector.
struct SweepFigures {
    int32_t cases = 0, count_changed = 0, turned = 0, diverged = 0, crossings = 0,
            wrong_way = 0, off_target = 0, stems = 0, kept = 0, parts_over_10 = 0,
            parts_over_20 = 0;
    // Cases with like parts no longer alike, parts run together, a counter
    // closed.
    int32_t unlike = 0, run_together = 0, closed = 0;
    double parts_max = 0;
    // Cases with a round part or an oval contour, and those where one is out.
    int32_t round_cases = 0, round_out = 0, oval_cases = 0, oval_out = 0;
    // Cases with a smooth join bent (all, by kind of join, by the case's
    // largest bend), with a segment run backwards; with parts facing across
    // a gap, with such a gap closed up, shut.
    int32_t bent = 0, bent_kind[3] = {0, 0, 0}, bent_angle[3] = {0, 0, 0}, backwards = 0,
            collapsed = 0;
    int32_t facing = 0, gaps = 0, shut = 0;

    void add(const CaseResult &r)
    {
        const StemJoinFaults &j = r.joins;
        const bool is_bent = j.bent[0] + j.bent[1] + j.bent[2] > 0;
        bent += is_bent;
        for (int32_t k = 0; k < 3; ++k)
            bent_kind[k] += j.bent[k] > 0;
        if (is_bent)
            ++bent_angle[j.most < 20 ? 0 : (j.most < 45 ? 1 : 2)];
        backwards += j.backwards > 0;
        collapsed += j.collapsed > 0;
        facing += r.apart.facing > 0;
        gaps += r.apart.gaps > 0;
        shut += r.apart.shut > 0;
        ++cases;
        count_changed += r.count_changed;
        turned += r.faults.turned > 0;
        diverged += r.faults.extent > 0;
        crossings += r.faults.crossings > 0;
        wrong_way += r.faults.wrong_way > 0;
        off_target += !r.box_on_target || r.count_changed;
        stems += r.stems;
        kept += r.kept;
        parts_over_10 += r.part_figure > 10;
        parts_over_20 += r.part_figure > 20;
        parts_max = std::max(parts_max, r.part_figure);
        unlike += r.apart.like > 0;
        run_together += r.apart.overlaps > 0;
        closed += r.apart.counters > 0;
        round_cases += r.shape.round_parts > 0;
        round_out += r.shape.round_out > 0;
        oval_cases += r.shape.ovals > 0;
        oval_out += r.shape.ovals_out > 0;
    }

    void add(const SweepFigures &o)
    {
        bent += o.bent;
        for (int32_t k = 0; k < 3; ++k) {
            bent_kind[k] += o.bent_kind[k];
            bent_angle[k] += o.bent_angle[k];
        }
        backwards += o.backwards;
        collapsed += o.collapsed;
        facing += o.facing;
        gaps += o.gaps;
        shut += o.shut;
        cases += o.cases;
        count_changed += o.count_changed;
        turned += o.turned;
        diverged += o.diverged;
        crossings += o.crossings;
        wrong_way += o.wrong_way;
        off_target += o.off_target;
        stems += o.stems;
        kept += o.kept;
        parts_over_10 += o.parts_over_10;
        parts_over_20 += o.parts_over_20;
        parts_max = std::max(parts_max, o.parts_max);
        unlike += o.unlike;
        run_together += o.run_together;
        closed += o.closed;
        round_cases += o.round_cases;
        round_out += o.round_out;
        oval_cases += o.oval_cases;
        oval_out += o.oval_out;
    }

    // Round parts and oval contours out of shape, of the cases with one.
    void print_shapes() const
    {
        std::printf("; round out %d / %d (%.2f %%), ovals out %d / %d (%.2f %%)", round_out,
                    round_cases, round_cases ? 100.0 * round_out / round_cases : 0.0, oval_out,
                    oval_cases, oval_cases ? 100.0 * oval_out / oval_cases : 0.0);
        std::printf("; bent %d (%.2f %%: curves %d, curve-line %d, lines %d; 10-20 %d, 20-45 %d, "
                    "45+ %d), backwards %d (%.2f %%), squashed %d; gaps closed %d / %d (shut %d)\n",
                    bent, cases ? 100.0 * bent / cases : 0.0, bent_kind[0], bent_kind[1],
                    bent_kind[2], bent_angle[0], bent_angle[1], bent_angle[2], backwards,
                    cases ? 100.0 * backwards / cases : 0.0, collapsed, gaps, facing, shut);
    }

    void print(const std::string &face, int32_t selector) const
    {
        std::printf("%-28s sel %d: %5d cases, count changed %d, turned %d, diverged %d, "
                    "crossings %d, wrong-way %d, stems kept %d / %d (%.2f %%), box within 2: "
                    "%.2f %%; unlike %d, run together %d, counter closed %d",
                    face.c_str(), selector, cases, count_changed, turned, diverged, crossings,
                    wrong_way, kept, stems, stems ? 100.0 * kept / stems : 100.0,
                    cases ? 100.0 * (cases - off_target) / cases : 100.0, unlike, run_together,
                    closed);
        print_shapes();
    }

    // One row of the sweep of glyphs of several parts.
    void print_parts(const std::string &face, int32_t selector) const
    {
        std::printf("%-28s sel %d: %5d cases, parts over 10 %d, over 20 %d, max %.1f; turned %d, "
                    "diverged %d, crossings %d, wrong-way %d; stems kept %.2f %%, box within "
                    "2: %.2f %%; unlike %d, run together %d, counter closed %d",
                    face.c_str(), selector, cases, parts_over_10, parts_over_20, parts_max,
                    turned, diverged, crossings, wrong_way,
                    stems ? 100.0 * kept / stems : 100.0,
                    cases ? 100.0 * (cases - off_target) / cases : 100.0, unlike, run_together,
                    closed);
        print_shapes();
    }
};

// A face's name in figures, test names and case lines.
inline std::string face_label(const std::string &path)
{
    return t1test::font_label(path);
}

}  // namespace stemtest
