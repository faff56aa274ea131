// Conversion options record, outline location record and two small helpers
// shared by the conversion and editing layer.
#pragma once

#include <cstdint>

// Options that steer conversions between outline kinds.  Tolerances are
// lengths at the 15000 units-per-em working scale (tex is a percentage).
struct rwb_ocp {
    uint32_t flags;  // carried, stored and compared only
    float tdo;       // double-point tolerance
    float tex;       // extreme-point tolerance (percent of the chord)
    float tol;       // outline tolerance
};

// A place on an outline.
struct rwb_location {
    int32_t point;    // -1 when nothing is located
    int32_t contour;  // -1 when nothing is located
    float x;
    float y;
};

// Defaults: flags 0, tdo 1.0, tex 30.0, tol 15.0.  A null record stays null.
rwb_ocp *rwb_ocp_init(rwb_ocp *ocp);
rwb_ocp *rwb_ocp_init_tol(float tol, rwb_ocp *ocp);
rwb_ocp *rwb_ocp_init_values(float tdo, float tex, float tol, rwb_ocp *ocp);
// 0 when both exist and every field is equal, 1 otherwise (NaN differs).
int rwb_ocp_compare(const rwb_ocp *a, const rwb_ocp *b);

void rwb_location_init(rwb_location *location);
// 1 when all four fields are equal, else 0 (the opposite sense of
// rwb_ocp_compare).  Both records must exist.
int rwb_location_equal(const rwb_location *a, const rwb_location *b);

// Upper and lower 16 bits of *value (counterpart of pack_16_16).
void split_16_16(const uint32_t *value, int32_t *high, int32_t *low);

// Point at parameter t of the quadratic segment start (x0, y0), end (x2, y2),
// control (x1, y1).  t is not clamped.
void qbezier_point(float x0, float y0, float x2, float y2, float x1, float y1,
                   float t, float *x, float *y);

