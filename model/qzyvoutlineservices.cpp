/*
 * Passes outlines on to the locating, curve walking and mark finding routines. The first two
 * functions return the callee's result unchanged; the third picks one of six finders by enum value
 * and gives them all the same arguments.
 */
#include "model/qzyvoutlineservices.h"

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
    // A finder value outside the cases leaves both at 0, which reads as success with no marks.
    int32_t n = 0;
    int32_t status = 0;
    switch (finder) {
    case FindBezierInflections:
        status = find_bezier_inflections(count, types, xs, ys, directory, capacity, markX, markY, &n);
        break;
    case FindQSplineInflections:
        status = find_qspline_inflections(count, types, xs, ys, directory, capacity, markX, markY, &n);
        break;
    case FindPelionInflections:
        status = find_inflection_points(count, types, xs, ys, directory, capacity, markX, markY, &n);
        break;
    case FindFlatBezierCurves:
        status = find_flat_bezier_curves(count, types, xs, ys, directory, capacity, markX, markY, &n);
        break;
    case FindFlatQSplineCurves:
        status = find_flat_qspline_curves(count, types, xs, ys, directory, capacity, markX, markY, &n);
        break;
    case FindPseudoCornerPoints:
        status = find_pseudo_corner_points(count, types, xs, ys, directory, capacity, markX, markY, &n);
        break;
    }
    // The count is reported as 0 on a non-zero status, so a caller that looks only at found reads
    // no marks from a failed run.
    if (found)
        *found = status == 0 ? n : 0;
    return status;
}
