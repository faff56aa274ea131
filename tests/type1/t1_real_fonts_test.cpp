// Whole real fonts against independent readers: fontTools for outlines and
// widths, t1disasm for names, order, counts and the font matrix; and the
// PFB, PFA and raw binary forms of one font against each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "required.h"
#include "t1_test_support.h"

using namespace t1test;

namespace {

const char *kLatinModern = "/usr/share/texmf/fonts/type1/public/lm";
const char *kCmSuper = "/usr/share/texmf/fonts/type1/public/cm-super";
// Ghostscript's base fonts lie, as raw binary .t1 files, in a folder below
// the system's Type 1 font folder; its name is the packager's business.
const char *kSystemType1 = "/usr/share/fonts/type1";
const char *kAms = "/usr/share/texlive/texmf-dist/fonts/type1/public/amsfonts";

// The strict comparison keeps the subtraction from wrapping, and a string that is nothing but the
// suffix does not match.
bool has_suffix(const std::string &n, const std::string &suffix)
{
    return n.size() > suffix.size() &&
           n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Every file below dir (subfolders included) whose name ends in suffix.
std::vector<std::string> fonts_in(const std::string &dir, const std::string &suffix)
{
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    // The calls that take an error_code do not throw. A missing folder sets ec, the loop is not
    // entered and the list comes out empty. For the same reason increment(ec) stands in for ++,
    // which would throw.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().string();
        if (has_suffix(n, suffix) && it->is_regular_file(ec))
            out.push_back(n);
    }
    // The order of directory entries is unspecified. Sorting keeps the order of the test cases
    // stable, and the binary search in the Ghostscript test depends on it.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> latin_modern()
{
    return fonts_in(kLatinModern, ".pfb");
}

std::string base_name(const testing::TestParamInfo<std::string> &info)
{
    // Googletest wants case names made of letters, digits and underscores, and unique within a
    // suite. The text from the first dot on is dropped before the other characters are replaced,
    // so a label a-b.pfb becomes a_b and not a_b_pfb.
    std::string n = t1test::font_label(info.param);
    n = n.substr(0, n.find('.'));
    std::replace_if(n.begin(), n.end(), [](char c) { return !isalnum(c); }, '_');
    return n;
}

struct RefGlyph {
    // The class decides how a glyph is tested: "ok" and "flex" glyphs are compared, and those of
    // another class are counted as skipped.
    std::string name, cls;
    int32_t width = 0;
    std::vector<t1_point> points;
    std::vector<int32_t> hints; // type, abs, rel per hint
};

// The script prints one line per glyph: the word glyph, name, class, width, the number of points,
// three values per point, the number of hints and three values per hint. Lines with another first
// word are ignored. If nothing is printed the list is empty, which the caller asserts against.
std::vector<RefGlyph> fonttools_reference(const std::string &path)
{
    std::string out = run("/usr/bin/python3 '" + source_dir() + "/tests/type1/t1_reference.py' '" +
                          path + "'");
    std::vector<RefGlyph> v;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag != "glyph")
            continue;
        RefGlyph g;
        int n = 0;
        ls >> g.name >> g.cls >> g.width >> n;
        for (int i = 0; i < n; ++i) {
            t1_point p{};
            ls >> p.type >> p.x >> p.y;
            g.points.push_back(p);
        }
        int m = 0;
        ls >> m;
        for (int i = 0; i < 3 * m; ++i) {
            int32_t h = 0;
            ls >> h;
            g.hints.push_back(h);
        }
        v.push_back(g);
    }
    return v;
}

// Point lists are compared as text so that a mismatch prints both of them whole. A point of type 1
// at (100, 0) reads "1:100,0".
std::string describe(const std::vector<t1_point> &pts)
{
    std::ostringstream s;
    for (const t1_point &p : pts)
        s << p.type << ":" << p.x << "," << p.y << " ";
    return s.str();
}

// ---- fontTools: point lists, widths and stems of every comparable glyph ---

class OutlinesMatchFontTools : public testing::TestWithParam<std::string> {};

TEST_P(OutlinesMatchFontTools, PointsWidthsAndStems)
{
    Font f;
    ASSERT_TRUE(f.open(GetParam())) << f.load_status << " " << f.parse_status;
    std::vector<RefGlyph> ref = fonttools_reference(GetParam());
    ASSERT_FALSE(ref.empty());
    // The reader does not store names that begin with a dot, so they are taken out of the
    // reference too. After that, index i means the same glyph on both sides. The size check has to
    // be an ASSERT, because the loop indexes named by the reader's count.
    std::vector<RefGlyph> named;
    for (const RefGlyph &g : ref)
        if (g.name[0] != '.')
            named.push_back(g);
    ASSERT_EQ(named.size(), size_t(f.font.stored_glyph_count));

    Decoder d;
    d.attach(f.font);
    int compared = 0;
    std::map<std::string, int> skipped;
    for (int32_t i = 0; i < f.font.stored_glyph_count; ++i) {
        const RefGlyph &r = named[size_t(i)];
        // Flex glyphs are compared with flex recognised: two curves each.
        const bool flex = r.cls == "flex";
        Glyph g = d.glyph(f.font, i, 0, nullptr, flex ? 1 : 0);
        // This stops the test at the first glyph out of order, since comparing the outlines of two
        // different glyphs would say nothing.
        ASSERT_EQ(g.name, r.name);
        // Skipped glyphs have still been decoded and their names checked; their outlines, widths
        // and hints are not compared.
        if (r.cls != "ok" && !flex) {
            ++skipped[r.cls];
            continue;
        }
        ++compared;
        EXPECT_EQ(g.status, 0) << r.name;
        EXPECT_EQ(g.width, r.width) << r.name;
        EXPECT_EQ(describe(g.points), describe(r.points)) << r.name;
        // Without the hint table every stem is recorded where it runs.
        std::vector<int32_t> hints;
        // The decoder writes four numbers per hint and the reference has three, so the second of
        // each four is left out. The hint at h = 4 takes elements 4, 6 and 7.
        for (size_t h = 0; h < g.hints.size(); h += 4)
            hints.insert(hints.end(), {g.hints[h], g.hints[h + 2], g.hints[h + 3]});
        EXPECT_EQ(hints, r.hints) << r.name;
    }
    // Without this check a reference that put nearly every glyph in a skipped class would let the
    // test pass. With 11 stored glyphs, 11 / 2 is 5, so at least 6 must have been compared.
    EXPECT_GT(compared, f.font.stored_glyph_count / 2);
    for (auto &s : skipped)
        RecordProperty("skipped_" + s.first, s.second);
}

INSTANTIATE_TEST_SUITE_P(LatinModern, OutlinesMatchFontTools, testing::ValuesIn(latin_modern()),
                         base_name);

// cm-super stores its charstrings without lead bytes (/lenIV 0).
std::vector<std::string> cm_super_sample()
{
    // These files are named outright and not looked up, so one that is missing still gets a case
    // and fails when it is opened.
    std::vector<std::string> v;
    for (const char *n : {"sfrm1000", "sfbx1000", "sfti1000", "sftt1000"})
        v.push_back(std::string(kCmSuper) + "/" + n + ".pfb");
    return v;
}

INSTANTIATE_TEST_SUITE_P(CmSuper, OutlinesMatchFontTools, testing::ValuesIn(cm_super_sample()),
                         base_name);

// Ghostscript's base fonts: raw binary as distributed (no PFB segments, no
// hexadecimal part).
std::vector<std::string> ghostscript_base_fonts()
{
    return fonts_in(kSystemType1, ".t1");
}

INSTANTIATE_TEST_SUITE_P(GhostscriptBase, OutlinesMatchFontTools,
                         testing::ValuesIn(ghostscript_base_fonts()), base_name);

// Found by place, the set must still be the one Ghostscript uses: every
// Type 1 font its font resources point to is among the fonts tested.
TEST(GhostscriptBaseFonts, EveryFontOfGhostscriptsResourcesIsTested)
{
    namespace fs = std::filesystem;
    const std::vector<std::string> tested = ghostscript_base_fonts();
    int resources = 0;
    std::error_code ec;
    for (fs::directory_iterator v("/usr/share/ghostscript", ec), end; !ec && v != end;
         v.increment(ec)) {
        // The inner loop has its own error code. A folder without Resource/Font then ends just
        // this inner loop; with ec it would end the outer loop as well, and the folders after it
        // would not be looked at.
        std::error_code fec;
        for (fs::directory_iterator f(v->path() / "Resource" / "Font", fec), fend;
             !fec && f != fend; f.increment(fec)) {
            std::error_code cec;
            // Resource entries can be links, so each is resolved to the real file before its path
            // is looked up among the tested ones. A link that leads nowhere sets cec and is passed
            // over, as is a target that is not a .t1 file.
            const std::string target = fs::canonical(f->path(), cec).string();
            if (cec || !has_suffix(target, ".t1"))
                continue;
            ++resources;
            EXPECT_TRUE(std::binary_search(tested.begin(), tested.end(), target)) << target;
        }
    }
    // If no resources are found, the loops check nothing, and this line is what makes the test
    // fail.
    EXPECT_GT(resources, 0) << "Ghostscript's font resources not found";
}

// The AMS fonts use flex in about one glyph in eight.
std::vector<std::string> ams_fonts()
{
    std::vector<std::string> v;
    for (const char *d : {"cm", "cmextra", "cyrillic", "euler", "latxfont", "symbols"})
        for (const std::string &f : fonts_in(std::string(kAms) + "/" + d, ".pfb"))
            v.push_back(f);
    return v;
}

INSTANTIATE_TEST_SUITE_P(AmsFonts, OutlinesMatchFontTools, testing::ValuesIn(ams_fonts()),
                         base_name);

// The suites here run one case per font found: a set that is not there
// leaves them with none, and nothing fails.
TEST(RealFontSets, AreThere)
{
    // The cm-super entry counts the fonts found in the folder, because the sample used above has
    // four names whether or not the files exist.
    const struct {
        const char *what;
        size_t found;
    } sets[] = {
        {"Latin Modern (Type 1)", latin_modern().size()},
        {"cm-super", fonts_in(kCmSuper, ".pfb").size()},
        {"Ghostscript's base fonts", ghostscript_base_fonts().size()},
        {"the AMS fonts", ams_fonts().size()},
    };
    for (const auto &set : sets)
        GW_REQUIRE_GTEST(set.found > 0, set.what);
}

// The hand-made fixture (hint replacement, seac, flex, a div width) and a
// renamed ten-glyph subset of lmr10 made with t1asm from subset.txt.
INSTANTIATE_TEST_SUITE_P(Fixture, OutlinesMatchFontTools,
                         testing::Values(data_dir() + "/tiny.pfb", data_dir() + "/subset.pfb"),
                         base_name);

// ---- t1disasm: names, order, counts, subroutine numbers, matrix -----------

struct Disasm {
    // The value -1 means that the entry has not been seen yet. A font without Subrs keeps it, and
    // max(-1, 3) in the test below still gives the three slots the reader makes.
    int32_t subrs = -1, glyphs = -1;
    std::vector<int32_t> subr_numbers;
    std::vector<std::string> names;
    std::vector<double> matrix;
};

// The listing is read line by line, with in_glyphs as the one piece of state. Before the
// CharStrings line, dup lines with a brace are subroutines; after it, lines that begin with a
// slash are glyphs. The tests for a still empty matrix and for negative counts make the first
// match of each kind win.
Disasm disassemble(const std::string &path)
{
    Disasm d;
    std::istringstream in(run("t1disasm '" + path + "'"));
    std::string line;
    bool in_glyphs = false;
    while (std::getline(in, line)) {
        size_t at;
        if (d.matrix.empty() && (at = line.find("/FontMatrix")) != std::string::npos) {
            std::string rest = line.substr(line.find('[', at) + 1);
            std::istringstream ns(rest);
            double v;
            // Reading stops after six numbers or at the first text that is not a number, so in "0
            // 0] readonly" the bracket ends the last number without harm.
            while (d.matrix.size() < 6 && ns >> v)
                d.matrix.push_back(v);
        } else if (d.subrs < 0 && (at = line.find("/Subrs ")) != std::string::npos) {
            // The search text "/Subrs " is 7 characters long, so atoi starts at the count behind
            // it. In the same way 13 skips "/CharStrings " below.
            d.subrs = std::atoi(line.c_str() + at + 7);
        } else if (d.glyphs < 0 && (at = line.find("/CharStrings ")) != std::string::npos) {
            d.glyphs = std::atoi(line.c_str() + at + 13);
            in_glyphs = true;
        } else if (!in_glyphs && line.compare(0, 4, "dup ") == 0 &&
                   line.find('{') != std::string::npos) {
            // A line "dup 5 { ..." gives 5. Asking for the brace keeps out the encoding lines,
            // such as "dup 65 /A put", which also begin with dup.
            d.subr_numbers.push_back(std::atoi(line.c_str() + 4));
        } else if (in_glyphs && line.size() > 1 && line[0] == '/' &&
                   line.find(" {") != std::string::npos) {
            // The name lies between the slash and the blank before the brace. In "/A {" the blank
            // is at 2, so one character from position 1 is taken.
            d.names.push_back(line.substr(1, line.find(" {") - 1));
        }
    }
    return d;
}

class TablesMatchT1disasm : public testing::TestWithParam<std::string> {};

TEST_P(TablesMatchT1disasm, NamesCountsAndMatrix)
{
    Font f;
    ASSERT_TRUE(f.open(GetParam())) << f.load_status << " " << f.parse_status;
    Disasm d = disassemble(GetParam());
    ASSERT_GT(d.glyphs, 0);

    EXPECT_EQ(f.font.subr_count, std::max(d.subrs, 3));
    ASSERT_LE(d.subr_numbers.size(), size_t(f.font.subr_count));
    // Slot i holds the subroutine that comes i-th in the file, and the number it was declared with
    // is kept beside it. The slot index and the subroutine number are therefore two different
    // things. Slots past the last subroutine must be empty.
    for (size_t i = 0; i < d.subr_numbers.size(); ++i) {
        EXPECT_EQ(f.font.subrs[i].number, d.subr_numbers[i]) << i;
        EXPECT_NE(f.font.subrs[i].data, nullptr);
    }
    for (int32_t i = int32_t(d.subr_numbers.size()); i < f.font.subr_count; ++i)
        EXPECT_EQ(f.font.subrs[i].data, nullptr);

    std::vector<std::string> named;
    for (const std::string &n : d.names)
        if (n[0] != '.')
            named.push_back(n);
    EXPECT_EQ(f.font.glyph_count, d.glyphs);
    // The dot names are subtracted from the declared count. With 10 declared and 10 listed, one of
    // them .notdef, this gives 10 - (10 - 9) = 9.
    EXPECT_EQ(f.font.named_glyph_count, d.glyphs - int32_t(d.names.size() - named.size()));
    ASSERT_EQ(size_t(f.font.stored_glyph_count), named.size());
    for (size_t i = 0; i < named.size(); ++i) {
        EXPECT_EQ(f.font.glyphs[i].name, named[i]);
        EXPECT_EQ(f.font.glyphs[i].flag, 1);
    }

    double m[6];
    // The matrix is read from the buffer that open filled, so the clear text at its start must
    // still be intact after parsing.
    ASSERT_EQ(t1_read_fontmatrix(f.buffer, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]), 0);
    ASSERT_EQ(d.matrix.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(m[i], d.matrix[size_t(i)]);
}

std::vector<std::string> disasm_fonts()
{
    std::vector<std::string> v = latin_modern();
    std::vector<std::string> cm = fonts_in(kCmSuper, ".pfb");
    // The four fonts are spread over the sorted list and not taken from its start: with 10 fonts
    // the step is 10 / 4 = 2, which picks indices 0, 2, 4 and 6.
    for (size_t i = 0; i < cm.size() && i < 4; ++i)
        v.push_back(cm[i * (cm.size() / 4)]);
    return v;
}

INSTANTIATE_TEST_SUITE_P(RealFonts, TablesMatchT1disasm, testing::ValuesIn(disasm_fonts()),
                         base_name);

// ---- PFB, PFA and raw binary forms decode alike ---------------------------

// Raw binary form: the PFB's segment data one after another.
std::string strip_segments(const std::vector<unsigned char> &pfb)
{
    // A segment has a 6-byte header: 0x80, a type and a 4-byte length, lowest byte first. Types 1
    // and 2 carry data and are copied without the header; the end marker of type 3 stops the loop.
    std::string out;
    size_t p = 0;
    while (p + 6 <= pfb.size() && pfb[p] == 0x80 && (pfb[p + 1] == 1 || pfb[p + 1] == 2)) {
        // Length bytes 10 02 00 00 in hexadecimal give 0x210 = 528, so the next header is 534
        // bytes further on. The top byte is widened before its shift, because a value of 128 or
        // more would not fit in an int.
        size_t n = pfb[p + 2] | pfb[p + 3] << 8 | pfb[p + 4] << 16 | size_t(pfb[p + 5]) << 24;
        out.append(reinterpret_cast<const char *>(pfb.data() + p + 6), n);
        p += 6 + n;
    }
    return out;
}

class FileFormsAgree : public testing::TestWithParam<std::string> {};

TEST_P(FileFormsAgree, PfbPfaAndRaw)
{
    const std::string pfb = GetParam();
    const std::string dir = testing::TempDir();
    // The font's file name is part of the stem, so the cases do not overwrite each other's files
    // in the shared temporary folder.
    const std::string stem = dir + "/forms_" + pfb.substr(pfb.rfind('/') + 1);
    const std::string pfa = stem + ".pfa";
    const std::string raw = stem + ".raw";
    int rc = -1;
    run("t1ascii '" + pfb + "' '" + pfa + "'", &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(write_file(raw, strip_segments(read_file(pfb))));

    Font a, b, c;
    ASSERT_TRUE(a.open(pfb));
    ASSERT_TRUE(b.open(pfa));
    ASSERT_TRUE(c.open(raw));
    ASSERT_GT(a.font.stored_glyph_count, 0);
    for (Font *o : {&b, &c}) {
        EXPECT_EQ(o->font.subr_count, a.font.subr_count);
        EXPECT_EQ(o->font.glyph_count, a.font.glyph_count);
        EXPECT_EQ(o->font.named_glyph_count, a.font.named_glyph_count);
        EXPECT_EQ(o->font.stored_glyph_count, a.font.stored_glyph_count);
    }
    // The PFB form is the yardstick for the other two. The sizes are asserted before the loop
    // below, which indexes the lists by the length of ga.
    std::vector<Glyph> ga = decode_all(a), gb = decode_all(b), gc = decode_all(c);
    ASSERT_EQ(ga.size(), gb.size());
    ASSERT_EQ(ga.size(), gc.size());
    // And the subroutine number map finds what the table search finds.
    ASSERT_NE(c.font.subr_first, nullptr);
    // With the map set to null, the decoder has to look up subroutines by searching the table. The
    // list gc was decoded before this and so comes from the map; the order of the two steps must
    // stay, or both lists would come from the search.
    c.font.subr_first = nullptr;
    std::vector<Glyph> gs = decode_all(c);
    ASSERT_EQ(ga.size(), gs.size());
    for (size_t i = 0; i < ga.size(); ++i) {
        EXPECT_TRUE(ga[i] == gb[i]) << ga[i].name << " PFA";
        EXPECT_TRUE(ga[i] == gc[i]) << ga[i].name << " raw";
        EXPECT_TRUE(ga[i] == gs[i]) << ga[i].name << " table search";
    }
    std::remove(pfa.c_str());
    std::remove(raw.c_str());
}

std::vector<std::string> form_fonts()
{
    // Seven Latin Modern fonts and the four of the cm-super sample make eleven cases. The latter
    // bring in charstrings without lead bytes, so the three forms are also compared for that
    // setting.
    std::vector<std::string> v;
    for (const char *n : {"lmr10", "lmb10", "lmri10", "lmtt10", "lmss10", "lmmi10", "lmsy10"})
        v.push_back(std::string(kLatinModern) + "/" + n + ".pfb");
    for (const std::string &cm : cm_super_sample())
        v.push_back(cm);
    return v;
}

INSTANTIATE_TEST_SUITE_P(RealFonts, FileFormsAgree, testing::ValuesIn(form_fonts()), base_name);

} // namespace
