// Lists that load one item at a time, structures, lookup by path with item
// indices, value access by path, the node type tests and the child list.
#include "app/qzyvtestmain.h"
#include "fakelist.h"
#include "model/nodes/qzyvffnodedictionary.h"
#include "model/nodes/qzyvffnodetypes.h"
#include "prefs/prefstesthelpers.h"

#include <QPointer>
#include <QSignalSpy>

namespace {

// A path made only of "." steps below "head", of the given length.
QByteArray dottedPath(int length)
{
    // Each step adds two characters, so an odd rest is filled with one slash. For 1023, "head"
    // grows by 509 steps to 1022 characters and the slash completes it. For 1024, 510 steps fit
    // exactly and no slash is added. Since "." stays on the node and a trailing slash is ignored,
    // the path still means "head". A length below 4 returns plain "head".
    QByteArray p("head");
    while (p.size() + 2 <= length)
        p += "/.";
    if (p.size() < length)
        p += '/';
    return p;
}

// Turns a failed lookup into the text "null", so that the data rows can state failure in the same
// column as a node path.
QByteArray resultPath(QZYVffNode *node)
{
    return node ? node->nodePath() : QByteArray("null");
}

} // namespace

// Qt Test runs the private slots as test functions and pairs a slot ending in _data with the
// function of the same name, which then runs once per row. The tests build their own trees, so a
// current item or a changed value does not carry over from one test or row to the next.
class TestListNode : public QObject
{
    Q_OBJECT

private slots:
    void baseListRefusesItems();
    void baseItemSlotsReport_data();
    void baseItemSlotsReport();
    void setItemCountSignalsSubtree();
    void selectItemFlushesAndReopens();
    void failedOpenLeavesListUnloaded();
    void itemNamesWithout();

    void findNode_data();
    void findNode();
    void findNodeNullPathAndNoRoot();
    void findNodeLoadsOnTheWay();
    void valueReads_data();
    void valueReads();
    void valueWrites();
    void itemText();
    void typeTests();
    void childrenModes_data();
    void childrenModes();
    void beginUpdateTwice();
    void dictionaryTrailThroughList();
};

// Uses QZYVffList directly instead of FakeList. The plain class keeps an item count but cannot
// open an item, so selecting must fail and leave the list as if nothing had been chosen.
void TestListNode::baseListRefusesItems()
{
    LoaderFile root(3);
    root.prepareUpdate();
    QZYVffList list(&root, "l", 0);
    QCOMPARE(list.setItemCount(5), 5u);
    // Index 2 is inside the count of 5, so the refusal does not come from the range check.
    QVERIFY(!QZYVffList::selectItem(&list, 2));
    QCOMPARE(list.currentItem, uint32_t(QZYVffList::NoItem));
    QVERIFY(!list.loaded);
    QVERIFY(list.itemRanges().ranges.empty());
    QVERIFY(!QZYVffList::selectItem(nullptr, 0));
    QCOMPARE(list.nodePath(), QByteArray("/l"));
    QZYVffStruct record(&root, "s", 0);
    QVERIFY(isListNode(&list) && !isListNode(&record));
}

void TestListNode::baseItemSlotsReport_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("line");
    QTest::newRow("remove") << 0
                            << QStringLiteral("[ERROR] Don't know how to remove range 2 - 4 from "
                                              "node \"/l\".");
    QTest::newRow("copy") << 1
                          << QStringLiteral("[ERROR] Don't know how to copy range 2 - 4 of node "
                                            "\"/l\".");
    QTest::newRow("create") << 2
                            << QStringLiteral("[ERROR] Don't know how to create \"/l\" list item "
                                              "from scratch.");
}

// The slot number from the row chooses the call. The plain list can only report that it does not
// support the operation, and neither the item count nor the clipboard may change.
void TestListNode::baseItemSlotsReport()
{
    QFETCH(int, slot);
    LoaderFile root(3);
    root.prepareUpdate();
    QZYVffList list(&root, "l", 0);
    list.setItemCount(8);
    QZYVClipboard board;
    // Capturing starts after the list is set up, because the captured lines must match the one
    // expected message exactly.
    MessageCapture capture;
    if (slot == 0)
        list.removeRange(2, 4);
    else if (slot == 1)
        list.copyRange(&board, 2, 4);
    else
        list.createItem();
    QFETCH(QString, line);
    QCOMPARE(capture.lines(), QStringList({line}));
    QCOMPARE(list.itemCount, 8u);
    QVERIFY(board.blocks.isEmpty());
}

// Item nodes carry the index of the current item in their path, as in "/glyphs#1/info/name".
// Changing the item count drops the current item, so the paths change for the list and everything
// below it, and listeners at each level must hear of it exactly once.
void TestListNode::setItemCountSignalsSubtree()
{
    auto root = fontTree();
    FakeList *list = glyphsOf(root.get());
    // An item has to be current first, otherwise the count change would invalidate no path and the
    // spies would stay at zero.
    QVERIFY(QZYVffList::selectItem(list, 1));
    QZYVffNode *value = list->childNode("value");
    QZYVffNode *info = list->childNode("info");
    // This node sits two levels below the list, which shows that the signal travels further than
    // the direct children.
    QZYVffNode *name = info->childNode("name");
    QVERIFY(value && info && name);
    QSignalSpy onList(list, &QZYVffNode::nodePathChanged);
    QSignalSpy onValue(value, &QZYVffNode::nodePathChanged);
    QSignalSpy onInfo(info, &QZYVffNode::nodePathChanged);
    QSignalSpy onName(name, &QZYVffNode::nodePathChanged);
    QCOMPARE(list->setItemCount(4), 4u);
    QCOMPARE(list->currentItem, uint32_t(QZYVffList::NoItem));
    QCOMPARE(onList.count(), 1);
    QCOMPARE(onValue.count(), 1);
    QCOMPARE(onInfo.count(), 1);
    QCOMPARE(onName.count(), 1);
    // Without a current item nothing is invalidated.
    list->setItemCount(3);
    QCOMPARE(onList.count(), 1);
    QCOMPARE(list->itemCount, 3u);
}

// Follows one list through its states: unloaded, item 1 open, item 4 open, then reset. The child
// nodes are shared by all items, so edits must be flushed to the old item before another one is
// opened into the same nodes.
void TestListNode::selectItemFlushesAndReopens()
{
    auto root = fontTree();
    FakeList *list = glyphsOf(root.get());
    QVERIFY(!list->loaded);
    QCOMPARE(list->nodePath(), QByteArray("/glyphs"));
    QVERIFY(QZYVffList::selectItem(list, 1));
    QCOMPARE(list->nodePath(), QByteArray("/glyphs#1"));
    QCOMPARE(list->childNode("value")->nodePath(), QByteArray("/glyphs#1/value"));
    // The new value lives in the shared child node for now. It reaches the stored values of the
    // list when item 1 is flushed.
    root->setIntegerValue("/glyphs#1/value", 77, false);
    // Removes the entries of the first selection so that the checks below see just what the
    // following calls add.
    list->log.clear();

    QVERIFY(QZYVffList::selectItem(list, 1));  // the current item: nothing to do
    QVERIFY(list->log.isEmpty());
    QVERIFY(QZYVffList::selectItem(list, 4));
    // The order matters: opening item 4 first would overwrite the 77 in the child node before it
    // was stored for item 1.
    QCOMPARE(list->log, QStringList({"flush 1", "open 4"}));
    QCOMPARE(list->values().at(1), 77);
    // The item values start at 10, so item 4 reads 10 + 4 = 14, untouched by the edit made to item
    // 1.
    QCOMPARE(root->integerValue("/glyphs#4/value"), 14);
    QCOMPARE(list->childNode("value")->nodePath(), QByteArray("/glyphs#4/value"));

    // Out of range and -1 reset the list after a flush.
    list->log.clear();
    QVERIFY(!QZYVffList::selectItem(list, 10));
    // A bad index still costs the current item: item 4 is flushed, nothing is opened, and the list
    // ends up unloaded instead of staying on item 4.
    QCOMPARE(list->log, QStringList({"flush 4"}));
    QVERIFY(!list->loaded);
    QCOMPARE(list->currentItem, uint32_t(QZYVffList::NoItem));
    QCOMPARE(list->nodePath(), QByteArray("/glyphs"));
    QVERIFY(!QZYVffList::selectItem(list, -1));
    QVERIFY(!list->loaded);

    // Loading an unloaded list opens no item.
    list->log.clear();
    list->prepareUpdate();
    QVERIFY(!list->loaded && list->log.isEmpty());
}

// When opening fails, the list does not fall back to item 2, which was current before. It ends
// with no item at all, so stale content is not taken for item 3.
void TestListNode::failedOpenLeavesListUnloaded()
{
    auto root = fontTree();
    FakeList *list = glyphsOf(root.get());
    QVERIFY(QZYVffList::selectItem(list, 2));
    list->refuseOpen = true;
    QVERIFY(!QZYVffList::selectItem(list, 3));
    QVERIFY(!list->loaded);
    QCOMPARE(list->currentItem, uint32_t(QZYVffList::NoItem));
    // The refusal is still switched on, so a path lookup that needs item 3 fails in the same way
    // and yields null.
    QVERIFY(!root->findNode("/glyphs#3/value", 3));
}

void TestListNode::itemNamesWithout()
{
    LoaderFile root(3);
    FakeList list(&root, "l", {1, 2, 3});
    QCOMPARE(list.itemNames, QList<QByteArray>({"item0", "item1", "item2"}));
    // The remaining names keep their order, and a name to leave out that the list does not have,
    // here "none", is ignored.
    QCOMPARE(QZYVffList::itemNamesWithout(&list, {"item1", "none"}),
             QList<QByteArray>({"item0", "item2"}));
    QVERIFY(QZYVffList::itemNamesWithout(nullptr, {}).isEmpty());
}

// Rows give the start node, the path to resolve from it, the path of the node found, and the
// message expected. The text "null" means that nothing is found, and an empty message means that
// the lookup must be silent.
void TestListNode::findNode_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("found");
    QTest::addColumn<QString>("message");
    const QString none;
    // An empty path stands for the start node itself.
    QTest::newRow("empty") << QByteArray("/head") << QByteArray("") << QByteArray("/head") << none;
    QTest::newRow("root") << QByteArray("/head/a") << QByteArray("/") << QByteArray("/") << none;
    QTest::newRow("leading slashes") << QByteArray("/") << QByteArray("//head")
                                     << QByteArray("/head")
                                     << none;
    QTest::newRow("trailing slash") << QByteArray("/") << QByteArray("head/a/")
                                    << QByteArray("/head/a") << none;
    QTest::newRow("double slash") << QByteArray("/") << QByteArray("head//a")
                                  << QByteArray("/head/a") << none;
    // The "." stays on "a", ".." climbs to "head", and "n" is then looked up there.
    QTest::newRow("dot and dotdot") << QByteArray("/head/a") << QByteArray("./../n")
                                    << QByteArray("/head/n") << none;
    QTest::newRow("item child") << QByteArray("/") << QByteArray("glyphs#2/value")
                                << QByteArray("/glyphs#2/value") << none;
    QTest::newRow("absolute deep") << QByteArray("/head") << QByteArray("/glyphs#3/info/name")
                                   << QByteArray("/glyphs#3/info/name") << none;
    // The index may follow ".." as well as a name. Here ".." leads from "value" to the list, and
    // "#2" moves the list from item 0 to item 2.
    QTest::newRow("dotdot with index") << QByteArray("/glyphs#0/value") << QByteArray("..#2")
                                       << QByteArray("/glyphs#2") << none;
    // The first ".." reaches "info" and the second the list, where item 5 replaces item 0 before
    // "value" is looked up.
    QTest::newRow("up two, other item") << QByteArray("/glyphs#0/info/name")
                                        << QByteArray("../..#5/value")
                                        << QByteArray("/glyphs#5/value") << none;
    QTest::newRow("index only") << QByteArray("/glyphs#0/info") << QByteArray("..#1/info/name")
                                << QByteArray("/glyphs#1/info/name") << none;
    // As the last step, a list without an index means the list as a whole, so item 4, made current
    // by finding the start node, is dropped from the path.
    QTest::newRow("list without index") << QByteArray("/glyphs#4/value") << QByteArray("/glyphs")
                                        << QByteArray("/glyphs") << none;
    // In the middle of a path, a loaded list without an index keeps its current item, so the
    // result lies in item 4.
    QTest::newRow("loaded list, no index") << QByteArray("/glyphs#4/value")
                                           << QByteArray("/glyphs/value")
                                           << QByteArray("/glyphs#4/value") << none;
    // Passing through an unloaded list without an index is accepted when the next step goes up,
    // since no item content is needed.
    QTest::newRow("list then up") << QByteArray("/") << QByteArray("glyphs/../head")
                                  << QByteArray("/head") << none;
    // Going down into the list does need an item. With none loaded and no index given, the lookup
    // fails with a warning.
    QTest::newRow("unloaded list, no index")
        << QByteArray("/") << QByteArray("glyphs/value") << QByteArray("null")
        << QStringLiteral("[WARNING] No index given for unloaded intermediate list node "
                          "\"glyphs\".");
    QTest::newRow("index not a number") << QByteArray("/") << QByteArray("glyphs#x")
                                        << QByteArray("null") << none;
    QTest::newRow("negative index") << QByteArray("/") << QByteArray("glyphs#-1")
                                    << QByteArray("null") << none;
    QTest::newRow("index past end") << QByteArray("/") << QByteArray("glyphs#10/value")
                                    << QByteArray("null") << none;
    // The number exceeds 2147483647, the largest 32-bit int, so it cannot be converted, and the
    // lookup fails silently like the other bad indices.
    QTest::newRow("index too big for int") << QByteArray("/") << QByteArray("glyphs#99999999999")
                                           << QByteArray("null") << none;
    // Without a name before the "#", the failure is silent, while the next row, which names a node
    // that is no list, expects a warning.
    QTest::newRow("index on no list, no name") << QByteArray("/head") << QByteArray("#3")
                                               << QByteArray("null") << none;
    QTest::newRow("index on no list")
        << QByteArray("/") << QByteArray("head#3") << QByteArray("null")
        << QStringLiteral("[WARNING] Element index given for none list node \"head\".");
    QTest::newRow("missing") << QByteArray("/") << QByteArray("head/zz") << QByteArray("null")
                             << none;
    QTest::newRow("above the root") << QByteArray("/") << QByteArray("..") << QByteArray("null")
                                    << none;
    QTest::newRow("1023 characters") << QByteArray("/") << dottedPath(1023)
                                     << QByteArray("/head") << none;
    // The leading slash is not counted: the whole text has 1024 characters, but the 1023 behind
    // the slash still fit.
    QTest::newRow("1023 behind a slash") << QByteArray("/head/a") << "/" + dottedPath(1023)
                                         << QByteArray("/head") << none;
    // One character more than the limit of 1023 makes the lookup fail, and the error quotes the
    // complete path.
    QTest::newRow("1024 characters")
        << QByteArray("/") << dottedPath(1024) << QByteArray("null")
        << QStringLiteral("[ERROR] Node path overflow with \"%1\".")
               .arg(QString::fromLatin1(dottedPath(1024)));
}

void TestListNode::findNode()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, found);
    QFETCH(QString, message);
    auto root = fontTree();
    // Finding the start node also selects the list item named in its path, so rows starting at
    // "/glyphs#4/value" begin with item 4 loaded. It runs before the capture, which keeps its
    // messages out of the comparison.
    QZYVffNode *start = root->findNode(from.constData(), 3);
    QVERIFY(start);
    MessageCapture capture;
    QCOMPARE(resultPath(start->findNode(path.constData(), 3)), found);
    QCOMPARE(capture.lines(), message.isEmpty() ? QStringList() : QStringList({message}));
}

void TestListNode::findNodeNullPathAndNoRoot()
{
    auto root = fontTree();
    QZYVffNode *head = root->childNode("head");
    // A null path behaves like an empty one and returns the start node.
    QCOMPARE(head->findNode(nullptr, 3), head);
    // Resolving a list without an index resets its item.
    FakeList *list = glyphsOf(root.get());
    QVERIFY(root->findNode("/glyphs#6/value", 3));
    QCOMPARE(list->currentItem, 6u);
    QCOMPARE(root->findNode("glyphs", 3), list);
    QCOMPARE(list->currentItem, uint32_t(QZYVffList::NoItem));

    // A node without a file above it cannot resolve "/", because there is no root to go to, but an
    // empty path still gives the node itself.
    LoaderNode loose(3);
    QVERIFY(!loose.findNode("/", 3));
    QCOMPARE(loose.findNode("", 3), &loose);
}

void TestListNode::findNodeLoadsOnTheWay()
{
    auto root = fontTree();
    QZYVffNode *head = root->childNode("head");
    QVERIFY(!head->loaded);
    // Mode 0 loads nothing: the unloaded node has no children yet.
    QVERIFY(!root->findNode("/head/a", 0));
    QVERIFY(!head->loaded);
    // Mode 1 loads the nodes passed on the way, so "head" gets its children and "a" can be found.
    QZYVffNode *a = root->findNode("/head/a", 1);
    QVERIFY(a && head->loaded);
    QVERIFY(!a->loaded);  // the last node is not loaded
}

// Each of the three readers has its own result and success flag per row. Reading does not convert
// between number kinds: the integer 12 gives 0.0 and false as a real. Text works for all three
// value types.
void TestListNode::valueReads_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("textOk");
    QTest::addColumn<int>("integer");
    QTest::addColumn<bool>("integerOk");
    QTest::addColumn<double>("real");
    QTest::addColumn<bool>("realOk");
    QTest::newRow("text") << QByteArray("/head/a") << "alpha" << true << 0 << false << 0.0 << false;
    QTest::newRow("integer") << QByteArray("/head/n") << "12" << true << 12 << true << 0.0
                             << false;
    QTest::newRow("real") << QByteArray("/head/r") << "2.5" << true << 0 << false << 2.5 << true;
    // An existing node that holds no value reads as "noval", whereas a path that leads nowhere
    // reads as "none".
    QTest::newRow("structure") << QByteArray("/head") << "noval" << false << 0 << false << 0.0
                               << false;
    QTest::newRow("list item") << QByteArray("/glyphs#3/value") << "13" << true << 13 << true
                               << 0.0 << false;
    QTest::newRow("missing") << QByteArray("/head/zz") << "none" << false << 0 << false << 0.0
                             << false;
}

void TestListNode::valueReads()
{
    QFETCH(QByteArray, path);
    auto root = fontTree();
    // Starting with true makes the failing rows meaningful: the flag must be cleared by the reader
    // itself. It is checked after each read because the next one overwrites it.
    bool ok = true;
    QTEST(root->textValue(path.constData(), &ok), "text");
    QTEST(ok, "textOk");
    QTEST(root->integerValue(path.constData(), &ok), "integer");
    QTEST(ok, "integerOk");
    QTEST(root->realValue(path.constData(), &ok), "real");
    QTEST(ok, "realOk");
}

// The last argument decides how far a write is reported. With true, the file records the path and
// the nodes above are marked as changed; with false, the mark stays on the written node.
void TestListNode::valueWrites()
{
    auto root = fontTree();
    QZYVffNode *head = root->findNode("/head", 3);
    root->prepareUpdate();
    // Unsuitable nodes are left alone.
    root->setIntegerValue("/head/a", 5, true);
    root->setRealValue("/head/n", 1.5, true);
    root->setTextValue("/head", QStringLiteral("x"), true);
    root->setTextValue("/head/zz", QStringLiteral("x"), true);
    QCOMPARE(root->textValue("/head/a"), QStringLiteral("alpha"));
    QCOMPARE(root->integerValue("/head/n"), 12);
    // The four writes above had a wrong value type, a structure or a missing node as target.
    // Although they asked to be reported, they leave no trace in the change list.
    QVERIFY(root->changes.isEmpty() && !head->changed);

    // Quiet writes mark the node only.
    root->setIntegerValue("/head/n", 13, false);
    root->setRealValue("/head/r", 3.25, false);
    QCOMPARE(root->integerValue("/head/n"), 13);
    QCOMPARE(root->realValue("/head/r"), 3.25);
    QVERIFY(root->findNode("/head/n", 3)->changed);
    QVERIFY(root->changes.isEmpty() && !head->changed);

    root->setTextValue("/head/a", QStringLiteral("beta"), true);
    // The path may be relative to the root, but the change is recorded under the full path
    // "/head/n".
    root->setIntegerValue("head/n", 14, true);
    root->setRealValue("/head/r", 4.5, true);
    // The list holds the three reported writes in call order. The quiet writes to "n" and "r"
    // before them do not appear.
    QCOMPARE(root->changes, QList<QByteArray>({"/head/a", "/head/n", "/head/r"}));
    QVERIFY(head->changed && root->changedFlag);
}

// Reads the text at a path below one list item. To do so it makes that item current, which callers
// must expect as a side effect.
void TestListNode::itemText()
{
    auto root = fontTree();
    FakeList *list = glyphsOf(root.get());
    QCOMPARE(QZYVffNode::itemText(list, 2, "info/name"), QStringLiteral("item2"));
    QCOMPARE(list->currentItem, 2u);
    QCOMPARE(QZYVffNode::itemText(list, 3, "value"), QStringLiteral("13"));
    // A structure gives an empty string here, not the "noval" that textValue returns. A bad index
    // and a null list give an empty string too.
    QCOMPARE(QZYVffNode::itemText(list, 3, "info"), QString());
    QCOMPARE(QZYVffNode::itemText(list, 10, "value"), QString());
    QCOMPARE(QZYVffNode::itemText(nullptr, 0, "value"), QString());
}

// The tests accept null and answer false, so callers can pass the result of a failed lookup
// straight in.
void TestListNode::typeTests()
{
    auto root = fontTree();
    QZYVffNode *a = root->findNode("/head/a", 3);
    QZYVffNode *n = root->findNode("/head/n", 3);
    QZYVffNode *r = root->findNode("/head/r", 3);
    QZYVffNode *head = root->findNode("/head", 3);
    QVERIFY(isFileNode(root.get()) && !isFileNode(head) && !isFileNode(nullptr));
    QVERIFY(isValueNode(a) && !isValueNode(head) && !isValueNode(nullptr));
    QVERIFY(isListNode(glyphsOf(root.get())) && !isListNode(head) && !isListNode(nullptr));
    QVERIFY(isIntegerValueNode(n) && !isIntegerValueNode(a) && !isIntegerValueNode(r));
    QVERIFY(isRealValueNode(r) && !isRealValueNode(n) && !isRealValueNode(head));
    // These variants take a QZYVffValue pointer, hence the cast from the general node type.
    QVERIFY(isIntegerValue(qobject_cast<QZYVffValue *>(n)) && !isIntegerValue(nullptr));
    QVERIFY(isRealValue(qobject_cast<QZYVffValue *>(r)) && !isRealValue(nullptr));
    // The limit lies between 0x8, the fourth bit, which counts, and 0x10, the fifth, which does
    // not.
    QVERIFY(anyLowFlag(0x1) && anyLowFlag(0x8) && !anyLowFlag(0x10) && !anyLowFlag(0));
}

// The mode acts as a set of bits: 1 loads the node first and 2 lists the children of a loaded
// node. Mode 3 does both, so an unloaded "head" gives "a,n,r", while mode 1 loads it but returns
// an empty list.
void TestListNode::childrenModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("loadedBefore");
    QTest::addColumn<QByteArray>("names");
    QTest::addColumn<bool>("loadedAfter");
    QTest::newRow("0, unloaded") << 0 << false << QByteArray() << false;
    QTest::newRow("2, unloaded") << 2 << false << QByteArray() << false;
    QTest::newRow("3 loads") << 3 << false << QByteArray("a,n,r") << true;
    QTest::newRow("1 loads, lists nothing") << 1 << false << QByteArray() << true;
    QTest::newRow("2, loaded") << 2 << true << QByteArray("a,n,r") << true;
    QTest::newRow("0, loaded") << 0 << true << QByteArray() << true;
}

void TestListNode::childrenModes()
{
    QFETCH(int, mode);
    QFETCH(bool, loadedBefore);
    auto root = fontTree();
    QZYVffNode *head = root->childNode("head");
    if (loadedBefore)
        head->prepareUpdate();
    QList<QByteArray> names;
    for (QZYVffNode *c : head->children(mode))
        names << QByteArray(c->name());
    QTEST(names.join(','), "names");
    QTEST(head->loaded, "loadedAfter");
    // Mode 4 lists what the record holds, loaded or not.
    head->markUnloaded();
    QCOMPARE(head->children(4).size(), head->childOrder().size());
}

// A second begin inside an update is reported on stderr and otherwise has no effect. Updates are
// not counted, so a single completeUpdate ends them.
void TestListNode::beginUpdateTwice()
{
    auto root = fontTree();
    QZYVffNode *head = root->childNode("head");
    StreamCapture err(stderr);
    head->beginUpdate();
    head->beginUpdate();
    const QByteArray text = err.text();
    QCOMPARE(text, QByteArray("[zyvnode error] head : prepare update request within update.\n"));
    QVERIFY(head->record->inUpdate);
    head->completeUpdate();
    QVERIFY(!head->record->inUpdate && head->loaded);
}

// The trail names the nodes from the root down to the given one. A list adds an extra step for its
// current item, so the text depends on which item is selected.
void TestListNode::dictionaryTrailThroughList()
{
    auto root = fontTree();
    FakeList *list = glyphsOf(root.get());
    // The lookup makes item 2 current, which is where "#2" in the paths and "entry #2" come from.
    QZYVffNode *name = root->findNode("/glyphs#2/info/name", 3);
    QZYVffNodeDictionary dictionary;
    nodeDictionary = &dictionary;
    QCOMPARE(dictionaryNodeTrail(name),
             QStringLiteral("/ -> /glyphs#2 -> entry #2 (no further information) -> "
                            "/glyphs#2/info -> /glyphs#2/info/name"));
    // An unloaded list has no item to show.
    QZYVffList::selectItem(list, -1);
    // The child is fetched directly, since a path lookup through the unloaded list would be
    // refused. Its trail shows the list without an index and the entry as -1.
    QZYVffNode *value = list->childNode("value");
    QCOMPARE(dictionaryNodeTrail(value),
             QStringLiteral("/ -> /glyphs -> entry #-1 (no further information) -> "
                            "/glyphs/value"));
    nodeDictionary = nullptr;
}

// The test class is declared in a .cpp file, so the moc output has to be included after it to
// supply the meta-object code that Q_OBJECT declares.
GW_QZYV_TEST_MAIN(TestListNode)
#include "tst_listnode.moc"
