// The OpenType-CFF adapters: contexts, memory streams, dictionaries, glyph
// names and CIDs, outlines into character objects and stem hints, on whole
// Latin Modern fonts against fontTools and on a CID-keyed font.
#include <gtest/gtest.h>

#include "cff/cff_test_support.h"
#include "compare/engine/cff_context.h"
#include "compare/engine/cff_hints.h"
#include "outline/rws_char.h"

#include <unistd.h>

using namespace cfftest;

namespace {

// Loads a font file and opens a context on its bytes, which stay in data as long as the context
// lives. The destructor closes the context in its body, so before data is released. When opening
// fails, ctx is null and the close does nothing, so a test can stop on status without cleaning up.
struct Context {
    std::vector<char> data;
    CffContext *ctx = nullptr;
    int32_t status = -1;
    explicit Context(const std::string &path) : data(read_file(path))
    {
        status = openCffContext(data.data(), static_cast<int32_t>(data.size()), &ctx);
    }
    ~Context() { closeCffContext(&ctx); }
};

// One expected outline point. The type uses the same numbers as the types array of rws_char, so
// the two can be compared directly.
struct Pt {
    int type;
    double x, y;
};

// fontTools' pen calls as a point list: moveTo 12, lineTo 13, curveTo 14 14 13,
// and a close adds a corner at the contour's start when the last point lies
// elsewhere.
std::vector<Pt> points_of(const std::vector<Seg> &path)
{
    std::vector<Pt> out;
    // Index in out of the current contour's first point, the one a close is compared with.
    size_t start = 0;
    for (const Seg &s : path) {
        if (s.op == 'M') {
            start = out.size();
            out.push_back({12, s.xy[0], s.xy[1]});
        } else if (s.op == 'L') {
            out.push_back({13, s.xy[0], s.xy[1]});
        } else if (s.op == 'C') {
            out.push_back({14, s.xy[0], s.xy[1]});
            out.push_back({14, s.xy[2], s.xy[3]});
            // A curve's end point carries the same type as a line's; just the two control points
            // before it are 14. Each curve therefore adds three points to the count.
            out.push_back({13, s.xy[4], s.xy[5]});
        } else if (s.op == 'Z' && !out.empty() &&
                   (out.back().x != out[start].x || out.back().y != out[start].y)) {
            // For example M 0,0 L 10,0 L 10,10 Z gives 12, 13, 13 and then a 13 at 0,0, four
            // points in all. With a last L back to 0,0 the close adds nothing.
            out.push_back({13, out[start].x, out[start].y});
        }
    }
    return out;
}

std::string latin_modern(const char *name) { return std::string(kLatinModernOtf) + "/" + name; }

}  // namespace

class CffAdapterFonts : public testing::TestWithParam<std::string> {};

// Every glyph's name, outline, width, side bearing and stems, and the font
// values, against fontTools.
TEST_P(CffAdapterFonts, GlyphsValuesAndHintsEqualFontTools)
{
    // An empty reference would leave the glyph loop below with nothing to compare, so the test
    // stops here when there are no glyphs.
    const RefFont ref = fonttools_reference(GetParam());
    ASSERT_GT(ref.glyphs, 0);
    Context c(GetParam());
    ASSERT_EQ(c.status, 0);
    EXPECT_TRUE(isCffNameKeyed(c.ctx));
    EXPECT_FALSE(isCffTopDictEmpty(c.ctx));
    EXPECT_EQ(cffGlyphCount(c.ctx), ref.glyphs);
    EXPECT_EQ(cffUnitsPerEm(c.ctx, 0), 1000);

    const std::pair<const char *, std::string> keys[] = {
        {"BlueValues", "BlueValues"}, {"StdHW", "StdHW"}, {"StdVW", "StdVW"},
        {"StemSnapH", "StemSnapH"},   {"StemSnapV", "StemSnapV"}};
    for (const auto &k : keys) {
        // The count starts at -1 so that a call which leaves it unset is noticed: cast to size_t,
        // -1 becomes a huge number that cannot equal the reference's count.
        int32_t v[14], n = -1;
        EXPECT_EQ(FindOTFVals(cffContextTopDict(c.ctx), k.first, v, 14, &n), 0);
        const auto it = ref.fd.find({0, k.second});
        // A key missing from the reference counts as zero values, and the adapter must then report
        // zero as well. The two standard widths are the exception and are skipped below.
        const size_t want = it == ref.fd.end() ? 0 : it->second.size();
        if (it == ref.fd.end() && (k.second == "StdHW" || k.second == "StdVW"))
            continue;  // unset: the kit's marker is stored
        ASSERT_EQ(static_cast<size_t>(n), want) << k.first;
        // The adapter hands out integers, so the reference value is cut towards zero before it is
        // compared.
        for (int32_t i = 0; i < n; ++i)
            EXPECT_EQ(v[i], static_cast<int32_t>(it->second[i])) << k.first;
    }
    int32_t bbox[4], n = 0;
    EXPECT_EQ(FindOTFVals(cffContextTopDict(c.ctx), "FontBBox", bbox, 4, &n), 0);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bbox[i], static_cast<int32_t>(ref.nums.at("FontBBox")[i]));

    int32_t bad = 0;
    for (const RefGlyph &g : ref.glyph) {
        // Collects every mismatch of one glyph so that it is reported in a single message; an
        // empty text means the glyph passed.
        std::ostringstream why;
        if (std::string(cffNameOfTag(c.ctx, g.gid)) != g.name)
            why << " name " << cffNameOfTag(c.ctx, g.gid);
        rws_char *ch = rws_char_new();
        // An arbitrary code, set before the outline is loaded and checked with the metrics, to
        // show that loading the outline leaves it alone.
        rws_char_set_code(ch, 77);
        const int32_t st = getCffGlyphOutline(c.ctx, g.gid, ch);
        const std::vector<Pt> want = points_of(g.path);
        // The status and the point count are compared first. The loop runs only while same holds,
        // so its index stays inside the arrays of ch and stops at the first point that differs.
        bool same = st == 0 && rws_char_get_point_count(ch) == static_cast<int32_t>(want.size());
        for (size_t i = 0; same && i < want.size(); ++i)
            same = ch->types[i] == want[i].type && std::fabs(ch->xs[i] - want[i].x) < 2e-3 &&
                   std::fabs(ch->ys[i] - want[i].y) < 2e-3;
        if (!same)
            why << " outline (status " << st << ", " << rws_char_get_point_count(ch) << " points)";
        // The expected side bearing is the smallest x in the point list, control points included,
        // and 0 for a glyph without points. The first point replaces the initial 0; otherwise an
        // outline lying wholly at positive x would give 0.
        double xmin = 0;
        for (size_t i = 0; i < want.size(); ++i)
            xmin = i == 0 ? want[i].x : std::min(xmin, want[i].x);
        if (std::fabs(rws_char_get_width(ch) - g.width) > 1e-3 ||
            std::fabs(rws_char_get_lsb(ch) - xmin) > 2e-3 || rws_char_get_code(ch) != 77)
            why << " metrics " << rws_char_get_width(ch) << ' ' << rws_char_get_lsb(ch);
        rws_char_delete(&ch);

        CffHints *h = nullptr;
        EXPECT_EQ(getCffGlyphHints(c.ctx, g.gid, &h), 0);
        // Flattens the reference stems into one edge list per direction, in their original order:
        // h (0, 31), v (100, 160), h (652, 683) gives hv = 0 31 652 683 and vv = 100 160. The
        // edges are narrowed to float because the comparison with the record is exact.
        std::vector<float> hv, vv;
        for (const auto &s : g.stems)
            for (double e : {s.second.first, s.second.second})
                (s.first == 'v' ? vv : hv).push_back(static_cast<float>(e));
        // The null test comes first, as the vectors are built straight from the record's pointers.
        // hCount and vCount are numbers of values, two for each stem.
        const bool same_hints =
            h != nullptr && std::vector<float>(h->hValues, h->hValues + h->hCount) == hv &&
            std::vector<float>(h->vValues, h->vValues + h->vCount) == vv;
        if (!same_hints)
            why << " hints";
        if (cffGlyphHasHints(c.ctx, g.gid) != !g.stems.empty())
            why << " has-hints";
        freeCffHints(&h);
        // The count goes up only for a glyph with a mismatch, because the right side of && is not
        // evaluated otherwise. At most five glyphs are printed, but later ones still count towards
        // the final check.
        if (!why.str().empty() && ++bad <= 5)
            ADD_FAILURE() << GetParam() << " glyph " << g.gid << ' ' << g.name << ':' << why.str();
    }
    EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(LatinModern, CffAdapterFonts,
                         testing::Values(latin_modern("lmroman10-regular.otf"),
                                         latin_modern("lmsans10-bold.otf"),
                                         latin_modern("lmmono10-italic.otf"),
                                         latin_modern("lmromanslant10-regular.otf")),
                         font_test_name);

// A context opened without data is a usable empty font with one font dictionary, not an error.
TEST(CffContext, NewFontHasDefaults)
{
    CffContext *ctx = nullptr;
    ASSERT_EQ(openCffContext(nullptr, 0, &ctx), 0);
    EXPECT_FALSE(isCffCidFont(ctx));
    EXPECT_FALSE(isCffNameKeyed(ctx));
    EXPECT_TRUE(isCffTopDictEmpty(ctx));
    EXPECT_EQ(cffFontDictCount(ctx), 1);
    ASSERT_NE(cffFontDict(ctx, 0), nullptr);
    EXPECT_STREQ(cffFontDict(ctx, 0)->FontName.ptr, "NewFont");
    EXPECT_EQ(cffFontDict(ctx, 0)->FontName.impl, -1);
    EXPECT_EQ(cffFontDict(ctx, 1), nullptr);
    EXPECT_EQ(cffUnitsPerEm(ctx, 0), 1000);
    EXPECT_EQ(cffGlyphCount(ctx), 0);
    EXPECT_NE(cffContextReader(ctx), nullptr);
    EXPECT_NE(cffContextWriter(ctx), nullptr);
    // No font: selecting fails, the shared default glyph is "void".
    EXPECT_NE(selectCffGlyph(ctx, 0), 0);
    EXPECT_STREQ(cffGlyphName(ctx), "void");
    EXPECT_EQ(cffGlyphCid(ctx), -1);
    ASSERT_NE(setCffFontDictUnitsPerEm(ctx, 0, 2048), nullptr);
    EXPECT_EQ(cffUnitsPerEm(ctx, 0), 2048);
    // Index 3 lies beyond the single dictionary: the call returns null rather than adding
    // dictionaries up to that index.
    EXPECT_EQ(setCffFontDictUnitsPerEm(ctx, 3, 2048), nullptr);
    closeCffContext(&ctx);
    EXPECT_EQ(ctx, nullptr);
    // Closing sets the caller's pointer to null, so a second close, and one given no pointer at
    // all, must be harmless. The destructor of Context relies on this after a failed open.
    closeCffContext(&ctx);
    closeCffContext(nullptr);

    // Not a font: the kit could not begin it, nothing is left behind.
    const char junk[] = "not a font at all";
    EXPECT_EQ(openCffContext(junk, sizeof junk, &ctx), 4);
    EXPECT_EQ(ctx, nullptr);
}

TEST(CffContext, NullContextGivesNeutralResults)
{
    EXPECT_EQ(cffContextTopDict(nullptr), nullptr);
    EXPECT_EQ(cffContextSource(nullptr), nullptr);
    EXPECT_EQ(cffContextOutput(nullptr), nullptr);
    EXPECT_EQ(cffContextGlyphCallbacks(nullptr), nullptr);
    EXPECT_FALSE(isCffTopDictEmpty(nullptr));
    EXPECT_FALSE(isCffCidFont(nullptr));
    EXPECT_EQ(cffGlyphCount(nullptr), 0);
    // Neutral does not mean zero throughout: without a context there is still one font dictionary,
    // although there are no glyphs.
    EXPECT_EQ(cffFontDictCount(nullptr), 1);
    EXPECT_EQ(cffUnitsPerEm(nullptr, 0), 0);
    EXPECT_EQ(selectCffGlyph(nullptr, 0), -1);
    EXPECT_EQ(cffGlyphFontDict(nullptr), 0);
    // The metrics call must return a readable record even without a context, since its result is
    // dereferenced without a test.
    EXPECT_EQ(cffGlyphMetrics(nullptr)->flags, 0);
    EXPECT_EQ(getCffGlyphOutline(nullptr, 0, nullptr), 0);
    EXPECT_FALSE(cffGlyphHasHints(nullptr, 0));
    CffHints *h = nullptr;
    // Without a context the caller still receives an empty record and has to free it. A tag
    // missing from an open font behaves differently: it gives a null record, as the CID test
    // shows.
    EXPECT_EQ(getCffGlyphHints(nullptr, 0, &h), 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(cffHintsHCount(h) + cffHintsVCount(h), 0);
    freeCffHints(&h);
    EXPECT_EQ(getCffGlyphHints(nullptr, 0, nullptr), 0);
    EXPECT_EQ(cffBluesCount(nullptr), 0);
    EXPECT_EQ(cffRecordField2(nullptr), 0);
    int32_t field = 0;
    EXPECT_EQ(setCffCount(&field, 48), 0);
    EXPECT_EQ(field, 48);
    // 48 is the largest count accepted; 49 is refused with 1, as is a null field.
    EXPECT_EQ(setCffCount(&field, 49), 1);
    EXPECT_EQ(setCffCount(nullptr, 1), 1);
    // The pointer starts out non-null to show that a size of zero stores null. It holds the
    // address of a local variable, so the call must overwrite the old value and not free it.
    void *block = &field;
    EXPECT_EQ(newCffBlock(&block, 0), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(newCffBlock(&block, 1), 0);
    ASSERT_NE(block, nullptr);
    std::free(block);
    const int32_t rec[3] = {7, 8, 9};
    EXPECT_EQ(cffRecordField0(rec) + cffRecordField1(rec) + cffRecordField2(rec), 24);
}

TEST(CffContext, UnitsPerEmOfMatrices)
{
    // The first case is 1 / 0.00048828125 = 2048. For the slanted one, 1000 * sqrt(1 + 0.167 *
    // 0.167) is about 1013.85, which agrees with 1014 after rounding. In the fourth case 0.001 *
    // 0.001 - 0.001 * 0.001 is zero, so the matrix has no inverse and the default of 1000 applies.
    struct Case {
        ck_matrix m;
        int32_t units;
    } cases[] = {
        {{6, {0.00048828125f, 0, 0, 0.00048828125f, 0, 0}}, 2048},
        {{6, {0.001f, 0, 0, 0.001f, 0, 0}}, 1000},
        {{6, {0.001f, 0, 0.000167f, 0.001f, 0, 0}}, 1014},  // slanted
        {{6, {0.001f, 0.001f, 0.001f, 0.001f, 0, 0}}, 1000},  // zero determinant
        {{4, {0.0005f, 0, 0, 0.0005f, 0, 0}}, 1000},          // not six entries
    };
    for (const Case &c : cases)
        EXPECT_EQ(cffMatrixUnitsPerEm(&c.m), c.units) << c.m.array[0];
    EXPECT_EQ(cffMatrixUnitsPerEm(nullptr), 1000);
    // Each value must survive being written to a matrix and read back, except 0, which comes back
    // as the default 1000. The entry count has to become 6, since a matrix with another count is
    // read as 1000.
    for (int32_t u : {1000, 2048, 0, 1}) {
        ck_matrix m{};
        setCffMatrixUnitsPerEm(&m, u);
        EXPECT_EQ(m.cnt, 6);
        EXPECT_EQ(cffMatrixUnitsPerEm(&m), u == 0 ? 1000 : u);
    }
}

TEST(CffBuffers, StreamsReadInPlaceAndCopyOnWrite)
{
    static const char font[] = "0123456789abcdef";
    CffContext *ctx = nullptr;
    ASSERT_EQ(openCffContext(nullptr, 0, &ctx), 0);
    ck_stream_callbacks *stm = &ctx->streams;
    // The source buffer reads the caller's bytes without copying them.
    CffBuffer *src = cffContextSource(ctx);
    src->source = font;
    // The array has 17 bytes with its terminating zero; the length of 16 leaves that one out.
    src->length = 16;
    ASSERT_EQ(cffStreamOpen(stm, CK_STREAM_SOURCE, 0), src);
    EXPECT_EQ(cffStreamSeek(stm, src, 4), 0);
    char *p = nullptr;
    // A read hands out everything from the position to the end, here 16 - 4 = 12 bytes, as a
    // pointer into the buffer, and moves the position to the end. The status is then 2 and the
    // next read returns 0.
    EXPECT_EQ(cffStreamRead(stm, src, &p), 12u);
    EXPECT_EQ(p, font + 4);
    EXPECT_EQ(cffStreamStatus(stm, src), 2);
    EXPECT_EQ(cffStreamRead(stm, src, &p), 0u);
    // Writing into it copies first; the caller's bytes stay as they were.
    EXPECT_EQ(cffStreamSeek(stm, src, 2), 0);
    EXPECT_EQ(cffStreamWrite(stm, src, 3, "XYZ"), 3u);
    EXPECT_EQ(src->source, nullptr);
    ASSERT_NE(src->own, nullptr);
    EXPECT_EQ(std::string(src->own, 16), "01XYZ56789abcdef");
    EXPECT_EQ(font[2], '2');
    // Writing the buffer's own bytes onto itself past its end.
    EXPECT_EQ(cffStreamSeek(stm, src, 10), 0);
    // Ten bytes written at position 10 lengthen the buffer from 16 to 20. Growing may move the
    // block that the argument points into, so the write has to cope with its source moving. Bytes
    // 0 to 9, 01XYZ56789, end up a second time at 10 to 19.
    EXPECT_EQ(cffBufferWrite(src, 10, src->own), 10u);
    EXPECT_EQ(std::string(src->own, 20), "01XYZ5678901XYZ56789");

    // Output stream ids map to the four output buffers, each emptied.
    const int32_t ids[] = {CK_STREAM_OUTPUT, CK_STREAM_TEMP, CK_STREAM_DEBUG, CK_STREAM_TEMP2};
    // The order of ids matters: the stream at index i must open the buffer at index 1 + i.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cffStreamOpen(stm, ids[i], 0), &ctx->buffers[1 + i]);
    EXPECT_EQ(cffStreamOpen(stm, 7, 0), nullptr);
    CffBuffer *out = cffContextOutput(ctx);
    EXPECT_EQ(cffStreamWrite(stm, out, 10, "abcdefghij"), 10u);
    EXPECT_EQ(out->length, 10);
    EXPECT_EQ(cffStreamTell(stm, out), 10);
    EXPECT_EQ(cffStreamStatus(stm, out), 2);
    // The length is 10, so 11 is out of range: the seek fails, leaves the position at the end and
    // turns the status to 1. A negative target fails too and leaves the position at 0.
    EXPECT_EQ(cffStreamSeek(stm, out, 11), -1);
    EXPECT_EQ(out->position, 10);
    EXPECT_EQ(cffStreamStatus(stm, out), 1);
    EXPECT_EQ(cffStreamSeek(stm, out, -1), -1);
    EXPECT_EQ(out->position, 0);
    out->position = 99;  // an invalid position is put back to the end
    EXPECT_EQ(cffBufferPosition(out), -1);
    EXPECT_EQ(out->position, 10);
    EXPECT_EQ(cffStreamWrite(stm, out, 1, "k"), 1u);  // at the restored position
    EXPECT_EQ(cffStreamClose(stm, out), 0);
    EXPECT_EQ(cffStreamClose(stm, nullptr), -1);
    EXPECT_EQ(cffStreamStatus(stm, nullptr), 1);
    // Resizing clears the new tail; taking the bytes empties the record.
    out->error = 0;
    // The buffer holds 11 bytes after the k was written at position 10, so growing to 12 adds a
    // single zero byte. The expected string is given its length because it contains that zero.
    EXPECT_EQ(cffBufferResize(out, 12), 0);
    EXPECT_EQ(std::string(out->own, 12), std::string("abcdefghijk\0", 12));
    const char *source = font;
    char *own = nullptr;
    int32_t length = 0;
    // Ownership of the bytes passes to the caller, who frees them below. The source pointer is
    // preset to font to show that the call overwrites it with null.
    cffBufferTake(out, &source, &own, &length);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(length, 12);
    EXPECT_EQ(out->own, nullptr);
    EXPECT_EQ(out->length, 0);
    std::free(own);
    closeCffContext(&ctx);
}

TEST(CffDicts, FindOTFValsKeywordsAndCapacity)
{
    Context c(latin_modern("lmroman10-regular.otf"));
    ASSERT_EQ(c.status, 0);
    const ck_top_dict *top = cffContextTopDict(c.ctx);
    int32_t v[14] = {0}, n = -1;
    EXPECT_EQ(FindOTFVals(top, "StdHW", v, 14, &n), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(v[0], 31);
    // The capacity is honoured: 12 StemSnapH values into room for 5.
    int32_t small[6] = {0, 0, 0, 0, 0, -7};
    EXPECT_EQ(FindOTFVals(top, "StemSnapH", small, 5, &n), 0);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(small[5], -7);
    // Keywords must match exactly, in case and without the leading slash. A refused one returns 1,
    // prints a line to standard output and sets the count to 0, so nothing from an earlier call
    // remains in it.
    for (const char *bad : {"/StdHW", "stdhw", "OtherBlues", ""}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(FindOTFVals(top, bad, v, 14, &n), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("FindOTFVals unknown keyword ") + bad + "\n");
        EXPECT_EQ(n, 0);
    }
    EXPECT_EQ(FindOTFVals(nullptr, "StdHW", v, 14, &n), 1);

    // A deep copy owns its texts.
    ck_top_dict *copy = nullptr;
    ASSERT_EQ(copyCffTopDict(&copy, top), 0);
    EXPECT_NE(copy->FullName.ptr, top->FullName.ptr);
    EXPECT_STREQ(copy->FullName.ptr, top->FullName.ptr);
    EXPECT_EQ(copy->FullName.impl, -1);
    // The copy reaches the nested dictionaries too: the array is a new block, and its elements
    // carry their own names and private values.
    EXPECT_NE(copy->FDArray.array, top->FDArray.array);
    EXPECT_STREQ(copy->FDArray.array[0].FontName.ptr, "LMRoman10-Regular");
    EXPECT_EQ(copy->FDArray.array[0].Private.StdVW, 69.0f);
    freeCffTopDict(&copy);
    EXPECT_EQ(copy, nullptr);
    freeCffTopDict(&copy);
    EXPECT_EQ(copyCffTopDict(&copy, nullptr), 1);
}

TEST(CffGlyphs, SelectionNamesAndMetrics)
{
    Context c(latin_modern("lmroman10-regular.otf"));
    ASSERT_EQ(c.status, 0);
    ASSERT_EQ(selectCffGlyph(c.ctx, 2), 0);
    EXPECT_STREQ(cffGlyphName(c.ctx), "AE.dup");
    EXPECT_EQ(cffGlyphCid(c.ctx), -1);
    EXPECT_EQ(cffGlyphFontDict(c.ctx), 0);
    const ck_glyph_metrics *m = cffGlyphMetrics(c.ctx);
    EXPECT_EQ(m->hAdv, 903.0f);
    EXPECT_EQ(m->left, 32.0f);
    EXPECT_EQ(m->top, 683.0f);
    // The same tag again does not run the kit: the metrics area stays as left.
    c.ctx->metrics.hAdv = -1;
    EXPECT_EQ(selectCffGlyph(c.ctx, 2), 0);
    EXPECT_EQ(cffGlyphMetrics(c.ctx)->hAdv, -1.0f);
    // A tag the font lacks: 31 and no current glyph.
    EXPECT_EQ(selectCffGlyph(c.ctx, 60000), 31);
    EXPECT_STREQ(cffGlyphName(c.ctx), "void");
    EXPECT_EQ(cffGlyphMetrics(c.ctx)->hAdv, 0.0f);
    EXPECT_EQ(cffCidOfTag(c.ctx, 2), -1);  // not CID-keyed
    // Running other callbacks clears the selection.
    ASSERT_EQ(selectCffGlyph(c.ctx, 2), 0);
    // Passing null callbacks is enough to drop the current glyph, so the name falls back to the
    // default.
    setCffGlyphCallbacks(c.ctx, nullptr);
    EXPECT_STREQ(cffGlyphName(c.ctx), "void");
}

namespace {

// Builds the font in a new temporary directory on the first call and keeps the path for later
// ones. The result is empty when the directory cannot be made; the caller removes both file and
// directory.
std::string built_cid_font()
{
    static std::string path;
    if (path.empty()) {
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/gw_cff_adapterXXXXXX";
        if (mkdtemp(tmpl) == nullptr)
            return "";
        path = std::string(tmpl) + "/cid.otf";
        run("/usr/bin/python3 '" + source_dir() + "/tests/cff/make_cid_font.py' '" + path + "'");
    }
    return path;
}

}  // namespace

TEST(CffGlyphs, CidKeyedFontByTag)
{
    const std::string path = built_cid_font();
    Context c(path);
    // The context already holds the whole file in memory, so it can be deleted before the checks,
    // and a failing assertion leaves nothing on disk. The file goes first because rmdir removes
    // only an empty directory.
    std::remove(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
    ASSERT_EQ(c.status, 0);
    EXPECT_TRUE(isCffCidFont(c.ctx));
    EXPECT_FALSE(isCffNameKeyed(c.ctx));
    EXPECT_EQ(cffFontDictCount(c.ctx), 2);
    EXPECT_STREQ(cffFontDict(c.ctx, 1)->FontName.ptr, "TestCID-Part1");
    EXPECT_EQ(cffUnitsPerEm(c.ctx, 1), 1000);
    // Tags and CIDs agree up to 2 and then part: tag 3 is CID 5 and tag 4 is CID 300. The names
    // follow the CID, not the tag.
    struct Case {
        int32_t tag, cid, fd;
        const char *name;
    } cases[] = {{0, 0, 0, "CID0"}, {1, 1, 0, "CID1"}, {2, 2, 1, "CID2"}, {3, 5, 1, "CID5"},
                 {4, 300, 0, "CID300"}};
    for (const Case &k : cases) {
        // This call also selects the glyph. The next line depends on that, as cffGlyphFontDict
        // takes no tag and answers for the current glyph.
        EXPECT_EQ(cffCidOfTag(c.ctx, k.tag), k.cid);
        EXPECT_EQ(cffGlyphFontDict(c.ctx), k.fd);
        EXPECT_STREQ(cffNameOfTag(c.ctx, k.tag), k.name);
    }
    EXPECT_EQ(cffCidOfTag(c.ctx, 5), -1);
    EXPECT_EQ(selectCffGlyph(c.ctx, 5), 31);
    // With no current glyph a CID-keyed font falls back to CID 0, where a name-keyed one gives
    // "void" and -1.
    EXPECT_STREQ(cffGlyphName(c.ctx), "CID0");
    EXPECT_EQ(cffGlyphCid(c.ctx), 0);

    // Hints: glyph 1 has two horizontal and two vertical stems, glyph 2's
    // counter mask adds nothing; a missing tag gives 31 and no record.
    CffHints *h = nullptr;
    ASSERT_EQ(getCffGlyphHints(c.ctx, 1, &h), 0);
    EXPECT_EQ(std::vector<float>(h->hValues, h->hValues + h->hCount),
              (std::vector<float>{0, 50, 650, 700}));
    EXPECT_EQ(std::vector<float>(h->vValues, h->vValues + h->vCount),
              (std::vector<float>{100, 160, 360, 420}));
    freeCffHints(&h);
    ASSERT_EQ(getCffGlyphHints(c.ctx, 2, &h), 0);
    EXPECT_EQ(h->hCount, 2);
    EXPECT_EQ(h->vCount, 4);
    freeCffHints(&h);
    // A non-null address that is not a hint record, never dereferenced; it shows that a failed
    // call sets the pointer to null.
    h = reinterpret_cast<CffHints *>(&c);
    EXPECT_EQ(getCffGlyphHints(c.ctx, 5, &h), 31);
    EXPECT_EQ(h, nullptr);
    EXPECT_FALSE(cffGlyphHasHints(c.ctx, 3));

    // The flex glyph's outline: two curves and the closing line.
    rws_char *ch = rws_char_new();
    EXPECT_EQ(getCffGlyphOutline(c.ctx, 3, ch), 0);
    EXPECT_EQ(rws_char_get_point_count(ch), 9);
    EXPECT_EQ(rws_char_get_width(ch), 520.0);
    EXPECT_EQ(rws_char_get_lsb(ch), 100.0);
    rws_char_delete(&ch);
}

TEST(CffHintRecords, CountingStoringPrintingAndTraces)
{
    CffHints h;
    initCffHints(&h);
    ck_glyph_callbacks cb{};
    // Mode 1 counts and mode 3 stores. The counting pass has to come first, because its totals set
    // how many values the storing pass may keep.
    ASSERT_EQ(setCffHintCallbacks(&cb, &h, 1), 0);
    cb.stem(&cb, CK_STEM_CNTR, 1, 2);
    cb.stem(&cb, CK_STEM_STEM3 | CK_STEM_VERT, 1, 2);
    EXPECT_EQ(h.hCount + h.vCount, 0);
    cb.stem(&cb, CK_STEM_VERT, 1, 2);
    cb.stem(&cb, 0, 3, 4);
    cb.stem(&cb, 0, 5, 6);
    // Counts are in values, two per stem: two horizontal stems give 4 and one vertical gives 2.
    // The counter and stem3 calls before them were ignored.
    EXPECT_EQ(h.hCount, 4);
    EXPECT_EQ(h.vCount, 2);
    ASSERT_EQ(setCffHintCallbacks(&cb, &h, 3), 0);
    // Starting the storing pass puts the counts back to 0; they then grow with the values stored,
    // separately for each direction.
    EXPECT_EQ(h.hCount, 0);
    cb.stem(&cb, 0, 3, 4);
    cb.stem(&cb, CK_STEM_VERT, 1, 2);
    cb.stem(&cb, 0, 5, 6);
    cb.stem(&cb, 0, 7, 8);  // beyond the counted size: not stored
    EXPECT_EQ(std::vector<float>(h.hValues, h.hValues + h.hCount), (std::vector<float>{3, 4, 5, 6}));
    testing::internal::CaptureStdout();
    printCffHints(&h);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "h[4] = 3.000 4.000 5.000 6.000\nv[2] = 1.000 2.000\n");
    // The pointer and count are reset by hand after the free so that clearCffHints does not free
    // the block again. With no horizontal values, the print leaves out the whole h line.
    std::free(h.hValues);
    h.hValues = nullptr;
    h.hCount = 0;
    testing::internal::CaptureStdout();
    printCffHints(&h);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "v[2] = 1.000 2.000\n");
    clearCffHints(&h);
    EXPECT_EQ(h.vValues, nullptr);

    // Other modes: no stem functions, and the record is cleared.
    ASSERT_EQ(setCffHintCallbacks(&cb, &h, 0), 0);
    EXPECT_EQ(cb.stem, nullptr);
    EXPECT_EQ(cb.flex, nullptr);
    EXPECT_EQ(setCffHintCallbacks(nullptr, &h, 1), -1);

    // Blend and variation callbacks print their traces.
    setCffHintCallbacks(&cb, &h, 1);
    // The first member is the edge value that the traces print. The second is 1 for a and 0 for b,
    // and the storing trace marks the former with a plus sign: 10+ against 20.
    ck_blend_arg a{10, 1, 0, {}}, b{20, 0, 0, {}};
    const float vals[4] = {1, 2, 3, 4};
    testing::internal::CaptureStdout();
    cb.stemVF(&cb, 1, &a, &b);
    // Two blends of two values print 2 * 2 = 4 numbers, so vals must hold that many; the compose
    // call below prints just the first two.
    cb.cubeBlend(&cb, 2, 2, vals);
    cb.cubeSetwv(&cb, 3);
    cb.cubeCompose(&cb, 1, 2.5f, 3, 2, vals);
    cb.cubeTransform(&cb, 0, 1, 1, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "cffrwCountStemStemVF(flags=0x00000001,edge0=10,edge1=20)\n"
              "cffrwGetStemCubeBlend( cb, nBlends=2, numVals=2, blendVals=1 2 3 4 \n"
              "cffrwGetStemCubeSetwv( cb, numDV=3 )\n"
              "cffrwGetStemCubeCompose( cb, cubeLEIndex=1, x0=2.5, y0=3, numDV=2, ndv=1 2 \n"
              "cffrwGetStemCubeTransform( cb, rotate=0, scaleX=1, scaleY=1, skewX=0, skewY=0 )\n");
    // The traced stem was counted as well: flags of 1 make it vertical, adding its two edges to a
    // count that mode 1 had started again from 0.
    EXPECT_EQ(h.vCount, 2);
    setCffHintCallbacks(&cb, &h, 3);
    testing::internal::CaptureStdout();
    cb.stemVF(&cb, 1, &a, &b);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "cffrwGetStemStemVF( cb, flags=1, edge0=10+, edge1=20 )\n");
    clearCffHints(&h);
    CffHints *p = newCffHints();
    ASSERT_NE(p, nullptr);
    freeCffHintsWrap(&p);
    EXPECT_EQ(p, nullptr);
}
