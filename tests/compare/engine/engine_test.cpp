// The comparison engine on real fonts (Latin Modern, Ghostscript's base
// fonts) and on broken input.
//
// What is checked independently of the engine: glyph names and their order
// against t1disasm; every golden report, section by section (font values,
// character lists, hints, metrics, points and their ignore flags in all four
// modes, listings) and whole reports of base-font pairs, against fontTools'
// reading of both fonts (check_report.py); a font against itself and against its own PFA (made by
// t1ascii) must give all-identical reports; changes between reports are found
// with diff; plots must render with Ghostscript and rsvg-convert.  The golden
// reports themselves were written by the engine.
#include "engine_support.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

using namespace gwtest;

namespace {

// Probes lmr10.pfb alone and takes it as a sign that the whole Latin Modern set is installed, so
// lmr12.pfb and lmb10.pfb are not looked for separately.
#define REQUIRE_LM() GW_REQUIRE_GTEST(have_file(lm("lmr10.pfb")), "Latin Modern")

// Must match the engine's rule line to the character: body() splits reports on it and HeaderLines
// compares it byte for byte.
const std::string kRule54 = std::string(54, '-');

// The report after its header block.
std::string body(const std::string &report)
{
    // The header holds this rule twice. The first is followed directly by "Comparing:", the second
    // by a blank line, so the double line feed picks out the one that closes the header.
    const std::string mark = "\n" + kRule54 + "\n\n";
    // The search starts at "Comparing:" to pass the first rule. If either text is missing, find
    // yields npos and the whole report comes back, so a failing test shows what was really
    // written.
    const size_t p = report.find(mark, report.find("Comparing:"));
    return p == std::string::npos ? report : report.substr(p + mark.size());
}

// Makes a report comparable between machines and processes. With a temporary folder of /tmp/ and
// process 4711, /tmp/gw_cmp_4711_x.txt becomes @TMP@/gw_cmp_x.txt. Stored goldens hold the
// replaced form, so changing a placeholder means writing them again.
std::string portable(std::string s)
{
    replace_all(s, kLmDir + "/", "@LM@/");
    replace_all(s, tmp(""), "@TMP@/gw_cmp_");
    return s;
}

// The digest behind digests.txt. Stored values depend on the exact constants and on the xor coming
// before the multiplication; a change to either makes the stored digests stale.
uint64_t fnv1a(const std::string &s)
{
    uint64_t h = 1469598103934665603ull;
    // Taking bytes as unsigned char keeps those above 127 from being sign-extended into the upper
    // bits of h, which would make the digest depend on the platform's char.
    for (unsigned char c : s) {
        h ^= c;
        // Unsigned arithmetic wraps modulo 2^64, which is what the digest relies on.
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex64(uint64_t v)
{
    // Sixteen hex digits and the terminating null. The zero padding gives digests one fixed width,
    // so 255 becomes fourteen zeros followed by ff.
    char b[17];
    snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
}

// Ends in a slash because callers append bare file names to it.
const std::string kGoldenDir = std::string(GW_TEST_DATA) + "/compare/golden/";

// The variable's presence is what counts: GW_UPDATE_GOLDENS=0 turns updating on as well.
bool updating() { return getenv("GW_UPDATE_GOLDENS") != nullptr; }

bool have_fonttools()
{
    // Asks the interpreter that cross_check runs, by its full path. A different python3 found
    // first on PATH could have other modules installed.
    return system("/usr/bin/python3 -c 'import fontTools' >/dev/null 2>&1") == 0;
}

// check_report.py over a report: "" when every section agrees with fontTools,
// else its account of the mismatches.  With self_test it checks itself: the
// report must pass and copies with one number changed must fail.
std::string cross_check(const std::string &report, const std::string &first,
                        const std::string &second, int mode, int listing,
                        const std::vector<const char *> &names, bool self_test = false)
{
    // Derived from the report's path, which already carries the process id, so parallel tests keep
    // separate logs.
    const std::string log = report + ".check";
    std::string cmd = std::string("/usr/bin/python3 ") + GW_SOURCE_DIR +
                      "/tests/compare/engine/check_report.py " + (self_test ? "--self-test " : "") +
                      report + " " + first + " " + second + " " + std::to_string(mode) + " " +
                      std::to_string(listing);
    for (const char *n : names)
        cmd += std::string(" ") + n;
    // Both streams go into the log, so a Python traceback reaches the failure message just as the
    // script's own account of a mismatch does.
    const int rc = system((cmd + " > " + log + " 2>&1").c_str());
    const std::string out = read_all(log);
    remove(log.c_str());
    return rc == 0 ? "" : out;
}

std::map<std::string, std::string> read_digests()
{
    // Pairs are split on white space, which works because case names and the "hash:size" digests
    // contain none. A repeated name keeps its last digest, and a file that cannot be read gives an
    // empty map.
    std::map<std::string, std::string> m;
    std::istringstream in(read_all(kGoldenDir + "digests.txt"));
    std::string name, digest;
    while (in >> name >> digest)
        m[name] = digest;
    return m;
}

// ---------------------------------------------------------------------------
// The header and the font-level part, byte for byte.

TEST(ReportFormat, HeaderLines)
{
    REQUIRE_LM();
    const std::string rep = tmp("header.txt");
    Options o;
    o.names = {"A"};
    Result r = run_compare(lm("lmr10.pfb"), lm("lmr10.pfb"), rep, o);
    ASSERT_EQ(r.rc, 0);
    // Cuts just before the first font value line. Should that line be missing, find returns npos,
    // substr returns the whole report and the comparison below fails.
    const std::string head = r.report.substr(0, r.report.find("Comparing FontBBox"));
    // The log name line quotes the report path and the two font lines quote the font paths, so the
    // expected text is built from the same variables as the call.
    EXPECT_EQ(head,
              "Orvane_Glintwell 2.0 Vesk - List differences in PostScript-T1 fonts\n" +
                  std::string(69, '-') +
                  "\n"
                  "Compares font values, metrics, outline points and hints\n"
                  "of two PostScript Type 1 fonts, character by character\n" +
                  kRule54 + "\nComparing:\n" + lm("lmr10.pfb") + " (\"first\" font) \n" +
                  lm("lmr10.pfb") + " (\"second\" font) \n\nDate <masked>\n\n" +
                  "This logfile's name is " + rep + "\nNo plots files were created\n\n" +
                  kRule54 + "\n\n");
    // The date line is ctime's text, which brings its own line feed.
    std::string text = read_all(rep);
    // Works on the file itself, since the copy in r.report has its date masked already.
    const size_t d = text.find("\nDate ");
    ASSERT_NE(d, std::string::npos);
    // "\nDate " takes 6 characters and ctime's text 24 before its line feed. The line feed at d +
    // 30 is thus ctime's own, and the one after it makes the blank line.
    EXPECT_EQ(text.find("\n\nThis logfile's name"), d + 6 + 24);
    remove(rep.c_str());
}

// ---------------------------------------------------------------------------
// Every way out of a failed comparison: its lines, then the end line.

struct FailureCase {
    const char *name;
    // Prepares the case by changing the arguments of the coming comparison in place. Returning
    // false means the preparation itself failed, which ends the test before the engine is called.
    std::function<bool(std::string &first, std::string &second, std::string &report,
                       Options &o)>
        setup;
    // As the table has it: 0 also for fonts or glyphs that could not be processed, 1 when the
    // report cannot be opened, 2 when a plot file cannot be opened.
    int rc;
    // Cases whose name begins with "glyph_" are looser: there the text may stand anywhere in the
    // body. "@FIRST@" stands for the first font's path.
    std::string body_tail;  // the report must end with this (after its header)
    std::string err;        // exactly this on the error stream
    // When set, the report file must not exist afterwards and body_tail is not looked at.
    bool no_report;
};

// GoogleTest finds this by argument-dependent lookup and prints a case by its name instead of its
// raw bytes, so it has to stay in the namespace of FailureCase.
void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

// Writes an edited lmr10 to a scratch file and returns its path. An empty string means that a tool
// failed or that the text to replace was not found, so callers test for it before using the path.
std::string edited(const char *name, const std::vector<FontEdit> &e)
{
    const std::string out = tmp(name);
    return edited_font(lm("lmr10.pfb"), out, e) ? out : std::string();
}

// The six font values as a font gives them against itself. The FontMatrix case expects them too,
// which fixes the order: font values are compared and reported before a missing matrix ends the
// run.
const std::string kIdenticalValues = "Comparing FontBBox ...... identical.\n"
                                     "Comparing BlueValues ...... identical.\n"
                                     "Comparing StdHW ...... identical.\n"
                                     "Comparing StdVW ...... identical.\n"
                                     "Comparing StemSnapH ...... identical.\n"
                                     "Comparing StemSnapV ...... identical.\n";

// The leading line feed is part of the pattern: after a line that is already ended it demands a
// blank line. The space before the last line feed belongs to the format as well.
const std::string kEnd = "\nEnd of report. \n";

// The entries copy kIdenticalValues and kEnd during static initialization, which runs in order of
// definition within a source file, so both strings must stay above this table. The setup functions
// run later, inside the test, so their scratch names carry that process's id.
const FailureCase kFailureTable[] = {
    {"report_directory_missing",
     [](std::string &, std::string &, std::string &report, Options &) {
         report = "/nonexistent_gw_dir/report.txt";
         return true;
     },
     1, "", "logfile /nonexistent_gw_dir/report.txt could not be opened.\n", true},
    {"first_font_missing",
     [](std::string &first, std::string &, std::string &, Options &) {
         first = "/nonexistent_gw_dir/a.pfb";
         return true;
     },
     0, "+++ error reading type1-font /nonexistent_gw_dir/a.pfb\n" + kEnd, "", false},
    {"second_font_missing",
     [](std::string &, std::string &second, std::string &, Options &) {
         second = "/nonexistent_gw_dir/b.pfb";
         return true;
     },
     0, "+++ error reading type1-font /nonexistent_gw_dir/b.pfb\n" + kEnd, "", false},
    {"empty_font_file",
     [](std::string &first, std::string &, std::string &, Options &) {
         // This path contains the process id and cannot be written into the table, hence "@FIRST@"
         // in the expected text.
         first = tmp("empty.pfb");
         write_all(first, "");
         return true;
     },
     0, "+++ error reading type1-font @FIRST@\n" + kEnd, "", false},
    {"broken_eexec",
     [](std::string &first, std::string &, std::string &, Options &) {
         first = std::string(GW_TEST_DATA) + "/compare/broken_eexec.pfa";
         return true;
     },
     0, "+++ error decrypting type1-font @FIRST@\n" + kEnd, "", false},
    {"fontmatrix_missing",
     [](std::string &, std::string &second, std::string &, Options &) {
         // Spoils the key's name in the second font while keeping its length and value. The first
         // font still has its matrix, so one bad side is enough to end the comparison.
         second = edited("nomatrix.pfb", {{"", "/FontMatrix", "/FontMatrXx"}});
         return !second.empty();
     },
     0, kIdenticalValues + "+++ error finding FontMatrix\n" + kEnd, "", false},
    {"plot_directory_missing",
     [](std::string &, std::string &, std::string &, Options &o) {
         // With the default format 0 the plot is PostScript, and glyph A gets the file name
         // uc_A.ps. The failure is expected both in the report and on the error stream, and it
         // ends the comparison with code 2.
         o.plot = 1;
         o.plot_dir = "/nonexistent_gw_dir/plots/";
         return true;
     },
     2,
     "    Comparing Digitizations......  identical.\n"
     "plot file /nonexistent_gw_dir/plots/uc_A.ps could not be opened.\n" +
         kEnd,
     "plot file /nonexistent_gw_dir/plots/uc_A.ps could not be opened.\n", false},
    {"glyph_does_not_decode",
     [](std::string &first, std::string &, std::string &, Options &o) {
         // A seac whose accent code names no glyph.
         first = edited("nodecode.pfb", {{"", "/Acute {\n\t181 500 hsbw\n",
                                          "/Acute {\n\t181 500 hsbw\n\t0 0 0 65 1 seac\n"}});
         // The bad glyph sits between two good ones so that the lines for "acute" prove the run
         // went on. The numbers 2 and 3 are not places in this list: "A" has number 0, as the
         // callback test shows.
         o.names = {"A", "Acute", "acute"};
         return !first.empty();
     },
     0,
     "Processing character 2,  CharacterName \"Acute\"\n"
     "+++ error in character-decoding\n"
     "\n\nProcessing character 3,  CharacterName \"acute\"\n",
     "", false},
    {"glyph_over_30000_points",
     [](std::string &first, std::string &, std::string &, Options &o) {
         std::string lines = "/Acute {\n\t181 500 hsbw\n\t0 0 rmoveto\n";
         // 30001 segments exceed the limit of 30000 points even if the starting point is not
         // counted.
         for (int i = 0; i < 30001; ++i)
             lines += "\t1 0 rlineto\n";
         // Puts the long path right after the glyph's hsbw and leaves the rest of its code in
         // place.
         first = edited("manypoints.pfb", {{"", "/Acute {\n\t181 500 hsbw\n", lines}});
         o.names = {"A", "Acute", "acute"};
         return !first.empty();
     },
     0,
     "Processing character 2,  CharacterName \"Acute\"\n"
     "+++ data overflow\n"
     "\n\nProcessing character 3,  CharacterName \"acute\"\n",
     "", false},
};

class FailureTable : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureTable, LinesThenEndLine)
{
    REQUIRE_LM();
    GW_REQUIRE_GTEST(have_tool("t1disasm") && have_tool("t1asm"), "t1utils");
    const FailureCase &c = GetParam();
    std::string first = lm("lmr10.pfb"), second = lm("lmr10.pfb");
    std::string report = tmp(std::string(c.name) + ".txt");
    Options o;
    o.names = {"A"};
    // Setup may replace either font, the report path or the options, so the paths below are used
    // only from here on.
    ASSERT_TRUE(c.setup(first, second, report, o));
    Result r = run_compare(first, second, report, o);
    EXPECT_EQ(r.rc, c.rc);
    // Compared as a whole, so the cases with an empty err also demand that the engine stays silent
    // on the error stream.
    EXPECT_EQ(r.err, c.err);
    if (c.no_report) {
        EXPECT_FALSE(have_file(report));
        return;
    }
    std::string tail = c.body_tail;
    // Has to wait until setup has run, since the first font's final path is not known before.
    replace_all(tail, "@FIRST@", first);
    const std::string b = body(r.report);
    // rfind with position 0 matches only at the start, so this is a test for the prefix.
    if (std::string(c.name).rfind("glyph_", 0) == 0) {
        // The comparison goes on after the failed glyph.
        EXPECT_NE(b.find(tail), std::string::npos) << b;
        EXPECT_EQ(b.substr(b.size() - kEnd.size()), kEnd);
    } else {
        // Sizes are unsigned: with a body shorter than the tail the subtraction below would wrap
        // and substr would throw instead of showing the body.
        ASSERT_GE(b.size(), tail.size()) << b;
        EXPECT_EQ(b.substr(b.size() - tail.size()), tail) << b;
    }
    remove(report.c_str());
}

// The case name becomes part of the test name, so names must be unique within a table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Compare, FailureTable, ::testing::ValuesIn(kFailureTable),
                         [](const auto &i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// A font against itself, and against its own PFA.

std::vector<std::string> disasm_glyph_names(const std::string &font)
{
    // Stays empty when t1disasm fails, which then shows up as a mismatch against the names from
    // the report.
    std::vector<std::string> names;
    const std::string dis = tmp("names.dis");
    if (system(("t1disasm " + font + " " + dis).c_str()) != 0)
        return names;
    std::istringstream in(read_all(dis));
    std::string line;
    // Other entries in a font can also start with a slash and end in " {", so lines count as
    // glyphs only after /CharStrings. From "/A {", 4 characters long, substr(1, 1) takes "A";
    // names with a leading dot, such as .notdef, are left out.
    bool in_charstrings = false;
    while (std::getline(in, line)) {
        if (line.find("/CharStrings ") != std::string::npos)
            in_charstrings = true;
        else if (in_charstrings && line.size() > 3 && line[0] == '/' &&
                 line.compare(line.size() - 2, 2, " {") == 0 && line[1] != '.')
            names.push_back(line.substr(1, line.size() - 3));
    }
    remove(dis.c_str());
    return names;
}

TEST(SelfComparison, AllIdenticalAndEveryGlyphInFontOrder)
{
    REQUIRE_LM();
    GW_REQUIRE_GTEST(have_tool("t1disasm") && have_tool("t1ascii"), "t1utils");
    const std::string rep = tmp("self.txt");
    Result r = run_compare(lm("lmr10.pfb"), lm("lmr10.pfb"), rep);
    ASSERT_EQ(r.rc, 0);
    const std::string b = body(r.report);

    // Every result is " identical." and nothing is left over.
    EXPECT_EQ(b.find("different"), std::string::npos);
    EXPECT_EQ(b.find("Character only in second font"), std::string::npos);
    // The engine's failure lines start with "+++", so this rules out glyphs that were skipped
    // because they failed.
    EXPECT_EQ(b.find("+++"), std::string::npos);
    std::vector<std::string> names;
    std::istringstream in(b);
    std::string line;
    size_t identical = 0;
    while (std::getline(in, line)) {
        const std::string tag = "CharacterName \"";
        const size_t p = line.find(tag);
        // The name runs from the end of the tag to the closing quote, which is the last character
        // of the line; the final 1 taken off the length drops it.
        if (p != std::string::npos)
            names.push_back(line.substr(p + tag.size(), line.size() - p - tag.size() - 1));
        // " identical." is 11 characters long. The test for more than 11 also keeps the
        // subtraction from wrapping on short lines.
        if (line.size() > 11 && line.compare(line.size() - 11, 11, " identical.") == 0)
            ++identical;
    }
    // Six font values and three results per glyph: with 821 glyphs that is 6 + 3 * 821 = 2469
    // lines. A result that went missing would escape the searches for "different" and "+++" but
    // not this count.
    EXPECT_EQ(identical, 6 + 3 * names.size());
    // Names and order as t1disasm lists them (the dotted .notdef not stored).
    EXPECT_EQ(names, disasm_glyph_names(lm("lmr10.pfb")));
    EXPECT_NE(b.find("821 chars in first font \n821 chars in second font\n"), std::string::npos);

    // Its own PFA (t1ascii) gives the same report but for the path.
    const std::string pfa = tmp("lmr10.pfa");
    ASSERT_EQ(system(("t1ascii " + lm("lmr10.pfb") + " " + pfa).c_str()), 0);
    // Written to the same report path as before, because the header quotes that path and the two
    // texts are compared whole.
    Result a = run_compare(lm("lmr10.pfb"), pfa, rep);
    std::string expect = r.report;
    const std::string tag = " (\"second\" font) \n";
    // Both font lines hold the same path, so the tag is made part of the search text; otherwise
    // the first font's line would be changed too.
    replace_all(expect, lm("lmr10.pfb") + tag, pfa + tag);
    EXPECT_EQ(a.report, expect);
    remove(pfa.c_str());
    remove(rep.c_str());
}

// ---------------------------------------------------------------------------
// Golden reports: full text where small, digests for whole fonts.

struct GoldenCase {
    // Serves as the test's suffix, the golden's file name and the key in digests.txt, so renaming
    // a case orphans its stored result. It is a bare pointer, so the text must outlive the case.
    const char *name;
    const char *first, *second;
    int mode;
    bool with_names;
    // Has a default so that cases without a listing can leave it out.
    int listing = 0;
};

void PrintTo(const GoldenCase &c, std::ostream *os) { *os << c.name; }

// Builds 18 cases: the self comparison, two other fonts in four modes with and without a name list
// (2 * 4 * 2 = 16), and one listing. Names follow the pattern lmr10_lmb10_mode2_names.
std::vector<GoldenCase> golden_cases()
{
    std::vector<GoldenCase> v{{"self_lmr10", "lmr10.pfb", "lmr10.pfb", 0, false}};
    static const char *modes[] = {"mode0", "mode1", "mode2", "mode3"};
    static std::vector<std::string> keep;
    for (const char *second : {"lmr12", "lmb10"}) {
        for (int m = 0; m < 4; ++m) {
            for (bool names : {false, true}) {
                keep.push_back(std::string("lmr10_") + second + "_" + modes[m] +
                               (names ? "_names" : ""));
                // The file name is picked from literals because the case keeps a pointer; a string
                // put together here would be gone when the test reads it.
                v.push_back({keep.back().c_str(), "lmr10.pfb",
                             std::string(second) == "lmr12" ? "lmr12.pfb" : "lmb10.pfb", m, names});
            }
        }
    }
    // The listing of hints and points (with the ignore flags of mode 2).
    v.push_back({"lmr10_lmb10_mode2_listing_names", "lmr10.pfb", "lmb10.pfb", 2, true, 1});
    return v;
}

class ReportGoldens : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ReportGoldens, MatchStoredReport)
{
    REQUIRE_LM();
    const GoldenCase &c = GetParam();
    Options o;
    o.mode = c.mode;
    o.listing = c.listing;
    // Without names the engine compares the whole font. The longer list includes a name that is
    // meant not to exist, so the golden also fixes how such a request is treated.
    if (c.with_names)
        o.names = c.listing ? std::vector<const char *>{"A", "a"}
                            : std::vector<const char *>{"A", "a", "Aring", "ff", "Acute",
                                                        "no_such_glyph", "zero"};
    const std::string rep = tmp(std::string(c.name) + ".txt");
    Result r = run_compare(lm(c.first), lm(c.second), rep, o);
    ASSERT_EQ(r.rc, 0);
    ASSERT_EQ(r.report.substr(r.report.size() - kEnd.size()), kEnd);
    // The goldens hold the portable form, while cross_check further down reads the report file
    // itself, with its real paths.
    const std::string text = portable(r.report);
    // Independent check of every section against fontTools' reading of both
    // fonts: font values, character lists, hints, metrics and points.
    if (have_fonttools())
        EXPECT_EQ(cross_check(rep, lm(c.first), lm(c.second), c.mode, c.listing, o.names), "");
    else
        ADD_FAILURE() << "fontTools for /usr/bin/python3 is missing (scripts/setup-deps.sh)";
    // Small reports are stored whole; whole-font reports as a digest.
    const bool whole = c.with_names || std::string(c.name) == "self_lmr10";
    const std::string golden = kGoldenDir + c.name + ".txt";
    // The fontTools check above uses non-fatal assertions, so a golden is rewritten even when that
    // check has failed. Look at the test result before keeping new goldens.
    if (updating()) {
        if (whole) {
            write_all(golden, text);
        } else {
            // The whole-font cases share one file, so it is read in full, one entry is set and
            // everything is written back. The map keeps the lines sorted by name, which keeps
            // changes to the file small.
            auto d = read_digests();
            // The byte count after the colon tells a change in length apart from a change in
            // content alone.
            d[c.name] = hex64(fnv1a(text)) + ":" + std::to_string(text.size());
            std::string out;
            for (auto &kv : d)
                out += kv.first + " " + kv.second + "\n";
            write_all(kGoldenDir + "digests.txt", out);
        }
    } else if (whole) {
        EXPECT_EQ(text, read_all(golden)) << "golden " << golden;
    } else {
        const std::string got = hex64(fnv1a(text)) + ":" + std::to_string(text.size());
        // A case without a stored digest yields an empty string from the map and therefore fails.
        EXPECT_EQ(got, read_digests()[c.name])
            << "report kept at " << rep << " for inspection";
        // Only a matching report is deleted. With nothing but a digest stored, the kept file is
        // the one way to see what changed, so the early return also skips the removal at the end.
        if (got == read_digests()[c.name])
            remove(rep.c_str());
        return;
    }
    remove(rep.c_str());
}

// A file of Ghostscript's base fonts, found by the end of its name in any
// folder under /usr/share/fonts/type1; "" unless exactly one file matches.
std::string base_font(const std::string &ending)
{
    const std::string root = "/usr/share/fonts/type1";
    std::vector<std::string> found;
    // A missing root folder leaves the list empty, which callers see as a font that is not
    // installed.
    if (DIR *d = opendir(root.c_str())) {
        while (const dirent *e = readdir(d)) {
            // Skips "." and ".." along with hidden entries; ".." would lead the search out of the
            // root folder.
            if (e->d_name[0] == '.')
                continue;
            const std::string dir = root + "/" + e->d_name;
            // Also sorts out plain files in the root folder, for which opendir returns null. The
            // search goes exactly one level down.
            if (DIR *f = opendir(dir.c_str())) {
                while (const dirent *g = readdir(f)) {
                    const std::string n = g->d_name;
                    // The name must be longer than the ending, so a file called exactly
                    // "Sans-Regular.t1" does not match, whereas one with a prefix before it does.
                    if (n.size() > ending.size() &&
                        n.compare(n.size() - ending.size(), ending.size(), ending) == 0)
                        found.push_back(dir + "/" + n);
                }
                closedir(f);
            }
        }
        closedir(d);
    }
    // Two folders holding a match leave open which one is meant, and readdir promises no order, so
    // an ambiguous result counts as none.
    return found.size() == 1 ? found[0] : std::string();
}

// A font of either set: Latin Modern by file name, a base font by the end of
// its file name.
std::string font_path(const char *file)
{
    const std::string f = file;
    // The ending ".t1" selects the base fonts. If base_font finds nothing the empty path comes
    // back, and the caller's have_file check fails on it.
    return f.size() > 3 && f.compare(f.size() - 3, 3, ".t1") == 0 ? base_font(f) : lm(f);
}

// The cross-check itself catches a single wrong line in the font values, the
// character lists, the hint sections, the hint listing, the metrics, the
// points and the curve rule, on Latin Modern and on the base fonts, whose
// value lists are followed by code that computes other values.
struct TamperCase {
    const char *name;
    const char *first, *second;
};

void PrintTo(const TamperCase &c, std::ostream *os) { *os << c.name; }

const TamperCase kTamperTable[] = {
    {"latin_modern_roman_bold", "lmr10.pfb", "lmb10.pfb"},
    {"sans_regular_bold", "Sans-Regular.t1", "Sans-Bold.t1"},
    {"serif_regular_bold", "Roman-Regular.t1", "Roman-Bold.t1"},
    {"mono_regular_bold", "MonoPS-Regular.t1", "MonoPS-Bold.t1"},
    {"geometric_book_demi", "Gothic-Book.t1", "Gothic-Demi.t1"},
};

class CrossCheckTampers : public ::testing::TestWithParam<TamperCase> {};

TEST_P(CrossCheckTampers, CatchesTamperedSections)
{
    const TamperCase &c = GetParam();
    const std::string first = font_path(c.first), second = font_path(c.second);
    GW_REQUIRE_GTEST(have_file(first) && have_file(second),
                     std::string(c.first) + " and " + c.second);
    if (!have_fonttools())
        GTEST_FAIL() << "fontTools for /usr/bin/python3 is missing (scripts/setup-deps.sh)";
    Options o;
    // Mode 2 brings the points' ignore flags into the report and the listing brings hints and
    // points, so the self-test has lines of these kinds to alter.
    o.mode = 2;
    o.listing = 1;
    o.names = {"A", "a"};
    const std::string rep = tmp(std::string("tamper_") + c.name + ".txt");
    Result r = run_compare(first, second, rep, o);
    ASSERT_EQ(r.rc, 0);
    // In self-test mode an empty result says two things: the untouched report passed, and the
    // altered copies were rejected.
    EXPECT_EQ(cross_check(rep, first, second, 2, 1, o.names, true), "");
    remove(rep.c_str());
}

INSTANTIATE_TEST_SUITE_P(Compare, CrossCheckTampers, ::testing::ValuesIn(kTamperTable),
                         [](const auto &i) { return std::string(i.param.name); });

// Whole base fonts against fontTools, every section of every glyph.  Their
// Private value lists are followed by code that computes another list; the
// report holds the written one.  A font against a symbol font has glyphs on
// one side only.
struct BaseFontCase {
    const char *name;
    const char *first, *second;
    int mode;
    int listing;
};

void PrintTo(const BaseFontCase &c, std::ostream *os) { *os << c.name; }

// Spreads the four modes and the listing over the font pairs instead of running the full product.
// The self pair covers reports without differences, and the symbol font covers glyphs found on one
// side.
const BaseFontCase kBaseFontReports[] = {
    {"sans_regular_bold_mode0", "Sans-Regular.t1", "Sans-Bold.t1", 0, 0},
    {"sans_regular_bold_mode1", "Sans-Regular.t1", "Sans-Bold.t1", 1, 0},
    {"sans_regular_bold_mode2_listing", "Sans-Regular.t1", "Sans-Bold.t1", 2, 1},
    {"sans_regular_bold_mode3", "Sans-Regular.t1", "Sans-Bold.t1", 3, 0},
    {"serif_regular_bold_mode0", "Roman-Regular.t1", "Roman-Bold.t1", 0, 0},
    {"serif_regular_bold_mode2_listing", "Roman-Regular.t1", "Roman-Bold.t1", 2, 1},
    {"mono_regular_bold_mode1", "MonoPS-Regular.t1", "MonoPS-Bold.t1", 1, 0},
    {"mono_regular_bold_mode2_listing", "MonoPS-Regular.t1", "MonoPS-Bold.t1", 2, 1},
    {"geometric_book_demi_mode0_listing", "Gothic-Book.t1", "Gothic-Demi.t1", 0, 1},
    {"geometric_book_demi_mode3", "Gothic-Book.t1", "Gothic-Demi.t1", 3, 0},
    {"sans_regular_self_mode2_listing", "Sans-Regular.t1", "Sans-Regular.t1", 2, 1},
    {"sans_regular_symbols_mode0", "Sans-Regular.t1", "SymbolsPS.t1", 0, 0},
};

class BaseFontReports : public ::testing::TestWithParam<BaseFontCase> {};

TEST_P(BaseFontReports, AgreeWithFontTools)
{
    const BaseFontCase &c = GetParam();
    // base_font returns an empty string for a missing or ambiguous font, so testing for empty is
    // enough here.
    const std::string first = base_font(c.first), second = base_font(c.second);
    GW_REQUIRE_GTEST(!first.empty() && !second.empty(),
                     std::string("Ghostscript's base fonts ") + c.first + ", " + c.second);
    if (!have_fonttools())
        GTEST_FAIL() << "fontTools for /usr/bin/python3 is missing (scripts/setup-deps.sh)";
    Options o;
    o.mode = c.mode;
    o.listing = c.listing;
    const std::string rep = tmp(std::string("base_") + c.name + ".txt");
    Result r = run_compare(first, second, rep, o);
    ASSERT_EQ(r.rc, 0);
    // The empty name list has to match the one given to run_compare: both sides then cover the
    // whole font.
    EXPECT_EQ(cross_check(rep, first, second, c.mode, c.listing, {}), "");
    remove(rep.c_str());
}

INSTANTIATE_TEST_SUITE_P(Compare, BaseFontReports, ::testing::ValuesIn(kBaseFontReports),
                         [](const auto &i) { return std::string(i.param.name); });

// Lines the Latin Modern pairs never produce, against an edited lmr10 on
// either side: a glyph only in one font, a missing and an unreadable value
// list, changed values and a changed stem.
TEST(CrossCheck, EditedFontAgrees)
{
    REQUIRE_LM();
    GW_REQUIRE_GTEST(have_tool("t1disasm") && have_tool("t1asm"), "t1utils");
    if (!have_fonttools())
        GTEST_FAIL() << "fontTools for /usr/bin/python3 is missing (scripts/setup-deps.sh)";
    const std::string font = tmp("cross_check_edited.pfb");
    // The edits are applied in order to one text, and one whose text is not found makes
    // edited_font return false. Renaming Acute leaves Acute in one font and Acutx in the other.
    // The stem edit is anchored at "/T {" because the same hstem line may occur in an earlier
    // glyph.
    ASSERT_TRUE(edited_font(lm("lmr10.pfb"), font,
                            {{"", "/Acute {", "/Acutx {"},
                             {"", "/StdHW[31]def", ""},
                             {"", "/BlueValues[-22 0 431 448", "/BlueValues[-22 0 431.5 448"},
                             {"", "/StemSnapV[25 66", "/StemSnapV[25 67 68"},
                             {"/T {", "\t0 31 hstem\n", "\t0 32 hstem\n"}}));
    const std::string rep = tmp("cross_check_edited.txt");
    // Mode 0 takes the edited font as second and mode 3 takes it as first, so a value missing on
    // either side and glyphs unique to either side are covered in two runs.
    for (int mode : {0, 3}) {
        const std::string first = mode == 0 ? lm("lmr10.pfb") : font;
        const std::string second = mode == 0 ? font : lm("lmr10.pfb");
        Options o;
        o.mode = mode;
        ASSERT_EQ(run_compare(first, second, rep, o).rc, 0);
        EXPECT_EQ(cross_check(rep, first, second, mode, 0, {}), "") << "mode " << mode;
    }
    remove(font.c_str());
    remove(rep.c_str());
}

INSTANTIATE_TEST_SUITE_P(Compare, ReportGoldens, ::testing::ValuesIn(golden_cases()),
                         [](const auto &i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Plots of a whole font render with independent renderers.

std::vector<std::string> files_in(const std::string &dir, const std::string &ext)
{
    std::vector<std::string> v;
    // A folder that cannot be opened gives an empty list, the same as one without matching files.
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0)
                v.push_back(n);
        }
        closedir(d);
    }
    // readdir promises no order. Callers use binary_search and compare whole lists, and both need
    // sorted names.
    std::sort(v.begin(), v.end());
    return v;
}

TEST(WholeFontPlots, RenderWithGhostscriptAndRsvg)
{
    REQUIRE_LM();
    GW_REQUIRE_GTEST(have_tool("gs") && have_tool("rsvg-convert"), "gs or rsvg-convert");
    // The trailing slash matters, since this string is joined directly with folder and file names.
    const std::string dir = tmp("plots/");
    (void)system(("rm -rf " + dir + " && mkdir -p " + dir + "ps " + dir + "svg").c_str());
    const std::string rep = tmp("plots.txt");
    for (int format : {0, 1}) {
        // Format 0 writes .ps files and format 1 .svg files. They go to separate folders so that
        // each can be counted and rendered on its own.
        Options o;
        o.plot = 1;
        o.format = format;
        o.marks = 1;
        o.mode = 2;
        o.plot_dir = dir + (format == 1 ? "svg/" : "ps/");
        Result r = run_compare(lm("lmr10.pfb"), lm("lmb10.pfb"), rep, o);
        ASSERT_EQ(r.rc, 0);
        EXPECT_NE(r.report.find("Plot files are stored in " + o.plot_dir + "\n"),
                  std::string::npos);
    }
    const auto ps = files_in(dir + "ps", ".ps");
    const auto svg = files_in(dir + "svg", ".svg");
    // One file for each of the 821 glyphs of lmr10. Two glyph names mapped to the same file name
    // would lower the count.
    EXPECT_EQ(ps.size(), 821u);
    EXPECT_EQ(svg.size(), 821u);
    // Names from A to Z take the prefix, the last letter too; others do not.
    for (const char *name : {"uc_A", "uc_Y", "uc_Z", "uc_Zacute", "a", "z", "zero"}) {
        EXPECT_TRUE(std::binary_search(ps.begin(), ps.end(), name + std::string(".ps"))) << name;
        EXPECT_TRUE(std::binary_search(svg.begin(), svg.end(), name + std::string(".svg")))
            << name;
    }

    // Ghostscript: all files in one run, one page each.
    std::string cmd = "cd " + dir + "ps && gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r10 "
                      "-sOutputFile=" + dir + "page%04d.png";
    // Bare names suffice because the command first changes into the ps folder.
    for (const auto &f : ps)
        cmd += " " + f;
    cmd += " > " + dir + "gs.log 2>&1";
    EXPECT_EQ(system(cmd.c_str()), 0) << read_all(dir + "gs.log");
    // Ghostscript writes its pages to the folder above ps, numbered with four digits, so 821 pages
    // fit. Equal counts mean that no plot came out empty or with a second page.
    EXPECT_EQ(files_in(dir, ".png").size(), ps.size());

    // rsvg-convert: every file on its own.
    cmd = "cd " + dir + "svg && fail=0; for f in *.svg; do rsvg-convert -w 60 \"$f\" > /dev/null "
          "2>>" + dir + "rsvg.log || { echo \"$f\" >> " + dir + "rsvg.log; fail=1; }; done; "
          "exit $fail";
    // The loop goes on after a file that fails and returns the failure at the end, so the log
    // names every bad file and not just the first.
    EXPECT_EQ(system(cmd.c_str()), 0) << read_all(dir + "rsvg.log");

    // One glyph against stored plots.
    for (const char *f : {"ps/a.ps", "svg/a.svg"}) {
        // Drops the folder part: "svg/a.svg" is compared with plot_lmr10_lmb10_mode2_a.svg in the
        // golden folder.
        const std::string golden = kGoldenDir + "plot_lmr10_lmb10_mode2_" +
                                   std::string(f).substr(std::string(f).find('/') + 1);
        if (updating())
            write_all(golden, read_all(dir + f));
        else
            EXPECT_EQ(read_all(dir + f), read_all(golden)) << f;
    }
    (void)system(("rm -rf " + dir).c_str());
    remove(rep.c_str());
}

// A hostile font may name a glyph with separators; its plot must still land
// inside the plot directory.
TEST(WholeFontPlots, SeparatorsInGlyphNamesStayInsidePlotDirectory)
{
    REQUIRE_LM();
    GW_REQUIRE_GTEST(have_tool("t1disasm") && have_tool("t1asm"), "t1utils");
    const std::string font = edited("slash.pfb", {{"", "/Acute {", "/Ac/../../ute {"}});
    ASSERT_FALSE(font.empty());
    const std::string dir = tmp("slashplots/");
    (void)system(("rm -rf " + dir + " && mkdir -p " + dir + "a/b").c_str());
    Options o;
    o.plot = 1;
    // Two levels deep on purpose: a name with "../../" that was used as it stands would land in a
    // folder the test owns, where the checks below can find it.
    o.plot_dir = dir + "a/b/";
    o.names = {"Ac/../../ute", "a"};
    const std::string rep = tmp("slash.txt");
    Result r = run_compare(font, font, rep, o);
    ASSERT_EQ(r.rc, 0);
    // The report keeps the glyph's name as the font spells it; the replacement concerns the file
    // name.
    EXPECT_NE(r.report.find("CharacterName \"Ac/../../ute\"\n"), std::string::npos);
    // Each slash becomes an underscore and the dots stay, so "Ac/../../ute" turns into
    // "uc_Ac_.._.._ute". The plain glyph "a" shows that ordinary names are unaffected.
    EXPECT_EQ(files_in(dir + "a/b", ".ps"),
              (std::vector<std::string>{"a.ps", "uc_Ac_.._.._ute.ps"}));
    EXPECT_TRUE(files_in(dir, ".ps").empty());
    EXPECT_TRUE(files_in(dir + "a", ".ps").empty());
    (void)system(("rm -rf " + dir).c_str());
    remove(font.c_str());
    remove(rep.c_str());
}

// Comparing again into the same report and plot folder: whatever was at a
// report or plot path before is replaced by a new regular file holding
// exactly what a first comparison writes.  A link there is taken away, never
// written through; a folder there, even an empty one, is kept and reported as
// a file that could not be opened.
enum class Old { LongerFile, ReadOnlyFile, LinkToFile, DanglingLink, Folder };

struct OldFileCase {
    const char *name;
    bool plot;  // the old thing is at the plot path, else at the report path
    Old old;
};

void PrintTo(const OldFileCase &c, std::ostream *os) { *os << c.name; }

// The five kinds of old entry, once at the report path and once at the plot path.
const OldFileCase kOldFileReplaced[] = {
    {"report_over_longer_file", false, Old::LongerFile},
    {"report_over_read_only_file", false, Old::ReadOnlyFile},
    {"report_over_link_to_file", false, Old::LinkToFile},
    {"report_over_dangling_link", false, Old::DanglingLink},
    {"report_over_folder", false, Old::Folder},
    {"plot_over_longer_file", true, Old::LongerFile},
    {"plot_over_read_only_file", true, Old::ReadOnlyFile},
    {"plot_over_link_to_file", true, Old::LinkToFile},
    {"plot_over_dangling_link", true, Old::DanglingLink},
    {"plot_over_folder", true, Old::Folder},
};

class OldFileReplaced : public ::testing::TestWithParam<OldFileCase> {};

TEST_P(OldFileReplaced, ByANewRegularFile)
{
    REQUIRE_LM();
    const OldFileCase &c = GetParam();
    const std::string dir = tmp(std::string(c.name) + "/");
    (void)system(("rm -rf " + dir + " && mkdir -p " + dir + "plots").c_str());
    const std::string report = dir + "report.txt", plot = dir + "plots/uc_A.ps";
    const std::string decoy = dir + "decoy.txt", missing = dir + "missing.txt";
    const char *names[] = {"A"};
    // Calls the engine directly because run_compare deletes the report first, which would take
    // away the very thing the report cases put there.
    auto compare = [&](std::string &err) {
        ::testing::internal::CaptureStderr();
        const int rc = compareFonts(lm("lmr10.pfb").c_str(), lm("lmb10.pfb").c_str(),
                                    report.c_str(), 0, 1, 0, 0, 0, names, 1,
                                    (dir + "plots/").c_str(), nullptr);
        err = ::testing::internal::GetCapturedStderr();
        return rc;
    };
    std::string err;
    ASSERT_EQ(compare(err), 0) << err;
    // The result of a comparison into an empty folder, kept as the standard for the second run.
    // The date is masked since the clock may have moved on in between.
    const std::string first_report = mask_date(read_all(report)), first_plot = read_all(plot);
    ASSERT_FALSE(first_plot.empty());

    const std::string &at = c.plot ? plot : report;
    // Long enough to show leftovers: if the file were overwritten without being cut, the old bytes
    // after the new end would break the comparison with the first output.
    const std::string old_text = std::string(200000, 'x');
    write_all(decoy, old_text);
    // Clears away what the first run wrote, since symlink and mkdir fail on an existing path.
    remove(at.c_str());
    switch (c.old) {
    case Old::LongerFile:
        write_all(at, old_text);
        break;
    case Old::ReadOnlyFile:
        write_all(at, old_text);
        // Opening this file for writing is refused to an ordinary user, but deleting it needs
        // write permission on the folder only, so it can still be replaced.
        ASSERT_EQ(chmod(at.c_str(), 0444), 0);
        break;
    case Old::LinkToFile:
        ASSERT_EQ(symlink(decoy.c_str(), at.c_str()), 0);
        break;
    case Old::DanglingLink:
        // The target is never created here. Opening the link for writing would create it, which
        // the check on missing below would notice.
        ASSERT_EQ(symlink(missing.c_str(), at.c_str()), 0);
        break;
    case Old::Folder:
        // Left empty because that is the harder case: the C library's remove deletes an empty
        // folder, while a filled one would resist.
        ASSERT_EQ(mkdir(at.c_str(), 0755), 0);
        break;
    }
    const int rc = compare(err);
    // Unchanged text proves that nothing was written through the link.
    EXPECT_EQ(read_all(decoy), old_text);
    EXPECT_FALSE(have_file(missing));
    struct stat st;
    // lstat looks at the path itself. With stat, a link left in place would pass as the regular
    // file it points to.
    ASSERT_EQ(lstat(at.c_str(), &st), 0);
    if (c.old == Old::Folder) {
        const std::string line = (c.plot ? "plot file " : "logfile ") + at + " could not be opened.\n";
        EXPECT_EQ(rc, c.plot ? 2 : 1);
        EXPECT_EQ(err, line);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // When the report path is the folder there is no report to read. In the plot case the
        // report must carry the same line as the error stream, directly before the end line.
        if (c.plot) {
            EXPECT_NE(read_all(report).find(line + kEnd), std::string::npos);
        }
    } else {
        EXPECT_EQ(rc, 0) << err;
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // Compared inside EXPECT_TRUE so that a mismatch does not print both files in full.
        EXPECT_TRUE(mask_date(read_all(report)) == first_report);
        EXPECT_TRUE(read_all(plot) == first_plot);
    }
    (void)system(("rm -rf " + dir).c_str());
}

INSTANTIATE_TEST_SUITE_P(Compare, OldFileReplaced, ::testing::ValuesIn(kOldFileReplaced),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(ReportFormat, UnknownModeActsAsAllPoints)
{
    REQUIRE_LM();
    const std::string rep = tmp("mode7.txt");
    Options o;
    o.names = {"A", "a"};
    // Mode 0 is the reference. Both runs use one report path because the header quotes it.
    Result all = run_compare(lm("lmr10.pfb"), lm("lmb10.pfb"), rep, o);
    // Lies outside the modes 0 to 3 that the other tests use.
    o.mode = 7;
    Result seven = run_compare(lm("lmr10.pfb"), lm("lmb10.pfb"), rep, o);
    EXPECT_EQ(seven.report, all.report);
    remove(rep.c_str());
}

// The callback's context is expected to be null, so it has no other way to reach the test; hence a
// global, which the test clears before each comparison.
std::vector<std::string> g_messages;

int collect(void *context, const char *text)
{
    EXPECT_EQ(context, nullptr);
    // Stores a copy, so the engine's text need not outlive the call.
    g_messages.push_back(text);
    return 0;
}

TEST(ReportFormat, CallbackHearsProgressAndFailures)
{
    REQUIRE_LM();
    GW_REQUIRE_GTEST(have_tool("t1disasm") && have_tool("t1asm"), "t1utils");
    // The operands of seac are asb, adx, ady, base code and accent code. Base 65 is "A" in
    // StandardEncoding, while code 1 has no glyph there, so decoding this glyph fails.
    const std::string bad = edited("cb_nodecode.pfb", {{"", "/Acute {\n\t181 500 hsbw\n",
                                                        "/Acute {\n\t181 500 hsbw\n\t0 0 0 65 1 seac\n"}});
    ASSERT_FALSE(bad.empty());
    const std::string rep = tmp("callback.txt");
    const char *names[] = {"A", "Acute"};
    g_messages.clear();
    EXPECT_EQ(compareFonts(bad.c_str(), lm("lmr10.pfb").c_str(), rep.c_str(), 0, 0, 0, 0, 0,
                           names, 2, "", collect),
              0);
    // Messages arrive without line feeds. For the failed glyph the callback gets the decoder's
    // status, whereas the report has "+++ error in character-decoding". The number 2 for the
    // second name shows that glyphs keep their own numbers.
    EXPECT_EQ(g_messages, (std::vector<std::string>{
                              "Processing character 0,  CharacterName \"A\"",
                              "Processing character 2,  CharacterName \"Acute\"",
                              "Error during decode T1, status: 1008"}));
    g_messages.clear();
    EXPECT_EQ(compareFonts("/nonexistent_gw_dir/a.pfb", bad.c_str(), rep.c_str(), 0, 0, 0, 0, 0,
                           nullptr, 0, "", collect),
              0);
    // A font that cannot be read ends the run before any glyph is announced, so this is the sole
    // message.
    EXPECT_EQ(g_messages,
              (std::vector<std::string>{"+++ error reading type1-font /nonexistent_gw_dir/a.pfb"}));
    g_messages.clear();
    ::testing::internal::CaptureStderr();
    // Even with a callback set, the error stream is captured here to keep the engine's line out of
    // the test output; its text is checked by the failure table.
    EXPECT_EQ(compareFonts(bad.c_str(), bad.c_str(), "/nonexistent_gw_dir/r.txt", 0, 0, 0, 0, 0,
                           nullptr, 0, "", collect),
              1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_messages,
              (std::vector<std::string>{"logfile /nonexistent_gw_dir/r.txt could not be opened."}));

    // A font that does not decrypt, and a plot file that cannot be created.
    const std::string broken = std::string(GW_TEST_DATA) + "/compare/broken_eexec.pfa";
    g_messages.clear();
    EXPECT_EQ(compareFonts(lm("lmr10.pfb").c_str(), broken.c_str(), rep.c_str(), 0, 0, 0, 0, 0,
                           nullptr, 0, "", collect),
              0);
    EXPECT_EQ(g_messages,
              (std::vector<std::string>{"+++ error decrypting type1-font " + broken}));
    g_messages.clear();
    ::testing::internal::CaptureStderr();
    // Two names are asked for, but "Acute" must not appear in the messages below: the first plot
    // that cannot be opened stops the comparison with code 2.
    EXPECT_EQ(compareFonts(lm("lmr10.pfb").c_str(), lm("lmr10.pfb").c_str(), rep.c_str(), 0, 1, 1,
                           0, 0, names, 2, "/nonexistent_gw_dir/", collect),
              2);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_messages, (std::vector<std::string>{
                              "Processing character 0,  CharacterName \"A\"",
                              "plot file /nonexistent_gw_dir/uc_A.svg could not be opened."}));
    remove(bad.c_str());
    remove(rep.c_str());
}

}  // namespace

namespace {

// Opening the report truncates it, so a report path that names one of the
// fonts must be refused before anything is written.
TEST(ReportFormat, ReportNamingAFontLeavesTheFontAlone)
{
    REQUIRE_LM();
    const std::string font = tmp("report_is_font.pfb");
    const std::string original = read_all(lm("lmr10.pfb"));
    ASSERT_FALSE(original.empty());
    // The report path names the first font in one round and the second in the other, so a check on
    // one argument alone would not pass.
    for (int which = 0; which < 2; ++which) {
        // Written afresh in each round, so damage done in the first does not carry over into the
        // second.
        write_all(font, original);
        const std::string other = lm("lmr10.pfb");
        const char *names[] = {"A"};
        ::testing::internal::CaptureStderr();
        const int rc = compareFonts(which == 0 ? font.c_str() : other.c_str(),
                                    which == 0 ? other.c_str() : font.c_str(), font.c_str(), 0,
                                    0, 0, 0, 0, names, 1, "", nullptr);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // The same code as for a report that could not be opened; the text on the error stream
        // tells the two apart.
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(err, "logfile " + font + " is one of the fonts; it was not overwritten.\n");
        // Byte for byte, since a font that was cut short or partly overwritten would still exist
        // as a file.
        EXPECT_TRUE(read_all(font) == original);
    }
    remove(font.c_str());
}

}  // namespace
