/*
 * Runs the engine while recording linked extremum pairs for the caller. The entry hands its lists
 * to stem_core_run, which then uses the plain mode decoding here and calls the collector for each
 * sub-group. Pairs add up until stem_pair_lists_free empties the lists.
 */
#include "stems/stem_core_pairlists.h"

#include "stems/stem_geometry.h"

#include <climits>
#include <cstdlib>
#include <cstring>

void stem_pair_lists_free(StemPairLists *lists)
{
    for (StemPairList &l : lists->lists) {
        std::free(l.pairs);
        l.pairs = nullptr;
        l.count = 0;
    }
}

void stem_decode_mode_old(int16_t word, StemModeInfo *info)
{
    *info = StemModeInfo{};
    int32_t v = word;
    // 9957 becomes -43 with the flag, while 9956 would give -44 and so loses 1000 instead.
    if (v - 10000 >= -43) {
        v -= 10000;
        info->flag10000 = 1;
    }
    if (v - 1000 >= -43) {
        v -= 1000;
        info->flag1000 = 1;
    }
    info->word = (int16_t)v;
}

int32_t stem_collect_extremum_pairs(const StemEdgeList *list, StemPairList *out)
{
    for (int32_t i = 0; i < list->used; ++i) {
        const StemEdge &e = list->items[i];
        // Two extrema that link only each other are stored twice, once from each end.
        if (e.link_count != 1 || !e.links)
            continue;
        const int32_t other = e.links[0];
        if (other < 0 || other >= list->used)
            continue;
        // Keeps the byte size below within int32.
        if (out->count < 0 || out->count > INT32_MAX / 8 - 1)
            return STEM_ERR_MEMORY;
        auto *grown = static_cast<int32_t *>(
            stem_obtain((out->count + 1) * 2 * (int32_t)sizeof(int32_t)));
        if (!grown)
            return STEM_ERR_MEMORY;
        // The old array is freed only after the copy, so a failed allocation leaves the list
        // intact.
        if (out->count > 0)
            std::memcpy(grown, out->pairs, (size_t)out->count * 2 * sizeof(int32_t));
        std::free(out->pairs);
        out->pairs = grown;
        out->pairs[2 * out->count] = e.point1;
        out->pairs[2 * out->count + 1] = list->items[other].point1;
        ++out->count;
    }
    return 0;
}

int32_t stem_core_pairlists(int16_t *mode, StemPointTable *points, StemSegmentTable *segments,
                            StemLineTable *lines, StemPairTable *pairs, StemResultTable *result,
                            StemParams *params, StemCoordTable *coords,
                            const float *alignment_heights, void *, StemPairLists *pair_lists)
{
    return stem_core_run(mode, points, segments, lines, pairs, result, params, coords,
                         alignment_heights, pair_lists);
}
