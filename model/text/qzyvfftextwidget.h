#ifndef QZYVFFTEXTWIDGET_H
#define QZYVFFTEXTWIDGET_H

#include "model/text/qzyvfftext.h"

#include <QWidget>

// A text line as a widget: it sizes itself to the layout, paints the text
// and reports mouse positions in whole widget pixels.
class QZYVffTextWidget : public QWidget, public QZYVffText
{
    Q_OBJECT

public:
    explicit QZYVffTextWidget(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    void setBackgroundColor(const QColor &colour) override;
    void updateLayout() override;
    void refresh() override;

signals:
    void mousePressed(double x, double y);
    void mouseReleased(double x, double y);
    void mouseDoubleClicked(double x, double y);
    void mouseMoved(double x, double y);

public slots:
    void setFontIndex(uint fontindex);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

#endif // QZYVFFTEXTWIDGET_H
