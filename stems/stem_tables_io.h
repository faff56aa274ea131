// Loading the engine's width lists, alignment heights and point table from
// an outside caller's parameter table and character object, and writing
// the point table back into a character object.
#pragma once

#include "stems/stem_records.h"
#include "stems/stem_tables.h"
#include "stems/stem_widths_cluster.h"

#include <cstdint>

struct rws_char;

enum { STEM_ERR_NO_ROOM = 17 };

// Kind 1..7 selects the (count, marks, values, values2) parameters; other
// kinds leave the list alone.  The list's old storage is released.
int32_t width_list_from_table(StemWidthList *list, const StemParamTable *table, int32_t kind);
int32_t width_lists_import7(StemWidthList *lists[7], const StemParamTable *table);
// Imports the seven lists and sets each list's width_range entry.
int32_t width_lists_from_table(StemParams *params, StemWidthList *lists[7],
                               const StemParamTable *table);

// Extra heights: a 16-bit count and that many 16-bit heights, used with
// flags 0x40; size bounds what is read (a count beyond it is cut).
struct StemExtraHeights {
    const uint8_t *block;
    int32_t size;
};
int32_t fit_list_from_table(StemParams *params, const StemParamTable *table,
                            const StemExtraHeights *extra);

// 0, STEM_ERR_MEMORY, or STEM_ERR_RECORD for a record that contradicts
// itself (header slot, point count, directory), holds a point type outside
// kStart..kTangent or a coordinate that is not finite.
int32_t point_table_from_char(StemPointTable *points, const rws_char *record);
int32_t point_flags_from_types(StemPointTable *points, const int16_t *types);
// 0, or STEM_ERR_RECORD when the header's base slot leaves no room for the
// values or a box value is not finite.
int32_t header_to_point_table(StemPointTable *points, const float *header);
// 0, STEM_ERR_MEMORY, or STEM_ERR_RECORD for a directory longer than
// capacity words.
int32_t contours_from_directory(StemPointTable *points, const int16_t *directory,
                                int32_t capacity);

// 0, or STEM_ERR_NO_ROOM when the record has no room for the points or the
// directory.
int32_t point_table_to_char(const StemPointTable *points, rws_char *record);
void header_from_point_table(const StemPointTable *points, float *header);
int32_t contours_to_directory(const StemPointTable *points, int16_t *directory, int32_t capacity);
