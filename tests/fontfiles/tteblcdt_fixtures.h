// Helpers of the embedded-bitmap tests: strike lists built through the
// dynamic-array views, glyph bitmaps with a pattern of their own, and the
// written tables held as byte vectors.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "fontfiles/truetype/tteblcdt.h"
#include "fontfiles/truetype/tteblcdt_read.h"
#include "outline/dyna.h"

namespace ebtest {

struct GlyphSpec {
    int id;
    int width, height;
    int hbx, hby, hadv;  // horizontal bearing x, y and advance
    int vbx, vby, vadv;
    bool new_range;
    int index_format, image_format;
};

// Ink pattern of its own per glyph id; the diagonal reaches the row ends.
inline bool ink(int id, int r, int c)
{
    uint32_t h = (uint32_t)id * 0x9E3779B1u + (uint32_t)r * 0x85EBCA77u + (uint32_t)c * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return (h & 1) != 0 || c == r;
}

// Appends a strike (initialised by the list's own view) and returns it.
inline tteblcdt_strike *add_strike(tteblcdt_strikes *list, int ppem_x, int ppem_y,
                                   int sbit_flags, uint32_t writer_flags)
{
    if (dyna_sub_append(list, 0, tteblcdtStrikeListAccess, nullptr) != 0)
        return nullptr;
    tteblcdt_strike *s = &list->strikes[list->strike_count - 1];
    s->ppem_x = (uint8_t)ppem_x;
    s->ppem_y = (uint8_t)ppem_y;
    s->sbit_flags = (int8_t)sbit_flags;
    s->writer_flags = writer_flags;
    return s;
}

inline tteblcdt_glyph *add_glyph(tteblcdt_strike *s, const GlyphSpec &g)
{
    if (dyna_sub_append(s, 0, tteblcdtStrikeGlyphsAccess, nullptr) != 0)
        return nullptr;
    tteblcdt_glyph *x = &s->glyphs[s->glyph_count - 1];
    if (tteblcdtSetBitmapSize(x, g.width, g.height) != 0)
        return nullptr;
    int row = (g.width + 7) / 8;
    for (int r = 0; r < g.height; ++r)
        for (int c = 0; c < g.width; ++c)
            if (ink(g.id, r, c))
                x->bitmap[r * row + c / 8] |= (uint8_t)(0x80 >> (c % 8));
    x->glyph_id = (uint16_t)g.id;
    x->hori_bearing_x = (int8_t)g.hbx;
    x->hori_bearing_y = (int8_t)g.hby;
    x->hori_advance = (uint8_t)g.hadv;
    x->vert_bearing_x = (int8_t)g.vbx;
    x->vert_bearing_y = (int8_t)g.vby;
    x->vert_advance = (uint8_t)g.vadv;
    x->flags = g.new_range ? TTEBLCDT_NEW_RANGE : 0;
    x->index_format = (uint16_t)g.index_format;
    x->image_format = (uint16_t)g.image_format;
    return x;
}

inline tteblcdt_strike *add_strike_with(tteblcdt_strikes *list, int ppem_x, int ppem_y,
                                        int sbit_flags, uint32_t writer_flags,
                                        const std::vector<GlyphSpec> &glyphs)
{
    tteblcdt_strike *s = add_strike(list, ppem_x, ppem_y, sbit_flags, writer_flags);
    for (const GlyphSpec &g : glyphs)
        if (!s || !add_glyph(s, g))
            return nullptr;
    return s;
}

// A strike list released through its view on leaving the scope.
struct StrikeList {
    tteblcdt_strikes list{0x00020000u, 0, nullptr};
    StrikeList() = default;
    StrikeList(const StrikeList &) = delete;
    StrikeList &operator=(const StrikeList &) = delete;
    ~StrikeList()
    {
        dyna view;
        if (tteblcdtStrikeListAccess(&list, 0, &view, 0)) {
            dyna_free(&view, 2);
            tteblcdtStrikeListAccess(&list, 0, &view, DYNA_STORE);
        }
    }
};

struct StrikeSpec {
    int ppem_x, ppem_y, sbit_flags;
    uint32_t writer_flags;
    std::vector<GlyphSpec> glyphs;
};

struct CaseSpec {
    const char *name;
    std::vector<StrikeSpec> strikes;  // ascending by ppem_y, as the reader sorts them
};

// Test parameters print as their names.
inline void PrintTo(const CaseSpec &c, std::ostream *os)
{
    *os << c.name;
}

inline bool build(const CaseSpec &c, tteblcdt_strikes *list)
{
    for (const StrikeSpec &s : c.strikes)
        if (!add_strike_with(list, s.ppem_x, s.ppem_y, s.sbit_flags, s.writer_flags, s.glyphs))
            return false;
    return true;
}

// Strikes that cover every index format the writer knows, with every image
// format it pairs them with.
inline std::vector<CaseSpec> index_format_cases()
{
    const StrikeSpec auto1 = {12, 12, 1, TTEBLCDT_AUTO_LAYOUT,
                              {{3, 5, 7, 1, 6, 7, -2, 0, 8, false, 0, 0},
                               {4, 9, 4, -1, 9, 9, -4, 1, 5, false, 0, 0},
                               {7, 12, 10, 0, 10, 13, -6, 1, 12, false, 0, 0}}};
    const StrikeSpec index1 = {16, 16, 1, 0,
                               {{10, 6, 9, 0, 8, 7, 0, 0, 0, true, 1, 1},
                                {11, 8, 8, 1, 8, 9, 0, 0, 0, false, 1, 1},
                                {13, 16, 3, -1, 3, 15, 0, 0, 0, false, 1, 1},
                                {20, 7, 7, 0, 7, 8, -3, 1, 9, true, 1, 6},
                                {21, 17, 2, 2, 1, 20, -8, 0, 3, false, 1, 6},
                                {30, 11, 5, 0, 5, 12, 0, 0, 0, true, 1, 2}}};
    const StrikeSpec index3 = {14, 14, 1, 0,
                               {{40, 9, 9, 0, 9, 10, -4, 1, 11, true, 3, 7},
                                {41, 3, 12, 1, 11, 5, -1, 0, 13, false, 3, 7},
                                {45, 10, 1, 0, 1, 11, -5, 4, 2, false, 3, 7},
                                {46, 0, 0, 0, 0, 4, 0, 0, 6, false, 3, 7},
                                {50, 15, 6, 0, 6, 16, 0, 0, 0, true, 3, 1},
                                {52, 4, 4, 1, 4, 6, 0, 0, 0, false, 3, 1}}};
    const StrikeSpec index2 = {10, 10, 1, 0,
                               {{60, 6, 8, 0, 7, 7, -3, 0, 9, true, 2, 5},
                                {61, 6, 8, 0, 7, 7, -3, 0, 9, false, 2, 5},
                                {62, 6, 8, 0, 7, 7, -3, 0, 9, false, 2, 5},
                                {64, 13, 3, 1, 3, 14, -6, 2, 4, true, 2, 5},
                                {65, 13, 3, 1, 3, 14, -6, 2, 4, false, 2, 5}}};
    const StrikeSpec index5 = {11, 11, 1, 0,
                               {{70, 5, 5, 0, 5, 6, -2, 1, 7, true, 5, 5},
                                {74, 5, 5, 0, 5, 6, -2, 1, 7, false, 5, 5},
                                {90, 5, 5, 0, 5, 6, -2, 1, 7, false, 5, 5},
                                {91, 9, 3, 0, 3, 10, -4, 0, 4, true, 5, 5}}};
    const StrikeSpec vertical = {13, 13, 2, 0,
                                 {{5, 6, 7, 0, 0, 0, -3, 1, 8, true, 1, 2},
                                  {6, 4, 9, 0, 0, 0, -2, 0, 10, false, 1, 2},
                                  {8, 10, 6, 0, 0, 0, -5, 2, 7, true, 3, 1},
                                  {9, 7, 7, 1, 6, 8, -3, 0, 8, true, 1, 7}}};
    const StrikeSpec empty = {8, 8, 1, 0, {}};
    return {{"index1", {auto1, index1}},
            {"index2", {index2}},
            {"index3", {index3}},
            {"index5", {index5}},
            {"vertical_metrics", {vertical}},
            {"all_formats", {empty, index2, index5, auto1, vertical, index3}}};
}

// Written tables.
struct Tables {
    int status = -1;
    std::vector<uint8_t> eblc, ebdt;
    uint32_t eblc_padded = 0, ebdt_padded = 0;  // zero bytes after the length
};

inline Tables write_tables(tteblcdt_strikes *list, uint32_t ebdt_version = 0x00020000u)
{
    Tables t;
    uint8_t *a = nullptr, *b = nullptr;
    uint32_t na = 0, nb = 0;
    t.status = tteblcdtWriteTables(list, ebdt_version, &a, &na, &b, &nb);
    if (a)
        t.eblc.assign(a, a + na);
    if (b)
        t.ebdt.assign(b, b + nb);
    // The padding to the next multiple of 4 must be zero bytes.
    for (uint32_t i = na; a && i < ((na + 3u) & ~3u); ++i)
        t.eblc_padded += a[i] == 0;
    for (uint32_t i = nb; b && i < ((nb + 3u) & ~3u); ++i)
        t.ebdt_padded += b[i] == 0;
    std::free(a);
    std::free(b);
    return t;
}

// Pixel rows of a byte-aligned bitmap as '0'/'1' text, rows split by '/'.
inline std::string rows_text(const uint8_t *bitmap, int width, int height)
{
    std::string s;
    int row = (width + 7) / 8;
    for (int r = 0; r < height; ++r) {
        if (r)
            s += '/';
        for (int c = 0; c < width; ++c)
            s += (bitmap[r * row + c / 8] >> (7 - c % 8)) & 1 ? '1' : '0';
    }
    return s;
}

// Writes with the writer's range trace kept off the test output.
inline Tables write_quiet(tteblcdt_strikes *list)
{
    testing::internal::CaptureStdout();
    Tables t = write_tables(list);
    testing::internal::GetCapturedStdout();
    return t;
}

// Builds a case into `list` and writes it; false when building fails.
inline bool build_and_write(const CaseSpec &c, tteblcdt_strikes *list, Tables *t)
{
    if (!build(c, list))
        return false;
    *t = write_quiet(list);
    return true;
}

// The pixel rows a test glyph must show, in rows_text's form.
inline std::string expected_rows(const GlyphSpec &g)
{
    std::string s;
    for (int r = 0; r < g.height; ++r) {
        if (r)
            s += '/';
        for (int c = 0; c < g.width; ++c)
            s += ink(g.id, r, c) ? '1' : '0';
    }
    return s;
}

inline uint32_t be32(const std::vector<uint8_t> &v, size_t at)
{
    return ((uint32_t)v[at] << 24) | ((uint32_t)v[at + 1] << 16) | ((uint32_t)v[at + 2] << 8) |
           v[at + 3];
}

inline uint16_t be16(const std::vector<uint8_t> &v, size_t at)
{
    return (uint16_t)((v[at] << 8) | v[at + 1]);
}

}  // namespace ebtest
