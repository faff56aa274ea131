// JJ character records filled from an outline.
#include "fontfiles/charfiles/jj_char_outline.h"

#include "outline/char_contours.h"
#include "outline/contour_directory.h"
#include "outline/rws_char.h"
#include "outline/zyvmalloc.h"

#include <cstring>

// Fills legacy JJ character records from an outline character object. The record maker allocates
// what the caller asked for, sizing the character's arrays from the object, and the converter then
// copies the header values, the point list and the contour table into them. The two copying
// helpers check capacity before they write, so arrays of the right size have to exist before the
// conversion runs. If an allocation fails, everything made so far is released and the outputs are
// null again.
int32_t copy_pointlist(int32_t n, const int16_t *types, const float *xs, const float *ys,
                       JJPointArrays *list)
{
    if (!list || n < 0)
        return 0;
    if (n > list->capacity)
        return 17;
    if (n > 0) {
        std::memcpy(list->types, types, (size_t)n * sizeof *types);
        std::memcpy(list->x, xs, (size_t)n * sizeof *xs);
        std::memcpy(list->y, ys, (size_t)n * sizeof *ys);
    }
    list->count = n;
    return 0;
}

int32_t fill_contour_table(const int16_t *directory, JJContourArrays *table)
{
    if (!directory || !table)
        return 0;
    // The first two words combine as high * 2048 + low; taking off 2 and dividing by 6 gives the
    // contour count. Words 0 and 20 give (20 - 2) / 6 = 3 contours, and words 0 and 0 give 0.
    int32_t n = ((int32_t)directory[0] * 2048 + directory[1] - 2) / 6;
    if (n < 0)
        n = 0;
    if (n > table->capacity)
        return 17;
    for (int32_t c = 0; c < n; ++c) {
        // Contours are numbered from 1 for vq4poi, which takes the number by address, so each pass
        // makes a fresh k.
        int32_t k = c + 1, orientation = 0, cls = 0, first = 0, last = 0, st = 0;
        vq4poi(directory, &k, &orientation, &cls, &first, &last, &st);
        table->last[c] = last - 1;
        table->orientation[c] = (int16_t)orientation;
        table->contour_class[c] = (int16_t)cls;
        table->third[c] = 0;
    }
    table->count = n;
    return 0;
}

namespace {

// Points the arrays really hold: a scan character's point count is
// whatever its writer stored and may exceed them.
int32_t listed_points(const rws_char *obj)
{
    if (!obj || obj->point_count < 0)
        return 0;
    return obj->point_count < obj->point_capacity ? obj->point_count : obj->point_capacity;
}

}  // namespace

int32_t rws_char_to_legacy_record(rws_char *obj, JJChar *jjchar)
{
    // The result is 0 here too, with the record left as it was.
    if (!obj || !jjchar || rws_char_alloc(obj))
        return 0;
    int32_t code = 0, points = 0;
    double width = 0, lsb = 0, xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    rws_char_header(obj, 0, &code, nullptr, nullptr, &points, &width, &lsb, nullptr, nullptr,
                    &xmin, &xmax, &ymin, &ymax, nullptr);
    jjchar->number = (uint32_t)code;
    jjchar->point_count = (uint32_t)points;
    jjchar->advance = (float)width;
    jjchar->lsb = (float)lsb;
    jjchar->xmin = (float)xmin;
    jjchar->xmax = (float)xmax;
    jjchar->ymin = (float)ymin;
    jjchar->ymax = (float)ymax;
    // The record's point_count keeps the stored count while the list gets the clamped one, so for
    // a scan character the two can differ.
    copy_pointlist(listed_points(obj), obj->types, obj->xs, obj->ys, &jjchar->points);
    fill_contour_table(obj->directory, &jjchar->contours);
    return 0;
}

void rws_char_free_records(JJWordArrays **table, JJChar **jjchar)
{
    if (table && *table) {
        FreeJJWordArrays(*table);
        free_and_null(table);
    }
    if (jjchar && *jjchar) {
        FreeJJChar(*jjchar);
        free_and_null(jjchar);
    }
}

int32_t rws_char_make_records(rws_char *obj, JJWordArrays **table, JJChar **jjchar)
{
    // Outputs are nulled before any allocation, so a failure return leaves no stale pointer
    // behind.
    if (table)
        *table = nullptr;
    if (jjchar)
        *jjchar = nullptr;
    if (table) {
        *table = static_cast<JJWordArrays *>(zyvmalloc(2 * sizeof(JJWordArrays)));
        if (!*table)
            return RWS_NO_MEMORY;
        ClearJJWordArrays(*table);
        if (GrowJJWordArrays(*table, 4)) {
            rws_char_free_records(table, jjchar);
            return RWS_NO_MEMORY;
        }
    }
    if (jjchar) {
        // The contour table is filled from the directory: room for its
        // contours as well as for the contour starts among the points.
        // A scan character's point count does not describe its arrays, so
        // its contour starts are not counted.
        int32_t contours = 0, in_directory = 0;
        if (obj && (obj->flags & RWS_KIND_MASK) != RWS_KIND_SCAN)
            contours = rws_char_count_contours(obj);
        if (obj && obj->directory)
            in_directory = ((int32_t)obj->directory[0] * 2048 + obj->directory[1] - 2) / 6;
        if (in_directory > contours)
            contours = in_directory;
        *jjchar = NewJJChar(contours, listed_points(obj));
        if (!*jjchar) {
            rws_char_free_records(table, jjchar);
            return RWS_NO_MEMORY;
        }
        rws_char_to_legacy_record(obj, *jjchar);
        // The finished character carries no record table: its contents go first, then the block,
        // and the pointer becomes null.
        FreeJJRecordTable((*jjchar)->records);
        free_and_null(&(*jjchar)->records);
    }
    return 0;
}
