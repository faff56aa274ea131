// Character-file command layer: one character record of an open block file
// read, stepped to, stored, replaced or deleted by a command word.  A record
// is the record header (h + g + 2 words), the contour directory and the
// point words, each of the last two starting with its split length.
#pragma once

#include "fontfiles/charfiles/blk_file.h"

#include <cstdint>

// Command word test: the leading characters of a blank-padded field
// against one spelling (as many characters as the spelling has).
bool blk_command_is(const char *command, int32_t length, const char *word);
// Either of two spellings.
inline bool blk_command_is(const char *command, int32_t length, const char *upper,
                           const char *lower)
{
    return blk_command_is(command, length, upper) || blk_command_is(command, length, lower);
}

// Split lengths: high = (n - 1) / 2048, low = n - 2048 high.
inline void blk_split(int32_t n, float *high, float *low)
{
    int32_t hi = (n - 1) / BLK_WORDS;
    *high = (float)hi;
    *low = (float)(n - BLK_WORDS * hi);
}
inline void blk_split(int32_t n, int16_t *words)
{
    int32_t hi = (n - 1) / BLK_WORDS;
    words[0] = (int16_t)hi;
    words[1] = (int16_t)(n - BLK_WORDS * hi);
}
inline int64_t blk_joined(const int16_t *words)
{
    return (int64_t)words[0] * BLK_WORDS + words[1];
}

// A header value as a record word takes it: truncated toward zero, held
// inside 32 bits (0 for a NaN).
int32_t blk_truncated(float value);

// The record header length h + g + 2 of header values whose h and g leave
// room for values h + 3 to h + 14 inside the 100 values; 0 otherwise.
int32_t blk_record_head(const float *header_values);

// Commands "READ" "NEXT" "PREV" "WRITE" "OVER" "NEW" "app" "DEL" (either
// case); any other word reads an existing character or stores a new one.
// Reading needs a record whose parts add up to its length (3) and arrays
// that hold them (17); storing a character into a unit opened read-only
// gives 22.
void rwscmd(const char *command, const int32_t *unit, int32_t *number, char *mode,
            int16_t *buffer, const int32_t *capacity, float *header_values, int16_t *directory,
            const int32_t *directory_capacity, int16_t *points, const int32_t *point_capacity,
            int32_t *status, int32_t command_length, int32_t mode_length);

// 0 when the stored record of number equals the given one, 1 when not (or
// when it cannot be read), 18 when the number is not in the directory.  In
// block mode the record staged behind the header is compared.
void rwscmd_unchanged(const int32_t *number, const char *mode, const int16_t *buffer,
                      const int32_t *capacity, const float *header_values,
                      const int16_t *directory, const int16_t *points, int32_t *status,
                      int32_t mode_length);

// Closes the gaps between the records of a whole-file image; 3 for an image
// whose records overlap or run beyond its end or the capacity.
void rwscmd_compact(int16_t *buffer, const int32_t *capacity, int32_t *status);
