// Character objects for the outline tests: an owning pointer, a character
// from a literal point list, and a Latin Modern glyph of the conversion set
// in a chosen outline kind.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "outline/conversion_drivers.h"
#include "outline/conversion_options.h"
#include "outline/rws_char.h"

struct CharDeleter {
    void operator()(rws_char *c) const { rws_char_delete(&c); }
};
using CharPtr = std::unique_ptr<rws_char, CharDeleter>;

inline CharPtr make_char(int32_t kind, int32_t units, const std::vector<P> &pts,
                         double width = 0, double lsb = 0)
{
    CharPtr ch(rws_char_new());
    rws_char_set_kind(ch.get(), kind);
    rws_char_set_units(ch.get(), units);
    std::vector<int16_t> t;
    std::vector<float> x, y;
    for (const P &p : pts) {
        t.push_back(p.t);
        x.push_back(p.x);
        y.push_back(p.y);
    }
    rws_char_set_points(ch.get(), static_cast<int32_t>(t.size()), t.data(), x.data(), y.data());
    rws_char_set_code_metrics(ch.get(), 65, width, lsb);
    rws_char_update_header(ch.get(), 0, 1);
    return ch;
}

// A glyph of lm_conversion_outlines.txt (cubic, 1000 units) in the given kind.
inline CharPtr glyph_char(const std::string &label, int32_t kind)
{
    for (const LmGlyph &g : load_lm_outlines("lm_conversion_outlines.txt")) {
        if (g.label() != label)
            continue;
        std::vector<P> pts;
        for (size_t i = 0; i < g.types.size(); ++i)
            pts.push_back({g.types[i], g.xs[i], g.ys[i]});
        CharPtr ch = make_char(RWS_KIND_CUBIC, 1000, pts, g.width, g.lsb);
        rwb_ocp o;
        rwb_ocp_init(&o);
        if (kind == RWS_KIND_PELION) {
            EXPECT_EQ(rwb_tovq(ch.get(), 1000), 0);
        } else if (kind == RWS_KIND_QUADRATIC) {
            EXPECT_EQ(rwb_betoqq(ch.get(), o), 0);
        }
        return ch;
    }
    ADD_FAILURE() << "no glyph " << label;
    return make_char(kind, 1000, {});
}
