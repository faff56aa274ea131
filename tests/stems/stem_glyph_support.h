// Real glyphs for the stem tests: Latin Modern's Type 1 fonts read with the
// project's reader, and each glyph's own stem hints in glyph coordinates.
#pragma once

#include "type1/t1_test_support.h"

#include <cmath>
#include <string>
#include <vector>

namespace stemtest {

inline const char *latin_modern_dir()
{
    return "/usr/share/texmf/fonts/type1/public/lm";
}

// Reads one number of a charstring (the hsbw operands at its start).
inline bool charstring_number(const unsigned char *d, int32_t n, int32_t *at, int32_t *v)
{
    if (*at >= n)
        return false;
    const int b = d[*at];
    if (b >= 32 && b <= 246) {
        *v = b - 139;
        *at += 1;
    } else if (b >= 247 && b <= 250 && *at + 1 < n) {
        *v = (b - 247) * 256 + d[*at + 1] + 108;
        *at += 2;
    } else if (b >= 251 && b <= 254 && *at + 1 < n) {
        *v = -(b - 251) * 256 - d[*at + 1] - 108;
        *at += 2;
    } else if (b == 255 && *at + 4 < n) {
        *v = (int32_t)((uint32_t)d[*at + 1] << 24 | d[*at + 2] << 16 | d[*at + 3] << 8 |
                       d[*at + 4]);
        *at += 5;
    } else {
        return false;
    }
    return true;
}

struct Hint {
    int32_t type; // 1 horizontal, 2 vertical
    double lo, hi;
};

inline int32_t glyph_index(const t1test::Font &font, const std::string &name)
{
    for (int32_t i = 0; i < font.font.stored_glyph_count; ++i)
        if (name == font.font.glyphs[i].name)
            return i;
    return -1;
}

// The decoded glyph's hints but the ghost ones (which name one edge only),
// vertical ones moved by the left side bearing, all scaled.  False when the
// side bearing cannot be read.
inline bool glyph_hints(const t1test::Font &font, int32_t index, const t1test::Glyph &decoded,
                        double scale, std::vector<Hint> *hints)
{
    const t1_glyph &raw = font.font.glyphs[index];
    int32_t at = 0, sbx = 0, wx = 0;
    if (!charstring_number(raw.data, raw.length, &at, &sbx) ||
        !charstring_number(raw.data, raw.length, &at, &wx))
        return false;
    for (size_t h = 0; h + 3 < decoded.hints.size(); h += 4) {
        const int32_t type = decoded.hints[h], pos = decoded.hints[h + 2],
                      w = decoded.hints[h + 3];
        if (w == -20 || w == -21)
            continue;
        const double lo = type == 2 ? sbx + pos : pos;
        hints->push_back({type, scale * std::fmin(lo, lo + w), scale * std::fmax(lo, lo + w)});
    }
    return true;
}

}  // namespace stemtest
