// The font-level tables of the kit: Top, font and Private DICT values, the
// charsets, FDArray and FDSelect of fonts built by hand, every refusal of a
// hostile one, and memory that runs out at each allocation.
#include <functional>

#include "cff_builder.h"
#include "cff_test_support.h"

using namespace cfftest;

namespace {

const uint8_t kEndchar = 14, kRmoveto = 21, kRlineto = 5, kCallsubr = 10, kCallgsubr = 29,
              kReturn = 11;
const int32_t kFar = 1 << 30;

CffParts plain_font()
{
    CffParts p;
    p.names = {"A", "B"};
    p.charstrings = {cs({}, {kEndchar}), cs({0, 0}, {kRmoveto, kEndchar}), cs({}, {kEndchar})};
    return p;
}

CffParts cid_font()
{
    CffParts p = plain_font();
    p.fds = {FdParts{}, FdParts{}};
    p.fd_of = {0, 1, 1};
    return p;
}

// A change that may point at blocks: applied once to learn the layout (its
// entries are five-byte ints, so the layout stays), then for real.
using Change = std::function<void(CffParts &, const CffLayout &)>;

Bytes build_with(CffParts base, const Change &change)
{
    CffParts first = base;
    CffLayout at{};
    change(first, at);
    build_cff(first, &at);
    change(base, at);
    return build_cff(base);
}

// The last glyph's charstring is the table the charset entry points at, so
// the table ends with the font.
Change charset_at_end(const Bytes &table)
{
    return [table](CffParts &p, const CffLayout &at) {
        p.charstrings.back() = table;
        p.top_extra = entry({static_cast<int32_t>(at.size - table.size())}, 15);
    };
}

int32_t open_status(const Bytes &font, int32_t font_index = 0)
{
    std::unique_ptr<char[]> exact(new char[font.size()]);  // reads past the end trip the sanitizer
    std::memcpy(exact.get(), font.data(), font.size());
    KitFont f(exact.get(), font.size(), 0, font_index);
    EXPECT_EQ(f.top == nullptr, f.status != CK_OK);
    return f.status;
}

}  // namespace

TEST(FontTables, HostileTablesAreRefusedWithTheirStatus)
{
    const auto top = [](Bytes e) { return Change([e](CffParts &p, const CffLayout &) { p.top_extra = e; }); };
    const auto priv = [](Bytes e) { return Change([e](CffParts &p, const CffLayout &) { p.private_extra = e; }); };
    const auto fd_select = [](Bytes e) { return Change([e](CffParts &p, const CffLayout &) { p.fd_select = e; }); };
    const auto fd1 = [](Bytes e) { return Change([e](CffParts &p, const CffLayout &) { p.fds[1].dict_extra = e; }); };
    struct Case {
        const char *what;
        bool cid;
        Change change;
        int32_t status;
        int32_t font_index;
    } cases[] = {
        {"the plain font", false, top({}), CK_OK, 0},
        {"the CID font", true, top({}), CK_OK, 0},
        {"second font of a one-font set", false, top({}), CK_ERR_FONT_INDEX, 1},
        // Top DICT
        {"Top DICT with a reserved byte", false, top({22}), CK_ERR_FORMAT, 0},
        {"FontMatrix of five values", false, top(entry({1, 0, 0, 1, 0}, 0x0c07)), CK_ERR_FORMAT, 0},
        {"Private of one value", false, top(entry({10}, 18)), CK_ERR_FORMAT, 0},
        {"ROS of two values", false, top(entry({391, 392}, 0x0c1e)), CK_ERR_FORMAT, 0},
        {"ROS registry naming no string", false, top(entry({-1, 391, 0}, 0x0c1e)), CK_ERR_FORMAT, 0},
        {"ROS ordering naming no string", false, top(entry({391, 9999, 0}, 0x0c1e)), CK_ERR_FORMAT, 0},
        {"ROS without FDArray and FDSelect", false, top(entry({391, 392, 0}, 0x0c1e)), CK_ERR_FORMAT, 0},
        {"charstring type 1", false, top(entry({1}, 0x0c06)), CK_ERR_UNSUPPORTED, 0},
        {"no CharStrings", false, top(entry({-1}, 17)), CK_ERR_FORMAT, 0},
        {"CharStrings beyond the font", false, top(entry({kFar}, 17)), CK_ERR_FORMAT, 0},
        {"CharStrings INDEX cut off", false,
         [](CffParts &p, const CffLayout &at) { p.top_extra = entry({static_cast<int32_t>(at.size) - 1}, 17); },
         CK_ERR_FORMAT, 0},
        {"CharStrings without glyphs", false,
         [](CffParts &p, const CffLayout &at) { p.top_extra = entry({static_cast<int32_t>(at.gsubrs)}, 17); },
         CK_ERR_FORMAT, 0},
        // Private DICT
        {"Private beyond the font", false, top(entry({10, kFar}, 18)), CK_ERR_FORMAT, 0},
        {"Private of negative size", false, top(entry({-1, 10}, 18)), CK_ERR_FORMAT, 0},
        {"Private with a reserved byte", false, priv({22}), CK_ERR_FORMAT, 0},
        {"Subrs beyond the font", false, priv(entry({kFar}, 19)), CK_ERR_FORMAT, 0},
        // charset
        {"predefined expert charset", false, [](CffParts &p, const CffLayout &) { p.charset_offset = 1; },
         CK_ERR_UNSUPPORTED, 0},
        {"predefined expert subset charset", false, [](CffParts &p, const CffLayout &) { p.charset_offset = 2; },
         CK_ERR_UNSUPPORTED, 0},
        {"charset beyond the font", false, top(entry({kFar}, 15)), CK_ERR_FORMAT, 0},
        {"charset format 3", false, [](CffParts &p, const CffLayout &) { p.charset = {3}; }, CK_ERR_FORMAT, 0},
        {"charset format 0 cut off", false, charset_at_end({0, 0}), CK_ERR_FORMAT, 0},
        {"charset format 1 cut off", false, charset_at_end({1, 0}), CK_ERR_FORMAT, 0},
        {"charset format 2 cut off", false, charset_at_end({2, 0, 1}), CK_ERR_FORMAT, 0},
        // FDArray
        {"FDArray beyond the font", true, top(entry({kFar}, 0x0c24)), CK_ERR_FORMAT, 0},
        {"FDArray without font DICTs", true,
         [](CffParts &p, const CffLayout &at) { p.top_extra = entry({static_cast<int32_t>(at.gsubrs)}, 0x0c24); },
         CK_ERR_FORMAT, 0},
        {"FDArray of 257 font DICTs", true,
         [](CffParts &p, const CffLayout &) { p.fds.assign(257, FdParts{{}, {}, {}, false}); },
         CK_ERR_FORMAT, 0},
        {"font DICT with a reserved byte", true, fd1({22}), CK_ERR_FORMAT, 0},
        {"font DICT's Private beyond the font", true, fd1(entry({10, kFar}, 18)), CK_ERR_FORMAT, 0},
        // FDSelect
        {"FDSelect beyond the font", true, top(entry({kFar}, 0x0c25)), CK_ERR_FORMAT, 0},
        {"FDSelect format 1", true, fd_select({1}), CK_ERR_FORMAT, 0},
        {"FDSelect format 0 naming FD 2 of two", true, fd_select({0, 0, 1, 2}), CK_ERR_FORMAT, 0},
        {"FDSelect without ranges", true, fd_select({3, 0, 0, 0, 3}), CK_ERR_FORMAT, 0},
        {"FDSelect starting at glyph 1", true, fd_select({3, 0, 1, 0, 1, 0, 0, 3}), CK_ERR_FORMAT, 0},
        {"FDSelect with an empty range", true, fd_select({3, 0, 2, 0, 0, 0, 0, 0, 1, 0, 3}), CK_ERR_FORMAT, 0},
        {"FDSelect range naming FD 7", true, fd_select({3, 0, 1, 0, 0, 7, 0, 3}), CK_ERR_FORMAT, 0},
        {"FDSelect sentinel short of the glyphs", true, fd_select({3, 0, 1, 0, 0, 0, 0, 2}), CK_ERR_FORMAT, 0},
    };
    for (const Case &c : cases) {
        const Bytes font = build_with(c.cid ? cid_font() : plain_font(), c.change);
        keep_seed(std::string("table_") + c.what, font);
        EXPECT_EQ(open_status(font, c.font_index), c.status) << c.what;
    }
}

TEST(FontTables, TopAndPrivateValuesAreDelivered)
{
    CffParts p = plain_font();
    p.names = {std::string(300, 'x'), "Copyright text", "PS", "Base"};
    p.top_extra = cat({entry({392}, 0x0c00), entry({393}, 0x0c15), entry({394}, 0x0c16),
                       entry({2}, 0x0c05), entry({4242}, 13), entry({7}, 0x0c08),
                       entry({1, 0, 0, 1, 0, 0}, 0x0c07),
                       entry({99}, 16), entry({5}, 0x0c3f), entry({1}, 0x0c01)});
    // Out of range: integers clamped, reals unset.
    for (const char *v : {"1E10", "-1E10", "3"})
        dict_real(p.top_extra, v);
    p.top_extra.push_back(14);  // XUID
    dict_real(p.top_extra, "1E39");
    p.top_extra.insert(p.top_extra.end(), {12, 2});  // ItalicAngle
    p.private_extra = cat({entry({-10, 10, 400, 10}, 8), entry({-200, 10}, 9), entry({9}, 0x0c0a),
                           entry({1}, 0x0c0e), entry({1}, 0x0c11), entry({3}, 0x0c13),
                           entry({77}, 0x0c20), entry({-300, 10}, 7)});
    dict_real(p.private_extra, "0.06");
    p.private_extra.insert(p.private_extra.end(), {12, 0x12});
    const Bytes font = build_cff(p);
    keep_seed("values_top_and_private", font);

    KitFont f(reinterpret_cast<const char *>(font.data()), font.size());
    ASSERT_EQ(f.status, CK_OK);
    const ck_top_dict *t = f.top;
    EXPECT_STREQ(t->Copyright.ptr, "Copyright text");
    EXPECT_STREQ(t->PostScript.ptr, "PS");
    EXPECT_STREQ(t->BaseFontName.ptr, "Base");
    EXPECT_EQ(t->UniqueID, 4242);
    EXPECT_EQ(t->isFixedPitch, 1);
    EXPECT_EQ(t->StrokeWidth, 7.0f);
    ASSERT_EQ(t->XUID.cnt, 3);
    EXPECT_EQ(t->XUID.array[0], 2147483647);
    EXPECT_EQ(t->XUID.array[1], -2147483647);
    EXPECT_EQ(t->XUID.array[2], 3);
    EXPECT_EQ(t->ItalicAngle, 0.0f);
    const ck_font_dict &fd = t->FDArray.array[0];
    EXPECT_EQ(fd.PaintType, 2);
    ASSERT_EQ(fd.FontMatrix.cnt, 6);
    EXPECT_EQ(fd.FontMatrix.array[0], 1.0f);
    EXPECT_EQ(t->sup.UnitsPerEm, 1);
    const ck_private &pr = fd.Private;
    ASSERT_EQ(pr.FamilyBlues.cnt, 4);
    EXPECT_EQ(pr.FamilyBlues.array[3], 410.0f);
    ASSERT_EQ(pr.FamilyOtherBlues.cnt, 2);
    EXPECT_EQ(pr.FamilyOtherBlues.array[1], -190.0f);
    ASSERT_EQ(pr.OtherBlues.cnt, 2);
    EXPECT_EQ(pr.OtherBlues.array[1], -290.0f);
    EXPECT_EQ(pr.BlueShift, 9.0f);
    EXPECT_EQ(pr.ForceBold, 1);
    EXPECT_EQ(pr.LanguageGroup, 1);
    EXPECT_FLOAT_EQ(pr.ExpansionFactor, 0.06f);
    EXPECT_EQ(pr.initialRandomSeed, 3.0f);

    // A glyph name longer than the glyph info's 255 bytes is cut there.
    Record r;
    ck_glyph_callbacks cb = recorder(&r);
    ASSERT_EQ(ck_reader_glyph_by_tag(f.reader, 1, &cb), CK_OK);
    EXPECT_EQ(r.name, std::string(255, 'x'));
}

// Glyph names through each charset form; without a Private DICT the widths
// and Private values are the defaults.
TEST(FontTables, CharsetFormatsAndNoPrivate)
{
    struct Case {
        const char *what;
        Bytes charset;
        int32_t offset;
        const char *names[4];
    } cases[] = {
        {"predefined ISO", {}, 0, {".notdef", "space", "exclam", "quotedbl"}},
        {"format 0", {0, 1, 0x87, 0, 1, 1, 0x88}, -1, {".notdef", "A", "space", "B"}},
        {"format 1", {1, 1, 0x87, 1, 0, 1, 0}, -1, {".notdef", "A", "B", "space"}},
        {"format 2", {2, 0, 2, 0, 2}, -1, {".notdef", "exclam", "quotedbl", "numbersign"}},
    };
    for (const Case &c : cases) {
        CffParts p = plain_font();
        p.charset = c.charset;
        p.charset_offset = c.offset;
        p.has_private = false;
        p.charstrings.push_back(cs({}, {kEndchar}));
        const Bytes font = build_cff(p);
        keep_seed(std::string("charset_") + c.what, font);
        KitFont f(reinterpret_cast<const char *>(font.data()), font.size());
        ASSERT_EQ(f.status, CK_OK) << c.what;
        for (uint16_t g = 0; g < 4; ++g) {
            Record r;
            ck_glyph_callbacks cb = recorder(&r);
            EXPECT_EQ(ck_reader_glyph_by_tag(f.reader, g, &cb), CK_OK);
            EXPECT_EQ(r.name, c.names[g]) << c.what << " " << g;
            EXPECT_EQ(r.width, 0.0f);
        }
        EXPECT_EQ(f.top->FDArray.array[0].Private.BlueScale, 0.039625f);
    }
}

// Three font DICTs: each glyph takes its DICT's subroutines, widths and
// matrix; a call chain runs through global and local subroutines.
TEST(FontTables, CidFontWithSeveralFontDicts)
{
    CffParts p;
    p.names = {"Zero"};
    p.cids = {7, 300, 301, 65535};
    p.fd_of = {0, 0, 1, 2, 2};
    p.top_extra = cat({entry({1, 0, 0, 1, 0, 0}, 0x0c07), entry({3}, 0x0c1f),
                       entry({12}, 0x0c20), entry({400}, 0x0c22), entry({1000}, 0x0c23)});
    FdParts fd0, fd1, fd2;
    fd0.subrs = {cat({cs({10, 20}, {kRmoveto}), cs({5, 0}, {kRlineto, kReturn})})};
    fd0.private_extra = entry({500}, 20);
    Bytes m;
    for (const char *v : {"0.001", "0", "0", "0.001", "0", "0"})
        dict_real(m, v);
    fd0.dict_extra = cat({entry({391}, 0x0c26), m, Bytes{12, 7}});
    fd1.has_private = false;
    fd2.subrs = {cs({30, 40}, {kRmoveto, kReturn}), cs({-106}, {kCallgsubr, kReturn})};
    fd2.private_extra = cat({entry({700}, 20), entry({100}, 21)});
    p.fds = {fd0, fd1, fd2};
    p.gsubrs = {cs({-106}, {kCallsubr, kReturn}), cat({cs({1, 2}, {kRmoveto}), cs({3, 4}, {kRlineto, kReturn})})};
    p.charstrings = {cs({}, {kEndchar}), cs({-107}, {kCallsubr, kEndchar}), cs({5, 5}, {kRmoveto, kEndchar}),
                     cs({50, -107}, {kCallsubr, kEndchar}), cs({-107}, {kCallgsubr, kEndchar})};
    struct Glyph {
        uint16_t cid, fd;
        float width;
        const char *path;
    } want[] = {{0, 0, 500, ""},
                {7, 0, 500, "M 10 20; L 15 20; Z; "},
                {300, 1, 0, "M 5 5; Z; "},
                {301, 2, 150, "M 30 40; Z; "},
                {65535, 2, 700, "M 1 2; L 4 6; Z; "}};
    Bytes format0 = {0};
    format0.insert(format0.end(), p.fd_of.begin(), p.fd_of.end());
    for (const Bytes &select : {Bytes{}, format0}) {
        p.fd_select = select;
        const Bytes font = build_cff(p);
        keep_seed(select.empty() ? "cid_three_fds_call_chain" : "cid_three_fds_fdselect0", font);
        KitFont f(reinterpret_cast<const char *>(font.data()), font.size());
        ASSERT_EQ(f.status, CK_OK);
        const ck_top_dict *t = f.top;
        EXPECT_EQ(t->cid.CIDFontVersion, 3.0f);
        EXPECT_EQ(t->cid.CIDFontRevision, 12);
        EXPECT_EQ(t->cid.CIDCount, 400);
        EXPECT_EQ(t->cid.UIDBase, 1000);
        EXPECT_EQ(t->cid.FontMatrix.array[0], 1.0f);
        ASSERT_EQ(t->FDArray.cnt, 3);
        EXPECT_STREQ(t->FDArray.array[0].FontName.ptr, "Zero");
        EXPECT_FLOAT_EQ(t->FDArray.array[0].FontMatrix.array[0], 0.001f);
        for (int i = 1; i < 3; ++i) {  // the Top DICT's matrix alone
            ASSERT_EQ(t->FDArray.array[i].FontMatrix.cnt, 6);
            EXPECT_EQ(t->FDArray.array[i].FontMatrix.array[0], 1.0f);
        }
        EXPECT_EQ(t->sup.UnitsPerEm, 1000);
        for (uint16_t g = 0; g < 5; ++g) {
            Record r;
            ck_glyph_callbacks cb = recorder(&r);
            EXPECT_EQ(ck_reader_glyph_by_tag(f.reader, g, &cb), CK_OK) << g;
            EXPECT_EQ(r.info.cid, want[g].cid) << g;
            EXPECT_EQ(r.info.iFD, want[g].fd) << g;
            EXPECT_EQ(r.width, want[g].width) << g;
            EXPECT_EQ(path_text(r.path), want[g].path) << g;
        }
    }
}

// Memory that fails at the k-th allocation, for every k until none fails:
// each failure is CK_ERR_MEMORY (or no reader), and nothing leaks.
TEST(FontTables, EveryFailedAllocationGivesTheMemoryStatus)
{
    struct Budget {
        int left;
    };
    auto manage = [](ck_mem_callbacks *cb, void *old, size_t size) -> void * {
        Budget *b = static_cast<Budget *>(cb->ctx);
        if (size == 0) {
            std::free(old);
            return nullptr;
        }
        if (b->left-- <= 0)
            return nullptr;
        return std::realloc(old, size);
    };
    CffParts name_keyed = plain_font();
    name_keyed.top_extra = entry({391}, 0x0c00);
    CffParts cid = cid_font();
    cid.fds[1].dict_extra = entry({391}, 0x0c26);
    for (const CffParts &parts : {name_keyed, cid}) {
        const Bytes font = build_cff(parts);
        int failed_open = 0, failed_glyph = 0;
        for (int k = 0;; ++k) {
            Budget budget{k};
            ck_mem_callbacks mem{&budget, manage};
            MemStream s{reinterpret_cast<const char *>(font.data()), font.size()};
            ck_stream_callbacks stm{&s, nullptr, nullptr, st_open, st_seek, st_tell, st_read,
                                    nullptr, st_status, st_close};
            ck_reader *r = ck_reader_new(&mem, &stm, CK_READER_VERSION, 2, 4, 4, 4, 8, 24);
            if (r == nullptr)
                continue;
            ck_top_dict *top = nullptr;
            const int32_t st = ck_reader_begin_font(r, 0, 0, 0, &top, nullptr);
            int32_t gst = CK_OK;
            if (st == CK_OK) {
                Record rec;
                ck_glyph_callbacks cb = recorder(&rec);
                gst = ck_reader_glyph_by_tag(r, 1, &cb);
            }
            ck_reader_free(r);
            ASSERT_TRUE(st == CK_OK || st == CK_ERR_MEMORY) << k << ": " << st;
            ASSERT_TRUE(gst == CK_OK || gst == CK_ERR_MEMORY) << k << ": " << gst;
            failed_open += st == CK_ERR_MEMORY;
            failed_glyph += gst == CK_ERR_MEMORY;
            if (st == CK_OK && gst == CK_OK)
                break;
            ASSERT_LT(k, 100);
        }
        EXPECT_GT(failed_open, 3);
        EXPECT_EQ(failed_glyph, 1);
    }
}
