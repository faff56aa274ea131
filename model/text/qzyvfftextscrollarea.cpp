/*
 * Puts a text widget into a scroll area and keeps the two in step. A resize tells the widget how
 * much room there is, has it lay itself out, sets the scroll bar maxima and scrolls the remembered
 * centre back. Scrolling in turn updates that centre, which the text object keeps. Font and zoom
 * calls go to the widget, and its mouse signals are passed on.
 */
#include "model/text/qzyvfftextscrollarea.h"

#include "model/font/qzyvffcharacter.h"
#include "model/nodes/qzyvfffile.h"
#include "model/text/qzyvfftextwidget.h"

#include <QScrollBar>
#include <QStyle>

#include <cmath>

QZYVffTextScrollArea::QZYVffTextScrollArea(QWidget *parent)
    : QScrollArea(parent), m_text(new QZYVffTextWidget)
{
    // Queued connections can only carry registered argument types, and setFontInfo takes this
    // pointer.
    qRegisterMetaType<QZYVffFile *>("QZYVffFile*");
    QZYVffCharacter::prepareWidget(m_text);
    m_text->setBackgroundColor(m_text->palette().color(m_text->backgroundRole()));
    // updateLayout centres only within known room, so the room is taken first.
    takeAvailableSize();
    m_text->updateLayout();
    connect(m_text, &QZYVffTextWidget::mousePressed, this, &QZYVffTextScrollArea::mousePressed);
    connect(m_text, &QZYVffTextWidget::mouseReleased, this,
            &QZYVffTextScrollArea::mouseReleased);
    connect(m_text, &QZYVffTextWidget::mouseDoubleClicked, this,
            &QZYVffTextScrollArea::mouseDoubleClicked);
    connect(m_text, &QZYVffTextWidget::mouseMoved, this, &QZYVffTextScrollArea::mouseMoved);
    // setWidget makes the scroll area the widget's owner, which is why nothing here deletes it.
    setWidget(m_text);
}

void QZYVffTextScrollArea::takeAvailableSize()
{
    // This is the viewport's size without scroll bars, so a bar appearing or vanishing doesn't
    // alter it.
    const QSize room = maximumViewportSize();
    m_text->m_availableWidth = room.width();
    m_text->m_availableHeight = room.height();
}

void QZYVffTextScrollArea::resizeEvent(QResizeEvent *)
{
    takeAvailableSize();
    m_text->updateLayout();
    updateScrollRanges();
}

void QZYVffTextScrollArea::updateScrollRanges()
{
    const int e = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const double w = m_text->width();
    const double h = m_text->height();
    // The room counts no scroll bars, so the extent e is added for the strip a bar may cover: a
    // width of 500 in 300 with e = 16 gives a maximum of 216.
    if (m_text->m_availableWidth < w)
        horizontalScrollBar()->setMaximum(int(std::round(e + w - m_text->m_availableWidth)));
    if (m_text->m_availableHeight < h)
        verticalScrollBar()->setMaximum(int(std::round(e + h - m_text->m_availableHeight)));
    recentre();
}

void QZYVffTextScrollArea::recentre()
{
    const auto place = [](QScrollBar *bar, double centre, double available) {
        // The bar's value is the view's near edge: a centre of 400 in a room of 300 gives 250. A
        // value out of range falls back to 0, not to the nearer end.
        int v = int(centre - available / 2);
        if (v < 0 || v > bar->maximum())
            v = 0;
        bar->setValue(v);
    };
    place(horizontalScrollBar(), m_text->zoomed(m_text->m_centre.x()), m_text->m_availableWidth);
    place(verticalScrollBar(), m_text->zoomed(m_text->m_centre.y()), m_text->m_availableHeight);
}

void QZYVffTextScrollArea::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    const QScrollBar *h = horizontalScrollBar();
    const QScrollBar *v = verticalScrollBar();
    // Bars moved by recentre also arrive here, so the centre follows the value actually reached.
    const int x = (h ? h->value() : 0) + int(m_text->m_availableWidth / 2);
    const int y = (v ? v->value() : 0) + int(m_text->m_availableHeight / 2);
    m_text->m_centre = QPointF(m_text->fromPixels(x), m_text->fromPixels(y));
}

void QZYVffTextScrollArea::setFontInfo(QZYVffFile *pff, uint fontindex)
{
    m_text->setFontInfo(pff, fontindex);
}

void QZYVffTextScrollArea::setFontInfo(QZYVffFile *pff)
{
    m_text->setFontInfo(pff, 0);
}

void QZYVffTextScrollArea::setFontIndex(uint fontindex)
{
    m_text->setFontInfo(m_text->file(), fontindex);
}

void QZYVffTextScrollArea::setZoomFactor(int fzoom)
{
    m_text->setZoomFactor(fzoom);
}
