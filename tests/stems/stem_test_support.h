// Helpers of the stem engine tests: a fixture that owns the engine's
// process-wide state, small outlines, and a run of the first phases over an
// outline with the tables, lists and width ranges the engine core sets up.
#pragma once

#include "stems/stem_classify.h"
#include "stems/stem_edges.h"
#include "stems/stem_geometry.h"
#include "stems/stem_lists.h"
#include "stems/stem_pairing.h"
#include "stems/stem_state.h"
#include "stems/stem_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace stemtest {

// One entry of a test edge list.
struct EdgeSpec {
    double pos, new_pos;
    int32_t ref; // reference entry of a dependent, -1 for none
    uint16_t flags = 0;
    double extent0 = 0, extent1 = 100;
};

// An edge list built from specs: dependents linked to their references as
// the pairing links them, then the given new positions.
struct Edges {
    StemEdgeList l{};
    explicit Edges(const std::vector<EdgeSpec> &specs)
    {
        EXPECT_EQ(stem_edges_new(&l, (int32_t)specs.size()), 0);
        l.used = (int32_t)specs.size();
        for (size_t i = 0; i < specs.size(); ++i) {
            StemEdge &e = l.items[i];
            e.pos = specs[i].pos;
            e.flags = specs[i].flags;
            e.extent[0] = specs[i].extent0;
            e.extent[1] = specs[i].extent1;
            e.partner = -1;
        }
        for (size_t i = 0; i < specs.size(); ++i)
            if (specs[i].ref >= 0) {
                EXPECT_EQ(stem_edge_link(nullptr, &l, specs[i].ref, (int32_t)i, 0, 1.0, 0), 0);
            }
        for (size_t i = 0; i < specs.size(); ++i)
            l.items[i].new_pos = specs[i].new_pos;
    }
    ~Edges() { stem_edges_free(&l); }
    const StemEdge &operator[](int32_t i) const { return l.items[i]; }
    std::vector<double> new_positions() const
    {
        std::vector<double> out;
        for (int32_t i = 0; i < l.used; ++i)
            out.push_back(l.items[i].new_pos);
        return out;
    }
    std::vector<int32_t> links(int32_t i) const
    {
        return std::vector<int32_t>(l.items[i].links, l.items[i].links + l.items[i].link_count);
    }
};

// Every test that touches the engine's state sets it here and leaves it
// cleared, so no test depends on the order of the others.
class StemStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stem_state_reset();
        stem_set_switches(1);
    }
    void TearDown() override { stem_state_reset(); }
};

struct Outline {
    std::vector<int16_t> t;
    std::vector<float> x, y;
    int32_t contours = 0;

    // A closed polygon of corner points; the first point repeats at the end.
    void polygon(const std::vector<std::pair<float, float>> &pts, int16_t type = 13)
    {
        for (size_t i = 0; i <= pts.size(); ++i) {
            const auto &p = pts[i % pts.size()];
            t.push_back(i == 0 ? 12 : type);
            x.push_back(p.first);
            y.push_back(p.second);
        }
        ++contours;
    }
    // Counter-clockwise rectangle listed from its bottom-left corner.
    void rect(float x0, float y0, float x1, float y1)
    {
        polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    }
    int32_t size() const { return (int32_t)t.size(); }
};

// The tables and working lists of one run of the first phases.
struct StemRun {
    StemPointTable points{};
    StemLineTable lines{};
    StemSegmentTable segments{};
    StemPairTable pairs{};
    StemResultTable result{};
    StemParams params{};
    StemCoordTable coords{};
    StemSegmentCounts counts{};
    StemEdgeList vertical{}, horizontal{};
    StemSampleList samples_x{}, samples_y{};
    StemWidthList widths_x{}, widths_y{};

    StemRun() { stem_clear_coords(&coords); }
    StemRun(const StemRun &) = delete;
    StemRun &operator=(const StemRun &) = delete;
    ~StemRun() { release(); }

    void release()
    {
        stem_free_points(&points);
        stem_free_lines(&lines);
        stem_free_segments(&segments);
        stem_free_pairs(&pairs);
        stem_free_result(&result);
        stem_free_coords(&coords);
        stem_edges_free(&vertical);
        stem_edges_free(&horizontal);
        stem_samples_free(&samples_x);
        stem_samples_free(&samples_y);
        stem_widths_free(&widths_x);
        stem_widths_free(&widths_y);
    }

    // Allocates the tables and loads the outline; every contour of the
    // class given (-1 closed: orientation sign +1; -2: sign -1), orientation
    // 0.  0 or the first failing status.
    int32_t load(const Outline &o, float upm, int32_t contour_class = -1)
    {
        const int32_t n = o.size();
        int32_t rc = 0;
        if ((rc = stem_alloc_points(&points, n)) || (rc = stem_alloc_lines(&lines, n)) ||
            (rc = stem_alloc_segments(&segments, n)) || (rc = stem_alloc_result(&result, n)) ||
            (rc = stem_alloc_pairs(&pairs, n)) || (rc = stem_alloc_coords(&coords, n)))
            return rc;
        std::vector<int32_t> cls(std::max(o.contours, 1), contour_class), orient(std::max(o.contours, 1), 0);
        stem_setup(&points, &lines, &segments, &pairs, &result, &params, &n, o.t.data(),
                   o.x.data(), o.y.data(), cls.data(), orient.data(), &upm);
        return 0;
    }

    // The core's width limits (100 to 4000 units at 15000 per em) and the
    // sample lists, then both phases of classification.
    int32_t classify()
    {
        const float u = (float)params.units_per_em / 15000.0f;
        int32_t rc = 0;
        if ((rc = stem_samples_new(&samples_x)) || (rc = stem_samples_new(&samples_y)) ||
            (rc = stem_widths_new(&widths_y, 100 * u, 4000 * u)) ||
            (rc = stem_widths_new(&widths_x, 100 * u, 4000 * u)))
            return rc;
        stem_widths_range(params.width_range[1], &widths_y, 0x4);
        stem_widths_range(params.width_range[0], &widths_x, 0x4);
        points.group_count = 1;
        points.group_last[0] = points.contour_count - 1;
        stem_mark_extrema(&points, &params, &counts);
        stem_classify_segments(&points, &counts, &params);
        if ((rc = stem_edges_new(&vertical, counts.vertical)) ||
            (rc = stem_edges_new(&horizontal, counts.horizontal)))
            return rc;
        return 0;
    }

    // Edge analysis over all contours as one sub-group.
    int32_t analyse()
    {
        const int32_t crange[2] = {0, points.contour_count - 1};
        const int32_t prange[2] = {0, points.point_count - 1};
        return stem_edge_analysis(&points, &params, &samples_x, &samples_y, &widths_x,
                                  &widths_y, &vertical, &horizontal, crange, prange, 0, 0);
    }

    int32_t all(const Outline &o, float upm)
    {
        int32_t rc = load(o, upm);
        if (!rc)
            rc = classify();
        if (!rc)
            rc = analyse();
        return rc;
    }
};

// Stems of an edge list as (lower, upper) edge positions: every dependent
// with its reference.
inline std::vector<std::pair<double, double>> stems_of(const StemEdgeList &list)
{
    std::vector<std::pair<double, double>> out;
    for (int32_t i = 0; i < list.used; ++i) {
        const StemEdge &e = list.items[i];
        if (!(e.flags & EF_DEPENDENT))
            continue;
        const double a = list.items[e.partner].pos, b = e.pos;
        out.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace stemtest
