// Charstring interpreter on hand-written charstrings: outlines, widths,
// hints and groups, subroutines, seac, flex, matrix and copying.
#include <gtest/gtest.h>

#include <sstream>

#include "t1_test_support.h"

using namespace t1test;

namespace {

// A font record built directly from decrypted charstrings.
struct MiniFont {
    // Owns the charstring bytes. Growing the outer vector moves the inner ones, which keep their
    // heap buffers, so pointers handed out by keep() stay valid while more glyphs and subroutines
    // are added.
    std::vector<std::vector<unsigned char>> store;
    std::vector<t1_glyph> glyphs;
    std::vector<t1_subr> subrs;
    // Value-initialised, so points is null until something sets it and the destructor can free it
    // even if ready() was never called.
    t1_font font{};
    Decoder dec;

    // Stores the ints narrowed to bytes and returns a pointer to them. The extra byte goes in
    // before data() is taken, because push_back may move the buffer; it also gives an empty
    // charstring a non-null pointer.
    unsigned char *keep(const std::vector<int> &bytes)
    {
        store.emplace_back(bytes.begin(), bytes.end());
        store.back().push_back(0); // never read: lengths exclude it
        return store.back().data();
    }
    // The length is the caller's size, without the extra byte from keep(). The code is what seac
    // looks its components up by; -1 stands for a glyph outside StandardEncoding. snprintf cuts a
    // name that does not fit and still terminates it.
    void glyph(const std::string &name, const std::vector<int> &bytes, int16_t code = -1)
    {
        t1_glyph g{};
        g.data = keep(bytes);
        g.length = static_cast<int32_t>(bytes.size());
        std::snprintf(g.name, sizeof g.name, "%s", name.c_str());
        g.flag = 1;
        g.std_code = code;
        glyphs.push_back(g);
    }
    // Number and table position are independent: two entries may share a number and numbers may
    // come in any order, which the lookup tests rely on.
    void subr(int32_t number, const std::vector<int> &bytes)
    {
        subrs.push_back({keep(bytes), number, static_cast<int32_t>(bytes.size())});
    }
    // Call this after the last glyph() and subr(). The record takes the raw data() pointers and
    // sizes of both vectors, so an entry added later could leave it with old counts or pointing at
    // a freed array. A small capacity lets a test fill the point buffer on purpose.
    t1_font &ready(int32_t capacity = Decoder::kPoints)
    {
        font.glyphs = glyphs.data();
        font.glyph_count = font.stored_glyph_count = static_cast<int16_t>(glyphs.size());
        font.subrs = subrs.empty() ? nullptr : subrs.data();
        font.subr_count = static_cast<int32_t>(subrs.size());
        dec.attach(font, capacity);
        return font;
    }
    ~MiniFont() { std::free(font.points); }
};

// Every stored glyph of the font, decoded in index order.
std::vector<Glyph> every_glyph(Decoder &d, t1_font &font)
{
    // Attaching once is enough for the whole font; callers go on using d with the same font
    // afterwards.
    d.attach(font);
    std::vector<Glyph> glyphs;
    for (int32_t i = 0; i < font.stored_glyph_count; ++i)
        glyphs.push_back(d.glyph(font, i));
    return glyphs;
}

// Each point becomes "type:x,y" and a space, so a non-empty expected string ends in a space too.
// Type 12 starts a contour, 13 ends a line, 14 is a curve control point and 15 a curve end.
std::string points_text(const std::vector<t1_point> &pts)
{
    std::ostringstream s;
    for (const t1_point &p : pts)
        s << p.type << ":" << p.x << "," << p.y << " ";
    return s.str();
}

// ---- outlines and widths ---------------------------------------------------

struct OutlineCase {
    const char *what;
    // NUM marks the next entry as a number. A bare negative entry is an operator, so NUM, -100 is
    // the number -100 while -2 alone is operator 2.
    std::vector<int32_t> prog;
    // When this is not 0, points and contours are not compared, but the width still is.
    int status;
    const char *points;
    int32_t contours;
    int32_t width;
};

// A contour is counted when closepath or a later moveto closes it. One left open at endchar is not
// counted, while a closepath without any points is.
TEST(OutlineFromCharstring, PointsContoursAndWidth)
{
    // Quotients round to the nearest integer with halves upward: 1111 / 2 = 555.5 gives 556, 8125
    // / 9 = 902.8 gives 903 and -7 / 2 = -3.5 gives -3. 40000 does not fit in 16 signed bits and
    // reads back as 40000 - 65536 = -25536. Closing adds a copy of the start only if the last
    // point differs from it. A moveto counts from the current point even when that point is
    // dropped: after a line to 10,0 a move by 20,20 starts at 30,20.
    const OutlineCase cases[] = {
        {"square", {0, 500, HSBW, 100, 0, RMOVETO, 100, 0, RLINETO, 0, 100, RLINETO, CLOSEPATH,
                    ENDCHAR},
         0, "12:100,0 13:200,0 13:200,100 13:100,0 ", 1, 500},
        {"closepath at the start point adds nothing",
         {0, 500, HSBW, 100, 0, RMOVETO, 100, 0, RLINETO, 0, 100, RLINETO, NUM, -100, NUM, -100,
          RLINETO, CLOSEPATH, ENDCHAR},
         0, "12:100,0 13:200,0 13:200,100 13:100,0 ", 1, 500},
        {"two movetos: the first start is dropped",
         {0, 500, HSBW, 10, 10, RMOVETO, 20, 0, RMOVETO, 5, 0, RLINETO, 0, 5, RLINETO, CLOSEPATH,
          ENDCHAR},
         0, "12:30,10 13:35,10 13:35,15 13:30,10 ", 1, 500},
        {"moveto after three points closes implicitly",
         {0, 500, HSBW, 0, 0, RMOVETO, 10, 0, RLINETO, 0, 10, RLINETO, 50, 50, RMOVETO, 1, 0,
          RLINETO, 0, 1, RLINETO, CLOSEPATH, ENDCHAR},
         0, "12:0,0 13:10,0 13:10,10 13:0,0 12:60,60 13:61,60 13:61,61 13:60,60 ", 2, 500},
        {"moveto after a moveto and one line keeps the old start",
         {0, 500, HSBW, 0, 0, RMOVETO, 10, 0, RLINETO, 20, 20, RMOVETO, 1, 0, RLINETO, CLOSEPATH,
          ENDCHAR},
         0, "12:0,0 12:30,20 13:31,20 13:30,20 ", 1, 500},
        {"curve ends are 15 even at corners; vh and hv curves",
         {0, 0, HSBW, 0, 0, RMOVETO, 10, 0, 0, 10, NUM, -10, 0, RRCURVETO, 5, 1, 1, 5, VHCURVETO,
          5, 1, 1, 5, HVCURVETO, CLOSEPATH, ENDCHAR},
         0, "12:0,0 14:10,0 14:10,10 15:0,10 14:0,15 14:1,16 15:6,16 14:11,16 14:12,17 15:12,22 "
            "13:0,0 ",
         1, 0},
        {"h, v line and move operators",
         {0, 0, HSBW, 7, HMOVETO, 9, VMOVETO, 3, HLINETO, 4, VLINETO, CLOSEPATH, ENDCHAR},
         0, "12:7,9 13:10,9 13:10,13 13:7,9 ", 1, 0},
        {"side bearing sets the origin", {30, 600, HSBW, 0, 0, RMOVETO, 5, 0, RLINETO, ENDCHAR},
         0, "12:30,0 13:35,0 ", 0, 600},
        {"an open contour at endchar stays open",
         {0, 0, HSBW, 0, 0, RMOVETO, 5, 0, RLINETO, 0, 5, RLINETO, ENDCHAR}, 0,
         "12:0,0 13:5,0 13:5,5 ", 0, 0},
        {"sbw keeps the width 0", {0, 0, 700, 0, SBW, 0, 0, RMOVETO, ENDCHAR}, 0, "12:0,0 ", 0, 0},
        {"40000 in the 255 form reads back as -25536", {0, 40000, HSBW, ENDCHAR}, 0, "", 0,
         -25536},
        {"div: fractional width rounds halves upward", {0, 1111, 2, DIV, HSBW, ENDCHAR}, 0, "", 0,
         556},
        {"div: side bearing and width, numerator beyond 16 bits",
         {8125, 9, DIV, 100000, 200, DIV, HSBW, 0, 0, RMOVETO, ENDCHAR}, 0, "12:903,0 ", 0, 500},
        {"div: negative halves go upward", {0, 0, HSBW, NUM, -7, 2, DIV, 0, RMOVETO, ENDCHAR}, 0,
         "12:-3,0 ", 0, 0},
        {"div by zero", {0, 1, 0, DIV, HSBW, ENDCHAR}, T1_DEC_DIV_ZERO, "", 0, 0},
        {"operands never survive an operator",
         {0, 100, HSBW, 5, 5, 5, DOTSECTION, 3, RMOVETO, ENDCHAR}, 0, "12:3,0 ", 0, 100},
        {"escape 12 18 is rejected", {0, 0, HSBW, -(32 + 18), ENDCHAR}, T1_DEC_BAD_OPERATOR, "",
         0, 0},
        {"closepath before any point adds none", {0, 0, HSBW, CLOSEPATH, ENDCHAR}, 0, "", 1, 0},
        {"setcurrentpoint and unassigned codes do nothing",
         {0, 0, HSBW, 1, 2, SETCURRENTPOINT, 1, -2, 0, 0, RMOVETO, ENDCHAR}, 0, "12:0,0 ", 0, 0},
    };
    for (const OutlineCase &c : cases) {
        // A fresh font and decoder for each case keep header values and points of one case out of
        // the next.
        MiniFont m;
        m.glyph("g", program(c.prog));
        t1_font &f = m.ready();
        Glyph g = m.dec.glyph(f, 0);
        EXPECT_EQ(g.status, c.status) << c.what;
        // The width goes to two header slots. They are checked for failing cases too: division by
        // zero stops before hsbw, so both must still be 0.
        EXPECT_EQ(m.dec.header[T1_H_WIDTH], c.width) << c.what;
        EXPECT_EQ(m.dec.header[T1_H_WIDTH_COPY], c.width) << c.what;
        if (c.status == 0) {
            EXPECT_EQ(points_text(g.points), c.points) << c.what;
            EXPECT_EQ(g.contours, c.contours) << c.what;
        }
    }
}

TEST(OutlineFromCharstring, ContourDirectoryAndHeader)
{
    MiniFont m;
    // The first contour draws three points and closepath adds the fourth. The second returns to
    // its start by itself, so closepath adds nothing. Both have 4 points, 8 in total.
    m.glyph("g", program({0, 500, HSBW, 0, 0, RMOVETO, 10, 0, RLINETO, 0, 10, RLINETO, CLOSEPATH,
                          20, 20, RMOVETO, 1, 0, RLINETO, 0, 1, RLINETO, NUM, -1, NUM, -1, RLINETO,
                          CLOSEPATH, ENDCHAR}));
    t1_font &f = m.ready();
    // The filler shows which entries the decoder leaves alone: a contour takes six, of which the
    // first two keep their 77 and the last is the point count, 4.
    m.dec.contours.assign(m.dec.contours.size(), 77);
    ASSERT_EQ(m.dec.decode(f, 0), 0);
    EXPECT_EQ(f.point_count, 8);
    EXPECT_EQ(f.contour_count, 2);
    const int32_t *c = m.dec.contours.data();
    EXPECT_EQ(std::vector<int32_t>(c, c + 12),
              (std::vector<int32_t>{77, 77, 1, 0, 0, 4, 77, 77, 1, 0, 0, 4}));
    // The whole header is compared, so a stray write to a slot expected to be 0 fails as well.
    // Slots 8 and 11 are the width and its copy.
    const int32_t header[19] = {0, 0, 3, 0, 0, 12, 0, 0, 500, 0, 0, 500, 0, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(m.dec.header, std::vector<int32_t>(header, header + 19));
}

TEST(OutlineFromCharstring, CountsAreResetForAGlyphWithoutEndchar)
{
    MiniFont m;
    m.glyph("full", program({0, 0, HSBW, 0, 0, RMOVETO, 1, 0, RLINETO, 0, 1, RLINETO, CLOSEPATH,
                             ENDCHAR}));
    m.glyph("cut", program({0, 0, HSBW, 0, 0, RMOVETO, 1, 0, RLINETO}));
    t1_font &f = m.ready();
    ASSERT_EQ(m.dec.decode(f, 0), 0);
    EXPECT_EQ(f.point_count, 4);
    // The first glyph left counts of 4 and 1 in the record, so zeros here prove a reset. Running
    // off the end of a charstring is no error, yet the two points it drew are not counted.
    ASSERT_EQ(m.dec.decode(f, 1), 0);
    EXPECT_EQ(f.point_count, 0);
    EXPECT_EQ(f.contour_count, 0);
}

// ---- hints and hint groups ---------------------------------------------------

TEST(HintGroups, StemsGroupsAndPointRanges)
{
    // Subroutine 5 holds a stem pair; "5 4 callsubr" calls it directly.
    MiniFont m;
    m.subr(0, program({RETURN}));
    // These stems differ from the 300, 25 put into the table below, so the hint list tells which
    // source was used.
    m.subr(5, program({100, 20, HSTEM, RETURN}));
    // hstem3 and vstem3 add nothing to the expected hint list. Points 0 and 1 are drawn before the
    // callothersubr, points 2 and 3 after it.
    m.glyph("g", program({0, 500, HSBW, 10, 50, HSTEM, 30, 40, VSTEM, 1, 2, 3, 4, 5, 6, HSTEM3,
                          1, 2, 3, 4, 5, 6, VSTEM3, 0, 0, RMOVETO, 5, 4, CALLSUBR, 10, 0, RLINETO,
                          5, 1, 3, CALLOTHERSUBR, POP, CALLSUBR, 0, 10, RLINETO, CLOSEPATH,
                          ENDCHAR}));
    t1_font &f = m.ready();

    // Hint-table mode: the callothersubr opens group 1 with subroutine 5's stems.
    int32_t pairs[] = {300, 25};
    ssi_entry entries[6] = {};
    // An entry has to carry the number that equals its index; the next test shows the message for
    // a mismatch.
    for (int i = 0; i < 6; ++i)
        entries[i].subroutine_number = i;
    // One stem is a pair of ints, so a count of 1 covers both values of pairs.
    entries[5].hstem_count = 1;
    entries[5].hstems = pairs;
    ssi table{6, entries};
    Glyph g = m.dec.glyph(f, 0, 1, &table);
    ASSERT_EQ(g.status, 0);
    // Four ints for each hint: 1 for hstem or 2 for vstem, the group, then the two operands. Group
    // 1 holds 300, 25 and no second 100, 20, so the callsubr after the callothersubr does not add
    // subroutine 5's own stems on top of the table's.
    EXPECT_EQ(g.hints, (std::vector<int32_t>{1, 0, 10, 50, 2, 0, 30, 40, 1, 0, 100, 20, 1, 1,
                                             300, 25}));
    // Group 0 covers points 0..1; group 1 from point 2 to the end.
    EXPECT_EQ(g.groups, (std::vector<int32_t>{0, 1, 2, 3}));

    // Without the table: "3 1 3" is not given, so one group only.
    g = m.dec.glyph(f, 0, 0, nullptr);
    ASSERT_EQ(g.status, 0);
    // Twelve ints are three hints; the single group then spans all four points, 0 to 3.
    EXPECT_EQ(g.hints.size(), 12u);
    EXPECT_EQ(g.groups, (std::vector<int32_t>{0, 3}));
}

TEST(HintGroups, TableMismatchesAreReportedAndDecodingGoesOn)
{
    MiniFont m;
    // Number 9 lies outside the three-entry table and number 2 hits the entry changed below, so
    // each call triggers one of the two messages.
    m.glyph("g", program({0, 0, HSBW, 9, 1, 3, CALLOTHERSUBR, 0, 0, RMOVETO, 2, 1, 3,
                          CALLOTHERSUBR, 5, 5, RLINETO, ENDCHAR}));
    t1_font &f = m.ready();
    ssi_entry entries[3] = {};
    entries[2].subroutine_number = 7; // does not describe subroutine 2
    ssi table{3, entries};
    // The messages go to stdout, so capturing has to begin before decoding; GetCapturedStdout()
    // ends it.
    testing::internal::CaptureStdout();
    Glyph g = m.dec.glyph(f, 0, 1, &table);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g.status, 0);
    EXPECT_EQ(g.points.size(), 2u);
    EXPECT_EQ(out, "ERROR: helparray[0] > ssi->num_of_subroutines\n"
                   "ERROR: pss->subroutine_number != helparray[0]\n");
    // Both calls still moved on to a new group, although neither found a matching entry.
    EXPECT_EQ(m.dec.groups, 2);
}

TEST(HintGroups, CounterControlArgumentsFillDownwards)
{
    MiniFont m;
    // The number before the othersubr number is the argument count: 11 22 33 3 13 hands three
    // values to othersubr 13, and 44 1 12 hands one to othersubr 12.
    m.glyph("g", program({0, 0, HSBW, 11, 22, 33, 3, 13, CALLOTHERSUBR, 44, 1, 12, CALLOTHERSUBR,
                          3, 1, 3, CALLOTHERSUBR, ENDCHAR}));
    m.glyph("bad", program({0, 0, HSBW, 11, 5, 13, CALLOTHERSUBR, ENDCHAR}));
    t1_font &f = m.ready();
    Glyph g = m.dec.glyph(f, 0, 0, nullptr);
    ASSERT_EQ(g.status, 0);
    // Arguments are taken from the top of the stack and stored from index 999 down, so 33 lands at
    // 999, 22 at 998 and 11 at 997. The counters give the lowest index filled: 1000 - 3 = 997 and
    // 1000 - 1 = 999.
    EXPECT_EQ(m.dec.c13, 997);
    EXPECT_EQ(m.dec.c12, 999);
    const int32_t *a13 = m.dec.a(6), *a12 = m.dec.a(7);
    EXPECT_EQ(a13[999], 33);
    EXPECT_EQ(a13[998], 22);
    EXPECT_EQ(a13[997], 11);
    EXPECT_EQ(a12[999], 44);
    EXPECT_EQ(m.dec.groups, 1); // "3 1 3" ended group 0
    // More arguments claimed than the stack holds.
    EXPECT_EQ(m.dec.decode(f, 1, 0, nullptr), T1_DEC_COUNTER_FULL);
}

// ---- subroutines ---------------------------------------------------------------

TEST(Subroutines, CallReturnAndLimits)
{
    // The points show where control went. A subroutine that runs out without return ends decoding
    // with status 0, but endchar is not reached and no points are counted, hence the empty string.
    // After a call of an unknown number the next operator runs as usual. An hsbw inside a
    // subroutine replaces the side bearing, so that outline starts at x = 30.
    struct Case {
        const char *what;
        // Pairs of number and body, stored in this order; the order decides which of two equal
        // numbers is called.
        std::vector<std::pair<int32_t, std::vector<int32_t>>> subrs;
        std::vector<int32_t> glyph;
        int status;
        const char *points;
    } cases[] = {
        {"call and return", {{0, {RETURN}}, {7, {5, 0, RLINETO, RETURN}}},
         {0, 0, HSBW, 0, 0, RMOVETO, 7, CALLSUBR, 7, CALLSUBR, ENDCHAR}, 0,
         "12:0,0 13:5,0 13:10,0 "},
        {"first table entry with the number wins", {{3, {1, 0, RLINETO, RETURN}}, {3, {RETURN}}},
         {0, 0, HSBW, 0, 0, RMOVETO, 3, CALLSUBR, ENDCHAR}, 0, "12:0,0 13:1,0 "},
        {"unknown number: nothing is called", {{0, {RETURN}}},
         {0, 0, HSBW, 0, 0, RMOVETO, 9, CALLSUBR, 1, 0, RLINETO, ENDCHAR}, 0, "12:0,0 13:1,0 "},
        {"a subroutine without return ends the glyph", {{0, {1, 0, RLINETO}}},
         {0, 0, HSBW, 0, 0, RMOVETO, 0, CALLSUBR, 0, 1, RLINETO, ENDCHAR}, 0, ""},
        {"recursion", {{0, {0, CALLSUBR, RETURN}}}, {0, 0, HSBW, 0, CALLSUBR, ENDCHAR},
         T1_DEC_CALL_DEPTH, ""},
        {"return on an empty call stack", {}, {0, 0, HSBW, RETURN, ENDCHAR}, T1_DEC_RETURN_EMPTY,
         ""},
        {"hsbw in a subroutine keeps the call stack", {{0, {30, 500, HSBW, RETURN}}},
         {0, 0, HSBW, 0, CALLSUBR, 0, 0, RMOVETO, 1, 0, RLINETO, ENDCHAR}, 0, "12:30,0 13:31,0 "},
    };
    for (const Case &c : cases) {
        MiniFont m;
        for (auto &s : c.subrs)
            m.subr(s.first, program(s.second));
        m.glyph("g", program(c.glyph));
        t1_font &f = m.ready();
        Glyph g = m.dec.glyph(f, 0);
        EXPECT_EQ(g.status, c.status) << c.what;
        if (c.status == 0) {
            EXPECT_EQ(points_text(g.points), c.points) << c.what;
        }
    }
    // Slots that no subroutine filled are not called, even for number 0.
    {
        MiniFont m;
        m.subr(1, program({RETURN}));
        // Goes past subr() to store a slot with null data. Its number 0 equals the number called,
        // so the number alone cannot decide whether a slot may be called.
        m.subrs.push_back(t1_subr{nullptr, 0, 0});
        m.glyph("g", program({0, 0, HSBW, 0, 0, RMOVETO, 0, CALLSUBR, 1, 0, RLINETO, ENDCHAR}));
        t1_font &f = m.ready();
        Glyph g = m.dec.glyph(f, 0);
        EXPECT_EQ(g.status, 0);
        EXPECT_EQ(points_text(g.points), "12:0,0 13:1,0 ");
    }
    // Twenty nested calls are fine, the twenty-first is not.
    for (int depth : {20, 21}) {
        MiniFont m;
        // Subroutine i calls i + 1 and the last one only returns. Counting the call from the
        // glyph, that nests exactly depth calls: 20 of them use numbers 0 to 19.
        for (int i = 0; i < depth; ++i)
            m.subr(i, program(i + 1 < depth ? std::vector<int32_t>{i + 1, CALLSUBR, RETURN}
                                            : std::vector<int32_t>{RETURN}));
        m.glyph("g", program({0, 0, HSBW, 0, CALLSUBR, ENDCHAR}));
        t1_font &f = m.ready();
        EXPECT_EQ(m.dec.decode(f, 0), depth == 20 ? 0 : T1_DEC_CALL_DEPTH) << depth;
    }
}

TEST(Subroutines, NumberMapOfTheParseFindsWhatTheTableSearchFinds)
{
    // Eight slots, five filled out of order with a duplicate: entry k draws a
    // line of k + 1, so the x of the second point names the entry called.
    const std::vector<int32_t> numbers = {3, 1, 3, 0, 6};
    std::vector<Entry> subrs;
    // Entry 0 has number 3 and draws to x = 1; entry 2 has number 3 as well and draws to x = 3. No
    // case expects 3, so calling the duplicate would show.
    for (int32_t k = 0; k < int32_t(numbers.size()); ++k)
        subrs.push_back({"", program({k + 1, 0, RLINETO, RETURN})});
    struct Case {
        int32_t number;
        int32_t x; // 0: nothing called
    } cases[] = {
        {3, 1}, {1, 2}, {0, 4}, {6, 5},    // first entry with the number
        {2, 0}, {4, 0}, {5, 0}, {7, 0},    // numbers no entry has; 5..7 are empty slots
        {8, 0}, {1000, 0}, {-1, 0}, {-32768, 0},
        {65539, 1}, // the operand is held in 16 bits: 3
    };
    std::vector<Entry> glyphs;
    for (const Case &c : cases)
        glyphs.push_back({"g" + std::to_string(glyphs.size()),
                          program({0, 0, HSBW, 0, 0, RMOVETO, NUM, c.number, CALLSUBR, 0, 1,
                                   RLINETO, ENDCHAR})});
    Font f;
    // 8 is the declared array size and numbers gives the entries their subroutine numbers, which
    // leaves three slots unfilled.
    ASSERT_TRUE(f.open("", raw_font(private_part(subrs, glyphs, 8, -1, numbers))))
        << f.parse_status;
    ASSERT_EQ(f.font.subr_count, 8);
    // Without the map both passes below would be table searches, and their agreement would prove
    // nothing.
    ASSERT_NE(f.font.subr_first, nullptr);
    Decoder d;
    // These results have to be complete before the map pointer is cleared.
    const std::vector<Glyph> with_map = every_glyph(d, f.font);
    f.font.subr_first = nullptr; // the table search
    for (size_t i = 0; i < with_map.size(); ++i) {
        const Case &c = cases[i];
        const Glyph &g = with_map[i];
        ASSERT_EQ(g.status, 0) << c.number;
        // A call adds a line to x,0 before the last line up to x,1. With nothing called the
        // outline goes straight from 0,0 to 0,1.
        std::string expect = c.x != 0 ? "12:0,0 13:" + std::to_string(c.x) + ",0 13:" +
                                            std::to_string(c.x) + ",1 "
                                      : "12:0,0 13:0,1 ";
        EXPECT_EQ(points_text(g.points), expect) << c.number;
        // Compares the whole result, not just the points. The decoder is still attached from
        // every_glyph().
        EXPECT_TRUE(d.glyph(f.font, int32_t(i)) == g) << c.number;
    }
}

// ---- seac ------------------------------------------------------------------------

TEST(Seac, BaseThenAccentAtItsOrigin)
{
    MiniFont m;
    m.glyph("A", program({20, 600, HSBW, 0, 0, RMOVETO, 100, 0, RLINETO, 0, 100, RLINETO,
                          CLOSEPATH, ENDCHAR}),
            65);
    m.glyph("acute", program({50, 300, HSBW, 0, 500, RMOVETO, 10, 0, RLINETO, 0, 10, RLINETO,
                              CLOSEPATH, ENDCHAR}),
            194);
    // The operands are accent side bearing 50, adx 150, ady 40, base code 65 and accent code 194.
    // The accent starts at x = 150 + 20 = 170 and y = 40 + 500 = 540. The 50 in its own hsbw is
    // not added, or x would be 220.
    m.glyph("Aacute", program({20, 620, HSBW, 50, 150, 40, 65, 194, SEAC}));
    // Code 0 belongs to this very glyph, so its accent is a seac again. "nested" below reaches the
    // same glyph through its base.
    m.glyph("self", program({0, 0, HSBW, 0, 0, 0, 65, 0, SEAC}), 0);
    m.glyph("missing", program({0, 0, HSBW, 0, 0, 0, 65, 200, SEAC}));
    m.glyph("nested", program({0, 0, HSBW, 0, 0, 0, 0, 65, SEAC}));
    t1_font &f = m.ready();

    Glyph g = m.dec.glyph(f, 2);
    ASSERT_EQ(g.status, 0);
    // Accent origin: adx + the composite's side bearing, ady.
    EXPECT_EQ(points_text(g.points), "12:20,0 13:120,0 13:120,100 13:20,0 "
                                     "12:170,540 13:180,540 13:180,550 13:170,540 ");
    EXPECT_EQ(f.point_count, 8);
    EXPECT_EQ(f.contour_count, 2);
    // Neither the composite's 620 nor the accent's 300 may remain here.
    EXPECT_EQ(g.width, 600); // the base glyph's hsbw writes the width

    EXPECT_EQ(m.dec.decode(f, 3), T1_DEC_SEAC_NESTED); // names itself
    EXPECT_EQ(m.dec.decode(f, 4), T1_DEC_SEAC_MISSING);
    EXPECT_EQ(m.dec.decode(f, 5), T1_DEC_SEAC_NESTED); // base "self" is a seac
    // A failed seac leaves nothing behind for the next glyph.
    Glyph again = m.dec.glyph(f, 2);
    EXPECT_TRUE(again == g);
}

TEST(Seac, EmptyGlyphSlotsAreNoComponents)
{
    // Slots past the stored glyphs are zero (code 0): a seac naming code 0
    // finds no glyph there.
    MiniFont m;
    m.glyph("A", program({0, 100, HSBW, ENDCHAR}), 65);
    m.glyph("comp", program({0, 100, HSBW, 0, 0, 0, 65, 0, SEAC}));
    t1_font &f = m.ready();
    // ready() has set stored_glyph_count to 2; only the array and glyph_count are replaced here.
    // resize() zero-fills the two new slots, so a search over all 4 instead of the 2 stored glyphs
    // would match code 0.
    std::vector<t1_glyph> slots(m.glyphs);
    slots.resize(4);
    f.glyphs = slots.data();
    f.glyph_count = 4;
    EXPECT_EQ(m.dec.decode(f, 1), T1_DEC_SEAC_MISSING);
}

TEST(Seac, CodeMapOfTheParseFindsWhatTheTableSearchFinds)
{
    // Components out of code order, two of them stored twice: component k
    // draws a line of k + 1, so the x of each second point names the glyph.
    const std::vector<std::string> components = {"B", "A", "acute", "A", "acute", "odd"};
    struct Case {
        int32_t base, accent; // codes
        int32_t base_at, accent_at; // glyphs found; -1: T1_DEC_SEAC_MISSING
    } cases[] = {
        {65, 194, 1, 2},  // the lowest index of a name stored twice
        {66, 65, 0, 1},   {194, 66, 2, 0},
        {-1, 65, 5, 1},   // code -1: the first glyph outside StandardEncoding
        {200, 65, -1, -1}, {65, 200, -1, -1}, // codes no glyph has
        {65, -2, -1, -1}, {256, 65, -1, -1}, {-32768, 65, -1, -1},
        {65601, 194, 1, 2}, // the operand is held in 16 bits: 65
    };
    std::vector<Entry> glyphs;
    for (size_t k = 0; k < components.size(); ++k)
        glyphs.push_back({components[k], program({0, 0, HSBW, 0, 0, RMOVETO, int32_t(k) + 1, 0,
                                                  RLINETO, CLOSEPATH, ENDCHAR})});
    // The composites follow the components, so case i is glyph components.size() + i. Their names
    // are outside StandardEncoding too, so code -1 has to find the lowest such index, which is
    // "odd" at 5.
    for (const Case &c : cases)
        glyphs.push_back({"s" + std::to_string(glyphs.size()),
                          program({0, 0, HSBW, 0, 0, 0, NUM, c.base, NUM, c.accent, SEAC})});
    Font f;
    ASSERT_TRUE(f.open("", raw_font(private_part({{"", program({RETURN})}}, glyphs))))
        << f.parse_status;
    // As for the subroutine map, this makes sure that two different lookups are compared.
    ASSERT_NE(f.font.glyph_first, nullptr);
    Decoder d;
    const std::vector<Glyph> with_map = every_glyph(d, f.font);
    f.font.glyph_first = nullptr; // the table search
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        const Glyph &g = with_map[components.size() + i];
        const std::string what = std::to_string(c.base) + " " + std::to_string(c.accent);
        // Testing base_at alone is enough: one missing component fails the whole seac, even with a
        // base that exists, as in 65 with 200, so both fields are -1 together.
        if (c.base_at < 0) {
            EXPECT_EQ(g.status, T1_DEC_SEAC_MISSING) << what;
        } else {
            ASSERT_EQ(g.status, 0) << what;
            // Codes 65 and 194 find glyphs 1 and 2, so the second points of base and accent lie at
            // x = 2 and x = 3.
            const std::string b = std::to_string(c.base_at + 1);
            const std::string a = std::to_string(c.accent_at + 1);
            EXPECT_EQ(points_text(g.points),
                      "12:0,0 13:" + b + ",0 13:0,0 12:0,0 13:" + a + ",0 13:0,0 ")
                << what;
        }
        EXPECT_TRUE(d.glyph(f.font, int32_t(components.size() + i)) == g) << what;
    }
}

// ---- flex ----------------------------------------------------------------------

std::vector<int32_t> flex_glyph()
{
    // Three lines come first, so a contour is open at 100,0 when 1 callsubr begins the flex. Each
    // rmoveto after that is followed by 2 callsubr; the first one, by 10,0, sets the reference
    // point, which does not appear in the curves.
    std::vector<int32_t> v{0, 0, HSBW, 0, 0, RMOVETO, 100, 0, RLINETO, 0, 10, RLINETO, 0, NUM,
                           -10, RLINETO, 1, CALLSUBR, 10, 0, RMOVETO, 2, CALLSUBR}; // reference
    const int32_t pts[7][2] = {{10, 5}, {10, 5}, {10, 0}, {10, -5}, {10, -5}, {10, 0}, {0, 0}};
    // The six moves add 60 to x and 0 to y: 110 + 60 = 170, the same end point that is passed to
    // subroutine 0 below. NUM is needed because y may be negative.
    for (int i = 0; i < 6; ++i) {
        v.insert(v.end(), {pts[i][0], NUM, pts[i][1], RMOVETO, 2, CALLSUBR});
    }
    // 50 is the flex height and 170,0 the end point; the last 0 is the number of the subroutine.
    v.insert(v.end(), {50, 170, 0, 0, CALLSUBR, CLOSEPATH, ENDCHAR});
    return v;
}

TEST(Flex, TwoCurvesWhenRecognised)
{
    MiniFont m;
    // The three subroutines only hand over to othersubrs 0, 1 and 2. Subroutine 0 passes three
    // arguments and pops two values, the end point, for setcurrentpoint.
    m.subr(0, program({3, 0, CALLOTHERSUBR, POP, POP, SETCURRENTPOINT, RETURN}));
    m.subr(1, program({0, 1, CALLOTHERSUBR, RETURN}));
    m.subr(2, program({0, 2, CALLOTHERSUBR, RETURN}));
    m.glyph("g", program(flex_glyph()));
    t1_font &f = m.ready();

    // The last argument switches flex recognition on; the second decoding passes 0 for the same
    // glyph.
    Glyph g = m.dec.glyph(f, 0, 0, nullptr, 1);
    ASSERT_EQ(g.status, 0);
    // Reference point at 110,0; control, control, joint, control, control, end.
    EXPECT_EQ(points_text(g.points), "12:0,0 13:100,0 13:100,10 13:100,0 14:120,5 14:130,10 "
                                     "15:140,10 14:150,5 14:160,0 15:170,0 13:0,0 ");

    // Flex off: subroutines run literally; the first rmoveto closes the open
    // contour, each later one drops the lone start before it.
    g = m.dec.glyph(f, 0, 0, nullptr, 0);
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(points_text(g.points), "12:0,0 13:100,0 13:100,10 13:100,0 13:0,0 12:170,0 ");
    // The first rmoveto closes one contour. The other is the lone start at 170,0, which closepath
    // counts without adding a point.
    EXPECT_EQ(g.contours, 2);
}

// ---- limits ------------------------------------------------------------------------

TEST(DecoderLimits, EachLimitHasItsStatus)
{
    std::vector<int32_t> many_operands(300, 1);
    many_operands.push_back(ENDCHAR);
    std::vector<int32_t> contours{0, 0, HSBW};
    // Each round makes a contour of four points from ten numbers and operators. The point buffer
    // therefore has to hold about 4000 points, or the point limit would be met before the contour
    // limit.
    for (int i = 0; i < 1001; ++i)
        contours.insert(contours.end(), {1, 0, RMOVETO, 1, 0, RLINETO, 0, 1, RLINETO, CLOSEPATH});
    contours.push_back(ENDCHAR);
    std::vector<int32_t> hints{0, 0, HSBW};
    // One hint more than the 10000 that fit, at 3 reads each: 30003, well below the limit of 2^18
    // reads.
    for (int i = 0; i < 10001; ++i)
        hints.insert(hints.end(), {1, 1, HSTEM});
    hints.push_back(ENDCHAR);
    std::vector<int32_t> points{0, 0, HSBW, 0, 0, RMOVETO};
    // One start and twenty lines are 21 points, more than the capacity of 10 used with them.
    for (int i = 0; i < 20; ++i)
        points.insert(points.end(), {1, 0, RLINETO});

    struct Case {
        const char *what;
        // Bytes rather than a program, because the last three cases end in the middle of an item:
        // 250 needs one more byte, 255 four and 12 one.
        std::vector<int> bytes;
        int status;
        int32_t capacity;
    } cases[] = {
        {"300 operands", program(many_operands), T1_DEC_STACK_FULL, Decoder::kPoints},
        {"1001 contours", program(contours), T1_DEC_CONTOURS_FULL, Decoder::kPoints},
        {"10001 hints", program(hints), T1_DEC_HINTS_FULL, Decoder::kPoints},
        {"point buffer full", program(points), T1_DEC_POINTS_FULL, 10},
        {"number cut short", {139, 139, 13, 250}, T1_DEC_TRUNCATED, Decoder::kPoints},
        {"255 form cut short", {255, 0, 0}, T1_DEC_TRUNCATED, Decoder::kPoints},
        {"escape cut short", {139, 12}, T1_DEC_TRUNCATED, Decoder::kPoints},
    };
    for (const Case &c : cases) {
        MiniFont m;
        m.glyph("g", c.bytes);
        t1_font &f = m.ready(c.capacity);
        EXPECT_EQ(m.dec.decode(f, 0), c.status) << c.what;
        // A failed decoding must not count more points than the buffer holds either.
        EXPECT_LE(f.point_count, c.capacity);
    }
    // Calls nest only 20 deep but may fan out: 16 calls per level over 8
    // levels would run for hours, so a decoding reads at most 2^18 numbers
    // and operators.
    {
        MiniFont m;
        // Levels 0 to 7 call the next level 16 times each, which would make 16^8, over four
        // thousand million, calls of subroutine 8. The nesting is only nine deep, so the
        // call-depth limit does not step in first.
        for (int level = 0; level < 8; ++level) {
            std::vector<int32_t> body;
            for (int i = 0; i < 16; ++i)
                body.insert(body.end(), {level + 1, CALLSUBR});
            body.push_back(RETURN);
            m.subr(level, program(body));
        }
        m.subr(8, program({RETURN}));
        m.glyph("g", program({0, 0, HSBW, 0, CALLSUBR, ENDCHAR}));
        EXPECT_EQ(m.dec.decode(m.ready(), 0), T1_DEC_TOO_LONG);
    }
    // Exactly 2^18 numbers and operators decode; one more is too long.  The
    // glyph is "0 0 hsbw", 1016 calls of a subroutine of 255 numbers and
    // return, one call of a subroutine of `tail` numbers and return, endchar.
    struct ReadLimitCase {
        int tail;
        int status;
    } read_limit[] = {{9, 0}, {10, T1_DEC_TOO_LONG}};
    for (const ReadLimitCase &c : read_limit) {
        MiniFont m;
        // "0 0 hsbw" is 3 reads. A filler call costs 2 + 255 + 1 = 258, and 1016 of them 262128.
        // The last call costs 2 + 9 + 1 = 12 and endchar 1: 3 + 262128 + 12 + 1 = 262144 = 2^18. A
        // tail of 10 makes one more.
        std::vector<int32_t> filler(255, 1), tail(size_t(c.tail), 1);
        // The 255 numbers stay within the limit of 256 operands, and they do not pile up over the
        // calls because operators clear the operands.
        filler.push_back(RETURN);
        tail.push_back(RETURN);
        m.subr(0, program(filler));
        m.subr(1, program(tail));
        std::vector<int32_t> body{0, 0, HSBW};
        for (int i = 0; i < 1016; ++i)
            body.insert(body.end(), {0, CALLSUBR});
        body.insert(body.end(), {1, CALLSUBR, ENDCHAR});
        m.glyph("g", program(body));
        EXPECT_EQ(m.dec.decode(m.ready(), 0), c.status) << c.tail << " numbers at the end";
    }
    // 256 operands still fit.
    MiniFont m;
    std::vector<int32_t> full(256, 1);
    full.push_back(ENDCHAR);
    m.glyph("g", program(full));
    EXPECT_EQ(m.dec.decode(m.ready(), 0), 0);
    // The font has a single glyph, so index 1 is out of range.
    EXPECT_EQ(m.dec.decode(m.font, 1), T1_DEC_BAD_GLYPH);
}

// ---- matrix and copying ----------------------------------------------------------

TEST(FontMatrixMapping, RoundsHalvesUpwardFromOriginalCoordinates)
{
    t1_point pts[] = {{5, 0, 12}, {-5, 0, 13}, {-26, 0, 13}, {10, 20, 15}};
    // The arguments after the points are a, b, c, d, e, f and the count; the new x is a*x + c*y +
    // e and the new y is b*x + d*y + f.
    t1_apply_matrix(pts, 0.5, 0, 0, 1, 0, 0, 3);
    EXPECT_EQ(pts[0].x, 3);  // 2.5
    EXPECT_EQ(pts[1].x, -2); // -2.5
    EXPECT_EQ(pts[2].x, -13);
    EXPECT_EQ(pts[3].x, 10); // beyond the count: untouched

    t1_point q[] = {{10, 20, 12}};
    // y has to use the old x of 10: 0.5 * 10 + 20 - 4 = 21. Using the new x of 18 would give 25.
    t1_apply_matrix(q, 1, 0.5, 0.25, 1, 3, -4, 1);
    EXPECT_EQ(q[0].x, 10 + 5 + 3);
    EXPECT_EQ(q[0].y, 5 + 20 - 4);

    t1_point big[] = {{2000000000, 0, 12}};
    // The product 2e15 is far outside int32_t, where a plain conversion would be undefined; the
    // result stops at the largest value instead.
    t1_apply_matrix(big, 1e6, 0, 0, 1, 0, 0, 1);
    EXPECT_EQ(big[0].x, INT32_MAX);

    // The identity (negative zeros included) changes nothing, extremes neither.
    t1_point same[] = {{INT32_MAX, INT32_MIN, 12}, {-7, 0, 13}};
    // -0.0 compares equal to 0, so this still counts as the identity.
    t1_apply_matrix(same, 1, -0.0, -0.0, 1, 0, -0.0, 2);
    EXPECT_EQ(same[0].x, INT32_MAX);
    EXPECT_EQ(same[0].y, INT32_MIN);
    EXPECT_EQ(same[1].x, -7);
    EXPECT_EQ(same[1].y, 0);
}

TEST(CopyPoints, CopiesOrReportsOverflow)
{
    t1_point pts[] = {{1, 2, 12}, {3, 4, 15}, {1, 2, 13}};
    t1_font font{};
    font.point_count = 3;
    font.point_capacity = 3;
    int32_t header[19] = {};
    // Slot 8 is the width that comes back through the width output below.
    header[8] = 512;
    // Copying needs only the header here; the other work arrays may be null.
    t1_work work{header, nullptr, nullptr, nullptr};
    int16_t types[3];
    float x[3], y[3], width = 0;
    // Starting at -1 shows that the call really writes both outputs, as 0 is a valid result for
    // either.
    int32_t count = -1, overflow = -1;
    // Room for 3 with 3 points: an exact fit is no overflow.
    t1_copy_points(pts, &font, &work, 3, &count, types, x, y, &width, &overflow);
    EXPECT_EQ(overflow, 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(width, 512.0f);
    EXPECT_EQ(types[1], 15);
    EXPECT_EQ(x[1], 3.0f);
    EXPECT_EQ(y[2], 2.0f);

    // With room for only 2 the count is 0, not 2, so a caller never takes a partial copy for the
    // outline.
    t1_copy_points(pts, &font, &work, 2, &count, types, x, y, &width, &overflow);
    EXPECT_EQ(overflow, 1);
    EXPECT_EQ(count, 0);
}

} // namespace
