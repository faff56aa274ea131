// The display base: settings on activation changes and the widget utilities.
#include "qzyvtestmain.h"

#include "app/qzyvdisplay.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardItemModel>

namespace {

class CountingDisplay : public QZYVDisplay
{
public:
    using QZYVDisplay::QZYVDisplay;
    // One entry for each transfer, in call order: true for writing settings, false for reading
    // them.
    QList<bool> calls;
    // Does not call the base version, so a transfer that reaches this display is recorded here and
    // goes no further down.
    void transferSettings(bool write) override { calls << write; }
};

// Keeps the base forwarding, to reach displays below it.
class ForwardingDisplay : public QZYVDisplay
{
public:
    using QZYVDisplay::QZYVDisplay;
};

} // namespace

// These tests create widgets, which need an application object, so they run under the main that
// supplies one.
class TestDisplay : public QObject
{
    Q_OBJECT

private slots:
    void transferReachesDescendantDisplays();
    void losingActivationWritesSettings();
    void activateReadsAndShows();
    void selectComboText_data();
    void selectComboText();
    void sliderCount_data();
    void sliderCount();
    void directionCombo_data();
    void directionCombo();
    void windowTitle_data();
    void windowTitle();
    void parentDockAndVisibility();
    void firstSelectedIndex();
    void raiseWidgetRestoresAndShows();
};

void TestDisplay::transferReachesDescendantDisplays()
{
    ForwardingDisplay top;
    ForwardingDisplay *middle = new ForwardingDisplay(&top);
    // A plain widget sits between the two displays, so the leaf is found only if the search goes
    // deeper than direct children.
    CountingDisplay *leaf = new CountingDisplay(new QWidget(middle));
    top.writeSettings();
    // Reached from top directly and again through middle's base forwarding.
    QCOMPARE(leaf->calls, (QList<bool>{true, true}));
    leaf->calls.clear();
    middle->readSettings();
    QCOMPARE(leaf->calls, QList<bool>{false});
    CountingDisplay lonely;
    // The qualified call bypasses the recording override and runs the base version, which is why
    // the list stays empty.
    lonely.QZYVDisplay::transferSettings(true); // no descendants: nothing happens
    QCOMPARE(lonely.calls, QList<bool>{});
    QCOMPARE(lonely.displayName(), QStringLiteral("Display"));
}

void TestDisplay::losingActivationWritesSettings()
{
    CountingDisplay d;
    // The display was never shown and so is not the active window. An activation change then
    // counts as a loss and writes once, while the unrelated event further down adds nothing.
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(&d, &activation); // not the active window
    QCOMPARE(d.calls, QList<bool>{true});
    QEvent other(QEvent::EnabledChange);
    QApplication::sendEvent(&d, &other);
    QCOMPARE(d.calls, QList<bool>{true});
}

void TestDisplay::activateReadsAndShows()
{
    CountingDisplay d(nullptr, Qt::Window);
    d.setWindowState(Qt::WindowMinimized);
    d.activate();
    // Checked before first(), which needs a non-empty list. Showing the window may bring
    // activation changes with further transfers, so only the first entry is fixed: reading comes
    // before anything else.
    QVERIFY(d.calls.contains(false));
    QCOMPARE(d.calls.first(), false);
    QVERIFY(d.isVisible());
    QVERIFY(!(d.windowState() & Qt::WindowMinimized));
}

void TestDisplay::selectComboText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("current");

    // Entries "a", "b", "a"; the combo starts at entry 0.
    QTest::newRow("last-equal-entry-wins") << "a" << -1 << true << 2;
    // Default 5 is outside entries 0 to 2, so the combo keeps entry 0. The result tells whether
    // the text was found, hence false even in the rows below where a valid default is selected.
    QTest::newRow("missing-default-out-of-range") << "z" << 5 << false << 0;
    QTest::newRow("missing-negative-default") << "z" << -1 << false << 0;
    QTest::newRow("empty-text-takes-default") << "" << 1 << false << 1;
    // "B" does not match "b", so default 2 is taken and false returned.
    QTest::newRow("case-sensitive") << "B" << 2 << false << 2;
}

void TestDisplay::selectComboText()
{
    QFETCH(QString, text);
    QFETCH(int, defaultIndex);
    QFETCH(bool, result);
    QFETCH(int, current);

    QComboBox combo;
    // Adding entries to an empty combo makes entry 0 current, the starting point that the rows
    // with an unusable default expect to keep.
    combo.addItems({"a", "b", "a"});
    QCOMPARE(QZYVDisplay::selectComboText(&combo, text, defaultIndex), result);
    QCOMPARE(combo.currentIndex(), current);
}

void TestDisplay::sliderCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("none") << 0 << 0 << false;
    QTest::newRow("one") << 1 << 0 << false;
    // A count of 5 gives the range 0 to 4. Counts of 1 and below all give 0 to 0 and a disabled
    // slider, since there is nothing to choose between.
    QTest::newRow("five") << 5 << 4 << true;
    QTest::newRow("negative") << -3 << 0 << false;
}

void TestDisplay::sliderCount()
{
    QFETCH(int, count);
    QFETCH(int, maximum);
    QFETCH(bool, enabled);

    QSlider slider;
    slider.setRange(0, 10);
    // Range 0 to 10 and value 7 differ from each expected result, so the reset to 0 has to be done
    // by the call under test.
    slider.setValue(7);
    slider.blockSignals(true); // unblocked afterwards, whatever it was
    QSignalSpy changed(&slider, &QSlider::valueChanged);
    QZYVDisplay::setSliderCount(&slider, count);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(slider.minimum(), 0);
    QCOMPARE(slider.maximum(), maximum);
    QCOMPARE(slider.value(), 0);
    QCOMPARE(slider.isEnabled(), enabled);
    QVERIFY(!slider.signalsBlocked());
}

void TestDisplay::directionCombo_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("index");

    // Directions 1 to 3 sit at index direction - 1. Values without an entry, such as 0 and 4,
    // leave the combo with no selection, index -1.
    QTest::newRow("none") << 0 << -1;
    QTest::newRow("left-to-right") << 1 << 0;
    QTest::newRow("right-to-left") << 2 << 1;
    QTest::newRow("top-to-bottom") << 3 << 2;
    QTest::newRow("out-of-range") << 4 << -1;
}

void TestDisplay::directionCombo()
{
    QFETCH(int, direction);
    QFETCH(int, index);

    QComboBox combo;
    QSignalSpy changed(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
    QZYVDisplay::fillDirectionCombo(&combo, direction);
    // Adding the first entry would normally move the index from -1 to 0 and signal it, so filling
    // has to keep the combo quiet.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemText(0), QStringLiteral("left to right"));
    QCOMPARE(combo.itemText(1), QStringLiteral("right to left"));
    QCOMPARE(combo.itemText(2), QStringLiteral("top to bottom"));
    QCOMPARE(combo.currentIndex(), index);
    // The way back is index + 1, with 0 for no selection. Direction 4 therefore does not survive
    // the round trip: it gives index -1 and reads back as 0.
    QCOMPARE(QZYVDisplay::directionFromCombo(&combo), index < 0 ? 0 : direction);
    QCOMPARE(QZYVDisplay::directionFromIndex(index), index < 0 ? 0 : direction);

    // Signals already blocked stay blocked.
    combo.blockSignals(true);
    QZYVDisplay::setDirectionCombo(&combo, 2);
    QVERIFY(combo.signalsBlocked());
    QCOMPARE(combo.currentIndex(), 1);
    QCOMPARE(QZYVDisplay::directionFromCombo(nullptr), 0);
}

void TestDisplay::windowTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("title");

    // The application name set by the test main comes first, then the extra text after a space,
    // then " - " and the file name without its directories. Empty parts leave no separator behind.
    QTest::newRow("name-alone") << "" << "" << "Glintwell Vesk";
    QTest::newRow("file-name-only") << "/x/report.txt" << "" << "Glintwell Vesk - report.txt";
    QTest::newRow("extra-and-file") << "a/b.pfb" << "Font" << "Glintwell Vesk Font - b.pfb";
    QTest::newRow("extra-only") << "" << "Font" << "Glintwell Vesk Font";
}

void TestDisplay::windowTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, extra);
    QFETCH(QString, title);
    QCOMPARE(QZYVDisplay::makeWindowTitle(path, extra), title);
}

void TestDisplay::parentDockAndVisibility()
{
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("centre")));
    QDockWidget *dock = new QDockWidget(QStringLiteral("one"), &window);
    QDockWidget *other = new QDockWidget(QStringLiteral("two"), &window);
    QLabel *content = new QLabel(QStringLiteral("content"));
    dock->setWidget(content);
    other->setWidget(new QLabel(QStringLiteral("other")));
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.addDockWidget(Qt::RightDockWidgetArea, other);
    window.show();
    // Visibility is only meaningful once the window is on screen, so the dock checks wait for
    // that.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY(QZYVDisplay::isDockVisible(dock));
    dock->hide();
    QVERIFY(!QZYVDisplay::isDockVisible(dock));
    // The label's parent is the hidden dock, so asking for the label brings the dock back.
    QVERIFY(QZYVDisplay::showParentDock(content));
    QVERIFY(dock->isVisible());
    QVERIFY(!QZYVDisplay::showParentDock(dock)); // its parent is the window
    QVERIFY(!QZYVDisplay::showParentDock(nullptr));
    QVERIFY(!QZYVDisplay::isDockVisible(nullptr));

    // Tabified: only the tab in front shows its content.
    window.tabifyDockWidget(dock, other);
    other->raise();
    // Raising a tab may take effect only after events are processed, so the condition is retried
    // instead of tested once.
    QTRY_VERIFY(!QZYVDisplay::isDockVisible(dock) && QZYVDisplay::isDockVisible(other));

    // Floating takes the dock out of the tab group, so it counts as visible again although it was
    // behind the other tab.
    dock->setFloating(true);
    QVERIFY(QZYVDisplay::isDockVisible(dock));
}

void TestDisplay::firstSelectedIndex()
{
    QStandardItemModel model(3, 2);
    QItemSelection selection;
    QModelIndex none = QZYVDisplay::firstSelectedIndex(selection);
    QVERIFY(!none.isValid());
    QCOMPARE(none.row(), -1);
    QCOMPARE(none.column(), -1);
    // The range covers rows 1 to 2 and columns 0 to 1, and its top left cell (1, 0) is the
    // expected first index.
    selection.select(model.index(1, 0), model.index(2, 1));
    QCOMPARE(QZYVDisplay::firstSelectedIndex(selection), model.index(1, 0));
}

// Only the minimised bit of the window state goes; the window is shown.
void TestDisplay::raiseWidgetRestoresAndShows()
{
    QWidget w;
    w.setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    QZYVDisplay::raiseWidget(&w);
    QVERIFY(w.isVisible());
    QVERIFY(!(w.windowState() & Qt::WindowMinimized));
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    // The window system grants activation asynchronously, so the test waits for it.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QZYVDisplay::raiseWidget(nullptr); // nothing to raise
}

GW_QZYV_TEST_MAIN(TestDisplay)
#include "tst_display.moc"
