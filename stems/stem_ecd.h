// Width change of the diagonal stems of one outline (result types 5 and
// 11): each edge line of a stem moves parallel to itself by half the
// change, its neighbouring points follow, and the new coordinates go back
// into the point table.  The module keeps its buffers in file-level storage
// for one call of ecd_adjust; it is not re-entrant.  Statuses: 1 success,
// 10 nothing to do, 1000 a failure already reported, 1001..1012 a failure
// whose message line is table entry status - 1000.  Messages go to standard
// output as lines of exactly 78 characters.
#pragma once

#include "stems/stem_tables.h"

#include <cstdint>

enum {
    ECD_OK = 1,
    ECD_NOTHING = 10,
    ECD_REPORTED = 1000,
    ECD_ERR_ALLOC = 1001,
    ECD_ERR_STEM_BUFFER = 1004,
    ECD_ERR_STEM_RELEASE = 1005,
    ECD_ERR_ADMIN = 1006,
    ECD_ERR_NO_STEMS = 1007,
    ECD_ERR_DATA = 1008,
    ECD_ERR_LINE_A = 1009,
    ECD_ERR_LINE_B = 1010,
    ECD_ERR_POINT_BUFFER = 1011,
    ECD_ERR_POINT_RELEASE = 1012,
};

struct EcdLine {
    uint16_t flags;   // 2 line A / 4 line B; | 1 valid; | 0x101 valid and shared
    uint16_t partner; // shared line: 2 e (line A) or 2 e + 1 (line B) of entry e
    float shift;
    double length, ux, uy;
    uint16_t start, end;
    int16_t contour; // 1-based; 0 once written back
    uint16_t first_point, last_point;
    int16_t orientation;
};

struct EcdStem {
    EcdLine a, b;
};

struct EcdPoint {
    uint16_t mark; // contour number | 0x1000 start | 0x2000 end, 0x100 moved
    int16_t type;  // 12..15, 99 unknown, 114 curve extremum during a move
    double x, y;
};

// Module entry: kind (low two bits: 0 factor, 1 absolute width, 2 relative
// change, 3 none) and value.  status: 0 success or nothing to do, 2 after a
// failure, 3 when the buffers could not be released.
void ecd_adjust(const int32_t *kind, const float *value, StemPointTable *points,
                const StemResultTable *result, int32_t *status);
int32_t ecd_check(const int32_t *kind, const float *value);
int32_t ecd_line_shifts(const int32_t *kind, const float *value, const StemPointTable *points,
                        const int32_t *entry);
int32_t ecd_move_line(const StemPointTable *points, EcdLine *line);

// Buffers.
int32_t ecd_alloc_buffers(const StemResultTable *result, const StemPointTable *points);
int32_t ecd_collect_stems(const StemResultTable *result, const StemPointTable *points);
int32_t ecd_mark_contour(const int32_t *start, const int32_t *end, const StemPointTable *points);
int32_t ecd_fill_line(int32_t side, const int32_t *start, const int32_t *end,
                      const StemPointTable *points, EcdLine *line);
int32_t ecd_write_back(StemPointTable *points, const int32_t *entry_count);
int32_t ecd_release();
int32_t ecd_alloc(void **buffer, int32_t size);
int32_t ecd_free(void **buffer);
int32_t ecd_unit_dir(double x0, double y0, double x1, double y1, double *length, double *ux,
                     double *uy);

// Messages.
int32_t ecd_message(int32_t status);
int32_t ecd_report(int32_t status);
const char *ecd_msgtext(int32_t index);

// The module's buffers as they stand: the stem entries and their count,
// the point entries and the recorded point count (null and 0 when none).
EcdStem *ecd_stems(int32_t *count);
EcdPoint *ecd_points(int32_t *count);
