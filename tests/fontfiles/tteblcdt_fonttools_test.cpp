// Independent decoding: the tables our writer builds are decompiled by
// fontTools (eblc_dump.py) and must show exactly the strikes, ranges,
// metrics and pixels that were written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "tteblcdt_fixtures.h"

namespace {

using namespace ebtest;

// Checks the writer through a decoder that shares no code with it. Each case is built and written,
// both tables go to files in a temporary directory, and a Python script run as a child process
// prints what it finds there. That text must equal a dump made from the case's own specs, so
// sizes, ranges, metrics and pixels never pass through our reader. Only the line metrics come from
// the strike list, and writing may fill those in, so the list must be written before the expected
// text is built.
std::string source_dir()
{
    // A variable that is set wins over the compiled-in path, even when its value is empty.
    const char *env = std::getenv("GW_SOURCE_DIR");
    return env ? env : GW_SOURCE_DIR;
}

bool save(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write; it also flushes, so an error
    // that shows up only then makes the result false too.
    return std::fclose(f) == 0 && ok;
}

// *status is set only when the command could be started, so callers preset it to a failing value.
std::string command_output(const std::string &cmd, int *status)
{
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    // Read to the end before pclose, or a script still writing would lose its pipe.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    *status = pclose(p);
    return out;
}

// Prints the record as twelve signed bytes, except byte 2: width_max is unsigned, and 200 would
// otherwise print as -56.
std::string line_metrics(const char *name, const tteblcdt_line_metrics &m)
{
    const int8_t *b = reinterpret_cast<const int8_t *>(&m);
    std::string s = name;
    for (int i = 0; i < 12; ++i)
        s += " " + std::to_string(i == 2 ? (int)m.width_max : (int)b[i]);
    return s + "\n";
}

std::string numbers(std::initializer_list<int> v)
{
    std::string s;
    for (int x : v)
        s += " " + std::to_string(x);
    return s;
}

// The dump eblc_dump.py prints, built from the case itself (and from the
// line metrics the writer stored in the strikes).
std::string expected_dump(const CaseSpec &c, const tteblcdt_strikes &list)
{
    std::string out = "versions 131072 131072 sizes " + std::to_string(c.strikes.size()) + "\n";
    for (size_t si = 0; si < c.strikes.size(); ++si) {
        const StrikeSpec &s = c.strikes[si];
        bool automatic = s.writer_flags & TTEBLCDT_AUTO_LAYOUT;
        // Indexes of the glyphs that open a range. The first glyph opens one whatever its flag
        // says, and automatic layout ignores the other flags. The index1 strike gives 0, 3 and 5.
        std::vector<size_t> starts;
        for (size_t i = 0; i < s.glyphs.size(); ++i)
            if (i == 0 || (!automatic && s.glyphs[i].new_range))
                starts.push_back(i);
        out += "strike" +
               numbers({s.ppem_x, s.ppem_y, 1, s.sbit_flags, 0,
                        s.glyphs.empty() ? 0 : s.glyphs.front().id,
                        s.glyphs.empty() ? 0 : s.glyphs.back().id, (int)starts.size()}) +
               "\ntables_size ok\n";
        out += line_metrics("hori", list.strikes[si].hori);
        out += line_metrics("vert", list.strikes[si].vert);
        for (size_t k = 0; k < starts.size(); ++k) {
            // e is one past the range's end: starts 0, 3, 5 with six glyphs give 0-2, 3-4 and 5.
            size_t b = starts[k], e = k + 1 < starts.size() ? starts[k + 1] : s.glyphs.size();
            const GlyphSpec &f = s.glyphs[b];
            int index_format = automatic ? 1 : f.index_format;
            int image_format = automatic ? 7 : f.image_format;
            out += "range" + numbers({f.id, s.glyphs[e - 1].id, index_format, image_format});
            // Format 5 images carry no metrics, so these print once for the range; 13 x 3 pixels
            // are 39 bits, hence 5 bytes.
            if (image_format == 5)
                out += " size " + std::to_string((f.width * f.height + 7) / 8) + " big" +
                       numbers({f.height, f.width, f.hbx, f.hby, f.hadv, f.vbx, f.vby, f.vadv});
            out += "\n";
            for (size_t i = b; i < e; ++i) {
                const GlyphSpec &g = s.glyphs[i];
                out += "glyph " + std::to_string(g.id);
                if (image_format == 1 || image_format == 2) {
                    // Small metrics hold one direction only, and flag bit 2 selects the vertical
                    // one.
                    bool vertical = s.sbit_flags & 2;
                    out += " small" + numbers({g.height, g.width, vertical ? g.vbx : g.hbx,
                                               vertical ? g.vby : g.hby,
                                               vertical ? g.vadv : g.hadv});
                } else if (image_format != 5) {
                    out += " big" + numbers({g.height, g.width, g.hbx, g.hby, g.hadv, g.vbx,
                                             g.vby, g.vadv});
                }
                out += " " + expected_rows(g) + "\n";
            }
        }
    }
    return out;
}

class TteblcdtFontTools : public ::testing::TestWithParam<CaseSpec> {};

TEST_P(TteblcdtFontTools, DecodesExactlyWhatWasWritten)
{
    const CaseSpec &c = GetParam();
    StrikeList l;
    Tables t;
    ASSERT_TRUE(build_and_write(c, &l.list, &t));
    ASSERT_EQ(t.status, 0);

    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char dir[] = "/tmp/gw_eblc_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string eblc = std::string(dir) + "/eblc.bin", ebdt = std::string(dir) + "/ebdt.bin";
    ASSERT_TRUE(save(eblc, t.eblc));
    ASSERT_TRUE(save(ebdt, t.ebdt));
    int status = -1;
    std::string got = command_output("/usr/bin/python3 '" + source_dir() +
                                         "/tests/fontfiles/eblc_dump.py' '" + eblc + "' '" + ebdt +
                                         "' 2>&1",
                                     &status);
    // Clean up before the assertions, which leave the test on failure; rmdir needs the directory
    // empty.
    std::remove(eblc.c_str());
    std::remove(ebdt.c_str());
    rmdir(dir);
    ASSERT_EQ(status, 0) << got;
    EXPECT_EQ(got, expected_dump(c, l.list));
}

INSTANTIATE_TEST_SUITE_P(Formats, TteblcdtFontTools, ::testing::ValuesIn(index_format_cases()),
                         [](const ::testing::TestParamInfo<CaseSpec> &i) {
                             return std::string(i.param.name);
                         });

}  // namespace
