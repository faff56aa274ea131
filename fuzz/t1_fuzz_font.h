// What the Type 1 targets do with a font file once they have one: load it
// (memory mode), parse it, read the font matrix, then decode its first glyphs with
// and without the subroutine hint table and flex, mapped and copied as the
// engine does.  Each glyph is decoded a second time with callsubr and seac
// searching the tables instead of the parse's maps: the two must agree
// exactly.
#ifndef GW_FUZZ_T1_FUZZ_FONT_H
#define GW_FUZZ_T1_FUZZ_FONT_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "compare/engine/font_values.h"
#include "type1/t1_charstring.h"
#include "type1/t1_font.h"

namespace t1fuzz {

const int32_t kPoints = 4096;
const int32_t kHints = 1000; // the counter-control arrays fill down from 999
const int32_t kList = 2048;
// A decoding may read 2^18 numbers and operators, a fifth of a second in this
// build, and each glyph is decoded twice: a few kilobytes of glyphs whose
// calls fan out would keep one input busy for most of a minute.  Only the
// first glyphs are decoded; the seeds hold at most ten.
const int32_t kGlyphs = 12;

// The hint table the engine builds: the stem pairs read from each
// subroutine's own bytes.  The entries' lists are the caller's to free.
inline std::vector<ssi_entry> engine_hint_entries(const t1_font &font)
{
    std::vector<ssi_entry> entries(static_cast<size_t>(font.subr_count));
    for (int32_t k = 0; k < font.subr_count; ++k) {
        decodeGlyphEntry(font.subrs[k].data, font.subrs[k].length, &entries[size_t(k)]);
        entries[size_t(k)].subroutine_number = font.subrs[k].number;
    }
    return entries;
}

inline void decode_all(t1_font &font, unsigned char *buffer)
{
    std::vector<t1_point> points(kPoints);
    font.points = points.data();
    font.point_capacity = kPoints;
    std::vector<int32_t> header(T1_HEADER_SIZE), contours(T1_MAX_CONTOURS * T1_CONTOUR_WORDS);
    // A block of its own for each array, so that a write past one reaches
    // the sanitizer instead of the next array.
    std::vector<std::vector<int32_t>> arrays(9, std::vector<int32_t>(kHints));
    int32_t *a[9];
    for (int i = 0; i < 9; ++i)
        a[i] = arrays[size_t(i)].data();
    t1_work work{header.data(), contours.data(), nullptr, nullptr};

    // A hint table that names every subroutine, with one stem pair each.
    std::vector<ssi_entry> entries(static_cast<size_t>(font.subr_count));
    int32_t pair[2] = {10, 20};
    for (int32_t k = 0; k < font.subr_count; ++k) {
        entries[size_t(k)].subroutine_number = font.subrs[k].number;
        entries[size_t(k)].hstem_count = 1;
        entries[size_t(k)].hstems = pair;
    }
    ssi table{font.subr_count, entries.data()};
    std::vector<ssi_entry> engine_entries = engine_hint_entries(font);
    ssi engine_table{font.subr_count, engine_entries.data()};

    double m[6] = {1, 0, 0, 1, 0, 0};
    bool matrix = t1_read_fontmatrix(buffer, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]) == 0;

    std::vector<int16_t> types(kList);
    std::vector<float> x(kList), y(kList);
    std::vector<t1_point> first(kPoints);
    for (int32_t g = 0; g < font.stored_glyph_count && g < kGlyphs; ++g) {
        int32_t groups = 0, hints = 0, c13 = 0, c12 = 0;
        int rc = 0;
        int32_t point_count = 0, advance = 0, hint_count = 0, group_count = 0;
        // Without flex and with the table, as the engine decodes: its table.
        const int16_t flex = static_cast<int16_t>(g & 1);
        const int32_t mode = (g >> 1) & 1;
        const ssi *hints_from = flex == 0 && mode == 1 ? &engine_table : &table;
        for (int search = 0; search < 2; ++search) {
            int32_t *map = font.subr_first, *codes = font.glyph_first;
            if (search == 1) {
                if (!map && !codes)
                    break;
                font.subr_first = nullptr;
                font.glyph_first = nullptr;
            }
            t1_init_state(&work);
            int got = t1_decode_charstring(g, &work, &font, flex, mode, hints_from, &groups,
                                           &hints, a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                                           a[7], a[8], kHints, &c13, &c12);
            font.subr_first = map;
            font.glyph_first = codes;
            if (search == 0) {
                rc = got;
                point_count = font.point_count;
                advance = header[T1_H_WIDTH];
                hint_count = hints;
                group_count = groups;
                std::memcpy(first.data(), font.points, sizeof(t1_point) * size_t(point_count));
            } else if (got != rc || font.point_count != point_count ||
                       header[T1_H_WIDTH] != advance || hints != hint_count ||
                       groups != group_count ||
                       std::memcmp(first.data(), font.points,
                                   sizeof(t1_point) * size_t(point_count)) != 0) {
                std::abort(); // the parse's maps and the table searches disagree
            }
        }
        if (rc != 0)
            continue;
        if (matrix)
            t1_apply_matrix(font.points, m[0] * 1000, m[1] * 1000, m[2] * 1000, m[3] * 1000,
                            m[4] * 1000, m[5] * 1000, font.point_count);
        int32_t count = 0, overflow = 0;
        float width = 0;
        t1_copy_points(font.points, &font, &work, kList, &count, types.data(), x.data(),
                       y.data(), &width, &overflow);
    }
    for (ssi_entry &e : engine_entries) {
        std::free(e.hstems);
        std::free(e.vstems);
    }
    font.points = nullptr;
}

// Loads, parses and decodes the font file at data.
inline void load_and_decode(const uint8_t *data, size_t size)
{
    t1_source src{"", static_cast<int32_t>(size), data};
    unsigned char *buffer = nullptr;
    int32_t length = 0;
    if (t1_load_file(&src, &buffer, &length) == 0) {
        buffer[length - 1] = 0;
        t1_font font{};
        int16_t count = 0;
        if (t1_parse_private(buffer, length, &font, &count) == 0)
            decode_all(font, buffer);
        std::free(font.subrs);
        std::free(font.glyphs);
        std::free(font.extra_names);
    }
    std::free(buffer);
}

} // namespace t1fuzz

// Each target includes this header once.  The decoder reports hint-table
// mismatches on standard output.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}

#endif
