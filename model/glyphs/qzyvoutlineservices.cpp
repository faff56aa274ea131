/*
 * Forwards the outline classes' requests to the outline core, so that they need not include its
 * headers for locating, walking and mark finding. Locating and walking pass straight through,
 * while the mark search picks one of six core functions from a table.
 */
#include "model/glyphs/qzyvoutlineservices.h"

#include "outline/char_locate.h"
#include "outline/mark_finders.h"
#include "outline/vq_walker.h"

int qzyvLocateOnOutline(rws_char *c, float x, float y, rwb_location *where)
{
    return rwb_locate(c, x, y, where);
}

int qzyvWalkPelionCurves(rws_char *c, void *record, QZYVPelionWalkCallback callback)
{
    return rwb_walk_vq_curves(c, record, callback);
}

int qzyvFindOutlineMarks(QZYVMarkFinder finder, int count, const int16_t *types,
                         const float *xs, const float *ys, const int16_t *directory,
                         int capacity, float *markX, float *markY, int *found)
{
    typedef int32_t (*Finder)(int32_t, const int16_t *, const float *, const float *,
                              const int16_t *, int32_t, float *, float *, int32_t *);
    // In the order of QZYVMarkFinder.
    static const Finder finders[] = {find_bezier_inflections,   find_qspline_inflections,
                                     find_inflection_points,    find_flat_bezier_curves,
                                     find_flat_qspline_curves,  find_pseudo_corner_points};
    int32_t n = 0;
    // The enum value indexes the table unchecked, so a new finder needs the same position in both
    // lists.
    const int32_t status = finders[finder](count, types, xs, ys, directory, capacity, markX,
                                           markY, &n);
    // On failure the count is 0, whatever the finder had counted; callers may pass null if they
    // need only the status.
    if (found)
        *found = status == 0 ? n : 0;
    return status;
}
