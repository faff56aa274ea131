// The result builder: the last step of every engine run turns the pair,
// segment and line tables and the point flags into the uniform stem list of
// the result table (types 1, 2, 5, 8, 9, 10, 11 in that order) and the
// lists of marked points.
#pragma once

#include "stems/stem_tables.h"

#include <cstdint>

// Fills every count and array of the result table; reorders the pair table
// so that each run of pairs with the same first edge starts with its
// longest partner.  0, or 1020 when the stems outnumber the table's entries
// (one per point); the stem counts then stay 0.
int32_t stem_build_result(const StemPointTable *points, const StemLineTable *lines,
                          const StemSegmentTable *segments, StemPairTable *pairs,
                          StemResultTable *result);

// Mean distance between the two edges of a diagonal pair, P1 P2 the first
// edge and P3 P4 the second: each end from the other edge's line.
double stem_segment_pair_width(const double x[4], const double y[4]);
