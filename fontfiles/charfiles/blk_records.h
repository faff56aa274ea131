// Character record writers: a character's outline (header values, contour
// directory, point list) packed into the point words of a block-file record
// and unpacked back, one writer per kind of outline, and the dispatchers
// that put a writer and the command layer together.
//
// Header values are 1-based in the comments (value k is hv[k - 1]); h is
// value 3, so value h + 5 is the point count, h + 6 to h + 13 the metrics
// and box, h + 14 the scale.  A failed pack leaves the caller's character
// as it was; an unpack checks the record against the caller's arrays before
// it writes any of them.
#pragma once

#include <cstdint>

#include "outline/rws_char.h"

// Header values as a record sees them from value h on: V = hv + h - 1, so
// V[k] is value h + k (slot RWS_H_SLOT2 + k of the character header when h
// is 3).
enum {
    BLK_V_PART2 = RWS_H_SLOT5 - RWS_H_SLOT2,  // length of the second part
    BLK_V_POINT_COUNT = RWS_H_POINT_COUNT - RWS_H_SLOT2,
    BLK_V_METRICS_FIRST = RWS_H_WIDTH - RWS_H_SLOT2,  // width .. ymax
    BLK_V_XMIN = RWS_H_XMIN - RWS_H_SLOT2,
    BLK_V_XMAX = RWS_H_XMAX - RWS_H_SLOT2,
    BLK_V_YMIN = RWS_H_YMIN - RWS_H_SLOT2,
    BLK_V_YMAX = RWS_H_YMAX - RWS_H_SLOT2,
    BLK_V_SCALE = RWS_H_SLOT16 - RWS_H_SLOT2,
};

// Outline writers: pack for their packing commands, unpack otherwise.
// Statuses 3 (header lengths or parts that do not hold together), 17 (an
// array too small).
void rwsrec_be(const char *command, int16_t *work, const int32_t *work_capacity, float *hv,
               int16_t *directory, const int32_t *directory_capacity, int16_t *types, float *x,
               float *y, const int32_t *point_capacity, int32_t *status, int32_t command_length);
void rwsrec_vq(const char *command, int16_t *work, const int32_t *work_capacity, float *hv,
               int16_t *directory, const int32_t *directory_capacity, int16_t *types, float *x,
               float *y, const int32_t *point_capacity, int32_t *status, int32_t command_length);
void rwsrec_ro(const char *command, int16_t *work, const int32_t *work_capacity, float *hv,
               int16_t *directory, const int32_t *directory_capacity, int16_t *types, float *x,
               float *y, const int32_t *point_capacity, int32_t *status, int32_t command_length);
void rwsrec_sb(const char *command, int16_t *work, const int32_t *work_capacity, float *hv,
               int16_t *directory, const int32_t *directory_capacity, int16_t *types, float *x,
               float *y, const int32_t *point_capacity, int32_t *status, int32_t command_length);

// Scanned characters: scan words (per row the 1-based columns where the run
// colour changes, ended by 32000) and the scan table (words used, rows, then
// the 1-based first word of each row).  21 for values that need a scale.
void rwsrec_sc(const char *command, int16_t *work, const int32_t *work_capacity, float *hv,
               int16_t *directory, const int32_t *directory_capacity, int16_t *scan_words,
               const int32_t *scan_word_capacity, int32_t *scan_table,
               const int32_t *scan_table_capacity, int32_t *status, int32_t command_length);

// Completes the directory entry of contour k (1-based): its start in the
// point words (2 first + 3), word 5 zero, word 6 the point count.  17 when
// the directory's contours do not fit its capacity.
void rwsrec_be_contour(const int32_t *contour, const int32_t *first, const int32_t *count,
                       int16_t *directory, const int32_t *directory_capacity, int32_t *status);

// Dispatchers over the command layer (rwscmd): "be" and "qq" files, "vq"
// files (the writer chosen by the type code: VQ, RO, SB), "sc" files.
void rwscmd_be(const char *command, const int32_t *unit, int32_t *number, char *mode,
               const char *type, int16_t *buffer, const int32_t *capacity, float *hv,
               int16_t *directory, const int32_t *directory_capacity, int16_t *work,
               const int32_t *work_capacity, int16_t *types, float *x, float *y,
               const int32_t *point_capacity, int32_t *status, int32_t command_length,
               int32_t mode_length, int32_t type_length);
void rwscmd_vq(const char *command, const int32_t *unit, int32_t *number, char *mode,
               const char *type, int16_t *buffer, const int32_t *capacity, float *hv,
               int16_t *directory, const int32_t *directory_capacity, int16_t *work,
               const int32_t *work_capacity, int16_t *types, float *x, float *y,
               const int32_t *point_capacity, int32_t *status, int32_t command_length,
               int32_t mode_length, int32_t type_length);
// "WWRF" packs without row repeats and is then carried out as "write"; the
// caller's command field is rewritten.
void rwscmd_sc(char *command, const int32_t *unit, int32_t *number, char *mode,
               const char *type, int16_t *buffer, const int32_t *capacity, float *hv,
               int16_t *directory, const int32_t *directory_capacity, int16_t *work,
               const int32_t *work_capacity, int16_t *scan_words,
               const int32_t *scan_word_capacity, int32_t *scan_table,
               const int32_t *scan_table_capacity, int32_t *status, int32_t command_length,
               int32_t mode_length, int32_t type_length);
