/*
 * Draws the pieces of the outline display: point markers, start and direction marks, handle lines,
 * stem pieces and their width labels. Points come in as glyph coordinates and go through pc.map,
 * after which sizes are multiples of the pen width, so marks don't grow with the outline;
 * drawPathElements and the label helpers take painter coordinates instead. drawSplinePointMarks
 * sets pen and brush for each point and leaves the shape to the smaller functions, which otherwise
 * draw with whatever the painter holds. Painter state is not saved or restored here, so callers
 * get back a changed pen or brush. drawPelionPiece and recordPointDirections share one callback
 * signature and return 0 even when they skip a point.
 */
#include "model/glyphs/qzyvoutlinedrawing.h"

#include "app/qzyvapplication.h"
#include "model/paint/qzyvpaintcontext.h"
#include "outline/char_contours.h"
#include "outline/outline_geometry.h"
#include "outline/point_detail.h"
#include "outline/point_types.h"
#include "outline/rws_char.h"
#include "prefs/qzyvcharviewsettings.h"
#include "prefs/qzyvglypheditoruisettingsobject.h"

#include <QLine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace {

// Bits tested against glyphEditorMarkerFlags(). FillOnCurve fills corner and tangent markers;
// RoundControls turns control markers into outlined circles.
enum { FillOnCurve = 1, RoundControls = 2 };

// Selects the integer drawing forms. The comparison is exact, so any other pixel size, even 1.5,
// goes to the floating-point forms.
bool pixelAligned(const QZYVPaintContext &pc)
{
    return pc.pixelSizeX == 1.0 && pc.pixelSizeY == 1.0;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Markers and handle lines both round
// through here, so in integer mode they meet on the same pixel.
int roundAway(double v)
{
    return int(std::round(v));
}

// The colour indices don't follow the order of the point types: curve is 6 and tangent 5. The
// colors array in drawSplinePointMarks repeats this mapping and has to change with it.
QColor markerColor(const QZYVCharViewSettings &settings, int kind)
{
    switch (kind) {
    case kCorner:
        return settings.colors[4];
    case kCurve:
        return settings.colors[6];
    case kTangent:
        return settings.colors[5];
    default:
        return settings.colors[3];
    }
}

QPen solidPen(const QColor &color, double width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Zero counts as positive, so a vector multiplied by this sign keeps its length and is not wiped
// out.
double signOf(double v)
{
    return v < 0.0 ? -1.0 : 1.0;
}

} // namespace

// The preferences are loaded on demand: the check has to come before Flags is read, or the first
// caller would see values that were not loaded yet.
int glyphEditorMarkerFlags()
{
    if (!uiSettingsInstance.loaded)
        uiSettingsInstance.checkPrefs();
    return uiSettingsInstance.prefs.Flags;
}

namespace {

// One marker around (X, Y) with unit e, in the integer forms (QRect, QLine)
// or the floating ones (QRectF, QLineF).
template <class Rect, class Line, typename T>
void drawMarkerShape(QPainter *painter, T X, T Y, T e, int kind, bool round)
{
    switch (kind) {
    case kCorner:
    case kCurve:
    case kTangent: {
        // Corner, curve and tangent markers are 2e wide, from X - e to X + e. The default case,
        // which includes start points, is twice that at 4e.
        const Rect r(X - e, Y - e, 2 * e, 2 * e);
        if (round)
            painter->drawEllipse(r);
        else
            painter->drawRects(&r, 1);
        break;
    }
    case PositionMarker: {
        // A cross reaching 4e each way with a circle of radius 2e, so the arms stick out of the
        // circle by 2e.
        const Line lines[2] = {Line(X - 4 * e, Y, X + 4 * e, Y), Line(X, Y - 4 * e, X, Y + 4 * e)};
        painter->drawLines(lines, 2);
        painter->drawEllipse(Rect(X - 2 * e, Y - 2 * e, 4 * e, 4 * e));
        break;
    }
    default: {
        const Rect r(X - 2 * e, Y - 2 * e, 4 * e, 4 * e);
        painter->drawRects(&r, 1);
        break;
    }
    }
}

} // namespace

// Pen and brush are the caller's. Only a kCurve marker can become round; the other kinds keep
// their shape whatever the flags say.
void drawPointMarker(QPainter *painter, const QZYVPaintContext &pc, double x, double y, int kind)
{
    if (!painter)
        return;
    const QPointF p = pc.map(x, y);
    const bool round = kind == kCurve && (glyphEditorMarkerFlags() & RoundControls);
    if (pixelAligned(pc))
        drawMarkerShape<QRect, QLine>(painter, roundAway(p.x()), roundAway(p.y()),
                                      roundAway(pc.penWidth), kind, round);
    else
        drawMarkerShape<QRectF, QLineF>(painter, p.x(), p.y(), pc.penWidth, kind, round);
}

void drawStartMark(QPainter *painter, const QZYVPaintContext &pc,
                   const QZYVCharViewSettings &settings, double x, double y, float inX, float inY,
                   float outX, float outY, int turn)
{
    // Without a definite turn there is no side to put the mark on, so the point gets the plain
    // square of a start point.
    if (turn != 1 && turn != -1) {
        drawPointMarker(painter, pc, x, y, kStart);
        return;
    }
    // The sum of the incoming and outgoing directions bisects them when they have equal length:
    // (1, 0) and (0, 1) give (1, 1), normalised to about (0.71, 0.71). Opposite directions cancel;
    // the tangent then stays (0, 0), the mark's stem shrinks to nothing and the arrow starts at
    // the point itself.
    float tx = inX + outX, ty = inY + outY;
    // A start point that turns right back has no tangent to draw along.
    const float len = std::sqrt(tx * tx + ty * ty);
    if (len > 0.0f) {
        tx /= len;
        ty /= len;
    }
    QZYVPelionPieceRecord record = {painter, &pc, &settings, float(pc.penWidth)};
    drawPelionPiece(&record, 0, 0, kStart, float(x), float(y), tx, ty, outX, outY, float(turn));
}

// Draws one mark beside the outline at a point. record must point to a QZYVPelionPieceRecord; (tx,
// ty) is the tangent, (ox, oy) the outgoing direction, and turn, 1 or -1, picks the side.
int drawPelionPiece(void *record, int contour, int point, int kind, float x, float y, float tx,
                    float ty, float ox, float oy, float turn)
{
    (void)contour;
    (void)point;
    const QZYVPelionPieceRecord *r = static_cast<const QZYVPelionPieceRecord *>(record);
    // Writing the width test as a negated comparison also turns away NaN, which w <= 0 would let
    // through.
    if (!r || !r->painter || !r->pc || !r->settings || !(r->w > 0.0f))
        return 0;
    if (kind < kStart || kind > kTangent)
        return 0;
    QPainter *painter = r->painter;
    const QZYVPaintContext &pc = *r->pc;
    // Only the colour is replaced; width and style stay the caller's, and the new colour remains
    // set afterwards.
    QPen pen = painter->pen();
    pen.setColor(markerColor(*r->settings, kind));
    painter->setPen(pen);

    // Glyph-space vectors carried to the painter so that the mark keeps its
    // side of the outline under mirroring.
    const double sx = signOf(pc.scaleX * pc.unitsX), sy = signOf(pc.scaleY * pc.unitsY);
    // Only the signs of the scale are applied, not its size, so the vectors keep their length and
    // the mark's dimensions depend on w alone.
    auto carry = [sx, sy](double vx, double vy) { return QPointF(vx * sx, vy * sy); };
    const double w = r->w;
    const QPointF t = carry(tx, ty);
    // The tangent turned by a quarter: with turn 1, (1, 0) becomes (0, -1), and with turn -1 it
    // becomes (0, 1). m below does the same to the outgoing direction.
    const QPointF n = carry(turn * ty, -turn * tx);
    const QPointF e = carry(ox, oy);
    const QPointF m = carry(turn * oy, -turn * ox);
    const QPointF P = pc.map(x, y);
    auto line = [painter](const QPointF &a, const QPointF &b) {
        const QLineF l(a, b);
        painter->drawLines(&l, 1);
    };
    switch (kind) {
    case kCorner:
        line(P + 2 * w * n, P + 7 * w * n);
        break;
    case kCurve:
        line(P + w * n, P + 3 * w * n);
        break;
    // Two lines open from one foot at w to tips 6w out, 2w to either side along the tangent.
    case kTangent:
        line(P + w * n, P + 6 * w * n + 2 * w * t);
        line(P + w * n, P + 6 * w * n - 2 * w * t);
        break;
    default: {
        // A stem leads 6w away from the outline to S. From there an arrow runs 7.5w in the
        // outgoing direction, crossed at 6.5w by a bar 2w long.
        const QPointF S = P + 6 * w * n;
        line(P + w * n, S);
        line(S, S + 7.5 * w * e);
        line(S + 6.5 * w * e - w * m, S + 6.5 * w * e + w * m);
        break;
    }
    }
    return 0;
}

int recordPointDirections(void *table, int contour, int point, int kind, float x, float y,
                          float tx, float ty, float ox, float oy, float turn)
{
    (void)contour;
    (void)kind;
    (void)x;
    (void)y;
    QZYVPointDirectionTable *t = static_cast<QZYVPointDirectionTable *>(table);
    // Point numbers start at 1 and index the table directly, so row 0 is never written and size
    // must be the point count plus one for the last point to fit. Each row needs room for five
    // floats.
    if (t && t->entries && 0 < point && point < t->size) {
        float *row = t->entries[point];
        row[0] = tx;
        row[1] = ty;
        row[2] = ox;
        row[3] = oy;
        row[4] = turn;
    }
    return 0;
}

void drawSplinePointMarks(QPainter *painter, const QZYVPaintContext &pc,
                          const QZYVCharViewSettings &settings, rws_char *c, bool handles)
{
    const int n = c ? rws_char_get_point_count(c) : 0;
    if (!painter || !pc.canMap() || n <= 0)
        return;
    const int16_t *types = rws_char_get_types(c);
    const float *xs = rws_char_get_xs(c);
    const float *ys = rws_char_get_ys(c);
    if (!types || !xs || !ys)
        return;
    const int flags = glyphEditorMarkerFlags();
    // Read before the loop, which replaces the painter's pen; every pen built here keeps the width
    // the caller set.
    const double width = painter->pen().widthF();
    // Ordered by type minus kStart: start, corner, curve, tangent. The pens and brushes below use
    // the same index.
    const QColor colors[4] = {settings.colors[3], settings.colors[4], settings.colors[6],
                              settings.colors[5]};
    QPen pens[4];
    QBrush brushes[4];
    pens[0] = solidPen(colors[0], width);
    pens[1] = solidPen(colors[1], width);
    brushes[1] = (flags & FillOnCurve) ? QBrush(colors[1]) : QBrush(Qt::NoBrush);
    // Square control markers are filled without an outline; round ones get both.
    pens[2] = (flags & RoundControls) ? solidPen(colors[2], width) : QPen(Qt::NoPen);
    brushes[2] = QBrush(colors[2]);
    pens[3] = solidPen(colors[3], width);
    brushes[3] = (flags & FillOnCurve) ? QBrush(colors[3]) : QBrush(Qt::NoBrush);
    // Separate from pens[2], which may be NoPen and would make the handle lines invisible.
    const QPen handlePen = solidPen(settings.colors[6], width);

    int prevType = 0;
    double prevX = 0.0, prevY = 0.0;
    const int code = rws_char_get_code(c);
    for (int i = 0; i < n; ++i) {
        const int t = types[i];
        const double x = xs[i], y = ys[i];
        // Guards the array index. A type outside the range keeps the previous pen and brush and
        // ends in the warning below.
        if (t >= kStart && t <= kTangent) {
            painter->setPen(pens[t - kStart]);
            painter->setBrush(brushes[t - kStart]);
        }
        switch (t) {
        case kStart: {
            float inX, inY, outX, outY;
            const int turn = rws_char_point_directions(c, i, &inX, &inY, &outX, &outY);
            drawStartMark(painter, pc, settings, x, y, inX, inY, outX, outY, turn);
            break;
        }
        case kCorner:
        case kTangent:
            drawPointMarker(painter, pc, x, y, t);
            // Handles join a control to its neighbouring on-curve point. For corner, curve, curve,
            // corner this draws second control to last corner, and the kCurve case draws first
            // corner to first control; the two controls are not joined.
            if (handles && prevType == kCurve) {
                painter->setPen(handlePen);
                drawOutlineLine(painter, pc, prevX, prevY, x, y);
            }
            break;
        case kCurve:
            drawPointMarker(painter, pc, x, y, kCurve);
            if (handles && prevType != kCurve) {
                painter->setPen(handlePen);
                drawOutlineLine(painter, pc, prevX, prevY, x, y);
            }
            break;
        default:
            QZYVApplication::message(
                QStringLiteral("[WARNING] invalid point type %1 in glyph %2.").arg(t).arg(code),
                true);
            break;
        }
        prevType = t;
        prevX = x;
        prevY = y;
    }
}

void drawMarksAt(QPainter *painter, const QZYVPaintContext &pc, const float *xs, const float *ys,
                 int count, bool inflection)
{
    if (!painter || !xs || !ys)
        return;
    const double w = pc.penWidth;
    for (int i = 0; i < count; ++i) {
        const QPointF p = pc.map(xs[i], ys[i]);
        if (inflection) {
            // The circle is 7.2w across and the square below 5.6w. Both use the caller's pen and
            // brush.
            painter->drawEllipse(QRectF(p.x() - 3.6 * w, p.y() - 3.6 * w, 7.2 * w, 7.2 * w));
        } else {
            const QRectF r(p.x() - 2.8 * w, p.y() - 2.8 * w, 5.6 * w, 5.6 * w);
            painter->drawRects(&r, 1);
        }
    }
}

namespace {

// kStart is left out on purpose of the curve tests below: a group of controls followed by a start
// point must not be joined to the next contour.
bool isOnCurve(short t)
{
    return t == kCorner || t == kTangent;
}

// Shared walk of the cubic and quadratic pieces; controls is 2 or 1.
QPointF drawSplinePiece(QPainter *painter, const short *types, const float *xs, const float *ys,
                        int count, int i, int j, const QZYVPaintContext &pc, int controls)
{
    if (!painter || !types || !xs || !ys || i < 0 || j < 0 || i >= count || j >= count || i == j)
        return QPointF(0, 0);
    // The indices may come in either order; the walk goes upwards through the point list.
    const int lo = std::min(i, j), hi = std::max(i, j);
    auto at = [&](int k) { return pc.map(xs[k], ys[k]); };
    QPainterPath path;
    path.moveTo(at(lo));
    int k = lo;
    while (k + 1 <= hi) {
        const int n = k + 1;
        // A curve may run past hi, never past the point list.
        if (types[n] == kStart) {
            // The path so far is drawn and a new one begun, so no line links two contours.
            painter->drawPath(path);
            path = QPainterPath();
            path.moveTo(at(n));
            k = n;
        } else if (controls == 2 && n + 2 < count && types[n] == kCurve && types[n + 1] == kCurve
                   && isOnCurve(types[n + 2])) {
            // Cubic example: with lo 4 and hi 5, controls at 5 and 6 and a corner at 7, the whole
            // curve to 7 is drawn and the loop ends with k at 7.
            path.cubicTo(at(n), at(n + 1), at(n + 2));
            k = n + 2;
        } else if (controls == 1 && n + 1 < count && types[n] == kCurve &&
                   isOnCurve(types[n + 1])) {
            path.quadTo(at(n), at(n + 1));
            k = n + 1;
        } else {
            // Also taken by controls that don't form a complete group, which are then joined by
            // straight lines.
            path.lineTo(at(n));
            k = n;
        }
    }
    painter->drawPath(path);
    // Half way by length, in painter coordinates, along the part since the last start point;
    // earlier parts were drawn and discarded.
    return path.pointAtPercent(0.5);
}

} // namespace

QPointF drawCubicPiece(QPainter *painter, const short *types, const float *xs, const float *ys,
                       int count, int i, int j, const QZYVPaintContext &pc)
{
    return drawSplinePiece(painter, types, xs, ys, count, i, j, pc, 2);
}

// Expects an on-curve point after each control. With two controls in a row the first is reached by
// a straight line and the curve starts from it.
QPointF drawQuadraticPiece(QPainter *painter, const short *types, const float *xs,
                           const float *ys, int count, int i, int j, const QZYVPaintContext &pc)
{
    return drawSplinePiece(painter, types, xs, ys, count, i, j, pc, 1);
}

QPointF drawDetailPiece(QPainter *painter, const point_detail *details, int count, int i, int j,
                        const QZYVPaintContext &pc)
{
    if (!painter || !details || i < 0 || j < 0 || i >= count || j >= count || i == j)
        return QPointF(0, 0);
    const int lo = std::min(i, j), hi = std::max(i, j);
    QPainterPath path;
    for (int k = lo; k <= hi; ++k) {
        const point_detail &r = details[k];
        // The first point must open a path because the code below reads details[k - 1], which
        // describes the piece leading to k.
        if (k == lo || r.ke == kStart) {
            if (!path.isEmpty())
                painter->drawPath(path);
            path = QPainterPath();
            path.moveTo(pc.map(r.X, r.Y));
            continue;
        }
        const point_detail &p = details[k - 1];
        // Pieces whose circles is not 1 become straight lines; the others are two arcs joined at
        // (xh, yh).
        if (p.circles != 1) {
            path.lineTo(pc.map(r.X, r.Y));
            continue;
        }
        // The two arcs of the biarc, as the cubic display form builds them.
        float h1x, h1y, h2x, h2y;
        arc_tangent_handles(&p.X, &p.Y, &p.xh, &p.yh, &p.saus, &p.S0, &p.caus, &p.C0, &p.xm1,
                            &p.ym1, &p.r1, &h1x, &h1y, &h2x, &h2y);
        path.cubicTo(pc.map(h1x, h1y), pc.map(h2x, h2y), pc.map(p.xh, p.yh));
        arc_tangent_handles(&p.xh, &p.yh, &r.X, &r.Y, &p.S0, &r.sein, &p.C0, &r.cein, &p.xm2,
                            &p.ym2, &p.r2, &h1x, &h1y, &h2x, &h2y);
        path.cubicTo(pc.map(h1x, h1y), pc.map(h2x, h2y), pc.map(r.X, r.Y));
    }
    painter->drawPath(path);
    return path.pointAtPercent(0.5);
}

void drawSinglePointSelection(QPainter *painter, const QZYVPaintContext &pc, double x, double y)
{
    if (!painter)
        return;
    const QPointF p = pc.map(x, y);
    // The line is only 1/500 of the pen width long, so what shows is practically the pen's cap;
    // its width and cap style decide the mark.
    const double d = painter->pen().widthF() / 1000.0;
    painter->drawLine(QLineF(p.x() - d, p.y(), p.x() + d, p.y()));
}

void drawOutlineLine(QPainter *painter, const QZYVPaintContext &pc, double x1, double y1,
                     double x2, double y2)
{
    if (!painter)
        return;
    const QPointF a = pc.map(x1, y1), b = pc.map(x2, y2);
    if (pixelAligned(pc)) {
        const QLine l(roundAway(a.x()), roundAway(a.y()), roundAway(b.x()), roundAway(b.y()));
        painter->drawLines(&l, 1);
    } else {
        const QLineF l(a, b);
        painter->drawLines(&l, 1);
    }
}

QPointF stemLabelPoint(const QPointF &a1, const QPointF &b1, const QPointF &a2,
                       const QPointF &b2)
{
    const double dx = b1.x() - a1.x(), dy = b1.y() - a1.y();
    const bool alongX = std::fabs(dx) >= std::fabs(dy);
    // Coordinates along the edges (u) and across them (v).
    auto u = [alongX](const QPointF &p) { return alongX ? p.x() : p.y(); };
    auto v = [alongX](const QPointF &p) { return alongX ? p.y() : p.x(); };
    // Middle of the stretch where the edges overlap. Edges from 0 to 100 and from 40 to 140 give
    // (40 + 100) / 2 = 70; without an overlap it is the middle of the gap.
    const double lu = (std::max(std::min(u(a1), u(b1)), std::min(u(a2), u(b2)))
                       + std::min(std::max(u(a1), u(b1)), std::max(u(a2), u(b2))))
                      / 2;
    const double du = alongX ? dx : dy, dv = alongX ? dy : dx;
    // An edge of no length has no slope.
    const double slope = du != 0 ? dv / du : 0;
    // Mean of both edges' v at lu, using the first edge's slope for both, so it relies on the
    // edges being parallel. Level edges at 0 and 20 give 10.
    const double lv = ((v(a1) + v(a2)) - ((u(a1) + u(a2)) - 2 * lu) * slope) / 2;
    return alongX ? QPointF(lu, lv) : QPointF(lv, lu);
}

void drawValueLabel(const QPointF &at, const QZYVPaintContext &pc, float value)
{
    // The sign is dropped and halves round up, so -12.5 is shown as 13.
    const double rounded = std::floor(std::fabs(double(value)) + 0.5);
    const QString text = QStringLiteral("%1").arg(rounded, 0, 'f', 0);
    // A negative scale gives a negative height, which normalized() turns round: scaleY -40 yields
    // a box from 10 above to 10 below the point.
    const QRectF r = QRectF(at.x() - pc.scaleX / 4, at.y() - pc.scaleY / 4, pc.scaleX / 2,
                            pc.scaleY / 2)
                         .normalized();
    pc.drawText(r, Qt::AlignCenter, text);
}

// Marks each element of a path already in painter coordinates; pc supplies only the cross size.
// The element count is returned even without a painter.
int drawPathElements(const QPainterPath &path, QPainter *painter, const QZYVPaintContext &pc)
{
    const int n = path.elementCount();
    if (!painter)
        return n;
    const double w = pc.penWidth;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        QPen pen = painter->pen();
        switch (e.type) {
        case QPainterPath::MoveToElement:
            pen.setColor(Qt::black);
            break;
        case QPainterPath::LineToElement:
            pen.setColor(Qt::gray);
            break;
        case QPainterPath::CurveToElement:
            pen.setColor(Qt::red);
            break;
        // Qt stores a cubic as three elements: the first control is red, while the second control
        // and the end point arrive here and turn magenta.
        default:
            pen.setColor(Qt::magenta);
            break;
        }
        painter->setPen(pen);
        const QLineF cross[2] = {QLineF(e.x - w, e.y, e.x + w, e.y),
                                 QLineF(e.x, e.y - w, e.x, e.y + w)};
        painter->drawLines(cross, 2);
    }
    return n;
}
