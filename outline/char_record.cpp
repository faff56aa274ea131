// Flat character record.
#include "outline/char_record.h"

#include "outline/instr_block.h"
#include "outline/rws_char.h"
#include "outline/zyvmalloc.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A record header decoded to one form for both layouts. R and W stay 0 unless the record is a scan
// character, and body excludes the instruction block, so the block starts at header_size + body.
struct Header {
    int32_t count;
    uint32_t flags;
    int32_t code;
    int32_t units;
    double width, lsb, vadvance, tsb;
    uint64_t L, R, W;
    uint64_t header_size;
    uint64_t body;  // bytes between the header and the block
    bool scan;
};

// Largest row or word count a record may carry: the character's capacities
// are int32 point counts.
const uint64_t kMaxScanCount = 0x3FFFFFF0u;

// Any layout value other than RWS_LAYOUT32 is treated as the 64-bit one.
int width_of(int layout)
{
    return layout == RWS_LAYOUT32 ? 4 : 8;
}

// Four 32-bit integers and four doubles take 48 bytes; L adds 4 or 8, which gives 52 or 56.
uint64_t base_size(int layout)
{
    return layout == RWS_LAYOUT32 ? 52 : 56;
}

template <typename T>
T get(const uint8_t *p)
{
    // Copies the bytes instead of casting the pointer, because a field may sit at an address not
    // aligned for its type.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint64_t get_size(const uint8_t *p, int w)
{
    return w == 4 ? get<uint32_t>(p) : get<uint64_t>(p);
}

template <typename T>
void put(uint8_t *p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

void put_size(uint8_t *p, uint64_t v, int w)
{
    if (w == 4)
        put<uint32_t>(p, (uint32_t)v);
    else
        put<uint64_t>(p, v);
}

bool is_scan_kind(uint32_t flags)
{
    return (flags & RWS_KIND_MASK) == RWS_KIND_SCAN;
}

// Steps 1 to 4 of the record check; h is filled as far as it was read.
// The sizes are summed with overflow checks, and L must be 0, or at least 4
// and equal to the block's own length word.
int32_t check_record(const uint8_t *p, uint64_t avail, int layout, Header *h)
{
    // Cleared first, so fields the check does not reach read as 0 when the header is reported
    // after a failure.
    std::memset(h, 0, sizeof *h);
    int w = width_of(layout);
    uint64_t base = base_size(layout);
    if (!p || avail < base)
        return RWS_BAD_RECORD;
    h->count = get<int32_t>(p);
    h->flags = get<uint32_t>(p + 4);
    h->code = get<int32_t>(p + 8);
    h->units = get<int32_t>(p + 12);
    h->width = get<double>(p + 16);
    h->lsb = get<double>(p + 24);
    h->vadvance = get<double>(p + 32);
    h->tsb = get<double>(p + 40);
    h->L = get_size(p + 48, w);
    h->scan = is_scan_kind(h->flags);
    h->header_size = base;
    if (h->scan) {
        // avail is at least base by now, so the unsigned subtraction cannot wrap.
        if (avail - base < (uint64_t)(2 * w))
            return RWS_BAD_RECORD;
        h->R = get_size(p + base, w);
        h->W = get_size(p + base + w, w);
        h->header_size = base + 2 * w;
    }
    // The block begins with its own 4-byte length word, so a length of 1 to 3 could not even hold
    // that.
    if (h->L != 0 && h->L < 4)
        return RWS_BAD_RECORD;
    uint64_t body, need;
    if (h->scan) {
        // The limit keeps the body sum far from 64-bit overflow and lets R and W be cast to int32
        // later.
        if (h->R > kMaxScanCount || h->W > kMaxScanCount)
            return RWS_BAD_RECORD;
        body = 4 * h->R + 2 * h->W + 4;
    } else {
        if (h->count < 0)
            return RWS_BAD_RECORD;
        // A point takes 10 bytes: 2 for the type and 4 for each coordinate. With 3 points, no
        // block and the 64-bit layout the record needs 56 + 30 = 86 bytes.
        body = 10 * (uint64_t)h->count;
    }
    // L may be any 64-bit value here, so the addition is checked. Comparing with avail minus the
    // header avoids adding a third term that could overflow.
    if (__builtin_add_overflow(body, h->L, &need) || avail - h->header_size < need)
        return RWS_BAD_RECORD;
    h->body = body;
    // The length word may be read only after the size test above has shown that the whole block
    // lies inside the record.
    if (h->L && get<uint32_t>(p + h->header_size + body) != h->L)
        return RWS_BAD_RECORD;
    return 0;
}

}  // namespace

// Meant to be called twice: with a null buffer to learn the size, then with a buffer and its
// capacity in size. The failure paths set size to 0 when it is given, and the buffer is written
// only after all checks pass.
int32_t rws_char_to_record_l(rws_char *obj, int32_t with_instructions, void *buffer,
                             uint64_t *size, int layout)
{
    if (!obj) {
        if (size)
            *size = 0;
        return RWS_NO_OBJECT;
    }
    int32_t st = rws_char_resize(obj, 0, 0);
    if (st) {
        if (size)
            *size = 0;
        return st;
    }
    int w = width_of(layout);
    bool scan = is_scan_kind(obj->flags);
    // The block carries its own length, so L comes from it; L = 0 means no block follows the body.
    uint64_t L = with_instructions ? InstrBlockLength(obj->instructions) : 0;
    uint64_t header = base_size(layout) + (scan ? 2 * w : 0);
    uint64_t R = 0, W = 0, n = 0, body;
    if (scan) {
        int32_t rows = obj->scan_longs[1], words = obj->scan_longs[0];
        // scan_longs holds the word count at 0, the row count at 1 and the row entries from 2 on,
        // so rows may reach only the capacity less 2.
        if (rows < 0 || words < 0 || rows > obj->scan_long_capacity - 2 ||
            words > obj->scan_word_capacity) {
            if (size)
                *size = 0;
            return RWS_BAD_RECORD;
        }
        R = (uint64_t)rows;
        W = (uint64_t)words;
        body = 4 * R + 2 * W + 4;
    } else {
        if (obj->point_count < 0 || obj->point_count > obj->point_capacity) {
            if (size)
                *size = 0;
            return RWS_BAD_RECORD;
        }
        n = (uint64_t)obj->point_count;
        body = 10 * n;
    }
    uint64_t need = header + body + L;
    if (!buffer) {
        if (!size)
            return RWS_RECORD_TOO_SMALL;
        *size = need;
        return 0;
    }
    // size doubles as input here: it must hold the capacity of the buffer.
    if (!size || *size < need) {
        if (size)
            *size = 0;
        return RWS_RECORD_TOO_SMALL;
    }
    uint8_t *p = static_cast<uint8_t *>(buffer);
    put<int32_t>(p, obj->point_count);
    put<uint32_t>(p + 4, obj->flags);
    put<int32_t>(p + 8, obj->code);
    put<int32_t>(p + 12, obj->units_per_em);
    put<double>(p + 16, obj->advance_width);
    put<double>(p + 24, obj->lsb);
    put<double>(p + 32, obj->vertical_advance);
    put<double>(p + 40, obj->tsb);
    put_size(p + 48, L, w);
    uint8_t *q = p + base_size(layout);
    if (scan) {
        put_size(q, R, w);
        put_size(q + w, W, w);
        q += 2 * w;
        std::memcpy(q, obj->scan_longs + 2, 4 * R);
        q += 4 * R;
        std::memcpy(q, obj->scan_words, 2 * W);
        q += 2 * W;
        // Of the bounds only ymin is stored; the reader works out the other three from the rows
        // and words.
        put<float>(q, obj->header[RWS_H_YMIN]);
        q += 4;
    } else {
        // Types, then all x, then all y: the reader relies on this order with offsets 0, 2n and
        // 6n.
        std::memcpy(q, obj->types, 2 * n);
        q += 2 * n;
        std::memcpy(q, obj->xs, 4 * n);
        q += 4 * n;
        std::memcpy(q, obj->ys, 4 * n);
        q += 4 * n;
    }
    if (L)
        std::memcpy(q, obj->instructions, L);
    *size = need;
    return 0;
}

int32_t rws_char_record_info_l(int32_t *count, uint32_t *flags, int32_t *code, int32_t *units,
                               double *width, double *lsb, double *vertical_advance, double *tsb,
                               uint64_t *L, uint64_t *R, uint64_t *W, const void *record,
                               uint64_t *size, int layout)
{
    Header h;
    // A null size counts as no bytes available, so the check fails instead of reading the record.
    int32_t st = check_record(static_cast<const uint8_t *>(record), size ? *size : 0, layout, &h);
    // The outputs are filled even from a refused record as long as its fixed header could be read;
    // the status and a size of 0 still report the refusal.
    bool read = record && size && *size >= base_size(layout);
    if (read) {
        if (count)
            *count = h.count;
        if (flags)
            *flags = h.flags;
        if (code)
            *code = h.code;
        if (units)
            *units = h.units;
        if (width)
            *width = h.width;
        if (lsb)
            *lsb = h.lsb;
        if (vertical_advance)
            *vertical_advance = h.vadvance;
        if (tsb)
            *tsb = h.tsb;
        if (L)
            *L = h.L;
        // R and W are given unless a scan header was cut short.
        if (!h.scan || h.header_size > base_size(layout)) {
            if (R)
                *R = h.R;
            if (W)
                *W = h.W;
        }
    }
    if (size)
        *size = st ? 0 : h.header_size;
    return st;
}

// Checks run before anything is stored: the record, then the object, then the scan orientation.
// size is set to 0 right after its input value is used, so a return before the end reports nothing
// consumed.
int32_t rws_char_from_record_l(rws_char *obj, const void *record, uint64_t *size, int layout)
{
    const uint8_t *p = static_cast<const uint8_t *>(record);
    Header h;
    if (!size)
        return RWS_BAD_RECORD;
    int32_t st = check_record(p, *size, layout, &h);
    *size = 0;
    if (st)
        return RWS_BAD_RECORD;
    if (!obj)
        return RWS_NO_OBJECT;
    // Only the orientations 12 and 21 have rules below for deriving the bounds.
    int32_t orientation = h.scan ? rws_orientation_from_flags(h.flags) : 0;
    if (h.scan && orientation != 12 && orientation != 21)
        return RWS_UNSUPPORTED;

    // Capacity first, so that running out of memory changes nothing either.
    if (h.scan)
        st = rws_char_reserve_words(obj, RWS_GROW, (int32_t)h.R, (int32_t)h.W);
    else
        st = rws_char_resize(obj, RWS_GROW, h.count);
    if (st)
        return st;

    // The assignments run in order and the first nonzero status ends the chain and is returned.
    if ((st = rws_char_set_metrics(obj, h.code, h.width, h.lsb, h.vadvance, h.tsb)) ||
        (st = rws_char_set_units(obj, h.units)) || (st = rws_char_set_flags(obj, h.flags)))
        return st;

    const uint8_t *q = p + h.header_size;
    if (h.scan) {
        uint64_t R = h.R, W = h.W;
        obj->scan_longs[0] = (int32_t)W;
        obj->scan_longs[1] = (int32_t)R;
        std::memcpy(obj->scan_longs + 2, q, 4 * R);
        std::memcpy(obj->scan_words, q + 4 * R, 2 * W);
        // The extremes start crossed, so if no word below 32000 is found, smallest < largest is
        // false and the fallback bounds apply.
        int32_t smallest = 32767, largest = -32768;
        for (uint64_t i = 0; i < W; ++i) {
            int16_t v = obj->scan_words[i];
            // Words of 32000 and above do not take part in the extremes.
            if (v < 32000) {
                if (v < smallest)
                    smallest = v;
                if (v > largest)
                    largest = v;
            }
        }
        float ymin = get<float>(q + 4 * R + 2 * W);
        float *hd = obj->header;
        hd[RWS_H_YMIN] = hd[RWS_H_YMAX] = ymin;
        // In orientation 12 the words give x and the rows give y. With smallest 3, largest 20,
        // ymin 5 and R = 10, x runs from 3 to 19 and ymax becomes 5 + 10 - 1 = 14.
        if (orientation == 12) {
            if (smallest < largest) {
                hd[RWS_H_XMIN] = (float)smallest;
                hd[RWS_H_XMAX] = (float)(largest - 1);
            } else {
                hd[RWS_H_XMIN] = hd[RWS_H_XMAX] = 1;
            }
            if (R)
                hd[RWS_H_YMAX] = hd[RWS_H_YMAX] + (float)R - 1;
        } else {
            // In orientation 21 the rows run along x, from 1 to R, and the words give the height.
            // Smallest 3 and largest 20 raise ymax by 16 above ymin.
            hd[RWS_H_XMIN] = hd[RWS_H_XMAX] = 1;
            if (R)
                hd[RWS_H_XMAX] = (float)R;
            if (smallest < largest)
                hd[RWS_H_YMAX] = hd[RWS_H_YMAX] + (float)(largest - smallest - 1);
        }
        if ((st = rws_char_set_point_count(obj, h.count)))
            return st;
    } else {
        // The arrays sit unaligned inside the record: copy them out first.
        size_t n = (size_t)h.count;
        std::vector<int16_t> types(n);
        std::vector<float> xs(n), ys(n);
        if (n) {
            std::memcpy(types.data(), q, 2 * n);
            std::memcpy(xs.data(), q + 2 * n, 4 * n);
            std::memcpy(ys.data(), q + 6 * n, 4 * n);
        }
        if ((st = rws_char_set_points(obj, h.count, types.data(), xs.data(), ys.data())))
            return st;
    }
    // Done last, because q + h.body is where the checked block starts; without one, null is
    // passed.
    if ((st = rws_char_set_instructions(obj, h.L ? q + h.body : nullptr)))
        return st;
    *size = h.header_size + h.body + h.L;
    return 0;
}

int32_t rws_char_to_record(rws_char *obj, int32_t with_instructions, void *buffer,
                           rws_record_size_t *size)
{
    // The wide form works on a 64-bit copy of size. A null size is passed on as null, so the wide
    // form can still tell it from a size of 0.
    uint64_t s = size ? *size : 0;
    int32_t st = rws_char_to_record_l(obj, with_instructions, buffer, size ? &s : nullptr,
                                      RWS_RECORD_LAYOUT);
    if (size)
        *size = (rws_record_size_t)s;
    return st;
}

int32_t rws_char_record_info(int32_t *count, uint32_t *flags, int32_t *code, int32_t *units,
                             double *width, double *lsb, double *vertical_advance, double *tsb,
                             rws_record_size_t *L, rws_record_size_t *R, rws_record_size_t *W,
                             const void *record, rws_record_size_t *size)
{
    // Outputs the wide form did not write keep their values.
    uint64_t l = L ? *L : 0, r = R ? *R : 0, w = W ? *W : 0, s = size ? *size : 0;
    int32_t st = rws_char_record_info_l(count, flags, code, units, width, lsb, vertical_advance,
                                        tsb, L ? &l : nullptr, R ? &r : nullptr,
                                        W ? &w : nullptr, record, size ? &s : nullptr,
                                        RWS_RECORD_LAYOUT);
    if (L)
        *L = (rws_record_size_t)l;
    if (R)
        *R = (rws_record_size_t)r;
    if (W)
        *W = (rws_record_size_t)w;
    if (size)
        *size = (rws_record_size_t)s;
    return st;
}

int32_t rws_char_from_record(rws_char *obj, const void *record, rws_record_size_t *size)
{
    if (!size)
        return RWS_BAD_RECORD;
    // The narrow size is written back on failure too, so the caller then sees the 0 stored by the
    // wide form.
    uint64_t s = *size;
    int32_t st = rws_char_from_record_l(obj, record, &s, RWS_RECORD_LAYOUT);
    *size = (rws_record_size_t)s;
    return st;
}
