// Font-file handle over block and JJ files: new file headers, opening by
// type code, characters round trip, byte order, block mode, read-only
// refusals, file numbers, the character list and header values.
#include "blk_test_support.h"

#include <cstring>

using namespace blktest;

namespace {

// One expected header. Words are numbered from 1, so word n is found at index n - 1, and length is
// the number of header words in use while the directory is empty.
struct HeaderCase {
    const char *file;
    const char *type;  // null: from the name
    std::vector<std::pair<int, int>> words;  // 1-based word, value
    int length;
    const char *code;
};

// New block files: L, part lengths, dates of the fixed clock, units and
// lines, the empty directory and its end position (1, 1024).
TEST_F(FontTest, NewFileHeaderGoldenWords)
{
    const std::vector<std::pair<int, int>> common = {
        {2, 55}, {3, 0}, {51, 7}, {52, 3}, {53, 2024}, {54, 7}, {55, 3}, {56, 2024}, {58, 1},
        {59, 0}};
    // The SC and VE headers carry seven more words than the others, 79 against 72, and word 57
    // grows with them from 12 to 19. The four directory words that end the header therefore move
    // from 69 to 72 up to 76 to 79.
    const HeaderCase cases[] = {
        {"a.be", nullptr,
         {{1, 72}, {57, 12}, {60, 10000}, {61, 15000}, {62, 7500}, {63, 3750}, {64, 0}, {68, 0},
          {69, 1}, {70, 3}, {71, 1}, {72, 1024}, {73, 0}},
         72, "be"},
        {"longbasename12.vq", nullptr, {{1, 72}, {57, 12}, {69, 1}, {70, 3}}, 72, "vq"},
        {"x.SC", nullptr,
         {{1, 79}, {57, 19}, {60, 32}, {61, 48}, {62, 24}, {63, 12}, {69, 353}, {70, 353},
          {71, 48}, {72, 48}, {73, 21}, {74, 48}, {75, 48}, {76, 1}, {77, 3}, {78, 1},
          {79, 1024}},
         79, "SC"},
        {"f.VE", "VE", {{1, 79}, {57, 19}, {76, 1}, {77, 3}, {78, 1}, {79, 1024}}, 79, "VE"},
    };
    for (const HeaderCase &c : cases) {
        SCOPED_TRACE(c.file);
        const std::string p = path(c.file);
        rws_font *f = font();
        if (c.type) {
            // VE is no type the handle opens: build its header directly.
            std::vector<int16_t> h(100);
            // The name is padded with blanks to ten characters; 10 and 2 are the lengths of the
            // two texts.
            rws_font_new_header(h.data(), "f         ", c.type, 10, 2);
            EXPECT_EQ(h[0], c.length);
            for (auto &w : c.words)
                EXPECT_EQ(h[w.first - 1], w.second) << "word " << w.first;
            continue;
        }
        ASSERT_EQ(rws_font_open(f, p.c_str(), c.type, RWS_OPEN_UPDATE_CREATE), 0);
        EXPECT_EQ(f->mode, 's');
        EXPECT_STREQ(f->type, c.code);
        ASSERT_EQ(rws_font_close(f), 0);
        std::vector<uint16_t> w = file_words(p);
        // Nothing was saved explicitly, so creating the file must already put one full block of
        // 2048 words on disk.
        ASSERT_EQ(w.size(), 2048u);
        for (auto &e : common)
            EXPECT_EQ(w[e.first - 1], e.second) << "word " << e.first;
        for (auto &e : c.words)
            EXPECT_EQ(w[e.first - 1], e.second) << "word " << e.first;
        // From the end of the header to the end of the block the words must be zero.
        for (int k = c.length; k < 2048; ++k)
            ASSERT_EQ(w[k], 0) << "word " << k + 1;
        // The texts are compared as bytes: 14 for the file name from word 4, 78 for the font name
        // from word 11 and 2 for the type in word 50. The base name is cut to ten characters, so
        // longbasename12.vq becomes longbasena.vq and one blank.
        const char *bytes = reinterpret_cast<const char *>(w.data());
        std::string base(c.file, std::strchr(c.file, '.'));
        std::string name = base.substr(0, 10) + "." + c.code;
        name.resize(14, ' ');
        EXPECT_EQ(std::string(bytes + 6, 14), name);
        EXPECT_EQ(std::string(bytes + 20, 78), std::string(78, ' '));
        EXPECT_EQ(std::string(bytes + 98, 2), c.code);
    }
}

struct TypeCase {
    const char *type;
    int32_t kind;
};

// Every type code opens, creates, stores and reads back its characters;
// outlines come back moved to x minimum 0.
TEST_F(FontTest, OpenByEachTypeCode)
{
    // One kind is shared by several codes, and a block file and a JJ file of the same kind must
    // behave alike. The upper-case BE shows that the case of the code does not change the kind.
    const TypeCase cases[] = {{"be", RWS_KIND_CUBIC},   {"qq", RWS_KIND_QUADRATIC},
                              {"vq", RWS_KIND_PELION},  {"jj", RWS_KIND_PELION},
                              {"jb", RWS_KIND_CUBIC},   {"jq", RWS_KIND_QUADRATIC},
                              {"BE", RWS_KIND_CUBIC}};
    for (const TypeCase &c : cases) {
        SCOPED_TRACE(c.type);
        const std::string p = path((std::string("t.") + c.type).c_str());
        // 40000 is above 32767, so a number read back as a signed 16-bit value would come out
        // negative.
        make_file(p, c.type, c.kind, {{65, square(200, 500)}, {40000, square(-100, 300, -50)}});
        rws_font *f = font();
        ASSERT_EQ(rws_font_open(f, p.c_str(), nullptr, RWS_OPEN_UPDATE), 0);
        EXPECT_EQ(rws_font_kind(f), c.kind);
        EXPECT_EQ(rws_font_char_count(f), 2);
        CharHolder ch;
        ASSERT_EQ(rws_font_read_char(f, ch, 65, 0), 0);
        EXPECT_EQ(rws_char_get_kind(ch), c.kind);
        EXPECT_EQ(ch->code, 65);
        EXPECT_EQ(points_of(ch), square(0, 500));
        EXPECT_EQ(ch->advance_width, 1065);
        EXPECT_EQ(ch->units_per_em, 15000);
        // Units per em less the outline's top at 500 and the 3750 below gives 10750.
        EXPECT_EQ(ch->tsb, 15000 - 500 - 3750);
        // A last argument of 1 asks for the character after the given number, so 65 leads to
        // 40000.
        ASSERT_EQ(rws_font_read_char(f, ch, 65, 1), 0);
        EXPECT_EQ(ch->code, 40000);
        EXPECT_EQ(points_of(ch), square(0, 300, -50));
        // Nothing follows the highest number: the status is 18, and the holder is emptied and
        // marked missing so that the previous outline is not mistaken for a result.
        EXPECT_EQ(rws_font_read_char(f, ch, 40000, 1), 18);
        EXPECT_EQ(rws_char_missing(ch), 1);
        EXPECT_EQ(ch->point_count, 0);
        EXPECT_EQ(ch->code, -1);
        // -1 lies before each stored number, so asking for the next one gives the first character.
        ASSERT_EQ(rws_font_read_char(f, ch, -1, 1), 0);
        EXPECT_EQ(ch->code, 65);
        EXPECT_EQ(rws_font_contains(f, 40000), 1);
        EXPECT_EQ(rws_font_char_number(f, rws_font_char_index(f, 40000)), 40000);
        EXPECT_EQ(rws_font_delete_char(f, 40000), 0);
        EXPECT_EQ(rws_font_contains(f, 40000), 0);
        EXPECT_EQ(rws_font_char_count(f), 1);
        ASSERT_EQ(rws_font_save(f), 0);
    }
}

// A file written in the opposite byte order opens in mode "S", reads the
// same characters and is written back in its own order, texts included.
TEST_F(FontTest, ByteSwappedFile)
{
    const std::string host = path("host.vq"), swapped = path("sw.vq");
    make_file(host, "vq", RWS_KIND_PELION, {{1, square(0, 400)}, {2, square(10, 20)}});
    std::vector<uint16_t> w = file_words(host);
    // Words 1 to 3 and those from 51 on are numbers and get their bytes exchanged. Words 4 to 50
    // hold the file name, font name and type, whose bytes keep their order in either kind of file.
    for (size_t i = 0; i < w.size(); ++i)
        if (i < 3 || i >= 50)
            w[i] = (uint16_t)(w[i] << 8 | w[i] >> 8);
    put_file_words(swapped, w);

    rws_font *f = font();
    ASSERT_EQ(rws_font_open(f, swapped.c_str(), nullptr, RWS_OPEN_UPDATE), 0);
    EXPECT_EQ(f->mode, 'S');
    char name[15], type[3];
    // Mode 0 reads; a null pointer marks a value the caller does not want.
    rws_font_header(f, 0, nullptr, name, nullptr, type, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The name comes from the header and not from the path, so the copy still carries the name of
    // the file it was made from. The padding blanks are gone.
    EXPECT_STREQ(name, "host.vq");
    EXPECT_STREQ(type, "vq");
    CharHolder ch;
    ASSERT_EQ(rws_font_read_char(f, ch, 2, 0), 0);
    EXPECT_EQ(points_of(ch), square(0, 20));
    set_char(ch, RWS_KIND_PELION, 3, square(5, 7));
    ASSERT_EQ(rws_font_write_char(f, ch), 0);
    // A written character stays in the handle until a save. Closing without one drops it, which
    // the next opening confirms.
    ASSERT_EQ(rws_font_close(f), 0);  // nothing saved yet
    ASSERT_EQ(rws_font_open(f, swapped.c_str(), nullptr, RWS_OPEN_UPDATE), 0);
    EXPECT_EQ(rws_font_contains(f, 3), 0);
    // The holder still has character 3 from before, so it can be written again without being set
    // anew.
    ASSERT_EQ(rws_font_write_char(f, ch), 0);
    ASSERT_EQ(rws_font_save(f), 0);
    ASSERT_EQ(rws_font_close(f), 0);

    std::vector<uint16_t> disk = file_words(swapped);
    // Word 2 holds 55, or 0x0037. Read without exchanging bytes it shows as 0x3700, so the save
    // kept the file's own byte order.
    EXPECT_EQ(disk[1], 0x3700);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(disk.data()) + 6, 7), "host.vq");
    ASSERT_EQ(rws_font_open(f, swapped.c_str(), nullptr, RWS_OPEN_READ_ONLY), 0);
    EXPECT_EQ(f->mode, 'S');
    for (int32_t n : {1, 2, 3})
        EXPECT_EQ(rws_font_read_char(f, ch, n, 0), 0) << n;
    // The loop ends with character 3 in the holder, stored from x 5 and read back from 0.
    EXPECT_EQ(points_of(ch), square(0, 7));
}

// Whole-file mode and block mode give the same characters, and the same
// file after the same changes.
TEST_F(FontTest, WholeFileAndBlockModeAgree)
{
    std::vector<std::pair<int32_t, std::vector<Pt>>> chars;
    // The numbers are 7, 14, 21 and so on up to 280, with gaps between them.
    for (int32_t n = 1; n <= 40; ++n)
        chars.push_back({n * 7, square((float)n, (float)(10 * n))});
    const std::string a = path("a.vq"), b = path("b.vq");
    make_file(a, "vq", RWS_KIND_PELION, chars);
    jjtest::write_all(b, jjtest::read_all(a));

    rws_font *whole = font(), *block = font();
    ASSERT_EQ(rws_font_open(whole, a.c_str(), nullptr, RWS_OPEN_UPDATE), 0);
    // The mode has to be set before the opening, which then keeps it; otherwise the whole file is
    // loaded and the mode becomes 's'.
    block->mode = 'b';
    ASSERT_EQ(rws_font_open(block, b.c_str(), nullptr, RWS_OPEN_UPDATE), 0);
    EXPECT_EQ(whole->mode, 's');
    EXPECT_EQ(block->mode, 'b');
    CharHolder c1, c2;
    for (rws_font *f : {whole, block}) {
        // The new outline is 3000 high where the stored one was 20, so the replacement changes the
        // values a good deal and not just the position.
        set_char(c1, RWS_KIND_PELION, 14, square(3, 3000));  // replaced
        ASSERT_EQ(rws_font_write_char(f, c1), 0);
        set_char(c1, RWS_KIND_PELION, 1000, square(1, 2));   // new
        ASSERT_EQ(rws_font_write_char(f, c1), 0);
        ASSERT_EQ(rws_font_delete_char(f, 21), 0);
        ASSERT_EQ(rws_font_save(f), 0);
    }
    // Both walks start from -1 and each goes on from the number it found itself, so a handle that
    // skips or repeats a character is noticed at that step. One added and one deleted character
    // leave the count at 40.
    int32_t n1 = -1, n2 = -1, count = 0;
    while (rws_font_read_char(whole, c1, n1, 1) == 0) {
        ASSERT_EQ(rws_font_read_char(block, c2, n2, 1), 0);
        EXPECT_EQ(c1->code, c2->code);
        EXPECT_EQ(points_of(c1), points_of(c2)) << c1->code;
        n1 = c1->code;
        n2 = c2->code;
        ++count;
    }
    // The block handle must reach its end right after the same last character.
    EXPECT_EQ(rws_font_read_char(block, c2, n2, 1), 18);
    EXPECT_EQ(count, 40);
    ASSERT_EQ(rws_font_read_char(whole, c1, 14, 0), 0);
    EXPECT_EQ(points_of(c1), square(0, 3000));
    rws_font_close(whole);
    rws_font_close(block);
    // The files are compared by their size in words.
    EXPECT_EQ(file_words(a).size(), file_words(b).size());
}

// The 318th character of a new file grows the header into the first
// record: every record moves back by one block, in both modes.
TEST_F(FontTest, RecordMovesWhenDirectoryGrows)
{
    for (char mode : {' ', 'b'}) {
        SCOPED_TRACE(mode);
        const std::string p = path(mode == 'b' ? "grow_b.be" : "grow_s.be");
        rws_font *f = font();
        f->mode = mode;
        ASSERT_EQ(rws_font_open(f, p.c_str(), nullptr, RWS_OPEN_UPDATE_CREATE), 0);
        if (mode == 'b') {
            // The new file starts whole; reopen it in block mode.
            ASSERT_EQ(rws_font_close(f), 0);
            f->mode = 'b';
            ASSERT_EQ(rws_font_open(f, p.c_str(), nullptr, RWS_OPEN_UPDATE), 0);
            ASSERT_EQ(f->mode, 'b');
        }
        CharHolder ch;
        // Looks up where the record of character 1 begins. The number goes in by address, so it is
        // set to 1 again before each lookup.
        int32_t num = 1, block = 0, word = 0, st = 0, op = BLK_DIR_FIND;
        for (int32_t n = 1; n <= 318; ++n) {
            set_char(ch, RWS_KIND_CUBIC, n, square(0, (float)n));
            ASSERT_EQ(rws_font_write_char(f, ch), 0) << n;
            num = 1;
            rwsblkdir(&op, &num, &block, &word, f->buffer, nullptr, &st);
            ASSERT_EQ(st, 0);
            // The header takes 72 words and each directory entry 3. With 317 characters that is 72
            // + 951 = 1023 words, which still fits in front of the first record at word 1025. The
            // expression turns block and word, both counted from 1, into a position in the file.
            if (n == 317) {
                EXPECT_EQ(block * 2048 + word - 2048, 1025);
            }
        }
        // With the 318th character the header needs 1026 words and would run into word 1025.
        // Character 1 now starts at word 1025 of block 2, position 3073, which is 2048 words
        // further on.
        EXPECT_EQ(block, 2);
        EXPECT_EQ(word, 1025);
        // The first word counts the header together with its directory.
        EXPECT_EQ(f->buffer[0], 72 + 3 * 318);
        ASSERT_EQ(rws_font_save(f), 0);
        ASSERT_EQ(rws_font_close(f), 0);
        // The outline height equals the number, so a record found at a wrong position shows up as
        // the wrong outline.
        ASSERT_EQ(rws_font_open(f, p.c_str(), nullptr, RWS_OPEN_READ_ONLY), 0);
        for (int32_t n = 1; n <= 318; ++n) {
            ASSERT_EQ(rws_font_read_char(f, ch, n, 0), 0) << n;
            ASSERT_EQ(points_of(ch), square(0, (float)n)) << n;
        }
    }
}

// A file opened read-only refuses every change at once; the character
// handed in stays as it was.
TEST_F(FontTest, ReadOnlyRefusals)
{
    // Each file is first created empty, since a read-only opening needs one that exists.
    for (const char *type : {"be", "vq", "sc", "jj", "jq"}) {
        SCOPED_TRACE(type);
        const std::string p = path((std::string("ro.") + type).c_str());
        rws_font *f = font();
        ASSERT_EQ(rws_font_open(f, p.c_str(), nullptr, RWS_OPEN_UPDATE_CREATE), 0);
        ASSERT_EQ(rws_font_close(f), 0);
        ASSERT_EQ(rws_font_open(f, p.c_str(), nullptr, RWS_OPEN_READ_ONLY), 0);
        CharHolder ch;
        set_char(ch, RWS_KIND_PELION, 5, square(100, 50));
        EXPECT_EQ(rws_font_write_char(f, ch), 22);
        // An accepted write moves the outline to x 0. Finding it still at 100 shows that the
        // refusal comes before the character is touched.
        EXPECT_EQ(points_of(ch), square(100, 50));
        // Character 5 was never stored, yet the status is again 22, so the refusal also comes
        // before the lookup.
        EXPECT_EQ(rws_font_delete_char(f, 5), 22);
        if (!rws_font_is_jj_file(f)) {
            EXPECT_EQ(rws_font_save(f), 22);
        }
    }
}

TEST_F(FontTest, FileNumbers)
{
    // Numbers outside 1 to 99 give 0. An argument of 0 asks for a free number, and the search goes
    // down from 99.
    EXPECT_EQ(rws_font_unit(100), 0);
    EXPECT_EQ(rws_font_unit(-1), 0);
    EXPECT_EQ(rws_font_unit(0), 99);
    rws_font *f = font(99);
    ASSERT_EQ(rws_font_open(f, path("u.jj").c_str(), nullptr, RWS_OPEN_UPDATE_CREATE), 0);
    EXPECT_EQ(f->unit, 99);
    // A number in use is refused with 0, and the search for a free one passes on to 98.
    EXPECT_EQ(rws_font_unit(99), 0);
    EXPECT_EQ(rws_font_unit(0), 98);
    // With 99 held by the open file and 1 to 98 marked, no number is left. The next opening has to
    // fail with 104 and leave its handle closed.
    for (int32_t u = 1; u <= 98; ++u)
        rwsblk_mark_unit(u);
    rws_font *g = font();
    EXPECT_EQ(rws_font_open(g, path("v.be").c_str(), nullptr, RWS_OPEN_UPDATE_CREATE), 104);
    EXPECT_EQ(rws_font_is_open(g), 0);
    // The marks were set by hand, so they are taken back by hand.
    for (int32_t u = 1; u <= 98; ++u)
        rwsblk_release_unit(u);
    ASSERT_EQ(rws_font_close(f), 0);
    // Closing returns the number for further use and clears it in the handle.
    EXPECT_EQ(f->unit, 0);
    EXPECT_EQ(rws_font_unit(99), 99);
}

struct NameCase {
    const char *name;
    const char *type;
};

TEST_F(FontTest, TypeFromName)
{
    // A name without an extension, or with nothing after the dot, counts as be. The extension is
    // taken after the last dot, so the dot in the directory name does not matter. It is padded
    // with a blank or cut to two characters, and its case is kept.
    const NameCase cases[] = {{"a.be", "be"}, {"a", "be"},     {"a.", "be"},
                              {"d.x/a.SC", "SC"}, {"a.b", "b "}, {"a.jjx", "jj"}};
    for (const NameCase &c : cases) {
        rws_font *f = font();
        // The name is put into the handle directly, because the function is tested without opening
        // a file.
        f->name = strdup(c.name);
        EXPECT_STREQ(rws_font_type_from_name(f), c.type) << c.name;
    }
    rws_font *f = font();
    // An unknown type gives 105, an empty name 101 and a null handle 102. A file that does not
    // exist gives 2 for block and JJ files alike. The handle can be used again after each failure.
    EXPECT_EQ(rws_font_open(f, path("x.zz").c_str(), nullptr, RWS_OPEN_UPDATE_CREATE), 105);
    EXPECT_EQ(rws_font_open(f, "", nullptr, RWS_OPEN_UPDATE_CREATE), 101);
    EXPECT_EQ(rws_font_open(nullptr, "a.be", nullptr, 0), 102);
    EXPECT_EQ(rws_font_open(f, path("missing.be").c_str(), nullptr, RWS_OPEN_UPDATE), 2);
    EXPECT_EQ(rws_font_open(f, path("missing.jj").c_str(), nullptr, RWS_OPEN_READ_ONLY), 2);
}

TEST_F(FontTest, CharacterNamesAndObsolete)
{
    CharHolder ch;
    rws_char_set_code(ch, 65);
    EXPECT_STREQ(rws_char_name(ch), "ZYV65");
    EXPECT_STREQ(rws_char_name(nullptr), "ZYVNONAME");
    // A negative code has no number to show, so the name is the same as for a null character.
    rws_char_set_code(ch, -3);
    EXPECT_STREQ(rws_char_name(ch), "ZYVNONAME");

    for (const char *type : {"be", "jj"}) {
        SCOPED_TRACE(type);
        const std::string p = path((std::string("o.") + type).c_str());
        make_file(p, type, RWS_KIND_PELION,
                  {{40, square(0, 1)}, {10, square(0, 1)}, {30, square(0, 1)},
                   {20, square(0, 1)}});
        rws_font *f = font();
        ASSERT_EQ(rws_font_open(f, p.c_str(), nullptr, RWS_OPEN_UPDATE), 0);
        // The zero ends the list before its stated length of 4, so 30 is not kept and is deleted
        // together with 40.
        const int32_t keep[] = {10, 20, 0, 30};
        EXPECT_EQ(rws_delete_obsolete(f, keep, 4), 0);
        int32_t *numbers = nullptr, count = 0;
        ASSERT_EQ(rws_font_char_numbers(f, 1, &numbers, &count), 0);
        EXPECT_EQ(std::vector<int32_t>(numbers, numbers + count), (std::vector<int32_t>{10, 20}));
        // The list of numbers belongs to the caller, who frees it.
        std::free(numbers);
        // A null list with a count of 1 is an error and not a request to delete each character.
        EXPECT_EQ(rws_delete_obsolete(f, nullptr, 1), 101);
    }
}

// Preparing an empty character takes the file's kind, units and, for "sc",
// its scan orientation.
TEST_F(FontTest, NewCharacter)
{
    rws_font *f = font();
    ASSERT_EQ(rws_font_open(f, path("n.sc").c_str(), nullptr, RWS_OPEN_UPDATE_CREATE), 0);
    CharHolder ch;
    // The holder starts with another kind and an outline, so the checks below show that both are
    // replaced.
    set_char(ch, RWS_KIND_PELION, 1, square(0, 5));
    ASSERT_EQ(rws_font_new_char(f, ch, 77), 0);
    EXPECT_EQ(rws_char_get_kind(ch), RWS_KIND_SCAN);
    // 21 is the orientation that a new sc file carries in word 73 of its header.
    EXPECT_EQ(rws_char_get_scan_orientation(ch), 21);
    EXPECT_EQ(ch->units_per_em, 48);
    EXPECT_EQ(ch->code, 77);
    EXPECT_EQ(ch->advance_width, 48);
    EXPECT_EQ(ch->lsb, 24);
    EXPECT_EQ(rws_char_get_scan_word_count(ch), 0);
}

// Header values of one handle, every value wanted.
struct HeaderValues {
    // The starting values are ones the tests do not expect, so a value that a read leaves alone
    // stands out. The text fields have one character more than the header's 14, 78 and 2, for the
    // terminator.
    int32_t w3 = -1, created[3] = {}, modified[3] = {}, w58 = -1, count = -1, line1 = -1,
            units = -1, line2 = -1, line3 = -1, w64 = -1, w65 = -1, w67 = -1, w68 = -1,
            sc[7] = {-1, -1, -1, -1, -1, -1, -1};
    char file[15] = "?", font[79] = "?", type[3] = "?";
    double tenths = -1;

    // Passes an address for each parameter; mode 0 fills the fields. The sequence must match the
    // long parameter list, where a swap of two neighbours of the same type would still compile.
    // sc[0] to sc[6] are the scan values from word 69 on, so sc[4] is the orientation in word 73.
    void access(rws_font *f, int32_t mode)
    {
        rws_font_header(f, mode, &w3, file, font, type, created, modified, &w58, &count, &line1,
                        &units, &line2, &line3, &w64, &w65, &tenths, &w67, &w68, &sc[0], &sc[1],
                        &sc[2], &sc[3], &sc[4], &sc[5], &sc[6]);
    }
};

TEST_F(FontTest, HeaderValues)
{
    // A null handle is answered with the values of a new block file, so callers get usable units
    // and lines without a file.
    HeaderValues none;
    none.access(nullptr, 0);
    EXPECT_EQ(none.units, 15000);
    EXPECT_EQ(none.line1, 10000);
    EXPECT_EQ(none.line2, 7500);
    EXPECT_EQ(none.line3, 3750);
    EXPECT_EQ(none.w58, 1);
    EXPECT_EQ(none.w67, 12);
    EXPECT_STREQ(none.font, "");
    EXPECT_EQ(none.sc[4], 0);

    rws_font *sc = font();
    ASSERT_EQ(rws_font_open(sc, path("h.sc").c_str(), nullptr, RWS_OPEN_UPDATE_CREATE), 0);
    HeaderValues v;
    v.access(sc, 0);
    EXPECT_STREQ(v.file, "h.sc");
    EXPECT_STREQ(v.type, "sc");
    EXPECT_EQ(v.created[2], 2024);
    EXPECT_EQ(v.sc[0], 353);
    EXPECT_EQ(v.sc[4], 21);
    // Mode 1 leaves the type code, modification date, count and
    // orientation; the font name is cut to its field.
    const std::string long_name(100, 'N');
    HeaderValues w = v;
    std::strcpy(w.type, "zz");
    w.modified[0] = 1;
    w.count = 7;
    w.sc[4] = 11;
    w.sc[0] = 300;
    w.tenths = 12.35;
    w.line1 = 40;
    char font_name[101];
    std::strcpy(font_name, long_name.c_str());
    // The type, modification date, count and orientation are passed with changed values on
    // purpose. The reading below must show the old ones, while the scan value 300, the line value
    // 40 and the font name have been taken over.
    rws_font_header(sc, 1, nullptr, nullptr, font_name, w.type, nullptr, w.modified, nullptr,
                    &w.count, &w.line1, nullptr, nullptr, nullptr, nullptr, nullptr, &w.tenths,
                    nullptr, nullptr, &w.sc[0], nullptr, nullptr, nullptr, &w.sc[4], nullptr,
                    nullptr);
    HeaderValues r;
    r.access(sc, 0);
    EXPECT_STREQ(r.type, "sc");
    EXPECT_EQ(r.modified[0], 7);
    // The file has no characters, so the 7 offered above has not replaced the real count.
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.sc[4], 21);
    EXPECT_EQ(r.sc[0], 300);
    EXPECT_EQ(r.line1, 40);
    // The value is kept to one decimal place, so 12.35 comes back as 12.4.
    EXPECT_EQ(r.tenths, 12.4);
    EXPECT_EQ(std::string(r.font), long_name.substr(0, 78));
    // Mode 2 does write the orientation. A zero in word 73 is not handed on as it is: the query
    // answers with the default 21 instead.
    int32_t zero = 0;
    rws_font_header(sc, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &zero, nullptr,
                    nullptr);
    EXPECT_EQ(sc->buffer[72], 0);
    EXPECT_EQ(rws_font_scan_orientation(sc), 21);

    // A vq header has 72 words and no place for an orientation. The query gives 0, and mode 2 must
    // leave index 72 alone.
    rws_font *vq = font();
    ASSERT_EQ(rws_font_open(vq, path("h.vq").c_str(), nullptr, RWS_OPEN_UPDATE_CREATE), 0);
    EXPECT_EQ(rws_font_scan_orientation(vq), 0);
    int32_t orientation = 12;
    rws_font_header(vq, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &orientation, nullptr,
                    nullptr);
    EXPECT_EQ(vq->buffer[72], 0);  // the first directory entry's place, not a value
}

// JJ files keep the values they carry; a copy converts units per em.
TEST_F(FontTest, JJHeaderValuesAndCopy)
{
    rws_font *jj = font();
    ASSERT_EQ(rws_font_open(jj, path("h.jj").c_str(), nullptr, RWS_OPEN_UPDATE_CREATE), 0);
    HeaderValues v;
    v.access(jj, 0);
    // The type comes from inside the JJ file, in upper case, and not from the extension jj. Its
    // second line value starts at 7000, where a new block file has 7500.
    EXPECT_STREQ(v.type, "VQ");
    EXPECT_EQ(v.units, 15000);
    EXPECT_EQ(v.line2, 7000);
    char name[] = "Test Font";
    int32_t line1 = 700, line2 = 400, line3 = -200, units = 1000;
    rws_font_header(jj, 1, nullptr, nullptr, name, nullptr, nullptr, nullptr, nullptr, nullptr,
                    &line1, &units, &line2, &line3, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The value was given as -200 but is held as a positive distance.
    EXPECT_EQ(jj->jj->metrics.line3, 200);
    // Setting the units by themselves does not convert the lines: line1 is still 700 after the
    // change to 2000. Converting is left to rws_font_copy_header.
    units = 2000;
    rws_font_header(jj, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, &units, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    HeaderValues r;
    r.access(jj, 0);
    EXPECT_STREQ(r.font, "Test Font");
    EXPECT_EQ(r.line1, 700);
    EXPECT_EQ(r.units, 2000);
    ASSERT_EQ(rws_font_save(jj), 0);

    // One copy into a new file: the units asked for, where 0 keeps the target's own 15000, and the
    // lines expected after the conversion.
    struct CopyCase {
        const char *file;
        int32_t units;
        int32_t line1, line2, line3;
        bool from_block;  // else from the JJ file
    };
    // The units go back to 1000 before the copies, so going to 15000 multiplies by 15: 700, 400
    // and 200 become 10500, 6000 and 3000.
    units = 1000;
    rws_font_header(jj, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, &units, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    // A new block file: 10000, 15000, 7500 and 3750 in words 60 to 63.
    rws_font *block = font();
    ASSERT_EQ(rws_font_open(block, path("s.be").c_str(), nullptr, RWS_OPEN_UPDATE_CREATE), 0);
    rws_font_header(block, 1, nullptr, nullptr, name, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    for (const CopyCase &c :
         {CopyCase{"c.vq", 0, 10500, 6000, 3000, false},
          CopyCase{"c.jj", 15000, 10500, 6000, 3000, false},
          CopyCase{"d.be", 1000, 700, 400, 200, false},
          CopyCase{"e.jj", 15000, 10000, 7500, 3750, true}}) {
        SCOPED_TRACE(c.file);
        rws_font *t = font();
        ASSERT_EQ(rws_font_open(t, path(c.file).c_str(), nullptr, RWS_OPEN_UPDATE_CREATE), 0);
        // The source is not changed between the cases, so each row starts from the same values. A
        // target of 1000 units keeps the lines as they are, and so does the block source, whose
        // units are already 15000.
        EXPECT_EQ(rws_font_copy_header(t, c.from_block ? block : jj, c.units, 0), 0);
        HeaderValues got;
        got.access(t, 0);
        EXPECT_EQ(got.line1, c.line1);
        EXPECT_EQ(got.line2, c.line2);
        EXPECT_EQ(got.line3, c.line3);
        EXPECT_EQ(got.units, c.units ? c.units : 15000);
        EXPECT_STREQ(got.font, "Test Font");
        // A JJ target holds the lines a second time in these words. The third one is negative
        // there, -3000 for the second row, while the header call reports it as positive.
        if (rws_font_is_jj_file(t)) {
            // the FOGL lines come over scaled
            EXPECT_EQ(t->jj->words[1].first[0], c.line1);
            EXPECT_EQ(t->jj->words[1].first[1], c.line2);
            EXPECT_EQ(t->jj->words[1].first[3], -c.line3);
        } else {
            EXPECT_EQ(got.file[0], c.file[0]);  // not copied in mode 1
        }
    }
    // A null target gives 102, the same status as opening with a null handle.
    EXPECT_EQ(rws_font_copy_header(nullptr, jj, 0, 1), 102);
}

}  // namespace
