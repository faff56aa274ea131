/*
 * Shows a text line as a QWidget. Each layout resizes the widget to the padded rectangle, paint
 * events hand the exposed part to the inherited paint, and mouse events leave as signals with
 * rounded positions.
 */
#include "model/text/qzyvfftextwidget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// Whole pixels, halves away from zero.
double whole(double v)
{
    return std::round(v);
}

} // namespace

QZYVffTextWidget::QZYVffTextWidget(QWidget *parent) : QWidget(parent)
{
}

QSize QZYVffTextWidget::sizeHint() const
{
    const QRectF r = paddedRect();
    if (r.width() > 0 && r.height() > 0)
        return QSize(qRound(r.width()), qRound(r.height()));
    return QWidget::sizeHint();
}

void QZYVffTextWidget::setBackgroundColor(const QColor &colour)
{
    QZYVffText::setBackgroundColor(colour);
    QPalette palette;
    // Qt erases with this brush while paint fills with the stored colour, so both have to be set.
    palette.setBrush(backgroundRole(), QBrush(colour, Qt::SolidPattern));
    setPalette(palette);
}

void QZYVffTextWidget::updateLayout()
{
    QZYVffText::updateLayout();
    // sizeHint reads the padded rectangle, which the base call has just computed.
    resize(sizeHint());
}

void QZYVffTextWidget::refresh()
{
    // update only schedules a repaint, so several layouts in a row can share one paint event.
    update();
}

void QZYVffTextWidget::setFontIndex(uint fontindex)
{
    setFontInfo(file(), fontindex);
}

void QZYVffTextWidget::mousePressEvent(QMouseEvent *event)
{
    // Zoom and padding are still in these positions, and fromPixels removes only the zoom.
    emit mousePressed(whole(event->localPos().x()), whole(event->localPos().y()));
}

void QZYVffTextWidget::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseReleased(whole(event->localPos().x()), whole(event->localPos().y()));
}

void QZYVffTextWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit mouseDoubleClicked(whole(event->localPos().x()), whole(event->localPos().y()));
}

void QZYVffTextWidget::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(whole(event->localPos().x()), whole(event->localPos().y()));
}

void QZYVffTextWidget::paintEvent(QPaintEvent *event)
{
    QRectF exposed = event->rect();
    // Without a valid exposed rectangle the size of the whole layout is painted.
    if (!event->rect().isValid())
        exposed = paddedRect();
    QPainter painter(this);
    paint(&painter, palette(), exposed);
}
