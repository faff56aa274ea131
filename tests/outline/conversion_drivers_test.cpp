// Conversion drivers, units and transforms, and the conversion entries:
// tables of their rules, and failures (a full output, no memory) that must
// leave the character exactly as it was while the status comes back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alloc_failure_hook.h"
#include "char_fixture.h"
#include "conversion_fixture.h"
#include "outline/char_contours.h"
#include "outline/char_transforms.h"
#include "outline/contour_order.h"
#include "outline/conversion_drivers.h"
#include "outline/conversion_entries.h"
#include "outline/instr_block.h"
#include "outline/rws_char.h"
#include "outline/zyvmalloc.h"

namespace {

// A Pelion character whose one curve run along a quarter circle has 104
// points without a cut: more than a run's 512 samples.
CharPtr long_run_char()
{
    return make_char(RWS_KIND_PELION, 15000, quarter_arc_run(104), 12000, 0);
}

// Everything a caller can see of a character.
void expect_same(rws_char *a, rws_char *b)
{
    EXPECT_EQ(rws_char_compare(a, b, 1), 0);
    EXPECT_EQ(a->flags, b->flags);
    EXPECT_EQ(a->units_per_em, b->units_per_em);
    EXPECT_EQ(a->point_capacity, b->point_capacity);
    EXPECT_EQ(std::memcmp(a->header, b->header, sizeof(float) * RWS_HEADER_SLOTS), 0);
    const int32_t words = 2048 * a->directory[0] + a->directory[1];
    ASSERT_EQ(words, 2048 * b->directory[0] + b->directory[1]);
    EXPECT_EQ(std::memcmp(a->directory, b->directory, 2 * static_cast<size_t>(words)), 0);
    EXPECT_EQ(InstrBlockLength(a->instructions), InstrBlockLength(b->instructions));
}

void give_instructions(rws_char *ch)
{
    const uint32_t block[3] = {12, 0x01020304, 0x05060708};
    ASSERT_EQ(rws_char_set_instructions(ch, block), 0);
}

}  // namespace

// Rounded side bearings and width add up to the rounded advance; the
// difference goes to the value rounded the most.
TEST(ConversionDrivers, MetricRoundingTable)
{
    struct Case {
        float lsb, width, rsb, advance;
        float want_lsb, want_width, want_rsb, want_advance;
    } cases[] = {
        {10.4f, 20.45f, 30.3f, 61.2f, 10, 21, 30, 61},  // sum short: width rounded most
        {10.6f, 20.6f, 30.6f, 61.8f, 10, 21, 31, 62},   // sum over, residuals equal: lsb
        {10, 20, 30, 60, 10, 20, 30, 60},
        {-5.5f, 100.5f, 5.5f, 100.5f, -6, 101, 6, 101},
        {0.2f, 0.2f, 0.2f, 2.6f, 1, 1, 1, 3},           // three steps up
        {0, 0, 0, 3000001, 1000001, 1000000, 1000000, 3000001},  // slots that do not add up
        {0, 0, 0, -3000002, -1000001, -1000000, -1000001, -3000002},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.advance);
        float h[RWS_HEADER_SLOTS] = {};
        h[8] = c.advance;
        h[9] = c.lsb;
        h[10] = c.width;
        h[11] = c.rsb;
        rwb_round_metrics(h);
        EXPECT_EQ(h[8], c.want_advance);
        EXPECT_EQ(h[9], c.want_lsb);
        EXPECT_EQ(h[10], c.want_width);
        EXPECT_EQ(h[11], c.want_rsb);
        EXPECT_EQ(h[9] + h[10] + h[11], h[8]);
    }
}

// New units per em scale points and metrics about the origin.
TEST(ConversionDrivers, SetUnitsTable)
{
    struct Case {
        const char *name;
        int32_t units, target;
        float factor;
        int32_t units_after;
    } cases[] = {
        {"1000 to 2000 doubles", 1000, 2000, 2.0f, 2000},
        {"2048 to 1000", 2048, 1000, 1000.0f / 2048.0f, 1000},
        {"a target of 0 changes nothing", 1000, 0, 1.0f, 1000},
        {"no units: nothing, still unset", 0, 2000, 1.0f, 0},
        {"same units: nothing", 1000, 1000, 1.0f, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CharPtr ch = make_char(RWS_KIND_CUBIC, c.units,
                               {{12, 10, 0}, {13, 110, 0}, {13, 110, 700}, {13, 10, 0}}, 500, 10);
        rws_char_set_vadvance(ch.get(), 1000);
        rws_char_set_tsb(ch.get(), 50);
        EXPECT_EQ(rwb_set_units(ch.get(), c.target), 0);
        EXPECT_EQ(ch->units_per_em, c.units_after);
        EXPECT_FLOAT_EQ(ch->xs[1], 110 * c.factor);
        EXPECT_FLOAT_EQ(ch->ys[2], 700 * c.factor);
        EXPECT_FLOAT_EQ(static_cast<float>(ch->advance_width), 500 * c.factor);
        EXPECT_FLOAT_EQ(static_cast<float>(ch->lsb), 10 * c.factor);
        EXPECT_FLOAT_EQ(static_cast<float>(ch->vertical_advance), 1000 * c.factor);
        EXPECT_FLOAT_EQ(static_cast<float>(ch->tsb), 50 * c.factor);
        EXPECT_FLOAT_EQ(ch->header[13], 110 * c.factor);
    }
    EXPECT_EQ(rwb_set_units(nullptr, 1000), RWS_NO_OBJECT);
}

// Moves, scales and general transforms.
TEST(ConversionDrivers, TransformsTable)
{
    const std::vector<P> square = {{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 0}};
    struct Case {
        const char *name;
        std::function<void(rws_char *)> op;
        std::vector<P> want;
        float xmax;
    } cases[] = {
        {"translate all", [](rws_char *c) { rwb_translate(c, 1, 5, -5); },
         {{12, 5, -5}, {13, 105, -5}, {13, 105, 95}, {13, 5, -5}}, 105},
        {"translate a range", [](rws_char *c) { rwb_translate_range(c, 1, 2, 0, 1, 1); },
         {{12, 0, 0}, {13, 101, 1}, {13, 101, 101}, {13, 0, 0}}, 100},
        {"range ending at the count: nothing",
         [](rws_char *c) { rwb_translate_range(c, 1, 4, 1, 1, 1); }, square, 100},
        {"matrix in PostScript order",
         [](rws_char *c) { rwb_transform(c, 1, 0, 1, -1, 0, 0, 0); },
         {{12, 0, 0}, {13, 0, 100}, {13, -100, 100}, {13, 0, 0}}, 0},
        {"scale with the header", [](rws_char *c) { rwb_scale(c, 1, 2, 3); },
         {{12, 0, 0}, {13, 200, 0}, {13, 200, 300}, {13, 0, 0}}, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CharPtr ch = make_char(RWS_KIND_CUBIC, 1000, square, 120, 0);
        c.op(ch.get());
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(ch->xs[i], c.want[i].x) << i;
            EXPECT_EQ(ch->ys[i], c.want[i].y) << i;
        }
        EXPECT_EQ(ch->header[13], c.xmax);
    }
    CharPtr ch = make_char(RWS_KIND_CUBIC, 1000, square, 120, 10);
    rwb_scale(ch.get(), 1, 2, 1);
    EXPECT_EQ(ch->header[8], ch->header[9] + ch->header[10] + ch->header[11]);
    EXPECT_EQ(ch->advance_width, 120);  // the metric doubles stay
    rwb_scale(nullptr, 1, 2, 2);
    rwb_transform(nullptr, 1, 1, 0, 0, 1, 0, 0);
}

// Arc pieces become cubic segments; an unexpected type is reported and kept.
TEST(ConversionDrivers, ArcPiecesToCubic)
{
    CharPtr ch = make_char(RWS_KIND_PELION, 1000,
                           {{12, 0, 0}, {13, 100, 100}, {14, 0.5f, 0}, {15, 200, 0}});
    EXPECT_EQ(rwb_cntobe(ch.get()), 0);
    const P want[] = {{12, 0, 0}, {14, 66.666664f, 66.666664f}, {14, 133.33333f, 66.666664f},
                      {13, 200, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ch->types[i], want[i].t);
        EXPECT_NEAR(ch->xs[i], want[i].x, 1e-3);
        EXPECT_NEAR(ch->ys[i], want[i].y, 1e-3);
    }
    EXPECT_EQ(rws_char_get_kind(ch.get()), RWS_KIND_CUBIC);

    CharPtr odd = make_char(RWS_KIND_PELION, 1000, {{12, 0, 0}, {16, 5, 5}, {15, 10, 0}});
    testing::internal::CaptureStdout();
    rwb_cntobe(odd.get());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[ERROR] rwb_cntobe() : unexpected point type 16 at index 1.");
    EXPECT_EQ(odd->types[1], 16);
    EXPECT_EQ(odd->types[2], 13);
}

// Pelion to quadratic: a negative tolerance selects the least-squares fit,
// an empty character only changes its kind.
TEST(ConversionDrivers, PelionToQuadraticOptions)
{
    CharPtr ch = glyph_char("lmr10/o", RWS_KIND_PELION);
    testing::internal::CaptureStdout();
    EXPECT_EQ(rwb_vqtoqq(ch.get(), 0, 0, 1.0f, 30.0f, -15.0f), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "qqtyp is now 2\n");
    EXPECT_EQ(rws_char_get_kind(ch.get()), RWS_KIND_QUADRATIC);
    for (int32_t i = 0; i < ch->point_count; ++i) {
        EXPECT_EQ(ch->xs[i], std::round(ch->xs[i]));
        EXPECT_NE(ch->types[i], 15);
    }

    CharPtr empty = make_char(RWS_KIND_PELION, 1000, {});
    empty->header[8] = 321;
    EXPECT_EQ(rwb_vqtoqq_default(empty.get()), 0);
    EXPECT_EQ(rws_char_get_kind(empty.get()), RWS_KIND_QUADRATIC);
    EXPECT_EQ(empty->header[8], 321);
}

// Quadratic to cubic marks the character number 101 in the header and keeps
// the glyph's left side bearing.
TEST(ConversionDrivers, QuadraticToCubic)
{
    CharPtr ch = glyph_char("lmr10/b", RWS_KIND_QUADRATIC);
    const double lsb = ch->lsb, width = ch->advance_width;
    const float xmin = ch->header[12];
    EXPECT_EQ(rwb_qqtobe(ch.get(), 1000), 0);
    EXPECT_EQ(rws_char_get_kind(ch.get()), RWS_KIND_CUBIC);
    EXPECT_EQ(ch->header[3], 101);
    EXPECT_NEAR(ch->lsb, lsb, 1e-3);
    EXPECT_NEAR(ch->advance_width, width, 1e-3);
    EXPECT_NEAR(ch->header[12], xmin, 1e-3);
}

// Quadratic normalisations and cubic tangent marks.
TEST(ConversionDrivers, Normalisations)
{
    CharPtr qq = make_char(RWS_KIND_QUADRATIC, 1000,
                           {{12, 0, 0}, {14, 50, 100}, {14, 150, 100}, {13, 200, 0}, {13, 0, 0}});
    EXPECT_EQ(rwb_qq_insert_implied(qq.get()), 0);
    ASSERT_EQ(qq->point_count, 6);
    EXPECT_EQ(qq->types[2], 13);
    EXPECT_EQ(qq->xs[2], 100);
    qq->types[2] = 15;
    EXPECT_EQ(rwb_qq_remove_implied(qq.get()), 0);
    EXPECT_EQ(qq->point_count, 5);
    EXPECT_EQ(rws_char_contour_count(qq.get()), 1);

    CharPtr be = make_char(RWS_KIND_CUBIC, 1000,
                           {{12, 0, 0}, {13, 100, 0}, {14, 150, 0}, {14, 200, 50}, {13, 200, 100},
                            {13, 0, 0}});
    EXPECT_EQ(rwb_be_mark_tangents(be.get()), 0);
    EXPECT_EQ(be->types[1], 15);
    EXPECT_EQ(rwb_be_clear_tangents(be.get()), 0);
    EXPECT_EQ(be->types[1], 13);
    // Other kinds are left alone.
    EXPECT_EQ(rwb_qq_insert_implied(be.get()), 0);
    EXPECT_EQ(be->point_count, 6);
    EXPECT_EQ(rwb_be_mark_tangents(nullptr), RWS_NO_OBJECT);
}

// The conversion entries keep the units and put the points on the grid of
// the target units.
TEST(ConversionEntries, SnapToTargetUnits)
{
    for (int32_t target : {1000, 0}) {
        SCOPED_TRACE(target);
        CharPtr ch = make_char(RWS_KIND_CUBIC, 15000,
                               {{12, 7, 0}, {13, 1000, 22}, {13, 1000, 1000}, {13, 7, 0}});
        EXPECT_EQ(rwb_be_to_be(ch.get(), target, nullptr), 0);
        EXPECT_EQ(ch->units_per_em, 15000);
        const float want_x0 = target ? 0.0f : 7.0f, want_y1 = target ? 15.0f : 22.0f;
        EXPECT_FLOAT_EQ(ch->xs[0], want_x0);
        EXPECT_FLOAT_EQ(ch->ys[1], want_y1);
        EXPECT_FLOAT_EQ(ch->xs[1], target ? 1005.0f : 1000.0f);
    }
    // An entry that converts: the result is on the grid and of the new kind.
    CharPtr ch = glyph_char("lmr10/c", RWS_KIND_CUBIC);
    EXPECT_EQ(rwb_be_to_vq(ch.get(), 500, nullptr), 0);
    EXPECT_EQ(rws_char_get_kind(ch.get()), RWS_KIND_PELION);
    EXPECT_EQ(ch->units_per_em, 1000);
    for (int32_t i = 0; i < ch->point_count; ++i)
        EXPECT_FLOAT_EQ(ch->xs[i] / 2, std::round(ch->xs[i] / 2)) << i;
}

// rwb_convert by pair of kinds: the kind, the units, whether the hints stay.
TEST(ConversionEntries, ConvertPairsTable)
{
    struct Case {
        const char *name;
        int32_t from, units, to, target_units;
        int32_t status, kind_after, units_after;
        bool keeps_instructions;
        float scale;  // of the glyph's advance width
    } cases[] = {
        {"cubic 1000 to cubic 2000 only rescales", 2, 1000, 2, 2000, 0, 2, 2000, true, 2},
        {"cubic to quadratic converts, drops hints", 2, 1000, 4, 1000, 0, 4, 1000, false, 1},
        {"cubic to Pelion", 2, 1000, 1, 1000, 0, 1, 1000, false, 1},
        {"Pelion to cubic at 2048", 1, 1000, 2, 2048, 0, 2, 2048, false, 2.048f},
        {"Pelion to Pelion", 1, 1000, 1, 500, 0, 1, 500, true, 0.5f},
        {"Pelion to quadratic", 1, 1000, 4, 1000, 0, 4, 1000, false, 1},
        {"quadratic to cubic", 4, 1000, 2, 1000, 0, 2, 1000, false, 1},
        {"quadratic to Pelion", 4, 1000, 1, 2000, 0, 1, 2000, false, 2},
        {"quadratic to quadratic", 4, 1000, 4, 1000, 0, 4, 1000, true, 1},
        {"cubic to scan: refused, unchanged", 2, 1000, 5, 1000, 112, 2, 1000, true, 1},
        {"cubic to kind 3: refused, unchanged", 2, 1000, 3, 1000, 112, 2, 1000, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CharPtr ch = glyph_char("lmr10/e", c.from);
        ASSERT_EQ(rws_char_get_kind(ch.get()), c.from);
        give_instructions(ch.get());
        const double width = ch->advance_width;
        CharPtr before(rws_char_clone(ch.get()));
        EXPECT_EQ(rwb_convert(ch.get(), c.target_units, c.to, 0, nullptr), c.status);
        EXPECT_EQ(rws_char_get_kind(ch.get()), c.kind_after);
        EXPECT_EQ(ch->units_per_em, c.units_after);
        EXPECT_EQ(ch->instructions != nullptr, c.keeps_instructions);
        // Pelion to cubic rounds the metrics at 15000 units per em.
        EXPECT_NEAR(ch->advance_width, width * c.scale, 0.1);
        if (c.status != 0)
            expect_same(ch.get(), before.get());
    }
    // A scan character converts only to itself, unchanged.
    CharPtr scan(rws_char_new());
    rws_char_set_kind(scan.get(), RWS_KIND_SCAN);
    rws_char_set_units(scan.get(), 1000);
    rws_char_set_scan_orientation(scan.get(), 12);
    EXPECT_EQ(rwb_convert(scan.get(), 1000, 5, 12, nullptr), 0);
    EXPECT_EQ(rwb_convert(scan.get(), 1000, 5, 21, nullptr), 112);
    EXPECT_EQ(rwb_convert(scan.get(), 1000, 1, 12, nullptr), 112);
    EXPECT_EQ(rws_char_get_kind(scan.get()), RWS_KIND_SCAN);
    EXPECT_EQ(rwb_convert(nullptr, 1000, 1, 0, nullptr), RWS_NO_OBJECT);
}

// A run that needs more than 512 samples fills the output: 17 comes back and
// the character stays as it was, also through the entries and rwb_convert.
TEST(ConversionFailures, FullOutputLeavesTheCharacter)
{
    rwb_ocp o;
    rwb_ocp_init(&o);
    const std::vector<std::pair<const char *, std::function<int32_t(rws_char *)>>> drivers = {
        {"rwb_vqtobe", [&](rws_char *c) { return rwb_vqtobe(c, o); }},
        {"rwb_vqtoqq", [](rws_char *c) { return rwb_vqtoqq_default(c); }},
        {"rwb_vq_to_be", [](rws_char *c) { return rwb_vq_to_be(c, 1000, nullptr); }},
        {"rwb_convert", [](rws_char *c) { return rwb_convert(c, 1000, 4, 0, nullptr); }},
    };
    for (const auto &d : drivers) {
        SCOPED_TRACE(d.first);
        CharPtr ch = long_run_char();
        give_instructions(ch.get());
        CharPtr before(rws_char_clone(ch.get()));
        EXPECT_EQ(d.second(ch.get()), 17);
        EXPECT_EQ(rws_char_status(ch.get()), 17);
        expect_same(ch.get(), before.get());
    }
}

// The k-th allocation of a driver fails, for every k until the driver gets
// through: each failure returns a status and leaves the character exactly as
// it was (LeakSanitizer checks that nothing is lost on the way).
TEST(ConversionFailures, NoMemoryLeavesTheCharacter)
{
    rwb_ocp o;
    rwb_ocp_init(&o);
    struct Driver {
        const char *name;
        int32_t kind;
        std::function<int32_t(rws_char *)> run;
    } drivers[] = {
        {"rwb_vqtobe", RWS_KIND_PELION, [&](rws_char *c) { return rwb_vqtobe(c, o); }},
        {"rwb_vqtoqq", RWS_KIND_PELION, [](rws_char *c) { return rwb_vqtoqq_default(c); }},
        {"rwb_betoqq", RWS_KIND_CUBIC, [&](rws_char *c) { return rwb_betoqq(c, o); }},
        {"rwb_tovq", RWS_KIND_CUBIC, [](rws_char *c) { return rwb_tovq(c, 1000); }},
        {"rwb_qqtobe", RWS_KIND_QUADRATIC, [](rws_char *c) { return rwb_qqtobe(c, 1000); }},
        {"rwb_qqtovq", RWS_KIND_QUADRATIC, [](rws_char *c) { return rwb_qqtovq(c, 1000); }},
        {"rwb_convert", RWS_KIND_QUADRATIC,
         [](rws_char *c) { return rwb_convert(c, 2000, 1, 0, nullptr); }},
    };
    for (const Driver &d : drivers) {
        SCOPED_TRACE(d.name);
        CharPtr ch = glyph_char("lmr10/s", d.kind);
        give_instructions(ch.get());
        CharPtr before(rws_char_clone(ch.get()));
        int32_t st = -1;
        long k = 0;
        for (; k < 1000 && st != 0; ++k) {
            g_calls = 0;
            g_fail_at = k;
            st = d.run(ch.get());
            g_fail_at = -1;
            if (st != 0) {
                EXPECT_NE(st, 0);
                EXPECT_EQ(rws_char_status(ch.get()), st);
                expect_same(ch.get(), before.get());
                if (HasFailure())
                    break;
            }
        }
        EXPECT_EQ(st, 0) << "after " << k << " failing allocations";
        EXPECT_GT(k, 1);
    }
}

// Sorting contours rebuilds the character through copies; no allocation
// failure on the way may leave it half rebuilt.
TEST(SortContoursByClass, AFailureLeavesTheCharacterAsItWas)
{
    CharPtr ch = glyph_char("lmr10/B", RWS_KIND_CUBIC);
    EXPECT_EQ(rwb_sort_contours_by_class(ch.get(), 1), RWS_UNSUPPORTED);
    int failures = 0;
    for (long at = 0; at < 200; ++at) {
        CharPtr copy(rws_char_clone(ch.get()));
        g_calls = 0;
        g_fail_at = at;
        const int32_t st = rwb_sort_contours_by_class(copy.get(), 0);
        g_fail_at = -1;
        if (st == 0)
            break;
        ++failures;
        EXPECT_EQ(st, RWS_NO_MEMORY);
        EXPECT_EQ(rws_char_compare(copy.get(), ch.get(), 1), 0) << "failure at call " << at;
    }
    EXPECT_GT(failures, 0);
}
