// Straight stems of real glyphs: Latin Modern's I, l, H, E, T, n, m, u read
// with the project's Type 1 reader.  Each font's own stem hints name the
// stems a designer saw; every hint whose two edges are straight sides of
// the outline must come out of the engine as a pair of those edges.
#include "stem_test_support.h"

#include "stem_glyph_support.h"

#include <cmath>
#include <string>

using namespace stemtest;

namespace {

// A glyph as a digitized point list (each cubic as eight steps) and its
// hints in glyph coordinates.
struct Glyph {
    Outline outline;
    std::vector<Hint> hints;
};

bool read_glyph(t1test::Font &font, t1test::Decoder &dec, const std::string &name, Glyph *g)
{
    const int32_t index = glyph_index(font, name);
    if (index < 0)
        return false;
    const t1test::Glyph decoded = dec.glyph(font.font, index);
    if (decoded.status != 0 || !glyph_hints(font, index, decoded, 1.0, &g->hints))
        return false;
    const std::vector<t1_point> &p = decoded.points;
    Outline &o = g->outline;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i].type == 14 && i + 2 < p.size()) {
            const t1_point &a = p[i - 1], &b = p[i], &c = p[i + 1], &d = p[i + 2];
            for (int k = 1; k < 8; ++k) {
                const double t = k / 8.0, s = 1 - t;
                o.t.push_back(14);
                o.x.push_back((float)(s * s * s * a.x + 3 * s * s * t * b.x + 3 * s * t * t * c.x +
                                      t * t * t * d.x));
                o.y.push_back((float)(s * s * s * a.y + 3 * s * s * t * b.y + 3 * s * t * t * c.y +
                                      t * t * t * d.y));
            }
            o.t.push_back((int16_t)d.type);
            o.x.push_back((float)d.x);
            o.y.push_back((float)d.y);
            i += 2;
            continue;
        }
        o.t.push_back((int16_t)p[i].type);
        o.x.push_back((float)p[i].x);
        o.y.push_back((float)p[i].y);
        if (p[i].type == 12)
            ++o.contours;
    }
    return true;
}

// The hint's two sides as straight edges of the list that face each other
// (ink between them) with overlapping extents: what a straight stem is.
bool facing_edges(const StemEdgeList &l, const Hint &k)
{
    const uint16_t low_side = k.type == 2 ? EF_LEFT : EF_BOTTOM;
    const uint16_t high_side = k.type == 2 ? EF_RIGHT : EF_TOP;
    for (int32_t i = 0; i < l.used; ++i)
        for (int32_t j = 0; j < l.used; ++j) {
            const StemEdge &a = l.items[i], &b = l.items[j];
            double lo = 0, hi = 0;
            if (a.pos == k.lo && b.pos == k.hi && (a.flags & low_side) &&
                (b.flags & high_side) && stem_interval_overlap(a.extent, b.extent, &lo, &hi) == 0)
                return true;
        }
    return false;
}

using StemRealGlyphs = StemStateTest;

}  // namespace

TEST_F(StemRealGlyphs, StraightStemsMatchTheFontsHints)
{
    const char *fonts[] = {"lmr10.pfb", "lmb10.pfb", "lmss10.pfb", "lmtt10.pfb", "lmbx12.pfb"};
    const char *names[] = {"I", "l", "H", "E", "T", "n", "m", "u"};
    int straight_hints = 0;
    for (const char *file : fonts) {
        t1test::Font font;
        const std::string path = std::string(latin_modern_dir()) + "/" + file;
        ASSERT_TRUE(font.open(path)) << path;
        t1test::Decoder dec;
        dec.attach(font.font);
        for (const char *name : names) {
            SCOPED_TRACE(std::string(file) + " " + name);
            Glyph g;
            ASSERT_TRUE(read_glyph(font, dec, name, &g));
            StemRun r;
            ASSERT_EQ(r.all(g.outline, 1000), 0);
            for (const StemEdgeList *l : {&r.vertical, &r.horizontal}) {
                // Whole font units: every dependent keeps its distance.
                for (int32_t i = 0; i < l->used; ++i) {
                    const StemEdge &d = l->items[i];
                    if (!(d.flags & EF_DEPENDENT))
                        continue;
                    const StemEdge &ref = l->items[d.partner];
                    EXPECT_TRUE(ref.flags & EF_REFERENCE);
                    EXPECT_EQ(d.new_pos - ref.new_pos, d.pos - ref.pos);
                }
            }
            const auto v = stems_of(r.vertical), h = stems_of(r.horizontal);
            for (const Hint &k : g.hints) {
                const StemEdgeList &l = k.type == 2 ? r.vertical : r.horizontal;
                if (!facing_edges(l, k))
                    continue;
                ++straight_hints;
                const auto &stems = k.type == 2 ? v : h;
                EXPECT_NE(std::find(stems.begin(), stems.end(), std::make_pair(k.lo, k.hi)),
                          stems.end())
                    << (k.type == 2 ? "vstem " : "hstem ") << k.lo << " " << k.hi;
            }
        }
    }
    // Over a hundred hints of these glyphs name straight stems.
    EXPECT_GE(straight_hints, 100);
    RecordProperty("straight_hints", straight_hints);
}
