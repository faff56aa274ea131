// Stem-preserving scaling of whole alphabets through the cubic driver:
// Latin Modern and Ghostscript's base sans and serif faces, in the fonts'
// own units, at 0.8, 0.9, 1.1 and 1.25 in x, in y and in both, with the
// view's mode selectors 0 and 1.
#include "stem_test_support.h"
#include "required.h"

#include "stem_glyph_support.h"
#include "stems/stem_adjust.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace stemtest;

namespace {

const float kUnitsPerEm = 1000;

// Horizontal and vertical stems by their four points, with their widths,
// as the glyph view's stem display finds them.
using Widths = std::map<std::array<int32_t, 5>, double>;

Widths stem_widths(CubicGlyph &g)
{
    Widths w;
    StemRecognitionRun run;
    if (recognise(g, &run, kUnitsPerEm) == 0)
        for (int32_t k = 0; k < run.result.n_stems; ++k) {
            const StemResultTable &r = run.result;
            if ((r.type[k] == 1 || r.type[k] == 2) && r.width[k] != 0)
                w[{r.type[k], r.p1[k], r.p2[k], r.p3[k], r.p4[k]}] = r.width[k];
        }
    stem_recognition_release(&run);
    return w;
}

// stemadjust_be about the origin; the new point count.
int32_t scale_cubic(CubicGlyph &g, float sx, float sy, int32_t selector = 0)
{
    const int32_t capacity = (int32_t)g.t.size();
    int32_t n = capacity;
    float lsb = 0, rsb = 0;
    const float cx = 0, cy = 0;
    stemadjust_be(&selector, g.directory.data(), g.t.data(), g.x.data(), g.y.data(), &n,
                  &capacity, &lsb, &rsb, &sx, &sy, &cx, &cy, &kUnitsPerEm);
    return n;
}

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

struct Figures {
    int32_t kept = 0, stems = 0, runs = 0;
    double worst_width = 0, worst_control = 0;
    std::string where;
};

// One glyph at one pair of factors.  Points are measured from where plain
// scaling puts them, taken from the glyph as the digitize-and-back
// conversion leaves it unscaled (its conic segments already reshape some
// handles).  On-curve points move only with the stem edges they lie on or
// between, so the largest of their moves is the glyph's stem-edge shift.
void check_glyph(const CubicGlyph &g0, const CubicGlyph &unscaled, const Widths &w0,
                 const std::string &name, float sx, float sy, int32_t selector, Figures *fig)
{
    CubicGlyph g = g0;
    const int32_t n = (int32_t)g0.t.size();
    ASSERT_EQ(scale_cubic(g, sx, sy, selector), n);
    for (int32_t i = 0; i < n; ++i)
        ASSERT_EQ(g.t[i] == 14, g0.t[i] == 14) << name << ", point " << i;
    CubicGlyph before = g0;
    EXPECT_EQ(contours_of(g), contours_of(before));
    ++fig->runs;

    for (const auto &[key, width] : stem_widths(g)) {
        const auto found = w0.find(key);
        if (found == w0.end())
            continue;
        const double error = std::fabs(width - found->second);
        ++fig->stems;
        fig->kept += error <= 1;
        fig->worst_width = std::max(fig->worst_width, error);
    }

    std::vector<double> moved(n);
    double shift = 0;
    for (int32_t i = 0; i < n; ++i) {
        moved[i] = std::hypot(g.x[i] - sx * unscaled.x[i], g.y[i] - sy * unscaled.y[i]);
        if (g0.t[i] != 14)
            shift = std::max(shift, moved[i]);
    }
    for (int32_t i = 0; i < n; ++i) {
        const double excess = moved[i] - shift;
        if (g0.t[i] != 14)
            continue;
        // A handle goes no farther from its plainly scaled place than the
        // glyph's stem edges do, and five units.
        EXPECT_LE(excess, 5) << name << " " << sx << " x " << sy << ", point " << i;
        if (excess > fig->worst_control) {
            fig->worst_control = excess;
            fig->where = name + " " + std::to_string(sx).substr(0, 4) + " x " +
                         std::to_string(sy).substr(0, 4);
        }
    }
}

class StemAdjustGlyphs : public StemStateTest {};

// Every stem found before and after keeps its width within one unit but for
// a few per face (reported by the figures), the point count and the
// contours stay, and no handle is thrown off its segment (the bold sans R
// at 1 x 1.01 once had two handles 500 units up).
TEST_F(StemAdjustGlyphs, AlphabetsKeepStemsAndHandles)
{
    const std::string lm = latin_modern_dir();
    const std::vector<std::string> faces = {
        lm + "/lmr10.pfb",
        lm + "/lmbx10.pfb",
        lm + "/lmss10.pfb",
        lm + "/lmssbx10.pfb",
        type1_font("NimbusSans-Regular.t1"),
        type1_font("NimbusSans-Bold.t1"),
        type1_font("NimbusRoman-Regular.t1"),
        type1_font("NimbusRoman-Bold.t1"),
    };
    for (const std::string &path : faces) {
        GW_REQUIRE_GTEST(!path.empty(), "Ghostscript's base fonts");
        SCOPED_TRACE(path);
        t1test::Font font;
        ASSERT_TRUE(font.open(path));
        t1test::Decoder dec;
        dec.attach(font.font);
        // The view's two mode selectors: plain, and every diagonal stem kept.
        Figures figures[2];
        for (const std::string &name : alphabet()) {
            CubicGlyph g0;
            if (!read_cubic(font, dec, name, &g0, 1.0))
                continue;
            const Widths w0 = stem_widths(g0);
            CubicGlyph unscaled = g0;
            ASSERT_EQ(scale_cubic(unscaled, 1, 1), (int32_t)g0.t.size());
            for (const float f : {0.8f, 0.9f, 1.1f, 1.25f})
                for (const std::array<float, 2> &c :
                     {std::array<float, 2>{f, 1}, {1, f}, {f, f}})
                    for (int32_t selector = 0; selector < 2; ++selector)
                        check_glyph(g0, unscaled, w0, name, c[0], c[1], selector,
                                    &figures[selector]);
        }
        const std::string file = path.substr(path.rfind('/') + 1);
        for (int32_t selector = 0; selector < 2; ++selector) {
            const Figures &fig = figures[selector];
            std::printf("[ scaling ] %s, selector %d: %d glyph scalings, stems kept %d / %d, "
                        "worst width error %.2f, worst handle excess %.2f (%s)\n",
                        file.c_str(), selector, fig.runs, fig.kept, fig.stems, fig.worst_width,
                        fig.worst_control, fig.where.c_str());
            EXPECT_GT(fig.runs, 600);
            // Not kept: stems whose edges overlap little (Latin Modern i: the
            // stem side 75..442 against the serif's 400..431; the bold sans
            // m: 0..540 against the notch's 473..540).  Shrinking, the
            // scaling mode divides the overlap ratio by the factor, so the
            // first pass no longer pairs them, and later passes keep only
            // what that pass left.  At most 2 in 100.
            EXPECT_GE(fig.kept, fig.stems - fig.stems / 40);
        }
    }
}

}  // namespace
