/*
 * Builds one record per point, contour by contour. For each contour the fit fills shared work
 * columns, and a pass over its points then copies those columns and derives directions, biarcs,
 * inflection and resemblance from them. The fit has to run first, because the pass only reads the
 * columns. Turning angles follow in a final loop, once the incoming and outgoing directions are
 * stored. The work columns are released before the records are returned, and the dump and field
 * readers use the records alone.
 */
#include "outline/point_detail.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "outline/contour_directory.h"
#include "outline/curve_tangents.h"
#include "outline/outline_geometry.h"
#include "outline/plane_geometry.h"
#include "outline/zyvmalloc.h"
#include "outline/point_types.h"

namespace {

struct Dir {
    float x, y;  // cos, sin
};

// Work columns of the fit, indexed like the point arrays. The pointers start as null so that
// release can also run after an alloc that stopped part way.
struct Work {
    float *C = nullptr, *S = nullptr, *G = nullptr, *C0 = nullptr, *S0 = nullptr, *DS = nullptr;

    bool alloc(int32_t n)
    {
        // Ten entries more than there are points: 20 points give columns of 30 floats, 120 bytes
        // each.
        const int32_t bytes = static_cast<int32_t>(sizeof(float)) * (n + 10);
        float **cols[] = {&C, &S, &G, &C0, &S0, &DS};
        for (float **c : cols) {
            *c = static_cast<float *>(zyvmalloc(bytes));
            // Columns obtained so far stay in place here; the caller must still call release.
            if (*c == nullptr)
                return false;
        }
        return true;
    }
    void release()
    {
        free_and_null(&C);
        free_and_null(&S);
        free_and_null(&G);
        free_and_null(&C0);
        free_and_null(&S0);
        free_and_null(&DS);
    }
};

// Analysis of one contour f..l (0-based) whose columns are filled.
struct ContourPass {
    // The arrays, the columns and the records all share the same 0-based index over the whole
    // list, not over the contour. w is a reference, so the columns must outlive the pass.
    const int16_t *types;
    const float *xs, *ys;
    const Work &w;
    point_detail *rec;
    int32_t f, l;

    Dir tan(int32_t i) const { return {w.C[i], w.S[i]}; }

    // Tangent with which the curve arrives at the non-curve point j: left by
    // the fit two and one entries before it.  The point after the contour's
    // start is reached by a single straight chord, which was never fitted;
    // its chord is taken there, so nothing before the contour is read.
    Dir arrival(int32_t j) const
    {
        // With f = 4, point 5 takes the chord leaving point 4, while point 6 takes G[4] as cosine
        // and G[5] as sine.
        if (j - 2 < f)
            return {w.C0[f], w.S0[f]};
        return {w.G[j - 2], w.G[j - 1]};
    }

    // Compares the chord leaving a with the tangents t1 and t2 at its two ends and returns only
    // the resulting code. run treats 0 as a case of its own and otherwise looks for a change
    // between two codes.
    int32_t between(int32_t a, Dir t1, Dir t2) const
    {
        float c1, c2, d1, d2;
        int32_t r = 0;
        between_directions(&w.C0[a], &w.S0[a], &t1.x, &t1.y, &t2.x, &t2.y, &c1, &c2, &d1, &d2, &r);
        return r;
    }

    // Computed from the coordinates, so it works for any pair of points, also where b does not
    // follow a in the array.
    Dir chord(int32_t a, int32_t b) const
    {
        float len, ux, uy;
        unit_direction(&xs[a], &ys[a], &xs[b], &ys[b], &len, &ux, &uy);
        return {ux, uy};
    }

    void run();
};

// Visits the points in array order and writes mainly to rec[i]. Only islike is also written to the
// neighbours' records, so a later point can replace the mark an earlier one left.
void ContourPass::run()
{
    for (int32_t i = f; i <= l; ++i) {
        int32_t next, prev;
        if (f == l) {
            // First and last point stand for the same place on the outline and get the same
            // neighbours. With f = 0 and l = 4, points 0 and 4 both get next 1 and prev 3. Point 1
            // gets prev 4 rather than 0, so that pt is the closing point's type and not kStart.
            next = prev = i;
        } else if (i == f || i == l) {
            next = f + 1;
            prev = l - 1;
        } else {
            next = i + 1;
            prev = (i == f + 1) ? l : i - 1;
        }
        point_detail &r = rec[i];
        const int16_t ke = types[i];
        r.ke = ke;
        // kStart says nothing about the shape at the start, so the closing point's type stands in;
        // the biarc test below needs it to recognise a curve there.
        r.start_kind = (i == f) ? types[l] : ke;
        r.X = xs[i];
        r.Y = ys[i];
        r.C = w.C[i];
        r.S = w.S[i];
        r.G = w.G[i];
        r.C0 = w.C0[i];
        r.S0 = w.S0[i];
        r.DS = w.DS[i];
        // A single point has no chord; it gets a fixed unit direction and length 0.
        if (f == l) {
            r.C0 = 1.0f;
            r.S0 = 0.0f;
            r.DS = 0.0f;
        }
        float len, ux, uy;
        unit_direction(&xs[i], &ys[i], &xs[next], &ys[next], &len, &ux, &uy);
        // The straight distance is the default and is replaced by the sum of the arcs when a biarc
        // is found.
        r.weg = len;

        const int16_t nt = types[next];
        const int16_t pt = types[prev];
        // A biarc is tried when either end of the piece is a curve point; other pieces stay
        // straight. A next point that is no curve point has no usable tangent of its own on this
        // side, so the arrival tangent is used.
        if (r.start_kind == kCurve || nt == kCurve) {
            Dir ti = tan(i);
            Dir tn = (nt == kCurve) ? tan(next) : arrival(next);
            float xh, yh, r1, xm1, ym1, r2, xm2, ym2;
            int32_t failed = 1;
            tangent_circles(&xs[i], &ys[i], &ti.x, &ti.y, &xs[next], &ys[next], &tn.x, &tn.y, &xh, &yh,
                            &r1, &xm1, &ym1, &r2, &xm2, &ym2, &failed);
            if (!failed) {
                r.circles = 1;
                r.xh = xh;
                r.yh = yh;
                r.r1 = r1;
                r.xm1 = xm1;
                r.ym1 = ym1;
                r.r2 = r2;
                r.xm2 = xm2;
                r.ym2 = ym2;
                // The chord direction serves as the direction at the joint: the first arc turns
                // from ti to the chord, the second from the chord to tn. Arc length is turn times
                // radius, and both can be negative, so a turn of 0.5 radian on radius -100 counts
                // as 50.
                const float ai = std::atan2(ti.y, ti.x);
                const float an = std::atan2(tn.y, tn.x);
                const float ac = std::atan2(w.S0[i], w.C0[i]);
                float d1, d2;
                angle_difference(&ai, &ac, &d1);
                angle_difference(&ac, &an, &d2);
                r.arc1 = std::fabs(d1 * r1);
                r.arc2 = std::fabs(d2 * r2);
                r.weg = r.arc1 + r.arc2;
            }
        }

        // A corner has independent incoming and outgoing directions, each chosen by the neighbour
        // on that side: a fitted tangent next to a curve point, a freshly computed chord next to a
        // corner or tangent point, the stored chord otherwise.
        if (ke == kCorner) {
            if (pt == kCurve) {
                const Dir a = arrival(i);
                r.cein = a.x;
                r.sein = a.y;
            } else if (pt == kCorner || pt == kTangent) {
                const Dir d = chord(prev, i);
                r.cein = d.x;
                r.sein = d.y;
            } else {
                r.cein = w.C0[prev];
                r.sein = w.S0[prev];
            }
            // The outline goes on from the start after the closing point, so at l the outgoing
            // direction is read from the entries of f.
            const int32_t j = (i == l) ? f : i;
            if (nt == kCurve) {
                r.caus = w.C[j];
                r.saus = w.S[j];
            } else if (nt == kCorner || nt == kTangent) {
                const Dir d = chord(i, next);
                r.caus = d.x;
                r.saus = d.y;
            } else {
                r.caus = w.C0[j];
                r.saus = w.S0[j];
            }
        } else if (ke == kStart) {
            if (nt == kCurve) {
                r.caus = w.C[i];
                r.saus = w.S[i];
            } else {
                r.caus = w.C0[i];
                r.saus = w.S0[i];
            }
            // If the contour closes on a curve point, it passes smoothly through the start and
            // arrives with the start's own tangent. Otherwise it arrives along the chord stored at
            // l - 1, which ends at the closing point.
            if (types[l] == kCurve) {
                r.cein = w.C[i];
                r.sein = w.S[i];
            } else {
                r.cein = w.C0[prev];
                r.sein = w.S0[prev];
            }
        } else if (ke == kCurve || ke == kTangent) {
            // Equal directions on both sides make dphi 0 for these points.
            r.cein = r.caus = w.C[i];
            r.sein = r.saus = w.S[i];
        }

        // What follows concerns curve points only and needs real neighbours.
        if (ke != kCurve || f == l)
            continue;

        // Inflection: does the bend change sense at i?
        const bool p_on = pt == kCorner || pt == kCurve || pt == kTangent;
        // A corner before the point is accepted only when a curve or tangent point follows.
        // Between two corners both codes stay 0, so no inflection is reported.
        const bool p_curve = pt == kCurve || pt == kTangent;
        int32_t s1 = 0, s2 = 0;
        if (p_on && (nt == kCurve || nt == kTangent)) {
            s1 = between(prev, tan(prev), tan(i));
            s2 = between(i, tan(i), tan(next));
        } else if (p_curve && nt == kCorner) {
            s1 = between(prev, tan(prev), tan(i));
            s2 = between(i, tan(i), arrival(next));
        }
        // Both codes must be non-zero and different; a 0 on either side never counts as a change.
        r.infl = (s1 != s2 && s1 * s2 != 0) ? 1 : 0;

        // Resemblance: does the curve point behave like a corner or a tangent point?
        // The array predecessor, or the cyclic one where that would lie
        // before the contour (a list whose contour opens on a curve point).
        const int32_t q = (i == f) ? prev : i - 1;
        // At f + 1 this reads the start's entry, while pt and the islike mark below use the
        // closing point.
        const int32_t A = between(q, tan(q), tan(i));
        const int32_t B = between(i, tan(i), nt == kCorner ? arrival(next) : tan(next));
        struct Row { int16_t pt, nt; int32_t prev, self, next; };
        // Keyed by the types before and after the point. The last three columns are the islike
        // values for the predecessor, the point and the successor; 0 leaves that neighbour's
        // record alone.
        static const Row table[] = {
            {kCurve, kCurve, kTangent, kCorner, kTangent},
            {kCurve, kTangent, kTangent, kCorner, kCorner},
            {kCurve, kCorner, kTangent, kCorner, kCorner},
            {kTangent, kCurve, kCorner, kCorner, kTangent},
            {kTangent, kTangent, kCorner, kCorner, kCorner},
            {kTangent, kCorner, kCorner, kCorner, 0},
            {kCorner, kCurve, 0, kCorner, kTangent},
            {kCorner, kTangent, 0, kCorner, kCorner},
            {kCorner, kCorner, 0, kCorner, 0},
        };
        const Row *row = nullptr;
        for (const Row &t : table)
            if (t.pt == pt && t.nt == nt)
                row = &t;
        // Both sides gave 0. Between a corner and a curve point, for example, the point becomes
        // kCorner, the next one kTangent, and the corner before it is not touched.
        if (A == 0 && B == 0 && row != nullptr) {
            if (row->prev)
                rec[prev].islike = row->prev;
            rec[i].islike = row->self;
            if (row->next)
                rec[next].islike = row->next;
        } else if (A == 0) {
            // Only the incoming side gave 0, so the point resembles a tangent point. A 0 on the
            // outgoing side alone marks nothing here; before l, a following curve point meets the
            // same piece again as its own A.
            if (pt == kCurve) {
                rec[prev].islike = kTangent;
                rec[i].islike = kTangent;
            } else if (pt == kTangent || pt == kCorner) {
                rec[prev].islike = kCorner;
                rec[i].islike = kTangent;
            }
        }
    }
}

}  // namespace

point_detail *vqdetail(const int32_t *n, const int16_t *directory, const int16_t *types,
                       const float *xs, const float *ys)
{
    const int32_t count = *n;
    const int32_t bytes = static_cast<int32_t>(sizeof(point_detail)) * (count > 0 ? count : 0);
    point_detail *rec = static_cast<point_detail *>(zyvmalloc(bytes));
    Work w;
    // The columns are not requested when the records failed; release then meets null pointers
    // only.
    if (rec == nullptr || !w.alloc(count)) {
        std::printf("vqdetail: malloc failed.");
        free_and_null(&rec);
        w.release();
        return nullptr;
    }
    int32_t contours = 0, last_point = 0;
    count_contours(directory, &contours, &last_point);
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t orientation = 0, cls = 0, first = 0, last = 0, status = 0;
        vq4poi(directory, &k, &orientation, &cls, &first, &last, &status);
        // A directory that reaches beyond the points counts as a bad contour.
        if (status == 0 && (first < 1 || last < first || last > count))
            status = 1;
        // One bad contour discards the whole result, including the contours already analysed.
        if (status != 0) {
            std::printf("<vqdetail> bad status vq4poi %d, exiting \n", status);
            free_and_null(&rec);
            w.release();
            return nullptr;
        }
        fit_curve_runs(&first, &last, types, xs, ys, w.C, w.S, w.G, w.C0, w.S0, w.DS);
        // The directory counts points from 1 and the pass from 0: first 1 and last 5 become 0 and
        // 4.
        ContourPass pass{types, xs, ys, w, rec, first - 1, last - 1};
        pass.run();
    }
    for (int32_t i = 0; i < count; ++i) {
        point_detail &r = rec[i];
        // Cross and dot product of the two directions give the signed turn. Incoming (1, 0) and
        // outgoing (0, 1) give cross 1 and dot 0, a turn of plus a quarter circle.
        const double cross = static_cast<double>(r.cein) * r.saus - static_cast<double>(r.sein) * r.caus;
        const double dot = static_cast<double>(r.sein) * r.saus + static_cast<double>(r.cein) * r.caus;
        r.dphi = static_cast<float>(std::atan2(cross, dot));
    }
    w.release();
    return rec;
}

void free_detail(point_detail **array)
{
    free_and_null(array);
}

int32_t print_detail(const int32_t *n, point_detail *const *array)
{
    std::printf("ind  ke       X       Y   C      S      G      C0      S0        DS   sein   cein   "
                "saus   caus    wrein   wraus   dphideg weg\n");
    const double deg = 180 / 3.1415;
    for (int32_t i = 0; i < *n; ++i) {
        const point_detail &r = (*array)[i];
        // The printed index starts at 0, so row 0 is the record that detail_weg and the other
        // readers reach with index 1.
        std::printf("%3d  %2d  %6.0f  %6.0f  %5.2f  %5.2f  %5.2f  %5.2f   %5.2f  %6.0f  %5.2f  %5.2f  "
                    "%5.2f  %5.2f  %6.0f  %6.0f  %6.0f %6.0f",
                    i, r.ke, r.X, r.Y, r.C, r.S, r.G, r.C0, r.S0, r.DS, r.sein, r.cein, r.saus, r.caus,
                    std::atan2(r.sein, r.cein) * deg, std::atan2(r.saus, r.caus) * deg, r.dphi * deg,
                    r.weg);
        if (r.ke == kCurve && r.infl == 1)
            std::printf(" Infl. ");
        // Tangent and corner neighbours may carry an islike mark as well; the dump shows it for
        // curve points only.
        if (r.ke == kCurve && r.islike != 0)
            std::printf(" islike %d", r.islike);
        std::printf("\n");
        if (r.circles == 1)
            std::printf("   circles: xh %6.0f  yh %6.0f  r1 %6.0f  xm1 %6.0f  ym1 %6.0f  r2 %6.0f  "
                        "xm2 %6.0f  xm2 %6.0f  \n",
                        r.xh, r.yh, r.r1, r.xm1, r.ym1, r.r2, r.xm2, r.ym2);
    }
    return *n;
}

void detail_weg(point_detail *const *array, const int32_t *i, float *value)
{
    *value = (*array)[*i - 1].weg;
}

void detail_terms(point_detail *const *array, const int32_t *i, float *C, float *S, float *G,
                  float *C0, float *S0, float *DS, float *sein, float *cein, float *saus,
                  float *caus, float *in_angle, float *out_angle, float *dphi)
{
    // The two angles are derived here, in radians, while dphi is the stored turn. It is not simply
    // their difference: incoming 170 and outgoing -170 degrees make a turn of 20, not -340.
    const point_detail &r = (*array)[*i - 1];
    *C = r.C;
    *S = r.S;
    *G = r.G;
    *C0 = r.C0;
    *S0 = r.S0;
    *DS = r.DS;
    *sein = r.sein;
    *cein = r.cein;
    *saus = r.saus;
    *caus = r.caus;
    *in_angle = std::atan2(r.sein, r.cein);
    *out_angle = std::atan2(r.saus, r.caus);
    *dphi = r.dphi;
}

void detail_inflection(point_detail *const *array, const int32_t *i, int32_t *flag)
{
    *flag = (*array)[*i - 1].infl;
}
