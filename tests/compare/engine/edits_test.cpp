// One known edit made to lmr10 with t1disasm / t1asm: in every mode the
// report must name exactly that change and nothing else.  The reference is
// the report of lmr10 against itself; diff finds what the edit changed.
#include "engine_support.h"

using namespace gwtest;

namespace {

struct EditCase {
    const char *name;
    std::vector<FontEdit> edits;
    // Expected diff lines (< self report, > edited report), per mode 0..3.
    std::string expected[4];
    // The edited font goes first and lmr10 second.
    bool edited_first = false;
    // When given, the first font is lmr10 with these edits in place of lmr10.
    std::vector<FontEdit> first_edits = {};
};

void PrintTo(const EditCase &c, std::ostream *os) { *os << c.name; }

const std::string kAcute = "/Acute {\n\t181 500 hsbw\n\t514 -21 hstem\n\t656 -20 hstem\n"
                           "\t206 614 rmoveto\n\t785 callsubr\n\tendchar\n\t} ND\n";

const std::string kFirst = "@LM@/lmr10.pfb", kEdited = "@EDITED@";

std::string point_moved(int found, int digs, bool listed)
{
    std::string s = "<     Comparing Digitizations......  identical.\n"
                    ">     Comparing Digitizations...... \n";
    for (int side = 0; side < 2; ++side) {
        const std::string &from = side == 0 ? kFirst : kEdited, &in = side == 0 ? kEdited : kFirst;
        s += ">         found " + std::to_string(found) + " of " + std::to_string(digs) +
             " digs to be checked (total: 42) of char T from " + from + " in " + in + "\n";
        if (listed)
            s += ">         Digs unique in T from " + from + "\n>         DigNum    26 type <Anchor> x   " +
                 (side == 0 ? "550" : "551") + " y    31 \n";
    }
    return s;
}

std::string hint_changed(bool listed)
{
    std::string s = "<     Comparing Hints ...... identical.\n>     Comparing Hints ......\n"
                    ">         Differences in hints:\n"
                    ">         found 2 of 3 hints of char T from " + kFirst + " in " + kEdited + "\n";
    if (listed)
        s += ">         Hints unique in T from " + kFirst +
             "\n>         0 type HorizontalStem AbsVal 0 thickness 31 \n";
    s += ">         found 2 of 3 hints of char T from " + kEdited + " in " + kFirst + "\n";
    if (listed)
        s += ">         Hints unique in T from " + kEdited +
             "\n>         0 type HorizontalStem AbsVal 0 Thickness 32 \n";
    return s;
}

// The T's hints plus one more stem in the edited font: every hint of the
// side without it is found, yet the hints are not identical.
std::string hint_added(bool edited_first, bool listed)
{
    const std::string &first = edited_first ? kEdited : kFirst,
                      &second = edited_first ? kFirst : kEdited;
    const int first_count = edited_first ? 4 : 3, second_count = edited_first ? 3 : 4;
    const std::string unique = ">         Hints unique in T from " + kEdited +
                               "\n>         1 type HorizontalStem AbsVal 300 " +
                               (edited_first ? "thickness" : "Thickness") + " 20 \n";
    std::string s = "<     Comparing Hints ...... identical.\n>     Comparing Hints ......\n"
                    ">         Differences in hints:\n"
                    ">         found 3 of " + std::to_string(first_count) +
                    " hints of char T from " + first + " in " + second + "\n";
    if (listed && edited_first)
        s += unique;
    s += ">         found 3 of " + std::to_string(second_count) + " hints of char T from " +
         second + " in " + first + "\n";
    if (listed && !edited_first)
        s += unique;
    return s;
}

const std::string kStdHW = "< Comparing StdHW ...... identical.\n"
                           "> Comparing StdHW ...... different: \n"
                           "> StdHW first font 31\n> StdHW second font 32\n";
const std::string kStdHWSummary = "< Comparing StdHW ...... identical.\n"
                                  "> Comparing StdHW ...... different. \n";
// The keyword's text and the failure stand on one line.
const std::string kStdHWMissing =
    "< Comparing StdHW ...... identical.\n"
    "> Comparing StdHW ......Cannot find correct values for StdHW in second font.\n";
// A glyph compared in the self report that the second font lacks.
std::string missing_in_second(const std::string &name)
{
    return "<     Comparing Metrics ...... identical.\n"
           "<     Comparing Digitizations......  identical.\n"
           "<     Comparing Hints ...... identical.\n"
           "> Could not find char \"" + name + "\" in second font.\n";
}
const std::string kAcuteCompared = missing_in_second("Acute");
const std::string kDeleted =
    "< 821 chars in second font\n> 820 chars in second font\n" + kAcuteCompared;
const std::string kRenamed =
    kAcuteCompared + "> Character only in second font, not compared : Acutx\n";
// The b renamed a, after the a: the a still finds the first a (the lowest
// index) and stays identical; the later one is left over.
const std::string kStoredTwice =
    missing_in_second("b") + "> Character only in second font, not compared : a\n";

// The T's corner at (550, 31) moves to (551, 31): kept in every mode, listed
// except in the summary.  Its first hstem grows from 31 to 32.
const EditCase kOneEdit[] = {
    {"point_moved",
     {{"/T {", "\t31 vlineto\n\t-40 hlineto\n", "\t1 31 rlineto\n\t-41 hlineto\n"}},
     {point_moved(41, 42, true), point_moved(21, 22, true), point_moved(19, 20, true),
      point_moved(41, 42, false)}},
    {"hstem_changed",
     {{"/T {", "\t0 31 hstem\n", "\t0 32 hstem\n"}},
     {hint_changed(true), hint_changed(true), hint_changed(true), hint_changed(false)}},
    {"hstem_added",
     {{"/T {", "\t0 31 hstem\n", "\t0 31 hstem\n\t300 20 hstem\n"}},
     {hint_added(false, true), hint_added(false, true), hint_added(false, true),
      hint_added(false, false)}},
    {"hstem_added_in_first",
     {{"/T {", "\t0 31 hstem\n", "\t0 31 hstem\n\t300 20 hstem\n"}},
     {hint_added(true, true), hint_added(true, true), hint_added(true, true),
      hint_added(true, false)},
     true},
    {"stdhw_changed",
     {{"", "/StdHW[31]def", "/StdHW[32]def"}},
     {kStdHW, kStdHW, kStdHW, kStdHWSummary}},
    {"stdhw_missing",
     {{"", "/StdHW[31]def", ""}},
     {kStdHWMissing, kStdHWMissing, kStdHWMissing, kStdHWMissing}},
    {"glyph_deleted",
     {{"", kAcute, ""}, {"", "/CharStrings 822 dict", "/CharStrings 821 dict"}},
     {kDeleted, kDeleted, kDeleted, kDeleted}},
    {"glyph_renamed", {{"", "/Acute {", "/Acutx {"}}, {kRenamed, kRenamed, kRenamed, kRenamed}},
    {"name_stored_twice",
     {{"", "/b {", "/a {"}},
     {kStoredTwice, kStoredTwice, kStoredTwice, kStoredTwice}},
    // Subroutine 599 (the stem of I and its accented forms) gains a point on
    // both sides: a repeated corner in the first font (P,P), the middle of a
    // line in the second (P,Q).  Every point of the first is found in the
    // second and both count the same: identical, though Q has no partner.
    {"repeated_point_against_split_line",
     {{"dup 599 {", "\t-26 hlineto\n", "\t-13 hlineto\n\t-13 hlineto\n"}},
     {"", "", "", ""},
     false,
     {{"dup 599 {", "\t31 vlineto\n", "\t31 vlineto\n\t0 vlineto\n"}}},
};

class OneEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(OneEdit, ReportNamesExactlyThatChange)
{
    GW_REQUIRE_GTEST(have_file(lm("lmr10.pfb")), "Latin Modern");
    GW_REQUIRE_GTEST(have_tool("t1disasm") && have_tool("t1asm") && have_tool("diff"),
                     "t1utils or diff");
    const EditCase &c = GetParam();
    const std::string font = tmp(std::string(c.name) + ".pfb");
    ASSERT_TRUE(edited_font(lm("lmr10.pfb"), font, c.edits));
    const std::string first = c.first_edits.empty() ? lm("lmr10.pfb")
                                                    : tmp(std::string(c.name) + "_first.pfb");
    if (!c.first_edits.empty()) {
        ASSERT_TRUE(edited_font(lm("lmr10.pfb"), first, c.first_edits));
    }
    const std::string rep = tmp(std::string(c.name) + ".txt");
    for (int mode = 0; mode < 4; ++mode) {
        Options o;
        o.mode = mode;
        Result self = run_compare(lm("lmr10.pfb"), lm("lmr10.pfb"), rep, o);
        Result edit = c.edited_first ? run_compare(font, lm("lmr10.pfb"), rep, o)
                                     : run_compare(first, font, rep, o);
        ASSERT_EQ(edit.rc, 0);
        std::string a = self.report, b = edit.report;
        replace_all(a, kLmDir + "/", "@LM@/");
        replace_all(b, kLmDir + "/", "@LM@/");
        replace_all(b, font, "@EDITED@");
        replace_all(a, c.edited_first ? "@LM@/lmr10.pfb (\"first\"" : "@LM@/lmr10.pfb (\"second\"",
                    c.edited_first ? "@EDITED@ (\"first\"" : "@EDITED@ (\"second\"");
        if (!c.first_edits.empty()) {
            replace_all(b, first, "@FIRST@");
            replace_all(a, "@LM@/lmr10.pfb (\"first\"", "@FIRST@ (\"first\"");
        }
        EXPECT_EQ(diff_lines(a, b), c.expected[mode]) << "mode " << mode;
    }
    remove(font.c_str());
    if (!c.first_edits.empty())
        remove(first.c_str());
    remove(rep.c_str());
}

INSTANTIATE_TEST_SUITE_P(Compare, OneEdit, ::testing::ValuesIn(kOneEdit),
                         [](const auto &i) { return std::string(i.param.name); });

}  // namespace
