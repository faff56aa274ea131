// Pelion characters in a JJ file, read and written straight from and to
// the character object's arrays: header values (floats), contour directory
// (16-bit words), point types, x and y.
#pragma once

#include "fontfiles/charfiles/jj_file.h"

#include <cstdint>

// rwbjjc operations besides those of the record routine: 8 compares only.
enum { JJ_PELION_COMPARE = 8 };

// operation, number, capacities and status through pointers to 32-bit
// integers; the capacities are only read.  Reading (1, 2, 7) from a file
// open for writing repairs a stored box that disagrees with the points.
void rwbjjc(const int32_t *operation, JJFile **file, int32_t *number, float *header,
            int16_t *directory, const int32_t *directory_capacity, int16_t *types, float *x,
            float *y, const int32_t *point_capacity, int32_t *status);

// The character last read (f->read) into the Pelion arrays; 0 or 30.
int32_t VQtoJJ(JJFile *f, float *header, int16_t *directory, int32_t directory_capacity,
               float *x, float *y, int16_t *types, int32_t point_capacity);

// Fill f->write from the Pelion arrays with an empty record part, or with
// the instruction-code block (host form) as the record part.  The caller's
// x values and header values 12 and 13 are moved so that x minimum is 0.
// 0, 17, or 1 when the block cannot be copied.
int32_t JJEncodePelion(JJFile *f, uint32_t number, float *header, const int16_t *directory,
                       int32_t directory_capacity, float *x, const float *y,
                       const int16_t *types);
int32_t JJEncodePelionWithBlock(JJFile *f, uint32_t number, float *header,
                                const int16_t *directory, int32_t directory_capacity, float *x,
                                const float *y, const int16_t *types, const void *block);

// Scale of a Pelion header: values / S fit a signed 16-bit word.
int32_t JJPelionScale(const float *header);

// 0 when the stored character has the same header (from its point count
// on), contours and points as f->write; 1 otherwise or when it cannot be
// read.  Leaves the stored character in f->read.
int32_t JJSameChar(JJFile *f, uint32_t number);

// Writes one character into a JJ file (created when missing) and prints
// its steps; a debugging aid.
void testwritejjc(const char *path, int32_t number, int32_t point_count, const int16_t *types,
                  const float *x, const float *y, const float *x_origin,
                  const float *advance_end);
