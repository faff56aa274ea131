// Tool box: the visibility map that the settings store saves and restores.
#include "prefs/qzyvtoolbox.h"

#include <QAction>
#include <QToolButton>
#include <QtTest>

namespace {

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

} // namespace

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
};

void TestToolBox::newToolBoxShowsDefaultPanel()
{
    QZYVToolBox box;
    QVERIFY(box.isEmpty());
    QCOMPARE(box.m_function_label->text(), QStringLiteral("- no tool selected -"));
    QLabel *panel = qobject_cast<QLabel *>(box.m_widget_stack->currentWidget());
    QVERIFY(panel);
    QCOMPARE(panel->text(), QStringLiteral("no parameters or options required"));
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
    QCOMPARE(box.toolVisibility().value("Knife").type(), QVariant::Bool);
}

void TestToolBox::setToolVisibility_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QList<bool>>("visible");

    QTest::newRow("empty-map-shows-all") << QVariantMap{} << QList<bool>{true, true, true};
    QTest::newRow("one-hidden") << QVariantMap{{"Knife", false}} << QList<bool>{true, false, true};
    QTest::newRow("lowest-bit-of-integer") << QVariantMap{{"Pen", 2}, {"Knife", 3}} << QList<bool>{false, true, true};
    QTest::newRow("unknown-texts-ignored") << QVariantMap{{"Eraser", false}} << QList<bool>{true, true, true};
}

void TestToolBox::setToolVisibility()
{
    QFETCH(QVariantMap, map);
    QFETCH(QList<bool>, visible);

    QZYVToolBox box;
    QList<QAction *> tools = addTools(box, {"Pen", "Knife", "Ruler"});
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
    expected << QPoint(0, 1);
    QCOMPARE(buttonCells(box), expected);
}

QTEST_MAIN(TestToolBox)
#include "tst_toolbox.moc"
