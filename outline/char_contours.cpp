/*
 * These functions read and edit one outline held as parallel arrays of types, xs and ys, with a
 * directory of six-word entries that gives each contour its point count. Contour lookups rest on
 * directory_contours and find a contour's first point by adding up the counts before it. The box
 * functions share Box, and the mark functions share counted_marks, whose result depends on the
 * selection kind in flags, so the kind has to be set before marks are copied or counted. Copying
 * fits the target's storage first, then fills the arrays and plain fields, and last the
 * instructions and marks.
 */
#include "outline/char_contours.h"

#include <algorithm>
#include <cstring>

#include "outline/plane_geometry.h"
#include "outline/point_types.h"
#include "outline/zyvmalloc.h"

namespace {

bool is_scan(const rws_char *obj) { return (obj->flags & RWS_KIND_MASK) == RWS_KIND_SCAN; }

int32_t store(rws_char *obj, int32_t status)
{
    obj->status = status;
    return status;
}

// Contours the directory claims, never more than its capacity can hold: the
// length words may come from a flat record.
int32_t directory_contours(const rws_char *obj)
{
    if (obj == nullptr || is_scan(obj) || obj->directory == nullptr || obj->directory_capacity <= 1)
        return 0;
    // The length is split in units of 2048 words, both parts are read as unsigned, and it includes
    // the two head words. A head of {0, 14} gives 14 - 2 = 12 words, so two contours; {1, 2} gives
    // 2048 words, so 341, before the capacity limit.
    const int32_t length = 2048 * static_cast<uint16_t>(obj->directory[0]) +
                           static_cast<uint16_t>(obj->directory[1]) - 2;
    if (length < 2)
        return 0;
    return std::min(length / 6, (obj->directory_capacity - 2) / 6);
}

int32_t entry_points(const int16_t *entry) { return entry[5]; }

// Marks that count under the current selection kind, bounded by the array.
int32_t counted_marks(rws_char *obj)
{
    int32_t count = 0;
    switch (obj->flags & RWS_SELECTION_MASK) {
    case RWS_SELECT_POINTS:
        count = obj->point_count;
        break;
    case RWS_SELECT_CONTOURS:
        count = directory_contours(obj);
        break;
    default:
        return 0;
    }
    return std::max(0, std::min(count, obj->point_capacity));
}

void put(float *out, float v)
{
    if (out != nullptr)
        *out = v;
}

struct Box {
    // Tells an empty box from one that lies at the origin; without it the initial zeros would
    // count as a point.
    bool any = false;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    void add(float x, float y)
    {
        if (!any) {
            xmin = xmax = x;
            ymin = ymax = y;
            any = true;
            return;
        }
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    // A contour without points still widens by its box of zeros.
    void widen(const Box &b)
    {
        if (!any) {
            *this = b;
            // b may be empty itself, so its flag can't be taken over: its zeros count from here
            // on. A box of 100..200 widened by an empty contour becomes 0..200.
            any = true;
            return;
        }
        xmin = std::min(xmin, b.xmin);
        xmax = std::max(xmax, b.xmax);
        ymin = std::min(ymin, b.ymin);
        ymax = std::max(ymax, b.ymax);
    }
    void out(float *x0, float *x1, float *y0, float *y1) const
    {
        put(x0, xmin);
        put(x1, xmax);
        put(y0, ymin);
        put(y1, ymax);
    }
};

int32_t contour_box(rws_char *obj, int32_t i, Box &box)
{
    int32_t first = 0;
    const int16_t *e = rws_char_contour_entry(obj, i, &first, nullptr);
    if (e == nullptr)
        return 0;
    const int32_t count = entry_points(e);
    if (count <= 0)
        return 0;
    float x0, x1, y0, y1;
    rws_char_range_bbox(obj, first, first + count - 1, &x0, &x1, &y0, &y1);
    box.xmin = x0;
    box.xmax = x1;
    box.ymin = y0;
    box.ymax = y1;
    box.any = true;
    return count;
}

}  // namespace

// ---- contours ---------------------------------------------------------------

int16_t *rws_char_contour_entry(rws_char *obj, int32_t i, int32_t *first, int32_t *contours)
{
    const int32_t count = directory_contours(obj);
    if (contours != nullptr)
        *contours = count;
    if (first != nullptr)
        *first = 0;
    if (count == 0 || i < 0 || i >= count)
        return nullptr;
    int16_t *dir = obj->directory;
    if (first != nullptr) {
        int32_t f = 0;
        // Entries hold counts and no start index, so the first point is a running sum: with counts
        // 4, 3 and 5, contour 2 starts at point 7. A caller that asks for it in a loop over
        // contours pays for this sum each time.
        for (int32_t c = 0; c < i; ++c)
            f += entry_points(dir + 6 * c + 2);
        *first = f;
    }
    return dir + 6 * i + 2;
}

int32_t rws_char_contour_count(rws_char *obj) { return directory_contours(obj); }

int32_t rws_char_contour_capacity(rws_char *obj)
{
    if (obj == nullptr || rws_char_alloc(obj) != 0)
        return 0;
    return obj->directory_capacity > 1 ? (obj->directory_capacity - 2) / 6 : 0;
}

int16_t *rws_char_contour(rws_char *obj, int32_t i, int32_t write, int32_t *orientation,
                          int32_t *contour_class, int32_t *third, int32_t *points,
                          int32_t *first)
{
    int32_t f = 0;
    int16_t *e = rws_char_contour_entry(obj, i, &f, nullptr);
    // Writing ignores points and first: the point count decides where later contours start, so it
    // is not changed here.
    if (write) {
        if (e != nullptr) {
            if (orientation)
                e[2] = static_cast<int16_t>(*orientation);
            if (contour_class)
                e[3] = static_cast<int16_t>(*contour_class);
            if (third)
                e[4] = static_cast<int16_t>(*third);
        }
        return e;
    }
    if (orientation)
        *orientation = e ? e[2] : 0;
    if (contour_class)
        *contour_class = e ? e[3] : 0;
    if (third)
        *third = e ? e[4] : 0;
    if (points)
        *points = e ? entry_points(e) : 0;
    if (first)
        *first = e ? f : 0;
    return e;
}

int32_t rws_char_contour_range(rws_char *obj, int32_t i, int32_t *first, int32_t *last,
                               int32_t *closed)
{
    if (closed)
        *closed = 0;
    int32_t f = 0;
    const int16_t *e = rws_char_contour_entry(obj, i, &f, nullptr);
    if (e == nullptr)
        return RWS_NO_SUCH_CONTOUR;
    const int32_t l = f + entry_points(e) - 1;
    if (first)
        *first = f;
    if (last)
        *last = l;
    // Closing is an exact match of coordinates. l > f keeps a single point from matching itself,
    // and the capacity test comes before the arrays are read.
    if (closed && l > f && l < obj->point_capacity && obj->xs && obj->xs[l] == obj->xs[f] &&
        obj->ys[l] == obj->ys[f])
        *closed = 1;
    return 0;
}

// Walks the same running sum as rws_char_contour_entry, so with counts 4 and 3 point 5 falls in
// contour 1. A point past the last entry, a null object or a scan character gives -1; an entry
// with no points matches nothing.
int32_t rws_char_contour_of_point(rws_char *obj, int32_t p)
{
    const int32_t count = directory_contours(obj);
    int32_t f = 0;
    for (int32_t c = 0; c < count; ++c) {
        const int32_t n = entry_points(obj->directory + 6 * c + 2);
        if (p >= f && p < f + n)
            return c;
        f += n;
    }
    return -1;
}

int32_t rws_char_contour_inside(rws_char *obj, int32_t a, int32_t b)
{
    int32_t fa = 0, fb = 0;
    const int16_t *ea = rws_char_contour_entry(obj, a, &fa, nullptr);
    const int16_t *eb = rws_char_contour_entry(obj, b, &fb, nullptr);
    if (ea == nullptr || eb == nullptr || entry_points(ea) <= 0 || entry_points(eb) <= 0)
        return 0;
    const int32_t lb = fb + entry_points(eb) - 1;
    if (obj->xs == nullptr || fa >= obj->point_capacity || lb >= obj->point_capacity)
        return 0;
    // point_in_contour takes its range counted from 1 and by address, hence the + 1 on both ends.
    // Just the first point of a is tested, which stands for the whole contour only if the two
    // outlines don't cross.
    int32_t first = fb + 1, last = lb + 1, result = 1;
    point_in_contour(obj->xs, obj->ys, &first, &last, &obj->xs[fa], &obj->ys[fa], &result);
    return result;
}

// ---- neighbours, directions, detail --------------------------------------------

int32_t rws_char_neighbours(rws_char *obj, int32_t p, int32_t *prev, int32_t *next)
{
    if (prev)
        *prev = -1;
    if (next)
        *next = -1;
    if (obj == nullptr)
        return RWS_NO_OBJECT;
    const int32_t st = rws_char_alloc(obj);
    if (st != 0)
        return st;
    const int32_t n = std::min(obj->point_count, obj->point_capacity);
    if (p < 0 || p >= n)
        return 1;
    const int16_t *t = obj->types;
    const float *x = obj->xs, *y = obj->ys;

    int32_t pv;
    // The contour's end is found from the start marks in types, not from the directory. For a
    // square stored as points 0 to 4, with 4 in the same place as 0, the point before 0 is 3. A
    // contour of one point is its own neighbour, which the pv > p test preserves.
    if (p == 0 || t[p] == kStart) {
        int32_t j = p + 1;
        while (j < n && t[j] != kStart)
            ++j;
        pv = j - 1;
        if (pv > p && x[pv] == x[p] && y[pv] == y[p])
            --pv;
    } else {
        pv = p - 1;
    }
    int32_t nx;
    // The mirror case: in that square the point after 4 is 1, because 0 lies in the same place and
    // would give a step of length zero.
    if (p == n - 1 || t[p + 1] == kStart) {
        int32_t j = p;
        while (j > 0 && t[j] != kStart)
            --j;
        nx = j;
        if (nx < p && x[nx] == x[p] && y[nx] == y[p])
            ++nx;
    } else {
        nx = p + 1;
    }
    if (prev)
        *prev = pv;
    if (next)
        *next = nx;
    return 0;
}

int32_t rws_char_point_directions(rws_char *obj, int32_t p, float *in_x, float *in_y,
                                  float *out_x, float *out_y)
{
    put(in_x, 1);
    put(in_y, 0);
    put(out_x, 1);
    put(out_y, 0);
    int32_t pv = -1, nx = -1;
    // This has to come first: it rejects a null object, ensures the arrays and checks p, which the
    // code below relies on. On failure the defaults (1, 0) stay.
    if (rws_char_neighbours(obj, p, &pv, &nx) != 0)
        return 0;
    const int32_t c = rws_char_contour_of_point(obj, p);
    if (c < 0)
        return 0;
    float len, ux, uy;
    unit_direction(&obj->xs[pv], &obj->ys[pv], &obj->xs[p], &obj->ys[p], &len, &ux, &uy);
    put(in_x, ux);
    put(in_y, uy);
    unit_direction(&obj->xs[p], &obj->ys[p], &obj->xs[nx], &obj->ys[nx], &len, &ux, &uy);
    put(out_x, ux);
    put(out_y, uy);
    const int16_t *e = obj->directory + 6 * c + 2;
    // An odd class turns the sign of the orientation round: orientation 1 with class 0 gives 1,
    // and orientation -1 with class 1 also gives 1.
    const bool even = (e[3] % 2) == 0;
    if (e[2] == 1)
        return even ? 1 : -1;
    if (e[2] == -1)
        return even ? -1 : 1;
    return 0;
}

point_detail *rws_char_detail(rws_char *obj)
{
    if (obj == nullptr || obj->point_count <= 0 || obj->types == nullptr)
        return nullptr;
    int32_t n = std::min(obj->point_count, obj->point_capacity);
    return vqdetail(&n, obj->directory, obj->types, obj->xs, obj->ys);
}

point_detail *rws_char_contour_detail(rws_char *obj, int32_t i, int32_t *points, int32_t *first,
                                      int32_t *last)
{
    int32_t f = 0;
    const int16_t *e = rws_char_contour_entry(obj, i, &f, nullptr);
    if (e == nullptr || entry_points(e) <= 0)
        return nullptr;
    int32_t n = entry_points(e);
    if (points)
        *points = n;
    if (first)
        *first = f;
    if (last)
        *last = f + n - 1;
    // points, first and last are already filled in here, so a caller can get them together with a
    // null result.
    if (f + n > obj->point_capacity)
        return nullptr;
    // A directory for this contour alone: length 8 is two head words plus one six-word entry. The
    // arrays are passed from f on to match, so vqdetail gets the contour's first point as the
    // start of its data.
    int16_t dir[8] = {0, 8, e[0], e[1], e[2], e[3], e[4], e[5]};
    return vqdetail(&n, dir, obj->types + f, obj->xs + f, obj->ys + f);
}

// ---- bounding boxes -------------------------------------------------------------

int32_t rws_char_range_bbox(rws_char *obj, int32_t start, int32_t end, float *xmin, float *xmax,
                            float *ymin, float *ymax)
{
    Box box;
    box.out(xmin, xmax, ymin, ymax);
    if (obj == nullptr || obj->xs == nullptr)
        return 0;
    const int32_t n = std::min(obj->point_count, obj->point_capacity);
    if (n <= 0)
        return 0;
    const int32_t lastp = n - 1;
    // Limits out of range are pulled in rather than refused, and a negative end means the last
    // point. With 10 points, (5, -1) measures 5 to 9 and (7, 3) is swapped to 3 to 7; both return
    // 5.
    if (start < 0)
        start = 0;
    if (start > lastp)
        start = lastp;
    if (end < 0 || end > lastp)
        end = lastp;
    if (end < start)
        std::swap(start, end);
    for (int32_t i = start; i <= end; ++i)
        box.add(obj->xs[i], obj->ys[i]);
    box.out(xmin, xmax, ymin, ymax);
    return end - start + 1;
}

int32_t rws_char_contour_bbox(rws_char *obj, int32_t i, float *xmin, float *xmax, float *ymin,
                              float *ymax)
{
    Box box;
    const int32_t count = contour_box(obj, i, box);
    box.out(xmin, xmax, ymin, ymax);
    return count;
}

int32_t rws_char_selection_bbox(rws_char *obj, float *xmin, float *xmax, float *ymin,
                                float *ymax)
{
    Box box;
    box.out(xmin, xmax, ymin, ymax);
    if (obj == nullptr || obj->marks == nullptr || obj->point_count <= 0)
        return 0;
    const int32_t counted = counted_marks(obj);
    int32_t measured = 0;
    if ((obj->flags & RWS_SELECTION_MASK) == RWS_SELECT_POINTS) {
        for (int32_t i = 0; i < counted; ++i)
            if (obj->marks[i] != 0) {
                box.add(obj->xs[i], obj->ys[i]);
                ++measured;
            }
    } else if ((obj->flags & RWS_SELECTION_MASK) == RWS_SELECT_CONTOURS) {
        for (int32_t c = 0; c < counted; ++c)
            if (obj->marks[c] != 0) {
                Box b;
                // The sum counts points, not contours, so a marked contour with no points adds 0
                // yet still widens the box.
                measured += contour_box(obj, c, b);
                box.widen(b);
            }
    }
    box.out(xmin, xmax, ymin, ymax);
    return measured;
}

// ---- marks ------------------------------------------------------------------------

int32_t *rws_char_marks(rws_char *obj, int32_t op)
{
    if (obj == nullptr)
        return nullptr;
    obj->status = 0;
    int32_t cap = std::max(obj->point_capacity, 0);
    auto allocate = [&]() {
        if (obj->marks == nullptr) {
            // The marks follow the point capacity, which the storage sets:
            // made before it, they would be too short once it exists.
            if (rws_char_alloc(obj) != 0)
                return false;
            cap = obj->point_capacity;
            obj->marks = static_cast<int32_t *>(zyvmalloc(4 * cap));
            if (obj->marks == nullptr)
                obj->status = RWS_NO_MEMORY;
        }
        return obj->marks != nullptr;
    };
    switch (op) {
    case 1:
        allocate();
        break;
    case 2:
        if (obj->marks != nullptr) {
            // Under a selection kind that counts nothing, counted is 0 and the array is freed
            // whatever it holds.
            const int32_t counted = counted_marks(obj);
            bool any = false;
            for (int32_t i = 0; i < counted && !any; ++i)
                any = obj->marks[i] != 0;
            if (!any)
                free_and_null(&obj->marks);
        }
        break;
    case 3:
        if (obj->marks != nullptr)
            std::memset(obj->marks, 0, 4 * static_cast<size_t>(cap));
        else
            allocate();
        break;
    case 4:
        free_and_null(&obj->marks);
        break;
    case 5:
        if (allocate())
            for (int32_t i = 0; i < cap; ++i)
                obj->marks[i] = 1;
        break;
    default:
        break;
    }
    return obj->marks;
}

int32_t *rws_char_get_marks(const rws_char *obj) { return obj ? obj->marks : nullptr; }

int32_t rws_char_set_selection(rws_char *obj, const int32_t *marks, int32_t kind)
{
    if (obj == nullptr)
        return RWS_NO_OBJECT;
    int32_t st = rws_char_alloc(obj);
    if (st != 0)
        return st;
    // The kind goes in before the copy because counted_marks reads it from flags to decide how
    // many entries to take.
    rws_char_set_selection_kind(obj, kind);
    if (marks == nullptr) {
        free_and_null(&obj->marks);
        return store(obj, 0);
    }
    // Without this test, op 3 below would zero the array before it could be copied onto itself.
    if (marks == obj->marks)  // the character's own marks: already in place
        return store(obj, 0);
    if (rws_char_marks(obj, 3) == nullptr)
        return store(obj, RWS_NO_MEMORY);
    const int32_t counted = counted_marks(obj);
    std::memcpy(obj->marks, marks, 4 * static_cast<size_t>(counted));
    return store(obj, 0);
}

void rws_char_invert_marks(rws_char *obj)
{
    if (obj == nullptr || obj->marks == nullptr)
        return;
    // A non-zero mark becomes 0, so two inversions turn a 5 into 1, not back into 5. Entries that
    // don't count keep their value.
    const int32_t counted = counted_marks(obj);
    for (int32_t i = 0; i < counted; ++i)
        obj->marks[i] = obj->marks[i] == 0 ? 1 : 0;
}

int32_t rws_char_mark_count(rws_char *obj) { return obj ? counted_marks(obj) : 0; }

int32_t rws_char_count_marked(rws_char *obj)
{
    if (obj == nullptr || obj->marks == nullptr)
        return 0;
    const int32_t counted = counted_marks(obj);
    int32_t set = 0;
    for (int32_t i = 0; i < counted; ++i)
        set += obj->marks[i] != 0;
    return set;
}

// ---- clearing, copying, cloning, comparison ---------------------------------------

int32_t rws_char_clear(rws_char *obj)
{
    if (obj == nullptr)
        return RWS_NO_OBJECT;
    int32_t kept = 0;
    // A failed step doesn't stop the rest. Its status is saved at once because a later step may
    // overwrite obj->status; with several failures the last one is kept.
    auto step = [&](int32_t st) {
        if (st != 0)
            kept = obj->status;
    };
    step(rws_char_set_points(obj, 0, nullptr, nullptr, nullptr));
    step(rws_char_set_metrics(obj, -1, 0, 0, 0, 0));
    step(rws_char_set_units(obj, 0));
    step(rws_char_set_instructions(obj, nullptr));
    step(rws_char_set_selection(obj, nullptr, 0));
    step(rws_char_set_flags(obj, 0));
    return store(obj, kept);
}

int32_t rws_char_copy(rws_char *dst, rws_char *src)
{
    if (dst == nullptr)
        return RWS_NO_OBJECT;
    if (dst == src)
        return 0;
    if (src == nullptr)
        return rws_char_clear(dst);

    const int32_t n = rws_char_point_count(src);
    const int32_t c = rws_char_contour_count(src);
    const int32_t src_dir_contours = src->directory_capacity >= 3 ? (src->directory_capacity - 2) / 6 : 0;
    // Growing and shrinking are both allowed, so the target follows the source's capacity instead
    // of keeping a larger one. Storage is settled before any data is copied into it.
    int32_t st = rws_char_resize(dst, RWS_GROW | RWS_SHRINK, std::max(src->point_capacity, n));
    if (st != 0)
        return st;
    st = rws_char_resize_directory(dst, RWS_GROW | RWS_SHRINK, std::max(src_dir_contours, c));
    if (st != 0)
        return st;

    if (src->header != nullptr)
        std::memcpy(dst->header, src->header, sizeof(float) * RWS_HEADER_SLOTS);
    // c never exceeds what the source directory can hold, because directory_contours limits it;
    // with c = 0 just the two head words are copied.
    if (src_dir_contours > 0 && src->directory != nullptr)
        std::memcpy(dst->directory, src->directory, sizeof(int16_t) * (6 * c + 2));
    // The count may come from scan heads; never read past the source arrays.
    const int32_t copied = std::min(n, src->point_capacity);
    if (copied > 0 && src->types != nullptr && dst->types != nullptr) {
        std::memcpy(dst->types, src->types, sizeof(int16_t) * copied);
        std::memcpy(dst->xs, src->xs, sizeof(float) * copied);
        std::memcpy(dst->ys, src->ys, sizeof(float) * copied);
    }
    dst->units_per_em = src->units_per_em;
    dst->code = src->code;
    dst->point_count = src->point_count;
    dst->advance_width = src->advance_width;
    dst->lsb = src->lsb;
    dst->vertical_advance = src->vertical_advance;
    dst->tsb = src->tsb;
    dst->contour_start = src->contour_start;
    // flags, point_count and the directory must be in place before the marks are handled, since
    // counted_marks(dst) works from them.
    dst->flags = src->flags;

    st = rws_char_set_instructions(dst, src->instructions);
    if (st == 0) {
        const int32_t kind = static_cast<int32_t>(src->flags & RWS_SELECTION_MASK);
        // The source's marks end at its point capacity, which a scan
        // character's count may pass: marks beyond them count as unset.
        const int32_t held = std::max(src->point_capacity, 0);
        // With a source capacity of 100 and 250 counted points, 100 marks are copied into a fresh
        // array of the target; rws_char_set_selection would read 250 from the source.
        if (src->marks != nullptr && counted_marks(dst) > held) {
            st = rws_char_set_selection(dst, nullptr, kind);
            if (st == 0 && rws_char_marks(dst, 3) == nullptr)
                st = RWS_NO_MEMORY;
            if (st == 0)
                std::memcpy(dst->marks, src->marks, 4 * static_cast<size_t>(held));
        } else {
            st = rws_char_set_selection(dst, src->marks, kind);
        }
    }
    return store(dst, st);
}

// A null src gives a cleared object. The copy's result is not passed on, so a non-null return
// doesn't say that the copy succeeded.
rws_char *rws_char_clone(rws_char *src)
{
    rws_char *obj = rws_char_new();
    if (obj != nullptr)
        rws_char_copy(obj, src);
    return obj;
}

// The tests stop at the first difference, with the array comparisons last. The directory,
// instructions and marks take no part, so characters that differ just there compare equal.
int32_t rws_char_compare(rws_char *a, rws_char *b, int32_t with_code)
{
    if (a == nullptr || b == nullptr)
        return 1;
    if (a == b)
        return 0;
    if (rws_char_get_units(a, a->units_per_em) != rws_char_get_units(b, a->units_per_em))
        return 1;
    if (a->advance_width != b->advance_width || a->lsb != b->lsb)
        return 1;
    if ((a->flags & RWS_VERTICAL) != (b->flags & RWS_VERTICAL))
        return 1;
    if ((a->flags & RWS_VERTICAL) && (a->vertical_advance != b->vertical_advance || a->tsb != b->tsb))
        return 1;
    if (a->point_count != b->point_count)
        return 1;
    if (with_code && a->code != b->code)
        return 1;
    if ((a->flags & RWS_KIND_MASK) != (b->flags & RWS_KIND_MASK) || (a->flags & RWS_FLAG15) != (b->flags & RWS_FLAG15))
        return 1;
    if (is_scan(a)) {
        if (a->scan_longs == nullptr || b->scan_longs == nullptr)
            return a->scan_longs == b->scan_longs ? 0 : 1;
        if (a->scan_longs[0] != b->scan_longs[0] || a->scan_longs[1] != b->scan_longs[1])
            return 1;
        // 64 bits keep rows + 2 from overflowing. The rows follow two head longs, so 40 rows need
        // 42 longs of capacity.
        const int64_t rows = a->scan_longs[1], words = a->scan_longs[0];
        // Heads that claim more than either store holds cannot be compared.
        if (rows < 0 || words < 0 || rows + 2 > a->scan_long_capacity || rows + 2 > b->scan_long_capacity ||
            words > a->scan_word_capacity || words > b->scan_word_capacity)
            return 1;
        if (std::memcmp(a->scan_longs + 2, b->scan_longs + 2, 4 * static_cast<size_t>(rows)) != 0)
            return 1;
        return std::memcmp(a->scan_words, b->scan_words, 2 * static_cast<size_t>(words)) != 0 ? 1 : 0;
    }
    const int32_t n = a->point_count;
    if (n <= 0)
        return 0;
    if (n > a->point_capacity || n > b->point_capacity || a->types == nullptr || b->types == nullptr)
        return 1;
    // Bytes are compared, not values, so 0.0 and -0.0 differ.
    if (std::memcmp(a->types, b->types, 2 * static_cast<size_t>(n)) != 0 ||
        std::memcmp(a->xs, b->xs, 4 * static_cast<size_t>(n)) != 0 ||
        std::memcmp(a->ys, b->ys, 4 * static_cast<size_t>(n)) != 0)
        return 1;
    return 0;
}

int32_t rws_char_compare_range(rws_char *a, rws_char *b, int32_t start_a, int32_t start_b,
                               int32_t count, float *dx, float *dy)
{
    if (a == nullptr || b == nullptr || start_a < 0 || start_b < 0)
        return 1;
    const int32_t na = std::min(a->point_count, a->point_capacity);
    const int32_t nb = std::min(b->point_count, b->point_capacity);
    if (count < 0) {
        count = na - start_a;
        if (count < 0)
            return 1;
        // The longer of the two remainders is used so that unequal lengths fail below: 6 points
        // left in a and 8 in b give 8, which runs past the end of a.
        count = std::max(count, nb - start_b);
    }
    if (start_a + count > na || start_b + count > nb)
        return 1;
    float tx = 0, ty = 0;
    if (count >= 1) {
        float ax, ay, bx, by;
        rws_char_range_bbox(a, start_a, start_a + count - 1, &ax, nullptr, &ay, nullptr);
        rws_char_range_bbox(b, start_b, start_b + count - 1, &bx, nullptr, &by, nullptr);
        // The shift is the difference between the lower corners of the two boxes, such as 150 -
        // 100 = 50. The points are then matched exactly, without tolerance, so a rounding
        // difference in a fractional coordinate counts as a mismatch.
        tx = bx - ax;
        ty = by - ay;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t ia = start_a + i, ib = start_b + i;
            if (a->types[ia] != b->types[ib] || b->xs[ib] != a->xs[ia] + tx || b->ys[ib] != a->ys[ia] + ty)
                return 1;
        }
    }
    // Written on a match alone; an empty range matches with a shift of (0, 0).
    put(dx, tx);
    put(dy, ty);
    return 0;
}
