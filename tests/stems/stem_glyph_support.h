// Real glyphs for the stem tests: Latin Modern's Type 1 fonts read with the
// project's reader, and each glyph's own stem hints in glyph coordinates.
#pragma once

#include "outline/contour_directory.h"
#include "outline/cubic_to_pelion.h"
#include "stems/stem_recognition.h"
#include "type1/t1_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace stemtest {

inline const char *latin_modern_dir()
{
    return "/usr/share/texmf/fonts/type1/public/lm";
}

using t1test::type1_font;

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

// Font units are scaled to the engine's 15000 per em.
const double kScale = 15;

// A cubic glyph with its contour directory, in engine units (or the
// font's own, scale 1).
struct CubicGlyph {
    std::vector<int16_t> t;
    std::vector<float> x, y;
    std::vector<int16_t> directory = std::vector<int16_t>(6 * 200 + 2);
    std::vector<int32_t> classes, zeros;
    std::vector<Hint> hints;
};

inline bool read_cubic(t1test::Font &font, t1test::Decoder &dec, const std::string &name,
                       CubicGlyph *g, double scale = kScale)
{
    const int32_t index = glyph_index(font, name);
    if (index < 0)
        return false;
    const t1test::Glyph decoded = dec.glyph(font.font, index);
    if (decoded.status != 0 || !glyph_hints(font, index, decoded, scale, &g->hints))
        return false;
    for (const t1_point &p : decoded.points) {
        g->t.push_back((int16_t)p.type);
        g->x.push_back((float)(scale * p.x));
        g->y.push_back((float)(scale * p.y));
    }
    const int32_t n = (int32_t)g->t.size(), room = (int32_t)g->directory.size();
    int32_t status = 0, contours = 0, total = 0;
    build_contour_directory(g->t.data(), g->x.data(), g->y.data(), &n, g->directory.data(),
                            &room, &status);
    if (status != 0)
        return false;
    count_contours(g->directory.data(), &contours, &total);
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t orientation = 0, cls = 0, first = 0, last = 0, st = 0;
        vq4poi(g->directory.data(), &k, &orientation, &cls, &first, &last, &st);
        // Closed contours (first point repeated) are class -1, open ones -2.
        const bool closed = last > first && g->x[first - 1] == g->x[last - 1] &&
                            g->y[first - 1] == g->y[last - 1];
        g->classes.push_back(closed ? -1 : -2);
        g->zeros.push_back(0);
    }
    return true;
}

// The digitized outline the cubic driver hands the engine: one point per
// input point, each curve's control points replaced by its points at a
// third and two thirds.
inline bool digitize(CubicGlyph &g, std::vector<int16_t> *t, std::vector<float> *x,
                     std::vector<float> *y)
{
    const int32_t n = (int32_t)g.t.size(), room = kStemConversionPoints;
    t->assign(room, 0);
    x->assign(room, 0);
    y->assign(room, 0);
    const float scale = 1.0f;
    int32_t count = 0, status = 0;
    bezier_to_vq_points(g.directory.data(), &scale, g.t.data(), g.x.data(), g.y.data(),
                        t->data(), x->data(), y->data(), &room, &count, &status);
    if (status != 0 || count != n)
        return false;
    t->resize(n);
    x->resize(n);
    y->resize(n);
    return true;
}

// A..Z and a..z.
inline std::vector<std::string> alphabet()
{
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c)
        names.push_back(std::string(1, c));
    for (char c = 'a'; c <= 'z'; ++c)
        names.push_back(std::string(1, c));
    return names;
}

// fn(name, glyph) for each named glyph the font at path holds.
template <typename Fn>
void for_each_glyph(const std::string &path, const std::vector<std::string> &names, Fn fn)
{
    t1test::Font font;
    ASSERT_TRUE(font.open(path)) << path;
    t1test::Decoder dec;
    dec.attach(font.font);
    for (const std::string &name : names) {
        CubicGlyph g;
        if (read_cubic(font, dec, name, &g))
            fn(name, g);
    }
}

// Runs the engine on the glyph as the cubic driver converts it (one
// digitized point per cubic point), in the given mode.
inline int32_t recognise(CubicGlyph &g, StemRecognitionRun *run, float upm, int16_t mode = 0)
{
    std::vector<int16_t> t;
    std::vector<float> x, y;
    if (!digitize(g, &t, &x, &y))
        return -1;
    int32_t count = (int32_t)t.size();
    const int32_t tolerance = 0;
    return stem_recognise(run, &mode, &tolerance, &count, g.classes.data(), g.zeros.data(),
                          t.data(), x.data(), y.data(), &upm);
}

}  // namespace stemtest
