// Helpers of the JJ file tests: scratch paths, whole-file bytes, a fixed
// clock, test characters and their comparison, and a byte-order twin of a
// JJ file made by walking its layout independently of the reader.
#pragma once

#include "fontfiles/charfiles/jj_char_codec.h"
#include "fontfiles/charfiles/jj_file.h"
#include "fontfiles/charfiles/jj_index.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace jjtest {

// A constant date keeps the bytes of a written file independent of the day the tests run.
inline JJDate fixed_date()
{
    return JJDate{7, 3, 124};
}

// Sets the fixed clock for one test and a scratch directory of its own.
class JJTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        JJSetClock(fixed_date);
        const char *tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset; otherwise the scratch directory would land in the root
        // directory.
        std::string base = tmp && *tmp ? tmp : "/tmp";
        std::string templ = base + "/gw_jj_XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
        // buffer and not the string's own text.
        buf.push_back('\0');
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        dir_ = buf.data();
    }
    void TearDown() override
    {
        JJSetClock(nullptr);
        // The quotes keep a path with blanks in it together as one shell argument.
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (std::system(cmd.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << dir_;
    }
    std::string path(const char *name) const { return dir_ + "/" + name; }

    std::string dir_;
};

// A file that cannot be opened gives an empty vector, just as an empty file does; file_exists
// tells the two apart.
inline std::vector<uint8_t> read_all(const std::string &path)
{
    std::vector<uint8_t> v;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return v;
    // The byte is held in an int because EOF must stay distinct from the byte 0xFF.
    int c;
    while ((c = std::fgetc(f)) != EOF)
        v.push_back((uint8_t)c);
    std::fclose(f);
    return v;
}

inline void write_all(const std::string &path, const std::vector<uint8_t> &v)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty vector may have a null data pointer, so nothing is passed to fwrite; the file is
    // still created or cut to zero length.
    if (!v.empty()) {
        ASSERT_EQ(std::fwrite(v.data(), 1, v.size(), f), v.size());
    }
    std::fclose(f);
}

inline bool file_exists(const std::string &path)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (f)
        std::fclose(f);
    return f != nullptr;
}

// The top byte is widened before its shift because a byte of 0x80 or more shifted by 24 does not
// fit a signed int. The caller guarantees that four bytes exist at the position. The bytes 02 00
// 01 00 give 0x10002.
inline uint32_t le32(const std::vector<uint8_t> &b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}
inline uint16_t le16(const std::vector<uint8_t> &b, size_t at)
{
    return (uint16_t)(b[at] | b[at + 1] << 8);
}
// Overwrites bytes that are already there; the vector is not extended.
inline void set_le32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (uint8_t)(v >> (8 * i));
}
inline void set_le16(std::vector<uint8_t> &b, size_t at, uint16_t v)
{
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}

// Directory entry of tag in a little-endian file: offset and length.
inline bool find_table(const std::vector<uint8_t> &b, const char *tag, uint32_t *offset,
                       uint32_t *length, size_t *entry = nullptr)
{
    // The word at 12 counts the directory bytes after the 16-byte file header, so adding 16 gives
    // the directory's end. Entries take 12 bytes: a 4-character tag without a terminator, the
    // offset and the length. Both limits are tested, so a truncated vector ends the search as
    // well.
    uint32_t dlen = le32(b, 12) + 16;
    for (size_t p = 16; p + 12 <= dlen && p + 12 <= b.size(); p += 12) {
        if (std::memcmp(&b[p], tag, 4) == 0) {
            *offset = le32(b, p + 4);
            *length = le32(b, p + 8);
            // The entry's own position is handed out for callers that want to change the directory
            // itself.
            if (entry)
                *entry = p;
            return true;
        }
    }
    return false;
}

// The same file in the other byte order: every number of the header,
// directory, tables and live characters is reversed in place.
class Twin {
public:
    explicit Twin(std::vector<uint8_t> bytes) : b_(std::move(bytes))
    {
        little_ = b_[2] == 1 && b_[3] == 1;
    }
    // Numbers are read from b_, which stays unchanged, and reversed in the copy behind o_. That
    // split lets a length or count be read after its field has been reversed. Tables come first,
    // then the characters, which need the number width and header size from FDBL.
    std::vector<uint8_t> swapped()
    {
        std::vector<uint8_t> out = b_;
        o_ = &out;
        uint32_t dlen = g32(12) + 16;
        sw(4, 4);
        sw(8, 4);
        sw(12, 4);
        // Zero offsets and lengths stand for tables the directory does not list. The index follows
        // the order of the tags below, so t[6] is VQDR and t[7] is VQDT.
        struct T {
            uint32_t off, len;
        } t[8] = {};
        const char *tags[8] = {"FDBL", "FOHD", "SCAL", "FINF", "FORT", "FOGL", "VQDR", "VQDT"};
        for (uint32_t p = 16; p + 12 <= dlen; p += 12) {
            for (int k = 0; k < 8; ++k)
                if (std::memcmp(&b_[p], tags[k], 4) == 0)
                    t[k] = {g32(p + 4), g32(p + 8)};
            sw(p + 4, 4);
            sw(p + 8, 4);
        }
        for (uint32_t i = 0; i < t[0].len / 2; ++i)
            sw(t[0].off + 2 * i, 2);
        // The second word of FDBL is the byte width of a character number, used in the directory
        // and in each character. The fourth is the size of the character header, after which the
        // contour block begins.
        uint16_t width = g16(t[0].off + 2), version = g16(t[0].off);
        uint16_t header = g16(t[0].off + 6);
        uint32_t h = t[1].off;
        // Bytes 0 to 79 of FOHD are left as they are. From 80 on the field sizes alternate between
        // two and four bytes, so each run needs its own step.
        for (uint32_t at = 80; at < 92; at += 2)
            sw(h + at, 2);
        for (uint32_t at = 92; at < 108; at += 4)
            sw(h + at, 4);
        sw(h + 108, 2);
        sw(h + 110, 2);
        for (uint32_t at = 112; at < 132; at += 4)
            sw(h + at, 4);
        uint32_t count = g32(h + 128);
        for (uint32_t i = 0; i < t[2].len / 2; ++i)
            sw(t[2].off + 2 * i, 2);
        // An item is a 2-byte code, a 2-byte size that includes these four bytes, and its content.
        // Class 0 content is one 4-byte number and is reversed; other content stays as it is. A
        // size below 4 ends the walk, since a size of 0 would never advance it.
        for (uint32_t p = t[3].off; p + 4 <= t[3].off + t[3].len;) {
            uint16_t code = g16(p), size = g16(p + 2);
            sw(p, 2);
            sw(p + 2, 2);
            if (size > 4 && JJFinfItemClass(code) == 0)
                sw(p + 4, 4);
            if (size < 4)
                break;
            p += size;
        }
        for (int k = 4; k <= 5; ++k)
            for (uint32_t i = 0; i < t[k].len / 2; ++i)
                sw(t[k].off + 2 * i, 2);
        // An entry is the number, the offset within VQDT and the length, which makes width + 8
        // bytes. Going by the directory reaches live characters; bytes of VQDT that no entry
        // covers keep their order.
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t e = t[6].off + i * (width + 8);
            uint32_t off = g32(e + width), len = g32(e + width + 4);
            sw(e, width);
            sw(e + width, 4);
            sw(e + width + 4, 4);
            swap_char(t[7].off + off, len, width, header, version);
        }
        out[2] = little_ ? 0 : 1;
        out[3] = little_ ? 0 : 1;
        return out;
    }

private:
    uint32_t g32(uint32_t at) const
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= (uint32_t)b_[at + i] << (little_ ? 8 * i : 8 * (3 - i));
        return v;
    }
    uint16_t g16(uint32_t at) const
    {
        return little_ ? (uint16_t)(b_[at] | b_[at + 1] << 8)
                       : (uint16_t)(b_[at] << 8 | b_[at + 1]);
    }
    // Reverses n bytes in the copy. A second call on the same field would undo the first, so each
    // field must be visited once.
    void sw(uint32_t at, uint32_t n)
    {
        for (uint32_t i = 0; i < n / 2; ++i)
            std::swap((*o_)[at + i], (*o_)[at + n - 1 - i]);
    }
    // After the header come three blocks, each led by a 4-byte length that counts itself. A
    // contour takes 12 bytes, one 4-byte value and four words, so two contours give a block length
    // of 4 + 2 * 12 = 28. Points and records are plain 2-byte words.
    void swap_char(uint32_t at, uint32_t len, uint16_t w, uint16_t header, uint16_t)
    {
        sw(at, w);
        sw(at + w, 4);
        sw(at + w + 4, 2);
        sw(at + w + 6, 4);
        for (uint32_t k = 10; k < 24; k += 2)
            sw(at + w + k, 2);
        uint32_t p = at + header;
        uint32_t n = g32(p);  // contours
        sw(p, 4);
        for (uint32_t c = 0; c < (n - 4) / 12; ++c) {
            uint32_t q = p + 4 + 12 * c;
            sw(q, 4);
            for (int k = 4; k < 12; k += 2)
                sw(q + k, 2);
        }
        p += n;
        n = g32(p);  // points
        sw(p, 4);
        for (uint32_t i = 4; i < n; i += 2)
            sw(p + i, 2);
        p += n;
        n = g32(p);  // records
        sw(p, 4);
        for (uint32_t i = 4; i + 2 <= n; i += 2)
            sw(p + i, 2);
        // The three blocks must end exactly where the directory says the character ends, which
        // checks the layout used here against the file.
        EXPECT_EQ(p + n, at + len);
    }

    std::vector<uint8_t> b_;
    // Points at a local vector of swapped(), so sw may be used during that call and not after it.
    std::vector<uint8_t> *o_ = nullptr;
    bool little_ = true;
};

// A test character with integer coordinates whose x minimum is 0, so that
// encoding changes nothing; records of plain kinds and of kinds whose
// references need no re-mapping.
inline void make_char(JJChar *ch, uint32_t number, std::mt19937 &rng, int max_points = 12)
{
    // Both limits are inclusive, and the draws come from the caller's generator, so its state
    // decides the character. max_points must be at least 2 for the contour sizes below.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int contours = pick(1, 3);
    std::vector<int> sizes;
    int total = 0;
    for (int c = 0; c < contours; ++c) {
        sizes.push_back(pick(2, max_points));
        total += sizes.back();
    }
    ASSERT_EQ(JJGrowContourArrays(&ch->contours, contours), 0);
    ASSERT_EQ(JJGrowPointArrays(&ch->points, total), 0);
    if (!ch->records)
        ch->records = NewJJRecordTable();
    ASSERT_NE(ch->records, nullptr);
    int p = 0;
    float ymin = 1e9f, ymax = -1e9f, xmax = 0;
    for (int c = 0; c < contours; ++c) {
        for (int i = 0; i < sizes[c]; ++i, ++p) {
            static const int16_t kinds[] = {13, 14, 15};
            ch->points.types[p] = i == 0 ? 12 : kinds[pick(0, 2)];
            // The very first point is pinned to x 0 and the others are never negative, which is
            // what fixes the x minimum at 0.
            ch->points.x[p] = (float)(p == 0 ? 0 : pick(0, 900));
            ch->points.y[p] = (float)pick(-250, 800);
            xmax = std::max(xmax, ch->points.x[p]);
            ymin = std::min(ymin, ch->points.y[p]);
            ymax = std::max(ymax, ch->points.y[p]);
        }
        // The index of the contour's last point, counted over the whole character: sizes 3 and 5
        // give 2 and 7.
        ch->contours.last[c] = p - 1;
        ch->contours.orientation[c] = (int16_t)pick(-1, 1);
        ch->contours.contour_class[c] = (int16_t)pick(0, 5);
        ch->contours.third[c] = (int16_t)pick(0, 3);
    }
    ch->contours.count = contours;
    ch->points.count = total;
    ch->point_count = (uint32_t)total;
    ch->number = number;
    ch->advance = (float)pick(0, 1200);
    ch->lsb = (float)pick(-50, 100);
    ch->xmin = 0;
    ch->xmax = xmax;
    ch->ymin = ymin;
    ch->ymax = ymax;
    // Drops records left from an earlier use of the same character. The table itself stays in use
    // right below.
    FreeJJRecordTable(ch->records);
    struct K {
        int kind;
        std::vector<uint16_t> words;
    };
    // Kinds count from 1, so kind 22 lives in records[21]. Each word list is one element and has
    // to match the table's element_size, by which copy_char and expect_same_char measure the data.
    // Two elements of kind 4 take 2 * 3 words, or 12 bytes.
    const K kinds[] = {{1, {0, 2}}, {3, {1, 2}}, {4, {0, 1, 65535}}, {22, {1, 2, 3, 4}}};
    for (const K &k : kinds) {
        if (pick(0, 1) == 0)
            continue;
        JJRecordKind &rk = ch->records[k.kind - 1];
        int n = pick(1, 3);
        rk.data = static_cast<uint16_t *>(std::malloc(2 * k.words.size() * n));
        for (int e = 0; e < n; ++e)
            for (size_t w = 0; w < k.words.size(); ++w)
                rk.data[e * k.words.size() + w] = k.words[w];
        rk.count = (uint16_t)n;
        rk.capacity = (int16_t)n;
    }
}

inline void copy_char(const JJChar &from, JJChar *to)
{
    ASSERT_EQ(JJGrowContourArrays(&to->contours, from.contours.count), 0);
    ASSERT_EQ(JJGrowPointArrays(&to->points, from.points.count), 0);
    // The structure assignment below would replace the target's array pointers by those of the
    // source, and both would then share memory. The target's own pointers are therefore set aside
    // and put back, and this happens after the growing, which may change them.
    JJContourArrays c = to->contours;
    JJPointArrays p = to->points;
    JJRecordKind *r = to->records;
    *to = from;
    to->contours = c;
    to->points = p;
    to->records = r;
    to->contours.count = from.contours.count;
    to->points.count = from.points.count;
    for (int i = 0; i < from.contours.count; ++i) {
        to->contours.last[i] = from.contours.last[i];
        to->contours.orientation[i] = from.contours.orientation[i];
        to->contours.contour_class[i] = from.contours.contour_class[i];
        to->contours.third[i] = from.contours.third[i];
    }
    for (int i = 0; i < from.points.count; ++i) {
        to->points.types[i] = from.points.types[i];
        to->points.x[i] = from.points.x[i];
        to->points.y[i] = from.points.y[i];
    }
    if (!to->records)
        to->records = NewJJRecordTable();
    FreeJJRecordTable(to->records);
    // A source without a table leaves the target with an empty one. Data is allocated anew for
    // each kind, so neither character depends on the other's records.
    for (int k = 0; from.records && k < JJ_RECORD_KINDS; ++k) {
        const JJRecordKind &s = from.records[k];
        if (!s.count)
            continue;
        size_t n = (size_t)s.count * s.element_size;
        to->records[k].data = static_cast<uint16_t *>(std::malloc(n));
        std::memcpy(to->records[k].data, s.data, n);
        to->records[k].count = s.count;
        to->records[k].capacity = (int16_t)s.count;
    }
}

// Everything a stored character keeps, compared field by field.
inline void expect_same_char(const JJChar &want, const JJChar &got, const std::string &where)
{
    SCOPED_TRACE(where);
    // The character number is not among the compared fields, so it has to be checked separately
    // where it matters.
    EXPECT_EQ(got.point_count, want.point_count);
    EXPECT_EQ(got.advance, want.advance);
    EXPECT_EQ(got.lsb, want.lsb);
    EXPECT_EQ(got.xmin, want.xmin);
    EXPECT_EQ(got.xmax, want.xmax);
    EXPECT_EQ(got.ymin, want.ymin);
    EXPECT_EQ(got.ymax, want.ymax);
    // A fatal check, because the loop below indexes both sides by the wanted count.
    ASSERT_EQ(got.contours.count, want.contours.count);
    for (int i = 0; i < want.contours.count; ++i) {
        EXPECT_EQ(got.contours.last[i], want.contours.last[i]) << i;
        EXPECT_EQ(got.contours.orientation[i], want.contours.orientation[i]) << i;
        EXPECT_EQ(got.contours.contour_class[i], want.contours.contour_class[i]) << i;
        EXPECT_EQ(got.contours.third[i], want.contours.third[i]) << i;
    }
    ASSERT_EQ(got.points.count, want.points.count);
    for (int i = 0; i < want.points.count; ++i) {
        EXPECT_EQ(got.points.types[i], want.points.types[i]) << i;
        EXPECT_EQ(got.points.x[i], want.points.x[i]) << i;
        EXPECT_EQ(got.points.y[i], want.points.y[i]) << i;
    }
    for (int k = 0; k < JJ_RECORD_KINDS; ++k) {
        // A missing table counts as one without records, so null and empty compare equal.
        int wc = want.records ? want.records[k].count : 0;
        int gc = got.records ? got.records[k].count : 0;
        ASSERT_EQ(gc, wc) << "kind " << k + 1;
        if (wc) {
            EXPECT_EQ(std::memcmp(got.records[k].data, want.records[k].data,
                                  (size_t)wc * want.records[k].element_size),
                      0)
                << "kind " << k + 1;
        }
    }
}

// rwsjjc wrappers.
inline int32_t jj_open(JJFile **f, const std::string &path, int32_t op, int32_t memory = 0);
// Both wrappers are declared ahead because write_sample_file calls them before their definitions.
inline int32_t jj_op(JJFile **f, int32_t op);

// A saved file of characters 1..n, each with a record of kind 22.
inline void write_sample_file(const std::string &p, int n, uint32_t seed = 1)
{
    JJFile *f = nullptr;
    ASSERT_EQ(jj_open(&f, p, JJ_OP_CREATE), 0);
    std::mt19937 rng(seed);
    for (int i = 1; i <= n; ++i) {
        make_char(&f->work, (uint32_t)i, rng);
        // make_char adds kind 22 in about half the cases; otherwise one zeroed element of four
        // words is put in here.
        JJRecordKind &k = f->work.records[21];
        if (!k.count) {
            k.data = static_cast<uint16_t *>(std::calloc(4, 2));
            k.count = 1;
            k.capacity = 1;
        }
        // The number is passed by address, so a copy keeps the loop counter out of the call's
        // reach.
        uint32_t num = (uint32_t)i;
        ASSERT_EQ(JJCharRecordOp(JJ_REC_REPLACE, f, &f->work, &num), 0);
    }
    ASSERT_EQ(jj_op(&f, JJ_OP_SAVE), 0);
    ASSERT_EQ(jj_op(&f, JJ_OP_CLOSE), 0);
}

// Turns the status parameter into a return value. It starts at -1, so an untouched status does not
// look like 0, and the operation and memory flag are passed as addresses of local copies.
inline int32_t jj_open(JJFile **f, const std::string &path, int32_t op, int32_t memory)
{
    int32_t st = -1;
    rwsjjc(&op, f, path.c_str(), &memory, &st);
    return st;
}

inline int32_t jj_op(JJFile **f, int32_t op)
{
    int32_t st = -1, memory = 0;
    rwsjjc(&op, f, nullptr, &memory, &st);
    return st;
}

}  // namespace jjtest
