// Hit tests of an outline: painter positions mapped back to glyph units.
#include "model/glyphs/qzyvoutline.h"

#include "model/glyphs/qzyvoutlineelements.h"
#include "model/glyphs/qzyvoutlineservices.h"
#include "model/paint/qzyvpaintcontext.h"
#include "outline/char_contours.h"
#include "outline/conversion_options.h"
#include "outline/rws_char.h"

#include <algorithm>
#include <cmath>

// Maps painter positions and tolerances into glyph units through the paint context and finds the
// points, elements or contour they touch. nearestPoint looks at outline points, locate at
// positions on the outline itself, and hitTest runs both and keeps the closer answer;
// selectContourAt builds on hitTest. The select functions clear the caller's set first, so earlier
// contents are lost even when nothing is hit. A miss is reported as -1, false or an empty set.
int QZYVOutline::nearestPoint(double px, double py, const QZYVPaintContext &pc,
                              double radius) const
{
    const int n = pointCount();
    if (n == 0 || !pc.canMap())
        return -1;
    const double gx = pc.glyphX(px), gy = pc.glyphY(py);
    const double r = pc.glyphRadius(radius);
    // Seeding the search with the squared radius makes the radius an inclusive limit. Because the
    // comparison is <=, equally near points resolve to the higher index: if points 0 and 4 share a
    // position, 4 is returned.
    double best = r * r;
    const float *xs = rws_char_get_xs(m_char);
    const float *ys = rws_char_get_ys(m_char);
    if (!xs || !ys)
        return -1;
    int found = -1;
    for (int i = 0; i < n; ++i) {
        const double dx = gx - xs[i], dy = gy - ys[i];
        const double d = dx * dx + dy * dy;
        if (d <= best) {
            found = i;
            best = d;
        }
    }
    return found;
}

bool QZYVOutline::locate(const QPointF &p, const QZYVPaintContext &pc, rwb_location &where,
                         double radius) const
{
    rwb_location_init(&where);
    if (pointCount() > 0 && pc.canMap()) {
        const double gx = pc.glyphX(p.x()), gy = pc.glyphY(p.y());
        if (qzyvLocateOnOutline(m_char, float(gx), float(gy), &where)) {
            const double r = pc.glyphRadius(radius);
            const double dx = where.x - gx, dy = where.y - gy;
            // A position beyond the radius is reset to the initial state, so the final test of
            // where.point reports a miss.
            if (dx * dx + dy * dy > r * r)
                rwb_location_init(&where);
        }
    }
    return where.point >= 0;
}

int QZYVOutline::hitTest(const QPointF &p, const QZYVPaintContext &pc, double radius) const
{
    rwb_location where;
    locate(p, pc, where, radius);
    const int nearest = nearestPoint(p.x(), p.y(), pc, radius);
    if (where.point < 0)
        return nearest;
    if (nearest < 0)
        return where.point;
    const double gx = pc.glyphX(p.x()), gy = pc.glyphY(p.y());
    const double lx = gx - where.x, ly = gy - where.y;
    const double nx = gx - rws_char_get_xs(m_char)[nearest];
    const double ny = gy - rws_char_get_ys(m_char)[nearest];
    // On a tie the located position wins; the nearest point is returned when it is strictly
    // closer.
    return lx * lx + ly * ly > nx * nx + ny * ny ? nearest : where.point;
}

bool QZYVOutline::selectPointsInRect(const QRectF &r, const QZYVPaintContext &pc,
                                     zyvselection<unsigned int> &s, double radius) const
{
    s.clear();
    const int n = pointCount();
    if (n == 0)
        return false;
    double x1, x2, y1, y2, m;
    // At zero scale the rectangle shrinks to the single position -origin, with no margin.
    if (pc.scaleX == 0.0) {
        x1 = x2 = -pc.originX;
        y1 = y2 = -pc.originY;
        m = 0.0;
    } else {
        x1 = pc.glyphX(r.x());
        x2 = pc.glyphX(r.x() + r.width());
        y1 = pc.glyphY(r.y());
        y2 = pc.glyphY(r.y() + r.height());
        m = std::fabs(pc.glyphRadius(radius));
    }
    // min and max accept rectangles dragged backwards and axes that flip in mapping. Corners at 50
    // and 10 with a margin of 3 give an inclusive span from 7 to 53.
    const double left = std::min(x1, x2) - m, right = std::max(x1, x2) + m;
    const double top = std::min(y1, y2) - m, bottom = std::max(y1, y2) + m;
    const float *xs = rws_char_get_xs(m_char);
    const float *ys = rws_char_get_ys(m_char);
    if (!xs || !ys)
        return false;
    for (int i = 0; i < n; ++i) {
        if (xs[i] >= left && xs[i] <= right && ys[i] >= top && ys[i] <= bottom)
            s.addRange({unsigned(i), unsigned(i)});
    }
    return !s.ranges.empty();
}

bool QZYVOutline::selectElementsAt(const QPointF &p, const QZYVPaintContext &pc,
                                   zyvselection<unsigned int> &s, double radius) const
{
    s.clear();
    if (!m_elements)
        return false;
    double gx, gy;
    float m;
    if (pc.scaleX == 0.0) {
        gx = -pc.originX;
        gy = -pc.originY;
        m = 0.0f;
    } else {
        gx = pc.glyphX(p.x());
        gy = pc.glyphY(p.y());
        m = float(std::fabs(pc.glyphRadius(radius)));
    }
    for (int n = 0; n < m_elements->count(); ++n) {
        int f, l;
        if (!elementRange(n, &f, &l))
            continue;
        float xmin, xmax, ymin, ymax;
        // The test uses the bounding box widened by m, so a position in an empty area of an
        // element still counts, and overlapping elements can be selected together.
        if (rws_char_range_bbox(m_char, f, l, &xmin, &xmax, &ymin, &ymax) <= 0)
            continue;
        if (xmin - m <= gx && gx <= xmax + m && ymin - m <= gy && gy <= ymax + m)
            s.addRange({unsigned(n), unsigned(n)});
    }
    return !s.ranges.empty();
}

void QZYVOutline::selectContourAt(const QPointF &p, const QZYVPaintContext &pc,
                                  zyvselection<unsigned int> &s, double radius) const
{
    s.clear();
    // The result holds the contour's point range, not its index: a hit on point 6 in a contour of
    // points 5 to 9 selects 5-9.
    const int i = hitTest(p, pc, radius);
    if (i < 0)
        return;
    int f, l;
    if (contourRange(contourOfPoint(i), &f, &l))
        s.addRange({unsigned(std::min(f, l)), unsigned(std::max(f, l))});
}
