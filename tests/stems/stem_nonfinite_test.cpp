// Values that are not numbers: every engine entry that takes coordinates
// (and the factors, centres and units it uses as lengths) refuses NaN and
// infinities with its own failure status before it changes anything, and
// the axis interpolation stays within its edge list whatever it is given.
#include "stem_test_support.h"

#include "outline/contour_directory.h"
#include "outline/rws_char.h"
#include "stems/stem_adjust.h"
#include "stems/stem_core.h"
#include "stems/stem_core_pairlists.h"
#include "stems/stem_ecd.h"
#include "stems/stem_hint_driver.h"
#include "stems/stem_hint_gen.h"
#include "stems/stem_interpolate.h"
#include "stems/stem_rec_pairlists.h"
#include "stems/stem_recognition.h"
#include "stems/stem_tables_io.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

using namespace stemtest;

namespace {

// NaN compares false with everything, even itself, so a range check can let it through, whereas
// infinities do take part in ordering. Both kinds are needed to test a refusal.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The bar of the reported fault: 60..200 by 0..540, closed, clockwise.
Outline bar()
{
    Outline o;
    o.polygon({{60, 0}, {60, 540}, {200, 540}, {200, 0}});
    return o;
}

std::vector<int16_t> directory_of(const Outline &o)
{
    // The array length is also passed as the room available, so the two cannot drift apart.
    std::vector<int16_t> dir(2 + 6 * 4);
    const int32_t n = o.size(), room = (int32_t)dir.size();
    int32_t status = 0;
    build_contour_directory(o.t.data(), o.x.data(), o.y.data(), &n, dir.data(), &room, &status);
    EXPECT_EQ(status, 0);
    return dir;
}

// What a bad value replaces in a case.
enum Where { X, Y, FACTOR, CENTRE, UNITS };

// The stem list arrays of the recognition drivers.
struct StemArrays {
    // The counts and the status start at -1, so a driver that returns without writing them is
    // noticed. The array lengths below are written out for a capacity of 50 and must be changed
    // together with it.
    int16_t capacity = 50, count = -1, status = -1;
    std::vector<float> coords = std::vector<float>(8 * 8 * 50), widths = std::vector<float>(8 * 50);
    std::vector<uint32_t> types = std::vector<uint32_t>(8 * 50);
    std::vector<int32_t> indices = std::vector<int32_t>(4 * 8 * 50);
    std::vector<StemDiagPair> pairs1 = std::vector<StemDiagPair>(100), pairs2 = pairs1;
    int32_t n1 = -1, n2 = -1;
};

// An outline and the values an entry takes besides it, one of them spoilt.
struct Input {
    // The defaults describe a plain, valid call, and the constructor replaces exactly one value. X
    // hits the third point and Y the second, so an entry that looks only at the first point would
    // not pass.
    Outline o = bar();
    float upm = 1000, factor = 0.8f, centre = 0;
    Input(Where where, float bad)
    {
        switch (where) {
        case X: o.x[2] = bad; break;
        case Y: o.y[1] = bad; break;
        case FACTOR: factor = bad; break;
        case CENTRE: centre = bad; break;
        case UNITS: upm = bad; break;
        }
    }
};

// Runs stem_core on tables filled by the usual setup. The mode is a local copy, since the engine
// takes it by pointer and may rewrite it.
int32_t core(Where w, float bad, int16_t mode)
{
    Input in(w, bad);
    StemRun r;
    // Loading is expected to succeed, so it gets 1000 whenever the units are the spoilt value; the
    // comparison with itself is false for NaN.
    EXPECT_EQ(r.load(in.o, in.upm == in.upm && std::isfinite(in.upm) ? in.upm : 1000), 0);
    // Setup copies the outline; the spoilt value reaches the tables here.
    r.params.units_per_em = in.upm;
    // The default 0.8 serves as the sign that the factor was not replaced, and the tables then get
    // 2. The plain factor case also passes 0.8 and therefore runs with 2 as well.
    r.params.x_factor = r.params.y_factor = in.factor == 0.8f ? 2 : in.factor;
    // Both are saved before the call to show that a refusal changes neither.
    const int16_t flags = r.params.flags, given = mode;
    const int32_t rc = stem_core(&mode, &r.points, &r.segments, &r.lines, &r.pairs, &r.result,
                                 &r.params, &r.coords, nullptr);
    // Checked on a refusal only, because a run that goes ahead may change the mode and the flags.
    if (rc == STEM_ERR_RECORD) {
        EXPECT_EQ(mode, given);
        EXPECT_EQ(r.params.flags, flags);
    }
    return rc;
}

// These wrappers fix the mode, so that each path through stem_core has the two-argument form the
// case table calls.
int32_t core_recognition(Where w, float bad) { return core(w, bad, 0); }
int32_t core_grid(Where w, float bad) { return core(w, bad, -5); }
int32_t core_scaling(Where w, float bad) { return core(w, bad, 9990); }

int32_t core_older(Where w, float bad)
{
    Input in(w, bad);
    StemRun r;
    EXPECT_EQ(r.load(in.o, 1000), 0);
    // The units are set after loading for the same reason as in core(): the setup must succeed and
    // the engine itself must meet the bad value.
    r.params.units_per_em = in.upm;
    StemPairLists lists{};
    int16_t mode = 0;
    const int32_t rc = stem_core_pairlists(&mode, &r.points, &r.segments, &r.lines, &r.pairs,
                                           &r.result, &r.params, &r.coords, nullptr, nullptr,
                                           &lists);
    // The lists are released on both outcomes, which relies on a refused run leaving them in a
    // state that can be freed.
    stem_pair_lists_free(&lists);
    return rc;
}

int32_t recognition(Where w, float bad)
{
    // stemrec takes its scalars by address and reports through s.status, so that field is what
    // this runner returns.
    Input in(w, bad);
    StemArrays s;
    int16_t mode = 1;
    const int32_t n = in.o.size(), tolerance = 0;
    const std::vector<int32_t> classes(1, 0), zeros(1, 0);
    stemrec(&mode, &tolerance, &n, classes.data(), zeros.data(), in.o.t.data(), in.o.x.data(),
            in.o.y.data(), &s.count, s.coords.data(), s.widths.data(), s.types.data(),
            s.indices.data(), &s.capacity, &s.status, &in.upm, &s.n1, s.pairs1.data(), &s.n2,
            s.pairs2.data());
    if (s.status != 0) {
        // The count began at -1, so a failing run has to set it to 0 itself, and a caller that
        // ignores the status then finds no stems.
        EXPECT_EQ(s.count, 0);
    }
    return s.status;
}

// The driver is a template argument, so each instance is an ordinary function that fits the run
// pointer of the table. It works for drivers that share exactly this signature.
template <int32_t (*Driver)(int16_t *, const int32_t *, const int16_t *, const int32_t *,
                            const int32_t *, const int32_t *, int16_t *, float *, float *,
                            int16_t *, float *, float *, uint32_t *, int32_t *, const int16_t *,
                            int16_t *, const float *, int32_t *, StemDiagPair *, int32_t *,
                            StemDiagPair *)>
int32_t converting(Where w, float bad)
{
    Input in(w, bad);
    // The directory is built from a clean bar, so the bad coordinate is first met by the driver
    // and not by this helper.
    const std::vector<int16_t> dir = directory_of(bar());
    StemArrays s;
    int16_t mode = 1;
    const int32_t n = in.o.size(), tolerance = 0;
    const std::vector<int32_t> classes(1, 0), zeros(1, 0);
    Driver(&mode, &tolerance, dir.data(), &n, classes.data(), zeros.data(), in.o.t.data(),
           in.o.x.data(), in.o.y.data(), &s.count, s.coords.data(), s.widths.data(),
           s.types.data(), s.indices.data(), &s.capacity, &s.status, &in.upm, &s.n1,
           s.pairs1.data(), &s.n2, s.pairs2.data());
    return s.status;
}

int32_t recognition_pairlists(Where w, float bad)
{
    Input in(w, bad);
    StemArrays s;
    int16_t mode = 0;
    const int32_t n = in.o.size();
    const std::vector<int32_t> classes(1, 0), zeros(1, 0);
    StemHintOptions options{};
    // There is no scale factor here, so the FACTOR case spoils this length option instead.
    options.len150 = w == FACTOR ? bad : 10;
    StemPairLists lists{};
    stemrec_pairlists(&mode, &n, classes.data(), zeros.data(), in.o.t.data(), in.o.x.data(),
                      in.o.y.data(), &s.count, s.coords.data(), s.widths.data(), s.types.data(),
                      s.indices.data(), &s.capacity, &s.status, &in.upm, &options, &lists);
    stem_pair_lists_free(&lists);
    return s.status;
}

int32_t frame(Where w, float bad)
{
    Input in(w, bad);
    Outline o = in.o;
    // Five spare points are added for the frame. The types are resized first and the other two
    // arrays follow their new length, so all three stay equally long.
    o.t.resize(o.t.size() + 5);
    o.x.resize(o.t.size());
    o.y.resize(o.t.size());
    std::vector<int16_t> dir(2 + 6 * 4);
    // The count is passed in and out, and it starts from the unpadded outline, not from the
    // enlarged arrays.
    int32_t n = in.o.size();
    const int32_t room = (int32_t)o.t.size(), dir_room = (int32_t)dir.size();
    float left = 0, bottom = 0, right = 0, top = 0;
    const int32_t rc = stem_addframe(&n, o.t.data(), o.x.data(), o.y.data(), &room, dir.data(),
                                     &dir_room, nullptr, &in.upm, &left, &bottom, &right, &top);
    if (rc != 0) {
        // A refusal must leave the count and the first point alone. Point 0 can be compared in
        // every case because X and Y spoil points 2 and 1.
        EXPECT_EQ(n, in.o.size());
        EXPECT_EQ(o.t[0], 12);
        EXPECT_EQ(o.x[0], 60);
    }
    return rc;
}

// The outline as given, after a refusal (the spoilt value itself never
// compares equal).
void expect_unchanged(const Outline &before, const Outline &after)
{
    // The loop runs over the earlier outline, since the later one may have been enlarged with
    // spare room.
    for (int32_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after.t[i], before.t[i]);
        if (std::isfinite(before.x[i])) {
            EXPECT_EQ(after.x[i], before.x[i]);
        }
        if (std::isfinite(before.y[i])) {
            EXPECT_EQ(after.y[i], before.y[i]);
        }
    }
}

int32_t scaling(Where w, float bad)
{
    Input in(w, bad);
    Outline o = in.o;
    const std::vector<int32_t> classes(1, -1), orient(1, -1);
    // Just one of the two factors and one of the two centres is spoilt; the others stay valid, so
    // a check must look at each value separately.
    float sx = in.factor, sy = 1.25f, lsb = 0, rsb = 0, zone = 0, cx = in.centre, cy = 0;
    float heights[4] = {0, 0, 0, 0};
    const int32_t selector = 0, n = o.size(), count = 0, keep = 0, zone_flag = 0, method = 0;
    int32_t status = -1;
    stemadjust_scale(&selector, o.t.data(), o.x.data(), o.y.data(), &n, &lsb, &rsb,
                     orient.data(), classes.data(), &sx, &sy, &zone, heights, &count, &cx, &cy,
                     &keep, &zone_flag, &method, &status, &in.upm);
    // The outline is compared only after this refusal, as a successful scaling is free to move the
    // points.
    if (status == STEMADJ_ERR_FACTOR)
        expect_unchanged(in.o, o);
    return status;
}

int32_t scaling_cubic(Where w, float bad)
{
    Input in(w, bad);
    const std::vector<int16_t> dir = directory_of(bar());
    Outline o = in.o;
    // The arrays get more room than the bar needs, and the capacity passed must match their real
    // length. The point count is separate and may be changed by the call.
    const int32_t capacity = 64;
    o.t.resize(capacity);
    o.x.resize(capacity);
    o.y.resize(capacity);
    int32_t n = in.o.size();
    const int32_t selector = 0;
    float lsb = 0, rsb = 0, sx = in.factor, sy = 1.25f, cx = in.centre, cy = 0;
    const int32_t rc = stemadjust_be(&selector, dir.data(), o.t.data(), o.x.data(), o.y.data(),
                                     &n, &capacity, &lsb, &rsb, &sx, &sy, &cx, &cy, &in.upm);
    // This function returns its status directly, and 3 is its code for the refusal.
    if (rc == 3) {
        EXPECT_EQ(n, in.o.size());
        expect_unchanged(in.o, o);
    }
    return rc;
}

int32_t diagonal_module(Where w, float bad)
{
    StemRun r;
    Outline o;
    // The two long sides are slanted and parallel, both running 500 across and 1500 up, which
    // gives the recognition a diagonal stem to find.
    o.polygon({{0, 0}, {200, 0}, {700, 1500}, {500, 1500}});
    EXPECT_EQ(r.load(o, 1000), 0);
    int16_t mode = 0;
    EXPECT_EQ(stem_core(&mode, &r.points, &r.segments, &r.lines, &r.pairs, &r.result, &r.params,
                        &r.coords, nullptr),
              0);
    // ecd_adjust works on the result of this clean run. Without at least one entry here the cases
    // below would have no diagonal to adjust.
    EXPECT_GE(r.result.n_t5, 1);
    if (w == X)
        r.points.arrays.x[2] = bad;
    // The coordinates are spoilt only after recognition, since stem_core would refuse them first
    // and ecd_adjust would never be reached.
    if (w == Y)
        r.points.arrays.y[1] = bad;
    const int32_t kind = 0;
    const float value = w == FACTOR ? bad : 1.2f;
    int32_t status = -1;
    // The module prints its complaint, so the output is captured around the call and the message
    // is checked together with the status.
    testing::internal::CaptureStdout();
    ecd_adjust(&kind, &value, &r.points, &r.result, &status);
    const std::string out = testing::internal::GetCapturedStdout();
    if (status != 0) {
        EXPECT_NE(out.find("Wrong data"), std::string::npos) << out;
        // When X was spoilt, this very coordinate holds the bad value, so it is compared only in
        // the other two cases.
        if (w == FACTOR || w == Y) {
            EXPECT_EQ(r.points.arrays.x[2], 700);
        }
    }
    return status;
}

int32_t hint_driver(Where w, float bad)
{
    Outline o;
    // A square inside a larger one gives two contours. The Y case spoils point 6, which belongs to
    // the second, so a check that stops after the first contour would miss it.
    o.polygon({{1500, 1500}, {1500, 4500}, {4500, 4500}, {4500, 1500}});
    o.rect(0, 0, 6000, 6000);
    // Built before the coordinates are spoilt, because this helper expects a clean outline.
    std::vector<int16_t> dir = directory_of(o);
    if (w == X)
        o.x[2] = bad;
    if (w == Y)
        o.y[6] = bad;
    std::vector<float> header(100, 0.0f);
    const float metrics[8] = {6000, 0, 6000, 0, 0, 6000, 0, 6000};
    // The header carries the point count as a float in slot 7 and the eight metrics in slots 8 to
    // 15.
    header[7] = (float)o.size();
    for (int i = 0; i < 8; ++i)
        header[8 + i] = metrics[i];
    // Slot 13 is the sixth metric, so it must be overwritten after the loop that fills it.
    if (w == CENTRE)
        header[13] = bad;
    StemHintOptions options{};
    options.flags = STEMHINT_STEM_RECORDS | STEMHINT_PAIR_RECORDS;
    options.len150 = w == FACTOR ? bad : 150;
    options.zone_top_a = 6000;
    StemHintResult *result = stemhint_result_new();
    EXPECT_NE(result, nullptr);
    const int32_t rc = stemhint_be(header.data(), dir.data(), (int32_t)dir.size(), o.t.data(),
                                   o.x.data(), o.y.data(), w == UNITS ? bad : 15000, &options,
                                   result);
    // The result is released whatever the status was, by passing the address of the pointer.
    stemhint_result_free(&result);
    return rc;
}

int32_t hint_generator(Where w, float bad)
{
    const Outline o = bar();
    JJChar *ch = NewJJChar(1, o.size());
    for (int32_t i = 0; i < o.size(); ++i) {
        ch->points.types[i] = o.t[i];
        ch->points.x[i] = o.x[i];
        ch->points.y[i] = o.y[i];
    }
    // The contour's end is the index of its last point, hence the minus one. The number of points
    // is kept in two places, which are set together.
    ch->contours.last[0] = o.size() - 1;
    ch->contours.count = 1;
    ch->points.count = ch->point_count = o.size();
    // The box is filled in by hand and has to agree with the bar: 60 to 200 across gives the width
    // of 140.
    ch->xmin = 60;
    ch->xmax = 200;
    ch->ymax = 540;
    ch->width = 140;
    ch->advance = 260;
    if (w == X)
        ch->points.x[2] = bad;
    if (w == Y)
        ch->points.y[1] = bad;
    // With no centre to spoil, this case puts the bad value in the box.
    if (w == CENTRE)
        ch->xmax = bad;
    const int32_t params[4] = {1000, 700, 650, -200};
    std::vector<int32_t> a[10];
    HintOutput out{};
    // The output struct holds bare pointers. This table lets one loop give each of them a zeroed
    // array of HINT_MAX_ENTRIES, and the vectors must live until the call is over.
    int32_t **slots[10] = {&out.entry_group, &out.entry_dir, &out.entry_edge1, &out.entry_edge2,
                           &out.group_first, &out.group_last, &out.zone_dir, &out.zone_number,
                           &out.zone_low, &out.zone_high};
    for (int i = 0; i < 10; ++i) {
        a[i].assign(HINT_MAX_ENTRIES, 0);
        *slots[i] = a[i].data();
    }
    int32_t status = -1;
    hint_generate(ch, params, &out, 0, &status);
    if (status == HINT_ERR_RECORD) {
        // The Y case spoils point 1, so the height of point 2 can be compared for every spoilt
        // value.
        EXPECT_EQ(ch->points.y[2], 540); // not scaled
    }
    FreeJJChar(ch);
    // The previous call releases what the record holds, not the record itself, so a second step is
    // needed.
    std::free(ch);
    return status;
}

int32_t table_import(Where w, float bad)
{
    Outline o = bar();
    rws_char *c = rws_char_new();
    // The points go in clean, since this step must succeed; the bad value is then written straight
    // into the stored arrays.
    rws_char_set_points(c, o.size(), o.t.data(), o.x.data(), o.y.data());
    EXPECT_EQ(c->status, 0);
    if (w == X)
        c->xs[2] = bad;
    if (w == Y)
        c->ys[1] = bad;
    // Header slot 2 holds a position counted from one and stored as a float, hence the cast and
    // the minus one.
    if (w == CENTRE)
        c->header[(int)c->header[2] - 1 + 11] = bad; // the box's xmax
    StemPointTable points{};
    const int32_t rc = point_table_from_char(&points, c);
    // The table is released after a refusal too, so the import must leave it fit for that.
    stem_free_points(&points);
    rws_char_delete(&c);
    return rc;
}

// One row of the case table: a runner that hides the entry's own signature and returns its status,
// with what that runner is expected to give.
struct Entry {
    const char *name;
    int32_t (*run)(Where, float);
    int32_t refused;              // its status for a value that is not finite
    std::vector<Where> spoilable; // what of its input a case may spoil
};

// A row lists only the places its runner really passes on. Listing another, such as FACTOR for
// stemrec, would run the entry on valid input and fail the test for want of a refusal.
const Entry kEntriesRefuseNonFiniteInput[] = {
    {"stem_core recognition", core_recognition, STEM_ERR_RECORD, {X, Y, UNITS}},
    {"stem_core grid fitting -5", core_grid, STEM_ERR_RECORD, {X, Y, FACTOR, UNITS}},
    {"stem_core scaling 9990", core_scaling, STEM_ERR_RECORD, {X, Y, FACTOR, UNITS}},
    {"stem_core_pairlists", core_older, STEM_ERR_RECORD, {X, Y, UNITS}},
    {"stemrec", recognition, 5, {X, Y, UNITS}},
    {"stemrec_be", converting<stemrec_be>, 5, {X, Y, UNITS}},
    {"stemrec_qq", converting<stemrec_qq>, 5, {X, Y, UNITS}},
    {"stemrec_pairlists", recognition_pairlists, 5, {X, Y, FACTOR, UNITS}},
    {"stem_addframe", frame, 1, {X, Y, UNITS}},
    {"stemadjust_scale", scaling, STEMADJ_ERR_FACTOR, {X, Y, FACTOR, CENTRE, UNITS}},
    {"stemadjust_be", scaling_cubic, 3, {X, Y, FACTOR, CENTRE, UNITS}},
    {"ecd_adjust", diagonal_module, 2, {X, Y, FACTOR}},
    {"stemhint_be", hint_driver, STEMHINT_ERR_INPUT, {X, Y, FACTOR, CENTRE, UNITS}},
    {"hint_generate", hint_generator, HINT_ERR_RECORD, {X, Y, CENTRE}},
    {"point_table_from_char", table_import, STEM_ERR_RECORD, {X, Y, CENTRE}},
};

// Takes over the state fixture, because the engine runs started here use the state that all runs
// share.
class StemNonFinite : public StemStateTest {};

}  // namespace

TEST_F(StemNonFinite, EntriesRefuseNonFiniteInput)
{
    // Indexed by the enum value, so the order must follow Where.
    const char *where_names[] = {"x", "y", "factor", "centre", "units"};
    for (const Entry &e : kEntriesRefuseNonFiniteInput) {
        SCOPED_TRACE(e.name);
        for (Where w : e.spoilable) {
            SCOPED_TRACE(where_names[w]);
            for (float bad : {kNaN, kInf, -kInf})
                EXPECT_EQ(e.run(w, bad), e.refused) << bad;
            // The same slot with a plain value is no failure of this kind.
            const float plain = w == FACTOR ? 0.8f : (w == UNITS ? 1000.0f : 150.0f);
            // It need only differ from the refusal, not be a success: a 150 in a corner bends the
            // bar, and an entry may have its own answer to that. This shows that the refusal comes
            // from the value and not from the setup.
            EXPECT_NE(e.run(w, plain), e.refused);
        }
    }
}

// The axis interpolation of the fitting passes with a value that no
// comparison orders: whatever the list length, it reads only its entries.
TEST(StemInterpolateAxis, UnorderedValuesStayWithinTheList)
{
    // The lengths go from a single edge, where there is no interval to interpolate in, up to all
    // three.
    for (int32_t used : {1, 2, 3}) {
        SCOPED_TRACE(used);
        Edges edges(std::vector<EdgeSpec>{{100, 90, -1}, {240, 250, 0}, {400, 400, -1}});
        edges.l.used = used;
        // Exactly as many entries as used, so a read past them is past the block.
        StemEdgeList tight{};
        ASSERT_EQ(stem_edges_new(&tight, used), 0);
        tight.used = used;
        // Only the old and the new position are carried over, so the links of these entries stay
        // empty.
        for (int32_t i = 0; i < used; ++i) {
            tight.items[i].pos = edges[i].pos;
            tight.items[i].new_pos = edges[i].new_pos;
        }
        // One value without order, one among or just past the edges, depending on the length, and
        // one beyond the last edge. The range covers points 0 to 2, both included.
        const double c[3] = {kNaN, 150, 500}, o[3] = {0, 0, 0};
        double out[3] = {0, 0, 0};
        const int32_t range[2] = {0, 2};
        stem_interpolate_axis(c, o, &tight, out, range);
        // A NaN has to come out as a NaN, and it must not disturb the points after it.
        EXPECT_TRUE(std::isnan(out[0]));
        EXPECT_TRUE(std::isfinite(out[1]));
        // Past the last edge a point moves by that edge's shift: 500 becomes 490 with one edge
        // (100 to 90), 510 with two (240 to 250) and stays 500 with three.
        EXPECT_DOUBLE_EQ(out[2], 500 - tight.items[used - 1].pos + tight.items[used - 1].new_pos);
        stem_edges_free(&tight);
    }
}

// Each scaling pass writes the types back from the point flags; a type the
// engine does not know would come back as a contour start that the
// per-contour values do not cover.  Refused like a bad factor.
TEST_F(StemNonFinite, ScalingRefusesUnknownPointTypes)
{
    Outline o = bar();
    o.t[2] = 99;
    // Copied after the type was changed, so the comparison at the end also expects the 99 to be
    // still there.
    const Outline given = o;
    const std::vector<int32_t> classes(1, -1), orient(1, -1);
    float sx = 0.8f, sy = 1.25f, lsb = 0, rsb = 0, zone = 0, cx = 0, cy = 0, upm = 1000;
    float heights[4] = {0, 0, 0, 0};
    const int32_t selector = 0, n = o.size(), count = 0, keep = 0, zone_flag = 0, method = 0;
    int32_t status = -1;
    stemadjust_scale(&selector, o.t.data(), o.x.data(), o.y.data(), &n, &lsb, &rsb,
                     orient.data(), classes.data(), &sx, &sy, &zone, heights, &count, &cx, &cy,
                     &keep, &zone_flag, &method, &status, &upm);
    // All the numbers in this call are finite, so the status can only come from the point type.
    EXPECT_EQ(status, STEMADJ_ERR_FACTOR);
    expect_unchanged(given, o);
}
