// Record writers: every record kind packed and unpacked, the scale rule,
// point signs, scan rows with repeats, failed packs and damaged records.
#include "blk_test_support.h"

#include "fontfiles/charfiles/blk_records.h"
#include "outline/contour_directory.h"

using namespace blktest;

namespace {

using Writer = void (*)(const char *, int16_t *, const int32_t *, float *, int16_t *,
                        const int32_t *, int16_t *, float *, float *, const int32_t *, int32_t *,
                        int32_t);

// One outline with its header values, directory and point words.
struct Outline {
    // The same arrays serve for writing and reading: a write packs them into work, and a read
    // unpacks work into them again. No file is involved.
    float hv[100] = {};
    std::vector<int16_t> dir = std::vector<int16_t>(64);
    std::vector<int16_t> work;
    std::vector<int16_t> types;
    std::vector<float> x, y;
    int32_t dir_cap = 64, work_cap, point_cap;

    Outline(const std::vector<Pt> &pts, float advance, int32_t work_words = 256)
        : work((size_t)work_words), work_cap(work_words)
    {
        for (const Pt &p : pts) {
            types.push_back(p.type);
            x.push_back(p.x);
            y.push_back(p.y);
        }
        // The capacity is kept apart from the point count, so a test can lower it below what a
        // record needs.
        const int32_t n = (int32_t)pts.size();
        // Room for a few more points than the outline has.
        point_cap = n + 4;
        types.resize((size_t)point_cap);
        x.resize((size_t)point_cap);
        y.resize((size_t)point_cap);
        int32_t st = 0;
        // Must run before a write, because the writers take the contours from the directory. For
        // the five-point square it has eight words, with the point count in dir[7].
        build_contour_directory(types.data(), x.data(), y.data(), &n, dir.data(), &dir_cap, &st);
        float xmin = 1e9f, xmax = -1e9f, ymin = 1e9f, ymax = -1e9f;
        for (const Pt &p : pts) {
            // Points with a negative type are not part of the outline. Counting one would spoil
            // the bounds: a special point at x = 999 would become the right edge.
            if (p.type < 0)
                continue;
            xmin = std::min(xmin, p.x);
            xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }
        // The third and sixth values, 3 and 12, fix the number of header values: 3 + 12 + 2 = 17.
        // Then come the point count in hv[7], the advance in hv[8], the bounds in hv[12] to hv[15]
        // and the scale in hv[16].
        const float values[17] = {0, 0, 3, 65, 0, 12, 1, (float)n, advance, xmin, xmax - xmin,
                                  advance - xmax, xmin, xmax, ymin, ymax, 1};
        std::copy(values, values + 17, hv);
    }
    int32_t run(Writer w, const char *cmd)
    {
        // No writer is expected to return -1, so a status that is never set is noticed.
        int32_t st = -1;
        w(cmd, work.data(), &work_cap, hv, dir.data(), &dir_cap, types.data(), x.data(),
          y.data(), &point_cap, &st, (int32_t)std::strlen(cmd));
        return st;
    }
    // Unpacks into fresh point arrays.
    std::vector<Pt> read_back(Writer w)
    {
        // Clearing the arrays makes sure that the points returned come from the packed words and
        // are not left over from the input.
        std::fill(types.begin(), types.end(), 0);
        std::fill(x.begin(), x.end(), 0.0f);
        std::fill(y.begin(), y.end(), 0.0f);
        // EXPECT is used because the fatal ASSERT macros cannot stand in a function that returns a
        // value.
        EXPECT_EQ(run(w, "read"), 0);
        std::vector<Pt> v;
        for (int32_t i = 0; i < (int32_t)hv[7]; ++i)
            v.push_back(Pt{types[i], x[i], y[i]});
        return v;
    }
};

// One outline with the header values expected after packing and the points expected after reading
// it back.
struct ScaleCase {
    const char *what;
    Writer writer;
    std::vector<Pt> pts;
    float advance;
    float scale, stored_advance, stored_xmax;
    std::vector<Pt> back;
};

// The left edge moves to 0; values beyond 16 bits are stored scaled and
// read back multiplied, with the scale value back at 1.
TEST(RecordWriters, LeftEdgeAndScale)
{
    // The scale is the smallest whole divisor that brings the values down to 32767: 40000 / 2 =
    // 20000 fits, but 70000 / 2 = 35000 does not, so 3 is taken and 23333 stored. In "be wide" the
    // advance is small, but moving the left edge from -30000 to 0 puts the right edge at 40000.
    const ScaleCase cases[] = {
        {"be 200..700", rwsrec_be, square(200, 500), 1000, 1, 1000, 500, square(0, 500)},
        {"be advance 40000", rwsrec_be, square(200, 500), 40000, 2, 20000, 250, square(0, 500)},
        {"be wide", rwsrec_be, square(-30000, 40000, 8), 1000, 2, 500, 20000,
         square(0, 40000, 8)},
        {"vq 200..700", rwsrec_vq, square(200, 500), 1000, 1, 1000, 500, square(0, 500)},
        {"vq advance 70000", rwsrec_vq, square(0, 501, 3), 70000, 3, 23333, 167,
         square(0, 501, 3)},
        {"ro", rwsrec_ro, square(10, 20), 100, 1, 100, 20, square(0, 20)},
    };
    for (const ScaleCase &c : cases) {
        SCOPED_TRACE(c.what);
        Outline o(c.pts, c.advance);
        ASSERT_EQ(o.run(c.writer, "write"), 0);
        EXPECT_EQ(o.hv[16], c.scale);
        EXPECT_EQ(o.hv[8], c.stored_advance);
        EXPECT_EQ(o.hv[12], 0);
        EXPECT_EQ(o.hv[13], c.stored_xmax);
        const int32_t n = (int32_t)c.pts.size();
        // Two length words and two words for each point.
        EXPECT_EQ(o.work[1], 2 * n + 2);
        // The record length counts 17 header values, 8 directory words and the point part. For
        // five points that is 37.
        EXPECT_EQ(o.hv[0] * 2048 + o.hv[1], 17 + 8 + 2 * n + 2);
        std::vector<Pt> back = o.read_back(c.writer);
        EXPECT_EQ(o.hv[16], 1);
        // The rounding of a scaled value is not undone: 70000 is stored as 23333 and comes back as
        // 69999.
        EXPECT_EQ(o.hv[8], c.stored_advance * c.scale);
        EXPECT_EQ(back, c.back);
    }
}

// Point types as given, the signs expected in their packed words, and the types that come back.
struct SignCase {
    Writer writer;
    std::vector<int16_t> types;
    std::vector<std::pair<bool, bool>> negative;  // x, y word signs
    std::vector<int16_t> back;
};

// Point types in the signs of the point words.
TEST(RecordWriters, PointSigns)
{
    // Two signs tell four types apart: 12 is negative x, 13 is both negative, 14 is neither, 15 is
    // negative y. The two writers differ for a 15 that does not follow a 14: rwsrec_be packs it as
    // 13, so it comes back as 13, while rwsrec_vq keeps it.
    const SignCase cases[] = {
        {rwsrec_be, {12, 13, 15, 14, 14, 15, 13},
         {{true, false}, {true, true}, {true, true}, {false, false}, {false, false},
          {false, true}, {true, true}},
         {12, 13, 13, 14, 14, 15, 13}},
        {rwsrec_vq, {12, 13, 15, 14, 14, 15, 13},
         {{true, false}, {true, true}, {false, true}, {false, false}, {false, false},
          {false, true}, {true, true}},
         {12, 13, 15, 14, 14, 15, 13}},
    };
    for (const SignCase &c : cases) {
        std::vector<Pt> pts;
        // Point 0 lies at (0, 0) and still needs a negative x word, so the bare coordinate cannot
        // be what is stored.
        for (size_t i = 0; i < c.types.size(); ++i)
            pts.push_back(Pt{c.types[i], (float)(10 * i), (float)(5 * i)});
        Outline o(pts, 100);
        ASSERT_EQ(o.run(c.writer, "WRITE"), 0);
        for (size_t i = 0; i < c.types.size(); ++i) {
            EXPECT_EQ(o.work[2 + 2 * i] < 0, c.negative[i].first) << i;
            EXPECT_EQ(o.work[3 + 2 * i] < 0, c.negative[i].second) << i;
        }
        std::vector<Pt> back = o.read_back(c.writer);
        ASSERT_EQ(back.size(), c.back.size());
        for (size_t i = 0; i < back.size(); ++i)
            EXPECT_EQ(back[i].type, c.back[i]) << i;
    }
}

// A special point of an "RO" record and the bare points of an "SB" record.
TEST(RecordWriters, RoAndSbRecords)
{
    std::vector<Pt> pts = square(0, 50);
    // The type -1 keeps this point out of the bounds, so its x of 999 does not widen the outline.
    pts.insert(pts.begin() + 2, Pt{-1, 999, 77});
    Outline ro(pts, 100);
    ASSERT_EQ(ro.run(rwsrec_ro, "NEW"), 0);
    // A zero x word marks the special point. Its x is therefore lost and comes back as 0, while y
    // is stored as it is.
    EXPECT_EQ(ro.work[2 + 2 * 2], 0);
    EXPECT_EQ(ro.work[3 + 2 * 2], 77);
    std::vector<Pt> back = ro.read_back(rwsrec_ro);
    ASSERT_EQ(back.size(), 6u);
    EXPECT_EQ(back[2], (Pt{-1, 0, 77}));
    // The points behind the special one keep their places and types.
    EXPECT_EQ(back[3], (Pt{13, 50, 50}));

    Outline sb(square(0, 50), 100);
    sb.hv[16] = 1;
    ASSERT_EQ(sb.run(rwsrec_sb, "new"), 0);
    // The record keeps just the two length words of the directory, so its length is 17 + 2 + 12 =
    // 31.
    EXPECT_EQ(sb.dir[0], 0);
    EXPECT_EQ(sb.dir[1], 2);
    EXPECT_EQ(sb.hv[0] * 2048 + sb.hv[1], 17 + 2 + 12);
    // The type array was cleared before reading, so the types must come out of the point words.
    EXPECT_EQ(sb.read_back(rwsrec_sb), square(0, 50));
}

// A pack that fails leaves the header values, directory and points as they
// were; an unpack checks the record before it writes anything.
TEST(RecordWriters, FailuresLeaveTheCharacter)
{
    for (Writer w : {rwsrec_be, rwsrec_vq, rwsrec_ro, rwsrec_sb}) {
        // The left edge at 300 and the advance of 40000 would both call for changes, so a writer
        // that altered the character before finding the work array too small would be caught by
        // the comparisons.
        Outline o(square(300, 40), 40000, 11);  // 12 point words needed
        const std::vector<float> hv(o.hv, o.hv + 100), x = o.x;
        const std::vector<int16_t> dir = o.dir;
        EXPECT_EQ(o.run(w, "write"), 17);
        EXPECT_EQ(std::vector<float>(o.hv, o.hv + 100), hv);
        EXPECT_EQ(o.x, x);
        EXPECT_EQ(o.dir, dir);
    }
    // Here the work array is large enough and the directory array is one word short.
    Outline small(square(0, 40), 100);
    small.dir_cap = 7;  // one contour needs 8 words
    EXPECT_EQ(small.run(rwsrec_vq, "write"), 17);

    Outline o(square(0, 40), 100);
    ASSERT_EQ(o.run(rwsrec_vq, "write"), 0);
    const std::vector<float> x = o.x;
    // Status 3 is for a record that contradicts itself, 17 for a sound one that does not fit the
    // caller's arrays. Each value is put back before the next is changed, so one cause is tested
    // at a time.
    o.dir[7] = 6;  // the directory claims more points than the part holds
    EXPECT_EQ(o.run(rwsrec_vq, "read"), 3);
    EXPECT_EQ(o.x, x);
    o.dir[7] = 5;
    // The record is whole again, but its five points do not fit into four places.
    o.point_cap = 4;
    EXPECT_EQ(o.run(rwsrec_vq, "read"), 17);
    o.point_cap = 9;
    o.dir[7] = -1;
    EXPECT_EQ(o.run(rwsrec_vq, "read"), 3);
    o.dir[7] = 5;
    // 95 + 12 + 2 = 109 values, where hv has 100.
    o.hv[2] = 95;  // h + g + 2 beyond the header
    EXPECT_EQ(o.run(rwsrec_vq, "read"), 3);
}

// Scan rows: the scan table (words, rows, row starts) and scan words.
struct Scan {
    float hv[100] = {};
    std::vector<int16_t> words;
    std::vector<int32_t> table;
    std::vector<int16_t> work = std::vector<int16_t>(64);
    // Starts with a length of eight words. A write has to bring it down to two, as scan rows have
    // no contours.
    int16_t dir[8] = {0, 8};
    int32_t work_cap = 64, dir_cap = 8, word_cap, table_cap;

    explicit Scan(const std::vector<std::vector<int16_t>> &rows, int32_t word_room = 200,
                  int32_t table_room = 40)
        : words((size_t)word_room), table((size_t)table_room), word_cap(word_room),
          table_cap(table_room)
    {
        const float v[17] = {0, 0, 3, 9, 0, 12, 1, 0, 48, 0, 10, 0, 1, 10, 1, 10, 1};
        std::copy(v, v + 17, hv);
        // Rows are stored one behind another, each closed by 32000. The table holds the words
        // used, the row count and the 1-based start of each row. Nothing checks the room here, so
        // the rows passed in must fit.
        int32_t w = 0;
        table[1] = (int32_t)rows.size();
        for (size_t r = 0; r < rows.size(); ++r) {
            table[2 + r] = w + 1;
            for (int16_t c : rows[r])
                words[w++] = c;
            words[w++] = 32000;
        }
        // The total includes the closing 32000 of each row: ten rows of two columns use 30 words.
        table[0] = w;
    }
    int32_t run(const char *cmd)
    {
        int32_t st = -1;
        rwsrec_sc(cmd, work.data(), &work_cap, hv, dir, &dir_cap, words.data(), &word_cap,
                  table.data(), &table_cap, &st, (int32_t)std::strlen(cmd));
        return st;
    }
    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> b;
        // The first two words are the length and are skipped. Each other word gives its high byte
        // first, so an odd number of bytes shows up with a zero added at the end.
        for (int32_t i = 2; i < work[0] * 2048 + work[1]; ++i) {
            b.push_back((uint8_t)((uint16_t)work[i] >> 8));
            b.push_back((uint8_t)(work[i] & 0xff));
        }
        return b;
    }
    std::vector<std::vector<int16_t>> rows() const
    {
        std::vector<std::vector<int16_t>> out;
        for (int32_t r = 0; r < table[1]; ++r) {
            std::vector<int16_t> row;
            // The table starts count from 1, hence the minus one. An empty row stops at once on
            // its 32000.
            for (int32_t i = table[2 + r] - 1; words[i] != 32000; ++i)
                row.push_back(words[i]);
            out.push_back(row);
        }
        return out;
    }
};

struct ScanCase {
    const char *what;
    const char *cmd;
    std::vector<std::vector<int16_t>> rows;
    std::vector<uint8_t> bytes;
};

TEST(RecordWriters, ScanRows)
{
    using Rows = std::vector<std::vector<int16_t>>;
    // A row is the first column minus 1, then the differences: {3, 7} gives 2, 4. A 0 ends the
    // row, and a repeat count may stand before it, so ten equal rows pack as 2, 4, 9, 0. An empty
    // row has a count and a 0, even if the count is 0. From 128 on a difference takes two bytes:
    // 200 = 1 * 128 + 72 becomes 129, 72.
    const ScanCase cases[] = {
        {"ten identical rows", "write", Rows(10, {3, 7}), {2, 4, 9, 0}},
        {"without repeats", "WWRF", Rows(3, {3, 7}), {2, 4, 0, 2, 4, 0, 2, 4, 0, 0}},
        {"no rows", "write", {}, {}},
        {"difference 200", "write", {{1, 201}}, {0, 129, 72, 0}},
        {"difference 127, the largest one-byte value", "write", {{1, 128}}, {0, 127, 0, 0}},
        {"difference 128, the smallest two-byte value", "write", {{1, 129}}, {0, 129, 0, 0}},
        {"empty rows", "NEW", {{}, {}, {}, {2, 4}}, {2, 0, 1, 2, 0, 0}},
        {"mixed", "write", {{2, 4, 6, 9}, {2, 4, 6, 9}, {5, 6}, {}}, {1, 2, 2, 3, 1, 0, 4, 1, 0,
                                                                      0, 0, 0}},
    };
    for (const ScanCase &c : cases) {
        SCOPED_TRACE(c.what);
        Scan s(c.rows);
        ASSERT_EQ(s.run(c.cmd), 0);
        EXPECT_EQ(s.bytes(), c.bytes);
        EXPECT_EQ(s.dir[1], 2);
        const int32_t pl = s.work[0] * 2048 + s.work[1];
        EXPECT_EQ(s.hv[0] * 2048 + s.hv[1], pl + 17 + 2);
        // The second object gets the work words alone, so rows and table must be rebuilt from the
        // packed part.
        Scan back({}, 200, 40);
        std::copy(s.work.begin(), s.work.end(), back.work.begin());
        ASSERT_EQ(back.run("read"), 0);
        EXPECT_EQ(back.rows(), c.rows);
        EXPECT_EQ(back.table[1], (int32_t)c.rows.size());
    }
    // Ten rows need ten row entries and thirty words.
    Scan s(Rows(10, {3, 7}));
    ASSERT_EQ(s.run("write"), 0);
    // The table needs 2 + 10 = 12 places and the words 10 * 3 = 30. Each pair is one short in one
    // of the two.
    for (auto room : {std::make_pair(200, 11), std::make_pair(29, 40)}) {
        Scan back({}, room.first, room.second);
        std::copy(s.work.begin(), s.work.end(), back.work.begin());
        EXPECT_EQ(back.run("read"), 17);
    }
    Scan big({{3, 7}});
    // An advance beyond 16 bits would need a scale, which a scan record does not take. Writing it
    // gives 21, and so does reading with a scale of 2.
    big.hv[8] = 40000;
    EXPECT_EQ(big.run("write"), 21);
    big.hv[8] = 48;
    big.hv[16] = 2;
    EXPECT_EQ(big.run("read"), 21);
    // The step from 7 to 3 is negative and has no form in the packed bytes.
    Scan bad({{7, 3}});  // columns that go back
    EXPECT_EQ(bad.run("write"), 3);
    Scan cut({{3, 7}});
    ASSERT_EQ(cut.run("write"), 0);
    cut.work[2] = (int16_t)0x0281;  // 2, then a two-byte value without its second byte
    // The length of 3 ends the part right after the byte 129, which announces a second byte.
    cut.work[1] = 3;
    EXPECT_EQ(cut.run("read"), 3);
}

// Scanned characters through the handle: the point count becomes the scan
// words minus the rows.
TEST_F(FontTest, ScanCharacterRoundTrip)
{
    const std::string p = path("s.sc");
    rws_font *f = font();
    ASSERT_EQ(rws_font_open(f, p.c_str(), nullptr, RWS_OPEN_UPDATE_CREATE), 0);
    CharHolder ch;
    ASSERT_EQ(rws_font_new_char(f, ch, 9), 0);
    // Four rows, of which the first two are equal and the third is empty, so both repeats and
    // empty rows pass through the file.
    const int16_t words[] = {2, 5, 32000, 2, 5, 32000, 32000, 1, 8, 32000};
    std::copy(words, words + 10, ch->scan_words);
    // Ten words, four rows, then the row starts 1, 4, 7 and 8. The empty row takes one word, its
    // 32000.
    const int32_t table[] = {10, 4, 1, 4, 7, 8};
    std::copy(table, table + 6, ch->scan_longs);
    // Ten scan words minus four rows leaves six columns.
    ch->point_count = 6;
    ASSERT_EQ(rws_font_write_char(f, ch), 0);
    ASSERT_EQ(rws_font_save(f), 0);
    ASSERT_EQ(rws_font_close(f), 0);
    // Closing and opening again makes the read below depend on what was saved to the file.
    ASSERT_EQ(rws_font_open(f, p.c_str(), nullptr, RWS_OPEN_READ_ONLY), 0);
    CharHolder back;
    ASSERT_EQ(rws_font_read_char(f, back, 9, 0), 0);
    EXPECT_EQ(rws_char_get_kind(back), RWS_KIND_SCAN);
    // The test sets neither the orientation nor the 48 units per em itself, so these values come
    // from the library.
    EXPECT_EQ(rws_char_get_scan_orientation(back), 21);
    EXPECT_EQ(back->units_per_em, 48);
    EXPECT_EQ(std::vector<int32_t>(back->scan_longs, back->scan_longs + 6),
              std::vector<int32_t>(table, table + 6));
    EXPECT_EQ(std::vector<int16_t>(back->scan_words, back->scan_words + 10),
              std::vector<int16_t>(words, words + 10));
    EXPECT_EQ(back->point_count, 6);
}

}  // namespace
