// Buffers, statuses and messages of the diagonal-stem width change.
#include "stems/stem_ecd.h"

#include "outline/point_types.h"
#include "outline/zyvmalloc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Builds a table of diagonal stems and a working copy of the outline points, and later copies the
// points' coordinates back to the outline. ecd_alloc_buffers must run first, since it sizes both
// tables; ecd_collect_stems then fills them through ecd_mark_contour and ecd_fill_line, and
// ecd_write_back ends the work. Both tables live in file-level variables, so one outline is
// handled at a time. Failures travel as status values: ecd_message prints one and turns it into
// ECD_REPORTED, which later calls pass on without printing again.
EcdStem *g_stems = nullptr;
// Capacity of g_stems in entries; g_stem_count tells how many of them ecd_collect_stems has
// filled.
int32_t g_stem_room = 0;
int32_t g_stem_count = 0;
EcdPoint *g_points = nullptr;
// Number of outline points, without the 24 extra entries that ecd_alloc_buffers adds behind them.
int32_t g_point_count = 0;

// Entry 0 is a printf format that takes one unsigned number. The others are plain texts, found by
// status minus 1000.
const char *const kTexts[13] = {
    " ecd error: %4u ",
    " Memory allocation failed ",
    " Release of memory failed ",
    " Memory reallocation failed ",
    " Buffer overflow by memory allocation for XECS_STEM-buffer ",
    " Release of memory for XECS_STEM-buffer failed ",
    " Failure in stem-administration ",
    " There are no diagonal stems in the current character ",
    " Wrong data in diagonalstem-administration ",
    " Wrong data in absolute line-administration ",
    " Wrong data in relative line-administration ",
    " Buffer overflow by memory allocation for XECS_POINT-buffer ",
    " Release of memory for XECS_POINT-buffer failed ",
};

// The bits are tested in a fixed order and the first hit wins, so flags 0x180 give kStart and not
// kCorner. A point with none of the four bits gets 99.
int16_t point_type(int32_t flags)
{
    if (flags & 0x80)
        return kStart;
    if (flags & 0x100)
        return kCorner;
    if (flags & 0x200)
        return kCurve;
    if (flags & 0x400)
        return kTangent;
    return 99;
}

// Contour (0-based) holding both points, or -1.
int32_t contour_of(const StemPointTable *points, int32_t a, int32_t b, int32_t range[2])
{
    int32_t first = 0;
    for (int32_t c = 0; c < points->contour_count; ++c) {
        const int32_t last = points->contour_last[c];
        // Both points must lie in the same contour, bounds included. The test against
        // g_point_count lets callers use the returned range as indexes into g_points.
        if (a >= first && a <= last && b >= first && b <= last && last < g_point_count) {
            range[0] = first;
            range[1] = last;
            return c;
        }
        first = last + 1;
    }
    return -1;
}

} // namespace

// Hands out the live table, not a copy: the pointer is null before allocation and must not be kept
// across ecd_release or a new ecd_alloc_buffers.
EcdStem *ecd_stems(int32_t *count)
{
    *count = g_stem_count;
    return g_stems;
}

EcdPoint *ecd_points(int32_t *count)
{
    *count = g_point_count;
    return g_points;
}

// An index outside 0 to 12 yields entry 0, which still holds its %4u conversion.
const char *ecd_msgtext(int32_t index)
{
    return index >= 0 && index < 13 ? kTexts[index] : kTexts[0];
}

int32_t ecd_message(int32_t status)
{
    if (status == ECD_OK || status == ECD_REPORTED)
        return status;
    char line[80];
    // Status 1007 gives entry 7, the text about missing diagonal stems. A status outside 1001 to
    // 1012 is printed as a number, cut to its low 16 bits.
    const int32_t entry = status - 1000;
    if (entry >= 1 && entry <= 12)
        std::snprintf(line, sizeof line, "%s", kTexts[entry]);
    else
        std::snprintf(line, sizeof line, kTexts[0], (unsigned)(status & 0xFFFF));
    // Pads the line with blanks to 78 characters; the terminator at index 78 stays inside the
    // 80-byte buffer.
    size_t n = std::strlen(line);
    while (n < 78)
        line[n++] = ' ';
    line[78] = '\0';
    std::printf("%s\n", line);
    std::fflush(stdout);
    return ECD_REPORTED;
}

// ECD_OK returns 0 and leaves the tables allocated. Another status is printed unless that was done
// before, and then both tables are released.
int32_t ecd_report(int32_t status)
{
    if (status == ECD_OK)
        return 0;
    if (status != ECD_REPORTED)
        ecd_message(status);
    return ecd_release() == ECD_OK ? 2 : 3;
}

int32_t ecd_alloc(void **buffer, int32_t size)
{
    ecd_free(buffer);
    if (size <= 0)
        return ECD_ERR_ALLOC;
    *buffer = alloc_zeroed((size_t)size);
    return *buffer ? ECD_OK : ECD_ERR_ALLOC;
}

int32_t ecd_free(void **buffer)
{
    free_and_null(buffer);
    return ECD_OK;
}

int32_t ecd_release()
{
    int32_t rc = ECD_OK;
    void *s = g_stems;
    if (ecd_free(&s) != ECD_OK)
        rc = ECD_ERR_STEM_RELEASE;
    g_stems = nullptr;
    g_stem_room = g_stem_count = 0;
    void *p = g_points;
    if (ecd_free(&p) != ECD_OK && rc == ECD_OK)
        rc = ECD_ERR_POINT_RELEASE;
    g_points = nullptr;
    g_point_count = 0;
    return rc;
}

// Points closer than 0.01 count as one: length 0 and direction (1, 0), which avoids a division by
// almost zero. From (0, 0) to (3, 4) the length is 5 and the direction (0.6, 0.8).
int32_t ecd_unit_dir(double x0, double y0, double x1, double y1, double *length, double *ux,
                     double *uy)
{
    const double l = std::hypot(x1 - x0, y1 - y0);
    if (l < 0.01) {
        *length = 0;
        *ux = 1;
        *uy = 0;
    } else {
        *length = l;
        *ux = (x1 - x0) / l;
        *uy = (y1 - y0) / l;
    }
    return ECD_OK;
}

int32_t ecd_alloc_buffers(const StemResultTable *result, const StemPointTable *points)
{
    // The sum is formed in 64 bits so that two large counts can't overflow before the limit is
    // tested.
    const int64_t n = (int64_t)result->n_t5 + result->n_t11;
    if (n <= 0)
        return ecd_message(ECD_ERR_NO_STEMS);
    const int32_t count = points->arrays.flag_count;
    // EcdLine stores point indexes in 16 bits. With the 24 extra entries the point table has at
    // most 65535 entries.
    if (n > 65535 || count < 0 || count > 65535 - 24)
        return ecd_message(ECD_ERR_DATA);
    void *s = g_stems;
    if (ecd_alloc(&s, (int32_t)(n * (int64_t)sizeof(EcdStem))) != ECD_OK)
        return ecd_message(ECD_ERR_STEM_BUFFER);
    g_stems = static_cast<EcdStem *>(s);
    g_stem_room = (int32_t)n;
    g_stem_count = 0;
    void *p = g_points;
    if (ecd_alloc(&p, (count + 24) * (int32_t)sizeof(EcdPoint)) != ECD_OK)
        return ecd_message(ECD_ERR_POINT_BUFFER);
    g_points = static_cast<EcdPoint *>(p);
    g_point_count = count;
    // Mark 0 means that no line has started or ended at the point so far; ecd_mark_contour relies
    // on it.
    for (int32_t i = 0; i < count + 24; ++i)
        g_points[i].mark = 0;
    return ECD_OK;
}

int32_t ecd_mark_contour(const int32_t *start, const int32_t *end, const StemPointTable *points)
{
    int32_t range[2];
    const int32_t c = contour_of(points, *start, *end, range);
    if (c < 0)
        return ECD_ERR_DATA;
    // The low 12 bits of a mark hold the contour number counted from 1; the bits above tell how
    // the point was used.
    const uint16_t number = (uint16_t)((c + 1) & 0xFFF);
    EcdPoint &s = g_points[*start];
    // The first start in contour 0 gives mark 0x1001, and a second start at the same point makes
    // it 0x5001. Bit 0x4000 thus says that the point was met before.
    s.mark = s.mark ? (uint16_t)(s.mark | 0x5000) : (uint16_t)(number | 0x1000);
    EcdPoint &e = g_points[*end];
    e.mark = e.mark ? (uint16_t)(e.mark | 0x6000) : (uint16_t)(number | 0x2000);
    const StemPointArrays &a = points->arrays;
    // Refreshes the whole contour, not just the two ends. This has to happen before ecd_fill_line,
    // which reads the coordinates from g_points.
    for (int32_t i = range[0]; i <= range[1]; ++i) {
        g_points[i].type = point_type(a.point_flags[i]);
        g_points[i].x = a.x[i];
        g_points[i].y = a.y[i];
    }
    return ECD_OK;
}

int32_t ecd_fill_line(int32_t side, const int32_t *start, const int32_t *end,
                      const StemPointTable *points, EcdLine *line)
{
    *line = EcdLine{};
    if (side != 1 && side != 2)
        return ecd_message(ECD_ERR_DATA);
    // Bit 2 names the first line of a stem, bit 4 the second; bit 1 is added below when the end
    // marks fit.
    line->flags = side == 1 ? 2 : 4;
    int32_t s = *start, e = *end;
    int32_t range[2];
    const int32_t c = contour_of(points, s, e, range);
    if (c < 0)
        return ecd_message(ECD_ERR_DATA);
    ecd_unit_dir(g_points[s].x, g_points[s].y, g_points[e].x, g_points[e].y, &line->length,
                 &line->ux, &line->uy);
    line->contour = (int16_t)(c + 1);
    line->orientation = points->contour_class[c] != 0 ? 1 : -1;
    // Lines are stored with the lower index as start. The direction was computed from the given
    // order, so it is negated, and the marks change places so that the start bit stays with the
    // new start.
    if (e < s) {
        line->ux = -line->ux;
        line->uy = -line->uy;
        const uint16_t m = g_points[s].mark;
        g_points[s].mark = g_points[e].mark;
        g_points[e].mark = m;
        const int32_t t = s;
        s = e;
        e = t;
    }
    // The closing point stands for the first point.
    if (s == range[0]) {
        g_points[range[1]].mark = g_points[s].mark;
        s = range[1];
    }
    if (e == range[1]) {
        g_points[range[0]].mark = g_points[e].mark;
        e = range[0];
    }
    line->start = (uint16_t)s;
    line->end = (uint16_t)e;
    line->first_point = (uint16_t)range[0];
    line->last_point = (uint16_t)range[1];
    const int32_t sm = g_points[s].mark & 0x5000, em = g_points[e].mark & 0x6000;
    // 0x100 says that both ends were met before, so the line may already belong to an earlier
    // stem. Marks that don't fit clear the flags while the status stays ECD_OK; ecd_collect_stems
    // rejects such a line by its flags.
    if (sm == 0x5000 && em == 0x6000)
        line->flags |= 0x101;
    else if ((sm == 0x1000 || sm == 0x5000) && (em == 0x2000 || em == 0x6000))
        line->flags |= 1;
    else
        line->flags = 0;
    return ECD_OK;
}

int32_t ecd_collect_stems(const StemResultTable *result, const StemPointTable *points)
{
    const int32_t n = g_point_count;
    g_stem_count = 0;
    for (int32_t k = 0; k < result->n_stems; ++k) {
        if (result->type[k] != 5 && result->type[k] != 11)
            continue;
        if (g_stem_count >= g_stem_room)
            return ecd_message(ECD_ERR_DATA);
        const int32_t p[4] = {result->p1[k], result->p2[k], result->p3[k], result->p4[k]};
        // The four indexes are checked before a table entry is taken, since the calls below index
        // g_points with them.
        for (int32_t v : p)
            if (v < 0 || v >= n)
                return ecd_message(ECD_ERR_DATA);
        EcdStem &st = g_stems[g_stem_count++];
        // Marking comes before filling, for the marks decide the line's flags. The first line is
        // finished before the second is marked, so a point they share in the same role counts as
        // met before.
        int32_t rc = ecd_mark_contour(&p[0], &p[1], points);
        if (rc == ECD_OK)
            rc = ecd_fill_line(1, &p[0], &p[1], points, &st.a);
        if (rc == ECD_OK)
            rc = ecd_mark_contour(&p[2], &p[3], points);
        if (rc == ECD_OK)
            rc = ecd_fill_line(2, &p[2], &p[3], points, &st.b);
        if (rc != ECD_OK)
            return ecd_message(rc);
    }
    for (int32_t i = 0; i < g_stem_count; ++i) {
        EcdStem &st = g_stems[i];
        // A good first line carries bits 2 and 1, together 3; a good second line carries 4 and 1,
        // together 5.
        if ((st.a.flags & 3) != 3)
            return ecd_message(ECD_ERR_LINE_A);
        if ((st.b.flags & 5) != 5)
            return ecd_message(ECD_ERR_LINE_B);
        for (EcdLine *l : {&st.a, &st.b}) {
            if (!(l->flags & 0x100))
                continue;
            bool found = false;
            // Only earlier stems are searched, and the last match wins. The partner number is
            // twice the stem index, plus 1 for the second line: line b of stem 3 is 7.
            for (int32_t e = 0; e < i; ++e) {
                const EcdStem &o = g_stems[e];
                if (o.a.start == l->start && o.a.end == l->end) {
                    l->partner = (uint16_t)(2 * e);
                    found = true;
                }
                if (o.b.start == l->start && o.b.end == l->end) {
                    l->partner = (uint16_t)(2 * e + 1);
                    found = true;
                }
            }
            // Both ends were met before, but not as one line: not shared.
            if (!found)
                l->flags &= (uint16_t)~0x100;
        }
    }
    return ECD_OK;
}

// Copies whole contours back, once per contour even if several stems lie on it. The contour
// numbers in the stem table are used up on the way, so a repeated call finds nothing left to copy
// for those stems.
int32_t ecd_write_back(StemPointTable *points, const int32_t *entry_count)
{
    StemPointArrays &a = points->arrays;
    const int32_t count = *entry_count < g_stem_count ? *entry_count : g_stem_count;
    for (int32_t i = 0; i < count; ++i)
        for (EcdLine *l : {&g_stems[i].a, &g_stems[i].b}) {
            const int16_t c = l->contour;
            if (c == 0)
                continue;
            for (int32_t p = l->first_point; p <= l->last_point && p < g_point_count; ++p) {
                a.x[p] = g_points[p].x;
                a.y[p] = g_points[p].y;
            }
            // Contour 0 marks a line as done. Starting at i also covers the second line of the
            // same stem.
            for (int32_t j = i; j < count; ++j) {
                if (g_stems[j].a.contour == c)
                    g_stems[j].a.contour = 0;
                if (g_stems[j].b.contour == c)
                    g_stems[j].b.contour = 0;
            }
        }
    return ECD_OK;
}
