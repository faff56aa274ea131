/*
 * Turns the bytes of a CFF table into the dictionaries, charset and glyph-to-font-dictionary map
 * that the reader holds. ck_parse_font reads four INDEXes in file order, walks the Top DICT with
 * on_top, which stores plain values in the record and offsets in a dict_values, and then follows
 * those offsets. A name-keyed font ends up with a one-entry FDArray, so both kinds of font have
 * the same shape. Memory comes from the reader's manage callback and is hung on the reader early,
 * so after a failed parse ck_release_font still has to be called to free it.
 */
#include "cff/ck_font.h"

#include <cmath>
#include <cstring>

#include "cff/ck_dicts.h"
#include "cff/ck_matrix.h"
#include "cff/ck_strings.h"

void *ck_alloc(ck_reader *r, size_t size)
{
    // A size of 0 asks for one byte, because ck_free uses a size of 0 to mean release.
    void *p = r->mem.manage(&r->mem, nullptr, size == 0 ? 1 : size);
    if (p != nullptr)
        std::memset(p, 0, size == 0 ? 1 : size);
    return p;
}

void ck_free(ck_reader *r, void *p)
{
    if (p != nullptr)
        r->mem.manage(&r->mem, p, 0);
}

bool ck_sid_text(const ck_reader *r, int32_t sid, char *buf, int32_t size)
{
    // buf is written before the checks, so size must be at least 1; on a false return the caller
    // finds an empty text.
    buf[0] = '\0';
    if (sid < 0)
        return false;
    if (sid < CK_STD_STRINGS) {
        std::strncpy(buf, ck_std_string(sid), size - 1);
        buf[size - 1] = '\0';
        return true;
    }
    // Ids from CK_STD_STRINGS up are the font's own: that id is object 0 of r->strings, which must
    // therefore be read before a DICT that names strings. A longer text is cut to size - 1 bytes.
    int32_t start, len;
    if (ck_index_object(r->cff, r->strings, sid - CK_STD_STRINGS, &start, &len) != CK_OK)
        return false;
    if (len > size - 1)
        len = size - 1;
    std::memcpy(buf, r->cff.p + start, len);
    buf[len] = '\0';
    return true;
}

namespace {

const int32_t kMaxFds = 256;  // FDSelect entries are one byte

// Locations and values a Top DICT, font DICT or Private DICT gives.
struct dict_values {
    ck_reader *r;
    ck_top_dict *top;
    ck_font_dict *fd;
    int32_t status;
    // Starting values cover a key that is missing: charset 0 and charstring type 2 are the CFF
    // defaults, while -1 marks an offset that was not given.
    int32_t charset = 0, charstrings = -1, charstring_type = 2;
    int32_t private_size = 0, private_offset = -1;
    int32_t fd_array = -1, fd_select = -1, subrs = -1;
    bool ros = false, matrix = false;
    float matrix_values[6] = {0};
    int32_t paint_type = 0;
    float default_width = 0, nominal_width = 0;
};

// NaN fails the comparisons and infinities the range, so both come out as not whole.
bool whole(double v) { return v >= -2147483647.0 && v <= 2147483647.0 && v == std::floor(v); }

// Saturates instead of casting directly, since a double outside the int32_t range has no defined
// conversion. 1e12 becomes 2147483647, NaN takes the first branch and becomes -2147483647, and
// -2.7 is cut to -2.
int32_t to_int(double v)
{
    if (!(v >= -2147483647.0))
        return -2147483647;
    if (v > 2147483647.0)
        return 2147483647;
    return static_cast<int32_t>(v);
}

// Magnitudes above 3.0e38, just under the largest float, and NaN become 0, so no infinity enters
// the records.
float to_float(double v)
{
    if (!(v >= -3.0e38) || !(v <= 3.0e38))
        return 0.0f;
    return static_cast<float>(v);
}

// A copy of len bytes as zero-ended text, kept in the reader's owned strings.
char *own_text(ck_reader *r, const char *text, size_t len)
{
    char *copy = static_cast<char *>(ck_alloc(r, len + 1));
    if (copy == nullptr)
        return nullptr;
    // The list grows by one slot per text. r->owned_strings and n_owned change after both
    // allocations have worked, so a failure leaves those two fields untouched.
    char **list = static_cast<char **>(
        r->mem.manage(&r->mem, r->owned_strings, sizeof(char *) * (r->n_owned + 1)));
    if (list == nullptr) {
        ck_free(r, copy);
        return nullptr;
    }
    std::memcpy(copy, text, len);
    r->owned_strings = list;
    list[r->n_owned++] = copy;
    return copy;
}

// Duplicates the text of a string id into the reader's owned strings.
int32_t set_string(dict_values *d, ck_string *s, double sid_value)
{
    const int32_t sid = to_int(sid_value);
    // The text passes through this buffer and is measured by strlen, so it ends at its first zero
    // byte and at 65535 bytes at most. A key that occurs twice leaves the earlier copy in
    // owned_strings until release.
    char buf[65536];
    if (!whole(sid_value) || !ck_sid_text(d->r, sid, buf, sizeof buf))
        return CK_ERR_FORMAT;
    char *copy = own_text(d->r, buf, std::strlen(buf));
    if (copy == nullptr)
        return CK_ERR_MEMORY;
    s->ptr = copy;
    s->impl = sid;
    return CK_OK;
}

template <typename A>
void set_delta(A *arr, int32_t cap, const double *args, int32_t n)
{
    // DICT delta arrays store differences: operands 10, 5, -3 become 10, 15, 12. The sum runs in
    // double and is narrowed per element, so float rounding does not build up; operands past cap
    // are dropped.
    double v = 0;
    arr->cnt = 0;
    for (int32_t i = 0; i < n && i < cap; ++i) {
        v += args[i];
        arr->array[arr->cnt++] = to_float(v);
    }
}

// Values go straight into the Private record of d->fd; the Subrs offset is parked in d, because
// read_private has to resolve it. A one-value operator without operands leaves the default in
// place, and unknown operators are skipped.
int32_t on_private(void *ctx, int32_t op, const double *a, int32_t n)
{
    dict_values *d = static_cast<dict_values *>(ctx);
    ck_private *p = &d->fd->Private;
    const bool one = n >= 1;
    switch (op) {
    case 6: set_delta(&p->BlueValues, 14, a, n); break;
    case 7: set_delta(&p->OtherBlues, 10, a, n); break;
    case 8: set_delta(&p->FamilyBlues, 14, a, n); break;
    case 9: set_delta(&p->FamilyOtherBlues, 10, a, n); break;
    case 0x0c09: if (one) p->BlueScale = to_float(a[0]); break;
    case 0x0c0a: if (one) p->BlueShift = to_float(a[0]); break;
    case 0x0c0b: if (one) p->BlueFuzz = to_float(a[0]); break;
    case 10: if (one) p->StdHW = to_float(a[0]); break;
    case 11: if (one) p->StdVW = to_float(a[0]); break;
    case 0x0c0c: set_delta(&p->StemSnapH, 12, a, n); break;
    case 0x0c0d: set_delta(&p->StemSnapV, 12, a, n); break;
    case 0x0c0e: if (one) p->ForceBold = a[0] != 0; break;
    case 0x0c11: if (one) p->LanguageGroup = to_int(a[0]); break;
    case 0x0c12: if (one) p->ExpansionFactor = to_float(a[0]); break;
    case 0x0c13: if (one) p->initialRandomSeed = to_float(a[0]); break;
    case 19: if (one) d->subrs = to_int(a[0]); break;
    case 20: if (one) p->defaultWidthX = to_float(a[0]); break;
    case 21: if (one) p->nominalWidthX = to_float(a[0]); break;
    default: break;
    }
    return CK_OK;
}

// Operators of the Top DICT and of FDArray font DICTs.
int32_t on_top(void *ctx, int32_t op, const double *a, int32_t n)
{
    dict_values *d = static_cast<dict_values *>(ctx);
    ck_top_dict *t = d->top;
    const bool one = n >= 1;
    // String operators just pick the target here; the shared tail below copies the text, provided
    // there is an operand.
    ck_string *s = nullptr;
    switch (op) {
    case 0: s = &t->version; break;
    case 1: s = &t->Notice; break;
    case 0x0c00: s = &t->Copyright; break;
    case 2: s = &t->FullName; break;
    case 3: s = &t->FamilyName; break;
    case 4: s = &t->Weight; break;
    case 0x0c15: s = &t->PostScript; break;
    case 0x0c16: s = &t->BaseFontName; break;
    case 0x0c26: s = &d->fd->FontName; break;
    case 0x0c01: if (one) t->isFixedPitch = a[0] != 0; break;
    case 0x0c02: if (one) t->ItalicAngle = to_float(a[0]); break;
    case 0x0c03: if (one) t->UnderlinePosition = to_float(a[0]); break;
    case 0x0c04: if (one) t->UnderlineThickness = to_float(a[0]); break;
    case 0x0c05: if (one) d->paint_type = to_int(a[0]); break;
    case 0x0c06: if (one) d->charstring_type = to_int(a[0]); break;
    case 0x0c07:
        // A matrix with other than six entries fails the font, while a FontBBox with a wrong count
        // is ignored and leaves the box alone.
        if (n != 6)
            return CK_ERR_FORMAT;
        for (int i = 0; i < 6; ++i)
            d->matrix_values[i] = to_float(a[i]);
        d->matrix = true;
        break;
    case 13: if (one) t->UniqueID = to_int(a[0]); break;
    case 5:
        if (n == 4)
            for (int i = 0; i < 4; ++i)
                t->FontBBox[i] = to_float(a[i]);
        break;
    case 0x0c08: if (one) t->StrokeWidth = to_float(a[0]); break;
    case 14:
        t->XUID.cnt = 0;
        for (int32_t i = 0; i < n && i < 16; ++i)
            t->XUID.array[t->XUID.cnt++] = to_int(a[i]);
        break;
    case 15: if (one) d->charset = to_int(a[0]); break;
    case 17: if (one) d->charstrings = to_int(a[0]); break;
    case 18:
        if (n != 2)
            return CK_ERR_FORMAT;
        // Private gives its size first and its offset second.
        d->private_size = to_int(a[0]);
        d->private_offset = to_int(a[1]);
        break;
    case 0x0c1e:
        if (n != 3)
            return CK_ERR_FORMAT;
        // ROS turns the font into a CID font: ck_parse_font then demands both FDArray and
        // FDSelect.
        d->ros = true;
        if (int32_t st = set_string(d, &t->cid.Registry, a[0]))
            return st;
        if (int32_t st = set_string(d, &t->cid.Ordering, a[1]))
            return st;
        t->cid.Supplement = to_int(a[2]);
        break;
    case 0x0c1f: if (one) t->cid.CIDFontVersion = to_float(a[0]); break;
    case 0x0c20: if (one) t->cid.CIDFontRevision = to_int(a[0]); break;
    case 0x0c22: if (one) t->cid.CIDCount = to_int(a[0]); break;
    case 0x0c23: if (one) t->cid.UIDBase = to_int(a[0]); break;
    case 0x0c24: if (one) d->fd_array = to_int(a[0]); break;
    case 0x0c25: if (one) d->fd_select = to_int(a[0]); break;
    default: break;
    }
    if (s != nullptr && one)
        return set_string(d, s, a[0]);
    return CK_OK;
}

// The Private DICT of fd and its local subroutines.
int32_t read_private(ck_reader *r, dict_values *d, ck_fd_data *data)
{
    data->subrs = ck_index{};
    if (d->private_offset < 0)
        return CK_OK;  // no Private DICT: defaults
    // Subtracting the size from the length, once it is known not to be negative, avoids the
    // overflow that offset + size could reach.
    if (d->private_size < 0 || d->private_offset > r->cff.len - d->private_size)
        return CK_ERR_FORMAT;
    // The walk gets a copy so that the Subrs offset stays out of d, but fd is a pointer, so the
    // values still land in the real font dictionary.
    dict_values p = *d;
    p.subrs = -1;
    int32_t st = ck_walk_dict(r->cff, d->private_offset, d->private_size, on_private, &p);
    if (st != CK_OK)
        return st;
    data->default_width = d->fd->Private.defaultWidthX;
    data->nominal_width = d->fd->Private.nominalWidthX;
    if (p.subrs >= 0) {
        // Subrs counts from the start of the Private DICT: at offset 1000 with Subrs 50 the INDEX
        // is at 1050. The sum is 64-bit because two int32_t values could overflow.
        const int64_t at = static_cast<int64_t>(d->private_offset) + p.subrs;
        if (at >= r->cff.len)
            return CK_ERR_FORMAT;
        st = ck_read_index(r->cff, static_cast<int32_t>(at), &data->subrs);
    }
    return st;
}

int32_t read_charset(ck_reader *r, int32_t offset, bool cid)
{
    const int32_t n = r->n_glyphs;
    uint16_t *cs = static_cast<uint16_t *>(ck_alloc(r, sizeof(uint16_t) * n));
    if (cs == nullptr)
        return CK_ERR_MEMORY;
    // Stored before the reads that can fail, so ck_release_font frees it. The zero fill also gives
    // glyph 0 its id 0, as the explicit formats start at glyph 1.
    r->charset = cs;
    if (offset == 0 && !cid) {  // the predefined ISO charset: glyph i has string id i
        for (int32_t i = 0; i < n; ++i)
            cs[i] = static_cast<uint16_t>(i <= 228 ? i : 0);
        return CK_OK;
    }
    if (offset >= 0 && offset <= 2 && !cid)
        return CK_ERR_UNSUPPORTED;  // the predefined expert charsets
    uint32_t format;
    if (!ck_read_uint(r->cff, offset, 1, &format))
        return CK_ERR_FORMAT;
    int32_t pos = offset + 1, gid = 1;
    if (format == 0) {
        for (; gid < n; ++gid, pos += 2) {
            uint32_t v;
            if (!ck_read_uint(r->cff, pos, 2, &v))
                return CK_ERR_FORMAT;
            cs[gid] = static_cast<uint16_t>(v);
        }
        return CK_OK;
    }
    if (format != 1 && format != 2)
        return CK_ERR_FORMAT;
    const int32_t left_size = format == 1 ? 1 : 2;
    // A range names its first id and how many follow: first 34 with left 2 gives 34, 35 and 36 to
    // three glyphs. It fills at least one glyph, so the loop ends, and ids beyond the last glyph
    // are dropped.
    while (gid < n) {
        uint32_t first, left;
        if (!ck_read_uint(r->cff, pos, 2, &first) ||
            !ck_read_uint(r->cff, pos + 2, left_size, &left))
            return CK_ERR_FORMAT;
        pos += 2 + left_size;
        for (uint32_t k = 0; k <= left && gid < n; ++k)
            cs[gid++] = static_cast<uint16_t>(first + k);
    }
    return CK_OK;
}

int32_t read_fd_select(ck_reader *r, int32_t offset, int32_t n_fds)
{
    const int32_t n = r->n_glyphs;
    uint8_t *sel = static_cast<uint8_t *>(ck_alloc(r, n));
    if (sel == nullptr)
        return CK_ERR_MEMORY;
    r->fd_select = sel;
    uint32_t format;
    if (!ck_read_uint(r->cff, offset, 1, &format))
        return CK_ERR_FORMAT;
    if (format == 0) {
        for (int32_t g = 0; g < n; ++g) {
            uint32_t fd;
            // One byte per glyph. An index past the FDArray is refused, so the stored bytes can
            // index the font dictionaries directly.
            if (!ck_read_uint(r->cff, offset + 1 + g, 1, &fd) ||
                fd >= static_cast<uint32_t>(n_fds))
                return CK_ERR_FORMAT;
            sel[g] = static_cast<uint8_t>(fd);
        }
        return CK_OK;
    }
    if (format != 3)
        return CK_ERR_FORMAT;
    uint32_t n_ranges, first, next, fd;
    if (!ck_read_uint(r->cff, offset + 1, 2, &n_ranges) || n_ranges == 0 ||
        !ck_read_uint(r->cff, offset + 3, 2, &first) || first != 0)
        return CK_ERR_FORMAT;
    // Three-byte records, first glyph and font dictionary, where the next record's first glyph
    // closes the range; after the last record that field is the sentinel. With records (0, 0) and
    // (5, 1) and sentinel 9, glyphs 0 to 4 get 0 and 5 to 8 get 1. Requiring next > first keeps
    // the ranges ascending.
    int32_t pos = offset + 3;
    for (uint32_t i = 0; i < n_ranges; ++i, pos += 3) {
        if (!ck_read_uint(r->cff, pos, 2, &first) || !ck_read_uint(r->cff, pos + 2, 1, &fd) ||
            !ck_read_uint(r->cff, pos + 3, 2, &next) || next <= first ||
            fd >= static_cast<uint32_t>(n_fds))
            return CK_ERR_FORMAT;
        for (uint32_t g = first; g < next && g < static_cast<uint32_t>(n); ++g)
            sel[g] = static_cast<uint8_t>(fd);
    }
    // The sentinel must cover every glyph.
    return next >= static_cast<uint32_t>(n) ? CK_OK : CK_ERR_FORMAT;
}

void set_matrix(ck_matrix *m, const float v[6])
{
    // A count of 6 is the sign that a matrix is present; ck_init_font_dict leaves 0.
    m->cnt = 6;
    for (int i = 0; i < 6; ++i)
        m->array[i] = v[i];
}

// The FDArray of a CID font: each font DICT with its Private DICT; a font
// matrix is the DICT's own followed by the Top DICT's.
int32_t read_fd_array(ck_reader *r, dict_values *top)
{
    ck_index fdx;
    int32_t st = ck_read_index(r->cff, top->fd_array, &fdx);
    if (st != CK_OK)
        return st;
    if (fdx.count < 1 || fdx.count > kMaxFds)
        return CK_ERR_FORMAT;
    ck_font_dict *fds = static_cast<ck_font_dict *>(ck_alloc(r, sizeof(ck_font_dict) * fdx.count));
    r->fd_data = static_cast<ck_fd_data *>(ck_alloc(r, sizeof(ck_fd_data) * fdx.count));
    if (fds == nullptr || r->fd_data == nullptr) {
        // fds is not yet reachable from r, so it is freed here; fd_data, if it was allocated, is
        // left to ck_release_font.
        ck_free(r, fds);
        return CK_ERR_MEMORY;
    }
    // From here the reader owns the array, so later errors just return.
    r->top.FDArray.array = fds;
    r->top.FDArray.cnt = fdx.count;
    for (int32_t i = 0; i < fdx.count; ++i) {
        ck_init_font_dict(&fds[i]);
        int32_t start, len;
        ck_index_object(r->cff, fdx, i, &start, &len);
        ck_top_dict scratch;  // font DICTs may repeat Top DICT keys: kept out
        std::memset(&scratch, 0, sizeof scratch);
        // A fresh record per font DICT, so that one without a Private or FontMatrix key does not
        // inherit those of the DICT before it.
        dict_values d;
        d.r = r;
        d.top = &scratch;
        d.fd = &fds[i];
        st = ck_walk_dict(r->cff, start, len, on_top, &d);
        if (st != CK_OK)
            return st;
        fds[i].PaintType = d.paint_type;
        if (d.matrix && top->matrix) {
            float m[6];
            ck_matrix_multiply(d.matrix_values, top->matrix_values, m);
            set_matrix(&fds[i].FontMatrix, m);
        } else if (d.matrix || top->matrix) {
            // With neither matrix the count stays 0, which ck_parse_font turns into 1000 units per
            // em.
            set_matrix(&fds[i].FontMatrix, d.matrix ? d.matrix_values : top->matrix_values);
        }
        if ((st = read_private(r, &d, &r->fd_data[i])) != CK_OK)
            return st;
    }
    return CK_OK;
}

}  // namespace

int32_t ck_parse_font(ck_reader *r, int32_t font_index)
{
    const ck_bytes &b = r->cff;
    uint32_t hdr_size;
    // Byte 2 of the header is its size, and thus where the Name INDEX begins. An INDEX has to be
    // read to know where the next one starts.
    ck_read_uint(b, 2, 1, &hdr_size);
    ck_index names, tops;
    int32_t st;
    if ((st = ck_read_index(b, static_cast<int32_t>(hdr_size), &names)) != CK_OK ||
        (st = ck_read_index(b, names.end, &tops)) != CK_OK ||
        (st = ck_read_index(b, tops.end, &r->strings)) != CK_OK ||
        (st = ck_read_index(b, r->strings.end, &r->gsubrs)) != CK_OK)
        return st;
    if (font_index < 0 || font_index >= names.count || font_index >= tops.count)
        return CK_ERR_FONT_INDEX;

    ck_top_dict *t = &r->top;
    // ck_init_top_dict keeps these two and walks the array, so they are cleared first. An earlier
    // font must already have been released, as its array would be lost here.
    t->FDArray.cnt = 0;
    t->FDArray.array = nullptr;
    ck_init_top_dict(t);
    // Catches a FontName in the Top DICT before it is known whether the font is CID; a name-keyed
    // font copies it into its own dictionary below.
    ck_font_dict first;
    ck_init_font_dict(&first);
    dict_values d;
    d.r = r;
    d.top = t;
    d.fd = &first;
    int32_t start, len;
    ck_index_object(b, tops, font_index, &start, &len);
    if ((st = ck_walk_dict(b, start, len, on_top, &d)) != CK_OK)
        return st;
    if (d.charstring_type != 2)
        return CK_ERR_UNSUPPORTED;
    if (d.charstrings < 0 || d.charstrings >= b.len)
        return CK_ERR_FORMAT;
    if ((st = ck_read_index(b, d.charstrings, &r->charstrings)) != CK_OK)
        return st;
    if (r->charstrings.count < 1)
        return CK_ERR_FORMAT;
    // read_charset and read_fd_select size their arrays by n_glyphs, so it is set before they run
    // and is at least 1.
    r->n_glyphs = r->charstrings.count;
    t->sup.nGlyphs = r->n_glyphs;
    t->sup.srcFontType = 0;

    int32_t nstart, nlen;
    ck_index_object(b, names, font_index, &nstart, &nlen);
    if ((st = read_charset(r, d.charset, d.ros)) != CK_OK)
        return st;

    if (d.ros) {
        t->sup.flags |= CK_SUP_CID;
        if (d.fd_array < 0 || d.fd_select < 0)
            return CK_ERR_FORMAT;
        // The Top DICT's own matrix is recorded here, while the font dictionaries get it combined
        // with theirs.
        if (d.matrix)
            set_matrix(&t->cid.FontMatrix, d.matrix_values);
        // FDArray goes first, because read_fd_select checks its entries against the count it sets.
        if ((st = read_fd_array(r, &d)) != CK_OK ||
            (st = read_fd_select(r, d.fd_select, t->FDArray.cnt)) != CK_OK)
            return st;
    } else {
        ck_font_dict *fd = static_cast<ck_font_dict *>(ck_alloc(r, sizeof(ck_font_dict)));
        r->fd_data = static_cast<ck_fd_data *>(ck_alloc(r, sizeof(ck_fd_data)));
        if (fd == nullptr || r->fd_data == nullptr) {
            ck_free(r, fd);
            return CK_ERR_MEMORY;
        }
        *fd = first;
        fd->PaintType = d.paint_type;
        if (d.matrix)
            set_matrix(&fd->FontMatrix, d.matrix_values);
        t->FDArray.array = fd;
        t->FDArray.cnt = 1;
        // The Private DICT must be read into the allocated dictionary, because first has already
        // been copied and ends with this call.
        d.fd = fd;
        if ((st = read_private(r, &d, &r->fd_data[0])) != CK_OK)
            return st;
    }

    // The font's name: FontName of a name-keyed font, CIDFontName of a CID font.
    ck_string *name = d.ros ? &t->cid.CIDFontName : &t->FDArray.array[0].FontName;
    // The Name INDEX text is copied even when the DICT gave a FontName, which then wins; the
    // unused copy stays in owned_strings until release.
    char *copy = own_text(r, reinterpret_cast<const char *>(b.p + nstart),
                          static_cast<size_t>(nlen > 255 ? 255 : nlen));
    if (copy == nullptr)
        return CK_ERR_MEMORY;
    if (name->ptr == nullptr) {
        name->ptr = copy;
        name->impl = -1;
    }
    // Units per em follow the first font dictionary, also in a CID font that has several.
    const ck_matrix &m = t->FDArray.array[0].FontMatrix;
    t->sup.UnitsPerEm = m.cnt == 6 ? ck_matrix_units_per_em(m.array) : 1000;
    return CK_OK;
}

void ck_release_font(ck_reader *r)
{
    // Texts go before the list that holds them. The strings in r->top point at these texts, so
    // they are not to be read after this call.
    for (int32_t i = 0; i < r->n_owned; ++i)
        ck_free(r, r->owned_strings[i]);
    ck_free(r, r->owned_strings);
    r->owned_strings = nullptr;
    r->n_owned = 0;
    ck_free(r, r->top.FDArray.array);
    ck_free(r, r->fd_data);
    ck_free(r, r->charset);
    ck_free(r, r->fd_select);
    // Cleared pointers and counts make a second call free nothing.
    r->fd_data = nullptr;
    r->charset = nullptr;
    r->fd_select = nullptr;
    r->top.FDArray.array = nullptr;
    r->top.FDArray.cnt = 0;
    r->n_glyphs = 0;
    r->begun = 0;
}
