// The compact outline byte stream: encode -> decode round trips and the
// byte layout of single points.
#include "stems/stem_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A flag of 0 marks the start of a contour. The attribute counts when both bits of 0x48 are set in
// the flag: it is then a point number counted from 1, or a zone code from 0xFFFC to 0xFFFF.
struct Pt {
    float x, y;
    uint16_t flag;
    int32_t attr;
};

// The bytes are cut to the stream's length when the status is 0. After any other status they are
// the whole buffer, so check the status before using them.
struct Encoded {
    int16_t status;
    std::vector<uint8_t> bytes;
};

Encoded encode(std::vector<Pt> pts, int32_t wide)
{
    int32_t n = (int32_t)pts.size();
    std::vector<float> xs, ys;
    std::vector<uint16_t> flags;
    std::vector<int32_t> attrs;
    for (const Pt &p : pts) {
        xs.push_back(p.x);
        ys.push_back(p.y);
        flags.push_back(p.flag);
        attrs.push_back(p.attr);
    }
    Encoded e;
    // The filler is not 0, so a pad byte that was never written would differ from the 0 expected
    // by the layout cases.
    e.bytes.assign(extbs_capacity(n), 0xEE);
    // The extra element keeps both arrays non-empty for an outline of no points.
    std::vector<int16_t> sx(n + 1), sy(n + 1);
    e.status = intbs2extbs(xs.data(), ys.data(), flags.data(), attrs.data(), n, e.bytes.data(),
                           (int32_t)e.bytes.size(), 0xFFFC, wide, sx.data(), sy.data());
    // The leading length counts its own two bytes but not the pad byte, so an odd length is
    // rounded up: 7 keeps 8 bytes, 6 keeps 6.
    if (!e.status)
        e.bytes.resize(get_u16(e.bytes.data()) + (get_u16(e.bytes.data()) & 1));
    return e;
}

std::vector<HintPoint> decode(const std::vector<uint8_t> &bytes, int32_t n)
{
    // There is room for more than n records, so a surplus shows in the caller's size check.
    std::vector<HintPoint> out(2 * n + 8);
    ExtbsState st;
    int32_t count = 0;
    // An EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_EQ(0, extbs_decode(bytes.data(), (int32_t)bytes.size(), out.data(),
                              (int32_t)out.size(), &count, &st, n, 4, get_u16(bytes.data())));
    out.resize(count);
    return out;
}

// A closed contour of on-curve points and curves (two curve points and an
// on-curve point), its last point repeating its first.
void add_contour(std::vector<Pt> &pts, std::mt19937 &rng, bool curve_last)
{
    // The range spans 2000 units on both sides of 0, so steps come out with either sign and on
    // both sides of the 255 limit for one byte.
    std::uniform_real_distribution<float> c(-600.0f, 1400.0f);
    Pt start{c(rng), c(rng), 0, 0};
    pts.push_back(start);
    int pieces = 1 + (int)(rng() % 6);
    for (int i = 0; i < pieces; ++i) {
        if (rng() % 2) {
            pts.push_back({c(rng), c(rng), EXTBS_CURVE, 0});
            pts.push_back({c(rng), c(rng), EXTBS_CURVE, 0});
        }
        pts.push_back({c(rng), c(rng), EXTBS_ON_CURVE, 0});
    }
    // Ends the contour with a curve, so that the point after the two curve points is the closing
    // point.
    if (curve_last) {
        pts.push_back({c(rng), c(rng), EXTBS_CURVE, 0});
        pts.push_back({c(rng), c(rng), EXTBS_CURVE, 0});
    }
    pts.push_back({start.x, start.y, EXTBS_ON_CURVE, 0});
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. There is no clamping, so the value
// must fit 16 bits, as the generated coordinates do.
int16_t r16(float v)
{
    return (int16_t)(v >= 0 ? std::trunc(v + 0.5f) : std::trunc(v - 0.5f));
}

// The expected records are worked out from the input points alone, not from the bytes, so encoder
// and decoder are checked against the outline and not just against each other.
TEST(StemByteStreamRoundTrip, RandomOutlines)
{
    std::mt19937 rng(2028);
    for (int round = 0; round < 300; ++round) {
        std::vector<Pt> pts;
        int contours = 1 + (int)(rng() % 4);
        for (int c = 0; c < contours; ++c)
            add_contour(pts, rng, rng() % 2);
        if (round % 10 == 0) // wide attributes beyond 252 points
            while (pts.size() < 300)
                add_contour(pts, rng, false);
        int32_t n = (int32_t)pts.size();
        // The change comes at 252 points: 251 + 4 is 255, still narrow. An unpadded outline has at
        // most 4 contours of 22 points, 88 in all, so only the padded rounds are wide.
        bool wide = n + 4 >= 256;
        // References and zone bindings on interior points; extremum marks.
        for (int32_t i = 0; i < n; ++i) {
            // Leaves out starts, curve points and closing points. A closing point shares its
            // stored attribute with the start, so a binding there would have to merge or clash.
            if (pts[i].flag != EXTBS_ON_CURVE || i + 1 >= n || pts[i + 1].flag == 0)
                continue;
            switch (rng() % 4) {
            case 0:
                pts[i].flag |= 0x48;
                // Point numbers run from 1 to n, since an attribute of 0 is refused with
                // EXTBS_ZERO_ATTR.
                pts[i].attr = 1 + (int32_t)(rng() % n);
                break;
            case 1:
                pts[i].flag |= 0x48;
                pts[i].attr = 0xFFFC + (int32_t)(rng() % 4);
                break;
            case 2:
                pts[i].flag |= (rng() % 2) ? 0x24 : 0x20;
                break;
            default:
                break;
            }
        }
        Encoded e = encode(pts, wide);
        ASSERT_EQ(0, e.status);
        std::vector<HintPoint> recs = decode(e.bytes, n);
        // The closing points are not written but still come back as records, hence n of them. The
        // assertion also protects the indexing below.
        ASSERT_EQ((size_t)n, recs.size()) << "round " << round;
        // Decoded x values are measured from the smallest rounded x of the whole outline, curve
        // points included, while y values are not shifted.
        int16_t minx = 32765;
        for (const Pt &p : pts)
            minx = std::min(minx, r16(p.x));
        int32_t start = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (pts[i].flag == 0)
                start = i;
            bool closing = i + 1 == n || pts[i + 1].flag == 0;
            const Pt &src = closing ? pts[start] : pts[i];
            int16_t kind = pts[i].flag == 0 ? 12
                           : closing        ? -1
                           : (pts[i].flag & EXTBS_CURVE) ? 14 : 13;
            SCOPED_TRACE(testing::Message() << "round " << round << " point " << i);
            EXPECT_EQ(kind, recs[i].kind);
            EXPECT_EQ(r16(src.x) - minx, recs[i].x);
            EXPECT_EQ(r16(src.y), recs[i].y);
            // The step runs from the previous record even across contours, so a later start is
            // measured from the closing point before it.
            if (i > 0) {
                EXPECT_EQ(recs[i].x - recs[i - 1].x, recs[i].dx);
                EXPECT_EQ(recs[i].y - recs[i - 1].y, recs[i].dy);
            }
            if (closing || pts[i].flag == 0)
                continue;
            uint16_t low = pts[i].flag & 0xff;
            // A narrow stream keeps a zone code's low byte (252-255).
            uint16_t link = (low & 0x48) == 0x48 ? (uint16_t)pts[i].attr : 0;
            // A narrow outline has at most 251 points, so its references cannot be mistaken for
            // the codes 252 to 255.
            if (!wide && link >= 0xFFFC)
                link &= 0xff;
            EXPECT_EQ(link, recs[i].link);
            EXPECT_EQ((low & 0x20) ? ((low & 0x04) ? 2 : 1) : 0, recs[i].extremum);
        }
    }
}

// Bytes of one or two written points behind the two length bytes.
struct ByteCase {
    const char *name;
    std::vector<Pt> pts;
    int32_t wide;
    std::vector<uint8_t> bytes; // whole stream, pad byte included
};

TEST(StemByteStreamLayout, DeltasAttributesAndPadding)
{
    const uint16_t S = 0, L = EXTBS_ON_CURVE;
    // Worked example, the negative delta: length 7 in two bytes, the escape 0xFF for a start, 0x01
    // for no x step, then y step 10. The next point goes from 10 to 3, so its flags are 0x01 with
    // sign bit 0x20 and its magnitude is 7; a pad byte follows. Two-byte values put the low byte
    // first, and 0x40 announces a flag byte and attribute after the steps.
    const std::vector<ByteCase> cases = {
        // start (0,0): escape, flag zero-dx|zero-dy; then dx 255 one byte,
        // dy 0; the closing point is not written.  Length 6, no pad byte.
        {"255 takes one byte",
         {{0, 0, S, 0}, {255, 0, L, 0}, {0, 0, L, 0}},
         0,
         {6, 0, 0xFF, 0x03, 0x02, 0xFF}},
        {"256 takes two bytes",
         {{0, 0, S, 0}, {256, 0, L, 0}, {0, 0, L, 0}},
         0,
         {7, 0, 0xFF, 0x03, 0x02 | 0x04, 0x00, 0x01, 0}},
        {"negative delta: magnitude and sign bit",
         {{0, 10, S, 0}, {0, 3, L, 0}, {0, 10, L, 0}},
         0,
         {7, 0, 0xFF, 0x01, 10, 0x01 | 0x20, 7, 0}},
        {"zone code in a narrow stream",
         {{0, 0, S, 0}, {5, 0, L | 0x48, 0xFFFE}, {0, 0, L, 0}},
         0,
         {8, 0, 0xFF, 0x03, 0x02 | 0x40, 5, 0x48, 0xFE}},
        {"point reference stored less one",
         {{0, 0, S, 0}, {5, 0, L | 0x48, 7}, {0, 0, L, 0}},
         0,
         {8, 0, 0xFF, 0x03, 0x02 | 0x40, 5, 0x48, 6}},
        {"wide attribute",
         {{0, 0, S, 0}, {5, 0, L | 0x48, 7}, {0, 0, L, 0}},
         1,
         {9, 0, 0xFF, 0x03, 0x02 | 0x40, 5, 0x48, 6, 0, 0}},
        {"second contour's deltas from the first closing point",
         {{10, 20, S, 0}, {30, 20, L, 0}, {10, 20, L, 0}, {40, 50, S, 0}, {60, 50, L, 0},
          {40, 50, L, 0}},
         0,
         {13, 0, 0xFF, 0x01, 20, 0x02, 20, 0xFF, 0x00, 30, 30, 0x02, 20, 0}},
    };
    for (const ByteCase &c : cases) {
        SCOPED_TRACE(c.name);
        Encoded e = encode(c.pts, c.wide);
        ASSERT_EQ(0, e.status);
        EXPECT_EQ(c.bytes, e.bytes);
    }
}

// The decoder adds back the one taken from a point reference, but returns a narrow zone code as
// its low byte: 0xFFFE reads as 254.
TEST(StemByteStreamLayout, DecodedAttributes)
{
    Encoded zone = encode({{0, 0, 0, 0}, {5, 0, EXTBS_ON_CURVE | 0x48, 0xFFFE},
                           {0, 0, EXTBS_ON_CURVE, 0}}, 0);
    EXPECT_EQ(254, decode(zone.bytes, 3)[1].link);
    Encoded ref = encode({{0, 0, 0, 0}, {5, 0, EXTBS_ON_CURVE | 0x48, 2},
                          {0, 0, EXTBS_ON_CURVE, 0}}, 0);
    EXPECT_EQ(2, decode(ref.bytes, 3)[1].link);
}

TEST(StemByteStreamLayout, Statuses)
{
    const uint16_t L = EXTBS_ON_CURVE;
    // Reserved bits; a start and closing point with different values; an
    // attribute of 0 to be written.
    EXPECT_EQ(EXTBS_BAD_FLAGS, encode({{0, 0, 0, 0}, {1, 0, L | 0x100, 0}, {0, 0, L, 0}}, 0).status);
    // Start and closing point become one written point, which has room for one attribute, so 3 and
    // 2 cannot both be kept.
    EXPECT_EQ(EXTBS_ATTR_CLASH,
              encode({{0, 0, 0x48, 3}, {1, 0, L, 0}, {0, 0, L | 0x48, 2}}, 0).status);
    // Stored less one, 0 would become 255 in a narrow stream, which is a zone code.
    EXPECT_EQ(EXTBS_ZERO_ATTR, encode({{0, 0, 0, 0}, {1, 0, L | 0x48, 0}, {0, 0, L, 0}}, 0).status);
    // Equal values merge: the closing point's binding moves to the start.
    Encoded same = encode({{0, 0, 0x48, 3}, {1, 0, L, 0}, {0, 0, L | 0x48, 3}}, 0);
    EXPECT_EQ(0, same.status);
    EXPECT_EQ(3, decode(same.bytes, 3)[0].link);
    // Empty outline: the length alone.
    Encoded none = encode({}, 0);
    EXPECT_EQ(0, none.status);
    EXPECT_EQ(2, get_u16(none.bytes.data()));
}

TEST(StemByteStreamDecode, TruncatedAndHostileStreamsStayInBounds)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 500; ++i) {
        // At least two bytes, because the length is read from them before decoding.
        std::vector<uint8_t> bytes(2 + rng() % 40);
        for (uint8_t &b : bytes)
            b = (uint8_t)rng();
        std::vector<HintPoint> out(16);
        ExtbsState st;
        int32_t count = 0;
        // Up to 299 points are asked for with room for 16 records, so the output limit is put to
        // work as well as the input limit.
        int32_t n = (int32_t)(rng() % 300);
        // The status is ignored, since random bytes may or may not form a valid stream. The length
        // they claim can reach 65535, far beyond the 41 bytes at most present.
        extbs_decode(bytes.data(), (int32_t)bytes.size(), out.data(), (int32_t)out.size(), &count,
                     &st, n, 4, get_u16(bytes.data()));
        EXPECT_LE(count, 16);
    }
}

struct RoundCase {
    double v;
    int16_t i16;
};

TEST(StemByteRoutines, RoundingAndBytes)
{
    // Halves go away from zero, and a value beyond the 16-bit range is held at its end: 40000
    // gives 32767.
    const RoundCase rounds[] = {{0.5, 1}, {-0.5, -1}, {1.49, 1}, {-2.5, -3}, {40000, 32767}};
    for (const RoundCase &r : rounds)
        EXPECT_EQ(r.i16, round_to_i16(r.v)) << r.v;
    uint8_t keys[] = {5, 0xFF, 3, 5, 0x80};
    uint8_t comp[] = {1, 2, 3, 4, 5};
    // Keys are ordered as signed bytes, so 0x80 (-128) and 0xFF (-1) come before 3. The second
    // array moves with them, and the equal keys 5 keep their order, 1 before 4.
    EXPECT_EQ(4, sort_bytes_with(keys, comp, 5));
    const uint8_t ek[] = {0x80, 0xFF, 3, 5, 5}, ec[] = {5, 2, 3, 1, 4};
    // A result of 0 means that the bytes are equal.
    EXPECT_EQ(0, bytes_equal(keys, ek, 5));
    EXPECT_EQ(0, bytes_equal(comp, ec, 5));
    EXPECT_EQ(0x81, flag_byte((int16_t)-255));
    uint8_t buf[4];
    // The bytes 0x64 0x00 are 100 with the low byte first; times 1.5 that is 150. The returned
    // pointer is just past the two bytes written.
    EXPECT_EQ(buf + 2, rescale_u16((const uint8_t *)"\x64\x00", 1.5, buf));
    EXPECT_EQ(150, get_u16(buf));
    char text[16] = "x";
    EXPECT_STREQ("-1", format_short_radix(0xFFFF, text, 10));
    // Relies on the call before it: radix 16 leaves the buffer alone, so the earlier text is still
    // there.
    EXPECT_STREQ("-1", format_long_radix(5, text, 16)); // unchanged
}

struct MinMaxCase {
    const char *name;
    std::vector<float> values;
    int32_t n;
    float min, max;
};

// Both 0 for no values; otherwise the extremes of the first n values only.
const MinMaxCase kMinMaxOfTheFirstN[] = {
    {"no values", {7, 9}, 0, 0, 0},
    {"negative count", {7, 9}, -3, 0, 0},
    {"one value away from 0", {-5}, 1, -5, -5},
    {"all positive", {7, 3, 9, 4}, 4, 3, 9},
    {"all negative", {-7, -3, -9, -4}, 4, -9, -3},
    {"only the first n", {2, 1, -50, 80}, 2, 1, 2},
};

TEST(StemByteRoutines, MinMaxOfTheFirstN)
{
    for (const MinMaxCase &c : kMinMaxOfTheFirstN) {
        // Neither starting value is an expected result, so the cases giving 0 show that both
        // outputs are written even without values.
        float lo = 123, hi = 456;
        minmax_floats0(c.values.data(), c.n, &lo, &hi);
        EXPECT_EQ(lo, c.min) << c.name;
        EXPECT_EQ(hi, c.max) << c.name;
    }
}

} // namespace
