/*
 * Reports the points of a character's contours to a callback, with a tangent, an outgoing
 * direction and a side sign. rwb_walk_vq_curves checks the character, gets the curve tangents from
 * rwb_vq_work, then hands the point range of each usable contour to rwb_walk_vq_contour. There an
 * axis-parallel stored tangent is passed on for curve points; otherwise the directions to the
 * neighbouring points are averaged.
 */
#include "outline/vq_walker.h"

#include <cmath>

#include "outline/char_contours.h"
#include "outline/char_locate.h"
#include "outline/plane_geometry.h"
#include "outline/point_types.h"

void rwb_clamp_unit(float *value)
{
    // NaN fails both comparisons and stays as it is.
    if (*value > 1.0f)
        *value = 1.0f;
    else if (*value < -1.0f)
        *value = -1.0f;
}

int32_t rwb_walk_vq_contour(void *context, int32_t contour, int32_t f, int32_t l,
                            int32_t orientation, int32_t depth, const int16_t *types,
                            const float *xs, const float *ys, const float *tx, const float *ty,
                            rwb_vq_point_fn callback)
{
    if (l < f)
        return 0;
    float sign = orientation != 0 ? static_cast<float>(orientation) : 1.0f;
    // An odd depth turns the side over: orientation 1 gives -1 at depth 1 and 1 at depth 2.
    if (depth % 2 != 0)
        sign = -sign;
    // Closed means that the last point repeats the first exactly. Directions across the seam then
    // skip the duplicate, which would give a zero-length step.
    const bool closed = f != l && xs[l] == xs[f] && ys[l] == ys[f];
    auto direction = [&](int32_t a, int32_t b, float *ux, float *uy) {
        float len;
        unit_direction(&xs[a], &ys[a], &xs[b], &ys[b], &len, ux, uy);
    };
    for (int32_t k = f; k <= l; ++k) {
        if (k == l)
            sign = -sign;
        if (f == l)
            callback(context, contour, k, types[k], xs[k], ys[k], 1, 0, 1, 0, sign);
        // Wraps past the repeated closing point; the range tests below drop indices that fall
        // outside a short contour.
        const int32_t prev = k == f ? l - 1 : k - 1;
        const int32_t next = k == l ? f + 1 : k + 1;
        const bool beside_curve = (prev >= f && prev <= l && types[prev] == kCurve) ||
                                  (next >= f && next <= l && types[next] == kCurve);
        if (types[k] == kCurve || (types[k] == kTangent && beside_curve)) {
            float sx = tx[k], sy = ty[k];
            rwb_clamp_unit(&sx);
            rwb_clamp_unit(&sy);
            // A horizontal or vertical tangent is drawn as stored.
            if (sx == 0.0f || sy == 0.0f) {
                callback(context, contour, k, types[k], xs[k], ys[k], sx, sy, sx, sy, sign);
                continue;
            }
        }
        float ix = 0, iy = 0, ox = 0, oy = 0;
        if (k != f)
            direction(k - 1, k, &ix, &iy);
        else if (closed)
            direction(l - 1, f, &ix, &iy);
        if (k != l)
            direction(k, k + 1, &ox, &oy);
        else if (closed)
            direction(l, f + 1, &ox, &oy);
        // The sum of two unit vectors bisects them: (1, 0) and (0, 1) give (0.707, 0.707) once
        // normalised. Opposite directions cancel to zero, which falls back to (1, 0).
        float gx = ix + ox, gy = iy + oy;
        const float len = std::sqrt(gx * gx + gy * gy);
        if (len == 0.0f) {
            gx = 1;
            gy = 0;
        } else {
            gx /= len;
            gy /= len;
        }
        rwb_clamp_unit(&gx);
        rwb_clamp_unit(&gy);
        rwb_clamp_unit(&ox);
        rwb_clamp_unit(&oy);
        callback(context, contour, k, types[k], xs[k], ys[k], gx, gy, ox, oy, sign);
    }
    return 0;
}

int32_t rwb_walk_vq_curves(rws_char *ch, void *context, rwb_vq_point_fn callback)
{
    if (ch == nullptr || callback == nullptr)
        return RWS_NO_MEMORY;
    if (ch->point_count <= 0 || ch->types == nullptr)
        return 0;
    rwb_vq_work work(ch);
    if (!work.ok)
        return RWS_NO_MEMORY;
    const rwb_vq_fit fit = work.fit();
    const int32_t contours = rws_char_contour_count(ch);
    for (int32_t i = 0; i < contours; ++i) {
        int32_t orientation = 0, depth = 0, points = 0, f = 0;
        // A contour whose range runs past the point arrays is skipped, and the walk goes on with
        // the next.
        if (rws_char_contour(ch, i, 0, &orientation, &depth, nullptr, &points, &f) == nullptr ||
            f + points > ch->point_count)
            continue;
        rwb_walk_vq_contour(context, i, f, f + points - 1, orientation, depth, ch->types, ch->xs,
                            ch->ys, fit.tx, fit.ty, callback);
    }
    return 0;
}
