// Value editors: a line edit, a checkable button and a label bound to nodes
// of a file by path; refresh on change notices, the undo of rejected
// keystrokes, request mode, the confirm step and a label that stores
// nothing.
#include "app/qzyvtestmain.h"
#include "fakelist.h"
#include "model/nodes/qzyvffcheckmediator.h"
#include "model/nodes/qzyvffcommentmediator.h"
#include "model/nodes/qzyvffnodedictionary.h"
#include "model/nodes/qzyvffvaluemediator.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// The handle starts at the root and then moves to the path. A path with no node, such as head/zz,
// still yields a usable handle, which the "no node" row relies on.
QZYVffXNode handleTo(QZYVffNode *root, const char *path)
{
    QZYVffXNode handle;
    handle.setNode(root);
    handle.changePath(-1, path);
    return handle;
}

// A value mediator on a line edit, bound to a path of the tree.
struct Editor {
    // Leaves the edit already showing the node, so a test can type or compare at once.
    Editor(QZYVffNode *root, const char *path)
    {
        mediator.setXNode(handleTo(root, path));
        mediator.setWidget(&edit);
        mediator.updateWidget();
    }
    bool red() const { return edit.palette().color(QPalette::Active, QPalette::Text) == Qt::red; }
    // Declared before the mediator, so it is destroyed after it and the mediator never outlives
    // its widget here.
    QLineEdit edit;
    QZYVffValueMediator mediator;
};

// Gives null when the path has no node or the node is no value. The callers use the result
// unchecked, so they must name a value node.
QZYVffValue *valueAt(QZYVffNode *root, const char *path)
{
    return qobject_cast<QZYVffValue *>(root->findNode(path, 3));
}

} // namespace

class TestValueEditors : public QObject
{
    Q_OBJECT

private slots:
    void showsBoundNode_data();
    void showsBoundNode();
    void invalidKeystrokeRestored_data();
    void invalidKeystrokeRestored();
    void finishedEditStores();
    void unchangedEditStoresNothing();
    void requestModeEmitsOnly();
    void changeNotices_data();
    void changeNotices();
    void proposals();
    void replacedWidgetIsLetGo();
    void checkBits_data();
    void checkBits();
    void comments();
};

// The same integer with access 3 and 1 differs only in being enabled. A text is left-aligned with
// the cursor at its start, while "12" is not, and has the cursor behind its last digit. A node
// that holds no value gets a placeholder and stays enabled; a missing node gets another and is
// disabled.
void TestValueEditors::showsBoundNode_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("access");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("left");
    QTest::addColumn<int>("cursor");

    QTest::newRow("text value") << QByteArray("head/a") << 3 << "alpha" << true << true << 0;
    QTest::newRow("integer value") << QByteArray("head/n") << 3 << "12" << true << false << 2;
    QTest::newRow("read-only value") << QByteArray("head/n") << 1 << "12" << false << false << 2;
    QTest::newRow("not a value") << QByteArray("head") << 3 << "noval" << true << true << 0;
    QTest::newRow("no node") << QByteArray("head/zz") << 3 << "none" << false << true << 0;
}

void TestValueEditors::showsBoundNode()
{
    QFETCH(QByteArray, path);
    QFETCH(int, access);
    auto root = fontTree({1, 2}, access);
    Editor e(root.get(), path.constData());
    QTEST(e.edit.text(), "text");
    QTEST(e.edit.isEnabled(), "enabled");
    QTEST(bool(e.edit.alignment() & Qt::AlignLeft), "left");
    QTEST(e.edit.cursorPosition(), "cursor");
    QVERIFY(!e.mediator.isMarked() && !e.red());
}

// The edit starts as "12". With the cursor at 1, the 5 is accepted and gives "152" with the cursor
// at 2; the x is then undone, and both text and cursor return to that state, not to the first one.
void TestValueEditors::invalidKeystrokeRestored_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("cursorAfter");

    QTest::newRow("at the end") << 2 << "3x" << "123" << 3;
    QTest::newRow("in the middle") << 1 << "5x" << "152" << 2;
    QTest::newRow("first key rejected") << 0 << "x" << "12" << 0;
}

void TestValueEditors::invalidKeystrokeRestored()
{
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    auto root = fontTree();
    Editor e(root.get(), "head/n");
    e.edit.setCursorPosition(cursor);
    QTest::keyClicks(&e.edit, typed);
    QTEST(e.edit.text(), "shown");
    QTEST(e.edit.cursorPosition(), "cursorAfter");
    // The mark and the red text stay after the undo, even in the row where the only key was
    // rejected and the text is still "12".
    QVERIFY(e.mediator.isMarked() && e.red());
    QCOMPARE(e.mediator.lastText, e.edit.text());
}

// A rejected keystroke does not lose the accepted ones before it.
void TestValueEditors::finishedEditStores()
{
    auto root = fontTree();
    Editor e(root.get(), "head/n");
    e.edit.end(false);
    QTest::keyClicks(&e.edit, "3x");
    // Return makes the line edit emit editingFinished, which is what starts the store.
    QTest::keyClick(&e.edit, Qt::Key_Return);
    QCOMPARE(valueAt(root.get(), "head/n")->integer, 123);
    // One finished edit gives one notice, not one for each key, and the notice carries the
    // absolute path although the handle was given "head/n".
    QCOMPARE(root->changes, QList<QByteArray>{"/head/n"});
    QCOMPARE(e.edit.text(), QStringLiteral("123"));
    QVERIFY(!e.mediator.isMarked() && !e.red());
}

// Finishing an edit stores only what the user typed. Neither a bare Return nor a text set by code
// counts, because setText() does not emit textEdited.
void TestValueEditors::unchangedEditStoresNothing()
{
    auto root = fontTree();
    Editor e(root.get(), "head/a");
    QTest::keyClick(&e.edit, Qt::Key_Return);
    e.edit.setText(QStringLiteral("beta"));  // not by the user
    emit e.edit.editingFinished();
    QVERIFY(root->changes.isEmpty());
    QCOMPARE(valueAt(root.get(), "head/a")->text(), QStringLiteral("alpha"));
}

// In request mode a finished edit sends the node's handle and the typed text to the listener and
// leaves the node alone. The edit goes from "127" back to the stored "12", so it is up to the
// listener to apply the value.
void TestValueEditors::requestModeEmitsOnly()
{
    auto root = fontTree();
    Editor e(root.get(), "head/n");
    e.mediator.setRequestMode(true);
    QSignalSpy requests(&e.mediator, &QZYVffValueMediator::changeValueRequest);
    e.edit.end(false);
    QTest::keyClicks(&e.edit, "7");
    QTest::keyClick(&e.edit, Qt::Key_Return);
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(0).value<QZYVffXNode>().path, QByteArray("/head/n"));
    QCOMPARE(requests.at(0).at(1).toString(), QStringLiteral("127"));
    QCOMPARE(valueAt(root.get(), "head/n")->integer, 12);
    QVERIFY(root->changes.isEmpty());
    QCOMPARE(e.edit.text(), QStringLiteral("12"));
}

// The bound path is /head/n. A notice counts when its path is a non-empty leading part of that
// text, so "/head/" matches as well as "/head"; a longer path or a sibling does not.
void TestValueEditors::changeNotices_data()
{
    QTest::addColumn<QByteArray>("changed");
    QTest::addColumn<bool>("refreshed");

    QTest::newRow("the node") << QByteArray("/head/n") << true;
    QTest::newRow("its parent") << QByteArray("/head") << true;
    QTest::newRow("the root") << QByteArray("/") << true;
    QTest::newRow("a textual prefix") << QByteArray("/head/") << true;
    QTest::newRow("a sibling") << QByteArray("/head/a") << false;
    QTest::newRow("a child path") << QByteArray("/head/n/x") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void TestValueEditors::changeNotices()
{
    QFETCH(QByteArray, changed);
    QFETCH(bool, refreshed);
    auto root = fontTree();
    Editor e(root.get(), "head/n");
    valueAt(root.get(), "head/n")->assignInteger(99);  // no notice
    // The result tells whether the notice concerned this node. When it is false, the edit keeps
    // the old "12" although the node already holds 99.
    QCOMPARE(e.mediator.watchFormat(changed.constData()), refreshed);
    QCOMPARE(e.edit.text(), refreshed ? QStringLiteral("99") : QStringLiteral("12"));
    // Through the file's own notice.
    valueAt(root.get(), "head/n")->setInteger(98);
    QCOMPARE(e.edit.text(), QStringLiteral("98"));
}

// A proposal is shown and locks the edit until it is confirmed or rejected; either way the lock
// ends and unchecked is emitted once, with true or false.
void TestValueEditors::proposals()
{
    auto root = fontTree();
    Editor e(root.get(), "head/n");
    QSignalSpy unchecked(&e.mediator, &QZYVffValueMediator::unchecked);

    // Proposing the value already stored is refused and locks nothing.
    QVERIFY(!e.mediator.proposeValue(QStringLiteral("12")));
    QVERIFY(!e.mediator.isLocked() && !e.edit.isReadOnly());

    QVERIFY(e.mediator.proposeValue(QStringLiteral("40")));
    QVERIFY(e.mediator.isLocked() && e.edit.isReadOnly() && e.red());
    QCOMPARE(e.edit.text(), QStringLiteral("40"));
    e.mediator.confirmProposal(true);
    QCOMPARE(valueAt(root.get(), "head/n")->integer, 40);
    QVERIFY(!e.mediator.isLocked() && !e.edit.isReadOnly() && !e.red());
    QCOMPARE(unchecked.count(), 1);
    QCOMPARE(unchecked.takeFirst().at(0).toBool(), true);

    // A change notice rejects a waiting proposal.
    QVERIFY(e.mediator.proposeValue(QStringLiteral("41")));
    valueAt(root.get(), "head/a")->setText(QStringLiteral("other"));  // a sibling: no effect
    QVERIFY(e.mediator.isLocked());
    // The parent's path covers the bound node, so this notice ends the proposal and brings back
    // the stored 40 in place of 41.
    root->findNode("head", 3)->setChanged("/head");
    QVERIFY(!e.mediator.isLocked() && !e.edit.isReadOnly());
    QCOMPARE(e.edit.text(), QStringLiteral("40"));
    QCOMPARE(unchecked.count(), 1);
    QCOMPARE(unchecked.takeFirst().at(0).toBool(), false);

    // Proposing the stored value again rejects the waiting one.
    QVERIFY(e.mediator.proposeValue(QStringLiteral("42")));
    // The return is false because no new proposal waits, yet the call still ends the one for 42.
    QVERIFY(!e.mediator.proposeValue(QStringLiteral("40")));
    QVERIFY(!e.mediator.isLocked());
    QCOMPARE(unchecked.count(), 1);
    e.mediator.confirmProposal(true);  // nothing waits
    QCOMPARE(unchecked.count(), 1);
    QCOMPARE(valueAt(root.get(), "head/n")->integer, 40);
}

void TestValueEditors::replacedWidgetIsLetGo()
{
    auto root = fontTree();
    Editor e(root.get(), "head/n");
    QLineEdit other;
    e.mediator.setWidget(&other);
    // Setting the same widget twice must leave the mediator bound to it.
    e.mediator.setWidget(&other);
    // The old edit has no connection left: the x stays in the text instead of being undone, and
    // the mediator is not marked.
    QTest::keyClicks(&e.edit, "x");
    QCOMPARE(e.edit.text(), QStringLiteral("12x"));
    QVERIFY(!e.mediator.isMarked());
    {
        // Destroyed at the end of the block while still bound, so the mediator has to notice the
        // deletion by itself.
        QLineEdit gone;
        e.mediator.setWidget(&gone);
    }
    e.mediator.updateWidget();  // the deleted widget is not reached
    QVERIFY(!e.mediator.lineEdit());
    QLabel label;
    e.mediator.setWidget(&label);  // not a line edit: none
    QVERIFY(!e.mediator.widget);
}

// One set bit of the mask is enough to show the box checked: 4 & 6 is 4. Unchecking clears all
// bits of the mask and checking sets them, leaving the other bits alone: 5 without 4 is 1, and 5
// with 2 is 7.
void TestValueEditors::checkBits_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<uint>("mask");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("afterClick");

    QTest::newRow("mask 4 on 5") << QByteArray("head/n") << 4u << 5 << true << 1;
    QTest::newRow("mask 2 on 5") << QByteArray("head/n") << 2u << 5 << false << 7;
    QTest::newRow("mask 6 on 4") << QByteArray("head/n") << 6u << 4 << true << 0;
}

void TestValueEditors::checkBits()
{
    QFETCH(QByteArray, path);
    QFETCH(uint, mask);
    QFETCH(int, value);
    auto root = fontTree();
    valueAt(root.get(), path.constData())->assignInteger(value);
    QCheckBox box;
    QZYVffCheckMediator m(mask);
    m.setXNode(handleTo(root.get(), path.constData()));
    m.setWidget(&box);
    m.updateWidget();
    QTEST(box.isChecked(), "checked");
    // A click toggles the box as a user would, and the mediator writes the new bits to the node.
    box.click();
    QTEST(valueAt(root.get(), path.constData())->integer, "afterClick");
    // The stored change comes back through the file's notice.
    valueAt(root.get(), path.constData())->setInteger(int(mask));
    QVERIFY(box.isChecked());
    // Texts and reals show unchecked.
    m.setXNode(handleTo(root.get(), "head/r"));
    m.updateWidget();
    QVERIFY(!box.isChecked());
}

void TestValueEditors::comments()
{
    auto root = fontTree();
    QLabel label;
    QZYVffCommentMediator m;
    m.setWidget(&label);
    m.setXNode(handleTo(root.get(), "head/a"));
    m.updateWidget();
    // Without a global dictionary the label says so, even though the node exists.
    QCOMPARE(label.text(), QStringLiteral("node dictionary is empty"));
    QZYVffNodeDictionary dictionary;
    // The global points at a local object, so it is set back to null before this function returns.
    nodeDictionary = &dictionary;
    QVERIFY(m.watchFormat("/head"));
    // The dictionary has no entry for the node, so its path is shown instead.
    QCOMPARE(label.text(), QStringLiteral("/head/a"));
    m.setXNode(handleTo(root.get(), "head/zz"));
    m.updateWidget();
    QCOMPARE(label.text(), QStringLiteral("node is empty"));
    nodeDictionary = nullptr;

    // A label stores nothing: the mediators' common edit slot is empty.
    m.setXNode(handleTo(root.get(), "head/n"));
    label.setText(QStringLiteral("99"));
    // Marked as if edited, so that a missing mark cannot be the reason why nothing is stored.
    m.setMarked(true);
    QVERIFY(QMetaObject::invokeMethod(&m, "changeFormat"));
    QCOMPARE(valueAt(root.get(), "head/n")->integer, 12);
    QVERIFY(root->changes.isEmpty());
    QCOMPARE(label.text(), QStringLiteral("99"));
    // The mark is still there and no other state bit has been set: the call did nothing at all.
    QCOMPARE(m.state, uint32_t(QZYVffMediator::Marked));
}

GW_QZYV_TEST_MAIN(TestValueEditors)
#include "tst_valueeditors.moc"
