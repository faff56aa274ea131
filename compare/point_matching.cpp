/*
 * Marks the points of one outline that have a partner in another at exactly the same coordinates
 * and of a compatible type. A nested scan handles small inputs, and a hash table over the second
 * outline handles larger ones, falling back to the scan when the table cannot be allocated. The
 * table is kept in the caller's index between calls, where a generation stamp tells current slots
 * from old ones, and must finally be released with point_match_index_free.
 */
#include "compare/compare_rules.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Types are compatible when equal or when they sum to 28 (a corner 13 and a
// curve end 15).  That relation is an equivalence with the classes {t, 28 - t},
// so min(t, 28 - t) names a point's class.
inline int32_t type_class(int16_t t)
{
    // Type 13 gives min(13, 15) = 13 and type 15 gives min(15, 13) = 13, so both land in one
    // class, while 14 gives 14 and stays alone.
    const int32_t a = t, b = 28 - a;
    return a < b ? a : b;
}

inline bool compatible(int16_t a, int16_t b)
{
    return a == b || int32_t(a) + int32_t(b) == 28;
}

inline uint32_t float_key(float v)
{
    v += 0.0f;  // -0 and +0 compare equal, so they must hash alike
    uint32_t u;
    memcpy(&u, &v, sizeof u);
    return u;
}

inline uint32_t slot_hash(float x, float y, int32_t cls)
{
    uint64_t h = (uint64_t(float_key(x)) << 32) | float_key(y);
    h ^= uint64_t(uint32_t(cls)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return uint32_t(h);
}

}  // namespace

int32_t matchPoints(int32_t n, const int16_t *types_a, const float *x_a, const float *y_a,
                    const int16_t *ignore_a, uint8_t *found_a, int32_t m, const int16_t *types_b,
                    const float *x_b, const float *y_b, const int16_t *ignore_b)
{
    if (n <= 0)
        return 0;
    memset(found_a, 0, static_cast<size_t>(n));
    int32_t hits = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (ignore_a[i] != 0)
            continue;
        for (int32_t j = 0; j < m; ++j) {
            if (ignore_b[j] == 0 && compatible(types_a[i], types_b[j]) && x_a[i] == x_b[j] &&
                y_a[i] == y_b[j]) {
                found_a[i] = 1;
                ++hits;
                break;
            }
        }
    }
    return hits;
}

void point_match_index_free(point_match_index *ix)
{
    free(ix->slots);
    *ix = point_match_index{};
}

static int point_match_index_reserve(point_match_index *ix, int32_t m)
{
    // The capacity is a power of two, so a mask can replace the modulo, and at least twice m, so a
    // probe always reaches an empty slot and ends. For m = 600 the doubling stops at 2048, the
    // first power of two not below 1200.
    uint32_t want = 16;
    while (want < uint32_t(m) * 2u)
        want <<= 1;
    if (want <= ix->capacity)
        return 0;
    point_match_slot *s =
        static_cast<point_match_slot *>(calloc(want, sizeof(point_match_slot)));
    if (s == nullptr)
        return 100;
    // The old table goes only once the new one exists, so a failed allocation leaves the index as
    // it was.
    free(ix->slots);
    ix->slots = s;
    ix->capacity = want;
    ix->generation = 0;
    return 0;
}

int32_t matchPointsIndexed(point_match_index *ix, int32_t n, const int16_t *types_a,
                           const float *x_a, const float *y_a, const int16_t *ignore_a,
                           uint8_t *found_a, int32_t m, const int16_t *types_b, const float *x_b,
                           const float *y_b, const int16_t *ignore_b)
{
    // Small lists: the plain scan is cheaper than filling a table.
    if (n <= 0 || m <= 0 || int64_t(n) * m <= 1024 || m > (1 << 28) ||
        point_match_index_reserve(ix, m) != 0)
        return matchPoints(n, types_a, x_a, y_a, ignore_a, found_a, m, types_b, x_b, y_b,
                           ignore_b);

    // Slots stamped with an older generation count as empty, so nothing has
    // to be cleared between characters.
    if (++ix->generation == 0) {
        // The stamp has wrapped to 0, the value of cleared slots. Wiping the table and restarting
        // at 1 keeps old stamps from passing as current.
        memset(ix->slots, 0, sizeof(point_match_slot) * ix->capacity);
        ix->generation = 1;
    }
    const uint32_t gen = ix->generation, mask = ix->capacity - 1;
    for (int32_t j = 0; j < m; ++j) {
        if (ignore_b[j] != 0 || std::isnan(x_b[j]) || std::isnan(y_b[j]))
            continue;  // NaN never equals anything
        const int32_t cls = type_class(types_b[j]);
        uint32_t h = slot_hash(x_b[j], y_b[j], cls) & mask;
        for (;;) {
            point_match_slot &s = ix->slots[h];
            if (s.gen != gen) {
                s = point_match_slot{x_b[j], y_b[j], cls, gen};
                break;
            }
            // A repeated point of b needs no second slot, because only its presence is asked for.
            if (s.cls == cls && s.x == x_b[j] && s.y == y_b[j])
                break;
            h = (h + 1) & mask;
        }
    }

    memset(found_a, 0, static_cast<size_t>(n));
    int32_t hits = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (ignore_a[i] != 0 || std::isnan(x_a[i]) || std::isnan(y_a[i]))
            continue;
        const int32_t cls = type_class(types_a[i]);
        uint32_t h = slot_hash(x_a[i], y_a[i], cls) & mask;
        for (;;) {
            const point_match_slot &s = ix->slots[h];
            // Nothing is removed within a generation, so an empty slot proves that the point is
            // absent.
            if (s.gen != gen)
                break;
            if (s.cls == cls && s.x == x_a[i] && s.y == y_a[i]) {
                found_a[i] = 1;
                ++hits;
                break;
            }
            h = (h + 1) & mask;
        }
    }
    return hits;
}
