// Latin Modern glyphs carried through every pair of outline kinds by the
// conversion drivers: the result must stay within a distance of the source
// outline derived from the conversion tolerance, and the cubic results must
// keep the curves' tight bounds (fontTools' BoundsPen), which shows that
// points were placed at the horizontal and vertical extremes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "outline/conversion_drivers.h"
#include "outline/rws_char.h"

namespace {

struct Box {
    double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
    void add(Pt p)
    {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    double off(const Box &o) const
    {
        return std::max({std::fabs(xmin - o.xmin), std::fabs(xmax - o.xmax),
                         std::fabs(ymin - o.ymin), std::fabs(ymax - o.ymax)});
    }
};

// fontTools' tight bounds per "font/name".
std::map<std::string, Box> load_tight_bounds()
{
    std::map<std::string, Box> ref;
    for (const auto &entry : load_reference_lines("tight")) {
        const std::vector<double> &v = entry.second;
        if (v.size() == 4)
            ref[entry.first] = Box{v[0], v[1], v[2], v[3]};
    }
    return ref;
}

// An outline as polylines, one per contour, sampled densely along its curves.
using Polylines = std::vector<std::vector<Pt>>;

const int kSteps = 24;

// Cubic list (12 start, 14 control, 13/15 on-curve), 0-based.
Polylines sample_cubic(const int16_t *t, const float *x, const float *y, int32_t n)
{
    Polylines out;
    for (int32_t i = 0; i < n; ++i) {
        if (t[i] == 12 || out.empty())
            out.push_back({{x[i], y[i]}});
        if (i + 3 < n && t[i + 1] == 14 && t[i + 2] == 14 && t[i + 3] != 12) {
            const Pt p[4] = {{x[i], y[i]}, {x[i + 1], y[i + 1]}, {x[i + 2], y[i + 2]},
                             {x[i + 3], y[i + 3]}};
            for (int k = 1; k <= kSteps; ++k)
                out.back().push_back(cubic_at(p, static_cast<double>(k) / kSteps));
            i += 2;
        } else if (i + 1 < n && t[i + 1] != 12) {
            out.back().push_back({x[i + 1], y[i + 1]});
        }
    }
    return out;
}

// Quadratic list: 14 control points, two in a row imply an on-curve point at
// their midpoint.  0-based.
Polylines sample_quadratic(const int16_t *t, const float *x, const float *y, int32_t n)
{
    Polylines out;
    int32_t s = 0;
    while (s < n) {
        int32_t e = s + 1;
        while (e < n && t[e] != 12)
            ++e;
        std::vector<Pt> line{{x[s], y[s]}};
        Pt on{x[s], y[s]};
        for (int32_t i = s + 1; i < e; ++i) {
            const Pt p{x[i], y[i]};
            if (t[i] != 14) {
                line.push_back(p);
                on = p;
                continue;
            }
            const bool next_control = i + 1 < e && t[i + 1] == 14;
            const Pt end = i + 1 >= e ? Pt{x[s], y[s]}
                           : next_control ? Pt{(p.x + x[i + 1]) / 2, (p.y + y[i + 1]) / 2}
                                          : Pt{x[i + 1], y[i + 1]};
            for (int k = 1; k <= kSteps; ++k)
                line.push_back(quad_at(on, p, end, static_cast<double>(k) / kSteps));
            on = end;
            if (!next_control)
                ++i;
        }
        out.push_back(line);
        s = e;
    }
    return out;
}

double point_segment(Pt p, Pt a, Pt b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    return dist(p, {a.x + t * dx, a.y + t * dy});
}

double one_way(const Polylines &a, const Polylines &b)
{
    double worst = 0;
    for (const auto &la : a)
        for (const Pt &p : la) {
            double best = 1e300;
            for (const auto &lb : b) {
                if (lb.size() == 1)
                    best = std::min(best, dist(p, lb[0]));
                for (size_t k = 0; k + 1 < lb.size(); ++k)
                    best = std::min(best, point_segment(p, lb[k], lb[k + 1]));
            }
            worst = std::max(worst, best);
        }
    return worst;
}

double hausdorff(const Polylines &a, const Polylines &b)
{
    return std::max(one_way(a, b), one_way(b, a));
}

Box bounds_of(const Polylines &p)
{
    Box b;
    for (const auto &l : p)
        for (const Pt &q : l)
            b.add(q);
    return b;
}

Polylines sample_char(rws_char *ch)
{
    const int32_t kind = rws_char_get_kind(ch);
    if (kind == RWS_KIND_QUADRATIC)
        return sample_quadratic(ch->types, ch->xs, ch->ys, ch->point_count);
    return sample_cubic(ch->types, ch->xs, ch->ys, ch->point_count);
}

rws_char *cubic_char(const LmGlyph &g)
{
    rws_char *ch = rws_char_new();
    rws_char_set_kind(ch, RWS_KIND_CUBIC);
    rws_char_set_units(ch, 1000);
    rws_char_set_points(ch, static_cast<int32_t>(g.types.size()), g.types.data(), g.xs.data(),
                        g.ys.data());
    rws_char_set_code_metrics(ch, 65, g.width, g.lsb);
    rws_char_update_header(ch, 0, 1);
    return ch;
}

using Conversion = std::function<int32_t(rws_char *)>;

struct Chain {
    const char *name;
    std::vector<Conversion> steps;
    int32_t final_kind;
    double limit;  // largest distance from the source, in units of 1/1000 em
};

int32_t to_pelion(rws_char *c) { return rwb_tovq(c, 1000); }
int32_t to_cubic_from_pelion(rws_char *c) { return rwb_vqtobe_default(c); }
int32_t to_quadratic_from_cubic(rws_char *c)
{
    rwb_ocp o;
    rwb_ocp_init(&o);
    return rwb_betoqq(c, o);
}
int32_t to_quadratic_from_pelion(rws_char *c) { return rwb_vqtoqq_default(c); }
int32_t to_cubic_from_quadratic(rws_char *c) { return rwb_qqtobe(c, 1000); }
int32_t to_pelion_from_quadratic(rws_char *c) { return rwb_qqtovq(c, 1000); }

}  // namespace

// Every chain of drivers, on every glyph of the conversion set.
TEST(ConversionGlyphs, ChainsStayNearTheSource)
{
    const std::vector<LmGlyph> glyphs = load_lm_outlines("lm_conversion_outlines.txt");
    const auto tight = load_tight_bounds();
    ASSERT_GE(glyphs.size(), 60u);
    ASSERT_EQ(tight.size(), glyphs.size());
    // The default tolerance, 15 at 15000 units per em, is 1 unit here.  A
    // Pelion outline holds points on the curve only, so the way there and
    // back costs up to twice the fit's tolerance plus the digitising; the
    // two-piece cubic-to-quadratic step alone reaches about 4.2 units on
    // tight curves, 4.8 with the 32-bit layout's fit (see the
    // cubic-to-quadratic glyph test).
    const double tol = 1.0;
    const std::vector<Chain> chains = {
        {"cubic-pelion-cubic", {to_pelion, to_cubic_from_pelion}, RWS_KIND_CUBIC, 2.5 * tol},
        {"cubic-pelion-quadratic", {to_pelion, to_quadratic_from_pelion}, RWS_KIND_QUADRATIC,
         2.5 * tol},
        {"cubic-quadratic", {to_quadratic_from_cubic}, RWS_KIND_QUADRATIC, 5 * tol},
        {"cubic-quadratic-cubic", {to_quadratic_from_cubic, to_cubic_from_quadratic},
         RWS_KIND_CUBIC, 5 * tol},
        {"cubic-quadratic-pelion-cubic",
         {to_quadratic_from_cubic, to_pelion_from_quadratic, to_cubic_from_pelion},
         RWS_KIND_CUBIC, 5 * tol},
    };
    for (const Chain &chain : chains) {
        SCOPED_TRACE(chain.name);
        double worst = 0, worst_box = 0;
        std::string worst_glyph, worst_box_glyph;
        for (const LmGlyph &g : glyphs) {
            SCOPED_TRACE(g.label());
            rws_char *ch = cubic_char(g);
            const Polylines source = sample_char(ch);
            for (const Conversion &step : chain.steps)
                ASSERT_EQ(step(ch), 0);
            EXPECT_EQ(rws_char_get_kind(ch), chain.final_kind);
            EXPECT_EQ(rws_char_get_units(ch, 0), 1000);
            const Polylines result = sample_char(ch);
            EXPECT_EQ(result.size(), source.size());
            const double d = hausdorff(source, result);
            EXPECT_LE(d, chain.limit);
            if (d > worst) {
                worst = d;
                worst_glyph = g.label();
            }
            // Extreme points placed: the curves' box is kept within about a unit.
            const double box = bounds_of(result).off(tight.at(g.label()));
            EXPECT_LE(box, tol);
            if (box > worst_box) {
                worst_box = box;
                worst_box_glyph = g.label();
            }
            rws_char_delete(&ch);
        }
        std::printf("[ %s ] largest distance %.3f (%s), largest tight-bounds offset %.3f (%s)\n",
                    chain.name, worst, worst_glyph.c_str(), worst_box, worst_box_glyph.c_str());
    }
}
