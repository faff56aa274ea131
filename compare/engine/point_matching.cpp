#include "compare/engine/compare_rules.h"

#include "outline/point_types.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Types are compatible when equal or when one is a corner and the other a
// tangent point, that is when they sum to kPairSum.  That relation is an
// equivalence with the classes {t, kPairSum - t}, so min(t, kPairSum - t)
// names a point's class.
const int32_t kPairSum = kCorner + kTangent;

inline int32_t type_class(int16_t t)
{
    const int32_t a = t, b = kPairSum - a;
    return a < b ? a : b;
}

inline bool compatible(int16_t a, int16_t b)
{
    return a == b || int32_t(a) + int32_t(b) == kPairSum;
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
    free(ix->slot_of);
    *ix = point_match_index{};
}

static int point_match_index_reserve(point_match_index *ix, int32_t m)
{
    uint32_t want = 16;
    while (want < uint32_t(m) * 2u)
        want <<= 1;
    if (want <= ix->capacity)
        return 0;
    point_match_slot *s =
        static_cast<point_match_slot *>(calloc(want, sizeof(point_match_slot)));
    if (s == nullptr)
        return 100;
    free(ix->slots);
    ix->slots = s;
    ix->capacity = want;
    ix->generation = 0;
    return 0;
}

namespace {

// Starts a fresh table generation: slots stamped with an older one count as
// empty, so nothing has to be cleared between characters.
uint32_t next_generation(point_match_index *ix)
{
    if (++ix->generation == 0) {
        memset(ix->slots, 0, sizeof(point_match_slot) * ix->capacity);
        ix->generation = 1;
    }
    return ix->generation;
}

// The slot of (x, y, cls), taken for it when it has none yet.
uint32_t insert_slot(point_match_index *ix, uint32_t gen, float x, float y, int32_t cls)
{
    const uint32_t mask = ix->capacity - 1;
    uint32_t h = slot_hash(x, y, cls) & mask;
    for (;;) {
        point_match_slot &s = ix->slots[h];
        if (s.gen != gen) {
            s = point_match_slot{x, y, cls, gen, 0};
            return h;
        }
        if (s.cls == cls && s.x == x && s.y == y)
            return h;
        h = (h + 1) & mask;
    }
}

// The slot of (x, y, cls), or null.
point_match_slot *find_slot(point_match_index *ix, uint32_t gen, float x, float y, int32_t cls)
{
    const uint32_t mask = ix->capacity - 1;
    uint32_t h = slot_hash(x, y, cls) & mask;
    for (;;) {
        point_match_slot &s = ix->slots[h];
        if (s.gen != gen)
            return nullptr;
        if (s.cls == cls && s.x == x && s.y == y)
            return &s;
        h = (h + 1) & mask;
    }
}

inline bool usable(const int16_t *ignore, const float *x, const float *y, int32_t i)
{
    return ignore[i] == 0 && !std::isnan(x[i]) && !std::isnan(y[i]);  // NaN equals nothing
}

}  // namespace

void matchPointsBothWays(point_match_index *ix, int32_t n, const int16_t *types_a,
                         const float *x_a, const float *y_a, const int16_t *ignore_a,
                         uint8_t *found_a, int32_t m, const int16_t *types_b, const float *x_b,
                         const float *y_b, const int16_t *ignore_b, uint8_t *found_b,
                         int32_t *hits_a, int32_t *hits_b)
{
    bool indexed = n > 0 && m > 0 && int64_t(n) * m > 1024 && m <= (1 << 28) &&
                   point_match_index_reserve(ix, m) == 0;
    if (indexed && ix->slot_of_capacity < m) {
        int32_t *grown = static_cast<int32_t *>(malloc(sizeof(int32_t) * size_t(m)));
        if (grown != nullptr) {
            free(ix->slot_of);
            ix->slot_of = grown;
            ix->slot_of_capacity = m;
        }
        indexed = grown != nullptr;
    }
    if (!indexed) {
        *hits_a = matchPoints(n, types_a, x_a, y_a, ignore_a, found_a, m, types_b, x_b, y_b,
                              ignore_b);
        *hits_b = matchPoints(m, types_b, x_b, y_b, ignore_b, found_b, n, types_a, x_a, y_a,
                              ignore_a);
        return;
    }

    // Points of b that share a slot share their partners in a.
    const uint32_t gen = next_generation(ix);
    for (int32_t j = 0; j < m; ++j)
        ix->slot_of[j] = usable(ignore_b, x_b, y_b, j)
                             ? int32_t(insert_slot(ix, gen, x_b[j], y_b[j], type_class(types_b[j])))
                             : -1;
    int32_t hits = 0;
    for (int32_t i = 0; i < n; ++i) {
        point_match_slot *s = usable(ignore_a, x_a, y_a, i)
                                  ? find_slot(ix, gen, x_a[i], y_a[i], type_class(types_a[i]))
                                  : nullptr;
        found_a[i] = s != nullptr;
        if (s != nullptr) {
            s->hit = 1;
            ++hits;
        }
    }
    *hits_a = hits;
    hits = 0;
    for (int32_t j = 0; j < m; ++j) {
        found_b[j] = ix->slot_of[j] >= 0 && ix->slots[ix->slot_of[j]].hit != 0;
        hits += found_b[j];
    }
    *hits_b = hits;
}
