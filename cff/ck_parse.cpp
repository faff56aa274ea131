/*
 * Reads the raw structures of a CFF table: its place in a font file, its INDEXes and its DICTs.
 * The functions work on ck_bytes views without copying or allocating, so the source bytes must
 * outlive the results. ck_locate_cff yields the view, ck_read_index checks an INDEX once and
 * ck_index_object then relies on that, and ck_walk_dict decodes a DICT and hands its operators to
 * a callback.
 */
#include "cff/ck_parse.h"

#include <cmath>

#include "cff/ck_records.h"

bool ck_read_uint(const ck_bytes &b, int32_t pos, int32_t n, uint32_t *out)
{
    *out = 0;
    // Big-endian, 1 to 4 bytes. Comparing pos with b.len - n cannot overflow as pos + n could; a
    // failed read leaves 0 in out.
    if (pos < 0 || n < 1 || n > 4 || pos > b.len - n)
        return false;
    uint32_t v = 0;
    for (int32_t i = 0; i < n; ++i)
        v = (v << 8) | b.p[pos + i];
    *out = v;
    return true;
}

namespace {

bool bare_cff(const ck_bytes &b)
{
    // major 1, header size at least 4, offset size 1 to 4
    return b.len >= 4 && b.p[0] == 1 && b.p[2] >= 4 && b.p[3] >= 1 && b.p[3] <= 4;
}

}  // namespace

int32_t ck_locate_cff(const ck_bytes &file, ck_bytes *cff)
{
    cff->p = nullptr;
    cff->len = 0;
    uint32_t tag = 0, num = 0;
    if (!ck_read_uint(file, 0, 4, &tag))
        return CK_ERR_NO_CFF;
    // A file without one of these sfnt version tags is tried as a bare CFF table.
    if (tag != 0x4f54544fu && tag != 0x00010000u && tag != 0x74727565u) {
        if (!bare_cff(file))
            return CK_ERR_NO_CFF;
        *cff = file;
        return CK_OK;
    }
    if (!ck_read_uint(file, 4, 2, &num))
        return CK_ERR_FORMAT;
    for (uint32_t i = 0; i < num; ++i) {
        // A 12-byte header, then 16-byte records: record 1 is at 28.
        const int32_t rec = 12 + static_cast<int32_t>(i) * 16;
        uint32_t t, off, len;
        if (!ck_read_uint(file, rec, 4, &t) || !ck_read_uint(file, rec + 8, 4, &off) ||
            !ck_read_uint(file, rec + 12, 4, &len))
            return CK_ERR_FORMAT;
        if (t != 0x43464620u)  // 'CFF '
            continue;
        // The length is compared with what is left after the offset, because off + len could wrap
        // in 32 bits.
        if (off > static_cast<uint32_t>(file.len) || len > static_cast<uint32_t>(file.len) - off)
            return CK_ERR_FORMAT;
        cff->p = file.p + off;
        cff->len = static_cast<int32_t>(len);
        return bare_cff(*cff) ? CK_OK : CK_ERR_FORMAT;
    }
    return CK_ERR_NO_CFF;
}

int32_t ck_read_index(const ck_bytes &b, int32_t pos, ck_index *ix)
{
    *ix = ck_index{};
    uint32_t count = 0, off_size = 0, last = 0;
    if (!ck_read_uint(b, pos, 2, &count))
        return CK_ERR_FORMAT;
    // An empty INDEX is the two count bytes alone, without an offset size.
    if (count == 0) {
        ix->end = pos + 2;
        return CK_OK;
    }
    if (!ck_read_uint(b, pos + 2, 1, &off_size) || off_size < 1 || off_size > 4)
        return CK_ERR_FORMAT;
    const int64_t offsets = static_cast<int64_t>(pos) + 3;
    const int64_t array_end = offsets + static_cast<int64_t>(count + 1) * off_size;
    if (array_end > b.len)
        return CK_ERR_FORMAT;
    ix->count = static_cast<int32_t>(count);
    ix->off_size = static_cast<int32_t>(off_size);
    ix->offsets = static_cast<int32_t>(offsets);
    // Offsets count from 1, so the base is one byte before the data. With pos 100, count 2 and
    // one-byte offsets, the array fills 103 to 105 and data is 105; offset 1 then means byte 106.
    ix->data = static_cast<int32_t>(array_end - 1);
    uint32_t prev = 0;
    for (uint32_t i = 0; i <= count; ++i) {
        uint32_t o;
        ck_read_uint(b, ix->offsets + static_cast<int32_t>(i * off_size), ix->off_size, &o);
        // Equal neighbours are allowed and mean an empty object.
        if ((i == 0 && o != 1) || o < prev)
            return CK_ERR_FORMAT;
        prev = o;
    }
    last = prev;
    if (static_cast<int64_t>(ix->data) + last > b.len)
        return CK_ERR_FORMAT;
    ix->end = ix->data + static_cast<int32_t>(last);
    return CK_OK;
}

int32_t ck_index_object(const ck_bytes &b, const ck_index &ix, int32_t i, int32_t *start,
                        int32_t *len)
{
    *start = 0;
    *len = 0;
    if (i < 0 || i >= ix.count)
        return CK_ERR_FORMAT;
    uint32_t a, e;
    // The offsets were checked ascending and inside the block when read.
    ck_read_uint(b, ix.offsets + i * ix.off_size, ix.off_size, &a);
    ck_read_uint(b, ix.offsets + (i + 1) * ix.off_size, ix.off_size, &e);
    *start = ix.data + static_cast<int32_t>(a);
    *len = static_cast<int32_t>(e - a);
    return CK_OK;
}

namespace {

// A real operand: nibbles of digits, '.', 'E', 'E-', '-' and the end nibble.
int32_t read_real(const ck_bytes &b, int32_t *pos, int32_t end, double *out)
{
    // Digits gather in mant as a whole number and the point is applied at the end: 0.039625 gives
    // mant 39625 and frac_digits 6, so 39625 / 10^6.
    double mant = 0;
    int32_t frac_digits = 0, exp = 0, exp_sign = 1, digits = 0;
    bool neg = false, in_frac = false, in_exp = false;
    for (;;) {
        if (*pos >= end)
            return CK_ERR_FORMAT;
        const uint8_t byte = b.p[(*pos)++];
        for (int k = 0; k < 2; ++k) {
            const int nib = k == 0 ? byte >> 4 : byte & 15;
            if (nib <= 9) {
                if (in_exp) {
                    // Stops taking digits once exp has five, which keeps the int from overflowing.
                    if (exp < 10000)
                        exp = exp * 10 + nib;
                } else if (digits < 30) {
                    mant = mant * 10 + nib;
                    ++digits;
                    if (in_frac)
                        ++frac_digits;
                } else if (!in_frac) {
                    ++exp;  // digits beyond precision still scale the value
                }
            } else if (nib == 0xa) {
                in_frac = true;
            } else if (nib == 0xb || nib == 0xc) {
                in_exp = true;
                exp_sign = nib == 0xc ? -1 : 1;
            } else if (nib == 0xe) {
                neg = true;
            } else if (nib == 0xf) {
                const double e = static_cast<double>(exp_sign * exp - frac_digits);
                // Dividing by an exact power of ten keeps 0.039625 as written.
                double v = e < 0 ? mant / std::pow(10.0, -e) : mant * std::pow(10.0, e);
                // A value too large for a double becomes 0 rather than infinity.
                if (!std::isfinite(v))
                    v = 0;
                *out = neg ? -v : v;
                return CK_OK;
            } else {
                return CK_ERR_FORMAT;
            }
        }
    }
}

}  // namespace

int32_t ck_walk_dict(const ck_bytes &b, int32_t start, int32_t len, ck_dict_fn fn, void *ctx)
{
    if (start < 0 || len < 0 || start > b.len - len)
        return CK_ERR_FORMAT;
    const int32_t end = start + len;
    // Operands wait here until their operator arrives and are overwritten after the call, so fn
    // must copy what it wants to keep.
    double args[CK_DICT_MAX_OPERANDS];
    int32_t n = 0, pos = start;
    while (pos < end) {
        const uint8_t b0 = b.p[pos++];
        double v = 0;
        if (b0 <= 21) {
            int32_t op = b0;
            if (b0 == 12) {
                if (pos >= end)
                    return CK_ERR_FORMAT;
                // Two-byte operators are numbered 0x0c00 plus the second byte, the form the
                // callbacks switch on.
                op = 0x0c00 | b.p[pos++];
            }
            // A non-zero result from fn ends the walk and is handed to the caller.
            const int32_t r = fn(ctx, op, args, n);
            if (r != 0)
                return r;
            n = 0;
            continue;
        }
        if (b0 == 28 || b0 == 29) {
            const int32_t k = b0 == 28 ? 2 : 4;
            uint32_t u;
            // Checked against end as well, so an operand cannot run on into the bytes after this
            // DICT.
            if (pos > end - k || !ck_read_uint(b, pos, k, &u))
                return CK_ERR_FORMAT;
            pos += k;
            // The casts restore the sign: 0xffff in two bytes is -1.
            v = k == 2 ? static_cast<int16_t>(u) : static_cast<int32_t>(u);
        } else if (b0 == 30) {
            if (read_real(b, &pos, end, &v) != CK_OK)
                return CK_ERR_FORMAT;
        } else if (b0 >= 32 && b0 <= 246) {
            // Byte 139 is 0, so a single byte covers -107 to 107.
            v = b0 - 139;
        } else if (b0 >= 247 && b0 <= 254) {
            if (pos >= end)
                return CK_ERR_FORMAT;
            // Bytes 247 and 0 give 108, 250 and 255 give 1131; first bytes 251 to 254 mirror this
            // for -108 to -1131.
            const int32_t w = (b0 <= 250 ? (b0 - 247) : (b0 - 251)) * 256 + b.p[pos++] + 108;
            v = b0 <= 250 ? w : -w;
        } else {
            return CK_ERR_FORMAT;  // 22-27, 31, 255 are reserved
        }
        if (n >= CK_DICT_MAX_OPERANDS)
            return CK_ERR_FORMAT;
        args[n++] = v;
    }
    return n == 0 ? CK_OK : CK_ERR_FORMAT;  // operands without operator
}
