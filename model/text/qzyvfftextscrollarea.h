#ifndef QZYVFFTEXTSCROLLAREA_H
#define QZYVFFTEXTSCROLLAREA_H

#include "model/nodes/qzyvff.h"

#include <QScrollArea>

class QZYVffFile;
class QZYVffTextWidget;

// Scrolls a text line widget.  It remembers the point in the middle of the
// view, unzoomed, and brings it back to the middle when the view is resized.
class QZYVffTextScrollArea : public QScrollArea, public QZYVff
{
    Q_OBJECT

public:
    explicit QZYVffTextScrollArea(QWidget *parent = nullptr);

    QZYVffTextWidget *textWidget() const { return m_text; }
    // Scroll bar maxima from the widget's size, then recentre.
    void updateScrollRanges();
    void recentre();

signals:
    void mousePressed(double x, double y);
    void mouseReleased(double x, double y);
    void mouseDoubleClicked(double x, double y);
    void mouseMoved(double x, double y);

public slots:
    void setFontInfo(QZYVffFile *pff, uint fontindex);
    void setFontInfo(QZYVffFile *pff);
    void setFontIndex(uint fontindex);
    void setZoomFactor(int fzoom);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void takeAvailableSize();

    QZYVffTextWidget *m_text;
};

#endif // QZYVFFTEXTSCROLLAREA_H
