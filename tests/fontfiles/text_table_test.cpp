/*
 * Checks a reader, writer, editor and sorter for tables of separated text against literal expected
 * results. The usual path is that read_text puts the input into a temporary file and parses it
 * into a tab_table, the function under test works on that table, and written or cells_of turns it
 * back into a string to compare. Messages on the output streams are captured and compared as well.
 * Tables that were read belong to the test and go back through tab_free. The helpers reuse one
 * input path and one output path per process, so a file's content lasts only until the next call.
 */
#include "fontfiles/text/text_table.h"
#include "required.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Within one process the same name gives the same path, so a later write_bytes replaces the
// earlier file.
std::string temp_path(const std::string &name)
{
    // One name space per process: the cases run in parallel.
    return testing::TempDir() + "text_table_" + std::to_string(getpid()) + "_" + name;
}

void write_bytes(const std::string &path, const std::string &bytes)
{
    // Binary mode keeps \r\n and a lone \r as given, which the line break case depends on. The
    // stream closes when the function returns, so the bytes are written out before the reader
    // opens the path.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A file that cannot be opened gives an empty string, not an error; RealFontFilesComeBackUnchanged
// uses this to notice files that are not there.
std::string read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The caller owns the returned table and releases it with tab_free. A failed read is recorded by
// EXPECT_EQ but does not stop the case, so a null table can still reach the caller.
tab_table *read_text(const std::string &text, const char *separators,
                     const char *comment = nullptr)
{
    std::string path = temp_path("input.txt");
    write_bytes(path, text);
    tab_table *t = nullptr;
    EXPECT_EQ(tab_read_comment(&t, path.c_str(), comment, separators), 0);
    return t;
}

std::string written(const tab_table *t)
{
    std::string path = temp_path("output.txt");
    EXPECT_EQ(tab_write(t, path.c_str()), 0);
    return read_bytes(path);
}

// Cells of a row as "text|sep" pieces, sep shown as the character or 0.
std::string cells_of(const tab_row &row)
{
    // For the line a,b the result is [a|,][b|0], as no separator follows the last cell. A row
    // without cells gives an empty string.
    std::string s;
    for (int32_t i = 0; i < row.ncells; ++i) {
        s += "[";
        s += row.cells[i].text;
        s += "|";
        s += row.cells[i].sep ? std::string(1, row.cells[i].sep) : std::string("0");
        s += "]";
    }
    return s;
}

// Builds 0,1,2, and so on until at least 25000 bytes are reached, then adds a last cell without
// separator or line break. That known last cell shows whether the tail of the line was lost.
std::string long_line()
{
    std::string s;
    for (int i = 0; s.size() < 25000; ++i)
        s += std::to_string(i) + ",";
    return s + "end";
}

}  // namespace

// The separator stored with each cell makes an exact round trip possible: the lines a,b, and a,b
// differ only in the separator of their last cell. All inputs here end in a line break, since the
// writer closes each row with one.
TEST(TextTableRoundTrip, WritesBackTheBytesItRead)
{
    struct Case {
        const char *name;
        std::string text;
        const char *separators;
    };
    const Case cases[] = {
        {"empty cells and trailing separator", "a,,b\na,b,\n,\n,,\n\nlast\n", ","},
        {"several separators", "C 65 ; WX 722 ; N A ;\n\tx\ty\t\n", " ;\t"},
        {"no separator in the set", "one line\nanother\n", ""},
        {"a line longer than any fixed buffer", long_line() + "\nshort\n" + long_line() + "\n",
         ","},
    };
    for (const Case &c : cases) {
        tab_table *t = read_text(c.text, c.separators);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(written(t), c.text) << c.name;
        // tab_print writes to standard output, so the capture encloses just this call, and its
        // text must equal the file output byte for byte.
        testing::internal::CaptureStdout();
        tab_print(t);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text) << c.name;
        tab_free(&t);
        // tab_free takes the address of the pointer and resets it, so no dangling pointer is left
        // behind.
        EXPECT_EQ(t, nullptr);
    }
}

TEST(TextTableRoundTrip, RealFontFilesComeBackUnchanged)
{
    // Latin Modern metrics and map files.
    const char *files[] = {"/usr/share/texmf/fonts/afm/public/lm/lmr10.afm",
                           "/usr/share/texmf/fonts/map/dvips/lm/lm-ec.map"};
    for (const char *f : files) {
        std::string original = read_bytes(f);
        // An unreadable file shows up as empty text and is dealt with here, before tab_read would
        // fail on it.
        GW_REQUIRE_GTEST(!original.empty(), std::string("Latin Modern's ") + f);
        tab_table *t = nullptr;
        // One blank in the separator set leaves runs of blanks as they are. With two or three
        // blanks the reader squeezes them, as CutsLinesIntoCells shows, and the file would no
        // longer come back unchanged wherever it has such runs.
        ASSERT_EQ(tab_read(&t, f, " ;"), 0) << f;
        EXPECT_GT(t->nrows, 10) << f;
        EXPECT_EQ(written(t), original) << f;
        tab_free(&t);
    }
}

// A separator closes a cell, even an empty one, and text after the last separator makes a cell
// only if there is some: a,b, has two cells, not three. The comment character drops the rest of
// the line but keeps the row, so a line that is all comment becomes a row without cells.
TEST(TextTableRead, CutsLinesIntoCells)
{
    struct Case {
        const char *text;
        const char *separators;
        const char *comment;
        // The number of strings is also the expected row count. A list with one empty string means
        // one row without cells, not an empty table.
        std::vector<std::string> rows;  // cells_of per row
    };
    // With two blanks in the set, the input shrinks to blank, a, blank, b, blank. Its first blank
    // closes an empty cell, hence [| ] in front. With three blanks that empty cell is gone, and
    // where the text ends without a line break the last blank goes too, so b ends with 0.
    const Case cases[] = {
        {"a,,b\n", ",", nullptr, {"[a|,][|,][b|0]"}},
        {"a,b,\n", ",", nullptr, {"[a|,][b|,]"}},
        {"\n", ",", nullptr, {""}},
        {"a;b,c\n", ",;", nullptr, {"[a|;][b|,][c|0]"}},
        // Two blanks: runs squeezed.  Three: leading dropped as well, a
        // trailing run squeezed to one blank (it sits before the line break).
        {"  a   b  \n", "  ", nullptr, {"[| ][a| ][b| ]"}},
        {"  a   b  \n", "   ", nullptr, {"[a| ][b| ]"}},
        {"  a   b  ", "   ", nullptr, {"[a| ][b|0]"}},
        {"1,2 # note\n", ",", "#", {"[1|,][2 |0]"}},
        {"# only a comment\nx,y\n", ",", "#", {"", "[x|,][y|0]"}},
        {"cr\r\ncrlf\rlf\n", ",", nullptr, {"[cr|0]", "[crlf|0]", "[lf|0]"}},
        {"no final line end", ",", nullptr, {"[no final line end|0]"}},
    };
    for (const Case &c : cases) {
        tab_table *t = read_text(c.text, c.separators, c.comment);
        ASSERT_NE(t, nullptr) << c.text;
        // Must hold before the loop, which indexes t->rows by the expected count.
        ASSERT_EQ(t->nrows, static_cast<int32_t>(c.rows.size())) << c.text;
        for (size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(cells_of(t->rows[r]), c.rows[r]) << c.text << " row " << r;
        tab_free(&t);
    }
}

TEST(TextTableRead, KeepsTheLineTextAndGrowsInSteps)
{
    std::string text;
    for (int i = 0; i < 250; ++i)
        text += std::to_string(i) + "," + std::to_string(i * 2) + "\n";
    tab_table *t = read_text(text, ",");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->nrows, 250);
    // Rows are allocated in steps of 100, so 250 rows need three steps.
    EXPECT_EQ(t->nalloc, 300);
    // The row text still has its comma although the cells were cut from the same line, so cutting
    // does not overwrite the row's own text.
    EXPECT_STREQ(t->rows[249].text, "249,498");
    // Cells come in steps of 10, so a row of two cells already has room for ten.
    EXPECT_EQ(t->rows[0].nalloc, 10);
    tab_free(&t);

    // One row of a very long line, not a split one.
    t = read_text(long_line() + "\n", ",");
    // A reader working in pieces of fixed size could give several rows here or lose the end, so
    // the row count, the full text and the last cell are all compared.
    ASSERT_EQ(t->nrows, 1);
    EXPECT_EQ(std::string(t->rows[0].text), long_line());
    EXPECT_STREQ(t->rows[0].cells[t->rows[0].ncells - 1].text, "end");
    tab_free(&t);
}

TEST(TextTableRead, StandardInputAndMissingFiles)
{
    std::string path = temp_path("stdin.txt");
    write_bytes(path, "p,q\nr\n");
    // Replaces the standard input of the whole test process with the file, so that the name "-"
    // reads it. Nothing in this case restores it, so later code in the same process must not
    // expect the old input.
    ASSERT_NE(std::freopen(path.c_str(), "r", stdin), nullptr);
    tab_table *t = nullptr;
    ASSERT_EQ(tab_read(&t, "-", ","), 0);
    ASSERT_EQ(t->nrows, 2);
    EXPECT_EQ(cells_of(t->rows[0]), "[p|,][q|0]");
    tab_free(&t);

    // The slash puts the file into a directory that does not exist. A merely absent file would do
    // for reading, but writing would create it, so this one path serves both failures.
    std::string missing = temp_path("no_such_dir/none.txt");
    testing::internal::CaptureStderr();
    EXPECT_EQ(tab_read(&t, missing.c_str(), ","), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot open input file " + missing + "\n");
    testing::internal::CaptureStderr();
    // Lives on the stack and owns no rows, so it is not passed to tab_free.
    tab_table empty = {0, 0, nullptr};
    EXPECT_EQ(tab_write(&empty, missing.c_str()), 1);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    // Starts at 7, neither 0 nor 1, so the later check proves that tab_write_status stored the
    // error and did not leave the variable alone.
    int32_t status = 7;
    tab_table *pe = &empty;
    testing::internal::CaptureStderr();
    EXPECT_EQ(tab_write_status(&pe, missing.c_str(), &status), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
}

// The table has two rows, with two cells and one cell. Row 2 is therefore the first invalid index
// for deleting, while inserting still accepts 2 and refuses 3. In row 0 only column 2 can be
// added: 0 and 1 exist, and 3 would leave a gap.
TEST(TextTableEdit, RefusalsPrintTheirLineAndChangeNothing)
{
    struct Case {
        const char *what;
        // Lambdas without captures convert to this plain function pointer; their casts to int
        // bring the results of the edit functions to one type.
        int (*edit)(tab_table *);
        const char *out;  // standard output
        const char *err;  // error stream
        // The insert and delete functions return 1 on refusal and use standard output. freezeile
        // returns 0 even when it refuses and writes to the error stream, so its result does not
        // tell a caller whether the row existed.
        int32_t result;
    };
    const Case cases[] = {
        {"delete negative", [](tab_table *t) { return (int)delete_line(t, -1); },
         "<delete_line> cannot delete negative lines.\n", "", 1},
        {"delete at nrows", [](tab_table *t) { return (int)delete_line(t, 2); },
         "<delete_line> no such line 2\n", "", 1},
        {"insert negative", [](tab_table *t) { return (int)insert_line(t, -1); },
         "<insert_line> cannot insert negative lines.\n", "", 1},
        {"insert with gap", [](tab_table *t) { return (int)insert_line(t, 3); },
         "<insert_line> cannot create gaps when inserting lines\n", "", 1},
        {"column into negative line",
         [](tab_table *t) { return (int)insert_column(t, -1, 0, "z", nullptr); },
         "<insert_column> cannot insert into negative lines.\n", "", 1},
        {"column into missing line",
         [](tab_table *t) { return (int)insert_column(t, 2, 0, "z", nullptr); },
         "<insert_column> no such line 2\n", "", 1},
        {"negative column", [](tab_table *t) { return (int)insert_column(t, 0, -1, "z", nullptr); },
         "<insert_column> cannot insert into negative columns.\n", "", 1},
        {"existing column", [](tab_table *t) { return (int)insert_column(t, 0, 1, "z", nullptr); },
         "<insert_column> column exists already.\n", "", 1},
        {"column with leak", [](tab_table *t) { return (int)insert_column(t, 0, 3, "z", nullptr); },
         "<insert_column> cannot insert columns with leaks.\n", "", 1},
        {"freezeile at nrows", [](tab_table *t) { return (int)freezeile(t, 2); }, "",
         "freezeile no such line 2\n", 0},
        {"freezeile negative", [](tab_table *t) { return (int)freezeile(t, -4); }, "",
         "freezeile no such line -4\n", 0},
    };
    const std::string text = "a,b\nc\n";
    for (const Case &c : cases) {
        tab_table *t = read_text(text, ",");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int r = c.edit(t);
        // Both captures end before the first EXPECT, since a failure message printed during a
        // capture would land in the compared text.
        std::string err = testing::internal::GetCapturedStderr();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
        EXPECT_EQ(err, c.err) << c.what;
        EXPECT_EQ(written(t), text) << c.what;
        tab_free(&t);
    }
}

// Each table entry edits a freshly read copy, so the expected texts do not build on each other. An
// emptied or newly inserted row is written as a bare line break.
TEST(TextTableEdit, EditsThatAreAllowed)
{
    struct Case {
        const char *what;
        int (*edit)(tab_table *);
        const char *after;
    };
    const Case cases[] = {
        {"append a row at nrows", [](tab_table *t) { return (int)insert_line(t, 2); },
         "a,b\nc\n\n"},
        {"insert a row first", [](tab_table *t) { return (int)insert_line(t, 0); }, "\na,b\nc\n"},
        {"delete the first row", [](tab_table *t) { return (int)delete_line(t, 0); }, "c\n"},
        {"delete the last row", [](tab_table *t) { return (int)delete_line(t, 1); }, "a,b\n"},
        {"empty a row in place", [](tab_table *t) { return (int)freezeile(t, 0); }, "\nc\n"},
        {"append a cell with separator",
         [](tab_table *t) {
             // Passed by address because a null pointer means no separator. The cell c before it
             // has none, so the new cell follows directly and the row reads cd; in the output.
             char sep = ';';
             return (int)insert_column(t, 1, 1, "d", &sep);
         },
         "a,b\ncd;\n"},
        {"append a cell without separator",
         [](tab_table *t) { return (int)insert_column(t, 0, 2, "e", nullptr); }, "a,be\nc\n"},
        {"fill separators",
         [](tab_table *t) {
             // Only cells whose separator is 0 receive the bar: the comma after a stays, and the
             // last cell of each row gets one.
             char sep = '|';
             return (int)tab_fill_separators(t, &sep);
         },
         "a,b|\nc|\n"},
    };
    for (const Case &c : cases) {
        tab_table *t = read_text("a,b\nc\n", ",");
        EXPECT_EQ(c.edit(t), 0) << c.what;
        EXPECT_EQ(written(t), c.after) << c.what;
        // Rows past the end stay zero.
        for (int32_t r = t->nrows; r < t->nalloc; ++r)
            EXPECT_EQ(t->rows[r].text, nullptr) << c.what;
        tab_free(&t);
    }

    // Inserting into a full row array grows it by a step of 100.
    tab_table *t = read_text("a\n", ",");
    // One row read plus 99 inserted makes 100, which exactly fills the first step. The next
    // insert, at index 100, is an append and forces the growth to 200.
    for (int i = 0; i < 99; ++i)
        ASSERT_EQ(insert_line(t, 1), 0);
    EXPECT_EQ(t->nalloc, 100);
    ASSERT_EQ(insert_line(t, 100), 0);
    EXPECT_EQ(t->nalloc, 200);
    EXPECT_EQ(t->nrows, 101);
    // Cells grow in steps of 10.
    for (int i = 0; i < 11; ++i)
        ASSERT_EQ(insert_column(t, 5, i, "c", nullptr), 0);
    // Row 5 was inserted empty, so each i equals its current cell count and passes as an append.
    // The eleventh cell exceeds the first ten places.
    EXPECT_EQ(t->rows[5].nalloc, 20);
    tab_free(&t);
}

TEST(TextTableCells, TrimAndReportBlanks)
{
    // Trimming removes blanks only at the ends of a cell, so "a b" keeps its inner one, and the
    // cell made of blanks becomes empty but stays in the row.
    tab_table *t = read_text("  a b  ,c,  \n", ",");
    tab_trim_cells(t);
    EXPECT_EQ(cells_of(t->rows[0]), "[a b|,][c|,][|0]");
    testing::internal::CaptureStdout();
    tab_report_blanks(t);
    // The message counts row and column from one, unlike the indexes used in code. The emptied
    // third cell is not reported.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "blanks in a b, zeile 1 spalte 1\n");
    tab_free(&t);
}

TEST(TextTableSort, SortsAsTables)
{
    struct Case {
        const char *what;
        const char *input;
        // cell counts from zero. text chooses between comparing numbers (0) and strings (1); sign
        // 1 sorts upwards and -1 downwards.
        int32_t cell, text, sign;  // text < 0: tab_sort
        const char *output;
    };
    // x1F counts as 31 and so follows 20. Text without a number counts as 0, which puts abc
    // between -2 and +5. Whole rows are compared cell by cell, so a precedes a,c because the first
    // cells tie and it has no second. The two rows in the case with cell 9 are identical, so that
    // case fixes no order for rows that tie.
    const Case cases[] = {
        {"numbers, hexadecimal after x", "x1F\n20\n3\n", 0, 0, 1, "3\n20\nx1F\n"},
        {"numbers descending", "x1F\n20\n3\n", 0, 0, -1, "x1F\n20\n3\n"},
        {"numbers with blanks and signs", " 7\n-2\n+5\nabc\n", 0, 0, 1, "-2\nabc\n+5\n 7\n"},
        {"text of a later cell", "1,b\n2,a\n3,c\n", 1, 1, 1, "2,a\n1,b\n3,c\n"},
        {"text descending", "1,b\n2,a\n3,c\n", 1, 1, -1, "3,c\n1,b\n2,a\n"},
        {"missing cells count as empty", "1,b\n2\n3,a\n", 1, 1, 1, "2\n3,a\n1,b\n"},
        {"cell index past every row", "b,1\nb,1\n", 9, 1, 1, "b,1\nb,1\n"},
        {"whole rows, shorter first on a tie", "b,a\na,c\na\n", 0, -1, 0, "a\na,c\nb,a\n"},
    };
    for (const Case &c : cases) {
        tab_table *t = read_text(c.input, ",");
        if (c.text < 0)
            EXPECT_EQ(tab_sort(t), 0) << c.what;
        else
            EXPECT_EQ(tab_sort_column(t, c.cell, c.text, c.sign), 0) << c.what;
        EXPECT_EQ(written(t), c.output) << c.what;
        tab_free(&t);
    }
    // A null table and one without rows are refused with 1; neither counts as already sorted.
    EXPECT_EQ(tab_sort(nullptr), 1);
    EXPECT_EQ(tab_sort_column(nullptr, 0, 0, 1), 1);
    tab_table empty = {0, 0, nullptr};
    EXPECT_EQ(tab_sort(&empty), 1);
}

// The cell counts are checked before rows move, so a refused table keeps its order. Rows must have
// equal counts and at least three cells, and the message quotes the pair that was compared.
TEST(TextTableSort, DefinitionsAreCheckedThenSorted)
{
    struct Case {
        const char *what;
        const char *input;
        int32_t result;
        const char *output;  // table after the call
        const char *printed;
    };
    // In the sorted case a leading backslash is ignored, which files \bb under b; it follows b,a,5
    // because k comes after a in cell 1. aa and ab tie on the first letter and on z, so cell 0
    // decides. The .sc rows come last, c,k.sc,6 before a.sc,k,1.
    const Case cases[] = {
        {"unequal cell counts", "b,x,1\na,y\n", 1, "b,x,1\na,y\n",
         "Unexpected: Number of columns unequal: 3 <-> 2\nin  b,x,1 <-> a,y\n"},
        {"too few cells", "b,x\na,y\n", 1, "b,x\na,y\n",
         "Unexpected: Too few Number of columns, min. 3 expected\nin  b,x <-> a,y\n"},
        {"small caps last (cell 0, then cell 1), then first letter, cell 1, cell 0",
         "a.sc,k,1\nc,k.sc,6\n\\bb,k,2\nab,z,3\naa,z,4\nb,a,5\n", 0,
         "aa,z,4\nab,z,3\nb,a,5\n\\bb,k,2\nc,k.sc,6\na.sc,k,1\n", ""},
        {"duplicates stay and are named", "\\q,r,1\nq,r,2\n", 0, nullptr,
         " Checking q + r against \n          q + r\n"
         "*******************   Doppelte definition: q r\n"},
    };
    for (const Case &c : cases) {
        tab_table *t = read_text(c.input, ",");
        testing::internal::CaptureStdout();
        EXPECT_EQ(tab_sort_definitions(t->rows, t->nrows), c.result) << c.what;
        // The sort may meet a duplicate pair more than once.
        std::string printed = testing::internal::GetCapturedStdout();
        std::string once = c.printed;
        // Appends whole copies of the expected message until the printed length is reached, so
        // equality means one or more complete repeats. The test for an empty message is needed
        // because adding nothing would loop forever once something had been printed.
        std::string repeated = once;
        while (!once.empty() && repeated.size() < printed.size())
            repeated += once;
        EXPECT_EQ(printed, repeated) << c.what;
        // A null output leaves the order open: \q,r and q,r name the same definition, so only the
        // row count is checked.
        if (c.output)
            EXPECT_EQ(written(t), c.output) << c.what;
        else
            EXPECT_EQ(t->nrows, 2);
        tab_free(&t);
    }
    EXPECT_EQ(tab_sort_definitions(nullptr, 3), 1);
}

// tab_compare_names prints which rule decided, so the trace is compared along with the result. In
// these cases cell 1 counts with its first two characters, .sc sorts after the plain name, and
// cell 0 decides when cell 1 ties.
TEST(TextTableSort, NameComparisonTracesItsDecision)
{
    struct Case {
        const char *a, *b;
        int sign;
        const char *trace;
    };
    const Case cases[] = {
        {"1,abx", "1,aby", 0, "returning zero 1,abx 1,aby\n"},  // first two characters only
        {"1,ab,x", "1,ba,x", -1, "fall 1 returning -1\n"},
        {"1,ab.sc,x", "1,ab,x", 1, "fall 2 returning 1\n"},
        {"1,ab,x", "1,ab.sc,x", -1, "fall 3 returning -1\n"},
        {"2,ab", "1,ab", 1, "fall 4 returning 1\n"},
        {"1,ab,x", "1,ab", 1, ""},  // more cells, no trace
    };
    for (const Case &c : cases) {
        tab_table *t = read_text(std::string(c.a) + "\n" + c.b + "\n", ",");
        testing::internal::CaptureStdout();
        int r = tab_compare_names(&t->rows[0], &t->rows[1]);
        std::string trace = testing::internal::GetCapturedStdout();
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
        // strcmp gives any negative or positive number; compare the sign.
        std::string want = c.trace;
        // Puts the actual number into the expected trace. "returning " is 10 characters long, so
        // everything behind it is replaced: with r = -3, "fall 1 returning -1" becomes "fall 1
        // returning -3".
        if (c.sign != 0 && !want.empty())
            want.replace(want.find("returning ") + 10, std::string::npos,
                         std::to_string(r) + "\n");
        EXPECT_EQ(trace, want) << c.a << " / " << c.b;
        tab_free(&t);
    }
}

TEST(TextTableTokens, NextTokenAndBlankHelpers)
{
    struct Case {
        const char *text, *separators;
        std::vector<std::string> tokens;  // token|sep
    };
    const Case cases[] = {
        {"a,,b", ",", {"a|,", "|,", "b|0"}},
        {"a,b,", ",", {"a|,", "b|,"}},
        {"", ",", {}},
        {"x y", "", {"x y|0"}},
    };
    for (const Case &c : cases) {
        const char *cursor = c.text;
        std::vector<std::string> got;
        // Starts at q so that the check after the loop also proves something for the empty text:
        // there the first call returns null and must still set sep to 0.
        char sep = 'q';
        // next_token moves cursor forward and returns memory that the caller releases with free.
        // After a closing separator at the end of the text it returns null, not an empty token.
        while (char *token = next_token(&cursor, c.separators, &sep)) {
            got.push_back(std::string(token) + "|" + (sep ? std::string(1, sep) : "0"));
            std::free(token);
        }
        EXPECT_EQ(sep, 0);
        EXPECT_EQ(got, c.tokens) << c.text;
    }
    std::string big = long_line();
    const char *cursor = big.c_str();
    char sep;
    std::string first_token;
    char *token;
    size_t total = 0;
    while ((token = next_token(&cursor, ";", &sep)) != nullptr) {
        total += std::string(token).size();
        std::free(token);
    }
    // The line has no semicolon, so nothing is consumed as a separator and the token lengths must
    // add up to the full size.
    EXPECT_EQ(total, big.size());

    struct Blank {
        const char *in, *leading, *trailing, *squeezed;
    };
    // Only the space character counts as a blank; a tab stops the stripping, as the second entry
    // shows.
    const Blank blanks[] = {{"  a  b  ", "a  b  ", "  a  b", " a b "},
                            {"\ta ", "\ta ", "\ta", "\ta "},
                            {"", "", "", ""},
                            {"   ", "", "", " "}};
    for (const Blank &b : blanks) {
        // The helpers change the text in place, hence three copies. They cannot change the size of
        // the std::string, so results are compared as C strings, which end at the first zero byte.
        std::string s1 = b.in, s2 = b.in, s3 = b.in;
        strip_leading_blanks(&s1[0]);
        strip_trailing_blanks(&s2[0]);
        squeeze_blanks(&s3[0]);
        EXPECT_STREQ(s1.c_str(), b.leading);
        EXPECT_STREQ(s2.c_str(), b.trailing);
        EXPECT_STREQ(s3.c_str(), b.squeezed);
    }
}
