// Which contour of one outline corresponds to which contour of another
// outline of the same character.  A contour map gives, per contour of the
// first outline, the index of its partner in the second (-1 unmatched).
#pragma once

#include <cstdint>

// One outline: its contour directory and point arrays (0-based points).
struct match_outline {
    const int16_t *directory;
    const int16_t *types;
    const float *x;
    const float *y;
};

// One-way maps.  mmazp_ treats both outlines as Pelion (kind 1).  Each
// resamples both outlines and matches by summed distance; when resampling
// fails the map comes from nearest-contour votes on the given points.
int32_t mmazp_(const match_outline &a, const match_outline &b, int32_t *conmap);
int32_t mmazp_xx(int32_t kind, int32_t character, const match_outline &a,
                 const match_outline &b, int32_t *conmap);
int32_t mmazp_xx_allformat(int32_t character, int32_t kind_a, const match_outline &a,
                           int32_t kind_b, const match_outline &b, int32_t *conmap);

// Both directions; status 0 matched, 1 different contour counts, 2 neither
// direction one-to-one.
void contour_match_xx_new(int32_t kind, int32_t character, const match_outline &a,
                          const match_outline &b, int32_t *map_ab, int32_t *map_ba,
                          int32_t *conmap, int32_t *status);
// Both directions without the one-way maps: status 0 with a one-to-one map
// in conmap, 1 otherwise (conmap untouched).  The first matches by summed
// distance on the given points, the second resamples as mmazp_xx does.
void match_contours_two_way(const match_outline &a, const match_outline &b, int32_t *conmap,
                            int32_t *status);
void match_contours_two_way_resampled(int32_t kind, int32_t character, const match_outline &a,
                                      const match_outline &b, int32_t *conmap, int32_t *status);
// Two stages; status -1 different counts, 0 matched, 1 failure.
void contour_match_xx_2stufig(int32_t kind, int32_t character, const match_outline &a,
                              const match_outline &b, int32_t *conmap, int32_t *status,
                              int32_t verbose);
int32_t contour_match_xx_rest(int32_t kind, int32_t character, int32_t contours,
                              const match_outline &a, const match_outline &b,
                              const int32_t *map_ab, const int32_t *map_ba, int32_t *conmap,
                              int32_t verbose);

// Building blocks (maps over the contours of a, partners in b).
void match_contours_by_votes(const match_outline &a, const match_outline &b, int32_t *conmap);
void match_contours_by_distance(const match_outline &a, const match_outline &b,
                                int32_t *conmap);
void match_contours_hausdorff(const match_outline &a, const match_outline &b, int32_t *conmap);
bool is_permutation(const int32_t *map, int32_t n);
int32_t count_equal(const int32_t *map, int32_t n, int32_t value);
void dump_conmap(const char *title, int32_t n, const int32_t *map);
int32_t dumpkhead(const int16_t *directory);

// Rewrites the points of a (count points) in the order map[0], map[1], ...;
// the caller rebuilds the directory.  Nothing for the identity.
void reorder_contours(const int16_t *directory, int32_t contours, const int32_t *map,
                      int16_t *types, float *x, float *y);
// Matches a to b one way and reorders a's points in map order.  status 0,
// 18 when a has more than 100 contours, 1 when the map is no permutation.
void match_and_reorder_contours(int32_t character, int32_t kind_a, const int16_t *directory_a,
                                int16_t *types_a, float *x_a, float *y_a, int32_t kind_b,
                                const match_outline &b, int32_t *status);
