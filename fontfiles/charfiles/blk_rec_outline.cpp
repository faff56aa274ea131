// Record writers for outlines: cubic and quadratic ("be"), Pelion ("vq"),
// with special points ("RO") and bare points ("SB").
#include "fontfiles/charfiles/blk_records.h"

#include "fontfiles/charfiles/blk_cmd.h"
#include "fontfiles/charfiles/jj_char_codec.h"
#include "outline/contour_directory.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Converts one outline character between arrays of point types and coordinates and its packed
// form: a point list, a float header and a contour directory. The public routines pass their kind
// to run, where a command word from that kind's list packs and anything else unpacks. Packing
// shifts and scales coordinates into positive 16-bit values, which leaves the signs free to carry
// the point type; unpacking reverses this from the scale and minimum in the header. Header and
// directory are built in copies, so a failed pack leaves the caller's as they were, though the
// point list may be partly written.
enum Kind { BE, VQ, RO, SB };

// Indexed by Kind, so the rows must keep the order of that enum; nullptr ends each search.
const char *const kPacking[][9] = {
    {"write", "new", "WRITE", "NEW", nullptr},
    {"WRITE", "NEW", "APP", "write", "new", "app", "check", "CHECK", nullptr},
    {"WRITE", "NEW", "write", "new", nullptr},
    {"WRITE", "NEW", "write", "new", nullptr},
};

bool packs(Kind kind, const char *cmd, int32_t len)
{
    for (const char *const *w = kPacking[kind]; *w; ++w)
        if (blk_command_is(cmd, len, *w))
            return true;
    return false;
}

double rha(double v)
{
    return (double)JJRoundHalfAway(v);
}

// Scale that brings the metrics and the two extents into 16 bits.
double scale_of(const float *v)
{
    double m = 0;
    for (int k = BLK_V_METRICS_FIRST; k <= BLK_V_YMAX; ++k)
        m = std::fmax(m, std::fabs((double)v[k]));
    // Stored coordinates count from 1, hence the added 1: a width of 32767 needs the value 32768
    // and so already forces scale 2.
    m = std::fmax(m, std::fabs((double)v[BLK_V_XMAX] - v[BLK_V_XMIN] + 1));
    m = std::fmax(m, std::fabs((double)v[BLK_V_YMAX] - v[BLK_V_YMIN] + 1));
    // An extent of 40000 gives 1 + 1 = 2. An exact multiple takes one step more than needed: 65534
    // gives 3.
    return m > 32767 ? std::floor(m / 32767) + 1 : 1;
}

bool point_type_ok(int16_t t)
{
    return t >= kStart && t <= kTangent;
}

int32_t pack(Kind kind, int16_t *work, int32_t work_cap, float *hv, int16_t *dir, int32_t dir_cap,
             const int16_t *types, float *x, const float *y, int32_t point_cap)
{
    const int32_t head = blk_record_head(hv);
    if (!head)
        return BLK_READ_FAILED;
    const int32_t h = (int32_t)hv[RWS_H_SLOT2];
    float H[RWS_HEADER_SLOTS];
    std::memcpy(H, hv, sizeof H);
    float *V = H + h - 1;  // V[k] is header value h + k
    const int32_t n = blk_truncated(V[BLK_V_POINT_COUNT]);
    if (n < 0 || n > point_cap || dir_cap < 2)
        return BLK_FULL;

    double xoff = 0, yoff = 0;
    if (kind == BE) {
        float xmin, xmax, ymin, ymax;
        minmax_points(types, x, &n, &xmin, &xmax);
        minmax_points(types, y, &n, &ymin, &ymax);
        // BE measures its extents from the points: x from 20 to 120 and y from -10 to 50 are
        // entered as 0, 100, -10 and 50. The other kinds take theirs from the header.
        V[BLK_V_XMIN] = 0;
        V[BLK_V_XMAX] = (float)rha((double)xmax - xmin);
        V[BLK_V_YMIN] = (float)rha(ymin);
        V[BLK_V_YMAX] = (float)rha(ymax);
        xoff = xmin;
        yoff = ymin;
    } else {
        xoff = V[BLK_V_XMIN];
        V[BLK_V_XMAX] -= V[BLK_V_XMIN];
        V[BLK_V_XMIN] = 0;
    }
    const double S = scale_of(V);
    if (S > 32767)
        return BLK_FULL;
    if (kind != BE || S != 1) {
        for (int k = BLK_V_METRICS_FIRST; k <= BLK_V_YMAX; ++k)
            V[k] = (float)rha(V[k] / S);
    }
    if (kind == BE && S != 1) {
        // The offsets are moved to multiples of S, because unpack knows the minimum only in its
        // rounded form: ymin 1001 at scale 2 is stored as 501, so the offset must be 1002, the
        // value unpack gets back.
        xoff = rha(xoff / S) * S;
        yoff = rha(yoff / S) * S;
    }
    if (kind != BE)
        yoff = (double)V[BLK_V_YMIN] * S;
    V[BLK_V_SCALE] = (float)S;

    // The directory: completed (BE), rebuilt (VQ, RO) or empty (SB), in a
    // copy until the pack has succeeded.
    std::vector<int16_t> D((size_t)dir_cap);
    int64_t used = blk_joined(dir);
    if (used >= 2 && used <= dir_cap)
        std::memcpy(D.data(), dir, 2 * (size_t)used);
    else
        blk_split(2, D.data());
    int32_t st = 0;
    if (kind == VQ || kind == RO) {
        build_contour_directory(types, x, y, &n, D.data(), &dir_cap, &st);
        if (st)
            return st;
        if (kind == VQ) {
            int32_t c, last;
            count_contours(D.data(), &c, &last);
            V[BLK_V_POINT_COUNT] = (float)last;
        }
    } else if (kind == SB) {
        blk_split(2, D.data());
    }

    const int64_t pl = 2 * (int64_t)n + 2;
    if (pl > work_cap)
        return BLK_FULL;
    blk_split((int32_t)pl, work);
    int32_t contour = 0, first = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int16_t t = types[i];
        // The added 1 keeps the smallest coordinate at 1. A 0 could not carry a sign for the point
        // type, and in RO a first word of 0 marks a special point.
        const double mx = ((double)x[i] - xoff) / S + 1, my = ((double)y[i] - yoff) / S + 1;
        int16_t *w = work + 2 + 2 * i;
        if (kind == RO && t < 0) {
            // A special point keeps only its y, neither shifted nor scaled; unpack returns it with
            // type -1 and x = 0 whatever it had before.
            w[0] = 0;
            w[1] = (int16_t)JJPointWord(y[i], false);
            continue;
        }
        bool nx = t == kStart || t == kCorner, ny = t == kCorner || t == kTangent;
        // A tangent that does not follow a curve point gets both signs, and so reads back as a
        // corner.
        if (kind == BE && t == kTangent && (i == 0 || types[i - 1] != kCurve))
            nx = true;
        if (!point_type_ok(t))
            nx = ny = false;
        w[0] = JJPointWord(mx, nx);
        w[1] = JJPointWord(my, ny);
        // A contour closes at the last point or just before the next start. With 7 points and
        // starts at 0 and 4 the calls carry first 0, count 4 and then first 4, count 3.
        if (kind == BE && (i + 1 == n || types[i + 1] == kStart)) {
            int32_t k = ++contour, count = i - first + 1;
            rwsrec_be_contour(&k, &first, &count, D.data(), &dir_cap, &st);
            if (st)
                return st;
            first = i + 1;
        }
    }
    int32_t contours = 0, last = 0;
    count_contours(D.data(), &contours, &last);
    // A count this large does not fit a signed 16-bit word, so minus the number of contours goes
    // in instead; unpack adds up the points from the directory. SB has an empty directory and must
    // keep the count itself.
    if (n > 32767 && kind != SB)
        V[BLK_V_POINT_COUNT] = (float)-contours;
    const int64_t cl = blk_joined(D.data());
    blk_split((int32_t)(pl + head + cl), &H[RWS_H_SLOT0], &H[RWS_H_SLOT1]);

    // Nothing can fail from here on, so the copies may now replace the caller's header and
    // directory.
    std::memcpy(hv, H, sizeof H);
    std::memcpy(dir, D.data(), 2 * (size_t)cl);
    // The header now says that x begins at 0, so the caller's x values are moved to agree with it;
    // y stays as it is.
    if (kind != BE && xoff != 0)
        for (int32_t i = 0; i < n; ++i)
            x[i] = (float)(x[i] - xoff);
    return 0;
}

int32_t unpack(Kind kind, const int16_t *work, int32_t work_cap, float *hv, const int16_t *dir,
               int32_t dir_cap, int16_t *types, float *x, float *y, int32_t point_cap)
{
    if (!blk_record_head(hv))
        return BLK_READ_FAILED;
    float *V = hv + (int32_t)hv[RWS_H_SLOT2] - 1;
    const int64_t pl = work_cap >= 2 ? blk_joined(work) : 0;
    if (pl < 2 || pl > work_cap)
        return BLK_READ_FAILED;
    int64_t n = 0;
    if (kind == SB) {
        n = blk_truncated(V[BLK_V_POINT_COUNT]);
    } else {
        const int64_t cl = dir_cap >= 2 ? blk_joined(dir) : 0;
        if (cl < 2 || cl > dir_cap || (cl - 2) % 6)
            return BLK_READ_FAILED;
        for (int64_t k = 1; 6 * k + 2 <= cl; ++k) {
            // Entries are six words long after the two length words, with the point count in the
            // last one: index 7 for the first contour, 13 for the second.
            if (dir[6 * k + 1] < 0)
                return BLK_READ_FAILED;
            n += dir[6 * k + 1];
        }
    }
    if (n < 0)
        return BLK_READ_FAILED;
    if (n > point_cap)
        return BLK_FULL;
    if (2 * n + 2 > pl)
        return BLK_READ_FAILED;

    // Taken before the loop below multiplies the same header values by S. A stored minimum of 501
    // at scale 2 would otherwise enter the y formula as 1002 and be doubled again.
    const int64_t S = blk_truncated(V[BLK_V_SCALE]),
                  X0 = kind == BE ? blk_truncated(V[BLK_V_XMIN]) : 0,
                  Y0 = blk_truncated(V[BLK_V_YMIN]);
    for (int k = BLK_V_METRICS_FIRST; k <= BLK_V_YMAX; ++k)
        V[k] = (float)((double)V[k] * (double)S);
    V[BLK_V_POINT_COUNT] = (float)n;
    for (int64_t i = 0; i < n; ++i) {
        const int16_t sx = work[2 + 2 * i], sy = work[3 + 2 * i];
        if (kind == RO && sx == 0) {
            types[i] = -1;
            x[i] = 0;
            y[i] = sy;
            continue;
        }
        if (kind == BE)
            types[i] = sx < 0 && sy > 0   ? kStart
                       : sx < 0 && sy < 0 ? kCorner
                       : sx > 0 && sy < 0 ? kTangent
                                          : kCurve;
        else
            types[i] = JJPointTypeOf(sx, sy);
        x[i] = (float)(S * (std::abs((int64_t)sx) - 1 - X0));
        y[i] = (float)(S * (std::abs((int64_t)sy) - 1 + Y0));
    }
    // Metrics and coordinates are back in full units, so a later pack must not find the old scale;
    // SB keeps the one from the record.
    if (kind != SB)
        V[BLK_V_SCALE] = 1;
    return 0;
}

void run(Kind kind, const char *cmd, int16_t *work, const int32_t *work_cap, float *hv,
         int16_t *dir, const int32_t *dir_cap, int16_t *types, float *x, float *y,
         const int32_t *point_cap, int32_t *status, int32_t len)
{
    int32_t st = BLK_FULL;
    if (work && work_cap && hv && dir && dir_cap && types && x && y && point_cap) {
        st = packs(kind, cmd, len)
                 ? pack(kind, work, *work_cap, hv, dir, *dir_cap, types, x, y, *point_cap)
                 : unpack(kind, work, *work_cap, hv, dir, *dir_cap, types, x, y, *point_cap);
    }
    if (status)
        *status = st;
}

}  // namespace

void rwsrec_be_contour(const int32_t *contour, const int32_t *first, const int32_t *count,
                       int16_t *dir, const int32_t *dir_cap, int32_t *status)
{
    int32_t st = 0;
    const int64_t used = blk_joined(dir);
    const int64_t contours = used >= 2 ? (used - 2) / 6 : 0;
    if (6 * contours + 2 > *dir_cap) {
        st = BLK_FULL;
    } else if (contours == 0) {
        blk_split(2, dir);
    } else if (*contour >= 1 && *contour <= contours) {
        // A point list with more contours than its directory knows: the
        // extra ones have no entry to complete.
        int16_t *e = dir + 6 * *contour - 4;
        // The entry holds the 1-based word where the contour's points begin, behind the two length
        // words: point 0 is at word 3, point 4 at word 11. Words e[2] and e[3] are left untouched.
        blk_split(2 * *first + 3, e);
        e[4] = 0;
        e[5] = (int16_t)*count;
    }
    if (status)
        *status = st;
}

void rwsrec_be(const char *cmd, int16_t *work, const int32_t *work_cap, float *hv, int16_t *dir,
               const int32_t *dir_cap, int16_t *types, float *x, float *y,
               const int32_t *point_cap, int32_t *status, int32_t len)
{
    run(BE, cmd, work, work_cap, hv, dir, dir_cap, types, x, y, point_cap, status, len);
}

void rwsrec_vq(const char *cmd, int16_t *work, const int32_t *work_cap, float *hv, int16_t *dir,
               const int32_t *dir_cap, int16_t *types, float *x, float *y,
               const int32_t *point_cap, int32_t *status, int32_t len)
{
    run(VQ, cmd, work, work_cap, hv, dir, dir_cap, types, x, y, point_cap, status, len);
}

void rwsrec_ro(const char *cmd, int16_t *work, const int32_t *work_cap, float *hv, int16_t *dir,
               const int32_t *dir_cap, int16_t *types, float *x, float *y,
               const int32_t *point_cap, int32_t *status, int32_t len)
{
    run(RO, cmd, work, work_cap, hv, dir, dir_cap, types, x, y, point_cap, status, len);
}

// With no contour entries to add up, unpacking SB depends on the point count in the header being
// right; a negative one is refused.
void rwsrec_sb(const char *cmd, int16_t *work, const int32_t *work_cap, float *hv, int16_t *dir,
               const int32_t *dir_cap, int16_t *types, float *x, float *y,
               const int32_t *point_cap, int32_t *status, int32_t len)
{
    run(SB, cmd, work, work_cap, hv, dir, dir_cap, types, x, y, point_cap, status, len);
}
