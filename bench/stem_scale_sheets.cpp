// Contact sheets of stem-preserving scaling, for looking at results as a
// type designer would: one case a row, the input, the input plainly scaled
// and the result side by side at one scale, filled and stroked, with
// on-curve points (squares), control points (circles) and their handles.
// On the result, red rings mark points that were smooth in the input but
// bend there, red strokes segments whose chord runs backwards.
//   stem_scale_sheets [--out DIR] [--rows R] [--sample N [--seed S] | CASES]
// A case is a line "face glyph sx sy selector" (CASES, or stdin when no file
// is named); a face is a file ending of the base fonts (Bookman-Light.t1) or
// a Latin Modern name (lmr10).  Writes DIR/sheet-001.svg and on; prints the
// cases of each sheet as case lines, so a sample can be run again.
#include "stem_scale_sweep.h"

#include "outline/point_types.h"

#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

using namespace stemtest;

namespace {

const double kPanelWidth = 700, kPanelHeight = 620, kCaption = 36, kMargin = 10, kInset = 28;

struct Case {
    std::string face; // as named on the case line
    std::string glyph;
    float sx = 1, sy = 1;
    int32_t selector = 0;
};

// The file of a face named by a Latin Modern name or a file ending.
std::string face_path(const std::string &face)
{
    if (!face.empty() && face[0] == '/')
        return face;
    if (face.compare(0, 2, "lm") == 0 && face.find('.') == std::string::npos)
        return std::string(latin_modern_dir()) + "/" + face + ".pfb";
    return t1test::type1_font_ending(face.find('.') == std::string::npos ? face + ".t1" : face);
}

struct LoadedFace {
    t1test::Font font;
    t1test::Decoder dec;
    bool ok = false;
};

LoadedFace *load_face(std::map<std::string, std::unique_ptr<LoadedFace>> *faces,
                      const std::string &path)
{
    std::unique_ptr<LoadedFace> &f = (*faces)[path];
    if (!f) {
        f.reset(new LoadedFace);
        f->ok = !path.empty() && f->font.open(path);
        if (f->ok)
            f->dec.attach(f->font.font);
    }
    return f->ok ? f.get() : nullptr;
}

// One outline to draw: the glyph's point types with its coordinates.
struct Shape {
    const std::vector<int16_t> *t;
    std::vector<float> x, y;
};

// Calls fn(first, last, closing) for each contour of the points, as the
// scale checks cut them: a contour that does not end on its first point in
// the input is closed by one more segment.
template <typename Fn>
void for_each_contour(const std::vector<int16_t> &t, const Shape &input, Fn fn)
{
    const int32_t n = (int32_t)t.size();
    int32_t first = 0;
    for (int32_t i = 1; i <= n; ++i)
        if (i == n || t[i] == kStart) {
            const int32_t last = i - 1;
            if (last > first)
                fn(first, last,
                   input.x[last] != input.x[first] || input.y[last] != input.y[first]);
            first = i;
        }
}

// The points of a contour in order, without the repeat of its first at the
// end.
std::vector<int32_t> contour_ring(int32_t first, int32_t last, bool closing)
{
    std::vector<int32_t> ring;
    for (int32_t i = first; i <= (closing ? last : last - 1); ++i)
        ring.push_back(i);
    return ring;
}

struct Marks {
    std::vector<int32_t> bent;               // points
    std::vector<std::array<int32_t, 2>> back; // segments by their end points
};

// The angle of the outline's turn at ring[k], from the nearest points apart
// from it on either side; -1 when there are none.
double turn_angle(const std::vector<int32_t> &ring, size_t k, const Shape &s)
{
    const size_t m = ring.size();
    const int32_t p = ring[k];
    int32_t a = -1, b = -1;
    for (size_t d = 1; d < m && a < 0; ++d) {
        const int32_t q = ring[(k + m - d) % m];
        if (s.x[q] != s.x[p] || s.y[q] != s.y[p])
            a = q;
    }
    for (size_t d = 1; d < m && b < 0; ++d) {
        const int32_t q = ring[(k + d) % m];
        if (s.x[q] != s.x[p] || s.y[q] != s.y[p])
            b = q;
    }
    if (a < 0 || b < 0)
        return -1;
    return stem_join_bend(s.x[p] - s.x[a], s.y[p] - s.y[a], s.x[b] - s.x[p], s.y[b] - s.y[p]);
}

// Points smooth in the input (within 2°) that bend 10° or more in the
// result, and segments whose end lands more than half a unit behind their
// start along the input chord's direction.
Marks find_marks(const std::vector<int16_t> &t, const Shape &input, const Shape &result)
{
    Marks marks;
    for_each_contour(t, input, [&](int32_t first, int32_t last, bool closing) {
        const std::vector<int32_t> ring = contour_ring(first, last, closing);
        for (size_t k = 0; k < ring.size(); ++k) {
            if (t[ring[k]] == kCurve)
                continue;
            const double before = turn_angle(ring, k, input);
            if (before >= 0 && before < kStemJoinSmooth &&
                turn_angle(ring, k, result) >= kStemJoinBent)
                marks.bent.push_back(ring[k]);
        }
        int32_t start = ring[0];
        for (size_t k = 1; k <= ring.size(); ++k) {
            const int32_t p = k < ring.size() ? ring[k] : ring[0];
            if (k < ring.size() && t[p] == kCurve)
                continue;
            const double dx = input.x[p] - input.x[start], dy = input.y[p] - input.y[start];
            const double len = std::hypot(dx, dy);
            if (len > 0 && ((result.x[p] - result.x[start]) * dx +
                            (result.y[p] - result.y[start]) * dy) / len < -kStemSegmentBack)
                marks.back.push_back({start, p});
            start = p;
        }
    });
    return marks;
}

void append(std::string *out, const char *format, ...)
{
    char buf[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n > 0)
        out->append(buf, std::min<size_t>((size_t)n, sizeof buf - 1));
}

// Font units to the page: scale and where the origin lands.
struct View {
    double scale, ox, oy;
    double px(float x) const { return ox + scale * x; }
    double py(float y) const { return oy - scale * y; }
};

void draw_shape(std::string *svg, const Shape &s, const Shape &input, const View &v,
                const Marks *marks)
{
    const std::vector<int16_t> &t = *s.t;
    std::string path, handles, controls, points;
    for_each_contour(t, input, [&](int32_t first, int32_t last, bool closing) {
        std::vector<int32_t> idx = contour_ring(first, last, closing);
        idx.push_back(first);
        append(&path, "M%.2f %.2f", v.px(s.x[first]), v.py(s.y[first]));
        for (size_t k = 0; k + 1 < idx.size();) {
            size_t e = k + 1;
            while (e + 1 < idx.size() && t[idx[e]] == kCurve)
                ++e;
            if (e - k == 3) {
                const int32_t p0 = idx[k], c1 = idx[k + 1], c2 = idx[k + 2], p1 = idx[e];
                append(&path, "C%.2f %.2f %.2f %.2f %.2f %.2f", v.px(s.x[c1]), v.py(s.y[c1]),
                       v.px(s.x[c2]), v.py(s.y[c2]), v.px(s.x[p1]), v.py(s.y[p1]));
                append(&handles, "M%.2f %.2fL%.2f %.2fM%.2f %.2fL%.2f %.2f", v.px(s.x[p0]),
                       v.py(s.y[p0]), v.px(s.x[c1]), v.py(s.y[c1]), v.px(s.x[p1]),
                       v.py(s.y[p1]), v.px(s.x[c2]), v.py(s.y[c2]));
            } else {
                for (size_t j = k + 1; j <= e; ++j)
                    append(&path, "L%.2f %.2f", v.px(s.x[idx[j]]), v.py(s.y[idx[j]]));
            }
            k = e;
        }
        path += "Z";
        for (size_t k = 0; k + 1 < idx.size(); ++k) {
            const int32_t p = idx[k];
            if (t[p] == kCurve)
                append(&controls, "<circle cx='%.2f' cy='%.2f' r='3.2'/>", v.px(s.x[p]),
                       v.py(s.y[p]));
            else
                append(&points, "<rect x='%.2f' y='%.2f' width='7' height='7'/>",
                       v.px(s.x[p]) - 3.5, v.py(s.y[p]) - 3.5);
        }
    });
    *svg += "<path fill='#d9d9d9' fill-rule='nonzero' stroke='#000' stroke-width='1.3' d='" +
            path + "'/>\n";
    *svg += "<path fill='none' stroke='#3a6fc4' stroke-width='0.9' d='" + handles + "'/>\n";
    *svg += "<g fill='#fff' stroke='#3a6fc4' stroke-width='1.2'>" + controls + "</g>\n";
    *svg += "<g fill='#000'>" + points + "</g>\n";
    if (!marks)
        return;
    for (const auto &seg : marks->back)
        append(svg, "<line x1='%.2f' y1='%.2f' x2='%.2f' y2='%.2f' stroke='#e00' "
                    "stroke-width='4' stroke-opacity='0.7'/>\n",
               v.px(s.x[seg[0]]), v.py(s.y[seg[0]]), v.px(s.x[seg[1]]), v.py(s.y[seg[1]]));
    for (const int32_t p : marks->bent)
        append(svg, "<circle cx='%.2f' cy='%.2f' r='9' fill='none' stroke='#e00' "
                    "stroke-width='2.5'/>\n",
               v.px(s.x[p]), v.py(s.y[p]));
}

std::string number(float f)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", f);
    return buf;
}

std::string case_line(const Case &c)
{
    return c.face + " " + c.glyph + " " + number(c.sx) + " " + number(c.sy) + " " +
           std::to_string(c.selector);
}

// One row of a sheet at the given top; false when the glyph cannot be read.
bool draw_row(std::string *svg, std::map<std::string, std::unique_ptr<LoadedFace>> *faces,
              const Case &c, double top)
{
    LoadedFace *face = load_face(faces, face_path(c.face));
    CubicGlyph g0, res;
    if (!face || !read_cubic(face->font, face->dec, c.glyph, &g0, 1.0))
        return false;
    stem_state_reset();
    stem_set_switches(1);
    const std::vector<StemBefore> before = stems_before(g0);
    const CaseResult r = scale_case(g0, before, c.sx, c.sy, c.selector, &res);

    Shape input{&g0.t, g0.x, g0.y}, plain{&g0.t, g0.x, g0.y}, result{&g0.t, res.x, res.y};
    for (size_t i = 0; i < g0.t.size(); ++i) {
        plain.x[i] *= c.sx;
        plain.y[i] *= c.sy;
    }
    const bool have_result = !r.count_changed && res.x.size() == g0.x.size();
    // One box over the three panels and the origin, so all share one scale.
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const Shape *s : {&input, &plain, &result})
        if (s != &result || have_result)
            for (size_t i = 0; i < s->x.size(); ++i) {
                x0 = std::min(x0, (double)s->x[i]);
                x1 = std::max(x1, (double)s->x[i]);
                y0 = std::min(y0, (double)s->y[i]);
                y1 = std::max(y1, (double)s->y[i]);
            }
    const double inner_w = kPanelWidth - 2 * kInset, inner_h = kPanelHeight - 2 * kInset;
    const double scale = std::min(inner_w / std::max(x1 - x0, 1.0),
                                  inner_h / std::max(y1 - y0, 1.0));
    const Marks marks = have_result ? find_marks(g0.t, input, result) : Marks{};

    append(svg, "<text x='%.1f' y='%.1f' font-size='24'>", kMargin + 6, top + 26);
    *svg += face_label(face_path(c.face)) + " " + c.glyph + " " + number(c.sx) + " x " +
            number(c.sy) + " sel " + std::to_string(c.selector);
    if (!have_result)
        *svg += "  <tspan fill='#e00'>point count changed</tspan>";
    else if (!marks.bent.empty() || !marks.back.empty())
        append(svg, "  <tspan fill='#e00'>smooth joins bent %zu, segments reversed %zu</tspan>",
               marks.bent.size(), marks.back.size());
    *svg += "</text>\n";

    const char *titles[3] = {"input", "plain", "result"};
    const Shape *shapes[3] = {&input, &plain, &result};
    for (int p = 0; p < 3; ++p) {
        const double left = kMargin + p * kPanelWidth, ptop = top + kCaption;
        const View v{scale,
                     left + kInset + (inner_w - scale * (x1 - x0)) / 2 - scale * x0,
                     ptop + kInset + (inner_h - scale * (y1 - y0)) / 2 + scale * y1};
        append(svg, "<rect x='%.1f' y='%.1f' width='%.1f' height='%.1f' fill='#fff' "
                    "stroke='#999'/>\n",
               left, ptop, kPanelWidth, kPanelHeight);
        append(svg, "<path d='M%.1f %.2fH%.1fM%.2f %.1fV%.1f' stroke='#aaa' "
                    "stroke-dasharray='6 4'/>\n",
               left, v.py(0), left + kPanelWidth, v.px(0), ptop, ptop + kPanelHeight);
        append(svg, "<text x='%.1f' y='%.1f' font-size='18' fill='#666'>%s</text>\n",
               left + 8, ptop + 20, titles[p]);
        if (p < 2 || have_result)
            draw_shape(svg, *shapes[p], input, v, p == 2 ? &marks : nullptr);
    }
    return true;
}

bool parse_case(const std::string &line, Case *c)
{
    std::istringstream in(line);
    std::string extra;
    return (bool)(in >> c->face >> c->glyph >> c->sx >> c->sy >> c->selector) &&
           !(in >> extra) && c->sx > 0 && c->sy > 0 && c->selector >= 0 && c->selector <= 2;
}

// splitmix64: the same sample from the same seed on every platform.
uint64_t next_random(uint64_t *state)
{
    uint64_t z = (*state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// n distinct cases over the faces of the sweep of parts and two more, the
// glyphs of that sweep, its factors and the three selectors; only glyphs the
// face holds.
std::vector<Case> sample_cases(std::map<std::string, std::unique_ptr<LoadedFace>> *faces,
                               int32_t n, uint64_t seed)
{
    std::vector<std::string> paths;
    for (const std::string &path : part_sweep_faces())
        if (load_face(faces, path))
            paths.push_back(path);
    for (const char *ending : {"Bookman-Light.t1", "P052-Roman.t1"}) {
        const std::string path = t1test::type1_font_ending(ending);
        if (load_face(faces, path))
            paths.push_back(path);
    }
    const std::vector<std::string> glyphs = part_sweep_glyphs();
    const std::vector<std::array<float, 2>> factors = sweep_factors();
    std::vector<Case> cases;
    std::set<std::string> seen;
    for (int32_t tries = 0; !paths.empty() && (int32_t)cases.size() < n && tries < 100 * n;
         ++tries) {
        const std::string &path = paths[next_random(&seed) % paths.size()];
        Case c;
        c.face = face_label(path);
        c.glyph = glyphs[next_random(&seed) % glyphs.size()];
        const std::array<float, 2> f = factors[next_random(&seed) % factors.size()];
        c.sx = f[0];
        c.sy = f[1];
        c.selector = (int32_t)(next_random(&seed) % 3);
        if (glyph_index(load_face(faces, path)->font, c.glyph) >= 0 &&
            seen.insert(case_line(c)).second)
            cases.push_back(c);
    }
    return cases;
}

int usage()
{
    std::fprintf(stderr, "usage: stem_scale_sheets [--out DIR] [--rows R] "
                         "[--sample N [--seed S] | CASES]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string out = ".", file;
    int32_t rows = 12, sample = 0;
    uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 < argc && (a == "--out" || a == "--rows" || a == "--sample" || a == "--seed")) {
            const char *v = argv[++i];
            if (a == "--out")
                out = v;
            else if (a == "--rows")
                rows = std::atoi(v);
            else if (a == "--sample")
                sample = std::atoi(v);
            else
                seed = std::strtoull(v, nullptr, 10);
        } else if (a[0] != '-' && file.empty()) {
            file = a;
        } else {
            return usage();
        }
    }
    if (rows < 1)
        return usage();

    std::map<std::string, std::unique_ptr<LoadedFace>> faces;
    std::vector<Case> cases;
    int rc = 0;
    if (sample > 0) {
        cases = sample_cases(&faces, sample, seed);
    } else {
        std::ifstream in;
        if (!file.empty()) {
            in.open(file);
            if (!in) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                return 1;
            }
        }
        std::istream &lines = file.empty() ? std::cin : in;
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#')
                continue;
            Case c;
            if (parse_case(line, &c)) {
                cases.push_back(c);
            } else {
                std::fprintf(stderr, "not a case (face glyph sx sy selector): %s\n",
                             line.c_str());
                rc = 1;
            }
        }
    }

    const double width = 2 * kMargin + 3 * kPanelWidth, row = kCaption + kPanelHeight + kMargin;
    for (size_t first = 0, sheet = 1; first < cases.size(); ++sheet) {
        std::string svg, listed;
        size_t drawn = 0;
        for (; first < cases.size() && drawn < (size_t)rows; ++first)
            if (draw_row(&svg, &faces, cases[first], kMargin + drawn * row)) {
                listed += case_line(cases[first]) + "\n";
                ++drawn;
            } else {
                std::fprintf(stderr, "face or glyph not found: %s\n",
                             case_line(cases[first]).c_str());
                rc = 1;
            }
        if (drawn == 0)
            break;
        char name[32];
        std::snprintf(name, sizeof name, "sheet-%03zu.svg", sheet);
        const std::string path = out + "/" + name;
        FILE *f = std::fopen(path.c_str(), "w");
        if (!f) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::fprintf(f, "<svg xmlns='http://www.w3.org/2000/svg' width='%.0f' height='%.0f' "
                        "font-family='sans-serif'>\n<rect width='100%%' height='100%%' "
                        "fill='#f4f4f4'/>\n",
                     width, kMargin + drawn * row);
        std::fputs(svg.c_str(), f);
        std::fputs("</svg>\n", f);
        std::fclose(f);
        std::printf("# %s\n%s", path.c_str(), listed.c_str());
    }
    return rc;
}
