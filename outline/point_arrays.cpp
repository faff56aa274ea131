/*
 * Edits flat arrays in place: text lines, byte buffers and the parallel type, x and y lists that
 * describe points. The point routines apply the same move to each parallel array, so an index
 * keeps naming one point, and they change the count only after the elements are in place. Capacity
 * is checked before anything is written, which leaves a refused list unchanged. Range arguments
 * such as first, last and k are 1-based, while counts double as the 0-based index of the next free
 * slot.
 */
#include "outline/point_arrays.h"

#include "outline/rws_status.h"

#include <cstdlib>
#include <cstring>
#include <utility>

// Accepts LF, CR and CR LF as line ends and stores each as one newline. A line that does not fit
// is returned without a newline and the next call continues it: with size 4, "abc" plus LF comes
// back as "abc", then as a lone newline.
char *read_text_line(char *buffer, int32_t size, std::FILE *stream)
{
    if (!buffer || size < 1)
        return nullptr;
    int32_t stored = 0;
    // One byte stays reserved for the terminator, so the newline and the terminator still fit on
    // the last pass.
    while (stored < size - 1) {
        int c = std::getc(stream);
        if (c == EOF) {
            // End of input yields null only when nothing was read; an unterminated last line is
            // still returned.
            if (stored == 0)
                return nullptr;
            buffer[stored] = '\0';
            return buffer;
        }
        if (c == '\n' || c == '\r') {
            buffer[stored++] = '\n';
            buffer[stored] = '\0';
            if (c == '\r') {
                // Looks one character past a CR so that CR LF ends a single line; anything else
                // goes back to the stream for the next call.
                int d = std::getc(stream);
                if (d != '\n' && d != EOF && std::ungetc(d, stream) == EOF)
                    return nullptr;
            }
            return buffer;
        }
        buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = '\0';
    return buffer;
}

// A positive delta opens a zeroed gap at position, a negative one removes bytes there. The block
// may move, so the caller continues with the returned pointer; if growing fails, the old block is
// still valid and still the caller's.
void *buffer_splice(void *buffer, std::size_t size, std::size_t position, std::ptrdiff_t delta)
{
    if (size != 0 && !buffer)
        return nullptr;
    unsigned char *b = static_cast<unsigned char *>(buffer);
    if (delta > 0) {
        std::size_t grow = static_cast<std::size_t>(delta);
        // A position past the end turns the insertion into an append.
        if (position > size)
            position = size;
        if (grow > SIZE_MAX - size)
            return nullptr;
        unsigned char *nb = static_cast<unsigned char *>(std::realloc(b, size + grow));
        if (!nb)
            return nullptr;
        // Source and target overlap, so memmove is required; the gap is cleared only after its old
        // bytes have moved up.
        std::memmove(nb + position + grow, nb + position, size - position);
        std::memset(nb + position, 0, grow);
        return nb;
    }
    if (delta < 0 && position < size) {
        // -delta computed unsigned so that the most negative delta is safe.
        std::size_t want = std::size_t(0) - static_cast<std::size_t>(delta);
        // Removal stops at the end of the buffer: size 10, position 7, delta -5 removes 3 bytes
        // and leaves 7.
        std::size_t count = want < size - position ? want : size - position;
        std::memmove(b + position, b + position + count, size - position - count);
        std::size_t left = size - count;
        // At least one byte is requested because realloc with size 0 need not return a usable
        // block.
        return std::realloc(b, left == 0 ? 1 : left);
    }
    if (size == 0)
        return std::realloc(b, 1);
    return b;
}

void copy_blank_padded(char *destination, const char *source, int32_t width, int32_t count)
{
    if (width <= 0)
        return;
    // The field is always filled to width and gets no terminator: "ab" with count 2 and width 5
    // becomes "ab" plus three blanks, while a longer source is cut.
    if (count < 0)
        count = 0;
    if (count < width) {
        std::memcpy(destination, source, static_cast<std::size_t>(count));
        std::memset(destination + count, ' ', static_cast<std::size_t>(width - count));
    } else {
        std::memcpy(destination, source, static_cast<std::size_t>(width));
    }
}

// High 1 and low 2 give 65538. If either half needs more than 16 bits the result is 0, the same as
// for two zero halves.
void pack_16_16(const uint32_t *high, const uint32_t *low, uint32_t *result)
{
    *result = (*high < 65536u && *low < 65536u) ? *high * 65536u + *low : 0u;
}

// The sign of n selects the copying order for overlapping ranges: positive runs upwards, for a
// destination below the source, and negative runs downwards, for one above it.
template <typename T>
static void move_elements(const T *source, int32_t n, T *destination)
{
    if (n > 0) {
        for (int32_t i = 0; i < n; ++i)
            destination[i] = source[i];
    } else if (n < 0) {
        // Negating n + 1 instead of n avoids overflow at INT32_MIN; n = -3 starts at index 2.
        for (int32_t i = -(n + 1); i >= 0; --i)
            destination[i] = source[i];
    }
}

void move_shorts(const int16_t *source, const int32_t *n, int16_t *destination)
{
    move_elements(source, *n, destination);
}

void move_floats(const float *source, const int32_t *n, float *destination)
{
    move_elements(source, *n, destination);
}

void minmax_floats(const float *values, const int32_t *n, float *min, float *max)
{
    *min = 0.0f;
    *max = 0.0f;
    if (*n <= 0)
        return;
    // Seeding from the first value keeps the preset 0 out of the result for a non-empty list.
    float lo = values[0], hi = values[0];
    for (int32_t i = 1; i < *n; ++i) {
        if (values[i] < lo)
            lo = values[i];
        if (values[i] > hi)
            hi = values[i];
    }
    *min = lo;
    *max = hi;
}

void minmax_points(const int16_t *types, const float *values, const int32_t *n, float *min,
                   float *max)
{
    float lo = 0.0f, hi = 0.0f;
    if (*n > 0 && types[0] >= 0)
        lo = hi = values[0];
    for (int32_t i = 1; i < *n; ++i) {
        if (types[i] < 0)
            continue;
        if (values[i] < lo)
            lo = values[i];
        if (values[i] > hi)
            hi = values[i];
    }
    *min = lo;
    *max = hi;
}

// Cycle-following rotation without a buffer: cycles start at first,
// first + 1, ... until a start reaches the smallest index any cycle has
// visited so far.
template <typename T>
static void rotate_elements(int32_t first, int32_t last, int32_t k, T *a)
{
    // Element k is to become the first of the range; k equal to first or outside the range changes
    // nothing.
    if (first >= k || k > last)
        return;
    const int32_t n = last - first + 1;
    const int32_t shift = k - first;
    int32_t lowest = k;
    // With range 1..5 and k = 3, the cycle 1, 3, 5, 2, 4 turns a b c d e into c d e a b and lowers
    // lowest to 2, so no second cycle starts. With range 1..4, cycles start at 1 and at 2.
    for (int32_t start = first; start < lowest; ++start) {
        T saved = a[start - 1];
        int32_t cur = start;
        for (;;) {
            int32_t next = cur + shift;
            // shift is smaller than n, so one subtraction is enough to wrap.
            if (next > last)
                next -= n;
            if (next == start)
                break;
            if (next < lowest)
                lowest = next;
            a[cur - 1] = a[next - 1];
            cur = next;
        }
        // The last slot of the cycle takes the saved element, whose own place was overwritten
        // first.
        a[cur - 1] = saved;
    }
}

void rotate_shorts(const int32_t *first, const int32_t *last, const int32_t *k, int16_t *values)
{
    rotate_elements(*first, *last, *k, values);
}

void rotate_floats(const int32_t *first, const int32_t *last, const int32_t *k, float *values)
{
    rotate_elements(*first, *last, *k, values);
}

int32_t append_point(int32_t type, float x, float y, int32_t *count, int16_t *types, float *xs,
                     float *ys, int32_t capacity)
{
    if (*count < 0 || *count + 1 > capacity)
        return 1;
    // The old count is the free 0-based slot, so it is raised only after all three arrays are
    // filled.
    types[*count] = static_cast<int16_t>(type);
    xs[*count] = x;
    ys[*count] = y;
    ++*count;
    return 0;
}

void append_scaled_point(const int32_t *capacity, const float *scale, const int32_t *type,
                         const float *x, const float *y, int32_t *count, int16_t *types,
                         float *xs, float *ys, int32_t *status)
{
    // A full list keeps its count: a count above the capacity would send the
    // next reader past the arrays.
    if (*count < 0 || *count >= *capacity) {
        *status = RWS_FULL;
        return;
    }
    *status = 0;
    types[*count] = static_cast<int16_t>(*type);
    xs[*count] = *x * *scale;
    ys[*count] = *y * *scale;
    ++*count;
}

void insert_points(const int32_t *position, const int32_t *n, int32_t *count,
                   const int32_t *capacity, const float *source_xs, const float *source_ys,
                   const int16_t *source_types, float *xs, float *ys, int16_t *types,
                   int32_t *status)
{
    const int32_t pos = *position, add = *n, cnt = *count;
    // position is the number of points that stay in front, so 0 inserts at the start and cnt
    // appends. The sum is taken in 64 bits to avoid overflow and must stay below capacity: 7 plus
    // 3 points are refused at capacity 10.
    if (add < 0 || pos < 0 || pos > cnt || static_cast<int64_t>(cnt) + add >= *capacity) {
        *status = 1;
        return;
    }
    // Working from the back keeps unmoved points from being overwritten. With cnt = 4, pos = 1,
    // add = 2, points 4, 3, 2 move to 6, 5, 4. The source arrays are read afterwards, so they must
    // not lie in the shifted part.
    for (int32_t i = cnt; i > pos; --i) {
        xs[i + add - 1] = xs[i - 1];
        ys[i + add - 1] = ys[i - 1];
        types[i + add - 1] = types[i - 1];
    }
    for (int32_t s = 0; s < add; ++s) {
        xs[pos + s] = source_xs[s];
        ys[pos + s] = source_ys[s];
        types[pos + s] = source_types[s];
    }
    *count = cnt + add;
    *status = 0;
}

void reverse_points(const int32_t *first, const int32_t *last, int16_t *types, float *xs,
                    float *ys)
{
    const int32_t f = *first, l = *last;
    if (f >= l)
        return;
    // The bound stops before the middle: 1..5 swaps two pairs and leaves point 3 alone.
    for (int32_t i = f; i <= (f + l - 1) / 2; ++i) {
        int32_t j = f + l - i;
        std::swap(types[i - 1], types[j - 1]);
        std::swap(xs[i - 1], xs[j - 1]);
        std::swap(ys[i - 1], ys[j - 1]);
    }
    // Undoes the type swap of the two ends, so they keep their types while their coordinates trade
    // places: types 1 2 3 4 become 1 3 2 4.
    std::swap(types[f - 1], types[l - 1]);
}

int32_t box_from_corners(const float *x1, const float *y1, const float *x2, const float *y2,
                         float *xmin, float *ymin, float *xmax, float *ymax)
{
    // The corners are copied first, so the outputs may share storage with the inputs.
    float ax = *x1, ay = *y1, bx = *x2, by = *y2;
    *xmin = ax < bx ? ax : bx;
    *xmax = ax < bx ? bx : ax;
    *ymin = ay < by ? ay : by;
    *ymax = ay < by ? by : ay;
    return 0;
}

int32_t keep_points_in_box(const float *x1, const float *y1, const float *x2, const float *y2,
                           int32_t *tags, float *xs, float *ys, int32_t *n)
{
    float xmin, ymin, xmax, ymax;
    box_from_corners(x1, y1, x2, y2, &xmin, &ymin, &xmax, &ymax);
    int32_t kept = 0;
    for (int32_t i = 0; i < *n; ++i) {
        // Points on the border are kept, and a NaN coordinate fails the tests and drops the point.
        if (xs[i] >= xmin && xs[i] <= xmax && ys[i] >= ymin && ys[i] <= ymax) {
            // kept never exceeds i, so compacting in place preserves the order and overwrites no
            // unread entry.
            tags[kept] = tags[i];
            xs[kept] = xs[i];
            ys[kept] = ys[i];
            ++kept;
        }
    }
    *n = kept;
    return 0;
}
