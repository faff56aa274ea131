/*
 * Declares a widget base in which reading and writing settings share one virtual method,
 * transferSettings(). The two slots, activate() and the change event all lead there, so a subclass
 * with settings of its own overrides that method.
 */
#ifndef QZYVDISPLAY_H
#define QZYVDISPLAY_H

#include <QItemSelection>
#include <QModelIndex>
#include <QString>
#include <QWidget>

class QComboBox;
class QDockWidget;
class QSlider;

namespace QZYV {
// A value is the combo row plus one, which leaves 0 for no selection; the helpers below depend on
// these numbers.
enum WritingDirection {
    NoDirection = 0,
    LeftToRight = 1,
    RightToLeft = 2,
    TopToBottom = 3
};
}

// Base of the framework's tool windows: reads its settings when activated,
// writes them when it loses activation.  Also a set of widget utilities.
class QZYVDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit QZYVDisplay(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    virtual int intHookA();
    virtual int intHookB();

public slots:
    void readSettings();
    void writeSettings();
    virtual void setDirection(QZYV::WritingDirection direction);
    virtual void activate();

public:
    // Saves when write is true and loads when it is false. An override has to call this version if
    // nested displays are to be served too.
    virtual void transferSettings(bool write);
    virtual QString displayName();

    static void prepareWidget(QWidget *widget);
    static QString makeWindowTitle(const QString &filePath, const QString &extra);
    static void raiseWidget(QWidget *widget);
    static bool showParentDock(QWidget *widget);
    static bool isDockVisible(QDockWidget *dock);
    static void setSliderCount(QSlider *slider, int count);
    // Returns true only when the text itself was found, not when the default index was used.
    static bool selectComboText(QComboBox *combo, const QString &text, int defaultIndex);
    static void setDirectionCombo(QComboBox *combo, int direction);
    static void fillDirectionCombo(QComboBox *combo, int direction);
    static int directionFromCombo(QComboBox *combo);
    static int directionFromIndex(int index);
    static QModelIndex firstSelectedIndex(const QItemSelection &selection);

signals:
    void directionChanged(QZYV::WritingDirection direction);

protected:
    void changeEvent(QEvent *event) override;
};

#endif // QZYVDISPLAY_H
