// The settings store: persistence and the widget-state transfer helpers.
#include "qzyvtestmain.h"

#include "app/qzyvsettingsstore.h"
#include "prefs/qzyvtoolbox.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QSplitter>
#include <QToolBar>

// The tests write through the shared store, flush it with sync() or reset(), and look at the
// result through a separate QSettings object. The transfer helpers work in both directions: a last
// argument of 1 stores the widget's state, 0 restores it. The store outlives each test, so every
// test uses keys of its own below "/test/".
class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void valuesSurviveANewSettingsObject();
    void resetWritesAndRecreates();
    void geometryRoundTrip();
    void geometryOnlyForWindows();
    void windowStateRoundTrip();
    void splitterSizes_data();
    void splitterSizes();
    void toolBoxesMergeByParentTitle();
};

void TestSettingsStore::valuesSurviveANewSettingsObject()
{
    settingsStore.setValue(QStringLiteral("/test/number"), 42);
    settingsStore.setValue(QStringLiteral("/test/text"), QStringLiteral("a b/c"));
    // Writes the pending values out before the file is read through another object.
    settingsStore.sync();

    // A default-constructed QSettings takes its file from the application's organisation and name,
    // the two parts checked in the path below.
    QSettings fresh;
    // Shows that the run works in the configuration directory set by the environment.
    QVERIFY(fresh.fileName().startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))));
    QVERIFY(fresh.fileName().endsWith(QStringLiteral("/Orvane/Glintwell Vesk.conf")));
    QCOMPARE(fresh.value(QStringLiteral("/test/number")).toInt(), 42);
    QCOMPARE(fresh.value(QStringLiteral("/test/text")).toString(), QStringLiteral("a b/c"));

    QVERIFY(settingsStore.contains(QStringLiteral("/test/number")));
    QVERIFY(!settingsStore.contains(QStringLiteral("/test/missing")));
    // For a missing key the second argument comes back, here 7.
    QCOMPARE(settingsStore.value(QStringLiteral("/test/missing"), 7).toInt(), 7);
}

void TestSettingsStore::resetWritesAndRecreates()
{
    settingsStore.setValue(QStringLiteral("/test/reset"), QStringLiteral("kept"));
    settingsStore.reset(); // writes what is pending
    settingsStore.reset(); // nothing left to do
    QCOMPARE(QSettings().value(QStringLiteral("/test/reset")).toString(), QStringLiteral("kept"));
    // After two resets the store must work again without any set-up by the caller, and read the
    // value back from the file.
    QCOMPARE(settingsStore.value(QStringLiteral("/test/reset")).toString(), QStringLiteral("kept"));
}

// Saves a window's geometry, moves and resizes the window, then restores it. The reset in between
// drops the store's settings object, so the restored value has to come from what was written.
void TestSettingsStore::geometryRoundTrip()
{
    QWidget window;
    window.setGeometry(40, 50, 320, 210);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Read back after showing, because the window system may have changed the requested position
    // or size.
    const QRect saved = window.geometry();
    settingsStore.transferGeometry(QStringLiteral("/test/geometry"), &window, 1);
    settingsStore.reset();
    QVERIFY(QSettings().contains(QStringLiteral("/test/geometry")));

    // Differs from the saved geometry in position and size, so the restore has to change both.
    window.setGeometry(5, 6, 200, 100);
    settingsStore.transferGeometry(QStringLiteral("/test/geometry"), &window, 0);
    QCOMPARE(window.geometry(), saved);

    // A missing key leaves the window as it is.
    window.setGeometry(5, 6, 200, 100);
    settingsStore.transferGeometry(QStringLiteral("/test/nogeometry"), &window, 0);
    QCOMPARE(window.geometry(), QRect(5, 6, 200, 100));
}

// Geometry is transferred for top-level windows only. For a child widget both directions must do
// nothing.
void TestSettingsStore::geometryOnlyForWindows()
{
    QWidget window;
    QWidget *child = new QWidget(&window);
    child->setGeometry(1, 2, 30, 40);
    settingsStore.transferGeometry(QStringLiteral("/test/childgeometry"), child, 1);
    QVERIFY(!settingsStore.contains(QStringLiteral("/test/childgeometry")));
    // Puts a valid geometry under the key. The restore then has data to apply, so the child stays
    // unchanged because it is no window and not because the key is missing.
    settingsStore.setValue(QStringLiteral("/test/childgeometry"), window.saveGeometry());
    settingsStore.transferGeometry(QStringLiteral("/test/childgeometry"), child, 0);
    QCOMPARE(child->geometry(), QRect(1, 2, 30, 40));
}

void TestSettingsStore::windowStateRoundTrip()
{
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("centre")));
    QToolBar *bar = window.addToolBar(QStringLiteral("tools"));
    // QMainWindow's saved state refers to tool bars and docks by object name; without one, the
    // restore could not match them.
    bar->setObjectName(QStringLiteral("tools"));
    QDockWidget *dock = new QDockWidget(QStringLiteral("dock"), &window);
    dock->setObjectName(QStringLiteral("dock"));
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The state to be stored: tool bar hidden, dock on the right. Both differ from the initial
    // layout.
    bar->hide();
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    settingsStore.transferWindowState(QStringLiteral("/test/state"), &window, 1);
    settingsStore.reset();

    // Turns both back before the restore, so each check below needs the stored state to have been
    // applied.
    bar->show();
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    settingsStore.transferWindowState(QStringLiteral("/test/state"), &window, 0);
    QVERIFY(bar->isHidden());
    QCOMPARE(window.dockWidgetArea(dock), Qt::RightDockWidgetArea);
}

void TestSettingsStore::splitterSizes_data()
{
    QTest::addColumn<int>("sections");
    // Index suffixes of the stored sizes that are deleted before the restore.
    QTest::addColumn<QStringList>("removedKeys");
    QTest::addColumn<bool>("restored");

    QTest::newRow("all-keys-restore") << 3 << QStringList() << true;
    // Two of three sizes are still stored, but a partial set must not be applied.
    QTest::newRow("missing-index-2-keeps-sizes") << 3 << QStringList{QStringLiteral("2")} << false;
    // Without sections the lists before and after are both empty, so this row is mainly about no
    // key being written.
    QTest::newRow("no-sections-store-nothing") << 0 << QStringList() << true;
}

void TestSettingsStore::splitterSizes()
{
    QFETCH(int, sections);
    QFETCH(QStringList, removedKeys);
    QFETCH(bool, restored);

    // The row's tag is part of the key, so the rows cannot see each other's values. The section
    // index is appended directly, giving for example "/test/split/all-keys-restore/size0".
    const QString key = QStringLiteral("/test/split/%1/size").arg(QTest::currentDataTag());
    QSplitter splitter;
    for (int i = 0; i < sections; ++i)
        splitter.addWidget(new QLabel(QString::number(i)));
    splitter.resize(600, 100);
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter));
    if (sections)
        splitter.setSizes({100, 200, 300});
    // Read back because the splitter fits the requested sizes into its real width, part of which
    // the handles take; they need not be exactly 100, 200 and 300.
    const QList<int> saved = splitter.sizes();
    settingsStore.transferIntList(key, &splitter, 1);
    settingsStore.reset();
    {
        // Lives in a block of its own, so that its destructor writes the removals out before the
        // restore below.
        QSettings direct;
        for (int i = 0; i < sections; ++i)
            QCOMPARE(direct.value(key + QString::number(i)).toInt(), saved.at(i));
        if (!sections)
            QVERIFY(direct.childKeys().filter(QStringLiteral("split")).isEmpty()
                    && !direct.contains(key + QStringLiteral("0")));
        for (const QString &k : removedKeys)
            direct.remove(key + k);
    }

    // The order is reversed so that a restore is visible in the outer sections.
    if (sections)
        splitter.setSizes({300, 200, 100});
    const QList<int> before = splitter.sizes();
    settingsStore.transferIntList(key, &splitter, 0);
    // All or nothing: one missing index leaves every section at its current size.
    QCOMPARE(splitter.sizes(), restored ? saved : before);
}

// Tool boxes whose parents have the same window title share one stored map from action text to
// visibility. Storing merges into the map that is already there, and restoring applies it to each
// of the boxes.
void TestSettingsStore::toolBoxesMergeByParentTitle()
{
    QWidget root;
    QWidget *left = new QWidget(&root);
    QWidget *right = new QWidget(&root);
    left->setWindowTitle(QStringLiteral("Tools"));
    right->setWindowTitle(QStringLiteral("Tools"));
    QZYVToolBox *a = new QZYVToolBox(left);
    QZYVToolBox *b = new QZYVToolBox(right);
    // Gives each action its tool box as parent, so the box deletes it. The action's text is what
    // becomes the key in the stored map.
    auto tool = [](QZYVToolBox *box, const char *text) {
        QAction *act = new QAction(QString::fromLatin1(text), box);
        box->addAction(act);
        return act;
    };
    QAction *pen = tool(a, "Pen");
    QAction *knife = tool(a, "Knife");
    QAction *penB = tool(b, "Pen");
    QAction *ruler = tool(b, "Ruler");
    knife->setVisible(false);
    // The two "Pen" actions disagree: hidden in the first box, visible in the second. The stored
    // value must be the second one, true.
    pen->setVisible(false);
    penB->setVisible(true); // the later tool box wins for equal texts

    const QString key = QStringLiteral("/test/toolboxes");
    // An entry from an earlier save that no action here matches; storing must keep it.
    QVariantMap stale;
    stale.insert(QStringLiteral("Eraser"), false);
    settingsStore.setValue(key + QStringLiteral("/Tools"), stale);
    settingsStore.transferToolBoxes(key, &root, 1);
    settingsStore.reset();

    const QVariantMap stored = QSettings().value(key + QStringLiteral("/Tools")).toMap();
    QVariantMap expected;
    expected.insert(QStringLiteral("Eraser"), false); // kept although no tool has it
    expected.insert(QStringLiteral("Knife"), false);
    expected.insert(QStringLiteral("Pen"), true);
    expected.insert(QStringLiteral("Ruler"), true);
    QCOMPARE(stored, expected);

    // Restoring hands the one map to both tool boxes.
    for (QAction *act : {pen, knife, penB, ruler})
        act->setVisible(act == ruler ? false : true);
    // At this point Knife is visible and Ruler hidden, the opposite of the stored values, so the
    // restore has to change both. The two pens already match the map's single "Pen" entry.
    settingsStore.transferToolBoxes(key, &root, 0);
    QVERIFY(pen->isVisible());
    QVERIFY(!knife->isVisible());
    QVERIFY(penB->isVisible());
    QVERIFY(ruler->isVisible());
}

GW_QZYV_TEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
