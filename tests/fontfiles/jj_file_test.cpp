/*
 * Opens, changes, saves and closes whole JJ files, and compares statuses, loaded fields and raw
 * bytes on disk with expected values. The inputs are new files, the golden bytes of an empty file
 * patched at fixed offsets, or sample files with a few characters. The handle carries the state
 * from jj_open through the jj_op calls, and a saved file is read back after its close. Where
 * tables have been moved, the characters are read once more at the end, to show that their index
 * entries still lead to them.
 */
#include "jj_test_support.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace jjtest;

namespace {

// Reads bytes as hex words separated by blanks, skipping empty lines and those that start with
// '#'. A file that cannot be opened gives an empty vector instead of an error, which the size
// check in the golden test catches.
std::vector<uint8_t> golden_created()
{
    std::vector<uint8_t> v;
    std::ifstream in(std::string(GW_TEST_DATA) + "/jj/created.hex");
    std::string line, tok;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        while (ls >> tok)
            v.push_back((uint8_t)std::stoul(tok, nullptr, 16));
    }
    return v;
}

class JJFileTest : public JJTest {
protected:
    // A file with n characters 1..n written in file mode and saved.
    std::string file_with_chars(const char *name, int n, uint32_t seed = 1)
    {
        std::string p = path(name);
        write_sample_file(p, n, seed);
        return p;
    }

    // Every character of the file reads and decodes.
    void expect_readable(const std::string &p, int n)
    {
        // The ASSERT lines here leave only this helper, not the test that called it.
        JJFile *f = nullptr;
        ASSERT_EQ(jj_open(&f, p, JJ_OP_READ_ONLY), 0);
        EXPECT_EQ(f->char_count, n);
        for (int i = 1; i <= n; ++i) {
            uint32_t num = (uint32_t)i;
            EXPECT_EQ(JJCharRecordOp(JJ_REC_READ, f, &f->work, &num), 0) << i;
        }
        jj_op(&f, JJ_OP_CLOSE);
    }
};

TEST_F(JJFileTest, CreatedFileMatchesTheGoldenBytes)
{
    std::vector<uint8_t> want = golden_created();
    ASSERT_EQ(want.size(), 296u);
    // Both modes must give the same bytes, so a file created in memory cannot be told from one
    // created on disk.
    for (int32_t memory : {0, 5000}) {
        std::string p = path(memory ? "mem.jj" : "file.jj");
        JJFile *f = nullptr;
        ASSERT_EQ(jj_open(&f, p, JJ_OP_CREATE, memory), 0);
        EXPECT_EQ(f->memory_mode, memory ? 1 : 0);
        EXPECT_EQ(f->table[JJ_VQDR].length, 0u);
        EXPECT_EQ(f->words[1].count, 4);
        EXPECT_EQ(jj_op(&f, JJ_OP_CLOSE), 0);
        // Closing also clears the caller's handle, so the tests can reuse the variable for the
        // next open.
        EXPECT_EQ(f, nullptr);
        EXPECT_EQ(read_all(p), want) << "memory " << memory;
    }
}

TEST_F(JJFileTest, OpenRefusesBrokenHeadersWithTheirStatus)
{
    const std::vector<uint8_t> good = golden_created();
    // A plain function pointer is enough because none of these mutations captures anything.
    // Offsets in them follow the golden layout: the directory starts at 16 with 12 bytes an entry,
    // and entry i holds its offset at 16 + 12 * i + 4 and its length 4 bytes later.
    struct Case {
        const char *name;
        void (*mutate)(std::vector<uint8_t> &);
        int32_t want;
    };
    const Case cases[] = {
        {"unchanged", [](std::vector<uint8_t> &) {}, 0},
        {"number width 3", [](std::vector<uint8_t> &b) { set_le16(b, 112 + 2, 3); }, 60},
        {"FOHD shorter than 132", [](std::vector<uint8_t> &b) { set_le32(b, 28 + 8, 100); }, 24},
        {"FDBL shorter than 8", [](std::vector<uint8_t> &b) { set_le32(b, 16 + 8, 6); }, 24},
        {"no VQDT tag", [](std::vector<uint8_t> &b) { std::memcpy(&b[16 + 7 * 12], "XXXX", 4); },
         24},
        {"VQDR inside the directory",
         [](std::vector<uint8_t> &b) { set_le32(b, 16 + 6 * 12 + 4, 40); }, 24},
        {"tags in another order and a foreign tag",
         [](std::vector<uint8_t> &b) {
             // Swaps the whole first and eighth entries, tag, offset and length together, so each
             // table keeps its own data and only the order in the directory changes.
             for (int i = 0; i < 12; ++i)
                 std::swap(b[16 + i], b[16 + 7 * 12 + i]);
             // Without its tag FINF counts as absent. The open still has to succeed, unlike the
             // case above where VQDT loses its tag.
             std::memcpy(&b[16 + 3 * 12], "ZZZZ", 4);  // FINF was empty
         },
         0},
        {"header size below the header",
         [](std::vector<uint8_t> &b) { set_le16(b, 112 + 6, 20); }, 24},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> b = good;
        c.mutate(b);
        std::string p = path("case.jj");
        write_all(p, b);
        // The file is written back after each round, because an open for update may change it and
        // the next round needs the same input.
        for (int32_t op : {JJ_OP_READ_ONLY, JJ_OP_UPDATE}) {
            JJFile *f = nullptr;
            EXPECT_EQ(jj_open(&f, p, op), c.want) << c.name << " op " << op;
            // The handle has to agree with the status: null exactly when the open failed. The
            // close that follows is then called with a null handle, which is allowed.
            EXPECT_EQ(f == nullptr, c.want != 0) << c.name;
            jj_op(&f, JJ_OP_CLOSE);
            write_all(p, b);
        }
    }
}

TEST_F(JJFileTest, PathsThatCannotBeOpenedGiveTheirStatus)
{
    std::string existing = path("there.jj");
    write_all(existing, golden_created());
    struct Case {
        int32_t op;
        std::string path;
        int32_t want;
    };
    const Case cases[] = {
        {JJ_OP_UPDATE, "", 21},
        {JJ_OP_CREATE, "", 21},
        {JJ_OP_UPDATE, path("missing.jj"), 2},
        {JJ_OP_READ_ONLY, path("missing.jj"), 2},
        {JJ_OP_CREATE, existing, 6},
    };
    for (const Case &c : cases) {
        // The handle starts as a non-null value that is no file, so the null check below proves
        // that a failing open clears it.
        JJFile *f = reinterpret_cast<JJFile *>(&f);
        EXPECT_EQ(jj_open(&f, c.path, c.op), c.want) << c.op << " " << c.path;
        EXPECT_EQ(f, nullptr);
    }
    // The refused create must not have truncated or rewritten the file that was already there.
    EXPECT_EQ(read_all(existing), golden_created());
}

TEST_F(JJFileTest, UnitsPerEmOfZeroReadAs15000)
{
    std::vector<uint8_t> b = golden_created();
    // FOHD starts at 120 in the golden file, behind the 112 bytes of header and directory and the
    // 8 bytes of FDBL; the units stand 92 bytes into it.
    set_le32(b, 120 + 92, 0);
    std::string p = path("units.jj");
    write_all(p, b);
    JJFile *f = nullptr;
    ASSERT_EQ(jj_open(&f, p, JJ_OP_READ_ONLY), 0);
    EXPECT_EQ(f->metrics.units_per_em, 15000);
    // The default has to appear in the loaded table too, not just in the metrics, so that both
    // ways of asking give the same number.
    EXPECT_EQ(JJRead32(f, f->table[JJ_FOHD].data + 92), 15000u);
    jj_op(&f, JJ_OP_CLOSE);
}

TEST_F(JJFileTest, MostNegativeDescenderLineReadsWithoutOverflow)
{
    std::vector<uint8_t> b = golden_created();
    // This is the one 32-bit value whose negation does not fit in 32 signed bits. The fourth word
    // holds the negated line, so the negation has to be done without signed overflow: it gives
    // 2^31, whose low 16 bits are 0.
    set_le32(b, 120 + 104, 0x80000000u);
    std::string p = path("line3.jj");
    write_all(p, b);
    JJFile *f = nullptr;
    ASSERT_EQ(jj_open(&f, p, JJ_OP_READ_ONLY), 0);
    EXPECT_EQ(f->metrics.line3, INT32_MIN);
    EXPECT_EQ(f->words[1].first[3], 0);  // low 16 bits of 2^31
    jj_op(&f, JJ_OP_CLOSE);
}

TEST_F(JJFileTest, ReadOnlyFilesRefuseWritesAndSurviveRemoval)
{
    std::string p = file_with_chars("ro.jj", 2);
    std::vector<uint8_t> before = read_all(p);
    JJFile *f = nullptr;
    ASSERT_EQ(jj_open(&f, p, JJ_OP_READ_ONLY), 0);
    EXPECT_EQ(jj_op(&f, JJ_OP_SAVE), JJ_READ_ONLY);
    uint32_t num = 1;
    // Reading first fills the work character, so the replace below is refused for the mode of the
    // file and not for its content.
    EXPECT_EQ(JJCharRecordOp(JJ_REC_READ, f, &f->work, &num), 0);
    EXPECT_EQ(JJCharRecordOp(JJ_REC_REPLACE, f, &f->work, &num), JJ_READ_ONLY);
    EXPECT_EQ(JJCharRecordOp(JJ_REC_DELETE, f, &f->work, &num), JJ_READ_ONLY);
    // On a read-only file, removing reports success and closes the handle but leaves the file on
    // disk; the same call after an open for update deletes it.
    EXPECT_EQ(jj_op(&f, JJ_OP_REMOVE), 0);
    EXPECT_EQ(read_all(p), before);

    ASSERT_EQ(jj_open(&f, p, JJ_OP_UPDATE), 0);
    EXPECT_EQ(jj_op(&f, JJ_OP_REMOVE), 0);
    EXPECT_FALSE(file_exists(p));
    // A null handle: close and remove succeed, save leaves the status alone.
    EXPECT_EQ(jj_op(&f, JJ_OP_CLOSE), 0);
    EXPECT_EQ(jj_op(&f, JJ_OP_SAVE), -1);
}

TEST_F(JJFileTest, FinfItemsArePaddedToWholeWords)
{
    std::string p = path("finf.jj");
    JJFile *f = nullptr;
    ASSERT_EQ(jj_open(&f, p, JJ_OP_CREATE), 0);
    // Items are stored at code - 1, so there must be room for at least 17 before the loop fills
    // them.
    ASSERT_EQ(JJGrowFinfItems(f, 20), 0);
    struct Item {
        uint16_t code;
        std::vector<uint8_t> data;
        uint32_t value;
    };
    // Code 17 comes first here, although the saved table has to list 16 first. Its 5 data bytes
    // are not a multiple of 4, which forces padding; item 16 carries a plain value of 4 bytes.
    const Item items[] = {{17, {1, 2, 3, 4, 5}, 0}, {16, {}, 0x01020304}};
    for (const Item &it : items) {
        JJFinfItem &fi = f->finf[it.code - 1];
        fi.code = it.code;
        fi.item_class = JJFinfItemClass(it.code);
        fi.length = it.data.empty() ? 4 : (uint16_t)it.data.size();
        fi.value = it.value;
        if (!it.data.empty()) {
            // The item gets heap memory of its own, since the vector in the list stays the owner
            // of its bytes; the test does not free it.
            fi.data = static_cast<uint8_t *>(std::malloc(it.data.size()));
            std::memcpy(fi.data, it.data.data(), it.data.size());
        }
    }
    ASSERT_EQ(jj_op(&f, JJ_OP_SAVE), 0);
    jj_op(&f, JJ_OP_CLOSE);

    std::vector<uint8_t> b = read_all(p);
    uint32_t off = 0, len = 0;
    ASSERT_TRUE(find_table(b, "FINF", &off, &len));
    // Each item has a 4-byte head and a size that counts head and padding: 4 + 4 = 8 for item 16,
    // and 4 + 5 rounded up to 12 for item 17, which makes 20.
    ASSERT_EQ(len, 20u);
    // Items in code order: 16 (value), then 17 with three zero bytes.
    const std::vector<uint8_t> want = {16, 0, 8, 0, 4, 3, 2, 1, 17, 0, 12, 0,
                                       1,  2, 3, 4, 5, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + off, b.begin() + off + len), want);

    ASSERT_EQ(jj_open(&f, p, JJ_OP_READ_ONLY), 0);
    ASSERT_GE(f->finf_count, 17);
    // The stored size of 12 less the 4-byte head gives 8. The original length of 5 is not kept in
    // the file, so the padding comes back as data.
    EXPECT_EQ(f->finf[16].length, 8);
    EXPECT_EQ(std::memcmp(f->finf[16].data, want.data() + 12, 8), 0);
    EXPECT_EQ(f->finf[15].value, 0x01020304u);
    jj_op(&f, JJ_OP_CLOSE);
}

TEST_F(JJFileTest, GrownTablesMoveTheFirstCharactersToTheEnd)
{
    std::string p = file_with_chars("grow.jj", 6);
    std::vector<uint8_t> b = read_all(p);
    uint32_t vqdt = 0, vlen = 0, vqdr = 0, rlen = 0;
    ASSERT_TRUE(find_table(b, "VQDT", &vqdt, &vlen));
    ASSERT_TRUE(find_table(b, "VQDR", &vqdr, &rlen));
    // Unused bytes between the end of the index and the data area. A table that grows by no more
    // than this would not reach the characters.
    const uint32_t slack = vqdt - (vqdr + rlen);
    const uint32_t old_end = le32(b, 8);

    JJFile *f = nullptr;
    ASSERT_EQ(jj_open(&f, p, JJ_OP_UPDATE), 0);
    JJIndexEntry first = JJFirstByOffset(f);
    ASSERT_EQ(first.offset, 0u);
    // The character at offset 0 is longer than 40 bytes, so the 40 bytes taken from the data area
    // all belong to it and it alone has to move.
    ASSERT_GT(first.length, 40u);
    // FINF takes the slack behind VQDR and 40 bytes of the data area.
    ASSERT_EQ(JJGrowFinfItems(f, 298), 0);
    JJFinfItem &it = f->finf[297];
    it.code = 298;
    it.item_class = JJFinfItemClass(298);
    // With the 4-byte head the item takes slack + 40 bytes. FINF was empty before, so the tables
    // behind it shift by that amount: the index uses up the slack and runs 40 bytes past the old
    // start of the data.
    it.length = (uint16_t)(slack + 36);
    it.data = static_cast<uint8_t *>(std::calloc(1, it.length));
    ASSERT_EQ(jj_op(&f, JJ_OP_SAVE), 0);
    jj_op(&f, JJ_OP_CLOSE);

    b = read_all(p);
    uint32_t finf = 0, flen = 0, nvqdt = 0, nvlen = 0;
    ASSERT_TRUE(find_table(b, "FINF", &finf, &flen));
    ASSERT_TRUE(find_table(b, "VQDT", &nvqdt, &nvlen));
    ASSERT_TRUE(find_table(b, "VQDR", &vqdr, &rlen));
    EXPECT_EQ(flen, slack + 40);
    EXPECT_EQ(vqdr + rlen, vqdt + 40);
    EXPECT_GE(nvqdt, vqdt + 40);
    EXPECT_EQ(le32(b, 8), nvqdt + nvlen);
    // The character that stood first now ends the data area.
    size_t e = vqdr + first.index * 12;
    // Offsets in the index count from the start of VQDT, which has moved as well. The new start
    // plus the stored offset must come to the old end of the file, where the character was put.
    EXPECT_EQ(nvqdt + le32(b, e + 4), old_end);
    EXPECT_EQ(le32(b, e + 8), first.length);
    // The characters that stayed need new offsets too, as the start these count from has changed;
    // one left uncorrected would be read from the wrong place.
    expect_readable(p, 6);
}

TEST_F(JJFileTest, TablesBehindTheDataAreaAreRewrittenThroughACopy)
{
    std::string p = file_with_chars("order.jj", 3);
    std::vector<uint8_t> b = read_all(p);
    uint32_t off = 0, len = 0;
    size_t entry = 0;
    ASSERT_TRUE(find_table(b, "FORT", &off, &len, &entry));
    // FORT moves behind everything: two pairs at the end of the file.
    set_le32(b, entry + 4, (uint32_t)b.size());
    set_le32(b, entry + 8, 8);
    // Each value is below 256, so its low byte and a zero form a little-endian 16-bit word. The
    // pairs are (11, 12) and (13, 14), 8 bytes in all.
    for (int16_t v : {11, 12, 13, 14})
        b.push_back((uint8_t)v), b.push_back(0);
    write_all(p, b);

    // A copy that cannot be made leaves the file as it was.
    ASSERT_EQ(mkdir((p + "_REO").c_str(), 0700), 0);
    JJFile *f = nullptr;
    EXPECT_EQ(jj_open(&f, p, JJ_OP_UPDATE), JJ_LAYOUT_FAILED);
    EXPECT_EQ(read_all(p), b);
    ASSERT_EQ(rmdir((p + "_REO").c_str()), 0);

    // The rewrite takes place during this open. The close that follows has no save before it, and
    // the tables must be in order on disk all the same.
    ASSERT_EQ(jj_open(&f, p, JJ_OP_UPDATE), 0);
    EXPECT_EQ(f->words[0].count, 2);
    EXPECT_EQ(f->words[0].first[1], 13);
    jj_op(&f, JJ_OP_CLOSE);
    EXPECT_FALSE(file_exists(p + "_REO"));
    b = read_all(p);
    uint32_t vqdr = 0, rlen = 0, vqdt = 0, vlen = 0;
    ASSERT_TRUE(find_table(b, "FORT", &off, &len));
    ASSERT_TRUE(find_table(b, "VQDR", &vqdr, &rlen));
    ASSERT_TRUE(find_table(b, "VQDT", &vqdt, &vlen));
    EXPECT_LT(off, vqdr);
    // The rewritten file has no slack: the data area begins right where the index ends.
    EXPECT_EQ(vqdr + rlen, vqdt);
    // A pair takes 4 bytes, so the second one starts at off + 4 with its first value, 13.
    EXPECT_EQ(le16(b, off + 4), 13);
    expect_readable(p, 3);
}

}  // namespace
