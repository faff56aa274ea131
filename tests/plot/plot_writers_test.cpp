/*
 * Checks the PostScript and SVG plot writers by comparing their exact text, and the decimal writer
 * against snprintf. Small point lists are written to a temporary stream and read back through
 * drain, which the file reader shares. One test builds whole plots in the order header, contours,
 * marks, trailer, compares them with stored files and passes them to external renderers where
 * installed.
 */
#include "plot/plot_writers.h"
#include "plot/plot_text.h"
#include "required.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Parallel arrays, one entry per point. The writers take their count from t, so x and y must be at
// least as long.
struct Pts {
    std::vector<int16_t> t;
    std::vector<float> x, y;
};

// Reads from the start whatever the current position, so the stream must be open for reading too.
// It stays open, and closing it is left to the caller.
std::string drain(FILE *f)
{
    fflush(f);
    rewind(f);
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    return s;
}

std::string ps_contours(const Pts &p)
{
    FILE *f = tmpfile();
    EXPECT_EQ(plot_ps_contours(f, p.t.data(), p.x.data(), p.y.data(), int32_t(p.t.size())), 0);
    std::string s = drain(f);
    fclose(f);
    return s;
}

std::string svg_contours(const Pts &p, const char *colour)
{
    FILE *f = tmpfile();
    EXPECT_EQ(plot_svg_contours(f, p.t.data(), p.x.data(), p.y.data(), int32_t(p.t.size()),
                                colour),
              0);
    std::string s = drain(f);
    fclose(f);
    return s;
}

// Ends by repeating its start point (100,0), so the last segment is drawn from the list itself and
// not by a closing step.
const Pts kSquare{{12, 13, 13, 13}, {100, 200, 200, 100}, {0, 0, 100, 0}};
const Pts kCurve{{12, 14, 14, 15}, {100, 100, 145, 200}, {0, 55, 100, 100}};

// Expected output of one point list in both formats. A 14 begins a curve only when two more points
// follow it; in the case with types 12, 14, 14 both 14s therefore come out as plain lines.
struct ContourCase {
    const char *name;
    Pts pts;
    const char *ps;
    // Path data only; the test adds the element around it. SVG's y axis points down, so y becomes
    // 1000 - y, after truncation: 10.9 is cut to 10 and gives 990, whereas flipping first would
    // give 989.
    const char *svg_d;
};

// How a point list becomes PostScript lines and an SVG path.
const ContourCase kContourDrawing[] = {
    {"square", kSquare,
     "100 0 M\n200 0 L S 200 0 M\n200 100 L S 200 100 M\n100 0 L S 100 0 M\n",
     "M 100 1000 L 200 1000 L 200 900 L 100 1000 "},
    {"curve", kCurve, "100 0 M\n100 55 145 100 200 100 C S 200 100 M\n",
     "M 100 1000 C 100 945 145 900 200 900 "},
    {"truncation_toward_zero", {{12, 13}, {10.9f, -10.9f}, {-10.9f, 10.9f}},
     "10 -10 M\n-10 10 L S -10 10 M\n", "M 10 1010 L -10 990 "},
    {"control_point_without_two_followers", {{12, 14, 14}, {0, 5, 7}, {0, 6, 8}},
     "0 0 M\n5 6 L S 5 6 M\n7 8 L S 7 8 M\n", "M 0 1000 L 5 994 L 7 992 "},
    {"empty_list", {{}, {}, {}}, "", ""},
};

// Must stay in the same namespace as ContourCase, where GoogleTest finds it by argument-dependent
// lookup and prints the name instead of raw bytes.
void PrintTo(const ContourCase &c, std::ostream *os) { *os << c.name; }

class ContourDrawing : public ::testing::TestWithParam<ContourCase> {};

TEST_P(ContourDrawing, PostScriptAndSvg)
{
    const ContourCase &c = GetParam();
    EXPECT_EQ(ps_contours(c.pts), c.ps);
    // The wrapper is expected even for the empty list, which gives a path element with an empty d
    // attribute.
    EXPECT_EQ(svg_contours(c.pts, "red"),
              std::string("<path stroke=\"red\" stroke-width=\"1\" fill=\"none\" d=\"") +
                  c.svg_d + "\"/>\n");
}

INSTANTIATE_TEST_SUITE_P(Plot, ContourDrawing, ::testing::ValuesIn(kContourDrawing),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(PlotMarks, StartPointGetsTwoSquaresFlaggedPointNone)
{
    const int16_t t[] = {12, 13};
    const float x[] = {0, 50}, y[] = {0, 60};
    // A nonzero flag suppresses the mark, so the second point, (50,60), must leave no trace in
    // either format.
    const int16_t flags[] = {0, 1};
    FILE *f = tmpfile();
    plot_ps_marks(f, t, x, y, 2, flags);
    EXPECT_EQ(drain(f), "-3 3  M\n3 3  L\n3 -3  L\n-3 -3  L\nclosepath stroke \n"
                        "-2 2  M\n2 2  L\n2 -2  L\n-2 -2  L\nclosepath stroke \n");
    fclose(f);

    f = tmpfile();
    plot_svg_marks(f, t, x, y, 2, flags, "black");
    // In SVG the start point is a single square with stroke width 5, where PostScript draws two
    // nested ones.
    EXPECT_EQ(drain(f), "<path stroke=\"black\" stroke-width=\"5\" fill=\"none\" "
                        "d=\"M -3 1003 L 3 1003 L 3 997 L -3 997 L -3 1003 \"/>\n");
    fclose(f);

    // A plain point marked: one square of width 1.
    const int16_t t2[] = {13};
    const int16_t f0[] = {0};
    f = tmpfile();
    // The offset pointers select (50,60). Its flipped centre is (50,940), and 3 units each way
    // give 47 to 53 and 937 to 943.
    plot_svg_marks(f, t2, x + 1, y + 1, 1, f0, "red");
    EXPECT_EQ(drain(f), "<path stroke=\"red\" stroke-width=\"1\" fill=\"none\" "
                        "d=\"M 47 943 L 53 943 L 53 937 L 47 937 L 47 943 \"/>\n");
    fclose(f);
}

std::string read_file(const std::string &path)
{
    FILE *r = fopen(path.c_str(), "rb");
    // The marker contains the path, so two missing files still compare unequal and the failure
    // message names them.
    if (r == nullptr)
        return "<missing " + path + ">";
    std::string s = drain(r);
    fclose(r);
    return s;
}

// A whole plot as the engine writes it (second font red, first black, marks),
// against goldens that were checked line by line and render with gs and
// rsvg-convert (see below).
TEST(PlotFile, WholeSquarePlotMatchesGoldensAndStreamIsNulled)
{
    const std::string dir = ::testing::TempDir();
    const int16_t flags[] = {0, 0, 0, 0};

    std::string ps = dir + "gw_square.ps";
    FILE *f = fopen(ps.c_str(), "w");
    ASSERT_NE(f, nullptr);
    plot_ps_header(f);
    // The PostScript contour writer takes no colour, so the caller sets it in the stream
    // beforehand; the SVG writers take it as an argument.
    fputs("1 0 0 setrgbcolor\n", f);
    plot_ps_contours(f, kCurve.t.data(), kCurve.x.data(), kCurve.y.data(), 4);
    fputs("0 0 0 setrgbcolor\n", f);
    plot_ps_contours(f, kSquare.t.data(), kSquare.x.data(), kSquare.y.data(), 4);
    plot_ps_marks(f, kSquare.t.data(), kSquare.x.data(), kSquare.y.data(), 4, flags);
    // Takes the address of f and leaves it null, so f can be reused for the SVG file below without
    // an fclose here.
    EXPECT_EQ(plot_ps_trailer(&f, 1), 0);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(read_file(ps), read_file(std::string(GW_TEST_DATA) + "/plot/square.ps"));

    std::string svg = dir + "gw_square.svg";
    f = fopen(svg.c_str(), "w");
    ASSERT_NE(f, nullptr);
    plot_svg_header(f);
    plot_svg_contours(f, kCurve.t.data(), kCurve.x.data(), kCurve.y.data(), 4, "red");
    plot_svg_contours(f, kSquare.t.data(), kSquare.x.data(), kSquare.y.data(), 4, "black");
    plot_svg_marks(f, kSquare.t.data(), kSquare.x.data(), kSquare.y.data(), 4, flags, "black");
    EXPECT_EQ(plot_svg_trailer(&f), 0);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(read_file(svg), read_file(std::string(GW_TEST_DATA) + "/plot/square.svg"));

    // Both goldens must be drawable by independent renderers.
    const std::string png = dir + "gw_square.png";
    const bool gs = system("command -v gs >/dev/null 2>&1") == 0;
    const bool rsvg = system("command -v rsvg-convert >/dev/null 2>&1") == 0;
    if (gs) {
        // Without -dBATCH and -dNOPAUSE, gs would wait for input and the test would hang.
        std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sOutputFile=" + png +
                          " " + ps + " >/dev/null 2>&1";
        EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
    }
    if (rsvg) {
        std::string cmd = "rsvg-convert -o " + png + " " + svg + " >/dev/null 2>&1";
        EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
    }
    remove(ps.c_str());
    remove(svg.c_str());
    remove(png.c_str());
    // Placed last so that the comparisons and the removal of the files are done whatever the macro
    // does when a renderer is absent.
    GW_REQUIRE_GTEST(gs && rsvg, "gs or rsvg-convert");
}

}  // namespace

// The hand-made decimal writer against printf, at every length boundary and
// across the ranges glyph coordinates and plot offsets reach.
TEST(PlotText, DecimalsAsPrintfWritesThem)
{
    std::vector<int32_t> values = {INT32_MIN, INT32_MIN + 1, INT32_MAX, -1000000000, 1000000000};
    // The counter is 64-bit because the loop ends only once p reaches 10000000000, beyond int32_t.
    // For p = 1000 it adds 999, 1000, 1001 and their negatives, covering the step from three
    // digits to four.
    for (int64_t p = 1; p <= 1000000000; p *= 10)
        for (int64_t v : {p - 1, p, p + 1})
            values.insert(values.end(), {int32_t(v), int32_t(-v)});
    for (int32_t v = -20000; v <= 120000; ++v)
        values.push_back(v);
    for (int32_t v : values) {
        // The longest value, -2147483648, needs 11 characters and a terminator. put_decimal
        // returns the position after its last character, and the test writes the terminator there.
        char mine[16], ref[16];
        *put_decimal(mine, v) = '\0';
        snprintf(ref, sizeof ref, "%d", v);
        ASSERT_STREQ(mine, ref) << v;
    }
}
