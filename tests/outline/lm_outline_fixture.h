// Loader for tests/data/outline/lm_outlines.txt: Latin Modern glyphs as
// point lists with their expected contours, bounds and joint angles (the
// format is described in make_outline_fixtures.py beside this file).
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct LmContour {
    int k = 0, first = 0, last = 0, orientation = 0, depth = 0;
    float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

// The point numbers a and b count from 1, as joint_angle expects them, and the angle is in
// radians.
struct LmJoint {
    int a = 0, b = 0;
    double angle = 0;
};

// types, xs and ys run in parallel, with one entry per point.
struct LmGlyph {
    std::string font, name;
    double width = 0, lsb = 0;
    float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    std::vector<int16_t> types;
    std::vector<float> xs, ys;
    std::vector<LmContour> contours;
    std::vector<LmJoint> joints;
    std::vector<std::pair<float, float>> clicks; // lm_oversplit.txt
    std::string label() const { return font + "/" + name; }
};

// Empty when the file is missing or malformed (tests then fail on size).
inline std::vector<LmGlyph> load_lm_outlines(const char *file = "lm_outlines.txt")
{
    std::vector<LmGlyph> glyphs;
    std::ifstream in(std::string(GW_TEST_DATA) + "/outline/" + file);
    std::string line;
    // Holds the glyph being read: a "glyph" line starts it, the lines after it fill it in, and
    // "end" stores it.
    LmGlyph g;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "glyph") {
            // Without this reset the points, contours and joints of the previous glyph would stay
            // in the lists.
            g = LmGlyph();
            s >> g.font >> g.name;
        } else if (key == "metrics") {
            s >> g.width >> g.lsb;
        } else if (key == "bounds") {
            s >> g.xmin >> g.ymin >> g.xmax >> g.ymax;
        } else if (key == "points") {
            int n = 0;
            s >> n;
            // Takes the next n lines as they are, so a blank or comment line among them would be
            // stored as a point with type 0 at (0, 0). A file that ends early just stops the loop.
            for (int i = 0; i < n && std::getline(in, line); ++i) {
                std::istringstream p(line);
                int t = 0;
                float x = 0, y = 0;
                p >> t >> x >> y;
                g.types.push_back(static_cast<int16_t>(t));
                g.xs.push_back(x);
                g.ys.push_back(y);
            }
        } else if (key == "contour") {
            LmContour c;
            s >> c.k >> c.first >> c.last >> c.orientation >> c.depth >> c.xmin >> c.ymin >>
                c.xmax >> c.ymax;
            g.contours.push_back(c);
        } else if (key == "joint") {
            LmJoint j;
            s >> j.a >> j.b >> j.angle;
            g.joints.push_back(j);
        } else if (key == "click") {
            float x = 0, y = 0;
            s >> x >> y;
            g.clicks.emplace_back(x, y);
        } else if (key == "end") {
            // Stores a copy. A glyph without its "end" line is dropped, and lines with an unknown
            // key are passed over.
            glyphs.push_back(g);
        }
    }
    return glyphs;
}
