/*
 * Implements a tool window that loads its settings on activation and saves them when it stops
 * being the active window. Both directions go through the virtual transferSettings(), which here
 * just passes the request on to the displays nested inside. The static helpers below need no
 * display object; they cover window titles, docks, sliders and combo boxes. Those for the writing
 * direction rely on one mapping, combo row plus one.
 */
#include "app/qzyvdisplay.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QSlider>

QZYVDisplay::QZYVDisplay(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    prepareWidget(this);
}

int QZYVDisplay::intHookA()
{
    return 0;
}

int QZYVDisplay::intHookB()
{
    return 0;
}

void QZYVDisplay::setDirection(QZYV::WritingDirection)
{
}

// The window is hidden while its settings are read, so the user does not see it change. Only the
// minimized state is removed; a maximized window stays maximized.
void QZYVDisplay::activate()
{
    hide();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    transferSettings(false);
    raise();
    show();
}

void QZYVDisplay::transferSettings(bool write)
{
    // The search covers all depths and each display found searches again: with A holding B and B
    // holding C, C is reached from A and once more from B. An override must therefore bear being
    // called repeatedly.
    const QList<QZYVDisplay *> displays = findChildren<QZYVDisplay *>();
    for (QZYVDisplay *d : displays)
        d->transferSettings(write);
}

QString QZYVDisplay::displayName()
{
    return tr("Display");
}

void QZYVDisplay::readSettings()
{
    transferSettings(false);
}

void QZYVDisplay::writeSettings()
{
    transferSettings(true);
}

void QZYVDisplay::changeEvent(QEvent *event)
{
    // The same event arrives on gaining and on losing activation; the second test picks the loss.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        transferSettings(true);
    QWidget::changeEvent(event);
}

void QZYVDisplay::prepareWidget(QWidget *)
{
}

// With the application name "App", the extra text "2" and the path "/tmp/a.otf" the title is "App
// 2 - a.otf". A path without a file name adds no dash.
QString QZYVDisplay::makeWindowTitle(const QString &filePath, const QString &extra)
{
    QString title = QCoreApplication::applicationName();
    if (!extra.isEmpty())
        title += QLatin1Char(' ') + extra;
    const QString fileName = QFileInfo(filePath).fileName();
    if (!fileName.isEmpty())
        title += QStringLiteral(" - ") + fileName;
    return title;
}

void QZYVDisplay::raiseWidget(QWidget *widget)
{
    if (!widget)
        return;
    widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
    widget->activateWindow();
    widget->raise();
    widget->show();
}

bool QZYVDisplay::showParentDock(QWidget *widget)
{
    if (!widget)
        return false;
    // Only the direct parent counts. Raising also brings a dock to the front that is tabbed with
    // others.
    QDockWidget *dock = qobject_cast<QDockWidget *>(widget->parentWidget());
    if (!dock)
        return false;
    dock->setVisible(true);
    dock->raise();
    return true;
}

bool QZYVDisplay::isDockVisible(QDockWidget *dock)
{
    if (!dock || !dock->isVisible())
        return false;
    if (!dock->toggleViewAction()->isChecked())
        return false;
    if (dock->isFloating())
        return true;
    QMainWindow *window = qobject_cast<QMainWindow *>(dock->parentWidget());
    if (!window)
        return false;
    // A dock behind another tab can still report itself visible, so for tabbed docks the visible
    // region of the content decides. Floating docks were answered above, as they share no tab bar
    // with the window.
    if (window->tabifiedDockWidgets(dock).isEmpty())
        return true;
    return dock->widget() && !dock->widget()->visibleRegion().isEmpty();
}

void QZYVDisplay::setSliderCount(QSlider *slider, int count)
{
    if (!slider)
        return;
    // Signals are held back so that no valueChanged() fires while range and value are being set. A
    // count of 5 gives 0 to 4; a count of 0 or 1 leaves just 0 and disables the slider.
    slider->blockSignals(true);
    slider->setMaximum(count > 0 ? count - 1 : 0);
    slider->setValue(0);
    slider->setEnabled(count > 1);
    slider->blockSignals(false);
}

bool QZYVDisplay::selectComboText(QComboBox *combo, const QString &text, int defaultIndex)
{
    if (!combo)
        return false;
    int chosen = -1;
    bool found = false;
    if (!text.isEmpty()) {
        // Searching from the end makes the last of several equal entries win.
        for (int i = combo->count() - 1; i >= 0; --i) {
            if (combo->itemText(i) == text) {
                chosen = i;
                found = true;
                break;
            }
        }
    }
    // The default can change the selection, but the result stays false, since it reports whether
    // the text was found. A negative default, or one past the end, leaves the selection alone.
    if (!found) {
        if (defaultIndex < 0)
            return false;
        chosen = defaultIndex;
    }
    if (chosen < combo->count())
        combo->setCurrentIndex(chosen);
    return found;
}

void QZYVDisplay::setDirectionCombo(QComboBox *combo, int direction)
{
    if (!combo)
        return;
    // The earlier blocking state is kept because fillDirectionCombo() calls this with signals
    // already blocked and still relies on that afterwards.
    const bool wasBlocked = combo->signalsBlocked();
    if (!wasBlocked)
        combo->blockSignals(true);
    combo->setCurrentIndex(direction >= 1 && direction <= 3 ? direction - 1 : -1);
    if (!wasBlocked)
        combo->blockSignals(false);
}

void QZYVDisplay::fillDirectionCombo(QComboBox *combo, int direction)
{
    if (!combo)
        return;
    combo->blockSignals(true);
    combo->clear();
    // The order must follow WritingDirection from 1 upwards, since rows are turned into values by
    // position.
    combo->addItem(tr("left to right"));
    combo->addItem(tr("right to left"));
    combo->addItem(tr("top to bottom"));
    setDirectionCombo(combo, direction);
    combo->blockSignals(false);
}

int QZYVDisplay::directionFromCombo(QComboBox *combo)
{
    return combo ? directionFromIndex(combo->currentIndex()) : 0;
}

int QZYVDisplay::directionFromIndex(int index)
{
    // Row 1 gives 2, right to left; -1, no selection, gives 0.
    return index >= 0 && index <= 2 ? index + 1 : 0;
}

QModelIndex QZYVDisplay::firstSelectedIndex(const QItemSelection &selection)
{
    const QModelIndexList list = selection.indexes();
    return list.isEmpty() ? QModelIndex() : list.first();
}
