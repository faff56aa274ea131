// Writer of the EBLC and EBDT tables from a strike list.  EBLC: segment 0
// the header, segment 1 the BitmapSize records, then per strike one segment
// for its IndexSubTableArray followed by one segment per index subtable.
// EBDT: segment 0 the version, segment 1 all glyph data.
#include "fontfiles/truetype/tteblcdt.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Segment numbers count within one buffer: the 1 for size records belongs to EBLC and the 1 for
// glyph data to EBDT.
const int32_t kHeaderSegment = 0;
const int32_t kSizesSegment = 1;
const int32_t kGlyphDataSegment = 1;
// 12 bytes of index location, 4 of color reference, two line metrics of 12, two glyph ids of 2 and
// four single bytes. tteblcdtWriteStrikeIndex finds a record by this length, so it must match what
// tteblcdtWriteStrikes puts.
const uint32_t kSizeRecordLength = 48;

static_assert(offsetof(tteblcdt_glyph, vert_advance) - offsetof(tteblcdt_glyph, height) == 7,
              "the eight metric bytes are contiguous");

// Results of the single put calls are not checked; the writers ask here at the end of a step
// instead. An EBLC error is reported first.
int buffers_status(const tteblcdt_writer *w)
{
    int st = segbuf_status(w->eblc);
    return st ? st : segbuf_status(w->ebdt);
}

// The eight bytes from height to vert_advance are also the big metrics record, in table order, so
// they can be written and compared as one block. Reordering these fields in the glyph would change
// the file.
const uint8_t *metric_bytes(const tteblcdt_glyph &g)
{
    return &g.height;
}

bool same_metrics(const tteblcdt_glyph &a, const tteblcdt_glyph &b)
{
    return std::memcmp(metric_bytes(a), metric_bytes(b), 8) == 0;
}

// Ids of a range: consecutive (index format 2) or strictly increasing.
bool ids_ascend(const tteblcdt_strike *s, uint32_t begin, uint32_t end, bool consecutive)
{
    // A range of one glyph passes, since there is no pair to compare.
    for (uint32_t i = begin + 1; i < end; ++i) {
        int prev = s->glyphs[i - 1].glyph_id, id = s->glyphs[i].glyph_id;
        if (consecutive ? id != prev + 1 : id <= prev)
            return false;
    }
    return true;
}

bool metrics_shared(const tteblcdt_strike *s, uint32_t begin, uint32_t end)
{
    for (uint32_t i = begin + 1; i < end; ++i)
        if (!same_metrics(s->glyphs[begin], s->glyphs[i]))
            return false;
    return true;
}

// Index formats 1 and 3 store no metrics, so their images must carry them. Formats 2 and 5 keep
// one shared set in the index, which is why they go with image format 5, the one without metrics.
bool pair_written(int index_format, int image_format)
{
    if (index_format == 1 || index_format == 3)
        return image_format == 1 || image_format == 2 || image_format == 6 || image_format == 7;
    if (index_format == 2 || index_format == 5)
        return image_format == 5;
    return false;
}

// Index formats 1 and 3: one offset per glyph id of the range plus the end.
int write_offsets(tteblcdt_writer *w, tteblcdt_strike *s, int32_t segment, uint32_t begin,
                  uint32_t end, int image_format, bool short_offsets)
{
    // Ids must ascend strictly, or the offsets no longer match the range.
    if (!ids_ascend(s, begin, end, false))
        return TTEBLCDT_BAD_DATA;
    // Nothing has been added to EBDT since tteblcdtWriteRange stored the range's data offset, so
    // offsets relative to this base fit that field.
    uint32_t base = segbuf_total(w->ebdt);
    int next_id = s->glyphs[begin].glyph_id;
    // Runs once past the last glyph to write the closing offset, from which the length of the last
    // image follows.
    for (uint32_t i = begin; i <= end; ++i) {
        uint32_t rel = segbuf_total(w->ebdt) - base;
        // Checked for the closing offset too, so a range of format 3 can hold at most 65535 bytes
        // of glyph data.
        if (short_offsets && rel > 0xFFFF)
            return TTEBLCDT_OFFSET16;
        int last_id = i < end ? s->glyphs[i].glyph_id : next_id;
        // Ids missing from the range get the offset of the next glyph, which gives them length
        // zero. For ids 5 and 8, the first round writes one offset for 5, the second writes the
        // same one for 6, 7 and 8, and the last adds the end: five offsets in all.
        for (int id = next_id; id <= last_id; ++id) {
            if (short_offsets)
                segbuf_put16(w->eblc, segment, rel);
            else
                segbuf_put32(w->eblc, segment, rel);
        }
        if (i == end)
            break;
        next_id = last_id + 1;
        // Must follow the offset, as writing the glyph moves the EBDT total from which the next
        // offset is taken.
        int st = tteblcdtWriteGlyph(w, s, &s->glyphs[i], image_format);
        if (st)
            return st;
    }
    return buffers_status(w);
}

// Index formats 2 and 5: imageSize and the shared metrics, then (5) the ids.
int write_fixed(tteblcdt_writer *w, tteblcdt_strike *s, int32_t segment, uint32_t begin,
                uint32_t end, bool sparse)
{
    // Format 2 stores no ids, so a reader counts from the first one and a gap would shift all
    // later glyphs. Format 5 lists its ids and only needs them in rising order. Both keep a single
    // set of metrics, so it has to hold for every glyph.
    if (!ids_ascend(s, begin, end, !sparse) || !metrics_shared(s, begin, end))
        return TTEBLCDT_BAD_DATA;
    const tteblcdt_glyph &first = s->glyphs[begin];
    // The bit-aligned size, as in image format 5. Equal metrics include width and height, so one
    // size fits the whole range and image k starts at k times this size.
    segbuf_put32(w->eblc, segment, (uint32_t)tteblcdtImageSize(first.width, first.height, 1));
    segbuf_put_bytes(w->eblc, segment, metric_bytes(first), 8);
    if (sparse) {
        segbuf_put32(w->eblc, segment, end - begin);
        for (uint32_t i = begin; i < end; ++i)
            segbuf_put16(w->eblc, segment, s->glyphs[i].glyph_id);
    }
    for (uint32_t i = begin; i < end; ++i) {
        int st = tteblcdtWriteGlyph(w, s, &s->glyphs[i], 5);
        if (st)
            return st;
    }
    return buffers_status(w);
}

}  // namespace

// Copies the struct without conversion, so its memory layout has to stay that of the table record.
void tteblcdtPutLineMetrics(segbuf *buffer, int32_t segment, const tteblcdt_line_metrics *metrics)
{
    segbuf_put_bytes(buffer, segment, metrics, sizeof *metrics);
}

int tteblcdtWriteIndex1(tteblcdt_writer *writer, tteblcdt_strike *strike, int32_t segment,
                        uint32_t begin, uint32_t end, int image_format)
{
    return write_offsets(writer, strike, segment, begin, end, image_format, false);
}

// Offsets take half the room of format 1, but the call fails with TTEBLCDT_OFFSET16 once the
// range's data pass 65535 bytes.
int tteblcdtWriteIndex3(tteblcdt_writer *writer, tteblcdt_strike *strike, int32_t segment,
                        uint32_t begin, uint32_t end, int image_format)
{
    return write_offsets(writer, strike, segment, begin, end, image_format, true);
}

int tteblcdtWriteIndex2(tteblcdt_writer *writer, tteblcdt_strike *strike, int32_t segment,
                        uint32_t begin, uint32_t end)
{
    return write_fixed(writer, strike, segment, begin, end, false);
}

int tteblcdtWriteIndex5(tteblcdt_writer *writer, tteblcdt_strike *strike, int32_t segment,
                        uint32_t begin, uint32_t end)
{
    return write_fixed(writer, strike, segment, begin, end, true);
}

// A glyph's data: the metrics the image format carries, then its image.
// The source (raw table bytes or the glyph's own bitmap) is used only when
// it holds the whole image; a glyph without any source gets a blank image,
// so that the data of later glyphs stay where the index says.
int tteblcdtWriteGlyph(tteblcdt_writer *writer, const tteblcdt_strike *strike,
                       const tteblcdt_glyph *glyph, int image_format)
{
    if (!writer || !strike || !glyph)
        return TTEBLCDT_BAD_DATA;
    segbuf *out = writer->ebdt;
    int32_t seg = kGlyphDataSegment;
    // The strike's flags, not the glyph's, choose the direction of small metrics, so all glyphs of
    // a strike are written alike.
    int kind = tteblcdtImageMetricsKind(image_format, strike->sbit_flags);
    switch (tteblcdtMetricsSize(image_format)) {
    case 5:
        if (kind != 1 && kind != 2)
            return TTEBLCDT_BAD_DATA;
        segbuf_put8(out, seg, glyph->height);
        segbuf_put8(out, seg, glyph->width);
        if (kind == 1) {
            segbuf_put_int8(out, seg, glyph->hori_bearing_x);
            segbuf_put_int8(out, seg, glyph->hori_bearing_y);
            segbuf_put8(out, seg, glyph->hori_advance);
        } else {
            segbuf_put_int8(out, seg, glyph->vert_bearing_x);
            segbuf_put_int8(out, seg, glyph->vert_bearing_y);
            segbuf_put8(out, seg, glyph->vert_advance);
        }
        break;
    case 8:
        if (kind != 3)
            return TTEBLCDT_BAD_DATA;
        segbuf_put_bytes(out, seg, metric_bytes(*glyph), 8);
        break;
    case 0:
        if (kind != 0)
            return TTEBLCDT_BAD_DATA;
        break;
    default:
        return TTEBLCDT_BAD_DATA;
    }

    int target = tteblcdtImageAlignment(image_format);
    int32_t n = tteblcdtImageSize(glyph->width, glyph->height, target);
    // An empty glyph, such as a space, is complete with its metrics alone.
    if (n <= 0)
        return buffers_status(writer);
    const uint8_t *source = nullptr;
    int alignment = 8;
    // Raw bytes come before the bitmap. Their layout follows the glyph's own image_format, which
    // can differ from the format being written, and their metrics are skipped because fresh ones
    // were put above.
    if (glyph->raw) {
        alignment = tteblcdtImageAlignment(glyph->image_format);
        int skip = tteblcdtFlagsMetricsSize(glyph->flags);
        uint64_t need = (uint64_t)skip +
                        (uint64_t)tteblcdtImageSize(glyph->width, glyph->height, alignment);
        // Alignment 0 gives no pixel order to convert from, and a short source would make the
        // conversion read past its end.
        if (alignment == 0 || need > glyph->image_size)
            return TTEBLCDT_BAD_DATA;
        source = glyph->raw + skip;
    } else if (glyph->bitmap && glyph->bitmap_count) {
        // The bitmap is byte-aligned whatever the target format is, so its length is checked
        // against that size and not against n.
        if ((uint64_t)glyph->bitmap_count <
            (uint64_t)tteblcdtImageSize(glyph->width, glyph->height, 8))
            return TTEBLCDT_BAD_DATA;
        source = glyph->bitmap;
    }
    // The image is built directly in the buffer. The n bytes are filled first and then counted by
    // segbuf_advance, without which the next glyph would overwrite them.
    uint8_t *p = segbuf_write_ptr(out, seg, (uint32_t)n);
    if (!p)
        return buffers_status(writer);
    if (source)
        tteblcdtConvertImage(glyph->width, glyph->height, p, target, source, alignment);
    else
        std::memset(p, 0, (size_t)n);
    segbuf_advance(out, seg, (uint32_t)n);
    return buffers_status(writer);
}

int tteblcdtWriteRange(void *context, tteblcdt_strike *strike, uint32_t begin, uint32_t end,
                       int index_format, int image_format)
{
    tteblcdt_writer *w = static_cast<tteblcdt_writer *>(context);
    if (!w || !strike || !strike->glyphs || begin >= end || end > strike->glyph_count)
        return TTEBLCDT_BAD_DATA;
    if (!pair_written(index_format, image_format))
        return TTEBLCDT_BAD_FORMAT;
    int32_t a = w->array_segment;
    // Taken before the puts: the new record starts at the present length, and its offset field
    // follows two 16-bit ids. For the second record that is 8 + 4 = 12.
    uint32_t field = segbuf_length(w->eblc, a) + 4;
    segbuf_put16(w->eblc, a, strike->glyphs[begin].glyph_id);
    segbuf_put16(w->eblc, a, strike->glyphs[end - 1].glyph_id);
    // Holds the place of the subtable offset, for which the link is added once the subtable is
    // written.
    segbuf_put32(w->eblc, a, 0);
    // The count of segments is also the number of the next new one, so each range gets a subtable
    // segment of its own.
    int32_t d = segbuf_segments(w->eblc);
    segbuf_put16(w->eblc, d, (uint32_t)index_format);
    segbuf_put16(w->eblc, d, (uint32_t)image_format);
    segbuf_put32(w->eblc, d, segbuf_total(w->ebdt));
    int st = buffers_status(w);
    if (st)
        return st;
    switch (index_format) {
    case 1: st = tteblcdtWriteIndex1(w, strike, d, begin, end, image_format); break;
    case 3: st = tteblcdtWriteIndex3(w, strike, d, begin, end, image_format); break;
    case 2: st = tteblcdtWriteIndex2(w, strike, d, begin, end); break;
    default: st = tteblcdtWriteIndex5(w, strike, d, begin, end); break;
    }
    if (st)
        return st;
    // The subtable offset is measured from the start of the strike's array, so segment a is both
    // the holder of the field and the base.
    if (!segbuf_add_link(w->eblc, a, d, a, field, SEGBUF_FIELD32))
        return TTEBLCDT_NO_MEMORY;
    return buffers_status(w);
}

int tteblcdtGlyphRangeLoop(tteblcdt_strike *strike, void *context, tteblcdt_range_fn range_writer)
{
    // A strike without glyphs is valid and produces no ranges.
    if (!strike || strike->glyph_count == 0)
        return 0;
    if (!strike->glyphs || !range_writer)
        return TTEBLCDT_BAD_DATA;
    // Automatic layout ignores the formats and range marks of the glyphs and writes one range with
    // index format 1 and image format 7. Gaps between ids are allowed, but the ids must rise.
    if (strike->writer_flags & TTEBLCDT_AUTO_LAYOUT) {
        std::printf("tteblcdtGlyphRangeLoop() : new range for ppemX=%d, ppemY=%d\n",
                    strike->ppem_x, strike->ppem_y);
        std::printf("iBegin = %d, iEnd = %d, indexFormat = %d, imageFormat = %d\n", 0,
                    (int)strike->glyph_count, 1, 7);
        return range_writer(context, strike, 0, strike->glyph_count, 1, 7);
    }
    uint32_t begin = 0;
    // Going up to glyph_count closes the last range. With five glyphs and a mark on index 3, the
    // ranges are 0 to 3 and 3 to 5, the end not included. A mark on glyph 0 makes no difference.
    for (uint32_t i = 1; i <= strike->glyph_count; ++i) {
        if (i < strike->glyph_count && !(strike->glyphs[i].flags & TTEBLCDT_NEW_RANGE))
            continue;
        // The first glyph decides the formats for its whole range; those of the later glyphs are
        // not looked at.
        const tteblcdt_glyph &first = strike->glyphs[begin];
        std::printf("tteblcdtGlyphRangeLoop() : original range for ppemX=%d, ppemY=%d\n",
                    strike->ppem_x, strike->ppem_y);
        std::printf("iBegin = %d, iEnd = %d, indexFormat = %d, imageFormat = %d\n", (int)begin,
                    (int)i, first.index_format, first.image_format);
        int st = range_writer(context, strike, begin, i, first.index_format, first.image_format);
        if (st)
            return st;
        begin = i;
    }
    return 0;
}

// Number must be the strike's position in the list, because the size record to complete is found
// from it: strike 2 starts at byte 96. The record must already have been written.
int tteblcdtWriteStrikeIndex(tteblcdt_writer *writer, tteblcdt_strike *strike, uint32_t number)
{
    if (!writer || !strike)
        return TTEBLCDT_BAD_DATA;
    uint64_t record = (uint64_t)number * kSizeRecordLength;
    // The position is later passed as a signed 32-bit cursor.
    if (record + kSizeRecordLength > (uint64_t)INT32_MAX)
        return TTEBLCDT_BAD_DATA;
    int32_t a = segbuf_segments(writer->eblc);
    // Set before the loop, since tteblcdtWriteRange appends its array records to this segment.
    writer->array_segment = a;
    int st = tteblcdtGlyphRangeLoop(strike, writer, tteblcdtWriteRange);
    if (st)
        return st;
    int32_t b = segbuf_segments(writer->eblc);
    // No new segments means no ranges, and the record's first 12 bytes then stay as
    // tteblcdtWriteStrikes put them.
    if (b > a) {
        // This offset counts from the start of the table, so the header segment is the base.
        if (!segbuf_add_link(writer->eblc, kSizesSegment, a, kHeaderSegment, (uint32_t)record,
                             SEGBUF_FIELD32))
            return TTEBLCDT_NO_MEMORY;
        // b is one past the strike's last segment, so the difference spans the array and all its
        // subtables. If a is 2 and there are three ranges, b is 6 and the subtable count is 6 - 2
        // - 1 = 3.
        uint32_t tables_size = segbuf_offset(writer->eblc, b) - segbuf_offset(writer->eblc, a);
        // Skips the 4-byte offset that the link covers and overwrites the size and count. Append
        // mode is then restored so that later puts go to the end again.
        segbuf_set_cursor(writer->eblc, kSizesSegment, (int32_t)record + 4);
        segbuf_put32(writer->eblc, kSizesSegment, tables_size);
        segbuf_put32(writer->eblc, kSizesSegment, (uint32_t)(b - a - 1));
        segbuf_append_mode(writer->eblc, kSizesSegment);
    }
    return buffers_status(writer);
}

int tteblcdtWriteStrikes(tteblcdt_writer *writer, tteblcdt_strikes *strikes)
{
    if (!writer || !strikes || (strikes->strike_count && !strikes->strikes))
        return TTEBLCDT_BAD_DATA;
    segbuf *out = writer->eblc;
    // All size records are written before any index, so segment 1 exists when the strikes begin to
    // number their own segments.
    for (uint32_t i = 0; i < strikes->strike_count; ++i) {
        tteblcdt_strike *s = &strikes->strikes[i];
        if (s->glyph_count && !s->glyphs)
            return TTEBLCDT_BAD_DATA;
        // Changes the strike itself. Without automatic layout the stored line metrics are written
        // as they are.
        if (s->writer_flags & TTEBLCDT_AUTO_LAYOUT)
            tteblcdtComputeLineMetrics(s);
        // Room for array offset, size and subtable count, which are known only after the strike's
        // ranges are written.
        segbuf_put_bytes(out, kSizesSegment, nullptr, 12);
        segbuf_put32(out, kSizesSegment, s->color_ref);
        tteblcdtPutLineMetrics(out, kSizesSegment, &s->hori);
        tteblcdtPutLineMetrics(out, kSizesSegment, &s->vert);
        // First and last array entries stand for the lowest and highest id, which relies on glyphs
        // sorted by id.
        segbuf_put16(out, kSizesSegment, s->glyph_count ? s->glyphs[0].glyph_id : 0);
        segbuf_put16(out, kSizesSegment,
                     s->glyph_count ? s->glyphs[s->glyph_count - 1].glyph_id : 0);
        segbuf_put8(out, kSizesSegment, s->ppem_x);
        segbuf_put8(out, kSizesSegment, s->ppem_y);
        segbuf_put8(out, kSizesSegment, s->bit_depth);
        segbuf_put_int8(out, kSizesSegment, s->sbit_flags);
        int st = buffers_status(writer);
        if (st)
            return st;
    }
    for (uint32_t i = 0; i < strikes->strike_count; ++i) {
        int st = tteblcdtWriteStrikeIndex(writer, &strikes->strikes[i], i);
        if (st)
            return st;
    }
    return buffers_status(writer);
}

int tteblcdtWriteTables(tteblcdt_strikes *strikes, uint32_t ebdt_version, uint8_t **eblc_data,
                        uint32_t *eblc_size, uint8_t **ebdt_data, uint32_t *ebdt_size)
{
    // The outputs are cleared before the arguments are checked, so after any failure the caller
    // finds null and 0 in those it passed.
    if (eblc_data)
        *eblc_data = nullptr;
    if (eblc_size)
        *eblc_size = 0;
    if (ebdt_data)
        *ebdt_data = nullptr;
    if (ebdt_size)
        *ebdt_size = 0;
    if (!strikes || !eblc_data || !eblc_size || !ebdt_data || !ebdt_size)
        return TTEBLCDT_BAD_DATA;

    segbuf eblc, ebdt;
    segbuf_init(&eblc);
    segbuf_init(&ebdt);
    tteblcdt_writer w = {&eblc, &ebdt, -1};
    segbuf_put32(&eblc, kHeaderSegment, strikes->version);
    segbuf_put32(&eblc, kHeaderSegment, strikes->strike_count);
    segbuf_put32(&ebdt, kHeaderSegment, ebdt_version);
    // Sets up the data segment even when no glyph will follow.
    segbuf_segment(&ebdt, kGlyphDataSegment);
    int st = buffers_status(&w);
    if (!st)
        st = tteblcdtWriteStrikes(&w, strikes);
    if (!st)
        st = segbuf_finish(&eblc);
    if (!st)
        st = segbuf_finish(&ebdt);
    if (!st)
        st = buffers_status(&w);
    // The tables are handed over only after both are finished, so an error in EBDT does not leave
    // the caller with an EBLC alone.
    if (!st) {
        segbuf_detach(&eblc, -1, eblc_data, eblc_size);
        segbuf_detach(&ebdt, -1, ebdt_data, ebdt_size);
    }
    // Runs on success and on failure, as the buffers are local and have to be released either way.
    segbuf_clear(&eblc);
    segbuf_clear(&ebdt);
    return st;
}
