// Type 2 operators one by one: the arithmetic and storage operators, the
// flex variants and the hint operators, each with its result and its
// refusal when the charstring gives it too little.
#include "cff_builder.h"
#include "cff_test_support.h"

using namespace cfftest;

namespace {

const uint8_t kEndchar = 14, kRmoveto = 21, kRlineto = 5, kHstem = 1, kHintmask = 19,
              kCntrmask = 20;
enum : uint8_t {
    kAnd = 3, kOr = 4, kNot = 5, kAbs = 9, kAdd = 10, kSub = 11, kDiv = 12, kNeg = 14, kEq = 15,
    kDrop = 18, kPut = 20, kGet = 21, kIfelse = 22, kMul = 24, kSqrt = 26, kDup = 27,
    kExch = 28, kIndex = 29, kRoll = 30, kHflex = 34, kHflex1 = 36, kFlex1 = 37, kDotsection = 0
};

// Numbers then escaped operators, in the order given.
Bytes esc(std::initializer_list<int32_t> nums, std::initializer_list<uint8_t> escaped)
{
    Bytes b = cs(nums, {});
    for (uint8_t op : escaped)
        b.insert(b.end(), {12, op});
    return b;
}

// Glyph 1 of a font whose glyph 1 is the charstring; the status and the path.
std::pair<int32_t, std::string> draw(const std::string &what, const Bytes &glyph,
                                     ck_glyph_callbacks cb = {})
{
    CffParts parts;
    parts.charstrings = {cs({}, {kEndchar}), glyph};
    const Bytes font = build_cff(parts);
    keep_seed("op_" + what, font);
    Record r;
    const int32_t st = run_glyph(font, 1, &r, cb);
    return {st, path_text(r.path)};
}

// A single value, with 0 as its partner for rlineto.
Bytes one(const Bytes &body) { return cat({body, cs({0}, {})}); }

Bytes square_to_overflow()
{
    Bytes b = cs({32767}, {});
    for (int i = 0; i < 7; ++i)
        b.insert(b.end(), {12, kDup, 12, kMul});
    return b;
}

}  // namespace

// Each body runs after "0 0 rmoveto"; what it leaves goes to rlineto.
TEST(CharstringOperators, ArithmeticAndStorageGiveTheirValues)
{
    struct Case {
        const char *what;
        Bytes body;
        const char *lines;
    } cases[] = {
        {"and true", one(esc({2, 3}, {kAnd})), "L 1 0"},
        {"and false", one(esc({2, 0}, {kAnd})), "L 0 0"},
        {"or false", one(esc({0, 0}, {kOr})), "L 0 0"},
        {"or true", one(esc({0, 5}, {kOr})), "L 1 0"},
        {"not of zero", one(esc({0}, {kNot})), "L 1 0"},
        {"not of seven", one(esc({7}, {kNot})), "L 0 0"},
        {"abs", one(esc({-5}, {kAbs})), "L 5 0"},
        {"add", one(esc({2, 3}, {kAdd})), "L 5 0"},
        {"sub", one(esc({2, 3}, {kSub})), "L -1 0"},
        {"div", one(esc({7, 2}, {kDiv})), "L 3.5 0"},
        {"neg", one(esc({4}, {kNeg})), "L -4 0"},
        {"eq equal", one(esc({3, 3}, {kEq})), "L 1 0"},
        {"eq unequal", one(esc({3, 4}, {kEq})), "L 0 0"},
        {"mul", one(esc({3, 4}, {kMul})), "L 12 0"},
        {"sqrt", one(esc({16}, {kSqrt})), "L 4 0"},
        {"sqrt of a negative", one(esc({-4}, {kSqrt})), "L 0 0"},
        {"drop", one(esc({5, 7}, {kDrop})), "L 5 0"},
        {"put then get", one(cat({esc({9, 3}, {kPut}), esc({3}, {kGet})})), "L 9 0"},
        {"get of an unset slot", one(esc({5}, {kGet})), "L 0 0"},
        {"ifelse takes the first", one(esc({1, 2, 3, 4}, {kIfelse})), "L 1 0"},
        {"ifelse takes the second", one(esc({1, 2, 5, 4}, {kIfelse})), "L 2 0"},
        {"dup", one(esc({6}, {kDup, kAdd})), "L 12 0"},
        {"exch", one(esc({1, 2}, {kExch, kSub})), "L 1 0"},
        {"index", esc({10, 20, 30, 1}, {kIndex}), "L 10 20; L 40 40"},
        {"index below zero copies the top", esc({7, -1}, {kIndex}), "L 7 7"},
        {"roll up", esc({1, 2, 3, 4, 4, 1}, {kRoll}), "L 4 1; L 6 4"},
        {"roll down", esc({1, 2, 3, 4, 4, -1}, {kRoll}), "L 2 3; L 6 4"},
        {"16.16 fixed operand", one(Bytes{255, 0, 1, 0x80, 0}), "L 1.5 0"},
        {"dotsection clears the stack", cat({esc({8}, {kDotsection}), cs({5, 0}, {})}), "L 5 0"},
    };
    for (const Case &c : cases) {
        const auto got = draw(c.what, cat({cs({0, 0}, {kRmoveto}), c.body, Bytes{kRlineto, kEndchar}}));
        EXPECT_EQ(got.first, CK_OK) << c.what;
        EXPECT_EQ(got.second, std::string("M 0 0; ") + c.lines + "; Z; ") << c.what;
    }
}

TEST(CharstringOperators, TooFewOperandsOrValuesOutOfRangeAreRefused)
{
    struct Case {
        const char *what;
        Bytes body;
    } cases[] = {
        {"and with one operand", esc({1}, {kAnd})},
        {"not with none", esc({}, {kNot})},
        {"drop with none", esc({}, {kDrop})},
        {"put with one operand", esc({1}, {kPut})},
        {"get with none", esc({}, {kGet})},
        {"get beyond the transient array", esc({32}, {kGet})},
        {"get below it", esc({-1}, {kGet})},
        {"ifelse with three operands", esc({1, 2, 3}, {kIfelse})},
        {"dup with none", esc({}, {kDup})},
        {"dup of a full stack", cat({Bytes(48, 139), esc({}, {kDup})})},
        {"exch with one operand", esc({1}, {kExch})},
        {"index with none", esc({}, {kIndex})},
        {"roll with one operand", esc({1}, {kRoll})},
        {"roll by a million", cat({esc({1, 2, 2, 1000, 1000}, {kMul, kRoll})})},
        {"product beyond a double", square_to_overflow()},
        {"hflex with six operands", esc({1, 2, 3, 4, 5, 6}, {kHflex})},
        {"hflex1 with eight", esc({1, 2, 3, 4, 5, 6, 7, 8}, {kHflex1})},
        {"flex1 with ten", esc({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {kFlex1})},
    };
    for (const Case &c : cases) {
        const auto got = draw(c.what, cat({cs({0, 0}, {kRmoveto}), c.body, Bytes{kEndchar}}));
        EXPECT_EQ(got.first, CK_ERR_CHARSTRING) << c.what;
    }
}

// Without a flex function each flex arrives as its two curves.
TEST(CharstringOperators, FlexVariantsDrawTheirTwoCurves)
{
    struct Case {
        const char *what;
        Bytes body;
        const char *curves;
    } cases[] = {
        {"hflex", esc({10, 20, 30, 40, 50, 60, 70}, {kHflex}),
         "C 10 0 30 30 70 30; C 120 30 180 0 250 0"},
        {"hflex1", esc({10, 5, 20, 10, 30, 40, 50, -5, 60}, {kHflex1}),
         "C 10 5 30 15 60 15; C 100 15 150 10 210 0"},
        {"flex1 ending horizontally", esc({10, 1, 20, 2, 30, 0, 40, -1, 50, -2, 60}, {kFlex1}),
         "C 10 1 30 3 60 3; C 100 2 150 0 210 0"},
        {"flex1 ending vertically", esc({1, 10, 2, 20, 0, 30, -1, 40, -2, 50, 60}, {kFlex1}),
         "C 1 10 3 30 3 60; C 2 100 0 150 0 210"},
    };
    for (const Case &c : cases) {
        const auto got = draw(c.what, cat({cs({0, 0}, {kRmoveto}), c.body, Bytes{kEndchar}}));
        EXPECT_EQ(got.first, CK_OK) << c.what;
        EXPECT_EQ(got.second, std::string("M 0 0; ") + c.curves + "; Z; ") << c.what;
    }
}

// Each drawing operator with its segments, and refused with too few operands.
TEST(CharstringOperators, DrawingOperatorsAndTheirShortForms)
{
    const uint8_t kHmoveto = 22, kVmoveto = 4, kHlineto = 6, kVlineto = 7, kRrcurveto = 8,
                  kRcurveline = 24, kRlinecurve = 25, kVvcurveto = 26, kHhcurveto = 27,
                  kVhcurveto = 30, kHvcurveto = 31;
    struct Case {
        const char *what;
        Bytes glyph;
        const char *path;  // null: refused
    } cases[] = {
        {"line before any moveto", cs({5, 6}, {kRlineto, kEndchar}), "M 0 0; L 5 6; Z; "},
        {"hmoveto", cs({7}, {kHmoveto, kEndchar}), "M 7 0; Z; "},
        {"vmoveto", cs({7}, {kVmoveto, kEndchar}), "M 0 7; Z; "},
        {"hlineto", cs({1, 2, 3}, {kHlineto, kEndchar}), "M 0 0; L 1 0; L 1 2; L 4 2; Z; "},
        {"vlineto", cs({1, 2}, {kVlineto, kEndchar}), "M 0 0; L 0 1; L 2 1; Z; "},
        {"rrcurveto", cs({1, 2, 3, 4, 5, 6}, {kRrcurveto, kEndchar}), "M 0 0; C 1 2 4 6 9 12; Z; "},
        {"rcurveline", cs({1, 2, 3, 4, 5, 6, 7, 8}, {kRcurveline, kEndchar}),
         "M 0 0; C 1 2 4 6 9 12; L 16 20; Z; "},
        {"rlinecurve", cs({1, 2, 3, 4, 5, 6, 7, 8}, {kRlinecurve, kEndchar}),
         "M 0 0; L 1 2; C 4 6 9 12 16 20; Z; "},
        {"vvcurveto with a first dx", cs({9, 1, 2, 3, 4}, {kVvcurveto, kEndchar}),
         "M 0 0; C 9 1 11 4 11 8; Z; "},
        {"hhcurveto with a first dy", cs({9, 1, 2, 3, 4}, {kHhcurveto, kEndchar}),
         "M 0 0; C 1 9 3 12 7 12; Z; "},
        {"vhcurveto with a last dx", cs({1, 2, 3, 4, 5}, {kVhcurveto, kEndchar}),
         "M 0 0; C 0 1 2 4 6 9; Z; "},
        {"hvcurveto twice", cs({1, 2, 3, 4, 5, 6, 7, 8}, {kHvcurveto, kEndchar}),
         "M 0 0; C 1 0 3 3 3 7; C 3 12 9 19 17 19; Z; "},
        {"rmoveto with one operand", cs({1}, {kRmoveto, kEndchar}), nullptr},
        {"hmoveto with none", cs({}, {kHmoveto, kEndchar}), nullptr},
        {"rlineto with one operand", cs({1}, {kRlineto, kEndchar}), nullptr},
        {"hlineto with none", cs({}, {kHlineto, kEndchar}), nullptr},
        {"rrcurveto with five operands", cs({1, 2, 3, 4, 5}, {kRrcurveto, kEndchar}), nullptr},
        {"rcurveline with seven", cs({1, 2, 3, 4, 5, 6, 7}, {kRcurveline, kEndchar}), nullptr},
        {"rlinecurve with seven", cs({1, 2, 3, 4, 5, 6, 7}, {kRlinecurve, kEndchar}), nullptr},
        {"vvcurveto with three", cs({1, 2, 3}, {kVvcurveto, kEndchar}), nullptr},
        {"hvcurveto with three", cs({1, 2, 3}, {kHvcurveto, kEndchar}), nullptr},
        {"vhcurveto with six", cs({1, 2, 3, 4, 5, 6}, {kVhcurveto, kEndchar}), nullptr},
    };
    for (const Case &c : cases) {
        const auto got = draw(c.what, c.glyph);
        EXPECT_EQ(got.first, c.path ? CK_OK : CK_ERR_CHARSTRING) << c.what;
        if (c.path) {
            EXPECT_EQ(got.second, c.path) << c.what;
        }
    }
}

TEST(CharstringOperators, StemsBeyondNinetySixAreRefused)
{
    // n hstem operators of 24 stems each, then the tail.
    auto stems = [](int ops, const Bytes &tail) {
        Bytes b;
        for (int k = 0; k < ops; ++k) {
            for (int i = 0; i < 24; ++i)
                b = cat({b, cs({i == 0 && k == 0 ? 0 : 5, 2}, {})});
            b.push_back(kHstem);
        }
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    struct Case {
        const char *what;
        Bytes glyph;
        int32_t status;
    } cases[] = {
        {"96 stems", stems(4, {kEndchar}), CK_OK},
        {"97 stems", stems(4, cat({cs({0, 2}, {kHstem, kEndchar})})), CK_ERR_CHARSTRING},
        {"97th stem implied by the first hintmask",
         stems(4, cat({cs({0, 2}, {kHintmask}), Bytes(13, 0xff), Bytes{kEndchar}})),
         CK_ERR_CHARSTRING},
    };
    for (const Case &c : cases)
        EXPECT_EQ(draw(c.what, c.glyph).first, c.status) << c.what;
}

// The mask length is fixed by the stems before the first mask; stems declared
// after it are not covered by a later counter mask.
TEST(CharstringOperators, CounterMaskCoversOnlyTheStemsOfItsBytes)
{
    Bytes glyph = cs({0, 10}, {kHstem, kHintmask, 0x80});
    for (int i = 0; i < 8; ++i)
        glyph = cat({glyph, cs({5, 2}, {kHstem})});
    glyph.insert(glyph.end(), {kCntrmask, 0xff});
    for (bool ends : {false, true}) {
        CffParts parts;
        Bytes g = glyph;
        if (ends)
            g.push_back(kEndchar);
        parts.charstrings = {cs({}, {kEndchar}), g};
        const Bytes font = build_cff(parts);
        keep_seed(ends ? "op_cntrmask_after_late_stems" : "op_cntrmask_at_font_end", font);
        Record r;
        // Without endchar the mask byte is the font's last byte.
        EXPECT_EQ(run_glyph(font, 1, &r), ends ? CK_OK : CK_ERR_CHARSTRING);
        int counters = 0;
        for (const auto &s : r.stems)
            counters += (s.first & CK_STEM_CNTR) != 0;
        EXPECT_EQ(r.stems.size(), 9u + counters);
        EXPECT_EQ(counters, 8);
    }
}
