// Walking the points of a Pelion character for drawing: every point with a
// tangent and an outgoing direction and the side sign of its contour goes
// to a callback, contour by contour.
#pragma once

#include <cstdint>

#include "outline/rws_char.h"

// (context, contour, point, type, x, y, tangent x, tangent y, out x, out y,
// sign); the answer is ignored.
typedef int32_t (*rwb_vq_point_fn)(void *context, int32_t contour, int32_t point, int32_t type,
                                   float x, float y, float tx, float ty, float ox, float oy,
                                   float sign);

// 0 walked, 100 no character or no memory.
int32_t rwb_walk_vq_curves(rws_char *ch, void *context, rwb_vq_point_fn callback);
// Reports points f..l (0-based) of one contour with the stored tangents tx,
// ty of the curve-run fit.  Returns 0.
int32_t rwb_walk_vq_contour(void *context, int32_t contour, int32_t f, int32_t l,
                            int32_t orientation, int32_t depth, const int16_t *types,
                            const float *xs, const float *ys, const float *tx, const float *ty,
                            rwb_vq_point_fn callback);
// Clamps *value to [-1, 1].
void rwb_clamp_unit(float *value);
