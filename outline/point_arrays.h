// Line reader, byte-buffer splice, fixed-width copy, 16/16 packing and the
// small point-array moves, rotations, ranges and edits.
//
// Arrays are passed by their first element and indexed from 1 (element 1 is
// a[0]) unless a routine says 0-based; scalars go by pointer, inputs too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Reads one line into buffer (size >= 1 bytes).  A line ended by LF, CR or
// CR LF is stored with one LF; a line that fills size - 1 bytes is stored
// without LF and its rest comes with the next call.  Null at end of file with
// nothing read, or when a character cannot be pushed back.
char *read_text_line(char *buffer, int32_t size, std::FILE *stream);
// The file layers know the line reader under this name.
inline char *read_line(char *buffer, int32_t size, std::FILE *stream)
{
    return read_text_line(buffer, size, stream);
}

// Opens (delta > 0) or closes (delta < 0) a gap of |delta| bytes at position
// in a heap buffer of size bytes; returns the reallocated buffer or null
// (the old block then stays the caller's).  Mind the order: the buffer's
// current size comes before the position.  An opened gap is zero-filled; a
// position beyond the end opens the gap at the end.
void *buffer_splice(void *buffer, std::size_t size, std::size_t position, std::ptrdiff_t delta);

// Copies count bytes into a width-byte field padded with blanks, or width
// bytes when count >= width.  No terminating zero.
void copy_blank_padded(char *destination, const char *source, int32_t width, int32_t count);

// result = high * 65536 + low when both are below 65536, else 0.
void pack_16_16(const uint32_t *high, const uint32_t *low, uint32_t *result);

// n > 0 copies elements 1..n upward, n < 0 copies 1..-n downward (safe for
// overlapping moves towards higher addresses), n = 0 nothing.
void move_shorts(const int16_t *source, const int32_t *n, int16_t *destination);
void move_floats(const float *source, const int32_t *n, float *destination);

// min and max of elements 1..n; both 0 when n <= 0.
void minmax_floats(const float *values, const int32_t *n, float *min, float *max);
// min and max of values over points with a non-negative type.  Both start at
// 0 and take the first value only when the first point's type is not
// negative (so a skipped first point pulls the range towards 0).
void minmax_points(const int16_t *types, const float *values, const int32_t *n,
                   float *min, float *max);

// Rotates elements first..last in place so that element k comes first;
// nothing when first >= k or k > last.
void rotate_shorts(const int32_t *first, const int32_t *last, const int32_t *k, int16_t *values);
void rotate_floats(const int32_t *first, const int32_t *last, const int32_t *k, float *values);

// Appends at 0-based index count; 1 (nothing changed) when full, else 0.
int32_t append_point(int32_t type, float x, float y, int32_t *count, int16_t *types,
                     float *xs, float *ys, int32_t capacity);
// Appends (x, y) * scale at 0-based index count.  status 17 when the list is
// full (count then unchanged), else 0.
void append_scaled_point(const int32_t *capacity, const float *scale, const int32_t *type,
                         const float *x, const float *y, int32_t *count, int16_t *types,
                         float *xs, float *ys, int32_t *status);
// Inserts source points 1..n after point position of a 1-based list of count
// points.  status 1 (nothing changed) when count + n >= capacity or the
// position or n is out of range, else 0.
void insert_points(const int32_t *position, const int32_t *n, int32_t *count,
                   const int32_t *capacity, const float *source_xs, const float *source_ys,
                   const int16_t *source_types, float *xs, float *ys, int16_t *types,
                   int32_t *status);
// Reverses points first..last, keeping the types at both ends in place.
void reverse_points(const int32_t *first, const int32_t *last, int16_t *types, float *xs,
                    float *ys);

// Orders two corners into a box.  Returns 0.
int32_t box_from_corners(const float *x1, const float *y1, const float *x2, const float *y2,
                         float *xmin, float *ymin, float *xmax, float *ymax);
// Keeps, in order, points 1..n inside the closed box of the two corners,
// compacting tags and coordinates; n becomes the number kept.  Returns 0.
int32_t keep_points_in_box(const float *x1, const float *y1, const float *x2, const float *y2,
                           int32_t *tags, float *xs, float *ys, int32_t *n);
