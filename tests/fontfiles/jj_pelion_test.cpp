// Pelion characters read from and written to a JJ file straight from the
// character object's arrays.
#include "jj_test_support.h"

#include "fontfiles/charfiles/jj_pelion.h"
#include "outline/contour_directory.h"

using namespace jjtest;

namespace {

// Two closed contours, x from 120 to 520, y from 0 to 400.
struct Pelion {
    // The outline, its directory and the header values have to agree, so the directory is built
    // from the same points and the point count goes into slot 7. Type 12 opens a contour and 13
    // continues it, which gives contours of 5 and 4 points. Slots 12 to 15 hold the box: x
    // minimum, x maximum, y minimum, y maximum.
    Pelion()
    {
        types = {12, 13, 13, 13, 13, 12, 13, 13, 13};
        x = {120, 520, 520, 120, 120, 200, 300, 300, 200};
        y = {0, 0, 400, 400, 0, 100, 100, 200, 100};
        int32_t n = (int32_t)types.size(), cap = (int32_t)dir.size(), st = 0;
        build_contour_directory(types.data(), x.data(), y.data(), &n, dir.data(), &cap, &st);
        hv[7] = (float)n;
        hv[8] = 700;
        hv[9] = 120;
        hv[12] = 120;
        hv[13] = 520;
        hv[14] = 0;
        hv[15] = 400;
    }
    // The status starts at -1, so a call that leaves it alone cannot pass for success. The number
    // travels in the member num because operation 5 writes its chosen number back there. dir_cap
    // must not exceed the 200 words of dir.
    int32_t op(int32_t operation, JJFile *f, int32_t number, int32_t dir_cap = 200)
    {
        int32_t st = -1, pcap = (int32_t)x.size();
        num = number;
        rwbjjc(&operation, &f, &num, hv.data(), dir.data(), &dir_cap, types.data(), x.data(),
               y.data(), &pcap, &st);
        return st;
    }
    std::vector<int16_t> types, dir = std::vector<int16_t>(200);
    std::vector<float> x, y, hv = std::vector<float>(100);
    int32_t num = 0;
};

class JJPelion : public JJTest {};

TEST_F(JJPelion, WritingMovesTheOutlineToXZero)
{
    JJFile *f = nullptr;
    ASSERT_EQ(jj_open(&f, path("p.jj"), JJ_OP_CREATE, 0), 0);
    Pelion p;
    ASSERT_EQ(p.op(3, f, 65), 0);
    EXPECT_EQ(p.x[0], 0);
    EXPECT_EQ(p.x[1], 400);
    EXPECT_EQ(p.hv[12], 0);
    EXPECT_EQ(p.hv[13], 400);

    Pelion back;
    // The fixture already holds x values, so they are overwritten with -1 to show that the read
    // fills them in.
    back.x.assign(9, -1);
    ASSERT_EQ(back.op(1, f, 65), 0);
    EXPECT_EQ(back.x, p.x);
    EXPECT_EQ(back.y, p.y);
    EXPECT_EQ(back.types, p.types);
    EXPECT_EQ(std::vector<int16_t>(back.dir.begin(), back.dir.begin() + 14),
              std::vector<int16_t>(p.dir.begin(), p.dir.begin() + 14));
    // Slot 10 is the width, 520 - 120 = 400, and slot 11 what remains on the right, 700 - 120 -
    // 400 = 180. Slot 9 keeps the left bearing 120 although the outline itself now starts at 0.
    const float want[17] = {0, 51, 3, 65, 0, 12, 1, 9, 700, 120, 400, 180, 0, 400, 0, 400, 1};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(back.hv[i], want[i]) << i;

    // Too small a directory for two contours.
    EXPECT_EQ(back.op(1, f, 65, 7), JJ_ARRAY_TOO_SMALL);
    jj_op(&f, JJ_OP_CLOSE);
}

TEST_F(JJPelion, UnchangedCharactersAreNotWrittenAgain)
{
    std::string file = path("same.jj");
    JJFile *f = nullptr;
    ASSERT_EQ(jj_open(&f, file, JJ_OP_CREATE, 0), 0);
    Pelion p;
    // A number the file does not hold yet compares as different.
    EXPECT_EQ(p.op(JJ_PELION_COMPARE, f, 5), JJ_DIFFERS);
    ASSERT_EQ(p.op(3, f, 5), 0);
    std::vector<uint8_t> before = read_all(file);
    Pelion same;
    // The fresh object still lies at x 120 while the stored outline starts at 0, so the comparison
    // has to disregard that shift.
    EXPECT_EQ(same.op(JJ_PELION_COMPARE, f, 5), 0);
    EXPECT_EQ(same.op(3, f, 5), 0);
    EXPECT_EQ(read_all(file), before);
    EXPECT_EQ(same.op(4, f, 5), JJ_CHAR_EXISTS);
    same.y[2] = 390;
    EXPECT_EQ(same.op(JJ_PELION_COMPARE, f, 5), JJ_DIFFERS);
    EXPECT_EQ(read_all(file), before);
    Pelion next;
    // Operation 5 called with number 0 picks the number itself: 5 is taken, so 6 comes back in
    // num. Operation 6 then deletes it, and the read after that finds no character.
    ASSERT_EQ(next.op(5, f, 0), 0);
    EXPECT_EQ(next.num, 6);
    EXPECT_EQ(next.op(6, f, 6), 0);
    EXPECT_EQ(next.op(1, f, 6), JJ_NO_CHAR);
    jj_op(&f, JJ_OP_CLOSE);
}

TEST_F(JJPelion, AStoredBoxThatDisagreesIsRepairedOnlyWhenWritable)
{
    std::string file = path("box.jj");
    JJFile *f = nullptr;
    ASSERT_EQ(jj_open(&f, file, JJ_OP_CREATE, 0), 0);
    Pelion p;
    ASSERT_EQ(p.op(3, f, 1), 0);
    jj_op(&f, JJ_OP_CLOSE);
    // The header's x minimum word becomes 10.
    std::vector<uint8_t> b = read_all(file);
    uint32_t vqdr = 0, vqdt = 0, len = 0;
    ASSERT_TRUE(find_table(b, "VQDR", &vqdr, &len));
    ASSERT_TRUE(find_table(b, "VQDT", &vqdt, &len));
    // A directory entry here is a 4-byte number followed by the character's offset inside VQDT.
    // The x minimum lies 14 bytes past the character's own 4-byte number.
    uint32_t ch = vqdt + le32(b, vqdr + 4);
    set_le16(b, ch + 4 + 14, 10);
    write_all(file, b);

    struct Case {
        int32_t open;
        float first_x;
        float width;
    };
    // The order of the rows matters. The first pass sees the altered box, 400 - 10 = 390 wide; the
    // update pass repairs it; the last read-only pass shows that the repair reached the file.
    const Case cases[] = {{JJ_OP_READ_ONLY, 10, 390}, {JJ_OP_UPDATE, 0, 400},
                          {JJ_OP_READ_ONLY, 0, 400}};
    for (const Case &c : cases) {
        ASSERT_EQ(jj_open(&f, file, c.open, 0), 0);
        Pelion r;
        ASSERT_EQ(r.op(1, f, 1), 0) << c.open;
        EXPECT_EQ(r.hv[12], 0);
        EXPECT_EQ(r.x[0], c.first_x) << c.open;
        EXPECT_EQ(r.hv[13], c.width) << c.open;
        jj_op(&f, JJ_OP_CLOSE);
    }
}

// The debug writer works on copies (types taken modulo 100), creates the
// file when missing and adds to it when present; each call prints its steps.
TEST_F(JJPelion, TestWriterStoresTheCharacterWithItsMetrics)
{
    const std::string file = path("w.jj");
    Pelion p;
    std::vector<int16_t> types;
    // 212 and 213 become 12 and 13 again under the modulo, so the types read back must equal those
    // of the fixture.
    for (int16_t t : p.types)
        types.push_back((int16_t)(t + 200));
    const std::vector<float> x = p.x, y = p.y;
    const float origin = 20, advance_end = 600;

    struct Case {
        int32_t number;
        const float *origin, *advance_end;
        const char *halves;
        float advance, lsb, rsb;
    };
    // With both ends given, the advance is 600 - 20 = 580, the left bearing 120 - 20 = 100 and the
    // right one 600 - 520 = 80. With null for both, the character runs from 0 to its x maximum
    // 520. The printed halves are the upper and lower 16 bits of the number, so 0x10002 gives 1
    // and 2.
    const Case cases[] = {
        {65, &origin, &advance_end, "(0;65)", 580, 100, 80},
        {0x10002, nullptr, nullptr, "(1;2)", 520, 120, 0},  // into the existing file
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        testing::internal::CaptureStdout();
        testwritejjc(file.c_str(), c.number, 9, types.data(), x.data(), y.data(), c.origin,
                     c.advance_end);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "testwritejjc: writing char " + std::to_string(c.number) + " " + c.halves +
                      " into " + file + "\n");
    }
    EXPECT_EQ(x, p.x);  // the caller's points stay where they were

    JJFile *f = nullptr;
    ASSERT_EQ(jj_open(&f, file, JJ_OP_READ_ONLY, 0), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        Pelion back;
        ASSERT_EQ(back.op(1, f, c.number), 0);
        EXPECT_EQ(back.types, p.types);
        for (size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(back.x[i], x[i] - 120) << i;
            EXPECT_EQ(back.y[i], y[i]) << i;
        }
        const float want[17] = {0,          51,    3,     (float)c.number, 0, 12, 1, 9,
                                c.advance,  c.lsb, 400,   c.rsb,           0, 400, 0, 400, 1};
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(back.hv[i], want[i]) << i;
    }
    jj_op(&f, JJ_OP_CLOSE);

    const std::string nowhere = path("no/such/dir/w.jj");
    testing::internal::CaptureStdout();
    testwritejjc(nowhere.c_str(), 1, 9, types.data(), x.data(), y.data(), nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "testwritejjc: writing char 1 (0;1) into " + nowhere +
                  "\n<testwritejjcx> cannot open output jj file " + nowhere + "\n");
    EXPECT_FALSE(file_exists(nowhere));
}

TEST(JJPelionScale, LargeValuesRaiseTheScale)
{
    struct Case {
        std::vector<std::pair<int, float>> values;
        int32_t scale;
    };
    // A scale of 1 reaches up to 32767, so 40000 needs 2, and 65535 needs 3 because 2 * 32767 is
    // 65534. In the last row each value fits by itself, but their distance of 40000 does not.
    const Case cases[] = {
        {{{8, 32767}}, 1},
        {{{8, 40000}}, 2},
        {{{13, -40000}}, 2},
        {{{15, 65535}}, 3},
        {{{14, -20000}, {15, 20000}}, 2},  // the height counts as well
    };
    for (const Case &c : cases) {
        std::vector<float> hv(100);
        for (auto v : c.values)
            hv[v.first] = v.second;
        EXPECT_EQ(JJPelionScale(hv.data()), c.scale) << c.values[0].first;
    }
}

}  // namespace
