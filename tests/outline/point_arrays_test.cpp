/*
 * Checks allocation, line reading, byte splicing and point-array routines against expected results
 * worked out by hand, or against std::rotate. Most tests loop over a table of inputs and hand each
 * row to the routine under test. The point routines work in place on parallel arrays of types, x
 * and y with a shared count, so the tests look at the count as well as the contents. Several take
 * their scalars by pointer, and the range routines number elements from 1 with both ends included.
 * Outputs are often preset to a value the routine should not produce, so that a missing write
 * shows up.
 */
#include "outline/point_arrays.h"
#include "outline/zyvmalloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

TEST(Zyvmalloc, ZeroFilledBlocksAndFailureMessage)
{
    for (int32_t size : {0, 1, 7, 4096}) {
        unsigned char *p = static_cast<unsigned char *>(zyvmalloc(size));
        ASSERT_NE(p, nullptr) << size;
        // A request for 0 bytes still has to yield one readable zero byte, so that size is checked
        // as if it were 1.
        const int32_t n = size == 0 ? 1 : size;
        EXPECT_EQ(std::count(p, p + n, 0), n) << size;
        free_and_null(&p);
        EXPECT_EQ(p, nullptr);
        free_and_null(&p); // a second call does nothing
    }
    // Capturing has to begin before the failing call, because the message is written during it.
    // The size -1 is reported as an unsigned 32-bit number, 2^32 - 1 = 4294967295.
    testing::internal::CaptureStderr();
    EXPECT_EQ(zyvmalloc(-1), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "<zyvmalloc> malloc failed for 4294967295 bytes\n");

    char *z = static_cast<char *>(alloc_zeroed(32));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(std::count(z, z + 32, 0), 32);
    // The block goes straight to std::free, so alloc_zeroed must obtain it from the malloc family.
    std::free(z);
}

namespace {

// The successive results of read_text_line over a whole stream; "<null>"
// stands for a null result, which ends the list.
std::vector<std::string> read_all(const std::string &text, int32_t size)
{
    // tmpfile opens in binary update mode, so CR and LF bytes reach the reader untranslated. The
    // rewind after writing is required before the same stream may be read.
    std::FILE *f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    std::vector<std::string> out;
    // The non-zero fill means strlen below stops inside the buffer only at a terminator that
    // read_text_line wrote.
    std::vector<char> buf(static_cast<size_t>(size) + 8, 'Z');
    // The cap turns a reader that fails to reach null into a list without "<null>", which then
    // fails the comparison instead of hanging the test.
    for (int guard = 0; guard < 50; ++guard) {
        char *r = read_text_line(buf.data(), size, f);
        if (!r) {
            out.push_back("<null>");
            break;
        }
        EXPECT_EQ(r, buf.data());
        // One byte of size is reserved for the terminator, so size 4 yields at most three
        // characters.
        EXPECT_LE(std::strlen(r), static_cast<size_t>(size - 1));
        out.push_back(r);
    }
    std::fclose(f);
    return out;
}

} // namespace

TEST(ReadTextLine, LineEndsAndEndOfFile)
{
    struct Case {
        const char *what;
        std::string text;
        int32_t size;
        std::vector<std::string> lines;
    };
    // Each kind of line end is returned as a single "\n". In "\n\r\r\n\n" the ends are LF, CR, CR
    // LF and LF, hence four empty lines. A full buffer splits a line without losing anything: at
    // size 4, "abcdef\n" comes back as "abc", "def" and then the line end by itself.
    const Case table[] = {
        {"LF", "ab\ncd\n", 80, {"ab\n", "cd\n", "<null>"}},
        {"CR LF counts once", "ab\r\ncd", 80, {"ab\n", "cd", "<null>"}},
        {"lone CR, next line kept", "ab\rc", 80, {"ab\n", "c", "<null>"}},
        {"CR at end of file", "ab\r", 80, {"ab\n", "<null>"}},
        {"empty lines", "\n\r\r\n\n", 80, {"\n", "\n", "\n", "\n", "<null>"}},
        {"LF CR is two line ends", "a\n\rb", 80, {"a\n", "\n", "b", "<null>"}},
        {"empty stream", "", 80, {"<null>"}},
        {"full buffer leaves the rest", "abcdef\n", 4, {"abc", "def", "\n", "<null>"}},
        {"full buffer before CR LF", "abc\r\nd", 4, {"abc", "\n", "d", "<null>"}},
        {"size 2 takes one character", "ab", 2, {"a", "b", "<null>"}},
    };
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.what);
        EXPECT_EQ(read_all(tc.text, tc.size), tc.lines);
    }
}

TEST(ReadTextLine, SizeOneReadsNothing)
{
    std::FILE *f = std::tmpfile();
    std::fputs("xy\n", f);
    std::rewind(f);
    // Filled with Q so that the empty string expected after the size 1 call must come from a
    // terminator being stored.
    char buf[8] = "QQQQQQQ";
    EXPECT_EQ(read_text_line(buf, 1, f), buf);
    EXPECT_STREQ(buf, "");
    EXPECT_STREQ(read_text_line(buf, 8, f), "xy\n") << "nothing was consumed";
    EXPECT_EQ(read_text_line(buf, 0, f), nullptr);
    std::fclose(f);
}

TEST(BufferSplice, GapsOpenedAndClosed)
{
    struct Case {
        const char *what;
        std::string before;
        size_t position;
        std::ptrdiff_t delta;
        std::string after; // "" for a 1-byte block whose content is not fixed
    };
    using namespace std::string_literals;
    // A positive delta opens that many zero bytes in front of position; a negative one removes
    // bytes from position onwards, stopping at the end. So delta -2 at 1 takes "bc" out of
    // "abcdef", while -10 at 4 finds two bytes to take. PTRDIFF_MIN has its own row because its
    // negation does not fit in ptrdiff_t. The s suffix keeps the embedded zeros, which a plain
    // literal would end at.
    const Case table[] = {
        {"insert inside", "abcdef", 2, 3, "ab\0\0\0cdef"s},
        {"insert at the start", "abc", 0, 1, "\0abc"s},
        {"position beyond the end is clamped", "abc", 99, 2, "abc\0\0"s},
        {"remove inside", "abcdef", 1, -2, "adef"},
        {"remove more than exists", "abcdef", 4, -10, "abcd"},
        {"remove everything", "abcdef", 0, -6, ""},
        {"most negative delta", "abcdef", 3, PTRDIFF_MIN, "abc"},
        {"delta 0", "abc", 1, 0, "abc"},
        {"remove at the end position", "abc", 3, -1, "abc"},
        {"empty buffer grows", "", 0, 2, "\0\0"s},
        {"empty buffer, nothing to do", "", 0, 0, ""},
    };
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.what);
        // malloc(0) may return null, and a null buffer is a separate case tested below, so empty
        // input gets a one-byte block.
        void *b = std::malloc(tc.before.size() ? tc.before.size() : 1);
        std::memcpy(b, tc.before.data(), tc.before.size());
        // Ownership of b passes to the call: from here on just the returned block is used and
        // freed.
        char *r = static_cast<char *>(buffer_splice(b, tc.before.size(), tc.position, tc.delta));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(std::string(r, tc.after.size()), tc.after);
        std::free(r);
    }
    // Null is refused when the stated length is 4, but with length 0 it counts as an empty buffer
    // and a new block is allocated.
    EXPECT_EQ(buffer_splice(nullptr, 4, 0, 1), nullptr);
    void *fresh = buffer_splice(nullptr, 0, 0, 3);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(std::memcmp(fresh, "\0\0\0", 3), 0);
    std::free(fresh);
}

TEST(PointArrays, CopyBlankPaddedAndPack)
{
    struct Pad {
        const char *source;
        int32_t width, count;
        std::string field;
    };
    // Up to count characters are copied, cut off at width, and blanks fill the remainder. A count
    // of -2 behaves like 0 and gives an all-blank field.
    const Pad pads[] = {{"abc", 6, 3, "abc   "}, {"abcdef", 4, 6, "abcd"}, {"abcd", 4, 4, "abcd"},
                        {"", 3, 0, "   "},       {"abc", 3, -2, "   "}};
    for (const auto &tc : pads) {
        char out[16];
        std::memset(out, 'X', sizeof out);
        copy_blank_padded(out, tc.source, tc.width, tc.count);
        EXPECT_EQ(std::string(out, static_cast<size_t>(tc.width)), tc.field) << tc.source;
        EXPECT_EQ(out[tc.width], 'X') << "no terminating zero";
    }
    struct Pack {
        uint32_t high, low, result;
    };
    // The result is high * 65536 + low, so 1 and 2 give 65538. A 65536 in either input leaves no
    // trace in the result. Presetting r to 7 below shows that a zero result is really stored.
    const Pack packs[] = {{1, 2, 65538}, {65535, 65535, 0xFFFFFFFFu}, {65536, 0, 0}, {0, 65536, 0},
                          {0, 0, 0}};
    for (const auto &tc : packs) {
        uint32_t r = 7;
        pack_16_16(&tc.high, &tc.low, &r);
        EXPECT_EQ(r, tc.result) << tc.high << "," << tc.low;
    }
}

TEST(PointArrays, MovesUpwardsAndDownwards)
{
    std::vector<int16_t> s = {1, 2, 3, 4, 5, 6, 0, 0};
    // The sign of n picks the direction and its magnitude the length. Copying upwards from the
    // start here would reread elements already overwritten and give 1, 2, 1, 2, 1, 2, 1, 2.
    int32_t n = -6; // overlapping move two places up: must copy from the end
    move_shorts(s.data(), &n, s.data() + 2);
    EXPECT_EQ(s, (std::vector<int16_t>{1, 2, 1, 2, 3, 4, 5, 6}));
    n = 6; // overlapping move two places down: ascending copy is right
    move_shorts(s.data() + 2, &n, s.data());
    EXPECT_EQ(s, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 5, 6}));
    n = 0;
    move_shorts(s.data(), &n, s.data() + 1);
    // A single copied element would have put s[0], which is 1, here.
    EXPECT_EQ(s[1], 2);

    std::vector<float> f = {1.5f, 2.5f, 3.5f, 0, 0};
    n = -3;
    move_floats(f.data(), &n, f.data() + 2);
    EXPECT_EQ(f, (std::vector<float>{1.5f, 2.5f, 1.5f, 2.5f, 3.5f}));
}

TEST(PointArrays, MinMax)
{
    struct Case {
        const char *what;
        std::vector<int16_t> types;
        std::vector<float> values;
        float min, max;
    };
    // Type -1 marks a skipped point. When the first point is skipped, both extremes start at 0
    // rather than at its value, and that 0 takes part in the result: with 10 and 20 following, the
    // minimum stays 0, and with -10 following, the maximum stays 0.
    const Case points[] = {
        {"plain", {12, 13, 14, 13}, {5, -3, 8, 2}, -3, 8},
        {"skipped points ignored", {12, -1, 13}, {5, 100, 6}, 5, 6},
        {"skipped first point seeds 0", {-1, 13, 13}, {-50, 10, 20}, 0, 20},
        {"skipped first, negatives", {-1, 13}, {50, -10}, -10, 0},
        {"no points", {}, {}, 0, 0},
    };
    for (const auto &tc : points) {
        int32_t n = static_cast<int32_t>(tc.types.size());
        float lo = 99, hi = 99;
        minmax_points(tc.types.data(), tc.values.data(), &n, &lo, &hi);
        EXPECT_EQ(lo, tc.min) << tc.what;
        EXPECT_EQ(hi, tc.max) << tc.what;
    }
    const float v[] = {3, -1, 7, 2};
    // A count of 1 looks at the leading 3 alone, while zero and negative counts both store 0 in
    // the two outputs.
    for (int32_t n : {4, 1, 0, -2}) {
        float lo = 99, hi = 99;
        minmax_floats(v, &n, &lo, &hi);
        EXPECT_EQ(lo, n >= 4 ? -1.0f : n == 1 ? 3.0f : 0.0f) << n;
        EXPECT_EQ(hi, n >= 4 ? 7.0f : n == 1 ? 3.0f : 0.0f) << n;
    }
}

// Every rotation of every range agrees with std::rotate; first >= k or
// k > last leaves the array alone.
TEST(PointArrays, RotationsAgreeWithStdRotate)
{
    {
        std::vector<int16_t> a = {'a', 'b', 'c', 'd', 'e', 'f'};
        // k names the element that moves to the front of first..last: k = 3 brings 'c' to the
        // start, and 'a', 'b' wrap round to the end.
        int32_t first = 1, last = 6, k = 3;
        rotate_shorts(&first, &last, &k, a.data());
        EXPECT_EQ(a, (std::vector<int16_t>{'c', 'd', 'e', 'f', 'a', 'b'}));
    }
    for (int32_t len = 1; len <= 12; ++len) {
        for (int32_t first = 1; first <= 3; ++first) {
            const int32_t last = first + len - 1;
            // Starts one below first and ends one above last, so both kinds of out-of-range k are
            // tried, along with k == first, which changes nothing.
            for (int32_t k = first - 1; k <= last + 1; ++k) {
                // Leaves two elements after the range, and first - 1 before it, so that comparing
                // whole arrays also catches writes outside first..last.
                std::vector<int16_t> s(static_cast<size_t>(last + 2));
                std::iota(s.begin(), s.end(), 100);
                std::vector<float> f(s.begin(), s.end());
                std::vector<int16_t> want = s;
                // std::rotate needs its middle inside the range, so an out-of-range k must not
                // reach it. Its iterators are 0-based with an open end, hence first - 1 and k - 1
                // but plain last.
                if (k > first && k <= last)
                    std::rotate(want.begin() + first - 1, want.begin() + k - 1,
                                want.begin() + last);
                rotate_shorts(&first, &last, &k, s.data());
                rotate_floats(&first, &last, &k, f.data());
                EXPECT_EQ(s, want) << first << ".." << last << " k " << k;
                EXPECT_EQ(f, std::vector<float>(want.begin(), want.end()));
            }
        }
    }
}

TEST(PointArrays, AppendAtCapacity)
{
    int16_t t[2] = {0, 0};
    float x[2] = {0, 0}, y[2] = {0, 0};
    int32_t count = 0;
    EXPECT_EQ(append_point(70000 + 12, 1, 2, &count, t, x, y, 2), 0);
    EXPECT_EQ(t[0], static_cast<int16_t>(70012)) << "type narrowed to 16 bits";
    EXPECT_EQ(append_point(13, 3, 4, &count, t, x, y, 2), 0);
    // With capacity 2 the third point is refused with 1, and both the count and the stored points
    // stay as they were.
    EXPECT_EQ(append_point(13, 5, 6, &count, t, x, y, 2), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(x[1], 3);

    int32_t cap = 2, type = 14, status = -1;
    float scale = 2.0f, px = 1.5f, py = -3.0f;
    // Stepping the count back to 1 frees the second slot, so the scaled point lands at index 1 as
    // 1.5 * 2 = 3 and -3 * 2 = -6.
    count = 1;
    append_scaled_point(&cap, &scale, &type, &px, &py, &count, t, x, y, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(t[1], 14);
    EXPECT_EQ(x[1], 3.0f);
    EXPECT_EQ(y[1], -6.0f);
    // Full: status 17 and the count stays within the arrays.
    append_scaled_point(&cap, &scale, &type, &px, &py, &count, t, x, y, &status);
    EXPECT_EQ(status, 17);
    EXPECT_EQ(count, 2);
}

TEST(PointArrays, InsertPoints)
{
    struct Case {
        const char *what;
        int32_t position, n, capacity, status;
        std::vector<float> xs_after;
    };
    // position is the number of existing points that stay in front, so 0 inserts at the front and
    // 3 appends. The new total must stay strictly below capacity: 3 + 2 = 5 passes with capacity 6
    // but is refused with 5. A refusal sets status 1 and leaves the count and points unchanged.
    const Case table[] = {
        {"after the first", 1, 2, 8, 0, {1, 10, 20, 2, 3}},
        {"at the front", 0, 2, 8, 0, {10, 20, 1, 2, 3}},
        {"at the end", 3, 2, 8, 0, {1, 2, 3, 10, 20}},
        {"one below capacity", 3, 2, 6, 0, {1, 2, 3, 10, 20}},
        {"reaching capacity", 3, 2, 5, 1, {1, 2, 3}},
        {"position beyond the count", 4, 1, 8, 1, {1, 2, 3}},
        {"negative count", 1, -1, 8, 1, {1, 2, 3}},
    };
    for (const auto &tc : table) {
        SCOPED_TRACE(tc.what);
        // Storage holds 8 elements in every row; the capacity passed in is just the limit the
        // routine has to respect.
        std::vector<float> xs = {1, 2, 3, 0, 0, 0, 0, 0}, ys = xs;
        std::vector<int16_t> ts = {12, 13, 13, 0, 0, 0, 0, 0};
        const float sx[] = {10, 20}, sy[] = {10, 20};
        const int16_t st[] = {14, 15};
        int32_t count = 3, status = -1;
        insert_points(&tc.position, &tc.n, &count, &tc.capacity, sx, sy, st, xs.data(), ys.data(),
                      ts.data(), &status);
        EXPECT_EQ(status, tc.status);
        EXPECT_EQ(count, static_cast<int32_t>(tc.xs_after.size()));
        EXPECT_EQ(std::vector<float>(xs.begin(), xs.begin() + count), tc.xs_after);
        EXPECT_EQ(std::vector<float>(ys.begin(), ys.begin() + count), tc.xs_after);
        if (tc.status == 0) {
            EXPECT_EQ(ts[static_cast<size_t>(tc.position)], 14);
        }
    }
}

TEST(PointArrays, ReversePointsKeepsEndTypes)
{
    struct Case {
        std::vector<int16_t> types, types_after;
    };
    // Coordinates reverse completely, but the first and last types stay put and just the inner
    // ones reverse: 12 | 13 14 14 | 13 becomes 12 | 14 14 13 | 13.
    const Case table[] = {{{12, 13, 14, 14, 13}, {12, 14, 14, 13, 13}},
                          {{12, 14, 14, 15}, {12, 14, 14, 15}},
                          {{12, 13}, {12, 13}},
                          {{12}, {12}}};
    for (const auto &tc : table) {
        std::vector<int16_t> t = tc.types;
        const int32_t n = static_cast<int32_t>(t.size());
        std::vector<float> x(t.size()), y(t.size());
        // Numbering x from 1 and y from 101 makes the reversed values at index i equal n - i and
        // 100 + n - i.
        std::iota(x.begin(), x.end(), 1.0f);
        std::iota(y.begin(), y.end(), 101.0f);
        int32_t first = 1, last = n;
        reverse_points(&first, &last, t.data(), x.data(), y.data());
        EXPECT_EQ(t, tc.types_after);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(x[static_cast<size_t>(i)], static_cast<float>(n - i));
            EXPECT_EQ(y[static_cast<size_t>(i)], static_cast<float>(100 + n - i));
        }
    }
    // An inner range of a longer list: points outside stay.
    std::vector<int16_t> t = {12, 13, 14, 15, 13, 13};
    std::vector<float> x = {0, 1, 2, 3, 4, 5}, y = x;
    int32_t first = 2, last = 5;
    reverse_points(&first, &last, t.data(), x.data(), y.data());
    // Positions 2 to 5 hold types 13, 14, 15, 13; the two 13s are the range's ends, so 14 and 15
    // swap, while all four x values reverse.
    EXPECT_EQ(t, (std::vector<int16_t>{12, 13, 15, 14, 13, 13}));
    EXPECT_EQ(x, (std::vector<float>{0, 4, 3, 2, 1, 5}));
}

TEST(PointArrays, KeepPointsInBox)
{
    // Corners given in reverse order; the bounds are inclusive.
    const float x1 = 10, y1 = 10, x2 = 0, y2 = 0;
    std::vector<int32_t> tags = {1, 2, 3, 4, 5, 6};
    // Tags 1, 3 and 4 lie inside or on the edge of the 0..10 box. Tags 2 and 5 fail on x and tag 6
    // on y. Survivors move to the front of all three arrays in their old order, and n drops to
    // their number.
    std::vector<float> xs = {0, -0.001f, 5, 10, 11, 10}, ys = {0, 5, 5, 10, 5, 10.001f};
    int32_t n = 6;
    EXPECT_EQ(keep_points_in_box(&x1, &y1, &x2, &y2, tags.data(), xs.data(), ys.data(), &n), 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(std::vector<int32_t>(tags.begin(), tags.begin() + 3), (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(std::vector<float>(xs.begin(), xs.begin() + 3), (std::vector<float>{0, 5, 10}));
    EXPECT_EQ(std::vector<float>(ys.begin(), ys.begin() + 3), (std::vector<float>{0, 5, 10}));

    float bx0, by0, bx1, by1;
    // Passes corners (10, 0) and (0, 10), so x is descending and y ascending; each axis has to be
    // ordered independently.
    EXPECT_EQ(box_from_corners(&x1, &y2, &x2, &y1, &bx0, &by0, &bx1, &by1), 0);
    EXPECT_EQ(bx0, 0);
    EXPECT_EQ(by0, 0);
    EXPECT_EQ(bx1, 10);
    EXPECT_EQ(by1, 10);
}
