// Work lists of the stem engine.
#include "stems/stem_lists.h"

#include "outline/zyvmalloc.h"
#include "stems/stem_geometry.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Owns the growable arrays behind the edge, sample and width lists, and links edges to one
// another. Storage grows in fixed steps, and a list's capacity states how many entries its arrays
// are known to hold, so it is raised only after the arrays themselves have grown. An edge list is
// nested: its entries own separate link arrays, which have to be created, copied and freed along
// with them. The clear and init functions merely reset fields, whereas the free functions release
// memory.
const int32_t kLinkStep = 5;
const int32_t kEdgeStep = 30;
const int32_t kListStep = 50;

// Gives entries [from, to) of the list fresh link arrays.
int32_t give_links(StemEdgeList *list, int32_t from, int32_t to)
{
    // A failure stops at the entry concerned and leaves the earlier ones with their arrays, which
    // stem_edges_free releases later.
    for (int32_t i = from; i < to; ++i) {
        StemEdge &e = list->items[i];
        e.link_count = 0;
        e.links = static_cast<int32_t *>(stem_zeroed_array(kLinkStep, sizeof(int32_t)));
        if (!e.links)
            return STEM_ERR_MEMORY;
        e.link_capacity = kLinkStep;
    }
    return 0;
}

template <typename T>
int32_t resize(T **array, int32_t old_n, int32_t new_n)
{
    // The resize function works through a void pointer, and a T** does not convert to void**,
    // hence the local copy. It is stored back even on failure, so the owner holds whatever pointer
    // the call left.
    void *p = *array;
    int32_t rc = stem_resize_array(&p, old_n, new_n, sizeof(T));
    *array = static_cast<T *>(p);
    return rc;
}

}  // namespace

int32_t stem_edges_new(StemEdgeList *list, int32_t n)
{
    list->items = nullptr;
    list->capacity = list->used = 0;
    if (n <= 0)
        return 0;
    list->items = static_cast<StemEdge *>(stem_zeroed_array(n, sizeof(StemEdge)));
    if (!list->items)
        return STEM_ERR_MEMORY;
    // Set before the link arrays are made, so that after a failure halfway stem_edges_free still
    // visits the entries that got one.
    list->capacity = n;
    return give_links(list, 0, n);
}

void stem_edges_free(StemEdgeList *list)
{
    if (list->items) {
        // Runs over capacity and not used, because spare entries own link arrays too.
        for (int32_t i = 0; i < list->capacity; ++i) {
            list->items[i].link_capacity = 0;
            list->items[i].link_count = 0;
            free_and_null(&list->items[i].links);
        }
        free_and_null(&list->items);
    }
    list->capacity = list->used = 0;
}

// The caller raises used first and then calls this to make room: used = 31 with capacity 30 grows
// the list to 60. The entries may move, so pointers and references to them must be taken again
// afterwards.
int32_t stem_edges_grow(StemEdgeList *list)
{
    while (list->used > list->capacity) {
        const int32_t old = list->capacity;
        if (old > INT32_MAX - kEdgeStep || resize(&list->items, old, old + kEdgeStep) != 0)
            return STEM_ERR_MEMORY;
        list->capacity = old + kEdgeStep;
        if (give_links(list, old, list->capacity) != 0)
            return STEM_ERR_MEMORY;
    }
    return 0;
}

// Deep copy: the destination keeps its own link array, enlarged if needed, and receives the
// source's links. Sharing the source's pointer would have both edges free the same array.
int32_t stem_edge_copy(StemEdge *destination, const StemEdge *source)
{
    if (destination == source)
        return 0;
    int32_t *links = destination->links;
    const int16_t room = destination->link_capacity;
    *destination = *source;
    // The struct assignment has just overwritten these two with the source's, so the destination's
    // own are put back before anything can fail.
    destination->links = links;
    destination->link_capacity = room;
    if (room == 0 || !links) {
        free_and_null(&destination->links);
        destination->links =
            static_cast<int32_t *>(stem_zeroed_array(source->link_capacity, sizeof(int32_t)));
        if (!destination->links) {
            destination->link_capacity = destination->link_count = 0;
            return STEM_ERR_MEMORY;
        }
    } else if (room < source->link_capacity) {
        if (resize(&destination->links, room, source->link_capacity) != 0) {
            destination->link_count = 0;
            return STEM_ERR_MEMORY;
        }
    }
    int32_t n = source->link_count;
    if (n > source->link_capacity)
        n = source->link_capacity;
    if (n > 0 && source->links)
        std::memcpy(destination->links, source->links, (size_t)n * sizeof(int32_t));
    // A destination that had more room now records the smaller capacity of the source, which
    // understates its array but never overstates it.
    destination->link_capacity = source->link_capacity;
    destination->link_count = (int16_t)(n > 0 ? n : 0);
    return 0;
}

// Appends a to the links of edge row. The row is checked against capacity, so entries beyond used
// are accepted as well.
int32_t stem_edge_add_link(int32_t a, int32_t row, StemEdgeList *list)
{
    if (row < 0 || row >= list->capacity)
        return STEM_ERR_FULL;
    StemEdge &e = list->items[row];
    // Counts and capacities are 16 bits wide; stopping a step short of the limit keeps room +
    // kLinkStep representable.
    if (e.link_count >= INT16_MAX - kLinkStep)
        return STEM_ERR_FULL;
    const int32_t count = e.link_count + 1;
    if (count > e.link_capacity || !e.links) {
        const int32_t room = e.links ? e.link_capacity : 0;
        if (resize(&e.links, room, room + kLinkStep) != 0)
            return STEM_ERR_MEMORY;
        e.link_capacity = (int16_t)(room + kLinkStep);
    }
    e.links[count - 1] = a;
    e.link_count = (int16_t)count;
    return 0;
}

// Places edge d at k times s from the new position of edge r and records the pair on both sides.
// Edge r must have its final new position by then, as d is not moved again if r changes. With r at
// 500, k = -1 and s = 80, d lands at 420.
int32_t stem_edge_link(StemPointArrays *arrays, StemEdgeList *list, int32_t r, int32_t d,
                       int32_t k, double s, int32_t mark)
{
    if (r < 0 || d < 0 || r >= list->capacity || d >= list->capacity)
        return STEM_ERR_FULL;
    StemEdge &re = list->items[r];
    StemEdge &de = list->items[d];
    de.new_pos = re.new_pos + k * s;
    re.flags |= EF_REFERENCE | EF_PAIRED | EF_USED;
    de.flags |= EF_USED | EF_DEPENDENT;
    de.partner = r;
    // Only the link array of r can move here, not the edges, so re and de stay valid. On failure
    // the position, flags and partner set above remain.
    if (int32_t rc = stem_edge_add_link(d, r, list))
        return rc;
    if (mark != 0 && arrays) {
        const int32_t p = de.point1;
        if (p >= 0 && p < arrays->flag_count) {
            arrays->point_flags[p] |= 0x10000;
            arrays->point_link[p] = re.point1;
        }
    }
    return 0;
}

// Returns the index of the first flagged pair whose first value lies within y_factor of the edge,
// even if a later one is nearer, or -1 if there is none.
int32_t stem_edge_fit_entry(const StemEdge *edge, const StemParams *params)
{
    const StemListHeader &h = params->fit_list;
    if (!h.pairs || !h.flags)
        return -1;
    for (int32_t i = 0; i < h.count; ++i)
        if ((h.flags[i] & 0x3) && std::fabs(h.pairs[2 * i] - edge->pos) <= params->y_factor)
            return i;
    return -1;
}

// Leaves capacity and count unset; stem_samples_new sets them.
void stem_samples_init(StemSampleList *list)
{
    list->values = nullptr;
    list->marks = nullptr;
}

// Overwrites the pointers without freeing them, so a list in use must go through stem_samples_free
// first. After a failure one array may exist while capacity is 0, and stem_samples_free still has
// to be called.
int32_t stem_samples_new(StemSampleList *list)
{
    list->capacity = list->count = 0;
    list->values = static_cast<double *>(stem_zeroed_array(kListStep, sizeof(double)));
    list->marks = static_cast<int32_t *>(stem_zeroed_array(kListStep, sizeof(int32_t)));
    if (!list->values || !list->marks)
        return STEM_ERR_MEMORY;
    list->capacity = kListStep;
    return 0;
}

void stem_samples_free(StemSampleList *list)
{
    free_and_null(&list->values);
    free_and_null(&list->marks);
    list->capacity = list->count = 0;
}

int32_t stem_samples_add(StemSampleList *list, double value, int32_t mark)
{
    if (list->count >= INT32_MAX - kListStep)
        return STEM_ERR_FULL;
    const int32_t count = list->count + 1;
    if (count > list->capacity || !list->values || !list->marks) {
        // The two arrays share one capacity, so if either is missing both are sized from 0.
        const int32_t room = list->values && list->marks ? list->capacity : 0;
        if (resize(&list->values, room, room + kListStep) != 0 ||
            resize(&list->marks, room, room + kListStep) != 0)
            return STEM_ERR_MEMORY;
        list->capacity = room + kListStep;
    }
    list->values[count - 1] = value;
    list->marks[count - 1] = mark;
    list->count = count;
    return 0;
}

// Starts a list with exactly two entries, lower and upper, whose second values and marks are zero.
// Arrays the list already held are dropped, not freed.
int32_t stem_widths_new(StemWidthList *list, double lower, double upper)
{
    stem_widths_clear(list);
    list->values = static_cast<double *>(stem_zeroed_array(2, sizeof(double)));
    list->values2 = static_cast<double *>(stem_zeroed_array(2, sizeof(double)));
    list->marks = static_cast<int32_t *>(stem_zeroed_array(2, sizeof(int32_t)));
    if (!list->values || !list->values2 || !list->marks)
        return STEM_ERR_MEMORY;
    list->capacity = list->count = 2;
    list->values[0] = lower;
    list->values[1] = upper;
    return 0;
}

void stem_widths_free(StemWidthList *list)
{
    free_and_null(&list->values);
    free_and_null(&list->values2);
    free_and_null(&list->marks);
    list->capacity = list->count = 0;
}

void stem_widths_clear(StemWidthList *list)
{
    *list = StemWidthList{};
}

// Gives the middle of the value range and half its extent, not a mean: 40, 70 and 50 yield centre
// 55 and half 15. An empty list yields 0 for both.
void stem_centre_spread(const double *values, int32_t count, double *centre, double *half)
{
    if (count <= 0 || !values) {
        *centre = *half = 0;
        return;
    }
    double lo = values[0], hi = values[0];
    for (int32_t i = 1; i < count; ++i) {
        lo = std::fmin(lo, values[i]);
        hi = std::fmax(hi, values[i]);
    }
    *centre = (hi + lo) / 2;
    *half = (hi - lo) / 2;
}

void stem_widths_range(double range[2], StemWidthList *list, int16_t flags)
{
    range[0] = range[1] = 0;
    const int32_t n = list->count <= list->capacity ? (int32_t)list->count : (int32_t)list->capacity;
    stem_centre_spread(list->values, n, &range[0], &range[1]);
    double centre2 = 0, half2 = 0;
    stem_centre_spread(list->values2, n, &centre2, &half2);
    // Centre plus half is the largest of values2, so range[1] is the half extent of the widths
    // plus that maximum. Widths 40 and 70 with second values 0 and 3 give a range of 55 and 15 + 3
    // = 18.
    range[1] += centre2 + half2;
    // Writing the result back changes the input of the next call: the 18 above would then give 15
    // + 18 = 33, so repeated calls with these flags accumulate.
    if ((flags & 0xC) && list->values2)
        for (int32_t i = 0; i < n; ++i)
            list->values2[i] = range[1];
}

int32_t stem_widths_grow(StemWidthList *list)
{
    const uint32_t room = list->capacity;
    if (room > (uint32_t)(INT32_MAX - kListStep))
        return STEM_ERR_MEMORY;
    const int32_t old = (int32_t)room, grown = old + kListStep;
    if (resize(&list->values, old, grown) != 0 || resize(&list->values2, old, grown) != 0 ||
        resize(&list->marks, old, grown) != 0)
        return STEM_ERR_MEMORY;
    // Reached only when all three arrays have grown; after a partial failure the old capacity
    // still holds for each of them.
    list->capacity = (uint32_t)grown;
    return 0;
}

int32_t stem_widths_copy(const StemWidthList *source, StemWidthList *destination)
{
    if (source->count > source->capacity)
        return STEM_ERR_FULL;
    // Room first, so that a failed growth leaves the destination consistent.
    while (destination->capacity < source->count)
        if (stem_widths_grow(destination) != 0)
            return STEM_ERR_MEMORY;
    destination->count = source->count;
    const size_t n = source->count;
    // An empty list may have null arrays, which must not be passed to memcpy.
    if (n > 0) {
        std::memcpy(destination->values, source->values, n * sizeof(double));
        std::memcpy(destination->values2, source->values2, n * sizeof(double));
        std::memcpy(destination->marks, source->marks, n * sizeof(int32_t));
    }
    return 0;
}

void stem_counts_clear(StemSegmentCounts *counts)
{
    *counts = StemSegmentCounts{};
}

// Forgets the arrays without releasing them; lists that own memory need stem_params_free_lists
// instead.
void stem_params_clear_lists(StemParams *params)
{
    params->aux_list = StemListHeader{};
    params->fit_list = StemListHeader{};
}

void stem_params_free_lists(StemParams *params)
{
    for (StemListHeader *h : {&params->aux_list, &params->fit_list}) {
        free_and_null(&h->pairs);
        free_and_null(&h->flags);
        h->capacity = h->count = 0;
    }
}
