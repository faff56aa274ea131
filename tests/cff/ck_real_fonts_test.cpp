// Whole Latin Modern OpenType fonts read by the kit against fontTools'
// reading of them: names, outlines, widths, bounds, dictionaries and stems.
#include "cff_test_support.h"
#include "required.h"

using namespace cfftest;

namespace {

// The absolute floor of 1e-3 holds up to a magnitude of 1000, and above that the tolerance grows
// with the value: 5000 allows 0.005. This leaves room for the kit's floats against the doubles of
// the reference.
double rel_tol(double v) { return std::max(1e-3, std::fabs(v) * 1e-6); }

// Does not check i, so the caller must first make sure that it is below FDArray.cnt.
const ck_private *private_of(const ck_top_dict *top, int32_t i) { return &top->FDArray.array[i].Private; }

// Private values by the names fontTools gives them.
std::vector<double> private_values(const ck_private *p, const std::string &key)
{
    auto arr = [](const float *v, int32_t n) { return std::vector<double>(v, v + n); };
    if (key == "BlueValues") return arr(p->BlueValues.array, p->BlueValues.cnt);
    if (key == "OtherBlues") return arr(p->OtherBlues.array, p->OtherBlues.cnt);
    if (key == "FamilyBlues") return arr(p->FamilyBlues.array, p->FamilyBlues.cnt);
    if (key == "FamilyOtherBlues") return arr(p->FamilyOtherBlues.array, p->FamilyOtherBlues.cnt);
    if (key == "StemSnapH") return arr(p->StemSnapH.array, p->StemSnapH.cnt);
    if (key == "StemSnapV") return arr(p->StemSnapV.array, p->StemSnapV.cnt);
    if (key == "BlueScale") return {p->BlueScale};
    if (key == "BlueShift") return {p->BlueShift};
    if (key == "BlueFuzz") return {p->BlueFuzz};
    if (key == "StdHW") return {p->StdHW};
    if (key == "StdVW") return {p->StdVW};
    if (key == "defaultWidthX") return {p->defaultWidthX};
    if (key == "nominalWidthX") return {p->nominalWidthX};
    // An unknown key gives an empty list. expect_close then fails on the size, so a value that
    // fontTools reports and this table lacks is noticed instead of skipped.
    return {};
}

std::vector<double> top_values(const ck_top_dict *t, const std::string &key)
{
    if (key == "isFixedPitch") return {static_cast<double>(t->isFixedPitch)};
    if (key == "ItalicAngle") return {t->ItalicAngle};
    if (key == "UnderlinePosition") return {t->UnderlinePosition};
    if (key == "UnderlineThickness") return {t->UnderlineThickness};
    if (key == "FontBBox") return {t->FontBBox[0], t->FontBBox[1], t->FontBBox[2], t->FontBBox[3]};
    return {};
}

// Returns the address of the field, not its text, so a string absent from the font (a null ptr
// inside) stays distinct from an unknown key (a null result). The caller dereferences the result
// and must pass only keys listed here.
const ck_string *top_string(const ck_top_dict *t, const std::string &key)
{
    if (key == "version") return &t->version;
    if (key == "Notice") return &t->Notice;
    if (key == "Copyright") return &t->Copyright;
    if (key == "FullName") return &t->FullName;
    if (key == "FamilyName") return &t->FamilyName;
    if (key == "Weight") return &t->Weight;
    return nullptr;
}

void expect_close(const std::vector<double> &mine, const std::vector<double> &ref,
                  const std::string &what)
{
    // Stops before the loop could index past the end of mine. ASSERT leaves only this helper, so
    // the caller goes on to the next key.
    ASSERT_EQ(mine.size(), ref.size()) << what;
    for (size_t i = 0; i < ref.size(); ++i)
        EXPECT_NEAR(mine[i], ref[i], rel_tol(ref[i])) << what << " [" << i << "]";
}

}  // namespace

// Compares the kit's reading of one font with fontTools'; used for the Latin
// Modern fonts here and for the CID-keyed font built by a script.
void compare_with_fonttools(const std::string &path)
{
    const RefFont ref = fonttools_reference(path);
    ASSERT_GT(ref.glyphs, 0) << "no fontTools reading of " << path;
    const std::vector<char> data = read_file(path);
    KitFont font(data.data(), data.size());
    ASSERT_EQ(font.status, CK_OK);
    const ck_top_dict *top = font.top;
    EXPECT_EQ(top->sup.nGlyphs, ref.glyphs);
    EXPECT_EQ((top->sup.flags & CK_SUP_CID) != 0, ref.cid != 0);
    // A CID font has its name in the top dictionary's CID part. Otherwise the name is taken from
    // the first FDArray entry, which the kit provides for plain fonts too.
    const ck_string &fname = ref.cid ? top->cid.CIDFontName : top->FDArray.array[0].FontName;
    EXPECT_STREQ(fname.ptr, ref.name.c_str());

    // Dictionaries.
    for (const char *key : {"version", "Notice", "Copyright", "FullName", "FamilyName", "Weight"}) {
        const ck_string *s = top_string(top, key);
        auto it = ref.strings.find(key);
        if (it == ref.strings.end())
            EXPECT_EQ(s->ptr, nullptr) << key;
        else
            EXPECT_STREQ(s->ptr ? s->ptr : "(null)", it->second.c_str()) << key;
    }
    for (const auto &n : ref.nums)
        expect_close(top_values(top, n.first), n.second, n.first);
    // Becomes the highest dictionary index in the reference plus one. Comparing it with
    // FDArray.cnt after the loop catches dictionaries that only the kit reports, which the loop
    // itself would not visit.
    int32_t fds = 0;
    for (const auto &e : ref.fd) {
        const int32_t i = e.first.first;
        fds = std::max(fds, i + 1);
        ASSERT_LT(i, top->FDArray.cnt);
        if (e.first.second == "FontMatrix") {
            const ck_matrix &m = top->FDArray.array[i].FontMatrix;
            std::vector<double> mine(m.array, m.array + 6);
            // A count of 0 means that the dictionary has no FontMatrix, so the CFF default of
            // 1/1000 scaling stands in. The tolerance below is 1e-9 because rel_tol would let a 0
            // pass for 0.001.
            if (m.cnt == 0)
                mine = {0.001, 0, 0, 0.001, 0, 0};
            ASSERT_EQ(e.second.size(), 6u);
            for (int k = 0; k < 6; ++k)
                EXPECT_NEAR(mine[k], e.second[k], 1e-9) << "FontMatrix " << k;
            continue;
        }
        expect_close(private_values(private_of(top, i), e.first.second), e.second,
                     "fd " + std::to_string(i) + " " + e.first.second);
    }
    EXPECT_EQ(top->FDArray.cnt, fds);

    // Every glyph: name, width, outline, bounds, stems.
    ASSERT_EQ(static_cast<int32_t>(ref.glyph.size()), ref.glyphs);
    // Counts all differing glyphs, while only the first five are printed in full, so a systematic
    // error does not flood the log.
    int32_t bad = 0;
    for (const RefGlyph &g : ref.glyph) {
        Record r;
        ck_glyph_callbacks cb = recorder(&r);
        const int32_t st = ck_reader_glyph_by_tag(font.reader, static_cast<uint16_t>(g.gid), &cb);
        // Collects the mismatches of one glyph; if it is still empty at the end, the glyph agrees.
        // This reports several differences together instead of stopping at the first.
        std::ostringstream why;
        if (st != CK_OK)
            why << " status " << st;
        if (!r.begun || !r.ended)
            why << " beg/end";
        if (ref.cid) {
            char want[16];
            // fontTools names CID glyphs by number padded to five digits, so CID 34 is cid00034.
            // CID 0 is the exception and keeps the name .notdef.
            std::snprintf(want, sizeof want, "cid%05d", r.info.cid);
            if (r.info.cid == 0)
                std::snprintf(want, sizeof want, ".notdef");
            if (!(r.info.flags & CK_GLYPH_CID) || g.name != want)
                why << " cid " << r.info.cid;
            if (r.info.iFD != g.fd)
                why << " fd " << r.info.iFD;
        } else if (r.name != g.name) {
            why << " name " << r.name;
        }
        // The width must arrive exactly once and is checked against two sources: the charstring
        // width within 1e-3, and the whole number in hmtx after rounding, so that 277.78 matches
        // 278.
        if (r.widths != 1 || std::fabs(r.width - g.width) > 1e-3 ||
            std::lround(r.width) != g.hmtx)
            why << " width " << r.width;
        if (!same_path(r.path, g.path, 2e-3))
            why << "\n  kit  " << path_text(r.path) << "\n  ref  " << path_text(g.path);
        // Counter stems are left out, and the rest is brought into the form of the reference: a
        // direction letter with two numbers. The order is kept and has to match.
        std::vector<std::pair<char, std::pair<double, double>>> stems;
        for (const auto &s : r.stems)
            if (!(s.first & CK_STEM_CNTR))
                stems.push_back({s.first & CK_STEM_VERT ? 'v' : 'h', {s.second.first, s.second.second}});
        bool same_stems = stems.size() == g.stems.size();
        // same_stems starts as the comparison of the sizes, so the loop never indexes g.stems past
        // its end, and it stops at the first difference.
        for (size_t i = 0; same_stems && i < stems.size(); ++i)
            same_stems = stems[i].first == g.stems[i].first &&
                         std::fabs(stems[i].second.first - g.stems[i].second.first) < 1e-3 &&
                         std::fabs(stems[i].second.second - g.stems[i].second.second) < 1e-3;
        if (!same_stems)
            why << " stems " << stems.size() << " vs " << g.stems.size();

        // Runs the glyph a second time, now with the kit's own metrics callbacks. The zeroed m
        // keeps results of an earlier glyph from showing through.
        ck_glyph_metrics m{};
        ck_glyph_callbacks mc = ck_glyph_metrics_callbacks;
        mc.direct_ctx = &m;
        ck_reader_glyph_by_tag(font.reader, static_cast<uint16_t>(g.gid), &mc);
        // Bit 0 of flags says whether the glyph has bounds. For a glyph without them, such as a
        // space, only that bit is compared and the four edges are ignored.
        if (g.has_bounds != ((m.flags & 1) != 0) ||
            (g.has_bounds && (std::fabs(m.left - g.bounds[0]) > 1e-2 ||
                              std::fabs(m.bottom - g.bounds[1]) > 1e-2 ||
                              std::fabs(m.right - g.bounds[2]) > 1e-2 ||
                              std::fabs(m.top - g.bounds[3]) > 1e-2)))
            why << " bounds " << m.left << ' ' << m.bottom << ' ' << m.right << ' ' << m.top;
        if (!why.str().empty() && ++bad <= 5)
            ADD_FAILURE() << path << " glyph " << g.gid << ' ' << g.name << ':' << why.str();
    }
    EXPECT_EQ(bad, 0) << "glyphs that differ from fontTools' reading";
}

class LatinModernOtf : public testing::TestWithParam<std::string> {};

TEST_P(LatinModernOtf, EqualsFontToolsReading)
{
    compare_with_fonttools(GetParam());
}

INSTANTIATE_TEST_SUITE_P(WholeFonts, LatinModernOtf,
                         testing::ValuesIn(otf_fonts(kLatinModernOtf)), font_test_name);
// Without the fonts ValuesIn gets an empty list, and googletest would otherwise report the
// parameterized suite as a failure of its own.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LatinModernOtf);

// Without the fonts the suite above has no case at all.
TEST(LatinModernOtfSet, IsThere)
{
    GW_REQUIRE_GTEST(!otf_fonts(kLatinModernOtf).empty(), "Latin Modern (OpenType)");
}
