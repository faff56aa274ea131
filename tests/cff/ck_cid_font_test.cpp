// A CID-keyed font built by fontTools' FontBuilder (make_cid_font.py): two
// font dictionaries, FDSelect, local and global subroutines, hint and
// counter masks and a flex, read by the kit against fontTools' reading.
#include "cff_test_support.h"

#include <unistd.h>

using namespace cfftest;

void compare_with_fonttools(const std::string &path);

namespace {

// Built once per run in a temporary folder that goes with the program.
struct BuiltFont {
    std::string dir, path;
    BuiltFont()
    {
        char tmpl[] = "/tmp/gw_cff_cidXXXXXX";
        if (mkdtemp(tmpl) == nullptr)
            return;
        dir = tmpl;
        path = dir + "/cid.otf";
        run("/usr/bin/python3 '" + source_dir() + "/tests/cff/make_cid_font.py' '" + path + "'");
    }
    ~BuiltFont()
    {
        std::remove(path.c_str());
        rmdir(dir.c_str());
    }
};

std::string built_cid_font()
{
    static BuiltFont font;
    return font.path;
}

}  // namespace

TEST(CidKeyedFont, EqualsFontToolsReading)
{
    const std::string path = built_cid_font();
    ASSERT_FALSE(read_file(path).empty()) << "the CID font could not be built";
    compare_with_fonttools(path);
}

TEST(CidKeyedFont, DeliversCidsFontDictsMasksAndRos)
{
    const std::vector<char> data = read_file(built_cid_font());
    ASSERT_FALSE(data.empty());
    KitFont font(data.data(), data.size());
    ASSERT_EQ(font.status, CK_OK);
    const ck_top_dict *t = font.top;
    EXPECT_STREQ(t->cid.Registry.ptr, "Test");
    EXPECT_STREQ(t->cid.Ordering.ptr, "Identity");
    EXPECT_EQ(t->cid.Supplement, 0);
    EXPECT_STREQ(t->cid.CIDFontName.ptr, "TestCID-Regular");
    ASSERT_EQ(t->FDArray.cnt, 2);
    EXPECT_STREQ(t->FDArray.array[1].FontName.ptr, "TestCID-Part1");
    EXPECT_EQ(t->sup.UnitsPerEm, 1000);

    struct Case {
        uint16_t tag, cid, fd;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 1}, {3, 5, 1}, {4, 300, 0}};
    for (const Case &c : cases) {
        Record r;
        ck_glyph_callbacks cb = recorder(&r);
        EXPECT_EQ(ck_reader_glyph_by_tag(font.reader, c.tag, &cb), CK_OK);
        EXPECT_TRUE(r.info.flags & CK_GLYPH_CID);
        EXPECT_EQ(r.info.cid, c.cid) << c.tag;
        EXPECT_EQ(r.info.iFD, c.fd) << c.tag;
        EXPECT_EQ(r.info.gname.ptr, nullptr);
    }

    // Glyph 1: two hint masks as generic operators; glyph 2: the counter
    // mask's three stems again, flagged as counter control.
    Record r1, r2;
    ck_glyph_callbacks cb1 = recorder(&r1), cb2 = recorder(&r2);
    ck_reader_glyph_by_tag(font.reader, 1, &cb1);
    ck_reader_glyph_by_tag(font.reader, 2, &cb2);
    ASSERT_EQ(r1.genops.size(), 2u);
    EXPECT_EQ(r1.genops[0], (std::vector<float>{19, 0xc0}));
    EXPECT_EQ(r1.genops[1], (std::vector<float>{19, 0x30}));
    ASSERT_EQ(r2.stems.size(), 6u);
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(r2.stems[i].first & CK_STEM_CNTR, CK_STEM_CNTR);
        EXPECT_EQ(r2.stems[i].second, r2.stems[i - 3].second);
    }
    EXPECT_EQ(r2.genops.size(), 1u);
    EXPECT_EQ(r2.genops[0][0], 20.0f);

    // Without a flex function the flex arrives as its two curves; with one,
    // as one call with the depth.
    struct FlexSeen {
        int calls = 0;
        float depth = 0;
    } seen;
    Record r3;
    ck_glyph_callbacks cb3 = recorder(&r3);
    cb3.indirect_ctx = &seen;
    cb3.flex = [](ck_glyph_callbacks *cb, float depth, float, float, float, float, float, float,
                  float, float, float, float, float, float) {
        FlexSeen *s = static_cast<FlexSeen *>(cb->indirect_ctx);
        s->calls++;
        s->depth = depth;
    };
    ck_reader_glyph_by_tag(font.reader, 3, &cb3);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.depth, 50.0f);
}
