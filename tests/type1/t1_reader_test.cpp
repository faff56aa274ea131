// Type 1 reader: file forms, eexec parts, tables and counts, text helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "t1_test_support.h"

using namespace t1test;

namespace {

// A and B share one program: width 500, a start at (100, 0), lines to (200, 0) and (200, 100),
// then closepath. The entry .notdef comes first in CharStrings, but the reader leaves names that
// begin with a dot out of its stored table, so A is stored glyph 0 and B is stored glyph 1.
std::vector<Entry> square_glyphs()
{
    std::vector<int> square = program({0, 500, HSBW, 100, 0, RMOVETO, 100, 0, RLINETO, 0, 100,
                                       RLINETO, CLOSEPATH, ENDCHAR});
    return {{".notdef", program({0, 250, HSBW, ENDCHAR})}, {"A", square}, {"B", square}};
}

// ---- file forms ------------------------------------------------------------

TEST(FileFormsOfOneFont, PfbPfaAndRawGiveTheSameTables)
{
    const std::string priv = private_part({{"", program({RETURN})}}, square_glyphs());
    // One private part is wrapped in three ways, so a difference between the rounds can come only
    // from the handling of the outer form.
    for (const std::string &bytes : {raw_font(priv), pfb_font(priv), pfa_font(priv)}) {
        Font f;
        ASSERT_TRUE(f.open("", bytes)) << f.load_status << " " << f.parse_status;
        // One subroutine still gives three slots, the least the reader makes; the tests on real
        // fonts expect max(declared, 3) for the same reason. The glyph count keeps the declared 3,
        // while the named and stored counts leave out .notdef and come to 2.
        EXPECT_EQ(f.font.subr_count, 3);
        EXPECT_EQ(f.font.glyph_count, 3);
        EXPECT_EQ(f.font.named_glyph_count, 2);
        EXPECT_EQ(f.font.stored_glyph_count, 2);
        EXPECT_STREQ(f.font.glyphs[0].name, "A");
        EXPECT_STREQ(f.font.glyphs[1].name, "B");
        EXPECT_EQ(f.font.glyphs[0].std_code, 65);
        EXPECT_EQ(f.font.subrs[0].length, 1);
        // 11 is the Type 1 return operator. With length 1, it shows that the body is stored
        // decrypted, with nothing before or after the operator.
        EXPECT_EQ(f.font.subrs[0].data[0], 11);
        Decoder d;
        // The decoder has to be attached to the font before it decodes. Index 1 counts stored
        // glyphs, so it is B, and header[8] then holds the width from hsbw.
        d.attach(f.font);
        EXPECT_EQ(d.decode(f.font, 1), 0);
        EXPECT_EQ(f.font.point_count, 4);
        EXPECT_EQ(d.header[8], 500);
    }
}

TEST(PfbJoining, SegmentsAreJoinedAndBrokenStructuresRejected)
{
    // These are 22 bytes. A PFB segment puts a 6-byte header before its data, so the case cut to
    // 20 bytes has 14 data bytes where its header promises 22.
    const std::string text = "%!PS-AdobeFont-1.0: X\n";
    struct Case {
        const char *what;
        std::string bytes;
        int status;
        std::string joined; // expected prefix after joining
    } cases[] = {
        {"text and binary joined", pfb_segment(1, text) + pfb_segment(2, "\x01\x02") + "\x80\x03",
         0, text + "\x01\x02"},
        {"missing end segment", pfb_segment(1, text) + pfb_segment(2, "\x01\x02"), 1, ""},
        {"segment length past the end", pfb_segment(1, text).substr(0, 20), 1, ""},
        {"header not 0x80", pfb_segment(1, text) + "x" + pfb_segment(2, "ab"), 1, ""},
        {"PFA text unchanged", "%!PS-AdobeFont-1.0: X\n/a 1 def\n", 0,
         "%!PS-AdobeFont-1.0: X\n/a 1 def\n"},
    };
    for (Case &c : cases) {
        // Joining works in place and overwrites the input, so each case runs on a copy. The call
        // returns a status and no new length: buf keeps its old size and may have leftover bytes
        // at its end, which is why a prefix is compared below.
        std::string buf = c.bytes;
        int rc = t1_check_format(reinterpret_cast<unsigned char *>(&buf[0]),
                                 static_cast<int32_t>(buf.size()));
        EXPECT_EQ(rc, c.status) << c.what;
        if (rc == 0) {
            EXPECT_EQ(buf.substr(0, c.joined.size()), c.joined) << c.what;
        }
    }
}

TEST(LoadFile, StatusesAndTrailingNul)
{
    const std::string dir = testing::TempDir();
    struct Case {
        const char *what;
        std::string bytes; // written to a file unless null path
        bool write;
        // T1_LOAD_OPEN stands for two failures here: a file that is not there, and a PFB that has
        // no end segment.
        int status;
    } cases[] = {
        {"missing file", "", false, T1_LOAD_OPEN},
        {"empty file", "", true, T1_LOAD_TOO_SHORT},
        {"5 bytes", "%!PS-", true, T1_LOAD_TOO_SHORT},
        {"PFB without end segment", pfb_segment(1, "%!PS-AdobeFont-1.0\n"), true, T1_LOAD_OPEN},
        {"PFA text", "%!PS-AdobeFont-1.0: X\n", true, 0},
    };
    int i = 0;
    for (Case &c : cases) {
        std::string path = dir + "/load_case_" + std::to_string(i++);
        // A file left over from an earlier run would spoil the missing-file case, so the path is
        // cleared first.
        std::remove(path.c_str());
        if (c.write) {
            ASSERT_TRUE(write_file(path, c.bytes));
        }
        // The source holds a bare pointer into path, so path has to outlive the call.
        t1_source src{path.c_str(), 0, nullptr};
        unsigned char *buf = nullptr;
        int32_t len = 0;
        EXPECT_EQ(t1_load_file(&src, &buf, &len), c.status) << c.what;
        if (c.status == 0) {
            ASSERT_NE(buf, nullptr);
            // The reported length counts the added NUL: 22 bytes of text give a len of 23, and
            // buf[22] is 0.
            EXPECT_EQ(len, int32_t(c.bytes.size()) + 1) << c.what;
            EXPECT_EQ(std::memcmp(buf, c.bytes.data(), c.bytes.size()), 0);
            EXPECT_EQ(buf[len - 1], 0);
        }
        // A missing file and a short one must leave buf null. The broken PFB has the same status
        // as the missing file but does exist on disk, so the write flag tells them apart, and
        // nothing is claimed about its buffer.
        if (c.status == T1_LOAD_TOO_SHORT || (c.status == T1_LOAD_OPEN && !c.write)) {
            EXPECT_EQ(buf, nullptr) << c.what;
        }
        // The caller owns the buffer and releases it with free, which accepts null, so the failing
        // cases need no branch.
        std::free(buf);
        std::remove(path.c_str());
    }
    // Memory mode copies, so the caller's bytes stay untouched by decryption.
    std::string bytes = pfb_font(private_part({}, square_glyphs()));
    const std::string before = bytes;
    Font f;
    ASSERT_TRUE(f.open("", bytes));
    EXPECT_EQ(bytes, before);
    EXPECT_EQ(f.font.stored_glyph_count, 2);
}

// ---- hexadecimal eexec parts -----------------------------------------------

TEST(HexEexecPart, ConversionTrailerAndRejection)
{
    // A run of 512 zeros marks the end of the hexadecimal data and stays as text. In the first
    // case 0a 1B ff 00 become four bytes; the blanks and line breaks are dropped, also the one
    // between the zeros and cleartomark. The first four characters decide the form: if one of them
    // is not a hex digit, the part counts as binary and is left unchanged with status 0. A bad
    // digit later on, or a run of 511 zeros, is an error.
    const std::string zeros = std::string(512, '0');
    struct Case {
        const char *what;
        std::string in;
        int status;
        // Expected strings that contain a zero byte are built with an explicit length, since a
        // plain literal would end there.
        std::string out; // expected converted part
    } cases[] = {
        {"hex lines then 512 zeros and cleartomark", "0a1B\n ff 00\n" + zeros + "\ncleartomark\n",
         0, std::string("\x0a\x1b\xff\x00", 4) + zeros + "cleartomark\n"},
        {"binary part left alone", std::string("\x8f\x01zz", 4) + "abc", 0,
         std::string("\x8f\x01zz", 4) + "abc"},
        {"a skip character among the first four", "0a 1b" + zeros + "c", 0, "0a 1b" + zeros + "c"},
        {"invalid character", "0a1b2g" + zeros + "c", T1_HEX_INVALID, ""},
        {"no trailer", "0a1b2c3d", T1_HEX_INVALID, ""},
        {"only 511 zeros", "0a1b" + std::string(511, '0') + "c", T1_HEX_INVALID, ""},
    };
    for (Case &c : cases) {
        std::string buf = c.in;
        // Starting from -1 shows that the call really wrote n. The result replaces the input in
        // buf, and n says how much of it counts.
        int32_t n = -1;
        int rc = t1_pfa_to_binary(reinterpret_cast<unsigned char *>(&buf[0]),
                                  static_cast<int32_t>(buf.size()), &n);
        EXPECT_EQ(rc, c.status) << c.what;
        if (rc == 0) {
            ASSERT_GE(n, 0);
            EXPECT_EQ(buf.substr(0, size_t(n)), c.out) << c.what;
        }
    }
}

// ---- tables and counts -------------------------------------------------------

TEST(TablesAndCounts, DeclaredCountsSlotsAndNames)
{
    std::vector<int> ret = program({RETURN});
    std::vector<int> end = program({0, 300, HSBW, ENDCHAR});
    const std::string long_name(300, 'n');
    // The last two arguments of private_part are the declared counts. Declaring 2 for the entries
    // a, b and c stores two of them, and a count of 0 or 20001 is rejected for either table.
    struct Case {
        const char *what;
        std::string priv;
        int status;
        // The rejected rows leave these at 0. They are not compared there, because the loop moves
        // on once the status is checked.
        int32_t subr_count = 0, glyph_count = 0, named = 0, stored = 0;
    } cases[] = {
        {"two subroutines give three slots", private_part({{"", ret}, {"", ret}}, square_glyphs()),
         0, 3, 3, 2, 2},
        {"228 entries, .notdef first", "", 0, 0, 228, 227, 227},
        {"surplus CharStrings entries are not stored",
         private_part({}, {{"a", end}, {"b", end}, {"c", end}}, -1, 2), 0, 0, 2, 2, 2},
        {"Subrs count 0", private_part({{"", ret}}, square_glyphs(), 0), T1_PARSE_SUBRS_RANGE},
        {"Subrs count 20001", private_part({{"", ret}}, square_glyphs(), 20001),
         T1_PARSE_SUBRS_RANGE},
        {"CharStrings count 0", private_part({}, square_glyphs(), -1, 0), T1_PARSE_GLYPHS_RANGE},
        {"CharStrings count 20001", private_part({}, square_glyphs(), -1, 20001),
         T1_PARSE_GLYPHS_RANGE},
        {"300-character name", private_part({}, {{long_name, end}}), 0, 0, 1, 1, 1},
    };
    {
        // The row with 228 entries needs a loop, so its text is filled in after the table. The
        // index ties it to the row's place: a row inserted before it means changing the index, as
        // with cases[7] below.
        std::vector<Entry> many{{".notdef", end}};
        for (int i = 0; i < 227; ++i)
            many.push_back({"g" + std::to_string(i), end});
        cases[1].priv = private_part({}, many);
    }
    for (Case &c : cases) {
        Font f;
        // The result of open is not asserted, since some rows must fail to parse. Their
        // load_status still has to be 0, which shows that the failure came from parsing and not
        // from loading.
        f.open("", raw_font(c.priv));
        ASSERT_EQ(f.load_status, 0) << c.what;
        EXPECT_EQ(f.parse_status, c.status) << c.what;
        if (c.status != 0)
            continue;
        EXPECT_EQ(f.font.subr_count, c.subr_count) << c.what;
        EXPECT_EQ(f.font.glyph_count, c.glyph_count) << c.what;
        EXPECT_EQ(f.font.named_glyph_count, c.named) << c.what;
        EXPECT_EQ(f.font.stored_glyph_count, c.stored) << c.what;
        EXPECT_EQ(f.font.extra_name_count, 0);
        // The array has to exist even though its count is 0.
        ASSERT_NE(f.font.extra_names, nullptr);
        // An entry such as .notdef takes up a declared slot without being stored: with 3 declared
        // and 2 stored, slot 2 must be empty. Where the two counts are equal, the loop does not
        // run.
        for (int32_t i = f.font.stored_glyph_count; i < f.font.glyph_count; ++i)
            EXPECT_EQ(f.font.glyphs[i].data, nullptr) << c.what;
        // The two subroutines fill slots 0 and 1, so slot 2 is padding.
        if (c.subr_count == 3) {
            EXPECT_EQ(f.font.subrs[2].data, nullptr);
        }
    }
    // This is the row with the 300-character name. The name is cut to 79 characters and the glyph
    // is still loaded.
    Font f;
    ASSERT_TRUE(f.open("", raw_font(cases[7].priv)));
    EXPECT_EQ(std::string(f.font.glyphs[0].name), long_name.substr(0, 79));
}

TEST(TablesAndCounts, HiresLoadsTheSecondBlocks)
{
    // The first Subrs and CharStrings blocks are skipped, the second ones
    // used; the second count is the number before "dict", of any length.
    std::vector<int> lo = program({0, 100, HSBW, ENDCHAR});
    // The widths tell the blocks apart: 100 comes from the first, 900 from the second.
    std::vector<int> hi = program({0, 900, HSBW, ENDCHAR});
    std::vector<Entry> first;
    for (int i = 0; i < 10; ++i)
        first.push_back({"x" + std::to_string(i), lo});
    std::string p1 = private_part({{"", lo}}, first);
    // The first part loses its closing lines and the second its opening ones, so that both pairs
    // of blocks stand one after the other in a single private part.
    p1 = p1.substr(0, p1.find("mark currentfile closefile"));
    // The first block has ten glyphs, so these counts lie on both sides of it, and they have two,
    // one and four digits.
    for (int32_t count : {12, 5, 1234}) {
        std::vector<Entry> second;
        for (int32_t i = 0; i < count; ++i)
            second.push_back({"y" + std::to_string(i), hi});
        std::string p2 = private_part({{"", hi}, {"", hi}, {"", hi}, {"", hi}}, second);
        p2 = p2.substr(p2.find("/Subrs"));
        Font f;
        ASSERT_TRUE(f.open("", raw_font("/hires true def\n" + p1 + p2)))
            << count << " " << f.parse_status;
        // Four slots can only come from the second block, as the single subroutine of the first
        // would give three.
        EXPECT_EQ(f.font.subr_count, 4);
        EXPECT_EQ(f.font.glyph_count, count);
        ASSERT_EQ(f.font.stored_glyph_count, count);
        EXPECT_STREQ(f.font.glyphs[0].name, "y0");
        Decoder d;
        d.attach(f.font);
        // Decoding the last glyph shows that the table is filled up to its end.
        EXPECT_EQ(d.decode(f.font, count - 1), 0);
        EXPECT_EQ(d.header[8], 900);
    }
}

TEST(TablesAndCounts, UnencryptedAndLeadlessCharstrings)
{
    // /lenIV -1: charstrings in clear; /lenIV 0: encrypted without lead bytes.
    std::vector<int> prog = program({0, 640, HSBW, ENDCHAR});
    for (int len_iv : {-1, 0}) {
        std::string cs;
        if (len_iv < 0) {
            for (int b : prog)
                cs.push_back(static_cast<char>(b));
        } else {
            std::string plain;
            for (int b : prog)
                plain.push_back(static_cast<char>(b));
            cs = eexec_encrypt(plain, 4330);
        }
        // This private part has no Subrs and no .notdef. The number before RD is the byte count of
        // the charstring, which starts after a single blank. The bytes are raw and may look like
        // blanks or line breaks, so the count has to be exact.
        std::string priv = "dup /Private 8 dict dup begin\n/lenIV " + std::to_string(len_iv) +
                           " def\n2 index /CharStrings 1 dict dup begin\n/w " +
                           std::to_string(cs.size()) + " RD " + cs + " ND\nend\n";
        Font f;
        ASSERT_TRUE(f.open("", raw_font(priv))) << len_iv << " " << f.parse_status;
        ASSERT_EQ(f.font.stored_glyph_count, 1);
        // Neither form has lead bytes, so the stored length equals the length of the program in
        // both rounds.
        EXPECT_EQ(f.font.glyphs[0].length, int32_t(prog.size()));
        Decoder d;
        d.attach(f.font);
        EXPECT_EQ(d.decode(f.font, 0), 0);
        EXPECT_EQ(d.header[8], 640) << len_iv;
    }
}

TEST(StandardEncoding, CodesMatchFontTools)
{
    // The line breaks inside the quoted argument are real ones, because Python does not accept a
    // for statement after an import on the same line.
    std::string out = run("/usr/bin/python3 -c \"from fontTools.encodings.StandardEncoding "
                          "import StandardEncoding as S\nfor i,n in enumerate(S):\n"
                          " print(i, n)\"");
    std::istringstream in(out);
    int code;
    std::string name;
    int named = 0;
    while (in >> code >> name) {
        if (name == ".notdef")
            continue;
        ++named;
        EXPECT_EQ(t1_std_code(name.c_str()), code) << name;
    }
    // The count also catches a failed run: without output the loop above would compare nothing.
    EXPECT_EQ(named, 149);
    // Names beside, before, after and inside the table's names.
    for (const char *none : {".notdef", "Aacute", "", "!", "zzz", "AEacute", "quote",
                             "quotesingl", "ff", "Oe", "spacex", "zeroa"})
        EXPECT_EQ(t1_std_code(none), -1) << none;
}

// ---- text helpers -----------------------------------------------------------

TEST(FindToken, MatchNeedsACharacterAfterIt)
{
    // The result is the token's length, 11 for /FontMatrix, or 0 when there is no match. The
    // position is set either way: to the match, or to the start of the text after a failed search.
    struct Case {
        const char *text, *token;
        int result;
        int position;
    } cases[] = {
        {"abc /FontMatrix [1", "/FontMatrix", 11, 4},
        {"abc /FontMatrix", "/FontMatrix", 0, 0}, // ends at the terminator
        {"ab", "/FontMatrix", 0, 0},              // text shorter than the token
        {"xhiresx", "hires", 5, 1},
        {"", "a", 0, 0},
    };
    for (const Case &c : cases) {
        const char *pos = nullptr;
        EXPECT_EQ(find_token(c.text, c.token, &pos), c.result) << c.text;
        EXPECT_EQ(pos, c.text + c.position) << c.text;
    }
}

TEST(FindKeyword, BoundedSearch)
{
    // In this data def starts at 12, /StdVW at 16, the NUL is byte 22 and /StdHV starts at 23; len
    // is 29. A NUL in the data does not end the search, as /StdHV is found behind it. A match must
    // fit inside the length: /StdVW needs 16 + 6 = 22 bytes, so a length of 22 finds it and 21
    // does not.
    const unsigned char data[] = "/StdHW [50] def /StdVW\0/StdHV";
    const int32_t len = sizeof data - 1;
    EXPECT_EQ(find_keyword(data, len, "/StdVW", 6), data + 16);
    EXPECT_EQ(find_keyword(data, len, "/StdHV", 6), data + 23);
    EXPECT_EQ(find_keyword(data, 20, "/StdVW", 6), nullptr); // would run past the length
    EXPECT_EQ(find_keyword(data, len, "/Blue", 5), nullptr);
    EXPECT_EQ(find_keyword(data, len, "def /StdVW\0", 11), nullptr); // stops at the NUL
    EXPECT_EQ(find_keyword(data, 22, "/StdVW", 6), data + 16);     // ends at the length
    EXPECT_EQ(find_keyword(data, 21, "/StdVW", 6), nullptr);
    EXPECT_EQ(find_keyword(data, len, "/", 1), data);
    // A negative length counts as empty data.
    EXPECT_EQ(find_keyword(data, -5, "/", 1), nullptr);
    // The false starts at 0, 2 and 5 break off at the slash that opens the next candidate. A
    // search that stepped over the mismatching byte would miss the match at 9.
    const unsigned char partial[] = "/S/St/Std/StdHW";
    EXPECT_EQ(find_keyword(partial, sizeof partial - 1, "/StdHW", 6), partial + 9);
}

TEST(SplitPath, DirectoryNameExtension)
{
    // The style picks the separator: 0 is a slash, 1 a backslash, 2 a colon. The directory keeps
    // its last separator and the extension its dot, so the three parts joined give the path again.
    // The extension starts at the last dot of the file name; a dot in a folder name does not
    // count. The paths "." and ".." are directory and nothing else.
    struct Case {
        int style;
        const char *path, *dir, *name, *ext;
    } cases[] = {
        {1, "D:\\fonts\\a.b.pfb", "D:\\fonts\\", "a.b", ".pfb"},
        {0, "/usr/share/lmr10.pfb", "/usr/share/", "lmr10", ".pfb"},
        {0, "lmr10", "", "lmr10", ""},
        {0, "dir.x/name", "dir.x/", "name", ""},
        {2, "Disk:Fonts:x.pfa", "Disk:Fonts:", "x", ".pfa"},
        {0, "..", "..", "", ""},
        {0, ".", ".", "", ""},
        {0, "a/", "a/", "", ""},
    };
    for (const Case &c : cases) {
        // One part can take the whole path, as the directory does for "..", so each buffer has
        // room for the full path and its NUL.
        std::vector<char> d(strlen(c.path) + 1), n(d.size()), e(d.size());
        split_path(c.style, c.path, d.data(), n.data(), e.data());
        EXPECT_STREQ(d.data(), c.dir) << c.path;
        EXPECT_STREQ(n.data(), c.name) << c.path;
        EXPECT_STREQ(e.data(), c.ext) << c.path;
    }
}

TEST(FreeNameList, ReleasesEverythingAndClearsThePointer)
{
    // A null list gives null back. A real one, further down, gives back the address that was
    // passed in, with the pointer stored there set to null.
    t1_name_list *none = nullptr;
    EXPECT_EQ(free_name_list(&none), nullptr);

    auto *list = static_cast<t1_name_list *>(std::calloc(1, sizeof(t1_name_list)));
    list->block = std::malloc(10);
    list->block2 = std::malloc(10);
    list->sub = static_cast<t1_name_sub *>(std::calloc(1, sizeof(t1_name_sub)));
    // The count has to match the three items allocated next, as nothing else records the length of
    // the array.
    list->sub->item_count = 3;
    list->sub->items = static_cast<t1_name_item *>(std::calloc(3, sizeof(t1_name_item)));
    for (int i = 0; i < 3; ++i)
        list->sub->items[i].block = std::malloc(5);
    EXPECT_EQ(free_name_list(&list), &list);
    EXPECT_EQ(list, nullptr); // and the leak checker sees nothing left
}

TEST(FontMatrix, TokenBracketAndNumbers)
{
    // A token at the very end of the text counts as missing, just as in find_token. The bracket
    // may follow the token directly or after a blank, but behind a long run of blanks it is
    // reported as absent. Four numbers instead of six are too few.
    struct Case {
        const char *text;
        int status;
        double a, f;
    } cases[] = {
        {"/FontMatrix [0.001 0 0 0.001 0 0] readonly def", 0, 0.001, 0},
        {"/FontMatrix[0.0005 0 0.0001 0.0005 0 12]def", 0, 0.0005, 12},
        {"/FontBBox {0 0 1 1} def", T1_MATRIX_NO_TOKEN, 0, 0},
        {"/FontMatrix", T1_MATRIX_NO_TOKEN, 0, 0},
        {"/FontMatrix                          [0.001 0 0 0.001 0 0]", T1_MATRIX_NO_BRACKET, 0, 0},
        {"/FontMatrix [0.001 0 0 0.001] def", T1_MATRIX_TOO_FEW, 0, 0},
    };
    for (const Case &c : cases) {
        double m[6] = {};
        int rc = t1_read_fontmatrix(reinterpret_cast<const unsigned char *>(c.text), &m[0], &m[1],
                                    &m[2], &m[3], &m[4], &m[5]);
        EXPECT_EQ(rc, c.status) << c.text;
        if (rc == 0) {
            // With 0.0005 first and 12 last in the second row, a shift in the order of the six
            // outputs would show.
            EXPECT_DOUBLE_EQ(m[0], c.a);
            EXPECT_DOUBLE_EQ(m[5], c.f);
        }
    }
}

} // namespace
