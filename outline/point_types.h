#ifndef GW_OUTLINE_POINT_TYPES_H
#define GW_OUTLINE_POINT_TYPES_H

#include <cstdint>

// Point type codes of the shared point list.
const int16_t kStart = 12;   // first point of a contour
const int16_t kCorner = 13;  // corner point
const int16_t kCurve = 14;   // curve point (cubic: off-curve control)
const int16_t kTangent = 15; // smooth point

#endif
