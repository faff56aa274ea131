/*
 * Checks the UCLList of code and glyph pairs and the plain UCLCodeList, from growth and iteration
 * through sorting, searching, merging and set operations to the printed dump. Number pairs go in
 * through fill and come back through pairs_of, with -1 standing for an unset half, while the List
 * wrapper handles setup and release. Inputs for the binary searches and the glyph-run edits are
 * written in sorted order, which those operations rely on. The code-list set operations are
 * compared with the standard algorithms on random data, using the module's own ordering on both
 * sides.
 */
#include "fontfiles/codes/ucl_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// (code number or -1 for none, glyph index or -1 for none)
struct Pair {
    // Signed 64-bit fields keep -1 apart from every 32-bit code, 0xFFFFFFFF included.
    int64_t code;
    int64_t glyph;
};

// Expects an empty list: a half given as -1 is skipped and stays as uclSetCount left it, so it is
// blank only if the entry is new. An ASSERT failure here leaves just this helper, not the calling
// test.
void fill(UCLList *l, const std::vector<Pair> &pairs)
{
    ASSERT_EQ(uclSetCount(l, static_cast<uint32_t>(pairs.size())), 0);
    for (size_t i = 0; i < pairs.size(); ++i) {
        UCLEntry *e = uclGetEntry(l, static_cast<uint32_t>(i));
        if (pairs[i].code >= 0)
            uclCodeSetNum(&e->code, static_cast<uint32_t>(pairs[i].code));
        if (pairs[i].glyph >= 0)
            uclGidSetNum(&e->gid, static_cast<uint32_t>(pairs[i].glyph));
    }
    // The searches compare a key's type with the list's type, so the types have to be set along
    // with the entries.
    uclSetCodeType(l, UCLNumType, 4);
    uclSetGidType(l, UCLNumType, 4);
    uclSetFlags(l, UCL_FILLED, 1);
}

std::vector<Pair> pairs_of(const UCLList *l)
{
    std::vector<Pair> out;
    for (uint32_t i = 0; i < uclGetCount(l); ++i) {
        const UCLEntry *e = uclGetEntry(l, i);
        // Names and variant codes also come back as -1, so only numeric halves can be told apart
        // this way.
        out.push_back({e->code.type == UCLNumType ? int64_t(e->code.value.num) : -1,
                       e->gid.type == UCLNumType ? int64_t(e->gid.value.num) : -1});
    }
    return out;
}

bool operator==(const Pair &a, const Pair &b)
{
    return a.code == b.code && a.glyph == b.glyph;
}

std::ostream &operator<<(std::ostream &o, const Pair &p)
{
    return o << "(" << p.code << "->" << p.glyph << ")";
}

// Releases the entries at the end of scope, even when an ASSERT returns early. Do not copy it:
// both copies would free the same array.
struct List {
    UCLList l;
    List() { uclInit(&l); }
    explicit List(const std::vector<Pair> &p)
    {
        uclInit(&l);
        fill(&l, p);
    }
    ~List() { uclFree(&l); }
};

TEST(UclList, NewListGrowsWithBlankEntries)
{
    UCLList *l = uclNew();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(uclGetCodeType(l), UCLNoType);
    EXPECT_EQ(uclGetGidType(l), UCLNoType);
    EXPECT_EQ(uclGetCount(l), 0u);
    EXPECT_EQ(l->entries, nullptr);
    EXPECT_EQ(uclGetEntry(l, 0), nullptr);
    ASSERT_EQ(uclSetCount(l, 3), 0);
    uclRewind(l);
    for (int i = 0; i < 3; ++i) {
        UCLEntry *e = uclNext(l);
        ASSERT_EQ(e, uclGetEntry(l, i));
        EXPECT_EQ(e->code.type, UCLNoType);
        EXPECT_EQ(uclGidGetType(&e->gid), UCLNoType);
        // Blank halves still carry UCL_NO_GLYPH in the number field, so reading it without
        // checking the type finds no glyph.
        EXPECT_EQ(e->gid.value.num, UCL_NO_GLYPH);
    }
    EXPECT_EQ(uclNext(l), nullptr);
    // The failed step left the cursor at the count instead of moving past it.
    EXPECT_EQ(l->cursor, 3u);
    // Truncating at the cursor after two steps keeps two.
    uclRewind(l);
    uclNext(l);
    uclNext(l);
    EXPECT_EQ(uclTruncate(l), 0);
    EXPECT_EQ(uclGetCount(l), 2u);
    EXPECT_EQ(l->cursor, 0u);
    EXPECT_EQ(uclSetCount(l, 0), 0);
    EXPECT_EQ(l->entries, nullptr);
    uclDelete(&l);
    EXPECT_EQ(l, nullptr);
    EXPECT_EQ(uclSetCount(nullptr, 1), 3);
    EXPECT_EQ(uclGetCount(nullptr), 0u);
    EXPECT_EQ(uclGetCodeType(nullptr), UCLNoType);
}

// Resizing keeps the entries below the new count, adds blank ones above it
// and starts the iteration over.
TEST(UclList, ResizeRewinds)
{
    List l({{10, 1}, {20, 2}, {30, 3}});
    uclNext(&l.l);
    uclNext(&l.l);
    ASSERT_EQ(uclResize(&l.l, 5), 0);
    EXPECT_EQ(l.l.cursor, 0u);
    EXPECT_EQ(pairs_of(&l.l), (std::vector<Pair>{{10, 1}, {20, 2}, {30, 3}, {-1, -1}, {-1, -1}}));
    EXPECT_EQ(uclGetEntry(&l.l, 4)->code.type, UCLNoType);
    EXPECT_EQ(uclGetEntry(&l.l, 4)->gid.value.num, UCL_NO_GLYPH);
    EXPECT_EQ(uclNext(&l.l), uclGetEntry(&l.l, 0));
    ASSERT_EQ(uclResize(&l.l, 1), 0);
    EXPECT_EQ(l.l.cursor, 0u);
    EXPECT_EQ(pairs_of(&l.l), (std::vector<Pair>{{10, 1}}));
    EXPECT_EQ(uclResize(nullptr, 1), 3);
}

// Setting an entry's code copies the whole code and leaves its glyph alone.
TEST(UclList, EntrySetCodeCopiesTheCode)
{
    List l({{10, 7}});
    UCLEntry *e = uclGetEntry(&l.l, 0);
    UCLCode c;
    uclCodeSetVar(&c, 0x4E00, 0xE0100);
    uclEntrySetCode(e, &c);
    uclCodeSetNum(&c, 1);  // a copy, not a reference
    EXPECT_EQ(uclCodeGetType(uclEntryCode(e)), UCLVarType);
    EXPECT_EQ(uclCodeGetValue(uclEntryCode(e)), 0x4E00u);
    EXPECT_EQ(uclCodeGetVariant(uclEntryCode(e)), 0xE0100u);
    EXPECT_EQ(uclGidGetNum(uclEntryGid(e)), 7u);
    uclCodeSetName(&c, "uni4E00");
    uclEntrySetCode(e, &c);
    EXPECT_STREQ(uclCodeGetName(uclEntryCode(e)), "uni4E00");
    uclEntrySetCode(nullptr, &c);  // nothing to set
}

TEST(UclList, CodeAndGidAccessors)
{
    UCLCode c;
    uclCodeSetVar(&c, 7, 9);
    EXPECT_EQ(uclCodeGetValue(&c), 7u);
    EXPECT_EQ(uclCodeGetVariant(&c), 9u);
    // Getters check the type: a variant has no name, and after the name is set the number and
    // variant read as 0.
    EXPECT_EQ(uclCodeGetName(&c), nullptr);
    uclCodeSetName(&c, "A");
    EXPECT_EQ(uclCodeGetValue(&c), 0u);
    EXPECT_EQ(uclCodeGetVariant(&c), 0u);
    EXPECT_STREQ(uclCodeGetName(&c), "A");
    uclCodeCopy(&c, nullptr);
    EXPECT_EQ(uclCodeGetType(&c), UCLNoType);
    EXPECT_EQ(uclCodeGetType(nullptr), UCLNoType);
    EXPECT_EQ(uclValidCodeType(9), UCLNoType);
    EXPECT_EQ(uclCodeTypeIsNumeric(UCLVarType), 1);
    EXPECT_EQ(uclCodeTypeIsNumeric(UCLNamType), 0);

    UCLGid g;
    uclGidInit(&g, UCLVarType);  // type 1 is not a glyph-id type
    EXPECT_EQ(g.type, UCLNoType);
    EXPECT_EQ(uclGidGetNum(&g), UCL_NO_GLYPH);
    uclGidSetName(&g, "space");
    EXPECT_STREQ(uclGidGetName(&g), "space");
    EXPECT_EQ(uclGidGetNum(&g), UCL_NO_GLYPH);
    EXPECT_EQ(uclValidGidType(UCLVarType), UCLNoType);

    char buf[64];
    uclGidSetNum(&g, 42);
    EXPECT_STREQ(uclGidFormat(buf, sizeof buf, &g), "   42 = 0x0000002a");
    uclGidSetName(&g, "space");
    EXPECT_STREQ(uclGidFormat(buf, sizeof buf, &g), "space");
    // Writing the field directly gets past the type check in uclGidInit, so the formatter meets a
    // type it does not know.
    g.type = 7;
    EXPECT_STREQ(uclGidFormat(buf, sizeof buf, &g), "invalid type 7");
    uclGidSetNum(&g, 42);
    // Six bytes hold five characters and the terminator, which cuts the text after the number.
    EXPECT_STREQ(uclGidFormat(buf, 6, &g), "   42");  // bounded by the size
}

// Orderings: unsigned numbers and types, null names first.
TEST(UclList, Orderings)
{
    UCLCode a, b;
    uclCodeSetNum(&a, 0xFFFFFFFFu);
    uclCodeSetNum(&b, 1);
    // Compared as signed 32-bit numbers, 0xFFFFFFFF would be -1 and sort before 1.
    EXPECT_GT(uclCodeCompareValue(&a, &b), 0);
    uclCodeSetVar(&a, 5, 1);
    uclCodeSetVar(&b, 5, 2);
    EXPECT_EQ(uclCodeCompareValue(&a, &b), 0);
    EXPECT_LT(uclCodeCompareVariant(&a, &b), 0);
    EXPECT_LT(uclCodeCompare(&a, &b), 0);
    uclCodeSetName(&a, nullptr);
    uclCodeSetName(&b, "a");
    EXPECT_LT(uclCodeCompareValue(&a, &b), 0);
    EXPECT_GT(uclCodeCompareValue(&b, &a), 0);
    uclCodeInit(&a, UCLNoType);
    uclCodeInit(&b, UCLNoType);
    b.value.num = 5;
    EXPECT_EQ(uclCodeCompareValue(&a, &b), 0);
    uclCodeSetName(&b, "z");
    EXPECT_GT(uclCodeCompareType(&a, &b), 0);  // type 3 after every other
}

TEST(UclList, SortOrdersAndUniqueness)
{
    struct SortCase {
        const char *what;
        std::vector<Pair> in;
        // Adding 1 removes duplicates and adding 2 sorts by glyph instead of code, so 3 does both.
        uint32_t flags;
        std::vector<Pair> out;
    };
    // Within one code the glyph decides, so 65->2 comes before 65->9. An entry lacking the sort
    // half goes last: the codeless entry follows both although its glyph, 1, is the smallest.
    const SortCase cases[] = {
        {"by glyph: no glyph last", {{1, 5}, {2, -1}, {3, 2}}, 2, {{3, 2}, {1, 5}, {2, -1}}},
        {"by code, equal kept", {{66, 8}, {65, 7}, {65, 7}}, 0, {{65, 7}, {65, 7}, {66, 8}}},
        {"by code, unique", {{65, 7}, {65, 7}, {66, 8}}, 1, {{65, 7}, {66, 8}}},
        {"by glyph, unique", {{65, 7}, {66, 3}, {65, 7}}, 3, {{66, 3}, {65, 7}}},
        {"code then glyph", {{65, 9}, {65, 2}, {-1, 1}}, 0, {{65, 2}, {65, 9}, {-1, 1}}},
    };
    for (const SortCase &c : cases) {
        SCOPED_TRACE(c.what);
        List l(c.in);
        uclSort(&l.l, c.flags);
        EXPECT_EQ(pairs_of(&l.l), c.out);
    }
}

TEST(UclList, LinearSearchesCheckTheListTypes)
{
    List l({{65, 7}, {66, 8}, {65, 9}});
    UCLCode code;
    uclCodeSetNum(&code, 65);
    UCLGid gid;
    uclGidSetNum(&gid, 9);
    EXPECT_EQ(uclFindCode(&l.l, &code), 0);
    EXPECT_EQ(uclFindEntry(&l.l, &code, &gid), 2);
    EXPECT_EQ(uclFindGid(&l.l, &gid, 0), 2);
    // The last argument is the start index; 3 equals the count, leaving nothing to search.
    EXPECT_EQ(uclFindGid(&l.l, &gid, 3), -1);
    // A code of another type than the list's is refused.
    l.l.entries[1].code.type = UCLNamType;
    l.l.entries[1].code.value.name = "B";
    UCLCode name;
    uclCodeSetName(&name, "B");
    EXPECT_EQ(uclFindCode(&l.l, &name), -1);
    uclSetCodeType(&l.l, UCLVarType, 4);
    UCLCode var;
    uclCodeSetVar(&var, 65, 0);
    EXPECT_EQ(uclFindVariant(&l.l, &var), -1);  // the entries' codes are type 0
    EXPECT_EQ(uclFindCode(nullptr, &code), -1);
}

TEST(UclList, VariantSearches)
{
    List l;
    ASSERT_EQ(uclSetCount(&l.l, 3), 0);
    // fill knows only numbers, so the variant type and entries are set by hand.
    uclSetVarCodeType(&l.l, 2, 2);
    uclCodeSetVar(&l.l.entries[0].code, 10, 1);
    uclCodeSetVar(&l.l.entries[1].code, 11, 2);
    uclCodeSetVar(&l.l.entries[2].code, 10, 2);
    for (auto *e = l.l.entries; e != l.l.entries + 3; ++e)
        uclGidSetNum(&e->gid, 4);
    uclSetGidType(&l.l, UCLNumType, 2);
    UCLCode c;
    // The key 10 with variant 2 separates the searches: entry 1 (11, 2) shares just the variant,
    // while entry 2 (10, 2) shares both numbers.
    uclCodeSetVar(&c, 10, 2);
    UCLGid g;
    uclGidSetNum(&g, 4);
    EXPECT_EQ(uclFindVariant(&l.l, &c), 1);    // variant alone
    EXPECT_EQ(uclFindVarCode(&l.l, &c), 2);    // number and variant
    EXPECT_EQ(uclFindVariantEntry(&l.l, &c, &g), 1);
    EXPECT_EQ(uclFindVarEntry(&l.l, &c, &g), 2);
    EXPECT_EQ(l.l.vsize, 2);
}

TEST(UclList, BinarySearchesFindTheFirstEqual)
{
    // Three equal codes sit at indices 1 to 3. A plain bisection of five entries would meet index
    // 2 first, so returning 1 shows that the search goes on to the start of the run.
    List l({{64, 1}, {65, 2}, {65, 3}, {65, 4}, {70, 5}});
    UCLCode code;
    uclCodeSetNum(&code, 65);
    EXPECT_EQ(uclBSearchCode(&l.l, &code), 1);
    uclCodeSetNum(&code, 66);
    EXPECT_EQ(uclBSearchCode(&l.l, &code), -1);
    EXPECT_EQ(uclBSearchCode(&l.l, nullptr), -1);

    List g({{1, 2}, {2, 4}, {3, 4}, {4, 4}, {5, 9}});
    UCLGid gid;
    uclGidSetNum(&gid, 4);
    EXPECT_EQ(uclBSearchGid(&g.l, &gid, 0), 1);
    EXPECT_EQ(uclBSearchGid(&g.l, &gid, 2), 2);  // never before the start
    EXPECT_EQ(uclBSearchGid(&g.l, &gid, 5), -1);
}

TEST(UclList, LocateCodeNeighbours)
{
    List l({{10, 0}, {20, 0}, {20, 1}, {30, 0}});
    struct LocateCase {
        uint32_t code;
        int32_t result, before, after;
    };
    // A miss yields the two neighbours, as 15 does with 0 and 1, and -1 marks a side without one.
    // On a hit, before need not be the preceding entry: 10 is found at 0 with before also 0, while
    // 30 is found at 3 with before 2.
    const LocateCase cases[] = {
        {5, -1, -1, 0},   // smaller than every entry
        {10, 0, 0, 1},
        {15, -1, 0, 1},
        {20, 1, 2, 3},    // "before" follows every visited entry up to the greater one
        {30, 3, 2, -1},
        {40, -1, 3, -1},  // greater than every entry
    };
    for (const LocateCase &c : cases) {
        SCOPED_TRACE(c.code);
        UCLCode code;
        uclCodeSetNum(&code, c.code);
        int32_t before = 77, after = 77;
        EXPECT_EQ(uclLocateCode(&l.l, &code, &before, &after), c.result);
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(after, c.after);
    }
    UCLCode code;
    uclCodeSetNum(&code, 20);
    EXPECT_EQ(uclLocateCode(&l.l, &code, nullptr, nullptr), 1);
}

TEST(UclList, SetGidCodesReplacesExactlyTheGlyphsRun)
{
    struct GidCodesCase {
        const char *what;
        std::vector<Pair> in;  // sorted by glyph
        uint32_t glyph;
        std::vector<uint32_t> numbers;
        std::vector<Pair> out;
    };
    // The run is the block of entries with the given glyph. Numbers may come unsorted or repeated:
    // for glyph 3 the input 5, 6, 4 replaces codes 7 and 8 with 4, 5, 6, while the entries around
    // the run keep their order.
    const GidCodesCase cases[] = {
        {"run at the end", {{1, 1}, {2, 2}, {3, 5}, {4, 5}}, 5, {9}, {{1, 1}, {2, 2}, {9, 5}}},
        {"run in the middle", {{1, 1}, {7, 3}, {8, 3}, {2, 4}}, 3, {5, 6, 4},
         {{1, 1}, {4, 3}, {5, 3}, {6, 3}, {2, 4}}},
        {"new glyph", {{1, 1}}, 2, {3}, {{1, 1}, {3, 2}}},
        {"no numbers removes the run", {{1, 1}, {2, 2}}, 1, {}, {{2, 2}}},
        // Glyph-less entries sort after the run and stay.
        {"glyph-less entries kept", {{1, 1}, {9, 5}, {0, -1}, {12, -1}}, 5, {6},
         {{1, 1}, {6, 5}, {0, -1}, {12, -1}}},
        {"repeated numbers once", {{1, 1}}, 4, {7, 7}, {{1, 1}, {7, 4}}},
    };
    for (const GidCodesCase &c : cases) {
        SCOPED_TRACE(c.what);
        List l(c.in);
        UCLGid gid;
        uclGidSetNum(&gid, c.glyph);
        // An empty vector may pass a null pointer here; with a count of 0 that is a valid request
        // to remove the run.
        EXPECT_EQ(uclSetGidCodes(&l.l, &gid, c.numbers.data(),
                                 static_cast<uint32_t>(c.numbers.size())), 0);
        EXPECT_EQ(pairs_of(&l.l), c.out);
    }
    List l({{1, 1}});
    UCLGid gid;
    uclGidSetNum(&gid, 1);
    // Refusal also returns 0, so the return value does not tell a caller that nothing was changed.
    EXPECT_EQ(uclSetGidCodes(&l.l, &gid, nullptr, 2), 0);  // refused, unchanged
    EXPECT_EQ(pairs_of(&l.l), (std::vector<Pair>{{1, 1}}));
}

TEST(UclList, MergeAndMapByGlyph)
{
    List l({{1, 1}, {2, 2}, {3, 3}, {4, -1}});
    List other({{20, 2}, {21, 2}, {50, 5}});
    // Glyph 2 is in both lists, so its entry with code 2 gives way to codes 20 and 21. The result
    // stays in glyph order: code 21 comes before code 3.
    EXPECT_EQ(uclMergeByGid(&l.l, &other.l), 0);
    // The other's entries, and the list's for glyphs it does not map; the
    // glyph-less tail is cut.
    EXPECT_EQ(pairs_of(&l.l), (std::vector<Pair>{{1, 1}, {20, 2}, {21, 2}, {3, 3}, {50, 5}}));
    List empty;
    EXPECT_EQ(uclMergeByGid(&l.l, &empty.l), 0);
    EXPECT_EQ(uclGetCount(&l.l), 5u);
    EXPECT_EQ(uclMergeByGid(&l.l, &l.l), 0);
    EXPECT_EQ(uclGetCount(&l.l), 5u);

    // Glyph indices looked up as codes of a second list.
    List map({{1, 100}, {3, 300}, {5, 500}});
    List m({{65, 1}, {66, 2}, {67, 5}});
    // Each glyph of m is replaced by the glyph that map holds for that number as a code: 1 becomes
    // 100 and 5 becomes 500. Glyph 2 has no match, so the entry stays but loses its glyph.
    EXPECT_EQ(uclMapGids(&m.l, &map.l), 0);
    EXPECT_EQ(pairs_of(&m.l), (std::vector<Pair>{{65, 100}, {66, -1}, {67, 500}}));
}

TEST(UclList, AppendCopyCompare)
{
    List src({{1, 1}, {2, 2}});
    uclSetFlags(&src.l, UCL_CHAR_CODES, 1);
    src.l.csize = 2;
    List dst;
    EXPECT_EQ(uclAppend(&dst.l, &src.l), 0);
    EXPECT_EQ(dst.l.flags, src.l.flags);
    EXPECT_EQ(dst.l.csize, 2);
    EXPECT_EQ(uclCompare(&dst.l, &src.l), 0);
    // Onto a filled list of another code type: the type becomes 3.
    uclSetCodeType(&dst.l, UCLNamType, UCL_NAME_SIZE);
    EXPECT_EQ(uclAppend(&dst.l, &src.l), 0);
    EXPECT_EQ(uclGetCount(&dst.l), 4u);
    // The code types now disagree, so the list keeps no common one; the glyph types still agree
    // and survive.
    EXPECT_EQ(dst.l.ctype, UCLNoType);
    EXPECT_EQ(dst.l.csize, 0);
    EXPECT_EQ(dst.l.gtype, UCLNumType);
    // A source without the filled flag changes nothing.
    uclSetFlags(&src.l, UCL_FILLED, 0);
    EXPECT_EQ(uclAppend(&dst.l, &src.l), 0);
    EXPECT_EQ(uclGetCount(&dst.l), 4u);
    EXPECT_EQ(uclAppend(nullptr, &src.l), 3);
    // Appending a list to itself doubles it.
    uclSetFlags(&src.l, UCL_FILLED, 1);
    // Source and destination share one array here, so growing it may also move the entries being
    // copied. The length taken must be the one from before the growth, 2, giving 4.
    EXPECT_EQ(uclAppend(&src.l, &src.l), 0);
    EXPECT_EQ(pairs_of(&src.l), (std::vector<Pair>{{1, 1}, {2, 2}, {1, 1}, {2, 2}}));

    List copy;
    EXPECT_EQ(uclCopy(&copy.l, &dst.l), 0);
    EXPECT_NE(copy.l.entries, dst.l.entries);
    EXPECT_EQ(uclCompare(&copy.l, &dst.l), 0);
    copy.l.entries[3].gid.value.num = 99;
    EXPECT_EQ(uclCompare(&copy.l, &dst.l), 1);
    EXPECT_EQ(uclCompare(&copy.l, nullptr), 1);
    EXPECT_EQ(uclCopy(&copy.l, nullptr), 0);
    EXPECT_EQ(uclGetCount(&copy.l), 0u);
    EXPECT_EQ(copy.l.ctype, UCLNoType);
}

// Codes drawn from a small pool of numbers and names, so that random lists
// share members; compared through the module's own order.
struct CodeLess {
    bool operator()(const UCLCode &a, const UCLCode &b) const
    {
        return uclCodeCompareValue(&a, &b) < 0;
    }
};

// String literals last for the whole run, so codes can hold these pointers without owning them.
const char *const kNames[] = {"A", "B", "Cedilla", "a", "b", "space", "zero"};

std::vector<UCLCode> random_codes(std::mt19937 &rng, size_t n)
{
    std::vector<UCLCode> v(n);
    for (UCLCode &c : v) {
        // Of 40 draws, 0 to 6 pick a name, 7 an unset code and 8 the largest 32-bit number. The
        // rest give multiples of 3 from 27 (9 * 3) to 117 (39 * 3), few enough values for lists to
        // overlap.
        uint32_t r = rng() % 40;
        if (r < 7)
            uclCodeSetName(&c, kNames[r]);
        else if (r == 7)
            uclCodeInit(&c, UCLNoType);
        else
            uclCodeSetNum(&c, r == 8 ? 0xFFFFFFFFu : r * 3);
    }
    return v;
}

void load(UCLCodeList *cl, const std::vector<UCLCode> &v)
{
    // Freeing first empties a list still holding the previous operation's result; it can be
    // appended to again afterwards.
    uclCodeListFree(cl);
    // uclCodeListAppend returns the new slot, which is filled before the next append can move the
    // array.
    for (const UCLCode &c : v)
        *uclCodeListAppend(cl) = c;
}

std::vector<UCLCode> codes_of(const UCLCodeList *cl)
{
    return std::vector<UCLCode>(cl->codes, cl->codes + cl->count);
}

bool same(const std::vector<UCLCode> &a, const std::vector<UCLCode> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (uclCodeCompareValue(&a[i], &b[i]) != 0)
            return false;
    return true;
}

TEST(UclCodeList, SetOperationsMatchTheStandardAlgorithms)
{
    std::mt19937 rng(1704);
    UCLCodeList a, b;
    uclCodeListInit(&a);
    uclCodeListInit(&b);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<UCLCode> x = random_codes(rng, rng() % 30), y = random_codes(rng, rng() % 30);
        std::sort(x.begin(), x.end(), CodeLess());
        std::sort(y.begin(), y.end(), CodeLess());
        std::vector<UCLCode> want;

        // Intersection and difference keep repeats as the standard ones do.
        load(&a, x);
        load(&b, y);
        ASSERT_EQ(uclCodeListIntersect(&a, &b), &a);
        std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(want),
                              CodeLess());
        EXPECT_TRUE(same(codes_of(&a), want));

        // The operations work in place, so a must be loaded again; b is relied on to keep y for
        // the whole round.
        load(&a, x);
        want.clear();
        ASSERT_EQ(uclCodeListSubtract(&a, &b), &a);
        std::set_difference(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(want),
                            CodeLess());
        EXPECT_TRUE(same(codes_of(&a), want));

        // The union removes equal neighbours: the standard union of the
        // de-duplicated inputs.
        auto eq = [](const UCLCode &p, const UCLCode &q) { return uclCodeCompareValue(&p, &q) == 0; };
        x.erase(std::unique(x.begin(), x.end(), eq), x.end());
        y.erase(std::unique(y.begin(), y.end(), eq), y.end());
        // Shuffling shows that the union does not depend on a being sorted. b still holds y with
        // its repeats, which the union must remove as well.
        std::shuffle(x.begin(), x.end(), rng);
        load(&a, x);
        want.clear();
        ASSERT_EQ(uclCodeListUnion(&a, &b), &a);
        std::sort(x.begin(), x.end(), CodeLess());
        std::set_union(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(want),
                       CodeLess());
        EXPECT_TRUE(same(codes_of(&a), want));

        // Every member is found by both searches.
        for (const UCLCode &c : want) {
            int32_t i = uclCodeListBSearch(&a, &c);
            ASSERT_GE(i, 0);
            EXPECT_EQ(uclCodeCompareValue(&a.codes[i], &c), 0);
            EXPECT_GE(uclCodeListFind(&a, &c), 0);
        }
    }
    uclCodeListFree(&a);
    uclCodeListFree(&b);
}

TEST(UclCodeList, SortCopyCompare)
{
    UCLCodeList *a = uclCodeListNew();
    ASSERT_NE(a, nullptr);
    // The codes 5, 3, 5, 1 stay in append order until the sort, which with flag 1 drops the second
    // 5 and leaves 1, 3, 5.
    for (uint32_t v : {5u, 3u, 5u, 1u})
        uclCodeSetNum(uclCodeListAppend(a), v);
    EXPECT_EQ(uclCodeListGetCode(a, 3)->value.num, 1u);
    EXPECT_EQ(uclCodeListGetCode(a, 4), nullptr);
    uclCodeListSort(a, 1);
    EXPECT_EQ(uclCodeListGetCount(a), 3u);
    UCLCodeList b;
    uclCodeListInit(&b);
    EXPECT_EQ(uclCodeListCopy(&b, a), &b);
    EXPECT_EQ(uclCodeListCompare(&b, a), 0);
    b.codes[1].value.num = 4;
    EXPECT_EQ(uclCodeListCompare(&b, a), 1);
    EXPECT_EQ(uclCodeListCompare(&b, nullptr), 1);
    UCLCode appended;
    uclCodeInit(&appended, UCLNumType);
    UCLCode *fresh = uclCodeListAppend(&b);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->type, UCLNoType);
    // Intersecting and subtracting a list with itself.
    EXPECT_EQ(uclCodeListIntersect(a, a), a);
    EXPECT_EQ(uclCodeListGetCount(a), 3u);
    EXPECT_EQ(uclCodeListSubtract(a, a), a);
    EXPECT_EQ(uclCodeListGetCount(a), 0u);
    uclCodeListFree(&b);
    uclCodeListDelete(&a);
    EXPECT_EQ(a, nullptr);
}

TEST(UclDump, Formats)
{
    List l({{65, 3}});
    // Growth adds two blank entries, and the glyph of the last is left unset to reach the invalid
    // type 3 output.
    ASSERT_EQ(uclSetCount(&l.l, 3), 0);
    uclCodeSetName(&l.l.entries[1].code, "B");
    uclGidSetName(&l.l.entries[1].gid, "B.alt");
    uclCodeSetVar(&l.l.entries[2].code, 1, 2);
    // The list is declared numeric although the entries differ, since each row is printed by its
    // own entry's type.
    uclSetCodeType(&l.l, UCLNumType, UCL_NAME_SIZE);
    testing::internal::CaptureStdout();
    uclDump(&l.l);
    std::string out = testing::internal::GetCapturedStdout();
    char head[64];
    // Formatting the pointer with the same %p keeps the check independent of how the platform
    // writes addresses.
    std::snprintf(head, sizeof head, "begin uclDump(pucl=%p)\n", static_cast<void *>(&l.l));
    EXPECT_EQ(out.rfind(head, 0), 0u);
    const char *lines[] = {
        "pucl->flags = 0x00000001\n",
        "pucl->ctype = UCLNumType\n",
        "pucl->csize = 4294967295\n",  // a 32-bit long's view of -1
        "pucl->count = 3\n",
        "     0 |   UCLNumType |     0x00000041 =    65 |   UCLNumType |       3 = 0x00000003\n",
        "     1 |   UCLNamType |                      B |   UCLNamType |                B.alt\n",
        "     2 |   UCLVarType | 0x00000001, 0x00000002 |    UCLNoType |       invalid type 3\n",
    };
    // Lines are looked up anywhere in the output, so their order is not checked.
    for (const char *line : lines)
        EXPECT_NE(out.find(line), std::string::npos) << line << out;

    UCLCodeList cl;
    uclCodeListInit(&cl);
    uclCodeInit(uclCodeListAppend(&cl), UCLNoType);
    testing::internal::CaptureStdout();
    uclCodeListDump(&cl);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("pcl->count = 1\n"), std::string::npos);
    EXPECT_NE(out.find("     0 |    UCLNoType |       type 3 unencoded \n"), std::string::npos)
        << out;
    uclCodeListFree(&cl);
}

} // namespace
