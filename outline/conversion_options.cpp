/*
 * Fills option and location records with starting values and compares them, the specialised
 * initialisers first running the plain one so that the defaults and the null check live in one
 * place, and adds two stand-alone helpers for packed halves and quadratic points.
 */
#include "outline/conversion_options.h"

#include <cstddef>

rwb_ocp *rwb_ocp_init(rwb_ocp *ocp)
{
    if (ocp == nullptr)
        return nullptr;
    ocp->flags = 0;
    ocp->tdo = 1.0f;
    ocp->tex = 30.0f;
    ocp->tol = 15.0f;
    return ocp;
}

rwb_ocp *rwb_ocp_init_tol(float tol, rwb_ocp *ocp)
{
    if (rwb_ocp_init(ocp) == nullptr)
        return nullptr;
    ocp->tol = tol;
    return ocp;
}

rwb_ocp *rwb_ocp_init_values(float tdo, float tex, float tol, rwb_ocp *ocp)
{
    if (rwb_ocp_init(ocp) == nullptr)
        return nullptr;
    ocp->tdo = tdo;
    ocp->tex = tex;
    ocp->tol = tol;
    return ocp;
}

int rwb_ocp_compare(const rwb_ocp *a, const rwb_ocp *b)
{
    if (a == nullptr || b == nullptr)
        return 1;
    // Written as "all equal" so that a NaN in any field counts as a difference.
    bool same = a->flags == b->flags && a->tdo == b->tdo && a->tex == b->tex && a->tol == b->tol;
    return same ? 0 : 1;
}

void rwb_location_init(rwb_location *location)
{
    if (location == nullptr)
        return;
    location->point = -1;
    location->contour = -1;
    location->x = 0.0f;
    location->y = 0.0f;
}

int rwb_location_equal(const rwb_location *a, const rwb_location *b)
{
    bool same = a->point == b->point && a->contour == b->contour && a->x == b->x && a->y == b->y;
    return same ? 1 : 0;
}

// Both halves come out as 0 to 65535, so a half packed from a negative number does not get its
// sign back: 0xffff0001 gives 65535 and 1.
void split_16_16(const uint32_t *value, int32_t *high, int32_t *low)
{
    *high = static_cast<int32_t>(*value >> 16);
    *low = static_cast<int32_t>(*value & 0xffffu);
}

void qbezier_point(float x0, float y0, float x2, float y2, float x1, float y1,
                   float t, float *x, float *y)
{
    // Horner form in extended precision, rounded once on store.
    long double lt = t;
    long double cx0 = x0, cx1 = x1, cx2 = x2;
    long double cy0 = y0, cy1 = y1, cy2 = y2;
    *x = static_cast<float>(cx0 - lt * (2 * (cx0 - cx1) - lt * (cx0 - 2 * cx1 + cx2)));
    *y = static_cast<float>(cy0 - lt * (2 * (cy0 - cy1) - lt * (cy0 - 2 * cy1 + cy2)));
}
