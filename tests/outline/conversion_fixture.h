// Helpers of the outline conversion tests: the Latin Modern conversion set,
// its cu2qu reference counts, and distances measured by dense sampling.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lm_outline_fixture.h"

// One point of a literal point list.
struct P {
    int16_t t;
    float x, y;
};

struct Pt {
    double x = 0, y = 0;
};

inline Pt cubic_at(const Pt *p, double t)
{
    const double u = 1 - t;
    return {u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
            u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y};
}

inline Pt quad_at(Pt a, Pt c, Pt b, double t)
{
    const double u = 1 - t;
    return {u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y};
}

inline double dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance of q from a curve given by its point function on [0, 1]: dense
// sampling, then a golden-section refinement around the best sample.
template <typename F>
double distance_to_curve(Pt q, F at, int samples = 400)
{
    int best = 0;
    double bd = 1e300;
    for (int k = 0; k <= samples; ++k) {
        const double d = dist(q, at(static_cast<double>(k) / samples));
        if (d < bd) {
            bd = d;
            best = k;
        }
    }
    double lo = std::max(0.0, (best - 1.0) / samples), hi = std::min(1.0, (best + 1.0) / samples);
    for (int it = 0; it < 80; ++it) {
        const double m1 = lo + (hi - lo) * 0.382, m2 = lo + (hi - lo) * 0.618;
        if (dist(q, at(m1)) < dist(q, at(m2)))
            hi = m2;
        else
            lo = m1;
    }
    return std::min(bd, dist(q, at((lo + hi) / 2)));
}

// Two-way largest distance between a cubic and the chain of quadratic
// pieces given by its on-curve ends and off-curve points (implied on-curve
// points at the midpoints of consecutive off-curve points).
inline double cubic_to_quadratics_deviation(const Pt *cubic, const std::vector<Pt> &offs)
{
    std::vector<Pt> on{cubic[0]};
    for (size_t k = 0; k + 1 < offs.size(); ++k)
        on.push_back({(offs[k].x + offs[k + 1].x) / 2, (offs[k].y + offs[k + 1].y) / 2});
    on.push_back(cubic[3]);
    auto chain = [&](double t) {
        const double s = t * offs.size();
        size_t k = std::min(static_cast<size_t>(s), offs.size() - 1);
        return quad_at(on[k], offs[k], on[k + 1], s - k);
    };
    auto curve = [&](double t) { return cubic_at(cubic, t); };
    double worst = 0;
    for (int k = 0; k <= 64; ++k) {
        worst = std::max(worst, distance_to_curve(curve(k / 64.0), chain));
        worst = std::max(worst, distance_to_curve(chain(k / 64.0), curve));
    }
    return worst;
}

// 0-based last index of every contour of a fixture glyph.
inline std::vector<int32_t> contour_lasts(const LmGlyph &g)
{
    std::vector<int32_t> lasts;
    for (const LmContour &c : g.contours)
        lasts.push_back(c.last - 1);
    return lasts;
}

// The numbers of every reference line "<key> <font> <name> <numbers>..." of
// the conversion set, keyed by "font/name".
inline std::map<std::string, std::vector<double>> load_reference_lines(const std::string &key)
{
    std::map<std::string, std::vector<double>> ref;
    std::ifstream in(std::string(GW_TEST_DATA) + "/outline/lm_conversion_outlines.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string k, font, name;
        s >> k;
        if (k != key)
            continue;
        s >> font >> name;
        std::vector<double> values;
        double v;
        while (s >> v)
            values.push_back(v);
        ref[font + "/" + name] = values;
    }
    return ref;
}

// cu2qu piece counts per cubic segment, keyed by "font/name".
inline std::map<std::string, std::vector<int>> load_cu2qu_reference()
{
    std::map<std::string, std::vector<int>> ref;
    for (const auto &entry : load_reference_lines("cu2qu"))
        ref[entry.first] = std::vector<int>(entry.second.begin(), entry.second.end());
    return ref;
}

// A point of a literal list on the circle of radius r around the origin.
inline P on_circle(int16_t t, float r, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    return {t, static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
}

// A Pelion contour whose one curve run follows a quarter circle of radius
// 10000 between two corners, points in all, without an extreme to cut it;
// closed through the centre.
inline std::vector<P> quarter_arc_run(int points)
{
    std::vector<P> pts;
    const float r = 10000;
    pts.push_back(on_circle(12, r, 0.5));
    for (int k = 1; k < points - 1; ++k)
        pts.push_back(on_circle(14, r, 0.5 + 89.0 * k / (points - 1)));
    pts.push_back(on_circle(13, r, 89.5));
    pts.push_back({13, 0, 0});
    pts.push_back(pts[0]);
    pts.back().t = 13;
    return pts;
}
