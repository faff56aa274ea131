/*
 * Lets a test run real QPainter code and then compare the calls as plain numbers. A painter opened
 * on the device gets the engine that the device holds as a member; the engine's line, rectangle,
 * ellipse, path, polygon and text callbacks append records in call order, reading pen, brush and
 * transform from the active painter. The device hands out the list by reference, so a test can
 * read it during or after painting and clear it between passes. Two free functions compare number
 * lists and format a record for failure messages.
 */
#ifndef RECORDINGPAINTDEVICE_H
#define RECORDINGPAINTDEVICE_H

// A paint device whose engine logs what reaches it: lines, rectangles,
// ellipses, paths and texts with their coordinates as the painter passes
// them, and the painter's pen, brush and world transform at that moment.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextItem>
#include <QVector>

#include <cmath>

struct PaintOp
{
    QString kind;         // "line", "rect", "ellipse", "path", "text"
    bool integer = false; // drawn through the integer form
    // Stays empty for a path and for a polygon, which is logged under the kind "polygon".
    QVector<double> v;    // line x1 y1 x2 y2; rect/ellipse x y w h; text x y
    QPainterPath path;
    QString text;
    QPen pen;
    QBrush brush;
    QTransform transform;
};

class RecordingEngine : public QPaintEngine
{
public:
    // Claiming every feature keeps QPainter from emulating pens, brushes or transforms, so calls
    // arrive in logical coordinates instead of being turned into other shapes first.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // Nothing is kept here because add() reads the state from the painter itself.
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}

    void drawLines(const QLineF *lines, int n) override
    {
        // One record per line: a single call with three lines gives three records.
        for (int i = 0; i < n; ++i)
            add("line", false, {lines[i].x1(), lines[i].y1(), lines[i].x2(), lines[i].y2()});
    }
    void drawLines(const QLine *lines, int n) override
    {
        for (int i = 0; i < n; ++i)
            add("line", true,
                {double(lines[i].x1()), double(lines[i].y1()), double(lines[i].x2()),
                 double(lines[i].y2())});
    }
    void drawRects(const QRectF *rects, int n) override
    {
        for (int i = 0; i < n; ++i)
            add("rect", false, {rects[i].x(), rects[i].y(), rects[i].width(), rects[i].height()});
    }
    void drawRects(const QRect *rects, int n) override
    {
        for (int i = 0; i < n; ++i)
            add("rect", true,
                {double(rects[i].x()), double(rects[i].y()), double(rects[i].width()),
                 double(rects[i].height())});
    }
    void drawEllipse(const QRectF &r) override
    {
        add("ellipse", false, {r.x(), r.y(), r.width(), r.height()});
    }
    void drawEllipse(const QRect &r) override
    {
        add("ellipse", true, {double(r.x()), double(r.y()), double(r.width()), double(r.height())});
    }
    void drawPath(const QPainterPath &path) override
    {
        add("path", false, {});
        // add() has just appended the record, so last() is the one to complete.
        ops.last().path = path;
    }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { add("polygon", false, {}); }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        add("text", false, {p.x(), p.y()});
        ops.last().text = item.text();
    }

    QVector<PaintOp> ops;

private:
    void add(const char *kind, bool integer, QVector<double> v)
    {
        PaintOp op;
        op.kind = QString::fromLatin1(kind);
        op.integer = integer;
        op.v = v;
        // painter() is null while no painter is active; the record then keeps default pen, brush
        // and transform.
        if (QPainter *p = painter()) {
            op.pen = p->pen();
            op.brush = p->brush();
            op.transform = p->worldTransform();
        }
        ops.append(op);
    }
};

class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(int dpi = 96) : m_dpi(dpi) {}
    ~RecordingDevice() override = default;
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QVector<PaintOp> &ops() { return m_engine.ops; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmWidthMM:
        case PdmHeightMM:
            // At 96 dpi this is 25400 / 96 = 264.58, cut to 264.
            return int(1000 * 25.4 / m_dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmNumColors:
            return 0xffffff;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt divides this metric by the same scale factor, which gives a ratio of 1.
            return 1 * int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    int m_dpi;
    // paintEngine() is const but must return a pointer to a changeable engine, hence mutable.
    mutable RecordingEngine m_engine;
};

// Whether the numbers agree within tolerance.
inline bool sameNumbers(const QVector<double> &got, const QVector<double> &want, double tol = 1e-5)
{
    if (got.size() != want.size())
        return false;
    // Written as a negated <= so that a NaN on either side counts as a mismatch.
    for (int i = 0; i < got.size(); ++i)
        if (!(std::fabs(got[i] - want[i]) <= tol))
            return false;
    return true;
}

inline QString describe(const PaintOp &op)
{
    QString s = op.kind + (op.integer ? QStringLiteral("(int)") : QString());
    for (double d : op.v)
        s += QLatin1Char(' ') + QString::number(d);
    if (!op.text.isEmpty())
        s += QStringLiteral(" \"") + op.text + QLatin1Char('"');
    return s;
}

#endif // RECORDINGPAINTDEVICE_H
