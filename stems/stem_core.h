// The stem engine core: runs the phases over an outline loaded into the
// work tables in a fixed order chosen by a mode word, and ends with the
// result builder.  One run at a time per process.
//
// Mode word (decoded in this order): a value above 9956 loses 10000 (the
// 10000 flag), then a value above 956 loses 1000 (the 1000 flag); -41 and
// -42 become -40 with diagonal kind 1 and 2; a negative value is kept as
// the negative mode and the word becomes 1..9 for -1..-9, 0 below -9.
// 0: recognition; 1, 2, 3: recognition and the final line recognition of
// all, curve-curve or curve-straight line stems; -1..-9 grid fitting; -10
// stem-preserving scaling; -20, -30, other values below -9 fitting with the
// scale factors x_factor and y_factor; -40..-42 recognition and the
// diagonal width change; -43 diagonal width change in the fitting passes.
#pragma once

#include "stems/stem_core_work.h"
#include "stems/stem_tables.h"

#include <cstdint>

// Decodes a mode word; info->word is what the caller's word holds after
// the run.
void stem_decode_mode(int16_t word, StemModeInfo *info);

// Runs the engine.  alignment_heights (four, may be null) are read only
// with the zone option, requested by a negative point_count.  0; 1004 out
// of memory; 1012, before anything changes, for a coordinate, length,
// factor or height that is not finite; 1021 when a run is already active;
// otherwise the status of the first phase that failed.  Everything the run obtained is released on
// every exit.
int32_t stem_core(int16_t *mode, StemPointTable *points, StemSegmentTable *segments,
                  StemLineTable *lines, StemPairTable *pairs, StemResultTable *result,
                  StemParams *params, StemCoordTable *coords, const float *alignment_heights);
