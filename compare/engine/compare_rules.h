// Comparison rules of the font comparison: the point
// subsets of the comparison modes, point and hint matching.  Plain functions
// over the caller's arrays; none of them writes to the report.
#ifndef GW_COMPARE_ENGINE_COMPARE_RULES_H
#define GW_COMPARE_ENGINE_COMPARE_RULES_H

#include <cstdint>

// Ignore flags of one point list by comparison mode: 0 and 3 nothing, 1 the
// control points, 2 the curves (control points, and on-curve points inside a
// run of curves that are neither extremes nor corners of 10 degrees or more).
// directory is scratch space for mode 2 of directory_capacity int16 words.
void setIgnoreFlags(int mode, int32_t n, const int16_t *types, const float *x, const float *y,
                    int16_t *ignore, int16_t *directory, int32_t directory_capacity);

// Points of list a with a partner in list b (same position, type equal or a
// corner against a tangent point, neither ignored); found_a receives 1 per
// matched point.
int32_t matchPoints(int32_t n, const int16_t *types_a, const float *x_a, const float *y_a,
                    const int16_t *ignore_a, uint8_t *found_a, int32_t m, const int16_t *types_b,
                    const float *x_b, const float *y_b, const int16_t *ignore_b);

// A hash on (x, y, type class), kept across calls, that gives matchPoints'
// flags and counts in both directions at once.
struct point_match_slot {
    float x, y;
    int32_t cls;
    uint32_t gen;
    uint32_t hit;  // a point of list a has this position
};
struct point_match_index {
    uint32_t capacity;
    uint32_t generation;
    point_match_slot *slots;
    int32_t *slot_of;  // each point of list b's slot
    int32_t slot_of_capacity;
};
// Both directions from one table: the flags and counts of matchPoints for a
// in b (found_a, *hits_a) and for b in a (found_b, *hits_b).
void matchPointsBothWays(point_match_index *ix, int32_t n, const int16_t *types_a,
                         const float *x_a, const float *y_a, const int16_t *ignore_a,
                         uint8_t *found_a, int32_t m, const int16_t *types_b, const float *x_b,
                         const float *y_b, const int16_t *ignore_b, uint8_t *found_b,
                         int32_t *hits_a, int32_t *hits_b);
void point_match_index_free(point_match_index *ix);

struct hint_triple {
    int32_t type, abs, rel;
};
// qsort order of two hint_triple: type, then absolute, then relative value.
int compareHintTriples(const void *a, const void *b);
// Sorts the hints ascending and drops duplicates in place; 0, or 100 when
// memory ran out (the hints stay as they were).
int sortUniqueHints(int32_t *count, int32_t *hinttype, int32_t *hintabs, int32_t *hintrel);
// Hints of side a with an equal hint on side b; found_a receives 1 per match.
int32_t matchHints(int32_t n, const int32_t *type_a, const int32_t *abs_a, const int32_t *rel_a,
                   uint8_t *found_a, int32_t m, const int32_t *type_b, const int32_t *abs_b,
                   const int32_t *rel_b);

#endif
