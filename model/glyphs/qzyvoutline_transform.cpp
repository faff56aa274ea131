// An affine matrix applied to the selected part of an outline: a drag for a
// translation, a stem-preserving scaling through the stem engine, or the
// points mapped directly; optionally new metrics from the mapped metric box.
#include "model/glyphs/qzyvoutline.h"

#include "app/qzyvhelpers.h"
#include "model/glyphs/qzyvworkarray.h"
#include "outline/char_contours.h"
#include "outline/contour_directory.h"
#include "outline/drag_modes.h"
#include "outline/implied_points.h"
#include "outline/rws_char.h"
#include "stems/stem_adjust.h"

#include <QLineF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The cubic result the stem engine may hand back.
const int32_t kEngineCapacity = 30000;

bool isIdentity(const QTransform &m)
{
    const double e = 1e-12;
    return std::fabs(m.m11() - 1) <= e && std::fabs(m.m22() - 1) <= e && std::fabs(m.m12()) <= e
           && std::fabs(m.m21()) <= e && std::fabs(m.dx()) <= e && std::fabs(m.dy()) <= e;
}

void dragMarked(rws_char *c, int flags, float dx, float dy)
{
    if (flags & QZYVOutline::DragSingle)
        rwb_move_selected_points_single(c, dx, dy);
    else if (flags & QZYVOutline::DragConstrained)
        rwb_move_selected_points_prop(c, dx, dy);
    else if (flags & QZYVOutline::DragHandles)
        rwb_move_selected_points_handles(c, dx, dy);
    else
        rwb_move_selected_points(c, dx, dy);
}

// The glyph's box and side bearings.
struct MetricBox
{
    explicit MetricBox(const rws_char *c)
        : lsb(rws_char_get_lsb(c)), rsb(rws_char_get_rsb(c)), bsb(rws_char_get_bsb(c)),
          tsb(rws_char_get_tsb(c))
    {
        rws_char_get_bbox(c, &xmin, &xmax, &ymin, &ymax);
    }
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    double lsb, rsb, bsb, tsb;
};

// The length of the mapped span from a to b, negative when a lies past b.
double mappedSpan(const QTransform &m, const QPointF &a, const QPointF &b, bool negative)
{
    const double length = QLineF(m.map(a), m.map(b)).length();
    return negative ? -length : length;
}

void setMappedMetrics(rws_char *c, const QTransform &m, const MetricBox &before)
{
    const double x0 = before.xmin - before.lsb, x1 = before.xmax + before.rsb;
    const double y0 = before.ymin - before.bsb, y1 = before.ymax + before.tsb;
    const double left = mappedSpan(m, {x0, 0}, {before.xmin, 0}, x0 > before.xmin);
    const double right = mappedSpan(m, {x1, 0}, {before.xmax, 0}, before.xmax > x1);
    const double top = mappedSpan(m, {x0, y1}, {x0, before.ymax}, before.ymax > y1);
    const double bottom = mappedSpan(m, {x0, y0}, {x0, before.ymin}, y0 > before.ymin);
    const MetricBox after(c);
    rws_char_set_metrics(c, rws_char_get_code(c), after.xmax - after.xmin + left + right, left,
                         after.ymax - after.ymin + top + bottom, top);
}

// The selected contours (those whose first point is marked) scaled by the
// stem engine and put in front of the others.  The number of adjusted
// points, or -1 when the work storage cannot be had, the engine fails or
// its result does not fit; the character is then unchanged.
int scaleKeepingStems(rws_char *c, const int *marks, int option, double sx, double sy, double tx,
                      double ty)
{
    const int32_t total = rws_char_get_point_count(c);
    const int16_t *types = rws_char_get_types(c);
    const float *xs = rws_char_get_xs(c), *ys = rws_char_get_ys(c);
    const int16_t *directory = rws_char_get_directory(c);
    int32_t contours = 0, lastPoint = 0;
    count_contours(directory, &contours, &lastPoint);
    // Every point must belong to a contour the directory lists.
    if (!marks || !types || contours <= 0 || lastPoint != total)
        return -1;
    const bool cubic = rws_char_get_kind(c) == RWS_KIND_CUBIC;
    // Room for the engine's cubic result as well as for the whole outline.
    const int room = std::max(total + 50, kEngineCapacity);
    QZYVWorkArray<int16_t> pt(room), dir(6 * contours + 102);
    QZYVWorkArray<float> px(room), py(room);
    QZYVWorkArray<int32_t> orientations(contours + 25), classes(contours + 25);
    QZYVWorkArray<char> packed(contours);
    if (pt.isNull() || dir.isNull() || px.isNull() || py.isNull() || orientations.isNull()
        || classes.isNull() || packed.isNull())
        return -1;

    int32_t n = 0, count = 0;
    for (int32_t k = 1; k <= contours; ++k) {
        int32_t orientation = 0, depth = 0, f = 0, l = 0, status = 0;
        vq4poi(directory, &k, &orientation, &depth, &f, &l, &status);
        if (status != 0 || f < 1 || l > total || f > l || n + (l - f + 1) > total)
            return -1;
        if (!marks[f - 1])
            continue;
        packed[k - 1] = 1;
        std::copy(types + f - 1, types + l, pt.data() + n);
        std::copy(xs + f - 1, xs + l, px.data() + n);
        std::copy(ys + f - 1, ys + l, py.data() + n);
        // The class word is the nesting depth, as the engine's cubic driver
        // passes it.
        orientations[count] = orientation;
        classes[count] = depth;
        ++count;
        n += l - f + 1;
    }
    const int32_t packedPoints = n;

    if (count > 0) {
        const int32_t directoryRoom = 6 * contours + 102;
        int32_t status = 0;
        build_contour_directory(pt.data(), px.data(), py.data(), &n, dir.data(), &directoryRoom,
                                &status);
        if (status != 0)
            return -1;
        const float units = float(rws_char_get_units(c, 15000));
        float fx = float(sx), fy = float(sy);
        const float cx = std::fabs(sx - 1) < 0.001 ? 0.0f : float(tx / (1 - sx));
        const float cy = std::fabs(sy - 1) < 0.001 ? 0.0f : float(ty / (1 - sy));
        float left = 0, right = 0;
        if (cubic) {
            mark_tangent_points(pt.data(), px.data(), py.data(), dir.data());
            for (int32_t k = 1; k <= count; ++k) {
                int32_t orientation = 0, depth = 0, f = 0, l = 0, st = 0;
                vq4poi(dir.data(), &k, &orientation, &depth, &f, &l, &st);
                if (st == 0 && l > f && px[f - 1] == px[l - 1] && py[f - 1] == py[l - 1])
                    contour_rotate_corner(&f, &l, pt.data(), px.data(), py.data());
            }
            const int32_t capacity = kEngineCapacity;
            if (stemadjust_be(&option, dir.data(), pt.data(), px.data(), py.data(), &n,
                              &capacity, &left, &right, &fx, &fy, &cx, &cy, &units)
                != 0)
                return -1;
        } else {
            const int32_t zero = 0;
            const float extent = 0;
            float heights[4] = {0, 0, 0, 0};
            stemadjust_scale(&option, pt.data(), px.data(), py.data(), &n, &left, &right,
                             orientations.data(), classes.data(), &fx, &fy, &extent, heights,
                             &zero, &cx, &cy, &zero, &zero, &zero, &status, &units);
            // Only refused factors leave the outline as it was; a pass that
            // failed hands back a scaled outline all the same.
            if (status == STEMADJ_ERR_FACTOR)
                return -1;
        }
    }

    // The contours left alone follow the adjusted ones.
    const int32_t combined = n + (total - packedPoints);
    if (n < 0 || n > room || combined > room
        || combined > rws_char_get_point_capacity(c))
        return -1;
    int32_t end = n;
    for (int32_t k = 1; k <= contours; ++k) {
        if (packed[k - 1])
            continue;
        int32_t orientation = 0, depth = 0, f = 0, l = 0, status = 0;
        vq4poi(directory, &k, &orientation, &depth, &f, &l, &status);
        std::copy(types + f - 1, types + l, pt.data() + end);
        std::copy(xs + f - 1, xs + l, px.data() + end);
        std::copy(ys + f - 1, ys + l, py.data() + end);
        end += l - f + 1;
    }
    if (rws_char_set_points(c, combined, pt.data(), px.data(), py.data()) != 0)
        return -1;
    if (cubic)
        mark_tangent_points(rws_char_get_types(c), rws_char_get_xs(c), rws_char_get_ys(c),
                            rws_char_get_directory(c));
    return n;
}

} // namespace

bool QZYVOutline::transformSelection(const QTransform &matrix, int flags)
{
    if (isIdentity(matrix))
        return false;
    const bool located = m_selection.location.point >= 0 && !(flags & DragSingle);
    if (m_selection.ranges.empty() && !located && !(flags & NewMetrics))
        return false;
    if (!prepareEdit(pointCount(), -1, false))
        return false;
    rws_char_save_origin(m_char);
    const MetricBox before(m_char);
    int *marks = pointMarks();
    bool answer = true;
    double sx = 1, sy = 1, tx = 0, ty = 0, cx = 0, cy = 0;
    if (matrixTranslation(matrix, tx, ty)) {
        if (!m_selection.ranges.empty()) {
            if (rws_char_set_selection(m_char, marks, RWS_SELECT_POINTS) == 0)
                dragMarked(m_char, flags, float(tx), float(ty));
        } else if (located) {
            answer = rwb_move_curve_handles(m_char, &m_selection.location, float(tx), float(ty))
                     == 0;
        }
    } else if (decomposeMatrix(matrix, sx, sy, tx, ty, cx, cy) && (flags & KeepStems)) {
        const int adjusted =
            scaleKeepingStems(m_char, marks, (flags & EngineOption) ? 1 : 0, sx, sy, tx, ty);
        if (adjusted < 0) {
            // Refused: nothing has changed.
            rws_char_restore_origin(m_char);
            return false;
        }
        selectionFromMarks(nullptr, 0);
        if (adjusted > 0)
            m_selection.addRange({0u, unsigned(adjusted - 1)});
    } else {
        float *xs = rws_char_get_xs(m_char), *ys = rws_char_get_ys(m_char);
        for (int i = 0; marks && i < pointCount(); ++i) {
            if (!marks[i])
                continue;
            const QPointF p = matrix.map(QPointF(xs[i], ys[i]));
            xs[i] = float(p.x());
            ys[i] = float(p.y());
        }
    }
    finishEdit(0, -1, false, true);
    rws_char_restore_origin(m_char);
    if (flags & NewMetrics)
        setMappedMetrics(m_char, matrix, before);
    return answer;
}
