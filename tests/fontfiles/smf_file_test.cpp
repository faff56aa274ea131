/*
 * Checks a reader and writer for two comma-separated tables: elements, which map a character code
 * to stroke references with target boxes, and strokes, which hold parts made of typed points. Both
 * tables load into one smf_data record, and smf_char_new joins them by scaling each referenced
 * stroke into its box. The tests follow that path from parsing through building to writing, then
 * cover sorting, lookups and the box fitting itself. Helpers supply fixtures, per-process
 * temporary files and captured output. Records and characters are separate allocations, each
 * released through the address of its pointer.
 */
#include "fontfiles/strokes/smf_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns a temporary string, so c_str() on the result is valid only until the end of the full
// expression. Callers pass it straight into the call and do not keep the pointer.
std::string fixture(const char *name)
{
    return std::string(GW_TEST_DATA) + "/smf/" + name;
}

// The five cells of a stroke reference: stroke id, x0, y0, x1, y1.
std::vector<int32_t> cells(const smf_ref &r)
{
    return {r.stroke_id, r.x0, r.y0, r.x1, r.y1};
}

std::string temp_path(const std::string &name)
{
    // One name space per process: the cases run in parallel.
    return testing::TempDir() + "smf_" + std::to_string(getpid()) + "_" + name;
}

// The unnamed stream is destroyed at the end of its statement, so the bytes are flushed and the
// file is closed before the path is returned. An existing file of that name is replaced, which
// lets a loop reuse one name for its cases.
std::string write_temp(const std::string &name, const std::string &bytes)
{
    std::string path = temp_path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// instead of stopping the test.
std::string read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs body in a fresh working directory (the dumps write there).
template <typename F>
void in_temp_dir(F body)
{
    // A failing ASSERT returns from this helper alone, and GoogleTest allows ASSERT only in
    // functions returning void.
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    std::string dir = temp_path("dump_dir_XXXXXX");
    // mkdtemp replaces the six X characters in place, which is why it gets the string's own
    // writable buffer.
    ASSERT_NE(mkdtemp(&dir[0]), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // An ASSERT that fails inside a lambda body leaves only that lambda, so the clean-up below
    // still runs.
    body();
    // rmdir removes only empty directories, so both dump files have to go first.
    std::remove("e.new");
    std::remove("s.new");
    // The working directory belongs to the whole process; later code in the same run would
    // otherwise resolve relative paths in a deleted directory.
    ASSERT_EQ(chdir(old), 0);
    rmdir(dir.c_str());
}

// Captures and drops whatever opening writes to stderr, to keep it out of the test log. The result
// may be null, and otherwise the caller closes it.
smf_data *open_quiet(const std::string &elements, const std::string &strokes)
{
    testing::internal::CaptureStderr();
    smf_data *d = smf_open(elements.c_str(), strokes.c_str());
    testing::internal::GetCapturedStderr();
    return d;
}

// The order here is xmin, xmax, ymin, ymax, unlike the x0, y0, x1, y1 order of a reference. The
// cells 300,0,400,1000 become {300, 400, 0, 1000}.
struct Box {
    float xmin, xmax, ymin, ymax;
};

// Needs at least one point. Starting from the first point instead of zero keeps a box such as
// 300..400 from being stretched to the origin.
Box box_of(const float *xs, const float *ys, int32_t n)
{
    Box b = {xs[0], xs[0], ys[0], ys[0]};
    for (int32_t i = 1; i < n; ++i) {
        b.xmin = std::fmin(b.xmin, xs[i]);
        b.xmax = std::fmax(b.xmax, xs[i]);
        b.ymin = std::fmin(b.ymin, ys[i]);
        b.ymax = std::fmax(b.ymax, ys[i]);
    }
    return b;
}

// Builds two strokes of one part each, with points written as x,y pairs. Counts 2 and 0 give the
// rows "1,s1,1", "1,2,0,0,1,1", "2,s2,1" and "1,0".
std::string stroke_file_of(int points_in_first, int points_in_second)
{
    std::string s;
    int id = 1;
    for (int n : {points_in_first, points_in_second}) {
        s += std::to_string(id) + ",s" + std::to_string(id) + ",1\n1," + std::to_string(n);
        for (int i = 0; i < n; ++i)
            s += "," + std::to_string(i) + "," + std::to_string(i % 7);
        s += "\n";
        ++id;
    }
    return s;
}

}  // namespace

TEST(SmfExamples, ElementAndStrokeLinesReadAsDescribed)
{
    smf_data *d = smf_new();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(smf_read_elements(d, fixture("example_elements.smf").c_str()), 0);
    ASSERT_EQ(d->nelem, 1);
    EXPECT_EQ(d->elems[0].code, 19968);
    ASSERT_EQ(d->elems[0].nrefs, 1);
    EXPECT_EQ(cells(d->elems[0].refs[0]), (std::vector<int32_t>{7, 0, 0, 255, 255}));
    EXPECT_EQ(std::string(d->elem_path), fixture("example_elements.smf"));

    // One cell short: the whole file fails.
    EXPECT_EQ(smf_read_elements(d, fixture("example_elements_short.smf").c_str()), 1);
    // The failed read also drops the element loaded by the successful read before it.
    EXPECT_EQ(d->nelem, 0);

    struct Case {
        const char *file;
        std::vector<int> types, xs, ys;
    };
    const Case cases[] = {
        {"example_strokes_pairs.smf", {12, 13, 13}, {10, 30, 50}, {20, 40, 60}},
        {"example_strokes_triples.smf", {12, 13}, {10, 30}, {20, 40}},
    };
    for (const Case &c : cases) {
        // Both files go into the same record, and nstroke is 1 after each read: a new read
        // replaces the old table and does not add to it.
        ASSERT_EQ(smf_read_strokes(d, fixture(c.file).c_str()), 0) << c.file;
        ASSERT_EQ(d->nstroke, 1);
        const smf_stroke &s = d->strokes[0];
        EXPECT_EQ(s.id, 7);
        EXPECT_STREQ(s.name, "dot");
        ASSERT_EQ(s.nparts, 1);
        const smf_part &p = s.parts[0];
        EXPECT_EQ(p.id, 1);
        // Stops here on a mismatch, because the loop below uses npoints to index the expected
        // vectors.
        ASSERT_EQ(p.npoints, static_cast<int32_t>(c.types.size())) << c.file;
        for (int32_t i = 0; i < p.npoints; ++i) {
            EXPECT_EQ(p.types[i], c.types[i]) << c.file << " " << i;
            EXPECT_EQ(p.xs[i], c.xs[i]) << c.file << " " << i;
            EXPECT_EQ(p.ys[i], c.ys[i]) << c.file << " " << i;
        }
    }
    smf_close(&d);
    EXPECT_EQ(d, nullptr);
}

TEST(SmfExamples, CharacterFromTheExampleFilesFillsItsBox)
{
    smf_data *d = smf_open(fixture("example_elements.smf").c_str(),
                           fixture("example_strokes_pairs.smf").c_str());
    ASSERT_NE(d, nullptr);
    int32_t status = -1;
    smf_char *ch = smf_char_new(d, 19968, &status);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(status, SMF_BUILT);
    ASSERT_EQ(ch->nrefs, 1);
    // first and last are inclusive indices into the shared point arrays, so 0 and 2 cover three
    // points.
    EXPECT_EQ(ch->first[0], 0);
    EXPECT_EQ(ch->last[0], 2);
    EXPECT_EQ(ch->ids[0], 7);
    EXPECT_STREQ(ch->names[0], "dot");
    ASSERT_EQ(ch->npoints, 3);
    // 10..50 by 20..60 scaled into 0..255 by 0..255.
    const float want[3][2] = {{0, 0}, {127.5f, 127.5f}, {255, 255}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ch->types[i], i == 0 ? 12 : 13);
        // The middle point shows the scaling: (30 - 10) / (50 - 10) * 255 = 127.5.
        EXPECT_FLOAT_EQ(ch->xs[i], want[i][0]) << i;
        EXPECT_FLOAT_EQ(ch->ys[i], want[i][1]) << i;
    }
    smf_close(&d);
    // The character is independent of the record.
    EXPECT_STREQ(ch->names[0], "dot");
    smf_char_free(&ch);
    EXPECT_EQ(ch, nullptr);
}

TEST(SmfChar, EveryStrokeFillsItsOwnBox)
{
    smf_data *d = smf_open(fixture("several_strokes_elements.smf").c_str(),
                           fixture("several_strokes_strokes.smf").c_str());
    ASSERT_NE(d, nullptr);
    int32_t status = -1;
    smf_char *ch = smf_char_new(d, 0x4E01, &status);
    ASSERT_NE(ch, nullptr);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(ch->nrefs, 3);
    // The strokes contribute 3, 4 and 4 points. Stroke 9 has two parts of two points each, and
    // they are joined into the one range 7..10.
    ASSERT_EQ(ch->npoints, 11);
    struct Want {
        int32_t first, last, id;
        const char *name;
        Box box;  // box of the placed points
    };
    // Stroke 9 lies on x = 0 only: it keeps to the centre line of its box.
    const Want want[] = {{0, 2, 7, "dot", {-100, 100, -50, 50}},
                         {3, 6, 8, "stem", {300, 400, 0, 1000}},
                         {7, 10, 9, "line", {550, 550, 100, 200}}};
    // Stroke 9 is placed in 500..600, so its points, which have no width, all land on x = 550.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ch->first[i], want[i].first);
        EXPECT_EQ(ch->last[i], want[i].last);
        EXPECT_EQ(ch->ids[i], want[i].id);
        EXPECT_STREQ(ch->names[i], want[i].name);
        // last is inclusive, hence the + 1: the range 3..6 holds four points.
        Box b = box_of(ch->xs + ch->first[i], ch->ys + ch->first[i],
                       ch->last[i] - ch->first[i] + 1);
        EXPECT_NEAR(b.xmin, want[i].box.xmin, 1e-3) << i;
        EXPECT_NEAR(b.xmax, want[i].box.xmax, 1e-3) << i;
        EXPECT_NEAR(b.ymin, want[i].box.ymin, 1e-3) << i;
        EXPECT_NEAR(b.ymax, want[i].box.ymax, 1e-3) << i;
    }
    // The outer limits come from different strokes: the left and lower edges from stroke 7, the
    // right edge from stroke 9 and the upper edge from stroke 8.
    Box all = box_of(ch->xs, ch->ys, ch->npoints);
    EXPECT_NEAR(all.xmin, -100, 1e-3);
    EXPECT_NEAR(all.xmax, 550, 1e-3);
    EXPECT_NEAR(all.ymin, -50, 1e-3);
    EXPECT_NEAR(all.ymax, 1000, 1e-3);
    // Typed points keep their types.
    const int16_t types[] = {12, 13, 13, 12, 13, 14, 15, 12, 13, 12, 13};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(ch->types[i], types[i]) << i;
    smf_char_free(&ch);
    smf_close(&d);
}

TEST(SmfChar, StatusesOfABuild)
{
    smf_data *d = smf_open(fixture("several_strokes_elements.smf").c_str(),
                           fixture("several_strokes_strokes.smf").c_str());
    ASSERT_NE(d, nullptr);
    struct Case {
        const char *what;
        const smf_data *data;
        int32_t code;
        int32_t status;
        const char *printed;
    };
    const Case cases[] = {
        {"no record", nullptr, 19968, SMF_NO_ELEMENT, "SMF seems not to be open. \n"},
        {"no such code", d, 12345, SMF_NO_ELEMENT, ""},
        {"missing stroke", d, 20013, SMF_NO_STROKE, "Element not found in stroke smf file: 99\n"},
        {"built", d, 19968, SMF_BUILT, ""},
    };
    for (const Case &c : cases) {
        // Starts at -1 so that a build which never writes its status cannot pass.
        int32_t status = -1;
        testing::internal::CaptureStdout();
        smf_char *ch = smf_char_new(c.data, c.code, &status);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        // A character is returned only with SMF_BUILT; each failing case gives null.
        EXPECT_EQ(ch != nullptr, c.status == SMF_BUILT) << c.what;
        // Also runs for the cases that returned null, so freeing has to accept a pointer to a null
        // character.
        smf_char_free(&ch);
    }
    int32_t code = 19968, status = -1;
    // This variant takes the record and the code by address, but builds the same kind of
    // character, which is freed the same way.
    smf_char *ch = smf_char_new_ref(&d, &code, &status);
    EXPECT_NE(ch, nullptr);
    smf_char_free(&ch);
    smf_close(&d);
}

TEST(SmfChar, FiveHundredPointsBuildAndOneMoreDoesNot)
{
    struct Case {
        int first, second;
        int32_t status;
        const char *printed;
    };
    // The limit applies to the whole character, not to one stroke: 250 + 250 points build, 250 +
    // 251 do not, and 501 fail even when one stroke holds them all.
    const Case cases[] = {{250, 250, SMF_BUILT, ""},
                          {250, 251, SMF_NO_MEMORY, "Too many digs in SMF char.\n"},
                          {501, 0, SMF_NO_MEMORY, "Too many digs in SMF char.\n"}};
    // One character with code 1 that refers to strokes 1 and 2, each in the box 0,0 to 10,10.
    // These ids match the ones stroke_file_of hands out.
    std::string elements = write_temp("big_elements.smf", "1,2,1,0,0,10,10,2,0,0,10,10\n");
    for (const Case &c : cases) {
        std::string strokes = write_temp("big_strokes.smf", stroke_file_of(c.first, c.second));
        smf_data *d = open_quiet(elements, strokes);
        ASSERT_NE(d, nullptr);
        int32_t status = -1;
        testing::internal::CaptureStdout();
        smf_char *ch = smf_char_new(d, 1, &status);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.first + c.second;
        EXPECT_EQ(status, c.status) << c.first + c.second;
        // The failing cases have no character to look at; their status has been checked already.
        if (ch) {
            EXPECT_EQ(ch->npoints, 500);
        }
        smf_char_free(&ch);
        smf_close(&d);
    }
}

TEST(SmfRead, FormatErrorsFailTheWholeFile)
{
    struct Case {
        const char *what;
        const char *text;
        bool stroke_file;
        int32_t result;
        int32_t count;
    };
    // An element row needs exactly 2 + 5 * count cells, so a count of 1 with eight cells fails. A
    // part with 2 points needs four cells as pairs or six as triples, so three fail. Counts far
    // larger than the data must be refused too. An empty file is valid and has no entries, but a
    // blank line is an error.
    const Case cases[] = {
        {"empty element file", "", false, 0, 0},
        {"blank line", "1,0\n\n2,0\n", false, 1, 0},
        {"one cell", "1\n", false, 1, 0},
        {"no references", "1,0\n", false, 0, 1},
        {"negative count", "1,-1\n", false, 1, 0},
        {"a cell too many", "1,1,7,0,0,255,255,9\n", false, 1, 0},
        {"count far beyond the cells", "1,2000000000,7,0,0,1,1\n", false, 1, 0},
        {"codes in both bases", "x10,0\nX1f,0\n-5,0\n", false, 0, 3},
        {"empty stroke file", "", true, 0, 0},
        {"strokes without parts", "7,dot,0\n8,,0\n", true, 0, 2},
        {"missing part row", "7,dot,1\n", true, 1, 0},
        {"header of two cells", "7,dot\n1,0\n", true, 1, 0},
        {"part of one cell", "7,dot,1\n1\n", true, 1, 0},
        {"neither pairs nor triples", "7,dot,1\n1,2,1,2,3\n", true, 1, 0},
        {"negative point count", "7,dot,1\n1,-1\n", true, 1, 0},
        {"negative part count", "7,dot,-1\n", true, 1, 0},
        {"part count beyond the file", "7,dot,2000000000\n1,0\n", true, 1, 0},
        {"blank line between strokes", "7,dot,0\n\n8,x,0\n", true, 1, 0},
        {"second stroke broken", "7,dot,1\n1,1,5,5\n8,x,1\n1,1,5\n", true, 1, 0},
    };
    for (const Case &c : cases) {
        std::string path = write_temp("format.smf", c.text);
        // A fresh record for each case, so the count checked below cannot come from an earlier
        // one.
        smf_data *d = smf_new();
        int32_t r = c.stroke_file ? smf_read_strokes(d, path.c_str())
                                  : smf_read_elements(d, path.c_str());
        EXPECT_EQ(r, c.result) << c.what;
        // The count is checked after failures too. In the last case the first stroke is valid, yet
        // the count is 0, so no partly read table remains.
        EXPECT_EQ(c.stroke_file ? d->nstroke : d->nelem, c.count) << c.what;
        smf_close(&d);
    }

    // Codes: hexadecimal after x or X, decimal otherwise; box values keep
    // their low 16 bits.
    smf_data *d = smf_new();
    std::string path = write_temp("codes.smf", "x10,0\nX1f,0\n-5,1,3,70000,-1,2,3\n");
    ASSERT_EQ(smf_read_elements(d, path.c_str()), 0);
    EXPECT_EQ(d->elems[0].code, 16);
    EXPECT_EQ(d->elems[1].code, 31);
    EXPECT_EQ(d->elems[2].code, -5);
    // 70000 - 65536 = 4464 is what remains in 16 bits.
    EXPECT_EQ(d->elems[2].refs[0].x0, static_cast<int16_t>(70000 & 0xffff));
    EXPECT_EQ(d->elems[2].refs[0].y0, -1);
    smf_close(&d);
}

// Loading through the record pointer reads the element file into the
// record it points at, with the same outcome as reading it directly.
TEST(SmfRead, LoadingThroughTheRecordPointer)
{
    smf_data *d = smf_new();
    ASSERT_NE(d, nullptr);
    // Keeps the original address to show that loading fills the existing record and does not put
    // another one in its place.
    smf_data *const record = d;
    ASSERT_EQ(smf_load_elements(&d, fixture("three_codes_elements.smf").c_str()), 0);
    EXPECT_EQ(d, record);
    ASSERT_EQ(d->nelem, 3);
    const int32_t codes[] = {10, 20, 30}, refs[] = {1, 3, 2};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(d->elems[i].code, codes[i]) << i;
        EXPECT_EQ(d->elems[i].nrefs, refs[i]) << i;
    }
    EXPECT_EQ(cells(d->elems[2].refs[1]), (std::vector<int32_t>{8, 50, 60, 70, 80}));
    EXPECT_EQ(std::string(d->elem_path), fixture("three_codes_elements.smf"));
    // A failed load empties the table but leaves the record itself usable, so it is still closed
    // below.
    EXPECT_EQ(smf_load_elements(&d, fixture("example_elements_short.smf").c_str()), 1);
    EXPECT_EQ(d->nelem, 0);
    smf_close(&d);
}

TEST(SmfRead, OpenReportsWhichFileFailed)
{
    struct Case {
        std::string elements, strokes;
        const char *err_tail;
    };
    const std::string missing = temp_path("no_such.smf");
    const Case cases[] = {
        {missing, fixture("example_strokes_pairs.smf"), " Cannot open element smf file, exiting.\n"},
        {fixture("example_elements.smf"), missing, " Cannot open stroke smf file, exiting.\n"},
        {fixture("example_elements_short.smf"), fixture("example_strokes_pairs.smf"),
         " Cannot open element smf file, exiting.\n"},
    };
    for (const Case &c : cases) {
        // The capture has to start before each open, as the message is written during the call.
        testing::internal::CaptureStderr();
        smf_data *d = smf_open(c.elements.c_str(), c.strokes.c_str());
        std::string err = testing::internal::GetCapturedStderr();
        // No record comes back on failure, so there is nothing to close, even where one of the two
        // files was good.
        EXPECT_EQ(d, nullptr);
        // Guards the subtraction below: both sizes are unsigned, so a message shorter than the
        // tail would wrap to a huge offset and make substr throw. Only the tail is compared, so
        // text in front of it may vary.
        ASSERT_GE(err.size(), std::strlen(c.err_tail));
        EXPECT_EQ(err.substr(err.size() - std::strlen(c.err_tail)), c.err_tail);
    }
}

TEST(SmfWrite, ElementsAndStrokesComeBackInTheirOwnFormat)
{
    smf_data *d = smf_open(fixture("several_strokes_elements.smf").c_str(),
                           fixture("several_strokes_strokes.smf").c_str());
    ASSERT_NE(d, nullptr);
    // Codes are written as x and lowercase hexadecimal, so 20013 appears as x4e2d. The reference
    // count follows, then five cells for each reference.
    const std::string elements_text =
        "x4e00,1,7,0,0,255,255\n"
        "x4e01,3,7,-100,-50,100,50,8,300,0,400,1000,9,500,100,600,200\n"
        "x4e2d,1,99,0,0,10,10\n";
    // Strokes keep their table order 8, 7, 9 and are not sorted on writing. Points are written as
    // type, x, y triples, and each part row ends with a comma that the reader has to accept.
    const std::string strokes_text =
        "8,stem,1\n1,4,12,40,0,13,40,500,14,60,600,15,80,700,\n"
        "7,dot,1\n1,3,12,10,20,13,30,40,13,50,60,\n"
        "9,line,2\n1,2,12,0,0,13,0,100,\n2,2,12,0,100,13,0,200,\n";
    std::string path = temp_path("written_elements.smf");
    ASSERT_EQ(smf_write_elements(d, path.c_str()), 0);
    EXPECT_EQ(read_bytes(path), elements_text);

    // The dumps take no path and use the fixed names e.new and s.new in the working directory,
    // hence the private directory.
    in_temp_dir([&] {
        smf_dump_elements(d);
        smf_dump_strokes(d);
        EXPECT_EQ(read_bytes("e.new"), elements_text);
        EXPECT_EQ(read_bytes("s.new"), strokes_text);
        // The dumps read back into the same record.
        smf_data *again = open_quiet("e.new", "s.new");
        ASSERT_NE(again, nullptr);
        // Dumping the reloaded record overwrites the same two files, so equal text shows that a
        // full round trip loses nothing.
        smf_dump_elements(again);
        smf_dump_strokes(again);
        EXPECT_EQ(read_bytes("e.new"), elements_text);
        EXPECT_EQ(read_bytes("s.new"), strokes_text);
        smf_close(&again);
    });

    testing::internal::CaptureStderr();
    // The directory no_dir does not exist, so the file cannot be created and the write reports 1.
    std::string bad = temp_path("no_dir/out.smf");
    EXPECT_EQ(smf_write_elements(d, bad.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open " + bad + "\n");
    smf_close(&d);
}

TEST(SmfTables, SortsChecksAndPartCollection)
{
    smf_data *d = smf_open(fixture("several_strokes_elements.smf").c_str(),
                           fixture("several_strokes_strokes.smf").c_str());
    ASSERT_NE(d, nullptr);
    // The table arrives in file order 8, 7, 9, so this sort has real work to do.
    smf_sort_strokes(d->nstroke, d->strokes);
    EXPECT_EQ(d->strokes[0].id, 7);
    EXPECT_EQ(d->strokes[1].id, 8);
    EXPECT_EQ(d->strokes[2].id, 9);
    // Compared as unsigned, -1 would be the largest code and end up last instead of first.
    d->elems[0].code = -1;  // signed order
    smf_sort_elements(d->nelem, d->elems);
    EXPECT_EQ(d->elems[0].code, -1);
    EXPECT_EQ(d->elems[1].code, 0x4E01);
    EXPECT_EQ(d->elems[2].code, 20013);
    // Restores the code that the last collection case looks up. The table stays in ascending
    // order, since 0x4E00 is below 0x4E01.
    d->elems[0].code = 0x4E00;

    // The result is 3 when the size fits the stroke's box and 0 when it is too wide or too high.
    // It is 1 for a stroke that is not found and 2 for an unknown code. The limits are inclusive:
    // 100 by 1000 fits, a width of 101 does not.
    struct Check {
        int32_t code, stroke, width, height, result;
    };
    // Code 0x4E01 places stroke 8 in 300..400 by 0..1000.
    const Check checks[] = {{0x4E01, 8, 100, 1000, 3}, {0x4E01, 8, 101, 10, 0},
                            {0x4E01, 8, 10, 1001, 0},  {0x4E01, 42, 1, 1, 1},
                            {0x1234, 8, 1, 1, 2}};
    for (const Check &c : checks) {
        int32_t result = -1;
        // The return value is 0 in each of these cases; the answer arrives through the last
        // argument.
        EXPECT_EQ(smf_check_element_box(&d, &c.code, &c.stroke, &c.width, &c.height, &result), 0);
        EXPECT_EQ(result, c.result) << c.code << " " << c.stroke << " " << c.width;
    }

    // Part ids are collected in the order of the character's references. When the capacity runs
    // out the result is 1 and count tells how many ids were stored: capacity 2 keeps {1, 1} of
    // four. An unknown code gives no ids and is not an error.
    struct Collect {
        int32_t code, capacity, result, count;
        std::vector<int32_t> ids;
    };
    // Strokes 7 (part 1), 8 (part 1), 9 (parts 1 and 2).
    const Collect collects[] = {{0x4E01, 10, 0, 4, {1, 1, 1, 2}},
                                {0x4E01, 2, 1, 2, {1, 1}},
                                {0x4E01, 0, 1, 0, {}},
                                {0x1234, 0, 0, 0, {}},
                                {0x4E00, 10, 0, 1, {1}}};
    for (const Collect &c : collects) {
        // Ten entries match the largest capacity in the table, so a collection that respects its
        // limit stays inside the array.
        int32_t ids[10] = {0}, count = -1;
        testing::internal::CaptureStdout();
        EXPECT_EQ(smf_collect_parts(d, c.code, ids, &count, c.capacity), c.result) << c.capacity;
        std::string out = testing::internal::GetCapturedStdout();
        // Something is printed exactly when the capacity was too small.
        EXPECT_EQ(out.empty(), c.result == 0);
        ASSERT_EQ(count, c.count);
        EXPECT_EQ(std::vector<int32_t>(ids, ids + count), c.ids);
    }
    smf_close(&d);
}

TEST(SmfFitBox, ModesAsATable)
{
    struct Case {
        const char *what;
        int32_t mode;
        std::vector<float> xs, ys;
        float x0, x1, y0, y1;
        std::vector<float> want_x, want_y;
    };
    // In the uniform case both axes use the smaller of 100/40 and 50/10, which is 2.5. The height
    // becomes 25 and is centred in 50, giving 12.5..37.5. In mode 3 the source is 0..255 whatever
    // the points are, so x doubles to reach 510 and y = 51 stays 51.
    const Case cases[] = {
        {"own box, independent axes", 1, {10, 50}, {20, 30}, 0, 100, 0, 50, {0, 100}, {0, 50}},
        {"own box, uniform", 2, {10, 50}, {20, 30}, 0, 100, 0, 50, {0, 100}, {12.5f, 37.5f}},
        {"fixed 0..255 source", 3, {0, 255}, {0, 51}, 0, 510, 0, 255, {0, 510}, {0, 51}},
        {"vertical line keeps to the centre", 1, {7, 7, 7}, {0, 5, 10}, 0, 100, 0, 10,
         {50, 50, 50}, {0, 5, 10}},
        {"single point goes to the centre", 1, {3}, {4}, 10, 20, 30, 50, {15}, {40}},
    };
    for (const Case &c : cases) {
        // Fitting changes the coordinates in place, so it works on copies and leaves the const
        // case intact.
        std::vector<float> xs = c.xs, ys = c.ys;
        smf_fit_box(c.mode, static_cast<int32_t>(xs.size()), xs.data(), ys.data(), &c.x0, &c.x1,
                    &c.y0, &c.y1);
        for (size_t i = 0; i < xs.size(); ++i) {
            EXPECT_NEAR(xs[i], c.want_x[i], 1e-4) << c.what << " " << i;
            EXPECT_NEAR(ys[i], c.want_y[i], 1e-4) << c.what << " " << i;
        }
    }
    float x = 5, y = 6, b0 = 0, b1 = 1;
    // A negative point count must leave the coordinates untouched.
    smf_fit_box(1, -1, &x, &y, &b0, &b1, &b0, &b1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}
