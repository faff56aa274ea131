// Rounding of a character's coordinates and metrics, character-number
// validity and free-number search, and removal of a font file.
#include "outline/rws_char.h"

#include "outline/zyvmalloc.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Halves go away from zero: 2.5 gives 3, and -2.5 gives -floor(3.0) = -3. The constant 0.5 makes
// the sum a double, so a float just under 0.5 is not rounded up to 1 by the addition itself.
double round_float_half_away(float value)
{
    return value >= 0 ? std::floor(value + 0.5) : -std::floor(0.5 - value);
}

namespace {

// Rounding on a single-precision intermediate, back in single precision.
float rf(float v)
{
    return static_cast<float>(round_float_half_away(v));
}

void round_vertical_metrics(rws_char *obj)
{
    obj->vertical_advance = round_float_half_away(static_cast<float>(obj->vertical_advance));
    obj->tsb = round_float_half_away(static_cast<float>(obj->tsb));
}

bool is_scan(const rws_char *obj)
{
    return (obj->flags & RWS_KIND_MASK) == RWS_KIND_SCAN;
}

// Points to round: none for a scan character, whose arrays hold run data.
int32_t outline_points(const rws_char *obj)
{
    if (is_scan(obj) || obj->point_count <= 0)
        return 0;
    return obj->point_count < obj->point_capacity ? obj->point_count : obj->point_capacity;
}

} // namespace

void rws_char_round_scaled(rws_char *obj)
{
    if (!obj || !obj->header)
        return;
    float *h = obj->header;
    // Starting at the limit keeps f at 1 while the sizes fit. A width of 40001 makes f =
    // ceil(40001 / 32767) = 2, and the width becomes 2 * rf(20000.5) = 40002, a multiple of f.
    float m = 32767.0f;
    const float sizes[] = {std::fabs(h[RWS_H_WIDTH]),
                           std::fabs(h[RWS_H_LSB]),
                           std::fabs(h[RWS_H_BOX_WIDTH]),
                           std::fabs(h[RWS_H_RSB]),
                           std::fabs(h[RWS_H_XMAX] - h[RWS_H_XMIN]),
                           std::fabs(h[RWS_H_YMIN]),
                           std::fabs(h[RWS_H_YMAX]),
                           h[RWS_H_XMAX] - h[RWS_H_XMIN] + 1.0f,
                           h[RWS_H_YMAX] - h[RWS_H_YMIN] + 1.0f};
    for (float s : sizes)
        if (s > m)
            m = s;
    float f = 1.0f;
    if (m > 32767.0f)
        f = std::ceil(m / 32767.0f);
    float t = -h[RWS_H_XMIN];

    h[RWS_H_WIDTH] = f * rf(h[RWS_H_WIDTH] / f);
    h[RWS_H_LSB] = f * rf(h[RWS_H_LSB] / f);
    h[RWS_H_XMIN] = h[RWS_H_XMIN] + t;
    h[RWS_H_XMAX] = h[RWS_H_XMIN] + f * rf((h[RWS_H_XMAX] + t - h[RWS_H_XMIN]) / f);
    h[RWS_H_YMIN] = f * rf(h[RWS_H_YMIN] / f);
    h[RWS_H_YMAX] = f * rf(h[RWS_H_YMAX] / f);
    h[RWS_H_BOX_WIDTH] = h[RWS_H_XMAX] - h[RWS_H_XMIN];
    // Derived instead of rounded on its own, so that the bearings and the box width still add up
    // to the width.
    h[RWS_H_RSB] = h[RWS_H_WIDTH] - h[RWS_H_LSB] - h[RWS_H_BOX_WIDTH];
    obj->advance_width = h[RWS_H_WIDTH];
    obj->lsb = h[RWS_H_LSB];
    round_vertical_metrics(obj);

    int32_t n = outline_points(obj);
    for (int32_t i = 0; i < n; ++i) {
        obj->xs[i] = h[RWS_H_XMIN] + f * (rf((obj->xs[i] + t - h[RWS_H_XMIN]) / f + 1.0f) - 1.0f);
        // The offset is measured from the already rounded YMIN. The added 1 matters for small
        // negative offsets: with YMIN 10.5 rounded to 11 and f = 1, a point at 10.5 gives rf(0.5)
        // - 1 = 0 and lands on 11, where rf(-0.5) would put it on 10.
        obj->ys[i] = h[RWS_H_YMIN] + f * (rf((obj->ys[i] - h[RWS_H_YMIN]) / f + 1.0f) - 1.0f);
    }
}

void rws_char_round_plain(rws_char *obj)
{
    if (!obj || !obj->header)
        return;
    float *h = obj->header;
    // Taken before the header changes, because the box and the points move by the same amount. LSB
    // 50.4 and XMIN 10.6 give d = 50 - 11 = 39, so XMIN becomes rf(49.6) = 50, level with the
    // rounded LSB.
    float d = rf(h[RWS_H_LSB]) - rf(h[RWS_H_XMIN]);
    h[RWS_H_WIDTH] = rf(h[RWS_H_WIDTH]);
    h[RWS_H_LSB] = rf(h[RWS_H_LSB]);
    h[RWS_H_XMIN] = rf(h[RWS_H_XMIN] + d);
    h[RWS_H_XMAX] = rf(h[RWS_H_XMAX] + d);
    h[RWS_H_YMIN] = rf(h[RWS_H_YMIN]);
    h[RWS_H_YMAX] = rf(h[RWS_H_YMAX]);
    h[RWS_H_BOX_WIDTH] = h[RWS_H_XMAX] - h[RWS_H_XMIN];
    h[RWS_H_RSB] = h[RWS_H_WIDTH] - h[RWS_H_LSB] - h[RWS_H_BOX_WIDTH];
    obj->advance_width = h[RWS_H_WIDTH];
    obj->lsb = h[RWS_H_LSB];
    round_vertical_metrics(obj);

    int32_t n = outline_points(obj);
    for (int32_t i = 0; i < n; ++i) {
        obj->xs[i] = rf(obj->xs[i] + d);
        obj->ys[i] = rf(obj->ys[i]);
    }
}

int32_t rws_char_round(rws_char *obj, int32_t mode)
{
    // Both roundings read their sizes and shift from the header, so it is updated first; a failure
    // returns before anything is rounded.
    int32_t st = rws_char_update_header(obj, 0, 0);
    if (st)
        return st;
    if (mode == 0)
        rws_char_round_scaled(obj);
    else if (mode == 1 || mode == 2)
        rws_char_round_plain(obj);
    obj->status = 0;
    return 0;
}

int32_t rws_char_round_mode1(rws_char *obj)
{
    return rws_char_round(obj, 2);
}

// ---- character numbers ---------------------------------------------------------

int32_t rws_code_valid(int32_t number, int32_t wide)
{
    // Narrow numbers end at 0xfffe, so 0xffff is refused along with 0 and negatives; wide ones
    // take any positive value.
    return number >= 1 && number <= (wide ? INT32_MAX : 0xfffe) ? 1 : 0;
}

// Valid numbers ascend and invalid ones go last, where rws_code_free trims them from the end.
// Validity is judged as wide, so numbers too large for a narrow search also end up at the back.
int rws_code_compare(const void *a, const void *b)
{
    int32_t x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    bool vx = rws_code_valid(x, 1) != 0;
    bool vy = rws_code_valid(y, 1) != 0;
    // Both values are at least 1, so the difference cannot overflow.
    if (vx && vy)
        return x - y;
    if (vx)
        return -1;
    if (vy)
        return 1;
    return 0;
}

// Looks for an unused number, sorting the caller's array in place unless option 4 says it is
// already in rws_code_compare order. The wish counts when options 1 and 2 are both set; otherwise
// the search starts from the top, and 65, 66, 70 gives 71.
int32_t rws_code_free(int32_t *numbers, int32_t count, int32_t wish, int32_t options)
{
    const bool wide = (options & 1) != 0;
    const bool upper = wide && (options & 2) != 0;
    const bool sorted = (options & 4) != 0;
    const int32_t low = upper ? 65537 : 1;
    const int32_t high = wide ? INT32_MAX : 0xfffe;

    const int32_t w0 = upper ? wish : -1;
    int32_t w = w0;
    if (w > 0 && w < low)
        w = low;
    if (w > high)
        w = high;

    if (!numbers || count < 0)
        count = 0;
    if (!sorted && count >= 2)
        std::qsort(numbers, static_cast<std::size_t>(count), sizeof(int32_t), rws_code_compare);
    int32_t end = count; // one past the last valid number
    while (end > 0 && !rws_code_valid(numbers[end - 1], wide))
        --end;
    int32_t begin = 0;
    while (begin < end && numbers[begin] < low)
        ++begin;

    if (begin >= end)
        return w >= 1 && w >= low && w <= high ? w : low;

    if (w < 1)
        w = high;
    int32_t j = -1;
    for (int32_t i = begin; i < end; ++i)
        if (numbers[i] <= w)
            j = i;
    if (j < 0)
        return w0;
    if (w0 > 0 && w0 >= low && w0 <= high && numbers[j] != w0)
        return w0;

    // A run of used numbers; repeated entries do not break it.
    auto same_or_next = [](int32_t prev, int32_t next) {
        return next == prev || static_cast<int64_t>(next) == static_cast<int64_t>(prev) + 1;
    };
    const bool keep_block = upper && w0 > 0;
    int32_t candidate = -1;
    int32_t set_aside = -1;

    int32_t k = j;
    while (k + 1 < end && same_or_next(numbers[k], numbers[k + 1]))
        ++k;
    if (numbers[k] < high) {
        candidate = numbers[k] + 1;
        // A neighbour whose upper 16 bits differ from the wish's is held back: if the wish 0x1ffff
        // is taken, 0x20000 waits while the lower side is tried.
        if (keep_block && (candidate >> 16) != (w0 >> 16)) {
            set_aside = candidate;
            candidate = -1;
        }
    }
    // Now the start of the same run is tried: with narrow numbers 65533 and 65534 in use there is
    // no room above, and the result is 65532.
    if (candidate < 0) {
        k = j;
        while (k > begin && same_or_next(numbers[k - 1], numbers[k]))
            --k;
        if (numbers[k] > low) {
            candidate = numbers[k] - 1;
            if (keep_block && (candidate >> 16) != (w0 >> 16) && set_aside >= 0)
                return set_aside;
        }
    }
    return candidate;
}

// ---- font files ------------------------------------------------------------------

int32_t rws_delete_font_file(const char *path)
{
    if (!path)
        return RWS_NO_PATH;
    std::size_t len = std::strlen(path) + sizeof "_LOCK";
    if (len > INT32_MAX)
        return RWS_NO_MEMORY;
    char *lock = static_cast<char *>(zyvmalloc(static_cast<int32_t>(len)));
    if (!lock)
        return RWS_NO_MEMORY;
    std::snprintf(lock, len, "%s%s", path, "_LOCK");
    std::remove(lock); // a missing lock file is no failure
    std::free(lock);
    // Cleared so that an old errno is not reported for this removal; if remove fails without
    // setting it, the result is RWS_ERROR_BASE + 1.
    errno = 0;
    if (std::remove(path) != 0)
        return RWS_ERROR_BASE + (errno ? errno : 1);
    return 0;
}
