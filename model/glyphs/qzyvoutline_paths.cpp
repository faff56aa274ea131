// Painter paths of an outline's cubic copy.
#include "model/glyphs/qzyvoutline.h"

#include "app/qzyvapplication.h"
#include "model/glyphs/qzyvoutlinepaths.h"
#include "model/paint/qzyvpaintcontext.h"
#include "outline/char_contours.h"
#include "outline/point_types.h"
#include "outline/rws_char.h"

#include <QPainterPath>

// Turns contours of the cubic copy m_cubic into painter paths in painter coordinates.
// buildContourPaths walks the contour numbers of m_char, passes the unmasked ones to contourPath
// and stores the non-empty results with their closed flag. m_cubic therefore has to be filled
// before these calls and number its contours as m_char does.
bool QZYVOutline::contourPath(QPainterPath &path, int contour, const QZYVPaintContext &pc) const
{
    if (!pc.canMap())
        return false;
    int first, last;
    if (!cubicContourRange(contour, &first, &last))
        return false;
    const int n = rws_char_get_point_count(m_cubic);
    const int16_t *types = rws_char_get_types(m_cubic);
    const float *xs = rws_char_get_xs(m_cubic);
    const float *ys = rws_char_get_ys(m_cubic);
    if (!types || !xs || !ys || first < 0 || last >= n)
        return false;
    const int code = rws_char_get_code(m_char);
    // state counts control points waiting for their end point. Start, curve, curve, corner runs
    // through 0, 1, 2 and then emits one cubicTo; a corner at state 0 emits a line.
    int state = 0;
    QPointF start, end, c1, c2;
    for (int i = first; i <= last; ++i) {
        const QPointF p = pc.map(xs[i], ys[i]);
        switch (types[i]) {
        case kStart:
            path.moveTo(p);
            state = 0;
            start = p;
            end = p;
            break;
        case kCorner:
        case kTangent:
            // One control point cannot form this cubic. The end point is dropped with state left
            // at 1, so a following curve point still becomes c2.
            if (state == 1) {
                QZYVApplication::message(
                    QStringLiteral("[WARNING] Invalid sequence of bezier points in glyph %1.")
                        .arg(code),
                    true);
                break;
            }
            if (state == 2)
                path.cubicTo(c1, c2, p);
            else
                path.lineTo(p);
            state = 0;
            end = p;
            break;
        case kCurve:
            if (state == 2) {
                QZYVApplication::message(
                    QStringLiteral("[WARNING] Invalid sequence of bezier points in glyph %1.")
                        .arg(code),
                    true);
                break;
            }
            (state == 0 ? c1 : c2) = p;
            ++state;
            break;
        default:
            QZYVApplication::message(
                QStringLiteral("[WARNING] Invalid point type %1 in glyph %2.")
                    .arg(types[i])
                    .arg(code),
                true);
            break;
        }
    }
    // The contour counts as closed when no control point is pending and the last drawn position
    // falls on the start. Otherwise the path keeps its geometry but the answer is false.
    if (state == 0 && end == start) {
        path.closeSubpath();
        return true;
    }
    return false;
}

void QZYVOutline::buildContourPaths(QZYVOutlinePaths &set, const QZYVPaintContext &pc,
                                    const int *contourMask, const QRectF *clip) const
{
    set.clear();
    const int contours = m_char ? rws_char_contour_count(m_char) : 0;
    for (int c = 0; c < contours; ++c) {
        if (contourMask && contourMask[c] == 0)
            continue;
        QPainterPath path;
        const bool closed = contourPath(path, c, pc);
        // A path holding just a moveTo is also empty to Qt, so lone start points are dropped here.
        if (path.isEmpty())
            continue;
        // intersected works on filled areas, which would turn an open contour into a closed shape,
        // so open paths go in unclipped.
        if (closed && clip) {
            QPainterPath box;
            box.addRect(*clip);
            path = path.intersected(box);
        }
        set.addPath(path, closed);
    }
}
