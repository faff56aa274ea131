/*
 * Applies linear maps and shifts to a character's points in place. Translation and the change of
 * units go through rwb_transform_range, which checks the range and can refresh the header.
 * rwb_scale instead works on the points and the header slots directly.
 */
#include "outline/char_transforms.h"

void rwb_transform_range(rws_char *ch, int32_t first, int32_t last, int32_t update, float a,
                         float b, float c, float d, float e, float f)
{
    if (ch == nullptr || ch->types == nullptr || ch->point_count <= 0 || last < first ||
        first < 0 || last >= ch->point_count || last >= ch->point_capacity)
        return;
    for (int32_t i = first; i <= last; ++i) {
        // Both old coordinates are read first because each new one needs both. With a = 0, b = 1,
        // c = -1, d = 0 and no shift, (3, 4) becomes (-4, 3).
        const float x = ch->xs[i], y = ch->ys[i];
        ch->xs[i] = a * x + c * y + e;
        ch->ys[i] = b * x + d * y + f;
    }
    if (update)
        rws_char_update_header(ch, 0, 0);
}

void rwb_transform(rws_char *ch, int32_t update, float a, float b, float c, float d, float e,
                   float f)
{
    if (ch == nullptr || ch->point_count <= 0)
        return;
    rwb_transform_range(ch, 0, ch->point_count - 1, update, a, b, c, d, e, f);
}

void rwb_translate_range(rws_char *ch, int32_t first, int32_t last, int32_t update, float dx,
                         float dy)
{
    rwb_transform_range(ch, first, last, update, 1.0f, 0.0f, 0.0f, 1.0f, dx, dy);
}

void rwb_translate(rws_char *ch, int32_t update, float dx, float dy)
{
    rwb_transform(ch, update, 1.0f, 0.0f, 0.0f, 1.0f, dx, dy);
}

void rwb_scale(rws_char *ch, int32_t update, float sx, float sy)
{
    if (ch == nullptr)
        return;
    if (ch->xs != nullptr) {
        const int32_t n = ch->point_count < ch->point_capacity ? ch->point_count
                                                               : ch->point_capacity;
        for (int32_t i = 0; i < n; ++i) {
            ch->xs[i] *= sx;
            ch->ys[i] *= sy;
        }
    }
    if (update && ch->header != nullptr) {
        float *h = ch->header;
        // Relies on the slots from RWS_H_LSB to RWS_H_XMAX being consecutive horizontal values.
        // The width is then rebuilt as the sum of its three scaled parts.
        for (int slot = RWS_H_LSB; slot <= RWS_H_XMAX; ++slot)
            h[slot] *= sx;
        h[RWS_H_YMIN] *= sy;
        h[RWS_H_YMAX] *= sy;
        h[RWS_H_WIDTH] = h[RWS_H_LSB] + h[RWS_H_BOX_WIDTH] + h[RWS_H_RSB];
    }
}

int32_t rwb_set_units(rws_char *ch, int32_t units)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    int32_t status = 0;
    // A character without units counts as having the target ones already.
    const int32_t old = rws_char_get_units(ch, units);
    if (old == units || units <= 0) {
        ch->status = 0;
        return 0;
    }
    // Going from 1000 to 2048 units gives a factor of 2.048.
    const float f = static_cast<float>(units) / static_cast<float>(old);
    status = rws_char_set_metrics(ch, ch->code, ch->advance_width * f, ch->lsb * f,
                                  ch->vertical_advance * f, ch->tsb * f);
    // Points and units change only after the metrics were stored, so a failure there leaves both
    // as they were.
    if (status == 0) {
        rwb_transform(ch, 1, f, 0.0f, 0.0f, f, 0.0f, 0.0f);
        rws_char_set_units(ch, units);
    }
    ch->status = status;
    return status;
}
