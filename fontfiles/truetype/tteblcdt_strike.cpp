// Embedded-bitmap records: glyph bitmaps and their image layouts, strike
// line metrics, look-ups and the dynamic-array views of the strike list.
#include "fontfiles/truetype/tteblcdt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// tteblcdtPutLineMetrics writes this struct as it lies in memory, and each BitmapSize record holds
// two of them, so padding or an extra field would shift every later field of the table.
static_assert(sizeof(tteblcdt_line_metrics) == 12, "SbitLineMetrics is 12 bytes");

// ---- Sizes and formats ----

int tteblcdtMetricsSize(int image_format)
{
    switch (image_format) {
    case 1: case 2: case 8: case 17: return 5;
    case 6: case 7: case 9: case 18: return 8;
    case 5: case 19: return 0;
    default: return -1;
    }
}

// Small metrics (5 bytes) describe one direction only, and bit 1 of the strike flags tells which:
// 2 for vertical, 1 for horizontal. Big metrics give 3. Both 0 and -1 give kind 0, so the kind
// alone cannot tell an unknown format from one without metrics.
int tteblcdtMetricsKind(int metrics_size, int sbit_flags)
{
    if (metrics_size == 5)
        return (sbit_flags & 2) ? 2 : 1;
    return metrics_size == 8 ? 3 : 0;
}

int tteblcdtImageMetricsKind(int image_format, int sbit_flags)
{
    return tteblcdtMetricsKind(tteblcdtMetricsSize(image_format), sbit_flags);
}

// The masked flag bits hold a metrics kind and index the table directly, so the mask must not let
// through a value above 3.
int tteblcdtFlagsMetricsSize(uint32_t glyph_flags)
{
    static const int sizes[4] = {0, 5, 5, 8};
    return sizes[glyph_flags & TTEBLCDT_METRICS_MASK];
}

// 8 means that each row starts on a new byte, 1 that rows follow each other bit by bit. 0 means
// that the format has no image layout that can be converted, and callers have to test for it
// before they read pixels.
int tteblcdtImageAlignment(int image_format)
{
    switch (image_format) {
    case 1: case 6: return 8;
    case 2: case 5: case 7: return 1;
    default: return 0;
    }
}

// A 9 by 3 image takes 27 bits, so 4 bytes when bit-aligned, but 2 bytes per row and 6 in all when
// byte-aligned. Any alignment other than 1 is counted as byte-aligned, including 0.
int32_t tteblcdtImageSize(int width, int height, int alignment)
{
    // The upper limits keep the result within int32_t: 65535 by 65535 pixels come to about 537
    // million bytes. An empty side gives size 0, which is not an error.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return 0;
    if (alignment == 1)
        return (int32_t)(((int64_t)width * height + 7) / 8);
    return (int32_t)((int64_t)height * ((width + 7) / 8));
}

namespace {

// Pixels run from the highest bit down: index 10 is bit 5 of byte 1.
inline int get_bit(const uint8_t *p, int64_t i)
{
    return (p[i >> 3] >> (7 - (i & 7))) & 1;
}

inline void set_bit(uint8_t *p, int64_t i)
{
    p[i >> 3] |= (uint8_t)(0x80 >> (i & 7));
}

}  // namespace

// The direction of the move follows the destination, so the source is
// never read beyond its own image size (a byte-aligned image is never
// smaller than the bit-aligned one); for alignments 1 and 8 this is the
// same as following the source.
int32_t tteblcdtConvertImage(int width, int height, uint8_t *destination, int destination_alignment,
                             const uint8_t *source, int source_alignment)
{
    int32_t n = tteblcdtImageSize(width, height, destination_alignment);
    // Returns the number of bytes written; 0 covers both an empty image and a missing buffer.
    if (n <= 0 || !destination || !source)
        return 0;
    if (destination_alignment == source_alignment) {
        std::memcpy(destination, source, (size_t)n);
        return n;
    }
    // set_bit can only turn bits on, so the destination must start out clear. This also leaves the
    // padding bits at row ends zero.
    std::memset(destination, 0, (size_t)n);
    int64_t row_bits = (int64_t)((width + 7) / 8) * 8;
    bool to_bits = destination_alignment == 1;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            // With width 9, row_bits is 16, so the pixel at row 1, column 2 is bit 18 in the
            // aligned image and bit 11 in the packed one.
            int64_t aligned = r * row_bits + c;
            int64_t packed = (int64_t)r * width + c;
            if (to_bits ? get_bit(source, aligned) : get_bit(source, packed))
                set_bit(destination, to_bits ? packed : aligned);
        }
    return n;
}

void tteblcdtDefaultAscent(tteblcdt_line_metrics *metrics, int ppem)
{
    if (!metrics)
        return;
    // Splits ppem two to one with integer division: 12 gives ascender 8 and descender 4. The
    // descender takes the remainder, so both add up to ppem before they are narrowed to signed
    // bytes.
    int ascender = (2 * ppem) / 3;
    metrics->ascender = (int8_t)ascender;
    metrics->descender = (int8_t)(ppem - ascender);
}

// ---- Glyph bitmaps ----

int tteblcdtResizeBitmap(dyna *bitmap, int width, int height)
{
    if (!bitmap)
        return DYNA_NO_STORAGE;
    // Width and height are stored in single bytes in the glyph, hence the limit of 255.
    if (width < 0 || width > 255 || height < 0 || height > 255)
        return TTEBLCDT_BAD_SIZE;
    // The glyph's own bitmap is always kept byte-aligned. Growing adds bytes at the end and
    // shrinking cuts them there, so old pixels are not rearranged for a new width; callers clear
    // or overwrite them.
    dyna_size_t want = (dyna_size_t)tteblcdtImageSize(width, height, 8);
    if (want > bitmap->count)
        return dyna_splice(bitmap, bitmap->count, (dyna_ssize_t)(want - bitmap->count));
    if (want < bitmap->count)
        return dyna_delete(bitmap, want, (dyna_ssize_t)(bitmap->count - want));
    return 0;
}

namespace {

// Resizes the glyph's own bitmap and stores it back; nothing changes on failure.
int resize_glyph_bitmap(tteblcdt_glyph *glyph, int width, int height)
{
    // The view is a separate descriptor, so a new count or data pointer reaches the glyph only
    // through the DYNA_STORE call at the end.
    dyna view;
    if (!tteblcdtGlyphBitmapAccess(glyph, 0, &view, 0))
        return DYNA_NO_NESTED;
    int st = tteblcdtResizeBitmap(&view, width, height);
    if (st)
        return st;
    return tteblcdtGlyphBitmapAccess(glyph, 0, &view, DYNA_STORE) ? 0 : DYNA_STORE_BACK;
}

}  // namespace

int tteblcdtSetBitmapSize(tteblcdt_glyph *glyph, int width, int height)
{
    if (!glyph)
        return DYNA_NO_STORAGE;
    if (width < 0 || width > 255 || height < 0 || height > 255)
        return TTEBLCDT_BAD_SIZE;
    // The resize comes before any field is touched, so a failure leaves the old size and metrics
    // in place.
    int st = resize_glyph_bitmap(glyph, width, height);
    if (st)
        return st;
    if (glyph->bitmap_count)
        std::memset(glyph->bitmap, 0, glyph->bitmap_count);
    // tteblcdtWriteGlyph prefers raw to the bitmap, so a raw pointer left here would bring back
    // the old image.
    glyph->raw = nullptr;
    glyph->height = (uint8_t)height;
    glyph->width = (uint8_t)width;
    glyph->hori_bearing_x = glyph->hori_bearing_y = 0;
    glyph->hori_advance = 0;
    glyph->vert_bearing_x = glyph->vert_bearing_y = 0;
    glyph->vert_advance = 0;
    return 0;
}

// The raw image follows the glyph's metrics in the alignment of its own
// image format; it is taken only when all of it lies inside image_size.
int tteblcdtTakeImage(tteblcdt_glyph *glyph)
{
    if (!glyph || !glyph->raw)
        return 0;
    int alignment = tteblcdtImageAlignment(glyph->image_format);
    int32_t image = tteblcdtImageSize(glyph->width, glyph->height, alignment);
    // The sum is 64-bit so that it cannot wrap. A 9 by 3 glyph of format 7 with big metrics needs
    // 8 + 4 = 12 bytes. An empty image passes even with alignment 0, as there is nothing to
    // convert.
    uint64_t need = (uint64_t)tteblcdtFlagsMetricsSize(glyph->flags) + (uint64_t)image;
    if ((image > 0 && alignment == 0) || need > glyph->image_size)
        return TTEBLCDT_BAD_DATA;
    int st = resize_glyph_bitmap(glyph, glyph->width, glyph->height);
    if (st)
        return st;
    tteblcdtConvertImage(glyph->width, glyph->height, glyph->bitmap, 8,
                         glyph->raw + tteblcdtFlagsMetricsSize(glyph->flags), alignment);
    // From here on the bitmap is the glyph's only image source. The raw bytes are not freed, and a
    // second call returns 0 without doing anything.
    glyph->raw = nullptr;
    return 0;
}

// ---- Line metrics ----

namespace {

struct extremes {
    int width_max, min_origin_sb, min_advance_sb, max_before_bl, min_after_bl;
};

// Wraps to the signed byte that the table can hold, so 130 becomes -126 before it is compared.
inline int s8(int v)
{
    return (int8_t)(uint8_t)v;
}

// Leaves ascender, descender and the other fields alone, so tteblcdtDefaultAscent can run before
// it.
void store_extremes(tteblcdt_line_metrics *m, const extremes &e)
{
    m->width_max = (uint8_t)e.width_max;
    m->min_origin_sb = (int8_t)e.min_origin_sb;
    m->min_advance_sb = (int8_t)e.min_advance_sb;
    m->max_before_bl = (int8_t)e.max_before_bl;
    m->min_after_bl = (int8_t)e.min_after_bl;
}

template <typename T>
void keep_max(T &a, T b) { if (b > a) a = b; }
template <typename T>
void keep_min(T &a, T b) { if (b < a) a = b; }

}  // namespace

int tteblcdtComputeLineMetrics(tteblcdt_strike *strike)
{
    if (!strike)
        return 0;
    tteblcdt_line_metrics *hori = &strike->hori, *vert = &strike->vert;
    // A descender equal to minus the ascender, which includes 0 and 0, counts as not set and is
    // replaced by the default; other values are kept.
    if ((strike->sbit_flags & 1) && hori->descender == -hori->ascender)
        tteblcdtDefaultAscent(hori, strike->ppem_x);
    if ((strike->sbit_flags & 2) && vert->descender == -vert->ascender)
        tteblcdtDefaultAscent(vert, strike->ppem_y);
    // Both directions are cleared first, so a direction whose flag is off, or a strike without
    // glyphs, ends with zero extremes rather than old ones.
    const extremes zero = {0, 0, 0, 0, 0};
    store_extremes(hori, zero);
    store_extremes(vert, zero);
    if (strike->glyph_count == 0 || !strike->glyphs)
        return 0;
    // Each start value is the far end of its range, so the first glyph replaces it or equals it.
    extremes h = {0, 127, 127, -128, 127}, v = h;
    for (uint32_t i = 0; i < strike->glyph_count; ++i) {
        const tteblcdt_glyph &g = strike->glyphs[i];
        // widthMax is unsigned in the table; the other extremes are signed bytes.
        keep_max(h.width_max, (int)g.width);
        keep_min(h.min_origin_sb, (int)g.hori_bearing_x);
        // The space left after the glyph: advance 10, width 7 and bearing 1 leave 2. The vertical
        // pass does the same with height and the vertical bearings.
        keep_min(h.min_advance_sb, s8(g.hori_advance - g.width - g.hori_bearing_x));
        keep_max(h.max_before_bl, (int)g.hori_bearing_y);
        keep_min(h.min_after_bl, s8(g.hori_bearing_y - g.height));
        keep_max(v.width_max, (int)g.width);
        keep_min(v.min_origin_sb, (int)g.vert_bearing_y);
        keep_min(v.min_advance_sb, s8(g.vert_advance - g.height - g.vert_bearing_y));
        keep_max(v.max_before_bl, (int)g.vert_bearing_x);
        keep_min(v.min_after_bl, s8(g.vert_bearing_x - g.width));
    }
    if (strike->sbit_flags & 1)
        store_extremes(hori, h);
    if (strike->sbit_flags & 2)
        store_extremes(vert, v);
    return 0;
}

// ---- Look-ups ----

tteblcdt_strike *tteblcdtFindStrike(tteblcdt_strikes *strikes, int ppem_x, int ppem_y)
{
    if (!strikes || !strikes->strikes)
        return nullptr;
    for (uint32_t i = 0; i < strikes->strike_count; ++i)
        if (strikes->strikes[i].ppem_x == ppem_x && strikes->strikes[i].ppem_y == ppem_y)
            return &strikes->strikes[i];
    return nullptr;
}

tteblcdt_glyph *tteblcdtFindGlyphInStrike(tteblcdt_strike *strike, int glyph_id)
{
    if (!strike || !strike->glyphs)
        return nullptr;
    // A linear search, so it works on glyphs that are not sorted by id.
    for (uint32_t i = 0; i < strike->glyph_count; ++i)
        if (strike->glyphs[i].glyph_id == glyph_id)
            return &strike->glyphs[i];
    return nullptr;
}

tteblcdt_glyph *tteblcdtFindGlyph(tteblcdt_strikes *strikes, tteblcdt_strike **strike,
                                  int glyph_id, int ppem_x, int ppem_y)
{
    tteblcdt_strike *s = tteblcdtFindStrike(strikes, ppem_x, ppem_y);
    // Stored even when the glyph is not found, so the caller can tell a missing strike (null) from
    // a missing glyph.
    if (strike)
        *strike = s;
    return tteblcdtFindGlyphInStrike(s, glyph_id);
}

int tteblcdtNearestStrike(const tteblcdt_strikes *strikes, int *ppem_x, int *ppem_y)
{
    if (!strikes || !strikes->strikes || !ppem_x || !ppem_y)
        return 1;
    // Distance is the sum of both ppem differences, and only distances below 256 count. The
    // comparison is strict, so on a tie the earlier strike wins: for 12 by 12, strikes 10 and 14
    // are both 4 away and the first listed is taken.
    int best = 256, bx = 0, by = 0;
    for (uint32_t i = 0; i < strikes->strike_count; ++i) {
        const tteblcdt_strike &s = strikes->strikes[i];
        int d = std::abs(*ppem_x - s.ppem_x) + std::abs(*ppem_y - s.ppem_y);
        if (d < best) {
            best = d;
            bx = s.ppem_x;
            by = s.ppem_y;
        }
    }
    *ppem_x = bx;
    *ppem_y = by;
    // 2 means that no strike was near enough, and the caller's values are then already overwritten
    // with 0. With result 1 they are untouched.
    return (bx && by) ? 0 : 2;
}

// ---- Dynamic-array views ----

namespace {

// Common part of the accessors. DYNA_STORE moves the view's count and pointer back into the owner,
// DYNA_RAW sets up an empty view with the right element traits, and otherwise the view covers the
// owner's present data. Elements are not copied here, so owner and view share the same storage.
dyna *present(dyna *view, int flags, uint32_t *count, void **data, dyna_size_t size,
              dyna_nested_fn nested, dyna_compare_fn compare, dyna_init_free_fn init_free)
{
    if (flags & DYNA_STORE) {
        // The owner's count has 32 bits; a larger one is refused before either field changes.
        if (view->count > UINT32_MAX)
            return nullptr;
        *count = (uint32_t)view->count;
        *data = view->data;
        return view;
    }
    if (flags & DYNA_RAW)
        return dyna_init(0, nullptr, size, nested, compare, init_free, nullptr, view);
    return dyna_init(*count, *data, size, nested, compare, init_free, nullptr, view);
}

}  // namespace

dyna *tteblcdtStrikeListAccess(void *element, dyna_size_t index, dyna *view, int flags)
{
    if (!element || !view || index != 0)
        return nullptr;
    tteblcdt_strikes *s = static_cast<tteblcdt_strikes *>(element);
    // The typed pointer goes through a local void pointer and is written back afterwards. Unless a
    // store succeeded, that puts back the old value.
    void *data = s->strikes;
    // The nested accessors form a chain from strike list to glyphs to bitmap bytes, which lets the
    // array code reach the inner arrays.
    dyna *r = present(view, flags, &s->strike_count, &data, sizeof(tteblcdt_strike),
                      tteblcdtStrikeGlyphsAccess, tteblcdtStrikeCompare, tteblcdtStrikeInit);
    s->strikes = static_cast<tteblcdt_strike *>(data);
    return r;
}

dyna *tteblcdtStrikeGlyphsAccess(void *element, dyna_size_t index, dyna *view, int flags)
{
    if (!element || !view || index != 0)
        return nullptr;
    tteblcdt_strike *s = static_cast<tteblcdt_strike *>(element);
    void *data = s->glyphs;
    dyna *r = present(view, flags, &s->glyph_count, &data, sizeof(tteblcdt_glyph),
                      tteblcdtGlyphBitmapAccess, tteblcdtGlyphCompare, nullptr);
    s->glyphs = static_cast<tteblcdt_glyph *>(data);
    return r;
}

dyna *tteblcdtGlyphListAccess(void *element, dyna_size_t index, dyna *view, int flags)
{
    return tteblcdtStrikeGlyphsAccess(element, index, view, flags);
}

dyna *tteblcdtGlyphBitmapAccess(void *element, dyna_size_t index, dyna *view, int flags)
{
    if (!element || !view || index != 0)
        return nullptr;
    tteblcdt_glyph *g = static_cast<tteblcdt_glyph *>(element);
    void *data = g->bitmap;
    // Bitmap elements are plain bytes, so they need no nested accessor, comparison or initializer.
    dyna *r = present(view, flags, &g->bitmap_count, &data, 1, nullptr, nullptr, nullptr);
    g->bitmap = static_cast<uint8_t *>(data);
    return r;
}

dyna *tteblcdtBitmapAccess(void *element, dyna_size_t index, dyna *view, int flags)
{
    return tteblcdtGlyphBitmapAccess(element, index, view, flags);
}

namespace {

template <typename T>
int order(T a, T b)
{
    // Comparing instead of subtracting cannot overflow, whatever the type.
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

// Sorts by horizontal ppem, then vertical ppem, bit depth and flags, so strikes of one size stay
// together.
int tteblcdtStrikeCompare(const void *a, const void *b)
{
    const tteblcdt_strike *x = static_cast<const tteblcdt_strike *>(a);
    const tteblcdt_strike *y = static_cast<const tteblcdt_strike *>(b);
    if (int c = order(x->ppem_x, y->ppem_x))
        return c;
    if (int c = order(x->ppem_y, y->ppem_y))
        return c;
    if (int c = order(x->bit_depth, y->bit_depth))
        return c;
    return order(x->sbit_flags, y->sbit_flags);
}

int tteblcdtGlyphCompare(const void *a, const void *b)
{
    return order(static_cast<const tteblcdt_glyph *>(a)->glyph_id,
                 static_cast<const tteblcdt_glyph *>(b)->glyph_id);
}

// Gives a new strike one bit per pixel, horizontal metrics and automatic layout; the other fields
// are not set here. Other values of what are ignored.
void tteblcdtStrikeInit(void *element, int what)
{
    if (!element || what != 0)
        return;
    tteblcdt_strike *s = static_cast<tteblcdt_strike *>(element);
    s->bit_depth = 1;
    s->sbit_flags = 1;
    s->writer_flags = TTEBLCDT_AUTO_LAYOUT;
}
