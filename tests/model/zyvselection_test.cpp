/*
 * Tests a set of unsigned numbers that is kept as sorted closed ranges with at least one missing
 * number between neighbours. One helper builds a set from pairs, the other turns it back into
 * pairs, so most results are compared as whole lists. Tables cover merging, complement,
 * intersection, and the text and binary forms; intersection is also checked against std::set on
 * random input. Reading text adds to what the set holds, while reading binary data replaces it.
 */
#include "model/nodes/zyvselection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

typedef zyvselection<unsigned int> Sel;
typedef std::vector<std::pair<unsigned, unsigned>> Ranges;
// The top of the domain. Adding 1 to it wraps to 0, so the cases that end here show whether
// neighbour checks cope with that.
const unsigned kMax = 0xFFFFFFFFu;

// Adds the pairs one by one in the given order, so a table may list them unsorted or overlapping
// and the set does the merging.
Sel of(const Ranges &r)
{
    Sel s;
    for (auto p : r)
        s.addRange({p.first, p.second});
    return s;
}

Ranges ranges_of(const Sel &s)
{
    Ranges out;
    for (std::size_t i = 0; i < s.count(); ++i)
        out.push_back({s.range(i).first, s.range(i).last});
    return out;
}

TEST(ZyvSelection, MergeRules)
{
    struct MergeCase {
        const char *what;
        Ranges added;
        Ranges result;
    };
    // Ranges join when no number lies between them: 1-3 and 4-6 become 1-6, while 1-3 and 5-6 stay
    // apart because 4 is missing.
    const MergeCase cases[] = {
        {"touching ranges join", {{1, 3}, {4, 6}}, {{1, 6}}},
        {"a gap keeps them apart", {{1, 3}, {5, 6}}, {{1, 3}, {5, 6}}},
        {"inside changes nothing", {{1, 3}, {2, 2}}, {{1, 3}}},
        {"overlap", {{5, 9}, {1, 6}}, {{1, 9}}},
        {"unsorted", {{20, 20}, {0, 0}, {10, 12}, {1, 1}}, {{0, 1}, {10, 12}, {20, 20}}},
        {"end of the domain absorbs", {{5, kMax}, {kMax, kMax}, {7, 9}}, {{5, kMax}}},
        {"zero and the top", {{kMax, kMax}, {0, 0}}, {{0, 0}, {kMax, kMax}}},
    };
    for (const MergeCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ranges_of(of(c.added)), c.result);
    }
    Sel s = of({{1, 3}});
    // The argument is the set being changed, so the call must cope with reading and changing the
    // same ranges.
    s.addRanges(s);
    EXPECT_EQ(ranges_of(s), (Ranges{{1, 3}}));
    // Set to a value other than 0 so that the check after clear() can tell a reset from a field
    // never touched.
    s.position = 9;
    s.clear();
    EXPECT_EQ(s.count(), 0u);
    EXPECT_EQ(s.position, 0u);
}

TEST(ZyvSelection, ComplementAndIntersection)
{
    struct ComplementCase {
        Ranges in;
        Ranges out;
    };
    // No empty range may appear at either end. {0}, {2, 3} and the top number leave 1 and 4 up to
    // the top minus one, with nothing before 0 or after the top.
    const ComplementCase complements[] = {
        {{}, {{0, kMax}}},
        {{{0, kMax}}, {}},
        {{{5, 9}}, {{0, 4}, {10, kMax}}},
        {{{0, 0}, {2, 3}, {kMax, kMax}}, {{1, 1}, {4, kMax - 1}}},
    };
    // The tag argument picks the constructor that inverts; without it the call would be a plain
    // copy.
    for (const ComplementCase &c : complements)
        EXPECT_EQ(ranges_of(Sel(Sel::Complement(), of(c.in))), c.out);

    struct IntersectCase {
        Ranges a, b, out;
    };
    // One range can meet several of the other set: 2-8 cuts 2 out of 1-2 and 8 out of 8-9.
    const IntersectCase intersections[] = {
        {{{1, 10}}, {{5, 20}, {30, 40}}, {{5, 10}}},
        {{{1, 10}}, {}, {}},
        {{{0, kMax}}, {{3, 4}, {kMax, kMax}}, {{3, 4}, {kMax, kMax}}},
        {{{1, 2}, {8, 9}}, {{2, 8}}, {{2, 2}, {8, 8}}},
    };
    for (const IntersectCase &c : intersections)
        EXPECT_EQ(ranges_of(Sel(of(c.a), of(c.b))), c.out);

    // Random sets against std::set over a small domain.
    std::mt19937 rng(61);
    for (int round = 0; round < 200; ++round) {
        Sel a, b;
        std::set<unsigned> sa, sb;
        for (int k = 0; k < 6; ++k) {
            // Starts go up to 59 and lengths add at most 4, so no number is above 63. The check
            // below runs to 79 and thus also probes numbers that neither set holds.
            unsigned f = rng() % 60, l = f + rng() % 5;
            a.addRange({f, l});
            for (unsigned i = f; i <= l; ++i)
                sa.insert(i);
            f = rng() % 60;
            l = f + rng() % 5;
            b.addRange({f, l});
            for (unsigned i = f; i <= l; ++i)
                sb.insert(i);
        }
        Sel both(a, b);
        for (unsigned i = 0; i < 80; ++i) {
            EXPECT_EQ(a.contains(i), sa.count(i) == 1) << i;
            EXPECT_EQ(both.contains(i), sa.count(i) && sb.count(i)) << i;
        }
        // The gap rule holds after every change.
        for (std::size_t i = 1; i < both.count(); ++i)
            EXPECT_GT(both.range(i).first, both.range(i - 1).last + 1);
    }
}

// A range counts as contained as soon as it shares one number with the set: 4-5 passes although 4
// is missing. rangeLess needs the first range to end before the second starts, so 1-3 and 3-4 are
// not in order.
TEST(ZyvSelection, ContainsProbesRanges)
{
    Sel s = of({{3, 3}, {5, 9}});
    EXPECT_TRUE(s.contains(3u));
    EXPECT_FALSE(s.contains(4u));
    EXPECT_TRUE(s.contains(Sel::Range{4, 5}));
    EXPECT_FALSE(s.contains(Sel::Range{10, 20}));
    EXPECT_TRUE(Sel::rangeLess({1, 2}, {3, 4}));
    EXPECT_FALSE(Sel::rangeLess({1, 3}, {3, 4}));
}

TEST(ZyvSelection, TextForm)
{
    struct TextCase {
        Ranges in;
        int style;
        const char *text;
    };
    // Style -1 writes decimal numbers. Styles 1 to 3 write hex with at least two digits per step,
    // so 2 gives four digits; 0 and 4 give eight. A range of one number is written without a dash.
    const TextCase cases[] = {
        {{{3, 3}, {5, 9}}, -1, "3, 5 - 9"},
        {{{3, 3}, {5, 9}}, 2, "0x0003, 0x0005 - 0x0009"},
        {{{1, 1}, {3, 7}}, 1, "0x01, 0x03 - 0x07"},
        {{{1, 1}}, 3, "0x000001"},
        {{{1, 1}}, 0, "0x00000001"},
        {{{1, 1}}, 4, "0x00000001"},
        {{{300, 300}}, 1, "0x12c"},  // a width is a minimum
        {{{kMax, kMax}}, -1, "4294967295"},
        {{}, 2, ""},
    };
    for (const TextCase &c : cases) {
        Sel s = of(c.in);
        EXPECT_STREQ(s.toText(c.style), c.text);
        EXPECT_EQ(s.textBuffer, c.text);
    }
}

TEST(ZyvSelection, ReadingText)
{
    struct ReadCase {
        Ranges before;
        const char *text;
        Ranges after;
    };
    // A pair "high;low" of 16-bit halves makes one number: 1;2 is 1 * 65536 + 2 = 65538. The ends
    // of a range may come in either order, so 9-5 reads as 5-9.
    const ReadCase cases[] = {
        {{}, "label: 3, 9-5, 0x10, 1;2", {{3, 3}, {5, 9}, {16, 16}, {65538, 65538}}},
        {{}, "3-4-5", {}},
        {{}, "7 x", {}},
        {{}, "5,", {{5, 5}}},
        {{{2, 2}}, "1", {{1, 2}}},
        {{}, "a: b: 4", {{4, 4}}},               // after the last ':'
        {{}, "0xFFFFFFFF, 8", {{8, 8}}},        // beyond 32 signed bits: cut
        {{}, "2147483647", {{2147483647u, 2147483647u}}},
        {{}, "5 - abc, 9", {{5, 5}, {9, 9}}},   // second number cut: the first stays
        {{}, "5 - abc", {}},                    // ... unless no ',' follows
        {{}, "x1, -3, 4", {{4, 4}}},            // neither starts a number
        {{}, "010, 0x1f", {{8, 8}, {31, 31}}},  // the run-time library's bases
        {{}, "65535;65535", {{kMax, kMax}}},
        {{}, "65536;1", {}},                    // no pair: 65536 then ';'
        {{}, " , ,, 6 ,", {{6, 6}}},
        {{}, "", {}},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.text);
        Sel s = of(c.before);
        s.fromText(c.text);
        EXPECT_EQ(ranges_of(s), c.after);
    }
    Sel s = of({{1, 1}});
    // A null text leaves the set as it was; it does not clear it.
    s.fromText(nullptr);
    EXPECT_EQ(ranges_of(s), (Ranges{{1, 1}}));
    // Text written in style 0 with a number above 0x7FFFFFFF does not read back.
    Sel big = of({{0x80000000u, 0x80000000u}});
    Sel back;
    back.fromText(big.toText(0));
    EXPECT_EQ(back.count(), 0u);
    Sel small = of({{1, 4}, {9, 9}});
    // Reading adds to the set, so this comparison relies on back being empty, as checked above.
    back.fromText(small.toText(-1));
    EXPECT_EQ(ranges_of(back), ranges_of(small));
}

TEST(ZyvSelection, DataForm)
{
    Sel s = of({{1, 2}, {4, 4}});
    std::size_t size = 0;
    // A null buffer only asks for the size: two ranges of two 32-bit words each make 16 bytes.
    EXPECT_EQ(s.toData(nullptr, size), nullptr);
    EXPECT_EQ(size, 16u);
    char buf[24] = {};
    // Too little room: the size comes back as 0 and the pointer has not moved.
    size = 8;
    EXPECT_EQ(s.toData(buf, size), buf);
    EXPECT_EQ(size, 0u);
    size = sizeof buf;
    // With enough room the result points just past the last byte written, and size tells the bytes
    // used, not the 24 offered.
    EXPECT_EQ(s.toData(buf, size), buf + 16);
    EXPECT_EQ(size, 16u);
    const uint32_t words[4] = {1, 2, 4, 4};
    EXPECT_EQ(std::memcmp(buf, words, 16), 0);

    Sel back;
    back.position = 7;
    back.fromData(buf, 16);
    EXPECT_EQ(ranges_of(back), ranges_of(s));
    EXPECT_EQ(back.position, 0u);
    back.fromData(buf, 12);  // the part of a pair is ignored
    EXPECT_EQ(ranges_of(back), (Ranges{{1, 2}}));
    // Seven bytes hold no full pair, so the set ends up empty.
    back.fromData(buf, 7);
    EXPECT_EQ(back.count(), 0u);
    back.fromData(nullptr, 16);
    EXPECT_EQ(back.count(), 0u);
    // The ends 9 and 5 are put in order and then joined with 10, so data goes through the same
    // merging as added ranges.
    const uint32_t swapped[4] = {9, 5, 10, 10};
    back.fromData(reinterpret_cast<const char *>(swapped), 16);
    EXPECT_EQ(ranges_of(back), (Ranges{{5, 10}}));
}

TEST(ZyvSelection, CopyKeepsEveryField)
{
    Sel a = of({{1, 2}});
    // Fills textBuffer, so the copy below has a text to carry over.
    a.toText(-1);
    a.position = 5;
    Sel b(a);
    EXPECT_EQ(ranges_of(b), ranges_of(a));
    EXPECT_EQ(b.textBuffer, "1 - 2");
    EXPECT_EQ(b.position, 5u);
    Sel c;
    c = a;
    EXPECT_EQ(c.position, 5u);
    EXPECT_EQ(c.upperBound, kMax);
}

} // namespace
