// Helpers of the block file and font-file handle tests: characters built
// from point tables, file words, and a handle fixture on a scratch folder
// with a fixed clock.
#pragma once

#include "fontfiles/charfiles/blk_cmd.h"
#include "fontfiles/charfiles/blk_file.h"
#include "fontfiles/charfiles/rws_font.h"
#include "jj_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace blktest {

struct Pt {
    int16_t type;
    float x, y;
};

struct CharHolder {
    rws_char *ch = rws_char_new();
    ~CharHolder() { rws_char_delete(&ch); }
    rws_char *operator->() { return ch; }
    operator rws_char *() { return ch; }
};

// A character of the kind with its points, number and metrics.
inline void set_char(rws_char *ch, int32_t kind, int32_t number, const std::vector<Pt> &pts,
                     double advance = 1000, double lsb = 0)
{
    ASSERT_EQ(rws_char_alloc(ch), 0);
    rws_char_set_kind(ch, kind);
    std::vector<int16_t> t;
    std::vector<float> x, y;
    for (const Pt &p : pts) {
        t.push_back(p.type);
        x.push_back(p.x);
        y.push_back(p.y);
    }
    rws_char_set_code_metrics(ch, number, advance, lsb);
    ASSERT_EQ(rws_char_set_points(ch, (int32_t)pts.size(), t.data(), x.data(), y.data()), 0);
}

inline std::vector<Pt> points_of(rws_char *ch)
{
    std::vector<Pt> v;
    for (int32_t i = 0; i < ch->point_count; ++i)
        v.push_back(Pt{ch->types[i], ch->xs[i], ch->ys[i]});
    return v;
}

inline bool operator==(const Pt &a, const Pt &b)
{
    return a.type == b.type && a.x == b.x && a.y == b.y;
}

inline std::ostream &operator<<(std::ostream &o, const Pt &p)
{
    return o << "(" << p.type << " " << p.x << "," << p.y << ")";
}

// A closed square of Pelion corner points, shifted by dx.
inline std::vector<Pt> square(float dx, float size, float y0 = 0)
{
    return {{12, dx, y0},
            {13, dx + size, y0},
            {13, dx + size, y0 + size},
            {13, dx, y0 + size},
            {13, dx, y0}};
}

// 16-bit words of a file in host order.
inline std::vector<uint16_t> file_words(const std::string &path)
{
    std::vector<uint8_t> b = jjtest::read_all(path);
    std::vector<uint16_t> w(b.size() / 2);
    std::memcpy(w.data(), b.data(), w.size() * 2);
    return w;
}

inline void put_file_words(const std::string &path, const std::vector<uint16_t> &w)
{
    std::vector<uint8_t> b(w.size() * 2);
    std::memcpy(b.data(), w.data(), b.size());
    jjtest::write_all(path, b);
}

// Handle fixture: every test closes what it opens.
class FontTest : public jjtest::JJTest {
protected:
    void TearDown() override
    {
        for (rws_font *&f : fonts_)
            rws_font_delete(&f);
        jjtest::JJTest::TearDown();
    }
    rws_font *font(int32_t unit = 0)
    {
        fonts_.push_back(rws_font_new(unit));
        return fonts_.back();
    }
    // A file of the type with the given characters (number -> points).
    void make_file(const std::string &file, const char *type, int32_t kind,
                   const std::vector<std::pair<int32_t, std::vector<Pt>>> &chars)
    {
        rws_font *f = rws_font_new(0);
        ASSERT_EQ(rws_font_open(f, file.c_str(), type, RWS_OPEN_UPDATE_CREATE), 0);
        CharHolder ch;
        for (const auto &c : chars) {
            set_char(ch, kind, c.first, c.second, 1000 + c.first, 0);
            ASSERT_EQ(rws_font_write_char(f, ch), 0) << c.first;
        }
        ASSERT_EQ(rws_font_save(f), 0);
        rws_font_delete(&f);
    }

    std::vector<rws_font *> fonts_;
};

}  // namespace blktest
