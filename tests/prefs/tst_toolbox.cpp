// Tool box: the visibility map that the settings store saves and restores,
// the button grid by icon size, panels, view actions with and without Shift,
// the dock it lives in and its listings.
#include "prefs/qzyvtoolbox.h"

#include "app/qzyvactiongroup.h"
#include "app/qzyvsettingsstore.h"
#include "app/qzyvtestmain.h"
#include "app/stdoutcapture.h"
#include "prefs/qzyvglypheditoruisettingsobject.h"

#include <QAction>
#include <QDockWidget>
#include <QPointer>
#include <QToolButton>

namespace {

// The box owns the actions as their parent. They are added in the order of the texts, which is
// also the order in which the tests expect the buttons.
QList<QAction *> addTools(QZYVToolBox &box, const QStringList &texts)
{
    QList<QAction *> list;
    for (const QString &t : texts) {
        QAction *a = new QAction(t, &box);
        a->setCheckable(true);
        box.addAction(a);
        list << a;
    }
    return list;
}

// Lists the occupied cells row by row as QPoint(column, row), so comparing two lists checks the
// order as well as the places. A grid layout can keep empty rows and columns after its items are
// gone, hence the test for a null item.
QList<QPoint> buttonCells(QZYVToolBox &box)
{
    QList<QPoint> cells;
    for (int r = 0; r < box.m_select_layout->rowCount(); ++r)
        for (int c = 0; c < box.m_select_layout->columnCount(); ++c)
            if (QLayoutItem *item = box.m_select_layout->itemAtPosition(r, c))
                if (qobject_cast<QToolButton *>(item->widget()))
                    cells << QPoint(c, r);
    return cells;
}

// Storing the value is not enough: checkPrefs() makes the shared settings object pick it up. The
// size is global and stays in force after the test that set it.
void setIconSize(int size)
{
    settingsStore.setValue(QStringLiteral("/tool/gedt/ui/IconSize"), size);
    uiSettingsInstance.checkPrefs();
}

// Holds Shift for its lifetime, as the application sees the keyboard.
class ShiftHeld
{
public:
    // The modifier argument is what makes QGuiApplication::keyboardModifiers() report Shift. The
    // release sits in the destructor so that Shift also comes up when a failed check leaves the
    // test early. The widget has to outlive this object.
    explicit ShiftHeld(QWidget *w) : m_widget(w) { QTest::keyPress(w, Qt::Key_Shift, Qt::ShiftModifier); }
    ~ShiftHeld() { QTest::keyRelease(m_widget, Qt::Key_Shift, Qt::NoModifier); }

private:
    QWidget *m_widget;
};

} // namespace

// Qt Test runs the slots in the order of their declaration. Each test builds its own box, but the
// icon size is shared between them, so a test that changes it sets it back to 32.
class TestToolBox : public QObject
{
    Q_OBJECT

private slots:
    void newToolBoxShowsDefaultPanel();
    void toolVisibilityMap();
    void setToolVisibility_data();
    void setToolVisibility();
    void visibilityRoundTrip();
    void buttonsFillRows();
    void columnCount_data();
    void columnCount();
    void gridFollowsIconSize_data();
    void gridFollowsIconSize();
    void panelReplacement();
    void checkedToolShowsItsPanel();
    void viewActionSelectsTool();
    void shiftTogglesAllTools();
    void removingActionDropsPanelAndView();
    void triggerShowsDock();
    void dumps();
};

void TestToolBox::newToolBoxShowsDefaultPanel()
{
    QZYVToolBox box;
    // Empty refers to the tools: the default panel is already in the stack.
    QVERIFY(box.isEmpty());
    QCOMPARE(box.m_function_label->text(), QStringLiteral("- no tool selected -"));
    QLabel *panel = qobject_cast<QLabel *>(box.m_widget_stack->currentWidget());
    QVERIFY(panel);
    QCOMPARE(panel->text(), QStringLiteral("no parameters or options required"));
    // A null action stands for the default panel in this lookup.
    QCOMPARE(box.actionWidget(nullptr), panel);
}

void TestToolBox::toolVisibilityMap()
{
    QZYVToolBox box;
    QList<QAction *> tools = addTools(box, {"Pen", "Knife", "Pen"});
    tools[0]->setVisible(true);
    tools[1]->setVisible(false);
    tools[2]->setVisible(false); // equal texts share an entry, the later one wins
    QVariantMap expected{{"Pen", false}, {"Knife", false}};
    QCOMPARE(box.toolVisibility(), expected);
    // QVariant comparison may convert between number types, so the map comparison above could
    // accept 0 for false. The type is checked on its own for that reason.
    QCOMPARE(box.toolVisibility().value("Knife").type(), QVariant::Bool);
}

void TestToolBox::setToolVisibility_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QList<bool>>("visible");

    // Tools that the map does not mention become visible, including Ruler, which the test hides
    // beforehand.
    QTest::newRow("empty-map-shows-all") << QVariantMap{} << QList<bool>{true, true, true};
    QTest::newRow("one-hidden") << QVariantMap{{"Knife", false}} << QList<bool>{true, false, true};
    // Only the lowest bit counts: 2 is binary 10 and hides Pen, 3 is binary 11 and shows Knife. An
    // ordinary conversion to bool would show both.
    QTest::newRow("lowest-bit-of-integer") << QVariantMap{{"Pen", 2}, {"Knife", 3}} << QList<bool>{false, true, true};
    QTest::newRow("unknown-texts-ignored") << QVariantMap{{"Eraser", false}} << QList<bool>{true, true, true};
}

void TestToolBox::setToolVisibility()
{
    QFETCH(QVariantMap, map);
    QFETCH(QList<bool>, visible);

    QZYVToolBox box;
    QList<QAction *> tools = addTools(box, {"Pen", "Knife", "Ruler"});
    // Hidden before the map is applied, so the third value of each row shows that a tool missing
    // from the map is really shown again.
    tools[2]->setVisible(false);
    tools[1]->setChecked(true);
    box.setToolVisibility(map);
    for (int i = 0; i < tools.size(); ++i) {
        QCOMPARE(tools[i]->isVisible(), visible[i]);
        if (QAction *view = box.viewAction(tools[i])) {
            QCOMPARE(view->isChecked(), visible[i]);
            QCOMPARE(view->text(), tools[i]->text());
        }
    }
    // Hidden tools get no button at all, not an empty cell.
    QCOMPARE(buttonCells(box).size(), int(visible.count(true)));
    // A hidden tool cannot stay the selected one.
    QCOMPARE(tools[1]->isChecked(), visible[1]);
    QCOMPARE(box.m_function_label->text(), visible[1] ? QStringLiteral("Knife") : QStringLiteral("- no tool selected -"));
}

void TestToolBox::visibilityRoundTrip()
{
    QZYVToolBox first;
    QList<QAction *> a = addTools(first, {"Pen", "Knife", "Ruler", "Hand"});
    a[1]->setVisible(false);
    a[3]->setVisible(false);
    QZYVToolBox second;
    QList<QAction *> b = addTools(second, {"Pen", "Knife", "Ruler", "Hand"});
    // The map goes by text, not by action, which is why it can be carried over to another box with
    // tools of the same names.
    second.setToolVisibility(first.toolVisibility());
    QCOMPARE(second.toolVisibility(), first.toolVisibility());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(b[i]->isVisible(), a[i]->isVisible());
    // Showing a tool again through its view action follows back into the map.
    second.viewAction(b[1])->setChecked(true);
    QVERIFY(b[1]->isVisible());
    QCOMPARE(second.toolVisibility().value("Knife").toBool(), true);
}

void TestToolBox::buttonsFillRows()
{
    QZYVToolBox box;
    addTools(box, {"1", "2", "3", "4", "5", "6", "7", "8"});
    // Icon size 32 gives seven columns.
    QList<QPoint> expected;
    for (int c = 0; c < 7; ++c)
        expected << QPoint(c, 0);
    // The eighth button no longer fits into the seven columns 0 to 6 and starts the second row.
    expected << QPoint(0, 1);
    QCOMPARE(buttonCells(box), expected);
}

void TestToolBox::columnCount_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("columns");

    // The count falls in steps as icons grow: 14 and 16 both give 13 columns, 48 already gives
    // just one.
    QTest::newRow("16") << 16 << 13;
    QTest::newRow("32-default") << 32 << 7;
    QTest::newRow("48") << 48 << 1;
    QTest::newRow("50-last-by-the-rule") << 50 << 1;
    // The result never drops below 1 here, even where the row name says the rule gives 0. A grid
    // needs at least one column to place a button.
    QTest::newRow("51-rule-gives-0") << 51 << 1;
    QTest::newRow("128") << 128 << 1;
    QTest::newRow("int-max") << INT_MAX << 1;
    QTest::newRow("0") << 0 << 18;
    QTest::newRow("14") << 14 << 13;
}

void TestToolBox::columnCount()
{
    QFETCH(int, size);
    QFETCH(int, columns);
    // Called without a box, so the count depends on the given size alone and not on the stored
    // icon size.
    QCOMPARE(QZYVToolBox::columnCount(size), columns);
}

void TestToolBox::gridFollowsIconSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("columns");

    QTest::newRow("16-one-row") << 16 << 13;
    QTest::newRow("48-one-column") << 48 << 1;
    QTest::newRow("100-one-column") << 100 << 1;
}

void TestToolBox::gridFollowsIconSize()
{
    QFETCH(int, size);
    QFETCH(int, columns);

    // Set before the box exists, so the grid is built with this size from the start.
    setIconSize(size);
    QZYVToolBox box;
    addTools(box, {"1", "2", "3", "4", "5", "6", "7", "8"});
    QList<QPoint> expected;
    // The eighth tool, n = 7, lands in (7, 0) with 13 columns and in (0, 7) with a single one.
    for (int n = 0; n < 8; ++n)
        expected << QPoint(n % columns, n / columns);
    QCOMPARE(buttonCells(box), expected);
    QToolButton *button = qobject_cast<QToolButton *>(box.m_select_layout->itemAtPosition(0, 0)->widget());
    QCOMPARE(button->iconSize(), QSize(size, size));
    // The size would otherwise stay for later tests. At 100, for example, there is one column, and
    // the two buttons left in removingActionDropsPanelAndView() would stand below each other
    // instead of side by side.
    setIconSize(32);
}

void TestToolBox::panelReplacement()
{
    QZYVToolBox box;
    QAction *tool = new QAction(QStringLiteral("Pen"), &box);
    tool->setCheckable(true);
    // The pointer turns null when the panel is deleted, which is how the test sees who disposes of
    // it and when.
    QPointer<QWidget> first = new QWidget;
    box.setActionWidget(tool, first);
    // The tool was never added by hand; giving it a panel also adds it to the box and creates its
    // view action.
    QVERIFY(box.actions().contains(tool));
    QCOMPARE(box.actionWidget(tool), first.data());
    QVERIFY(box.viewAction(tool));
    const int pages = box.m_widget_stack->count();

    // The same panel again changes nothing.
    box.setActionWidget(tool, first);
    QVERIFY(first);
    QCOMPARE(box.m_widget_stack->count(), pages);

    // A second panel replaces and deletes the first.
    QPointer<QWidget> second = new QWidget;
    box.setActionWidget(tool, second);
    // No event loop runs in between, so the old panel is deleted within the call itself.
    QVERIFY(!first);
    QCOMPARE(box.actionWidget(tool), second.data());
    QCOMPARE(box.m_widget_stack->count(), pages);
    // The new panel goes to the end of the stack, so page numbers may shift on a replacement and
    // should not be kept.
    QCOMPARE(box.m_widget_stack->indexOf(second), pages - 1);

    // No panel: the entry goes, the tool falls back to the default panel.
    box.setActionWidget(tool, nullptr);
    QVERIFY(!second);
    // The lookup returns null for a tool without a panel. The default panel is chosen only when
    // such a tool is checked, as the lines below show.
    QCOMPARE(box.actionWidget(tool), static_cast<QWidget *>(nullptr));
    QCOMPARE(box.m_widget_stack->count(), pages - 1);
    tool->setChecked(true);
    QCOMPARE(box.m_widget_stack->currentWidget(), box.actionWidget(nullptr));
}

void TestToolBox::checkedToolShowsItsPanel()
{
    QZYVToolBox box;
    QList<QAction *> tools = addTools(box, {"Pen", "Knife"});
    // The label prefers the icon text to the plain text. Knife sets none, and its icon text then
    // follows from its text.
    tools[0]->setIconText(QStringLiteral("Pen tool"));
    QWidget *panel = new QWidget;
    box.setActionWidget(tools[0], panel);
    tools[0]->setChecked(true);
    QCOMPARE(box.m_widget_stack->currentWidget(), panel);
    QCOMPARE(box.m_function_label->text(), QStringLiteral("Pen tool"));
    tools[0]->setChecked(false);
    tools[1]->setChecked(true); // no panel of its own
    QCOMPARE(box.m_widget_stack->currentWidget(), box.actionWidget(nullptr));
    QCOMPARE(box.m_function_label->text(), QStringLiteral("Knife"));
}

void TestToolBox::viewActionSelectsTool()
{
    QZYVToolBox box;
    QList<QAction *> tools = addTools(box, {"Pen", "Knife", "Ruler"});
    for (QAction *a : tools)
        box.setActionWidget(a, nullptr); // gives each a view action
    // Hiding through the view action also takes the button out of the grid.
    box.viewAction(tools[1])->setChecked(false);
    QVERIFY(!tools[1]->isVisible());
    QCOMPARE(buttonCells(box).size(), 2);
    QVERIFY(!tools[1]->isChecked());

    box.viewAction(tools[1])->setChecked(true);
    QVERIFY(tools[1]->isVisible());
    // Without Shift, showing a tool also selects it; shiftTogglesAllTools() covers the case where
    // it does not.
    QVERIFY(tools[1]->isChecked());
    QCOMPARE(box.m_function_label->text(), QStringLiteral("Knife"));
    QCOMPARE(buttonCells(box).size(), 3);
    // Only the shown tool, none of the others.
    QVERIFY(!tools[0]->isVisible() || !tools[0]->isChecked());
}

void TestToolBox::shiftTogglesAllTools()
{
    QZYVToolBox box;
    QList<QAction *> tools = addTools(box, {"Pen", "Knife", "Ruler", "Hand"});
    QZYVActionGroup group(&box);
    group.addAction(tools[0]);
    group.addAction(tools[1]);
    // Makes Knife the default of the group that holds Pen and Knife. That decides which tool is
    // left when all are hidden at once.
    QZYVActionGroup::setDefaultAction(tools[1], false);
    for (QAction *a : tools)
        box.setActionWidget(a, nullptr);
    box.show();

    {
        // The braces end the Shift press right after the toggle, before the results are looked at.
        ShiftHeld shift(&box);
        QVERIFY(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
        box.viewAction(tools[2])->setChecked(false);
    }
    QList<bool> visible;
    for (QAction *a : tools) {
        visible << a->isVisible();
        QCOMPARE(box.viewAction(a)->isChecked(), a->isVisible());
    }
    // Unchecking the view of Ruler alone hides Pen, Ruler and Hand. Knife stays as the default
    // action of its group; Ruler and Hand belong to no group that could keep them.
    QCOMPARE(visible, (QList<bool>{false, true, false, false}));
    QCOMPARE(buttonCells(box).size(), 1);

    {
        ShiftHeld shift(&box);
        // Showing works the same way: checking the view of Hand brings back Pen and Ruler too.
        box.viewAction(tools[3])->setChecked(true);
    }
    for (QAction *a : tools) {
        QVERIFY(a->isVisible());
        QVERIFY(box.viewAction(a)->isChecked());
    }
    QCOMPARE(buttonCells(box).size(), 4);
    // With Shift the shown tool is not selected.
    QVERIFY(!tools[3]->isChecked());
}

void TestToolBox::removingActionDropsPanelAndView()
{
    QZYVToolBox box;
    QList<QAction *> tools = addTools(box, {"Pen", "Knife", "Ruler"});
    QPointer<QWidget> panel = new QWidget;
    box.setActionWidget(tools[1], panel);
    QPointer<QAction> view = box.viewAction(tools[1]);
    QVERIFY(view);
    const int pages = box.m_widget_stack->count();
    box.removeAction(tools[1]);
    // The box deletes the panel and the view action, but not the tool action, which is still used
    // further down.
    QVERIFY(!panel);
    QVERIFY(!view);
    QCOMPARE(box.m_widget_stack->count(), pages - 1);
    // Ruler moves up from (2, 0) to (1, 0), so no gap is left where Knife was.
    QCOMPARE(buttonCells(box), (QList<QPoint>{{0, 0}, {1, 0}}));
    // It no longer drives the tool box.
    tools[1]->setChecked(true);
    QCOMPARE(box.m_function_label->text(), QStringLiteral("- no tool selected -"));
}

void TestToolBox::triggerShowsDock()
{
    QDockWidget dock;
    // Created with new because the dock takes over the widget and deletes it with itself.
    QZYVToolBox *box = new QZYVToolBox;
    dock.setWidget(box);
    QList<QAction *> tools = addTools(*box, {"Pen"});
    QVERIFY(dock.isHidden());
    tools[0]->trigger(); // checks it
    QVERIFY(!dock.isHidden());
    dock.hide();
    // Only a trigger that leaves the tool checked shows the dock, so deselecting a tool does not
    // bring back a dock the user has closed.
    tools[0]->trigger(); // unchecks it: the dock stays as it is
    QVERIFY(dock.isHidden());
}

void TestToolBox::dumps()
{
    QZYVToolBox box;
    QList<QAction *> tools = addTools(box, {"Pen", "Knife"});
    // Knife gets no panel, so it is missing from the first part of the listing and appears only
    // among the view actions. The <null> line is the entry of the default panel.
    box.setActionWidget(tools[0], new QWidget);
    box.setToolVisibility({{"Knife", false}});
    // View actions are listed in the order of their tool actions' addresses.
    const QByteArray viewLines = tools[0] < tools[1]
                                     ? QByteArray("  Pen [x]\n  Knife [ ]\n")
                                     : QByteArray("  Knife [ ]\n  Pen [x]\n");
    QCOMPARE(captureStdout([&] { box.dumpActions(); }),
             QByteArray(" <null>\n Pen\n view actions:\n") + viewLines);
    // A QVariantMap is sorted by key, so Knife comes before Pen although it was added later.
    QCOMPARE(captureStdout([&] { box.dumpToolVisibility(); }),
             QByteArray(" \"Knife\" = 0\n \"Pen\" = 1\n"));
}

GW_QZYV_TEST_MAIN(TestToolBox)
#include "tst_toolbox.moc"
