// Readers for the generated outline fixtures of the analysis tests.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace analysis_fixtures {

// Three parallel arrays: entry i of each belongs to point i. Code that resizes them directly must
// resize all three, since size() looks at types alone.
struct PointList {
    std::vector<int16_t> types;
    std::vector<float> xs, ys;
    int32_t size() const { return static_cast<int32_t>(types.size()); }
    void add(int t, float x, float y)
    {
        types.push_back(static_cast<int16_t>(t));
        xs.push_back(x);
        ys.push_back(y);
    }
    // Closed polygon: start point, corners, closing copy of the start.
    void polygon(std::initializer_list<std::pair<float, float>> pts)
    {
        bool first = true;
        for (auto p : pts) {
            add(first ? 12 : 13, p.first, p.second);
            first = false;
        }
        // Four corners give five entries. The list must hold at least one point, because its first
        // element is read here.
        add(13, pts.begin()->first, pts.begin()->second);
    }
};

// A line ('L', 4 values) or a quadratic segment raised to cubic ('Q': start,
// control, end, cubic controls: 10 values).
struct Segment {
    char kind;
    std::vector<double> v;
};

struct QuadGlyph {
    std::string name;
    PointList raw, rotated;
    std::vector<std::vector<Segment>> contours;
};

inline std::string data_path(const std::string &rel) { return std::string(GW_TEST_DATA) + "/" + rel; }

// A "points" line announces how many point lines follow. While that count runs, lines are taken as
// points before any keyword is looked at; blank and # lines do not count. A file that cannot be
// opened gives an empty list, so callers should check the size.
inline std::vector<QuadGlyph> read_quadratic_fixture()
{
    std::vector<QuadGlyph> out;
    std::ifstream in(data_path("outline_analysis/dejavu_quadratic.txt"));
    std::string line;
    // Points into out, whose elements may move when a glyph is added, so it is set anew after each
    // emplace_back. pl is likewise set by each "points" line before it is used.
    QuadGlyph *g = nullptr;
    PointList *pl = nullptr;
    int pending = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ss(line);
        std::string w;
        ss >> w;
        if (pending > 0) {
            int t = std::stoi(w);
            float x, y;
            ss >> x >> y;
            pl->add(t, x, y);
            --pending;
        } else if (w == "glyph") {
            out.emplace_back();
            g = &out.back();
            ss >> g->name;
        } else if (w == "points") {
            std::string label;
            ss >> label >> pending;
            pl = label == "raw" ? &g->raw : &g->rotated;
        } else if (w == "contour") {
            g->contours.emplace_back();
        } else if (w == "L" || w == "Q") {
            Segment s{w[0], {}};
            double d;
            // Takes as many numbers as the line has; the count is not checked against the
            // segment's kind.
            while (ss >> d)
                s.v.push_back(d);
            g->contours.back().push_back(s);
        }
    }
    return out;
}

}  // namespace analysis_fixtures
