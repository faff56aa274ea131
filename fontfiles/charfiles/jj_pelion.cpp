// Pelion characters in a JJ file.
#include "fontfiles/charfiles/jj_pelion.h"

#include "fontfiles/charfiles/instr_block_file.h"
#include "fontfiles/charfiles/jj_char_codec.h"
#include "fontfiles/charfiles/jj_index.h"
#include "outline/contour_directory.h"
#include "outline/instr_block.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"
#include "outline/rws_char.h"
#include "outline/zyvmalloc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Converts characters between a JJ file's part buffers and the Pelion arrays of header floats,
// contour directory, types and coordinates. rwbjjc dispatches by operation. A read finds the index
// entry, loads f->read, decodes it with VQtoJJ and, in a file open for writing, re-saves a
// character whose box disagrees with its points. A write goes through encode into f->write, and
// operation 3 saves it only when JJSameChar finds a difference. Both buffers belong to the handle,
// so the next read or encode replaces their contents. The directory splits larger numbers into two
// words, units of 2048 first.
int32_t directory_words(const int16_t *d)
{
    return (int32_t)d[0] * 2048 + d[1];
}

// Inverse of directory_words: 6002 becomes 2 and 1906, since 2 * 2048 + 1906 = 6002.
void put_split(int16_t *d, int32_t v)
{
    d[0] = (int16_t)(v / 2048);
    d[1] = (int16_t)(v % 2048);
}

struct Box {
    float xmin, xmax, ymin, ymax;
};

// With n of 0 the box stays inside out, minimum above maximum; read_char therefore asks for it
// only after checking that there are points.
Box points_box(int32_t n, const float *x, const float *y)
{
    Box b = {1000000.0f, -1000000.0f, 1000000.0f, -1000000.0f};
    for (int32_t i = 0; i < n; ++i) {
        if (x[i] < b.xmin)
            b.xmin = x[i];
        if (x[i] > b.xmax)
            b.xmax = x[i];
        if (y[i] < b.ymin)
            b.ymin = y[i];
        if (y[i] > b.ymax)
            b.ymax = y[i];
    }
    return b;
}

// Fills the four parts of f->write in the order contours, points, records, header. The header
// comes last because it stores the sum of all part lengths.
int32_t encode(JJFile *f, uint32_t number, float *hv, const int16_t *dir, int32_t dir_cap,
               float *x, const float *y, const int16_t *types, const void *block)
{
    // Taken before the x shift below, from the header as the caller passed it; the same S divides
    // points, box and advance.
    const int32_t S = JJPelionScale(hv);
    const uint32_t w = f->number_width;

    int32_t dwords = directory_words(dir);
    // The directory has 2 words for its own size and 6 for each contour, so a size of 14 means 2
    // contours. A size that gives a negative count or runs past dir_cap is encoded as no contours,
    // so nothing outside the array is read.
    int32_t c = (dwords - 2) / 6;
    if (c < 0 || 6 * c + 2 > dir_cap)
        c = 0;
    JJPart &cp = f->write.part[JJ_PART_CONTOURS];
    if (JJGrowPart(&cp, 12u * c + 4))
        return JJ_NO_MEMORY;
    // A part starts with its byte length, these 4 bytes included. The data pointer is taken after
    // JJGrowPart because growing may move the buffer.
    uint8_t *o = f->put32(12u * c + 4, cp.data);
    uint32_t first = 0;
    for (int32_t k = 0; k < c; ++k) {
        // Steps over the 2 size words and this contour's 2 position words. The position is not
        // copied: the file stores the index of the contour's first point, the running sum of the
        // point counts in e[3]. Contours of 4 and 3 points get 0 and 4.
        const int16_t *e = dir + 6 * k + 4;
        o = f->put32(first, o);
        o = f->put16((uint16_t)e[0], o);
        o = f->put16((uint16_t)e[1], o);
        o = f->put16((uint16_t)e[2], o);
        o = f->put16((uint16_t)e[3], o);
        first += (uint16_t)e[3];
    }
    cp.length = 12u * c + 4;

    int32_t n = (int32_t)hv[RWS_H_POINT_COUNT];
    if (n < 0)
        n = 0;
    // x is made relative to the box minimum in the caller's own array; y stays as it is there and
    // is made relative only in the word written below.
    for (int32_t i = 0; i < n; ++i)
        x[i] -= hv[RWS_H_XMIN];
    hv[RWS_H_XMAX] -= (float)(int16_t)hv[RWS_H_XMIN];
    hv[RWS_H_XMIN] = 0;
    JJPart &pp = f->write.part[JJ_PART_POINTS];
    if (JJGrowPart(&pp, 4u * n + 4))
        return JJ_NO_MEMORY;
    o = f->put32(4u * n + 4, pp.data);
    for (int32_t i = 0; i < n; ++i) {
        int16_t t = types[i];
        // Each word is the scaled distance from the box minimum plus 1, with a flag derived from
        // the point type. VQtoJJ takes the type from the signed words and the position from their
        // absolute values. With S = 1, x = 100 is written with magnitude 101, and a y equal to the
        // box minimum with magnitude 1.
        o = f->put16((uint16_t)JJPointWord((double)x[i] / S + 1, t == kStart || t == kCorner), o);
        o = f->put16((uint16_t)JJPointWord(((double)y[i] - hv[RWS_H_YMIN]) / S + 1,
                                           t == kCorner || t == kTangent),
                     o);
    }
    pp.length = 4u * n + 4;

    JJPart &rp = f->write.part[JJ_PART_RECORDS];
    uint32_t blen = InstrBlockLength(block);
    if (blen) {
        if (JJGrowPart(&rp, blen))
            return 1;
        std::memcpy(rp.data, block, blen);
        // Only the copy is converted, so the caller's block keeps its host order.
        InstrBlockToFileOrder(f, rp.data);
        rp.length = blen;
    } else {
        if (JJGrowPart(&rp, 4))
            return JJ_NO_MEMORY;
        // Without a block the record part is just its own length word.
        f->put32(4, rp.data);
        rp.length = 4;
    }

    JJPart &hp = f->write.part[JJ_PART_HEADER];
    if (JJGrowPart(&hp, f->header_size))
        return JJ_NO_MEMORY;
    // Clears the whole header first, because header_size may be larger than the fields written
    // below.
    std::memset(hp.data, 0, f->header_size);
    // Summed in 64 bits so that a total too large for the 32-bit size field is detected instead of
    // wrapping.
    uint64_t total = (uint64_t)rp.length + f->header_size + cp.length + pp.length;
    if (total > 0xFFFFFFFFu)
        return JJ_BAD_CHAR_SIZE;
    o = w == 2 ? f->put16((uint16_t)number, hp.data) : f->put32(number, hp.data);
    o = f->put32((uint32_t)total, o);
    o = f->put16(0, o);
    o = f->put32((uint32_t)n, o);
    // VQtoJJ reads these six words back at offsets 10 to 20 behind the number, and S at 22, so
    // their order is fixed by the format.
    for (int idx : {8, 9, 12, 13, 14, 15})
        o = f->put16((uint16_t)(int16_t)JJRoundHalfAway((double)hv[idx] / S), o);
    f->put16((uint16_t)S, o);
    hp.length = f->header_size;
    return 0;
}

// Re-encodes the stored character with the box of its points.
int32_t repair_box(JJFile *f, int32_t number, const Box &box, float *hv, int16_t *dir,
                   int32_t dir_cap, float *x, float *y, int16_t *types, int32_t point_cap)
{
    int32_t contours = (directory_words(dir) - 2) / 6;
    JJChar *jc = NewJJChar(contours > 0 ? contours : 0, (int32_t)hv[RWS_H_POINT_COUNT]);
    if (!jc)
        return JJ_NO_MEMORY;
    int32_t st = JJDecodeChar(f, jc);
    if (!st) {
        jc->xmin = box.xmin;
        jc->xmax = box.xmax;
        jc->ymin = box.ymin;
        jc->ymax = box.ymax;
        st = JJEncodeChar(jc, f);
    }
    FreeJJChar(jc);
    std::free(jc);
    if (st)
        return st;
    uint32_t num = (uint32_t)number;
    JJIndexEntry e;
    // After the save the character is looked up and read again, so that f->read and the caller's
    // arrays show what is now stored. The first step that fails leaves its status in st and skips
    // the rest.
    if ((st = SaveJJChar(f, 3, &num))) {
        std::puts("    SaveJJChar failed");
    } else if ((st = GetActJJChar(f, num, &e))) {
        std::puts("    GetActJJChar failed");
    } else if ((st = GetJJChar(f, &e))) {
        std::puts("    GetJJChar failed");
    } else if ((st = VQtoJJ(f, hv, dir, dir_cap, x, y, types, point_cap))) {
        std::puts("    VQtoJJ failed");
    }
    return st;
}

// Operation 1 wants exactly *number, 2 the next stored number above it, and any other value
// (rwbjjc passes 7) the one below. The number found is handed back before the parts are read, so
// it is set even when reading or decoding then fails.
int32_t read_char(int32_t op, JJFile *f, int32_t *number, float *hv, int16_t *dir,
                  int32_t dir_cap, int16_t *types, float *x, float *y, int32_t point_cap)
{
    uint32_t num = (uint32_t)*number;
    JJIndexEntry e;
    int32_t st = op == 1   ? GetActJJChar(f, num, &e)
                 : op == 2 ? JJNextChar(f, &num, &e)
                           : JJPreviousChar(f, &num, &e);
    if (st)
        return st;
    *number = (int32_t)num;
    if ((st = GetJJChar(f, &e)) || (st = VQtoJJ(f, hv, dir, dir_cap, x, y, types, point_cap)))
        return st;
    int32_t n = (int32_t)hv[RWS_H_POINT_COUNT];
    // A read-only file cannot take a corrected box, and without points there is no box to compare.
    if (f->open_mode == JJ_MODE_READ_ONLY || n <= 0)
        return 0;
    Box b = points_box(n, x, y);
    if (b.xmin == JJRoundHalfAway(hv[RWS_H_XMIN]) && b.xmax == JJRoundHalfAway(hv[RWS_H_XMAX]) &&
        b.ymin == JJRoundHalfAway(hv[RWS_H_YMIN]) && b.ymax == JJRoundHalfAway(hv[RWS_H_YMAX]))
        return 0;
    return repair_box(f, *number, b, hv, dir, dir_cap, x, y, types, point_cap);
}

bool same_bytes(const JJPart &a, const JJPart &b, uint32_t from)
{
    // The second test also keeps a.length - from below from wrapping around.
    if (a.length != b.length || a.length < from)
        return false;
    return std::memcmp(a.data + from, b.data + from, a.length - from) == 0;
}

}  // namespace

// Finds the smallest whole divisor that brings the largest magnitude down to 32767 or less, up to
// the cap of 65535. For example, 40000 gives floor(1.22) + 1 = 2 and is stored as 20000, while
// 32767 itself keeps S at 1.
int32_t JJPelionScale(const float *hv)
{
    int32_t s = 1;
    double vals[9];
    for (int i = 0; i < 8; ++i)
        vals[i] = hv[RWS_H_WIDTH + i];
    // The box height is checked as well, since encode writes y as a distance from the minimum: a
    // box from -30000 to 30000 has limits that fit but a height of 60000, which needs S = 2.
    vals[8] = (double)hv[RWS_H_YMAX] - hv[RWS_H_YMIN];
    for (double v : vals) {
        double m = std::fabs(v);
        if (m > 32767) {
            double t = std::floor(m / 32767) + 1;
            // The scale is stored as an unsigned 16-bit word, hence the cap; an infinite value
            // ends here too.
            if (t > 65535 || !(t == t))
                t = 65535;
            if (t > s)
                s = (int32_t)t;
        }
    }
    return s;
}

int32_t VQtoJJ(JJFile *f, float *hv, int16_t *dir, int32_t dir_cap, float *x, float *y,
               int16_t *types, int32_t point_cap)
{
    const uint32_t w = f->number_width;
    const JJPart *parts = f->read.part;
    const JJPart &hp = parts[JJ_PART_HEADER], &cp = parts[JJ_PART_CONTOURS],
                 &pp = parts[JJ_PART_POINTS];
    // The last header field read, the scale, ends 24 bytes behind the number; the other two parts
    // need at least their length word.
    if (!hp.data || hp.length < w + 24 || !cp.data || cp.length < 4 || !pp.data ||
        pp.length < 4)
        return JJ_BAD_CHAR_SIZE;

    // Contour and point counts come from the part lengths in the buffer, not from the length words
    // stored inside the parts.
    int64_t c = (cp.length - 4) / 12;
    if (dir_cap < 6 * c + 2)
        return JJ_ARRAY_TOO_SMALL;
    put_split(dir, (int32_t)(6 * c + 2));
    for (int64_t k = 0; k < c; ++k) {
        const uint8_t *q = cp.data + 4 + 12 * k;
        int16_t *e = dir + 6 * k + 2;
        // Turns the index of the first point into a position counted in coordinate words: first
        // point 0 gives 3, first point 4 gives 11.
        put_split(e, (int32_t)(2 * JJRead32(f, q) + 3));
        e[2] = (int16_t)JJRead16(f, q + 4);
        e[3] = (int16_t)JJRead16(f, q + 6);
        e[4] = (int16_t)JJRead16(f, q + 8);
        e[5] = (int16_t)JJRead16(f, q + 10);
    }

    const uint8_t *h = hp.data + w;
    auto hw = [&](uint32_t at) { return (int32_t)(int16_t)JJRead16(f, h + at); };
    const int32_t S = JJRead16(f, h + 22);
    int64_t n = (pp.length - 4) / 4;
    if (point_cap < n)
        return JJ_ARRAY_TOO_SMALL;
    const int32_t X0 = hw(14), Y0 = hw(18);
    for (int64_t i = 0; i < n; ++i) {
        int16_t sx = (int16_t)JJRead16(f, pp.data + 4 + 4 * i);
        int16_t sy = (int16_t)JJRead16(f, pp.data + 6 + 4 * i);
        types[i] = JJPointTypeOf(sx, sy);
        // Undoes encode: the magnitude 101 with a box minimum of 0 and S = 1 gives 101 + 0 - 1 =
        // 100. The product is formed in double and rounded once, to float.
        x[i] = (float)((std::abs((int32_t)sx) + X0 - 1) * (double)S);
        y[i] = (float)((std::abs((int32_t)sy) + Y0 - 1) * (double)S);
    }

    // The header may claim more points than the part holds.
    uint32_t count = JJRead32(f, h + 6);
    if (count > n)
        count = (uint32_t)n;
    // Size of the whole character in words: directory, two words for each point plus 2, and 17
    // more. One contour with 1020 points gives 8 + 2042 + 17 = 2067, split into 1 and 19.
    int32_t sw = (int32_t)(6 * c + 2 + 2 * n + 2 + 17);
    hv[RWS_H_SLOT0] = (float)(sw / 2048);
    hv[RWS_H_SLOT1] = (float)(sw % 2048);
    hv[RWS_H_SLOT2] = 3;
    // A 2-byte number is sign-extended here, so 40000 appears as -25536. A float holds whole
    // numbers exactly only up to 16777216; callers needing the exact number take it from *number
    // of rwbjjc.
    hv[RWS_H_CODE] =
        (float)(w == 2 ? (int32_t)(int16_t)JJRead16(f, hp.data) : (int32_t)JJRead32(f, hp.data));
    hv[RWS_H_SLOT4] = 0;
    hv[RWS_H_SLOT5] = 12;
    hv[RWS_H_SLOT6] = 1;
    hv[RWS_H_POINT_COUNT] = (float)count;
    int16_t width = (int16_t)(hw(16) - hw(14));
    hv[RWS_H_WIDTH] = (float)(hw(10) * S);
    hv[RWS_H_LSB] = (float)(hw(12) * S);
    hv[RWS_H_XMIN] = 0;
    hv[RWS_H_XMAX] = (float)((hw(16) - hw(14)) * S);
    hv[RWS_H_BOX_WIDTH] = (float)(width * S);
    // The right bearing is not stored but is what remains of the advance: 600 wide with left
    // bearing 50 and box width 500 leaves 50.
    hv[RWS_H_RSB] = (float)((int16_t)(hw(10) - hw(12) - width) * S);
    hv[RWS_H_YMIN] = (float)(hw(18) * S);
    hv[RWS_H_YMAX] = (float)(hw(20) * S);
    hv[RWS_H_SLOT16] = 1;
    return 0;
}

int32_t JJEncodePelion(JJFile *f, uint32_t number, float *hv, const int16_t *dir,
                       int32_t dir_cap, float *x, const float *y, const int16_t *types)
{
    return encode(f, number, hv, dir, dir_cap, x, y, types, nullptr);
}

int32_t JJEncodePelionWithBlock(JJFile *f, uint32_t number, float *hv, const int16_t *dir,
                                int32_t dir_cap, float *x, const float *y,
                                const int16_t *types, const void *block)
{
    return encode(f, number, hv, dir, dir_cap, x, y, types, block);
}

int32_t JJSameChar(JJFile *f, uint32_t number)
{
    JJIndexEntry e;
    // A character that is not stored yet counts as different, which is how operation 3 of rwbjjc
    // comes to add new ones.
    if (GetActJJChar(f, number, &e) || GetJJChar(f, &e))
        return 1;
    const JJPart *r = f->read.part, *w = f->write.part;
    // The comparison skips the number, the total size and the zero word. The total depends on the
    // record part, which is not compared, so a character differing only in its records counts as
    // the same and operation 3 leaves it untouched.
    if (!same_bytes(r[JJ_PART_HEADER], w[JJ_PART_HEADER], f->number_width + 6u) ||
        !same_bytes(r[JJ_PART_CONTOURS], w[JJ_PART_CONTOURS], 0) ||
        !same_bytes(r[JJ_PART_POINTS], w[JJ_PART_POINTS], 0))
        return 1;
    return 0;
}

// With a null operation, file, number or status pointer, or an unknown operation, it returns
// without setting *status. On the write operations *number changes only on success.
void rwbjjc(const int32_t *operation, JJFile **file, int32_t *number, float *hv,
            int16_t *dir, const int32_t *dir_cap, int16_t *types, float *x, float *y,
            const int32_t *point_cap, int32_t *status)
{
    if (!operation || !file || !*file || !number || !status)
        return;
    JJFile *f = *file;
    int32_t op = *operation;
    int32_t dcap = dir_cap ? *dir_cap : 0;
    int32_t pcap = point_cap ? *point_cap : 0;
    uint32_t num = (uint32_t)*number;
    switch (op) {
    case 1:
    case 2:
    case 7:
        *status = read_char(op, f, number, hv, dir, dcap, types, x, y, pcap);
        return;
    case 3:
    case 4:
    case 5:
    case JJ_PELION_COMPARE: {
        JJIndexEntry e;
        // Tested before encoding, so that a refused add leaves the caller's x values unshifted.
        if (op == 4 && !GetActJJChar(f, num, &e)) {
            *status = JJ_CHAR_EXISTS;
            return;
        }
        // Comparing is refused as well in a read-only file, as it shares this path.
        if (f->open_mode == JJ_MODE_READ_ONLY) {
            *status = JJ_READ_ONLY;
            return;
        }
        // The caller's arrays bound what is encoded.
        if ((int32_t)hv[RWS_H_POINT_COUNT] > pcap || directory_words(dir) > dcap) {
            *status = JJ_ARRAY_TOO_SMALL;
            return;
        }
        int32_t st = JJEncodePelion(f, num, hv, dir, dcap, x, y, types);
        if (!st) {
            if (op == 3)
                st = JJSameChar(f, num) ? SaveJJChar(f, 3, &num) : 0;
            else if (op == JJ_PELION_COMPARE)
                st = JJSameChar(f, num) ? JJ_DIFFERS : 0;
            else
                st = SaveJJChar(f, op, &num);
        }
        if (!st)
            *number = (int32_t)num;
        *status = st;
        return;
    }
    case 6:
        *status = JJDeleteChar(f, num);
        return;
    default:
        return;
    }
}

void testwritejjc(const char *path, int32_t number, int32_t n, const int16_t *types,
                  const float *x, const float *y, const float *x_origin,
                  const float *advance_end)
{
    if (n < 0)
        n = 0;
    int16_t *t = static_cast<int16_t *>(zyvmalloc(n * 2));
    float *xs = static_cast<float *>(zyvmalloc(n * 4));
    float *ys = static_cast<float *>(zyvmalloc(n * 4));
    int16_t *dir = static_cast<int16_t *>(zyvmalloc(10002 * 2));
    float *hv = static_cast<float *>(zyvmalloc(100 * 4));
    JJFile *f = nullptr;
    if (t && xs && ys && dir && hv) {
        for (int32_t i = 0; i < n; ++i) {
            // Drops everything above the last two decimal digits of the type: 102 becomes 2.
            t[i] = (int16_t)(types[i] % 100);
            xs[i] = x[i];
            ys[i] = y[i];
        }
        std::printf("testwritejjc: writing char %d (%d;%d) into %s\n", number,
                    (int)((uint32_t)number >> 16), (int)((uint32_t)number & 0xFFFF), path);
        float xmin, xmax, ymin, ymax;
        minmax_floats(xs, &n, &xmin, &xmax);
        minmax_floats(ys, &n, &ymin, &ymax);
        hv[RWS_H_SLOT2] = 3;
        hv[RWS_H_CODE] = (float)number;
        hv[RWS_H_SLOT5] = 12;
        hv[RWS_H_SLOT6] = 1;
        hv[RWS_H_POINT_COUNT] = (float)n;
        hv[RWS_H_XMIN] = xmin;
        hv[RWS_H_XMAX] = xmax;
        hv[RWS_H_YMIN] = ymin;
        hv[RWS_H_YMAX] = ymax;
        // A missing origin counts as 0 and a missing advance end as a right bearing of 0. With
        // origin 10, x from 60 to 560 and advance end 610, the bearings are 50 and 50 and the
        // width 50 + 500 + 50 = 600.
        hv[RWS_H_LSB] = x_origin ? xmin - *x_origin : xmin;
        hv[RWS_H_RSB] = advance_end ? *advance_end - xmax : 0;
        hv[RWS_H_BOX_WIDTH] = xmax - xmin;
        hv[RWS_H_WIDTH] = hv[RWS_H_LSB] + hv[RWS_H_BOX_WIDTH] + hv[RWS_H_RSB];
        hv[RWS_H_SLOT16] = 1;
        int32_t op = 1, size = 1000000, st = 0;
        rwsjjc(&op, &f, path, &size, &st);
        if (st == JJ_NOT_FOUND_FILE) {
            op = 2;
            rwsjjc(&op, &f, path, &size, &st);
        }
        if (st) {
            std::printf("<testwritejjcx> cannot open output jj file %s\n", path);
        } else {
            // Must match the number of words allocated for dir above.
            int32_t cap = 10002, dst = 0;
            build_contour_directory(t, xs, ys, &n, dir, &cap, &dst);
            op = 3;
            int32_t num = number;
            rwbjjc(&op, &f, &num, hv, dir, &cap, t, xs, ys, &n, &st);
            if (st) {
                std::printf(" testwritejjcx: error rwbjjc status %d\n", st);
            } else {
                // op still holds the 3 set for rwbjjc, so changing it there would change this call
                // too.
                rwsjjc(&op, &f, path, &size, &st);
                if (st) {
                    std::printf(" testwritejjcx: error rwsjjc mit write%d\n", st);
                } else {
                    op = 6;
                    rwsjjc(&op, &f, path, &size, &st);
                    if (st)
                        std::printf(" testwritejjcx: error rwsjjc mit close %d\n", st);
                }
            }
        }
    }
    // Closes the file on paths that left the block above with it still open, such as after a
    // failed rwbjjc.
    if (f) {
        int32_t op = 6, st = 0;
        rwsjjc(&op, &f, path, nullptr, &st);
    }
    std::free(t);
    std::free(xs);
    std::free(ys);
    std::free(dir);
    std::free(hv);
}
