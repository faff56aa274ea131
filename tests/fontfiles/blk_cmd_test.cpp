// Block file directory operations, the command layer's commands,
// compaction with its fall back to block mode, and damaged files.
#include "blk_test_support.h"

#include "fontfiles/charfiles/blk_records.h"

#include <functional>
#include <map>

using namespace blktest;

namespace {

// One call of rwsblkdir: the operation with its arguments, then the status and the arguments as
// the call must leave them. The steps share one header, so the result of a step depends on the
// steps before it.
struct DirStep {
    int32_t op;
    int32_t number, block, word, shift;
    int32_t status;
    int32_t out_number, out_block, out_word;  // -9: not checked
};

// The marker can be -9 because no step expects a negative number, block or word.
enum { ANY = -9 };

// Directory operations on a header in memory, one after another.
TEST(BlockDirectory, OperationsInOrder)
{
    std::vector<int16_t> h(4096);
    rws_font_new_header(h.data(), "d", "be", 1, 2);
    // Status 18 means a search found nothing, 17 that no number is left. Numbers are ordered as
    // unsigned values: 32767 is followed by 32768, then 40000. A new number is one above the
    // larger of the highest stored number and the number passed in: with 40000 stored and 65533
    // given it is 65534, but once 65534 is stored there is none.
    const DirStep steps[] = {
        {BLK_DIR_FIND, 5, 0, 0, 0, 18, ANY, ANY, ANY},
        {BLK_DIR_NEW_NUMBER, 0, 0, 0, 0, 0, 1, ANY, ANY},
        {BLK_DIR_GET_END, 0, 0, 0, 0, 0, ANY, 1, 1024},
        {BLK_DIR_FIRST_BY_POSITION, 0, 0, 0, 0, 18, ANY, ANY, ANY},
        {BLK_DIR_STORE, 40000, 1, 1025, 0, 0, 40000, ANY, ANY},
        {BLK_DIR_STORE, 7, 1, 1100, 0, 0, 7, ANY, ANY},
        {BLK_DIR_STORE, 300, 2, 5, 0, 0, 300, ANY, ANY},
        {BLK_DIR_STORE, 65534, 2, 100, 0, 0, 65534, ANY, ANY},
        {BLK_DIR_STORE, 32767, 2, 200, 0, 0, 32767, ANY, ANY},
        {BLK_DIR_STORE, 32768, 2, 300, 0, 0, 32768, ANY, ANY},
        {BLK_DIR_FIND, 40000, 0, 0, 0, 0, 40000, 1, 1025},
        {BLK_DIR_FIND, 32768, 0, 0, 0, 0, 32768, 2, 300},
        {BLK_DIR_NEXT, 0, 0, 0, 0, 0, 7, 1, 1100},
        {BLK_DIR_NEXT, 300, 0, 0, 0, 0, 32767, 2, 200},
        {BLK_DIR_NEXT, 32767, 0, 0, 0, 0, 32768, 2, 300},
        {BLK_DIR_NEXT, 32768, 0, 0, 0, 0, 40000, 1, 1025},
        {BLK_DIR_NEXT, 65534, 0, 0, 0, 18, ANY, ANY, ANY},
        {BLK_DIR_PREVIOUS, 65535, 0, 0, 0, 0, 65534, 2, 100},
        {BLK_DIR_PREVIOUS, 40000, 0, 0, 0, 0, 32768, ANY, ANY},
        {BLK_DIR_PREVIOUS, 7, 0, 0, 0, 18, ANY, ANY, ANY},
        {BLK_DIR_FIRST_BY_POSITION, 0, 0, 0, 0, 0, 40000, 1, 1025},
        {BLK_DIR_NEXT_BY_POSITION, 0, 1, 1025, 0, 0, 7, 1, 1100},
        {BLK_DIR_NEXT_BY_POSITION, 0, 1, 2048, 0, 0, 300, 2, 5},
        {BLK_DIR_NEXT_BY_POSITION, 0, 2, 300, 0, 18, ANY, ANY, ANY},
        {BLK_DIR_NEW_NUMBER, 0, 0, 0, 0, 17, ANY, ANY, ANY},
        {BLK_DIR_REMOVE, 65534, 0, 0, 0, 0, 65534, ANY, ANY},
        {BLK_DIR_NEW_NUMBER, 65533, 0, 0, 0, 0, 65534, ANY, ANY},
        {BLK_DIR_SET_END, 0, 2, 400, 0, 0, ANY, ANY, ANY},
        {BLK_DIR_REMOVE, 300, 0, 0, 0, 0, 300, 2, 5},      // not last: end stays
        {BLK_DIR_GET_END, 0, 0, 0, 0, 0, ANY, 2, 400},
        {BLK_DIR_REMOVE, 32768, 0, 0, 0, 0, 32768, 2, 300},  // last: end before it
        {BLK_DIR_GET_END, 0, 0, 0, 0, 0, ANY, 2, 299},
        {BLK_DIR_REMOVE, 32768, 0, 0, 0, 18, ANY, ANY, ANY},
        {BLK_DIR_STORE, 9, 1, 2000, 0, 0, 9, ANY, ANY},
        {BLK_DIR_STORE, 7, 3, 1, 0, 0, 7, ANY, ANY},        // replaced
        {BLK_DIR_SHIFT, 0, 0, 0, 100, 0, ANY, ANY, ANY},
        {BLK_DIR_FIND, 9, 0, 0, 0, 0, 9, 2, 52},
        {BLK_DIR_FIND, 40000, 0, 0, 0, 0, 40000, 1, 1125},
        {BLK_DIR_GET_END, 0, 0, 0, 0, 0, ANY, 2, 399},
        {BLK_DIR_SHIFT, 0, 0, 0, -200, 0, ANY, ANY, ANY},
        {BLK_DIR_FIND, 7, 0, 0, 0, 0, 7, 2, 1949},
        {BLK_DIR_SHIFT, 0, 0, 0, 100, 0, ANY, ANY, ANY},
        {BLK_DIR_SET_END, 0, 3, 20, 0, 0, ANY, ANY, ANY},
        {BLK_DIR_REMOVE, 7, 0, 0, 0, 0, 7, 3, 1},           // word 0 carries back
        {BLK_DIR_GET_END, 0, 0, 0, 0, 0, ANY, 2, 2048},
    };
    int i = 0;
    // Blocks hold 2048 words, and blocks and words count from 1, so a shift can cross a block
    // boundary: block 1 word 2000 plus 100 is block 2 word 52, and block 3 word 101 minus 200 is
    // block 2 word 1949. Storing an entry leaves the end alone, so the table sets the end itself
    // before it tests removals.
    for (const DirStep &s : steps) {
        SCOPED_TRACE(i++);
        // The call changes number, block and word in place, so it works on copies of the step. No
        // step expects status -1, so a status that is left unset fails.
        int32_t num = s.number, block = s.block, word = s.word, st = -1;
        rwsblkdir(&s.op, &num, &block, &word, h.data(), &s.shift, &st);
        EXPECT_EQ(st, s.status);
        if (s.out_number != ANY) {
            EXPECT_EQ(num, s.out_number);
        }
        if (s.out_block != ANY) {
            EXPECT_EQ(block, s.out_block);
        }
        if (s.out_word != ANY) {
            EXPECT_EQ(word, s.out_word);
        }
    }
    // 40000 and 9 remain; 40000 stored in its signed form
    EXPECT_EQ(h[0], 72 + 3 * 3);  // 40000, 32767 and 9
    EXPECT_EQ(h[58], 3);
    // The signed form is the number minus 65535: 40000 - 65535 = -25535. That is one more than a
    // plain cast to 16 bits would give.
    EXPECT_EQ(h[72], -25535);
}

// The header stops growing at 65535 words.
TEST(BlockDirectory, HeaderFull)
{
    // With 21820 entries the header has 72 + 65460 = 65532 words, and one more entry brings it to
    // exactly 65535. With 21821 entries it is already at 65535, and the store must be refused with
    // 17.
    for (int32_t entries : {21820, 21821}) {
        std::vector<int16_t> h(70000);
        rws_font_new_header(h.data(), "f", "be", 1, 2);
        // The length passes 32767 here, so it is held as an unsigned 16-bit value in a signed
        // word: 65532 is stored as -4.
        h[0] = (int16_t)(uint16_t)(72 + 3 * entries);
        h[69] = (int16_t)(uint16_t)(3 + 3 * entries);  // d
        for (int32_t e = 0; e < entries; ++e) {
            // The numbers are 1 to 21821, so 30000 below is a new entry. A number already present
            // would be replaced and would not make the header grow.
            h[72 + 3 * e] = (int16_t)(e + 1);
            h[73 + 3 * e] = 2;
            h[74 + 3 * e] = 1;
        }
        int32_t op = BLK_DIR_STORE, num = 30000, block = 3, word = 1, st = -1;
        rwsblkdir(&op, &num, &block, &word, h.data(), nullptr, &st);
        EXPECT_EQ(st, entries == 21821 ? 17 : 0) << entries;
    }
}

// A file of block records driven through rwscmd directly.
class CommandTest : public FontTest {
protected:
    rws_font *f = nullptr;
    // A read fills these arrays and a store command packs what they hold, so a test can read one
    // character and store it again under another number.
    float hv[100] = {};
    int16_t dir[64] = {}, work[4096] = {};
    // The capacities are members so that a test can lower them and see a record refused for lack
    // of room.
    int32_t dir_cap = 64, work_cap = 4096;

    void SetUp() override
    {
        FontTest::SetUp();
        std::vector<std::pair<int32_t, std::vector<Pt>>> chars;
        // The numbers are out of order on purpose: NEXT and PREV have to go by number, not by the
        // order of writing.
        for (int32_t n : {120, 5, 60})
            chars.push_back({n, square(0, (float)n)});
        make_file(path("c.vq"), "vq", RWS_KIND_PELION, chars);
        f = font();
        ASSERT_EQ(rws_font_open(f, path("c.vq").c_str(), nullptr, RWS_OPEN_UPDATE), 0);
    }
    int32_t cmd(const char *word, int32_t *number)
    {
        int32_t st = -1;
        // The unit, mode and buffer are those of the open handle, so a command acts on the same
        // image that rws_font_open set up. The last two arguments are the lengths of the texts,
        // word and the one-character mode.
        rwscmd(word, &f->unit, number, &f->mode, f->buffer, &f->buffer_capacity, hv, dir,
               &dir_cap, work, &work_cap, &st, (int32_t)std::strlen(word), 1);
        return st;
    }
    int64_t end()
    {
        int32_t op = BLK_DIR_GET_END, b = 0, w = 0, st = 0;
        rwsblkdir(&op, nullptr, &b, &w, f->buffer, nullptr, &st);
        // Turns block and word into one 1-based word position, so that ends can be subtracted:
        // block 2 word 5 gives 2053.
        return (int64_t)(b - 1) * 2048 + w;
    }
};

TEST_F(CommandTest, Commands)
{
    // A number of -1 means no current character: NEXT then gives the lowest number and PREV the
    // highest.
    int32_t n = -1;
    EXPECT_EQ(cmd("NEXT", &n), 0);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(hv[3], 5);
    n = 120;
    EXPECT_EQ(cmd("next", &n), 18);
    n = -1;
    EXPECT_EQ(cmd("PREV", &n), 0);
    EXPECT_EQ(n, 120);
    n = 60;
    // The trailing blank is part of the length passed, so the command word has to match in spite
    // of it, and in lower case too.
    EXPECT_EQ(cmd("prev ", &n), 0);
    EXPECT_EQ(n, 5);

    // WRITE of what is stored changes nothing; OVER stores it anyway.
    n = 60;
    ASSERT_EQ(cmd("read", &n), 0);
    const int64_t e0 = end();
    const int16_t L0 = f->buffer[0];
    EXPECT_EQ(cmd("WRITE", &n), 0);
    EXPECT_EQ(end(), e0);
    EXPECT_EQ(cmd("over", &n), 0);
    const int64_t e1 = end();
    // The length of a record is kept as blocks and words in hv[0] and hv[1], and OVER moves the
    // end by exactly that much. The directory entry is replaced, not added, so the header length
    // stays at L0.
    EXPECT_EQ(e1, e0 + (int64_t)hv[0] * 2048 + (int64_t)hv[1]);
    EXPECT_EQ(f->buffer[0], L0);
    // A changed record goes behind the end; the old words stay.
    work[2] = (int16_t)(work[2] + 1);
    EXPECT_EQ(cmd("write", &n), 0);
    EXPECT_GT(end(), e1);
    // NEW refuses a number that already exists, with 19.
    EXPECT_EQ(cmd("NEW", &n), 19);

    // APP picks the number itself, one above the highest (120), and returns it in both n and
    // hv[3]. The contents are whatever the arrays still hold from character 60. The new entry
    // makes the header three words longer.
    n = 0;
    EXPECT_EQ(cmd("app", &n), 0);
    EXPECT_EQ(n, 121);
    EXPECT_EQ(hv[3], 121);
    EXPECT_EQ(f->buffer[0], L0 + 3);
    n = 4;
    EXPECT_EQ(cmd("DEL", &n), 18);
    n = 4;
    // A word that is no known command reads the character if it exists and stores it otherwise.
    // Number 4 is not there yet, so the arrays are stored, and the header value must already carry
    // the new number.
    hv[3] = 4;
    EXPECT_EQ(cmd("xyz", &n), 0);  // stores the new character 4
    n = 4;
    EXPECT_EQ(cmd("xyz", &n), 0);  // reads it
    EXPECT_EQ(hv[3], 4);
    n = 5;
    EXPECT_EQ(cmd("DEL", &n), 0);
    EXPECT_EQ(cmd("READ", &n), 18);
}

// Record lengths that do not hold together, or do not fit the caller's
// arrays, are refused.
TEST_F(CommandTest, DamagedRecords)
{
    int32_t n = 60, b = 0, w = 0, st = 0, op = BLK_DIR_FIND;
    rwsblkdir(&op, &n, &b, &w, f->buffer, nullptr, &st);
    // Block and word count from 1, so one is taken off each to get an index. The pointer goes into
    // the handle's buffer, which lets the test damage the record in place.
    int16_t *rec = f->buffer + (b - 1) * 2048 + w - 1;
    // The record has 17 header values, 8 directory words and 12 point words, 37 in all, so 40
    // words cover it.
    const std::vector<int16_t> saved(rec, rec + 40);
    // Header values h = 3 and g = 12 give h + g + 2 = 17 values. With h = 90 the sum is 104, more
    // than the 100 places of hv.
    const std::vector<std::function<void()>> damage = {
        [&] { rec[1] = (int16_t)(rec[1] + 1); },     // length one too long
        [&] { rec[2] = 90; },                        // h + g + 2 beyond 100
        [&] { rec[0] = 300; },                       // beyond the image
        [&] { rec[17] = -1; },                       // negative directory length
        [&] { rec[0] = rec[1] = 0; },
    };
    for (size_t i = 0; i < damage.size(); ++i) {
        // Restoring the record first means that each read meets exactly one kind of damage.
        std::copy(saved.begin(), saved.end(), rec);
        damage[i]();
        n = 60;
        EXPECT_EQ(cmd("read", &n), 3) << i;
    }
    // The record is whole again, so the 17 can come from the directory capacity alone: two words,
    // where one contour needs eight.
    std::copy(saved.begin(), saved.end(), rec);
    dir_cap = 2;
    EXPECT_EQ(cmd("read", &n), 17);
}

// Replacing records in a small whole-file image: compaction keeps every
// character; when the image is full anyway the file goes to block mode.
TEST_F(FontTest, CompactionKeepsEveryCharacter)
{
    const std::string p = path("k.vq");
    make_file(p, "vq", RWS_KIND_PELION, {});
    // Three blocks and one word is little enough room for repeated stores to fill the image within
    // a few dozen rounds.
    const int32_t unit = 40, cap = 3 * 2048 + 1, op_open = BLK_OP_UPDATE;
    std::vector<int16_t> buf(cap);
    char mode = ' ';
    int32_t st = -1;
    rwsblk(&op_open, &unit, p.c_str(), buf.data(), &cap, &mode, &st, (int32_t)p.size(), 1);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(mode, 's');

    float hv[100] = {};
    int16_t dir[2] = {0, 2};
    std::vector<int16_t> work(600);
    const int32_t dir_cap = 2, work_cap = 600;
    // Builds a record without contours: 17 header values, the two directory length words and the
    // given number of work words.
    auto record = [&](int32_t number, int32_t fill, int32_t words) {
        std::fill(hv, hv + 100, 0.0f);
        hv[2] = 3;
        hv[3] = (float)number;
        hv[5] = 12;
        hv[6] = 1;
        // The first two work words hold the length of the part as blocks and words, so the filling
        // starts at index 2.
        blk_split(words, work.data());
        for (int32_t i = 2; i < words; ++i)
            work[i] = (int16_t)(fill + i);
        blk_split(17 + 2 + words, &hv[0], &hv[1]);
    };
    std::map<int32_t, int32_t> fills;
    int round = 0, block_rounds = 0;
    bool compacted = false;
    // The end block and end word stand right behind the word at this index. The entries come after
    // them, so the index stays good as the directory grows.
    const int64_t d = blk_directory_index(buf.data());
    // Five rounds in block mode check that storing still works after the change. The limit of 300
    // ends the loop if the change never comes.
    while (block_rounds < 5 && round < 300) {
        // Eleven characters that grow until they no longer fit together.
        const int32_t number = 1 + round % 11, fill = round * 10;
        // A record grows from 219 words to 599. Eleven of the largest need 6589 words, more than
        // the 6145 of the buffer, so compaction cannot help for ever.
        record(number, fill, std::min(580, 200 + 10 * round));
        int32_t num = number;
        const int64_t end_before = (int64_t)(buf[d + 1] - 1) * 2048 + buf[d + 2];
        rwscmd("OVER", &unit, &num, &mode, buf.data(), &cap, hv, dir, &dir_cap, work.data(),
               &work_cap, &st, 4, 1);
        ASSERT_EQ(st, 0) << round;
        const int64_t end_after = (int64_t)(buf[d + 1] - 1) * 2048 + buf[d + 2];
        // OVER puts each record behind the end, so the end can move back only if the old records
        // were squeezed out.
        if (end_after < end_before && mode == 's')
            compacted = true;
        if (mode == 'b')
            ++block_rounds;
        fills[number] = fill;
        // Every character reads back as last stored.
        for (auto &e : fills) {
            int32_t k = e.first;
            std::vector<int16_t> back(600);
            float hb[100];
            int16_t db[2];
            rwscmd("read", &unit, &k, &mode, buf.data(), &cap, hb, db, &dir_cap, back.data(),
                   &work_cap, &st, 4, 1);
            ASSERT_EQ(st, 0);
            // The fill grows by 10 each round, so an outdated copy of a record would show a
            // different first word.
            EXPECT_EQ(back[2], (int16_t)(e.second + 2)) << "char " << k << " round " << round;
        }
        ++round;
    }
    EXPECT_TRUE(compacted);
    EXPECT_EQ(mode, 'b');
    const int32_t op_close = BLK_OP_CLOSE;
    // The test opened the unit itself, without a font handle, so it also has to close and release
    // it.
    rwsblk(&op_close, &unit, nullptr, buf.data(), &cap, &mode, &st, 0, 1);
    rwsblk_release_unit(unit);
}

// One way to damage a file, applied to a copy of its words, with the statuses expected from
// opening it and from reading character 1.
struct Damage {
    const char *what;
    std::function<void(std::vector<uint16_t> &)> apply;
    int32_t open_status;  // then reading every character gives read_status
    int32_t read_status;
};

// Damaged files give statuses, never a read outside the buffers.
TEST_F(FontTest, DamagedFiles)
{
    const std::string good = path("g.vq");
    make_file(good, "vq", RWS_KIND_PELION,
              {{1, square(0, 10)}, {2, square(5, 20)}, {3, square(2, 30)}});
    const std::vector<uint16_t> base = file_words(good);
    // words are 1-based below; record of character 1 at word 1025
    const Damage cases[] = {
        {"truncated", [](std::vector<uint16_t> &w) { w.resize(50); }, 3, 0},
        {"header length", [](std::vector<uint16_t> &w) { w[0] = 0xffff; }, 3, 0},
        {"first part length", [](std::vector<uint16_t> &w) { w[1] = 54; }, 3, 0},
        {"second part length", [](std::vector<uint16_t> &w) { w[56] = 11; }, 3, 0},
        {"directory length", [](std::vector<uint16_t> &w) { w[69] = 7; }, 3, 0},
        {"end word", [](std::vector<uint16_t> &w) { w[71] = 0; }, 3, 0},
        {"end block", [](std::vector<uint16_t> &w) { w[70] = 0; }, 3, 0},
        {"end inside header", [](std::vector<uint16_t> &w) { w[71] = 40; }, 3, 0},
        {"entry beyond end", [](std::vector<uint16_t> &w) { w[73] = 9; }, 3, 0},
        {"entry inside header", [](std::vector<uint16_t> &w) { w[74] = 3; }, 3, 0},
        {"entry word", [](std::vector<uint16_t> &w) { w[74] = 3000; }, 3, 0},
        {"record length", [](std::vector<uint16_t> &w) { w[1025] = 2000; }, 0, 3},
        {"record h", [](std::vector<uint16_t> &w) { w[1026] = 0x7fff; }, 0, 3},
        {"point count", [](std::vector<uint16_t> &w) { w[1024 + 17 + 2 + 5] = 999; }, 0, 3},
        {"records cut off", [](std::vector<uint16_t> &w) { w.resize(1030); }, 3, 0},
    };
    // Each case runs with the mode left blank and with block mode preset, since both ways of
    // reading must give the same statuses.
    for (char preset : {' ', 'b'}) {
        for (const Damage &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + preset);
            std::vector<uint16_t> w = base;
            c.apply(w);
            const std::string p = path("bad.vq");
            put_file_words(p, w);
            rws_font *f = font();
            f->mode = preset;
            EXPECT_EQ(rws_font_open(f, p.c_str(), nullptr, RWS_OPEN_READ_ONLY), c.open_status);
            // After a failed open there is no character to read.
            if (c.open_status)
                continue;
            CharHolder ch;
            EXPECT_EQ(rws_font_read_char(f, ch, 1, 0), c.read_status);
            rws_font_close(f);
        }
    }
}

}  // namespace
