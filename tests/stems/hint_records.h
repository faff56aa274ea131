// Point records of closed polygons for the hint generator's tests.
#pragma once

#include "stems/stem_bytes.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace hinttest {

using Contour = std::vector<std::pair<int, int>>;

// Records of closed contours: a start, on-curve points, an end record at
// the start's place; deltas from the previous record.
inline std::vector<HintPoint> records_of(const std::vector<Contour> &contours)
{
    std::vector<HintPoint> r;
    for (const Contour &c : contours) {
        for (std::size_t i = 0; i <= c.size(); ++i) {
            HintPoint p{};
            auto xy = c[i % c.size()];
            p.x = (int16_t)xy.first;
            p.y = (int16_t)xy.second;
            p.kind = i == 0 ? 12 : (i == c.size() ? -1 : 13);
            if (!r.empty()) {
                p.dx = (int16_t)(p.x - r.back().x);
                p.dy = (int16_t)(p.y - r.back().y);
            }
            r.push_back(p);
        }
    }
    return r;
}

} // namespace hinttest
