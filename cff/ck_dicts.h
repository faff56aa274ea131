// Initialisers of the kit's records, and the glyph-metrics callback set.
#pragma once

#include "cff/ck_records.h"

// Every field unset or at its CFF default; strings null, counts 0.
void ck_init_private(ck_private *pd);
void ck_init_font_dict(ck_font_dict *fd);
// Also initialises each of the FDArray.cnt font dictionaries FDArray.array
// points at (the pointer and count themselves are kept).
void ck_init_top_dict(ck_top_dict *top);
void ck_init_glyph_info(ck_glyph_info *info);

// A callback set whose direct context must be a ck_glyph_metrics record: it
// leaves the glyph's advance and exact bounds (curve extremes included) there.
extern const ck_glyph_callbacks ck_glyph_metrics_callbacks;
