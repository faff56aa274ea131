// The kit against damaged and hostile fonts: every fault gives a status,
// never a crash or a read outside the font (run under the sanitizers).
#include "cff_builder.h"
#include "cff_test_support.h"

using namespace cfftest;

namespace {

// kEscape only opens a two-byte operator, so the cases below put a second byte after it, such as
// 12 for div or 20 for put.
const uint8_t kEndchar = 14, kRmoveto = 21, kCallsubr = 10, kCallgsubr = 29, kReturn = 11,
              kHintmask = 19, kHstem = 1, kEscape = 12, kRlineto = 5;

// Pushes the number 1 n times and then writes op. With kEscape as op the result is unfinished, and
// the caller must append the second operator byte, as the flex case does with 35.
Bytes numbers(int32_t n, uint8_t op)
{
    Bytes b;
    for (int32_t i = 0; i < n; ++i)
        cs_num(b, 1);
    b.push_back(op);
    return b;
}

// Subroutine k calls subroutine k + 1 twenty times: 20^9 calls unless cut off.
std::vector<Bytes> call_tree()
{
    std::vector<Bytes> subrs;
    for (int32_t k = 0; k < 9; ++k) {
        Bytes b;
        for (int i = 0; i < 20; ++i) {
            // Type 2 operands select subroutines with a bias, which is 107 for fonts with fewer
            // than 1240 of them. For k = 0 this pushes -106, and -106 + 107 selects subroutine 1.
            cs_num(b, k + 1 - 107);
            b.push_back(kCallsubr);
        }
        b.push_back(kReturn);
        subrs.push_back(b);
    }
    // Subroutine 9 ends the chain. Counting the glyph's own call, the nesting is ten deep, which
    // the case "ten nested calls" shows to be allowed. The depth limit therefore cannot stop this
    // tree; only a bound on the total work can.
    subrs.push_back(Bytes{kReturn});
    return subrs;
}

}  // namespace

TEST(CharstringFaults, GiveAStatusAndStillEndTheGlyph)
{
    const Bytes ok = cs({10, 20}, {kRmoveto, kEndchar});
    // One glyph program with its local and global subroutines and the status expected from running
    // it. The text in what labels failures and also names the kept seed.
    struct Case {
        const char *what;
        Bytes glyph;
        std::vector<Bytes> subrs, gsubrs;
        int32_t status;
    } cases[] = {
        {"plain glyph", ok, {}, {}, CK_OK},
        {"49 operands", numbers(49, kRlineto), {}, {}, CK_ERR_CHARSTRING},
        {"48 operands", [] { Bytes b = cs({0, 0}, {kRmoveto}); Bytes n = numbers(48, kRlineto);
                             // Forty-eight operands are the most the Type 2 stack holds, and
                             // rlineto takes them as 24 lines of 1 1. The rmoveto comes first
                             // because it opens the contour and empties the stack.
                             b.insert(b.end(), n.begin(), n.end()); b.push_back(kEndchar);
                             return b; }(), {}, {}, CK_OK},
        {"no endchar", cs({10, 20}, {kRmoveto}), {}, {}, CK_ERR_CHARSTRING},
        {"return at top level", cs({}, {kReturn}), {}, {}, CK_ERR_CHARSTRING},
        {"subroutine out of range", cs({5}, {kCallsubr, kEndchar}), {Bytes{kReturn}}, {},
         CK_ERR_CHARSTRING},
        {"no subroutines", cs({-107}, {kCallsubr, kEndchar}), {}, {}, CK_ERR_CHARSTRING},
        {"global subroutine", cs({-107}, {kCallgsubr, kEndchar}), {}, {cs({1, 1}, {kRmoveto, kReturn})},
         CK_OK},
        {"subroutine calls itself", cs({-107}, {kCallsubr, kEndchar}),
         {cs({-107}, {kCallsubr, kReturn})}, {}, CK_ERR_CHARSTRING},
        {"ten nested calls", cs({-107}, {kCallsubr, kEndchar}),
         [] { std::vector<Bytes> v; for (int k = 0; k < 9; ++k) v.push_back(cs({k + 1 - 107}, {kCallsubr, kReturn}));
              // Nine subroutines that call their successor and a bare return make a chain from 0
              // to 9. With the glyph's call to subroutine 0 that is ten levels, the deepest
              // nesting accepted.
              v.push_back(Bytes{kReturn}); return v; }(), {}, CK_OK},
        {"eleven nested calls", cs({-107}, {kCallsubr, kEndchar}),
         [] { std::vector<Bytes> v; for (int k = 0; k < 10; ++k) v.push_back(cs({k + 1 - 107}, {kCallsubr, kReturn}));
              // One more calling subroutine than in the case above puts the final return at level
              // eleven, just past the limit.
              v.push_back(Bytes{kReturn}); return v; }(), {}, CK_ERR_CHARSTRING},
        {"twenty to the ninth calls", cs({-107}, {kCallsubr, kEndchar}), call_tree(), {},
         CK_ERR_CHARSTRING},
        {"mask bytes cut off", cs({0, 10, 20, 10}, {kHstem, kHintmask}), {}, {}, CK_ERR_CHARSTRING},
        {"flex with 12 operands", [] { Bytes b = numbers(12, kEscape); b.push_back(35); b.push_back(kEndchar); return b; }(),
         {}, {}, CK_ERR_CHARSTRING},
        {"escape at the end", Bytes{kEscape}, {}, {}, CK_ERR_CHARSTRING},
        {"reserved operator", Bytes{2, kEndchar}, {}, {}, CK_ERR_CHARSTRING},
        {"random operator", Bytes{kEscape, 23, kEndchar}, {}, {}, CK_ERR_CHARSTRING},
        {"two-byte number cut off", Bytes{247}, {}, {}, CK_ERR_CHARSTRING},
        {"shortint cut off", Bytes{28, 1}, {}, {}, CK_ERR_CHARSTRING},
        {"fixed cut off", Bytes{255, 0, 1}, {}, {}, CK_ERR_CHARSTRING},
        {"division by zero", cs({0, 0, 5, 0}, {kEscape, 12, kRmoveto, kEndchar}), {}, {}, CK_OK},
        {"put beyond the transient array", cs({1, 32}, {kEscape, 20, kEndchar}), {}, {}, CK_ERR_CHARSTRING},
        {"index beyond the stack", cs({1, 5}, {kEscape, 29, kEndchar}), {}, {}, CK_ERR_CHARSTRING},
        {"roll of more than the stack", cs({1, 2, 9, 1}, {kEscape, 30, kEndchar}), {}, {}, CK_ERR_CHARSTRING},
        {"seac of missing glyphs", cs({0, 0, 65, 194}, {kEndchar}), {}, {}, CK_ERR_CHARSTRING},
        {"endchar with three operands", cs({1, 2, 3}, {kEndchar}), {}, {}, CK_ERR_CHARSTRING},
    };
    for (const Case &c : cases) {
        CffParts parts;
        // Glyph 0 stays well formed, so the status can only come from glyph 1, the one run below.
        parts.charstrings = {ok, c.glyph};
        parts.subrs = c.subrs;
        parts.gsubrs = c.gsubrs;
        const Bytes font = build_cff(parts);
        // Not a seed: its mutations soon draw glyphs of thousands of contours,
        // whose nesting the outline library works out in quadratic time.
        if (std::strcmp(c.what, "twenty to the ninth calls") != 0)
            keep_seed(std::string("glyph_") + c.what, font);
        Record r;
        EXPECT_EQ(run_glyph(font, 1, &r), c.status) << c.what;
        // This is checked for failing cases too: a client that sets something up when a glyph
        // begins must get the end call to take it down again, whatever the charstring did.
        EXPECT_TRUE(r.begun && r.ended) << c.what;
    }
}

TEST(CharstringFaults, SeacDrawsBaseAndShiftedAccentOrCallsTheClient)
{
    CffParts parts;
    parts.names = {"A", "acute", "Aacute", "Bad"};
    // An endchar with four operands is a seac: the shift of the accent, here 100 50, then the
    // StandardEncoding codes of base and accent. Code 65 is A and 194 is acute, which are glyphs 1
    // and 2, since the names start after glyph 0.
    parts.charstrings = {cs({}, {kEndchar}), cs({0, 0}, {kRmoveto}), cs({10, 10}, {kRmoveto}),
                        cs({100, 50, 65, 194}, {kEndchar})};
    for (int g = 1; g <= 2; ++g) {
        // The base gets a line of 5 5 and the accent one of 1 1, so the expected path shows which
        // contour came from which component.
        const Bytes tail = cs({g == 1 ? 5 : 1, g == 1 ? 5 : 1}, {kRlineto, kEndchar});
        parts.charstrings[g].insert(parts.charstrings[g].end(), tail.begin(), tail.end());
    }
    const Bytes font = build_cff(parts);
    Record r;
    ASSERT_EQ(run_glyph(font, 3, &r), CK_OK);
    // The accent starts at its own 10 10 plus the shift 100 50, giving 110 60. Had it continued
    // from the end of the base at 5 5, it would begin at 115 65.
    EXPECT_EQ(path_text(r.path), "M 0 0; L 5 5; Z; M 110 60; L 111 61; Z; ");
    EXPECT_EQ(r.widths, 1);

    // With a seac function the client gets the composite as it stands.
    KitFont f(reinterpret_cast<const char *>(font.data()), font.size());
    ASSERT_EQ(f.status, CK_OK);
    Record r2;
    ck_glyph_callbacks cb = recorder(&r2);
    // Static storage lets the lambda below write here without a capture; a lambda with captures
    // would not convert to the plain function pointer that the callback table holds.
    static float seen[4];
    cb.seac = [](ck_glyph_callbacks *, float adx, float ady, int32_t b, int32_t a) {
        seen[0] = adx, seen[1] = ady, seen[2] = static_cast<float>(b), seen[3] = static_cast<float>(a);
    };
    EXPECT_EQ(ck_reader_glyph_by_tag(f.reader, 3, &cb), CK_OK);
    // Once the seac callback is set, the reader draws neither component, so the client has to
    // fetch and place them itself.
    EXPECT_TRUE(r2.path.empty());
    EXPECT_EQ(seen[0], 100.0f);
    EXPECT_EQ(seen[3], 194.0f);

    // A component that is composite itself is refused.
    CffParts nested = parts;
    // Code 65 leads back to glyph 1, so this base names itself as its own base. Following such
    // references without a limit would never end.
    nested.charstrings[1] = cs({0, 0, 65, 194}, {kEndchar});
    const Bytes nested_font = build_cff(nested);
    keep_seed("seac_nested", nested_font);
    Record r3;
    EXPECT_EQ(run_glyph(nested_font, 3, &r3), CK_ERR_CHARSTRING);
}

// Components carry their own width operand and hints: the width is read
// off (not drawn, not reported) and their masks are skipped.
TEST(CharstringFaults, SeacComponentsWithWidthsAndHintMasks)
{
    CffParts parts;
    parts.names = {"A", "acute", "Aacute"};
    // A: 300 0 10 hstem hintmask 0x80 0 0 rmoveto 5 5 rlineto endchar
    Bytes base = cs({300, 0, 10}, {kHstem, kHintmask, 0x80});
    // cs puts its operands before its operators, so a program that alternates the two is joined
    // from pieces. The byte 0x80 after hintmask is the mask for the single stem; if it were not
    // skipped, it would be read as the operand -11.
    for (const Bytes &t : {cs({0, 0}, {kRmoveto}), cs({5, 5}, {kRlineto, kEndchar})})
        base.insert(base.end(), t.begin(), t.end());
    // rmoveto needs two operands, so the extra one at the bottom of the stack, 200, is the width
    // of the accent.
    Bytes accent = cs({200, 10, 10}, {kRmoveto});
    const Bytes tail = cs({5, 5}, {kRlineto, kEndchar});
    accent.insert(accent.end(), tail.begin(), tail.end());
    // The composite has five operands before endchar: its width 400, then the four of the seac.
    parts.charstrings = {cs({}, {kEndchar}), base, accent, cs({400, 100, 50, 65, 194}, {kEndchar})};
    const Bytes font = build_cff(parts);
    keep_seed("seac_components_with_widths", font);
    Record r;
    ASSERT_EQ(run_glyph(font, 3, &r), CK_OK);
    // A width mistaken for a coordinate would show here. The accent still lands on 10 10 plus 100
    // 50, and its line of 5 5 ends at 115 65.
    EXPECT_EQ(path_text(r.path), "M 0 0; L 5 5; Z; M 110 60; L 115 65; Z; ");
    EXPECT_EQ(r.widths, 1);
    // The width reported is that of the composite; the 300 of the base and the 200 of the accent
    // must not replace it.
    EXPECT_EQ(r.width, 400.0f);
    // The base declares a stem from 0 to 10, but hints of a component do not reach the client.
    EXPECT_TRUE(r.stems.empty());
    EXPECT_TRUE(r.genops.empty());

    // A CID font has no standard encoding to find components by.
    CffParts cid = parts;
    cid.names.clear();
    cid.fds = {FdParts{}};
    const Bytes cid_font = build_cff(cid);
    keep_seed("seac_in_cid_font", cid_font);
    Record rc;
    EXPECT_EQ(run_glyph(cid_font, 3, &rc), CK_ERR_CHARSTRING);
    EXPECT_TRUE(rc.begun && rc.ended);
}

TEST(DamagedTables, OpenGivesAStatus)
{
    CffParts parts;
    parts.charstrings = {cs({}, {kEndchar})};
    const Bytes good = build_cff(parts);
    // Copies the good font and changes one byte. The header fills bytes 0 to 3, so the Name INDEX
    // has its count in 4 and 5, its offset size in 6 and its first offset in 7 to 10. Writing 0xff
    // to byte 4 thus claims at least 65280 names.
    auto with = [&](size_t at, uint8_t v) { Bytes b = good; b[at] = v; return b; };
    // sfnt with one 'CFF ' table record at offset 28 of the given length.
    auto sfnt = [&](uint32_t off, uint32_t len) {
        // The sfnt header takes 12 bytes, and the tag and checksum of the record take 8. Offset
        // and length add 8 more, which is why the CFF data begins at 28.
        Bytes b = {'O', 'T', 'T', 'O', 0, 1, 0, 16, 0, 0, 0, 0, 'C', 'F', 'F', ' ', 0, 0, 0, 0};
        // Both values are written with the high byte first. The case with offset 0xfffffff0 and
        // length 16 adds up to 2^32, which is 0 in 32 bits, so a range check that lets the sum
        // wrap would accept it.
        for (uint32_t v : {off, len})
            for (int s = 24; s >= 0; s -= 8)
                b.push_back(static_cast<uint8_t>(v >> s));
        b.insert(b.end(), good.begin(), good.end());
        return b;
    };
    // The statuses separate two kinds of refusal: CK_ERR_NO_CFF when the leading bytes are not
    // taken for a font, and CK_ERR_FORMAT when a font is recognised but its structure does not
    // hold.
    struct Case {
        const char *what;
        Bytes font;
        int32_t status;
    } cases[] = {
        {"bare CFF", good, CK_OK},
        {"in an sfnt", sfnt(28, static_cast<uint32_t>(good.size())), CK_OK},
        {"table beyond the file", sfnt(28, static_cast<uint32_t>(good.size()) + 1), CK_ERR_FORMAT},
        {"table offset beyond the file", sfnt(0xfffffff0u, 16), CK_ERR_FORMAT},
        {"not a font", Bytes{'%', '!', 'P', 'S'}, CK_ERR_NO_CFF},
        {"three bytes", Bytes{1, 0, 4}, CK_ERR_NO_CFF},
        {"header size beyond the data", with(2, 250), CK_ERR_FORMAT},
        {"offset size 5", with(3, 5), CK_ERR_NO_CFF},
        {"name INDEX count huge", with(4, 0xff), CK_ERR_FORMAT},
        {"name INDEX offset size 0", with(6, 0), CK_ERR_FORMAT},
        {"name INDEX first offset not 1", with(10, 2), CK_ERR_FORMAT},
    };
    for (const Case &c : cases) {
        keep_seed(std::string("damaged_") + c.what, c.font);
        KitFont f(reinterpret_cast<const char *>(c.font.data()), c.font.size());
        EXPECT_EQ(f.status, c.status) << c.what;
        // The top dictionary is there exactly when opening succeeded, so callers may use it only
        // after checking the status.
        EXPECT_EQ(f.top == nullptr, c.status != CK_OK) << c.what;
    }
}

TEST(DamagedTables, TruncatedAndAlteredRealFontsNeverReadOutside)
{
    const std::string path = std::string(kLatinModernOtf) + "/lmroman10-regular.otf";
    const std::vector<char> whole = read_file(path);
    ASSERT_FALSE(whole.empty());
    // Returns 0 if the font opened and the status of the failed opening otherwise. What the glyph
    // calls return is ignored, because damaged glyphs may fail in many ways and only their memory
    // accesses matter here.
    auto every_glyph = [](const std::vector<char> &d) {
        KitFont f(d.data(), d.size());
        if (f.status != CK_OK)
            return f.status;
        int32_t n = f.top->sup.nGlyphs;
        // The loop runs one past the last glyph on purpose, so that an index equal to nGlyphs is
        // tried as well.
        for (int32_t g = 0; g <= n; ++g) {
            Record r;
            ck_glyph_callbacks cb = recorder(&r);
            ck_reader_glyph_by_tag(f.reader, static_cast<uint16_t>(g), &cb);
            ck_glyph_metrics m{};
            // The shared callback table is copied before direct_ctx is set, which leaves the
            // global one unchanged.
            ck_glyph_callbacks mc = ck_glyph_metrics_callbacks;
            mc.direct_ctx = &m;
            ck_reader_glyph_by_tag(f.reader, static_cast<uint16_t>(g), &mc);
        }
        return 0;
    };
    int opened = 0, refused = 0;
    for (size_t len = 0; len < whole.size(); len += 4099) {
        // The cut gets a heap block of its own length, so a read past its end leaves the block and
        // the sanitizer can see it. Reading from whole would hide that. The first cut is empty.
        std::vector<char> cut(whole.begin(), whole.begin() + len);
        every_glyph(cut) == 0 ? ++opened : ++refused;
    }
    EXPECT_GT(refused, 0);
    // Deterministic damage spread over the whole file.
    uint32_t seed = 12345;
    for (int round = 0; round < 150; ++round) {
        std::vector<char> d = whole;
        for (int k = 0; k < 8; ++k) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of this generator repeat after short periods, so they are dropped
            // before the position is taken.
            const size_t at = (seed >> 8) % d.size();
            // The shift binds before the or, so the mask is odd and never zero. Even when the top
            // byte of seed is 0, the byte is changed by 1.
            d[at] = static_cast<char>(d[at] ^ static_cast<char>(seed >> 24 | 1));
        }
        every_glyph(d) == 0 ? ++opened : ++refused;
    }
    // Some fonts must open, or the glyph loops above would never have run and the test would prove
    // nothing about them.
    EXPECT_GT(opened, 0);
}

TEST(ReaderCalls, VersionsSizesTagsAndStreamPieces)
{
    ck_mem_callbacks mem{nullptr, mem_manage};
    MemStream s;
    ck_stream_callbacks stm{&s, nullptr, nullptr, st_open, st_seek, st_tell, st_read, nullptr,
                            st_status, st_close};
    // Each version is given to both; a reader takes major version 2, a writer 1.
    struct Case {
        // The major version sits above the low 16 bits: 0x20200 >> 16 is 2 and 0x10036 >> 16 is 1.
        // The two reader versions differ only below that, and both are accepted.
        uint32_t version;
        // Passed on in this order to both constructors. One differing size is enough for a
        // refusal, such as 28 for 24 or 8 for the second value.
        int32_t sizes[6];
        bool reader, writer;
    } cases[] = {
        {0x20100, {2, 4, 4, 4, 8, 24}, true, false}, {0x20200, {2, 4, 4, 4, 8, 24}, true, false},
        {0x10036, {2, 4, 4, 4, 8, 24}, false, true}, {0x10036, {2, 4, 4, 4, 8, 28}, false, false},
        {0x20100, {2, 8, 4, 4, 8, 24}, false, false},
    };
    for (const Case &c : cases) {
        ck_reader *r = ck_reader_new(&mem, &stm, c.version, c.sizes[0], c.sizes[1], c.sizes[2],
                                     c.sizes[3], c.sizes[4], c.sizes[5]);
        EXPECT_EQ(r != nullptr, c.reader);
        // In the refused cases this receives null, so the test also relies on the free functions
        // accepting it.
        ck_reader_free(r);
        ck_writer *w = ck_writer_new(&mem, &stm, c.version, c.sizes[0], c.sizes[1], c.sizes[2],
                                     c.sizes[3], c.sizes[4], c.sizes[5]);
        EXPECT_EQ(w != nullptr, c.writer);
        ck_writer_free(w);
    }

    // A stream that hands out its bytes in pieces reads like one block.
    const std::vector<char> data =
        read_file(std::string(kLatinModernOtf) + "/lmroman10-regular.otf");
    // The second font gets the same bytes in pieces of 1000, so values and charstrings can
    // straddle a boundary between two reads.
    KitFont whole(data.data(), data.size()), pieces(data.data(), data.size(), 1000);
    ASSERT_EQ(whole.status, CK_OK);
    ASSERT_EQ(pieces.status, CK_OK);
    for (uint16_t g : {1, 50, 400}) {
        Record a, b;
        ck_glyph_callbacks ca = recorder(&a), cb = recorder(&b);
        ck_reader_glyph_by_tag(whole.reader, g, &ca);
        ck_reader_glyph_by_tag(pieces.reader, g, &cb);
        EXPECT_EQ(path_text(a.path), path_text(b.path));
    }
    // No such glyph: 31, and the client hears nothing.
    Record none;
    ck_glyph_callbacks cn = recorder(&none);
    EXPECT_EQ(ck_reader_glyph_by_tag(whole.reader, 65535, &cn), CK_ERR_NO_GLYPH);
    // A charstring fault still begins and ends the glyph, but a glyph that does not exist must not
    // begin at all.
    EXPECT_FALSE(none.begun);
    // Before a font is begun and after it ended.
    ck_reader *fresh = ck_reader_new(&mem, &stm, 0x20100, 2, 4, 4, 4, 8, 24);
    EXPECT_EQ(ck_reader_glyph_by_tag(fresh, 0, &cn), CK_ERR_NOT_BEGUN);
    ck_reader_free(fresh);
    // Ending the font leaves the reader allocated but without a font, so it answers like the fresh
    // one above.
    ck_reader_end_font(whole.reader);
    EXPECT_EQ(ck_reader_glyph_by_tag(whole.reader, 0, &cn), CK_ERR_NOT_BEGUN);
}
