// Reader of the EBLC table and of the glyph data in EBDT.  The table is
// hostile input: every read is checked against its length, and a strike's
// ranges may cover no more glyph ids than there are (65536), which bounds
// what one strike can cost.
#include "fontfiles/truetype/tteblcdt_read.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns an EBLC table into a list of strikes with sorted glyph records, then fills those records
// from EBDT. tteblcdtReadStrikes parses the bytes into intermediate size records, walks the ranges
// of each size twice, first to count glyphs and then to store them, sorts the results and releases
// the intermediate form. The attach functions run afterwards on the strike list and rely on the
// offsets, sizes and flags that the walk stored. Owning structures start zeroed and get their
// counts after their arrays exist, so the free functions also work on a half-built result.
const uint32_t kSizeRecordLength = 48;
const uint64_t kGlyphIds = 65536;

inline uint16_t be16(const uint8_t *p)
{
    return (uint16_t)((p[0] << 8) | p[1]);
}

inline uint32_t be32(const uint8_t *p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

bool fits(uint64_t position, uint64_t count, uint32_t length)
{
    // The remaining length is compared instead of position + count, a sum that could wrap. The
    // first test must come first, or the subtraction itself would wrap.
    return position <= length && count <= length - position;
}

void read_size_record(const uint8_t *p, tteblcdt_size *s)
{
    s->array_offset = be32(p);
    s->tables_size = be32(p + 4);
    s->subtable_count = be32(p + 8);
    s->color_ref = be32(p + 12);
    // tteblcdt_line_metrics is twelve one-byte fields in table order, so it has no padding and no
    // byte order to convert.
    std::memcpy(&s->hori, p + 16, 12);
    std::memcpy(&s->vert, p + 28, 12);
    s->start_glyph = be16(p + 40);
    s->end_glyph = be16(p + 42);
    s->ppem_x = p[44];
    s->ppem_y = p[45];
    s->bit_depth = p[46];
    s->sbit_flags = (int8_t)p[47];
}

// The body of one index subtable at `at` (its 8-byte header already read).
int read_body(const uint8_t *table, uint32_t length, uint64_t at, const tteblcdt_range &r,
              tteblcdt_subtable *t)
{
    // Needs last_glyph >= first_glyph, which read_index checks before calling; otherwise this
    // unsigned count would wrap.
    uint64_t ids = (uint64_t)r.last_glyph - r.first_glyph + 1;
    switch (t->index_format) {
    case 1:
    case 3: {
        // There is one offset more than there are glyphs, because a glyph's size is the distance
        // to the next offset. Glyphs 10 to 12 need four offsets: 16 bytes in format 1, 8 bytes in
        // format 3.
        uint64_t n = ids + 1, width = t->index_format == 1 ? 4 : 2;
        if (!fits(at, n * width, length))
            return TTEBLCDT_BAD_DATA;
        // The limit on covered ids in read_index keeps n at 65537 or below, so the narrowing to
        // size_t loses nothing.
        void *block = std::calloc((size_t)n, (size_t)width);
        if (!block)
            return TTEBLCDT_NO_MEMORY;
        const uint8_t *p = table + at;
        if (t->index_format == 1) {
            t->offsets32 = static_cast<uint32_t *>(block);
            for (uint64_t i = 0; i < n; ++i)
                t->offsets32[i] = be32(p + 4 * i);
        } else {
            t->offsets16 = static_cast<uint16_t *>(block);
            for (uint64_t i = 0; i < n; ++i)
                t->offsets16[i] = be16(p + 2 * i);
        }
        return 0;
    }
    case 2:
        if (!fits(at, 12, length))
            return TTEBLCDT_BAD_DATA;
        t->fixed = static_cast<tteblcdt_fixed *>(std::calloc(1, sizeof(tteblcdt_fixed)));
        if (!t->fixed)
            return TTEBLCDT_NO_MEMORY;
        t->fixed->image_size = be32(table + at);
        std::memcpy(t->fixed->metrics, table + at + 4, 8);
        return 0;
    case 5: {
        if (!fits(at, 16, length))
            return TTEBLCDT_BAD_DATA;
        // The count follows the 4-byte image size and the 8 bytes of metrics; the glyph ids start
        // at byte 16.
        uint32_t n = be32(table + at + 12);
        // The listed glyphs lie inside the range.
        if (n > ids || !fits(at + 16, (uint64_t)n * 2, length))
            return TTEBLCDT_BAD_DATA;
        // The ids are placed directly behind the structure in one block, so freeing sparse
        // releases both and glyph_ids must not be freed by itself.
        void *block = std::calloc(1, sizeof(tteblcdt_sparse) + (size_t)n * 2);
        if (!block)
            return TTEBLCDT_NO_MEMORY;
        t->sparse = static_cast<tteblcdt_sparse *>(block);
        t->sparse->image_size = be32(table + at);
        std::memcpy(t->sparse->metrics, table + at + 4, 8);
        t->sparse->glyph_count = n;
        t->sparse->glyph_ids = reinterpret_cast<uint16_t *>(t->sparse + 1);
        for (uint32_t i = 0; i < n; ++i)
            t->sparse->glyph_ids[i] = be16(table + at + 16 + 2 * i);
        return 0;
    }
    // An unknown format is not an error. Its body pointers stay null, and tteblcdtWalkIndex later
    // reports just the ends of the range.
    default:
        return 0;
    }
}

int read_index(const uint8_t *table, uint32_t length, tteblcdt_size *s)
{
    uint32_t count = s->subtable_count;
    // The count stays 0 until both arrays exist, since tteblcdtFreeEBLC loops up to it. The value
    // from the table is kept in the local variable meanwhile.
    s->subtable_count = 0;
    if (count == 0)
        return 0;
    if (!fits(s->array_offset, (uint64_t)count * 8, length))
        return TTEBLCDT_BAD_DATA;
    s->ranges = static_cast<tteblcdt_range *>(std::calloc(count, sizeof(tteblcdt_range)));
    s->subtables = static_cast<tteblcdt_subtable *>(std::calloc(count, sizeof(tteblcdt_subtable)));
    // If one allocation succeeded, its pointer is already stored in s, so tteblcdtFreeEBLC
    // releases it.
    if (!s->ranges || !s->subtables)
        return TTEBLCDT_NO_MEMORY;
    s->subtable_count = count;
    uint64_t covered = 0;
    for (uint32_t k = 0; k < count; ++k) {
        // An array entry takes 8 bytes: first glyph, last glyph, and the subtable's offset counted
        // from the start of this array, not of the table.
        const uint8_t *p = table + s->array_offset + 8 * (uint64_t)k;
        tteblcdt_range &r = s->ranges[k];
        r.first_glyph = be16(p);
        r.last_glyph = be16(p + 2);
        r.additional_offset = be32(p + 4);
        if (r.last_glyph < r.first_glyph)
            return TTEBLCDT_BAD_DATA;
        // Ids shared by several ranges are counted again for each range. A range 0 to 65535 uses
        // up the limit, and one more single-glyph range makes the table fail. This has to be
        // checked before read_body allocates by range length.
        covered += (uint64_t)r.last_glyph - r.first_glyph + 1;
        if (covered > kGlyphIds)
            return TTEBLCDT_BAD_DATA;
        // Added in 64 bits, so two large 32-bit offsets give a position past the end, which fits
        // refuses, instead of wrapping to a small one.
        uint64_t at = (uint64_t)s->array_offset + r.additional_offset;
        if (!fits(at, 8, length))
            return TTEBLCDT_BAD_DATA;
        tteblcdt_subtable *t = &s->subtables[k];
        t->index_format = be16(table + at);
        t->image_format = be16(table + at + 2);
        t->image_data_offset = be32(table + at + 4);
        int st = read_body(table, length, at + 8, r, t);
        if (st)
            return st;
    }
    return 0;
}

// At most one of the four pointers is set, depending on the index format; the others are null from
// calloc, and std::free ignores null.
void free_subtable(tteblcdt_subtable *t)
{
    std::free(t->offsets32);
    std::free(t->fixed);
    std::free(t->offsets16);
    std::free(t->sparse);
}

}  // namespace

// Overwrites *parsed without releasing an earlier result, so the caller frees that first. On
// failure the caller still has to release what was handed out.
int tteblcdtParseEBLC(const uint8_t *table, uint32_t length, tteblcdt_eblc **parsed)
{
    if (!parsed)
        return TTEBLCDT_BAD_DATA;
    *parsed = static_cast<tteblcdt_eblc *>(std::calloc(1, sizeof(tteblcdt_eblc)));
    tteblcdt_eblc *e = *parsed;
    if (!e)
        return TTEBLCDT_NO_MEMORY;
    if (!table || length < 8)
        return TTEBLCDT_BAD_DATA;
    e->version = be32(table);
    uint32_t n = be32(table + 4);
    // The records follow an 8-byte header, so two sizes need 8 + 2 * 48 = 104 bytes. Checking this
    // before the allocation keeps a huge count in a short table from requesting memory.
    if (!fits(8, (uint64_t)n * kSizeRecordLength, length))
        return TTEBLCDT_BAD_DATA;
    if (n == 0)
        return 0;
    e->sizes = static_cast<tteblcdt_size *>(std::calloc(n, sizeof(tteblcdt_size)));
    if (!e->sizes)
        return TTEBLCDT_NO_MEMORY;
    e->size_count = n;
    // This pass fills array_offset and subtable_count, which read_index takes as its input.
    for (uint32_t i = 0; i < n; ++i)
        read_size_record(table + 8 + (uint64_t)i * kSizeRecordLength, &e->sizes[i]);
    for (uint32_t i = 0; i < n; ++i) {
        int st = read_index(table, length, &e->sizes[i]);
        if (st)
            return st;
    }
    return 0;
}

void tteblcdtFreeEBLC(tteblcdt_eblc **parsed)
{
    if (!parsed || !*parsed)
        return;
    tteblcdt_eblc *e = *parsed;
    for (uint32_t i = 0; i < e->size_count; ++i) {
        tteblcdt_size *s = &e->sizes[i];
        if (s->subtables)
            for (uint32_t k = 0; k < s->subtable_count; ++k)
                free_subtable(&s->subtables[k]);
        std::free(s->subtables);
        std::free(s->ranges);
    }
    std::free(e->sizes);
    std::free(e);
    *parsed = nullptr;
}

// ---- Glyph locations ----

namespace {

// State for the walk over one range. tteblcdtWalkIndex builds a fresh one per range, which is what
// sets the range bit again.
struct walker {
    void *context;
    tteblcdt_glyph_fn fn;
    const tteblcdt_subtable *t;
    uint32_t flags;  // metrics kind, plus the range bit until the first call
};

// One location at `position` in the whole EBDT table (the version counted).
int report(walker &w, uint32_t glyph_id, uint64_t position, uint32_t size, const uint8_t *metrics)
{
    // Positions count from the start of EBDT, stored offsets from behind its 4-byte version:
    // position 4 becomes offset 0. A smaller position would lie inside the version and make the
    // subtraction wrap.
    if (position < 4 || position - 4 > UINT32_MAX)
        return TTEBLCDT_BAD_DATA;
    int st = w.fn(w.context, (uint16_t)glyph_id, w.t->index_format, w.t->image_format,
                  (uint32_t)(position - 4), size, w.flags, metrics);
    // Cleared after a report rather than after a glyph id, so if the first glyphs of a range have
    // no data, the first one that has data carries the bit.
    w.flags &= ~(uint32_t)TTEBLCDT_NEW_RANGE;
    return st;
}

template <typename T>
int walk_offsets(walker &w, const tteblcdt_range &r, const T *offsets)
{
    uint32_t n = (uint32_t)r.last_glyph - r.first_glyph + 1;
    for (uint32_t j = 0; j < n; ++j) {
        // Reading offsets[j + 1] stays in bounds because read_body stored one offset beyond the
        // last glyph. Offsets 0, 20, 20, 35 give sizes 20 and 15 for the first and third glyphs
        // and skip the second.
        uint32_t o = offsets[j], next = offsets[j + 1];
        if (next == o)
            continue;
        if (next < o)
            return TTEBLCDT_BAD_DATA;
        // These index formats hold no shared metrics, hence the null; metrics in front of the
        // image are picked up in tteblcdtAttachGlyph.
        int st = report(w, r.first_glyph + j, (uint64_t)w.t->image_data_offset + o, next - o,
                        nullptr);
        if (st)
            return st;
    }
    return 0;
}

int walk_fixed(walker &w, uint32_t count, const uint16_t *ids, uint32_t first_id,
               uint32_t image_size, const uint8_t *metrics)
{
    for (uint32_t j = 0; j < count; ++j) {
        // Images of equal size lie one after another, so the list index, not the glyph id, sets
        // the position. With a data offset of 4 and a size of 10, entry 2 is at 24, reported as
        // 20. Without an id list the ids run on from first_id.
        int st = report(w, ids ? ids[j] : first_id + j,
                        (uint64_t)w.t->image_data_offset + (uint64_t)j * image_size, image_size,
                        metrics);
        if (st)
            return st;
    }
    return 0;
}

}  // namespace

// Visits ranges in table order and returns the first non-zero status, whether from the callback or
// from a bad offset. A size without arrays counts as empty and succeeds, which is the normal case
// for a size with no subtables.
int tteblcdtWalkIndex(const tteblcdt_size *size, void *context, tteblcdt_glyph_fn fn)
{
    if (!size || !size->ranges || !size->subtables || !fn)
        return 0;
    for (uint32_t k = 0; k < size->subtable_count; ++k) {
        const tteblcdt_range &r = size->ranges[k];
        const tteblcdt_subtable *t = &size->subtables[k];
        walker w = {context, fn, t,
                    (uint32_t)tteblcdtImageMetricsKind(t->image_format, size->sbit_flags) |
                        TTEBLCDT_NEW_RANGE};
        int st = 0;
        switch (t->index_format) {
        case 1:
            if (t->offsets32)
                st = walk_offsets(w, r, t->offsets32);
            break;
        case 3:
            if (t->offsets16)
                st = walk_offsets(w, r, t->offsets16);
            break;
        case 2:
            if (t->fixed)
                st = walk_fixed(w, (uint32_t)r.last_glyph - r.first_glyph + 1, nullptr,
                                r.first_glyph, t->fixed->image_size, t->fixed->metrics);
            break;
        case 5:
            if (t->sparse)
                st = walk_fixed(w, t->sparse->glyph_count, t->sparse->glyph_ids, 0,
                                t->sparse->image_size, t->sparse->metrics);
            break;
        default:
            // Formats not read: the range's ends, without data.
            w.flags = TTEBLCDT_NEW_RANGE;
            // The flags just set have metrics kind 0 and the size is 0, so these entries claim no
            // metrics bytes in EBDT. The first call clears the range bit, so the second entry
            // belongs to the same range.
            st = report(w, r.first_glyph, t->image_data_offset, 0, nullptr);
            if (!st)
                st = report(w, r.last_glyph, t->image_data_offset, 0, nullptr);
            break;
        }
        if (st)
            return st;
    }
    return 0;
}

int tteblcdtCountGlyph(void *context, uint16_t, uint16_t, uint16_t, uint32_t, uint32_t, uint32_t,
                       const uint8_t *)
{
    uint32_t *count = static_cast<uint32_t *>(context);
    // Refuses to wrap: a counter that returned to 0 would make tteblcdtReadGlyphs allocate too
    // little or take the size for empty.
    if (!count || *count == UINT32_MAX)
        return TTEBLCDT_BAD_DATA;
    ++*count;
    return 0;
}

int tteblcdtStoreGlyph(void *context, uint16_t glyph_id, uint16_t index_format,
                       uint16_t image_format, uint32_t offset, uint32_t size, uint32_t flags,
                       const uint8_t *metrics)
{
    tteblcdt_glyph_store *store = static_cast<tteblcdt_glyph_store *>(context);
    // The capacity comes from an earlier counting walk; this check keeps the storing walk inside
    // the block even if the two should differ.
    if (!store || !store->glyphs || store->count >= store->capacity)
        return TTEBLCDT_BAD_DATA;
    tteblcdt_glyph *g = &store->glyphs[store->count++];
    // Leaves bitmap and raw null, so the record owns nothing until a later step gives it a bitmap.
    std::memset(g, 0, sizeof *g);
    g->flags = flags;
    g->glyph_id = glyph_id;
    g->index_format = index_format;
    g->image_format = image_format;
    g->offset = offset;
    g->image_size = size;
    // The copy runs on from height through vert_advance, eight adjacent one-byte fields in the
    // order of the table. Without metrics they stay 0.
    if (metrics)
        std::memcpy(&g->height, metrics, 8);
    return 0;
}

int tteblcdtGlyphOrder(const void *a, const void *b)
{
    return tteblcdtGlyphCompare(a, b);
}

// Height decides before width: 12 wide by 10 high comes before 9 by 11. std::qsort is not stable,
// so strikes equal in both may end up in either order.
int tteblcdtStrikeOrder(const void *a, const void *b)
{
    const tteblcdt_strike *x = static_cast<const tteblcdt_strike *>(a);
    const tteblcdt_strike *y = static_cast<const tteblcdt_strike *>(b);
    if (x->ppem_y != y->ppem_y)
        return x->ppem_y < y->ppem_y ? -1 : 1;
    if (x->ppem_x != y->ppem_x)
        return x->ppem_x < y->ppem_x ? -1 : 1;
    return 0;
}

int tteblcdtReadGlyphs(const tteblcdt_size *size, tteblcdt_strike *strike)
{
    if (!strike)
        return TTEBLCDT_BAD_DATA;
    // Releases the old glyphs first, so the strike must be zeroed or valid on entry. Any failure
    // below then leaves it empty rather than with stale records.
    tteblcdtFreeGlyphs(strike);
    uint32_t n = 0;
    int st = tteblcdtWalkIndex(size, &n, tteblcdtCountGlyph);
    // A size without glyph data is a success with a null glyph array.
    if (st || n == 0)
        return st;
    tteblcdt_glyph_store store = {
        static_cast<tteblcdt_glyph *>(std::calloc(n, sizeof(tteblcdt_glyph))), n, 0};
    if (!store.glyphs)
        return TTEBLCDT_NO_MEMORY;
    // The same walk over the same unchanged size makes the same calls as the counting pass, so the
    // store fills up exactly to n.
    st = tteblcdtWalkIndex(size, &store, tteblcdtStoreGlyph);
    if (st) {
        // A plain free is enough, because tteblcdtStoreGlyph leaves the bitmap pointers null.
        std::free(store.glyphs);
        return st;
    }
    std::qsort(store.glyphs, store.count, sizeof(tteblcdt_glyph), tteblcdtGlyphOrder);
    strike->glyphs = store.glyphs;
    strike->glyph_count = store.count;
    return 0;
}

void tteblcdtFreeGlyphs(tteblcdt_strike *strike)
{
    if (!strike)
        return;
    // The bitmaps belong to the glyphs, but raw points into the caller's EBDT bytes and is left
    // alone.
    if (strike->glyphs)
        for (uint32_t i = 0; i < strike->glyph_count; ++i)
            std::free(strike->glyphs[i].bitmap);
    std::free(strike->glyphs);
    strike->glyphs = nullptr;
    strike->glyph_count = 0;
}

int tteblcdtReadStrikes(const uint8_t *table, uint32_t length, tteblcdt_strikes **strikes)
{
    if (!strikes)
        return TTEBLCDT_BAD_DATA;
    *strikes = nullptr;
    tteblcdt_eblc *e = nullptr;
    tteblcdt_strikes *list = nullptr;
    int st = tteblcdtParseEBLC(table, length, &e);
    if (!st) {
        list = static_cast<tteblcdt_strikes *>(std::calloc(1, sizeof(tteblcdt_strikes)));
        if (list && e->size_count)
            list->strikes = static_cast<tteblcdt_strike *>(
                std::calloc(e->size_count, sizeof(tteblcdt_strike)));
        // With no sizes the strike array stays null, and that is accepted as an empty list.
        if (!list || (e->size_count && !list->strikes))
            st = TTEBLCDT_NO_MEMORY;
    }
    if (!st) {
        list->version = e->version;
        // Set before the glyphs are read, so tteblcdtFreeStrikes visits every strike after a
        // failure; those not reached yet are still zeroed and cost nothing to release.
        list->strike_count = e->size_count;
        for (uint32_t i = 0; i < e->size_count && !st; ++i) {
            const tteblcdt_size *s = &e->sizes[i];
            tteblcdt_strike *k = &list->strikes[i];
            k->color_ref = s->color_ref;
            k->hori = s->hori;
            k->vert = s->vert;
            k->ppem_x = s->ppem_x;
            k->ppem_y = s->ppem_y;
            k->bit_depth = s->bit_depth;
            k->sbit_flags = s->sbit_flags;
            // A failure ends the loop through its condition and goes on to the shared cleanup
            // below.
            st = tteblcdtReadGlyphs(s, k);
        }
    }
    if (!st && list->strike_count > 1)
        std::qsort(list->strikes, list->strike_count, sizeof(tteblcdt_strike),
                   tteblcdtStrikeOrder);
    // Runs on success and failure alike. The strikes hold copies of the values and metrics, so
    // nothing in the list points into the parsed form.
    tteblcdtFreeEBLC(&e);
    if (st) {
        // The list may still be null here, when parsing or its allocation failed;
        // tteblcdtFreeStrikes accepts that.
        tteblcdtFreeStrikes(&list);
        return st;
    }
    *strikes = list;
    return 0;
}

void tteblcdtFreeStrikes(tteblcdt_strikes **strikes)
{
    if (!strikes || !*strikes)
        return;
    tteblcdt_strikes *list = *strikes;
    if (list->strikes)
        for (uint32_t i = 0; i < list->strike_count; ++i)
            tteblcdtFreeGlyphs(&list->strikes[i]);
    std::free(list->strikes);
    std::free(list);
    *strikes = nullptr;
}

// ---- Glyph data ----

int tteblcdtAttachGlyph(tteblcdt_glyph *glyph, const uint8_t *ebdt, uint32_t count)
{
    if (!glyph)
        return 0;
    // An empty image in an offset format is reported and passed over as a success, so one missing
    // glyph does not stop the strike. raw is not set for it.
    if (glyph->image_size == 0 && (glyph->index_format == 1 || glyph->index_format == 3)) {
        std::printf("**** missing glyph %d in index format %d ****\n", glyph->glyph_id,
                    glyph->index_format);
        return 0;
    }
    // image_size includes the metrics in front of the image, so it must hold at least m bytes.
    // Both tests come before the reads below, which take 5 bytes for kinds 1 and 2 and 8 bytes for
    // kind 3.
    uint32_t m = (uint32_t)tteblcdtFlagsMetricsSize(glyph->flags);
    if (glyph->image_size < m || !ebdt || !fits(glyph->offset, glyph->image_size, count))
        return TTEBLCDT_BAD_DATA;
    const uint8_t *p = ebdt + glyph->offset;
    // Borrowed, so the EBDT block must outlive the use of this pointer. It points at the metrics,
    // if there are some, not past them.
    glyph->raw = p;
    switch (glyph->flags & TTEBLCDT_METRICS_MASK) {
    case 1:
        // The small form has the same order as the first five fields, height to hori_advance, so
        // one copy fills them. The vertical fields are zeroed to leave no older values.
        std::memcpy(&glyph->height, p, 5);
        glyph->vert_bearing_x = glyph->vert_bearing_y = 0;
        glyph->vert_advance = 0;
        break;
    case 2:
        // The last three bytes describe the vertical direction here, and those fields do not
        // adjoin width, so a single copy would put them into the horizontal fields.
        glyph->height = p[0];
        glyph->width = p[1];
        glyph->vert_bearing_x = (int8_t)p[2];
        glyph->vert_bearing_y = (int8_t)p[3];
        glyph->vert_advance = p[4];
        glyph->hori_bearing_x = glyph->hori_bearing_y = 0;
        glyph->hori_advance = 0;
        break;
    case 3:
        std::memcpy(&glyph->height, p, 8);
        break;
    // Kind 0 has no metrics in the data; values that the walk copied from the index subtable stay
    // as they are.
    default:
        break;
    }
    return 0;
}

int tteblcdtAttachStrike(tteblcdt_strike *strike, const uint8_t *ebdt, uint32_t count)
{
    if (!strike || !strike->glyphs)
        return 0;
    // Stops at the first bad glyph. The ones before it stay attached, and the ones after it are
    // untouched.
    for (uint32_t i = 0; i < strike->glyph_count; ++i) {
        int st = tteblcdtAttachGlyph(&strike->glyphs[i], ebdt, count);
        if (st)
            return st;
    }
    return 0;
}

int tteblcdtAttachAll(tteblcdt_strikes *strikes, const uint8_t *ebdt, uint32_t count)
{
    if (!strikes || !strikes->strikes)
        return 0;
    // A failure in one strike leaves the later strikes unattached, while the list itself stays
    // valid and still has to be released by its owner.
    for (uint32_t i = 0; i < strikes->strike_count; ++i) {
        int st = tteblcdtAttachStrike(&strikes->strikes[i], ebdt, count);
        if (st)
            return st;
    }
    return 0;
}
