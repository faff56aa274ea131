/*
 * Puts a glyph's hints, held as three parallel arrays, into sorted order without repeats, and
 * counts which hints of one list occur in another. Both operations need type, abs and rel all
 * equal before two hints count as the same. The matching is a plain nested scan, so it also works
 * on lists that were never sorted.
 */
#include "compare/engine/compare_rules.h"

#include "outline/zyvmalloc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

int compareHintTriples(const void *a, const void *b)
{
    const hint_triple *p = static_cast<const hint_triple *>(a);
    const hint_triple *q = static_cast<const hint_triple *>(b);
    if (p->type != q->type)
        return p->type < q->type ? -1 : 1;
    if (p->abs != q->abs)
        return p->abs < q->abs ? -1 : 1;
    if (p->rel != q->rel)
        return p->rel < q->rel ? -1 : 1;
    return 0;
}

int sortUniqueHints(int32_t *count, int32_t *hinttype, int32_t *hintabs, int32_t *hintrel)
{
    const int32_t n = *count;
    if (n < 2)
        return 0;
    // A glyph's hints usually fit on the stack; only a long list is allocated.
    hint_triple local[64];
    hint_triple *tmp = local;
    if (n > 64) {
        tmp = static_cast<hint_triple *>(
            zyvmalloc(static_cast<int32_t>(sizeof(hint_triple)) * n));
        if (tmp == nullptr)
            return 100;  // the hints stay as they were
    }
    for (int32_t i = 0; i < n; ++i)
        tmp[i] = hint_triple{hinttype[i], hintabs[i], hintrel[i]};
    // Equal triples are identical, so the order of ties does not matter.
    std::sort(tmp, tmp + n, [](const hint_triple &p, const hint_triple &q) {
        return compareHintTriples(&p, &q) < 0;
    });
    int32_t w = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Sorting has made equal triples neighbours, so one look back finds every repeat. The
        // triples 1,5,9 and 1,5,9 and 2,0,0 leave two entries and a count of 2.
        if (i > 0 && compareHintTriples(&tmp[i], &tmp[i - 1]) == 0)
            continue;
        hinttype[w] = tmp[i].type;
        hintabs[w] = tmp[i].abs;
        hintrel[w] = tmp[i].rel;
        ++w;
    }
    *count = w;
    if (tmp != local)
        free(tmp);
    return 0;
}

int32_t matchHints(int32_t n, const int32_t *type_a, const int32_t *abs_a, const int32_t *rel_a,
                   uint8_t *found_a, int32_t m, const int32_t *type_b, const int32_t *abs_b,
                   const int32_t *rel_b)
{
    // With no hints in the first list found_a is left untouched; with an empty second list it is
    // cleared to zeros.
    if (n <= 0)
        return 0;
    memset(found_a, 0, static_cast<size_t>(n));
    int32_t hits = 0;
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < m; ++j) {
            if (type_a[i] == type_b[j] && abs_a[i] == abs_b[j] && rel_a[i] == rel_b[j]) {
                found_a[i] = 1;
                ++hits;
                // One partner is enough, so hits counts entries of a, and several of them may
                // match the same entry of b.
                break;
            }
        }
    }
    return hits;
}
