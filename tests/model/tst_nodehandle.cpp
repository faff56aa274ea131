// Node handles: resolving by owner file and path across reloads, path
// changes, the owner's signals relayed, and the child iterators.
#include "app/qzyvtestmain.h"
#include "fakelist.h"
#include "model/nodes/qzyvffchilditerator.h"
#include "model/nodes/qzyvffchildnameiterator.h"
#include "model/nodes/qzyvffxnode.h"

#include <QPointer>
#include <QSignalSpy>

namespace {

// The handle comes back by value. A copied handle takes over owner and path but not the resolved
// target, so callers call node() before they look at the target pointers, whether or not the copy
// is elided.
QZYVffXNode handleOn(QZYVffNode *node)
{
    QZYVffXNode h;
    h.setNode(node);
    return h;
}

} // namespace

// Each slot that needs a tree builds its own, so nothing carries over between slots. The handles
// keep an owner file and a path, and look the node up when node() is called; the target pointers
// are the cached result of that lookup.
class TestNodeHandle : public QObject
{
    Q_OBJECT

private slots:
    void emptyHandles();
    void bindsByOwnerAndPlainPath();
    void followsItemChange();
    void deletedTargetResolvesAnew();
    void deletedOwnerDropsOnce();
    void changePath_data();
    void changePath();
    void atResolvesBelow();
    void childNames();
    void relaysOwnerSignals();
    void copiesAndAssignments();
    void iterators();
};

// A handle that resolves to nothing answers with null, an empty list or -1. Copying the shared
// empty handle must give another empty one.
void TestNodeHandle::emptyHandles()
{
    QVERIFY(!emptyXNode.owner && emptyXNode.path.isEmpty());
    QZYVffXNode copy(emptyXNode);
    QVERIFY(!copy.node());
    QVERIFY(copy.childNames().isEmpty());
    QCOMPARE(copy.indexOfChild("x"), -1);
    QZYVffXNode unbound;
    unbound.path = "/head";
    QVERIFY(!unbound.node());
}

void TestNodeHandle::bindsByOwnerAndPlainPath()
{
    auto root = fontTree();
    QZYVffNode *list = root->findNode("/glyphs#3", 3);
    QZYVffXNode h = handleOn(list);
    QCOMPARE(h.owner, root.get());
    QCOMPARE(h.path, QByteArray("/glyphs"));  // the item is not part of it
    // Only the last component loses its item. For the value below item 3 the "#3" sits on an inner
    // component and stays, as it says which item the value belongs to.
    QZYVffXNode v = handleOn(root->findNode("/glyphs#3/value", 3));
    QCOMPARE(v.path, QByteArray("/glyphs#3/value"));
    QCOMPARE(v.node(), list->childNode("value"));
    QVERIFY(v.targetValue && !v.targetList);
    QCOMPARE(v.targetParent, list);
    QCOMPARE(h.node(), list);
    QVERIFY(h.targetList && !h.targetValue);
    // The file itself: resolved, nothing watched.
    QZYVffXNode r = handleOn(root.get());
    QCOMPARE(r.path, QByteArray("/"));
    QCOMPARE(r.node(), root.get());
    QVERIFY(!r.targetParent);
    h.setNode(nullptr);
    QVERIFY(!h.owner && h.path.isEmpty() && !h.target);
}

void TestNodeHandle::followsItemChange()
{
    auto root = fontTree();
    FakeList *list = glyphsOf(root.get());
    QZYVffXNode h = handleOn(root->findNode("/glyphs#5/value", 3));
    QCOMPARE(h.node()->nodePath(), QByteArray("/glyphs#5/value"));
    QVERIFY(QZYVffList::selectItem(list, 2));
    QVERIFY(h.stale);
    QZYVffNode *n = h.node();
    QVERIFY(n && !h.stale);
    // Resolving has a side effect on the tree: to reach "/glyphs#5/value" the list is moved back
    // from item 2 to item 5, and the value read afterwards is that of item 5, which is 15.
    QCOMPARE(list->currentItem, 5u);
    QCOMPARE(n->nodePath(), QByteArray("/glyphs#5/value"));
    QCOMPARE(h.targetValue->integer, 15);
    // A stale target that still answers to the path is kept.
    list->invalidatePath();
    QVERIFY(h.stale);
    QCOMPARE(h.node(), n);
    QVERIFY(!h.stale);
}

void TestNodeHandle::deletedTargetResolvesAnew()
{
    auto root = fontTree();
    QZYVffXNode h = handleOn(root->findNode("/head/a", 3));
    QZYVffNode *head = root->childNode("head");
    QVERIFY(h.node());
    // The node is deleted behind the handle's back. The handle must clear target, targetParent and
    // targetValue itself, or the next use would read freed memory.
    delete h.node();
    QVERIFY(!h.target && !h.targetParent && !h.targetValue);
    QVERIFY(!h.node());  // gone from the loaded parent
    // A lookup does not reload a parent that is already loaded, so "a" stays missing until head
    // runs its update again and makes a new node.
    head->prepareUpdate();
    QZYVffNode *again = h.node();
    QVERIFY(again);
    QCOMPARE(again, head->childNode("a"));
    // A reload of the parent that replaces the target leaves no dangling
    // pointer behind.
    root->reset();
    QVERIFY(!h.target);
    QVERIFY(h.node());
}

void TestNodeHandle::deletedOwnerDropsOnce()
{
    auto root = fontTree();
    QZYVffXNode h = handleOn(root->findNode("/head/n", 3));
    QVERIFY(h.node());
    QSignalSpy dropped(&h, &QZYVffXNode::droppedOwner);
    // Destroying the file takes the target node down with it. The handle still reports the loss
    // just once, and ends up as empty as after setNode(nullptr).
    root.reset();
    QCOMPARE(dropped.count(), 1);
    QVERIFY(!h.owner && h.path.isEmpty() && !h.target);
    QVERIFY(!h.node());
}

void TestNodeHandle::changePath_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("relative");
    // A null QByteArray still returns a valid pointer from constData(), so a separate flag tells
    // the test to pass nullptr.
    QTest::addColumn<bool>("null");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("below the root") << QByteArray("/") << -1 << QByteArray("b") << false
                                    << QByteArray("/b");
    QTest::newRow("below a node") << QByteArray("/a") << -1 << QByteArray("b") << false
                                  << QByteArray("/a/b");
    // The index belongs to the old path, not to the new component: "/a" with 2 and "b" becomes
    // "/a#2/b", while -1 adds nothing.
    QTest::newRow("below an item") << QByteArray("/a") << 2 << QByteArray("b") << false
                                   << QByteArray("/a#2/b");
    QTest::newRow("absolute, item cut") << QByteArray("/a") << -1 << QByteArray("/x#3") << false
                                        << QByteArray("/x");
    QTest::newRow("relative, item cut") << QByteArray("/a") << -1 << QByteArray("b#4") << false
                                        << QByteArray("/a/b");
    QTest::newRow("inner item kept") << QByteArray("/a") << -1 << QByteArray("/x#3/y") << false
                                     << QByteArray("/x#3/y");
    QTest::newRow("empty") << QByteArray("/a") << -1 << QByteArray("") << false << QByteArray("");
    QTest::newRow("null") << QByteArray("/a") << -1 << QByteArray() << true << QByteArray("");
    // An index goes with a path that is extended. Together with an absolute path it leaves the
    // handle's path empty.
    QTest::newRow("absolute with an index") << QByteArray("/a") << 2 << QByteArray("/x") << false
                                            << QByteArray("");
}

void TestNodeHandle::changePath()
{
    QFETCH(QByteArray, path);
    QFETCH(int, index);
    QFETCH(QByteArray, relative);
    QFETCH(bool, null);
    auto root = fontTree();
    QZYVffXNode h = handleOn(root->findNode("/head", 3));
    h.path = path;
    h.node();
    QZYVffNode *before = h.target;
    QCOMPARE(&h.changePath(index, null ? nullptr : relative.constData()), &h);
    QTEST(h.path, "result");
    QFETCH(QByteArray, result);
    // A cached target may survive only if the path stays the same. The rows above all yield a
    // different path, so each expects null here.
    QCOMPARE(h.target, result == path ? before : nullptr);
}

void TestNodeHandle::atResolvesBelow()
{
    auto root = fontTree();
    QZYVffXNode head = handleOn(root->findNode("/head", 3));
    QZYVffXNode n = head.at("n");
    QCOMPARE(n.path, QByteArray("/head/n"));
    QCOMPARE(n.owner, root.get());
    QCOMPARE(n.node(), root->findNode("/head/n", 3));
    QCOMPARE(head.path, QByteArray("/head"));
}

void TestNodeHandle::childNames()
{
    auto root = fontTree();
    QZYVffXNode list = handleOn(glyphsOf(root.get()));
    QCOMPARE(list.childNames().size(), 10);
    QCOMPARE(list.childNames().at(3), QByteArray("item3"));
    // Item names are answered while the list stays unloaded, so a caller can list them without
    // building item nodes.
    QVERIFY(!glyphsOf(root.get())->loaded);
    QCOMPARE(list.indexOfChild("item7"), 7);
    QZYVffXNode head = handleOn(root->childNode("head"));
    QVERIFY(!root->childNode("head")->loaded);
    QCOMPARE(head.childNames(), QList<QByteArray>({"a", "n", "r"}));
    QCOMPARE(head.indexOfChild("r"), 2);
    QCOMPARE(head.indexOfChild("zz"), -1);
    QVERIFY(head.at("zz").childNames().isEmpty());
}

void TestNodeHandle::relaysOwnerSignals()
{
    auto root = fontTree();
    QZYVffXNode h = handleOn(root->findNode("/head/a", 3));
    // formatChanged exists with and without a path argument, so the overload has to be named. One
    // setChanged() on a node must yield one signal of each form.
    QSignalSpy changed(&h, QOverload<>::of(&QZYVffXNode::formatChanged));
    QSignalSpy flag(&h, &QZYVffXNode::changedFlagChanged);
    QSignalSpy revised(&h, &QZYVffXNode::formatRevised);
    QSignalSpy attributes(&h, &QZYVffXNode::attributesChanged);
    QList<QByteArray> paths, attachments;
    connect(&h, QOverload<const char *>::of(&QZYVffXNode::formatChanged),
            [&](const char *p) { paths << QByteArray(p); });
    connect(&h, &QZYVffXNode::attachmentChanged,
            [&](const char *name) { attachments << QByteArray(name); });
    root->findNode("/head/a", 3)->setChanged("/head/a");
    emit root->formatRevised();
    emit root->attributesChanged();
    emit root->attachmentChanged("extra");
    QCOMPARE(paths, QList<QByteArray>({"/head/a"}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(flag.count(), 1);
    QCOMPARE(revised.count(), 1);
    QCOMPARE(attributes.count(), 1);
    QCOMPARE(attachments, QList<QByteArray>({"extra"}));
    // The path change of the file is not passed on.
    QCOMPARE(QZYVffXNode::staticMetaObject.indexOfSignal("filePathChanged()"), -1);
}

void TestNodeHandle::copiesAndAssignments()
{
    auto first = fontTree();
    auto second = fontTree();
    QZYVffXNode h = handleOn(first->findNode("/head/a", 3));
    QZYVffXNode copy(h);
    QCOMPARE(copy.owner, first.get());
    QCOMPARE(copy.path, h.path);
    QVERIFY(!copy.target);
    QSignalSpy copyChanged(&copy, QOverload<>::of(&QZYVffXNode::formatChanged));
    // The copy has its own connection to the owner, so it hears the change without having been
    // resolved.
    first->setChanged("/head");
    QCOMPARE(copyChanged.count(), 1);

    // Same owner: only the path is taken, the resolution dropped.
    QVERIFY(copy.node());
    QZYVffXNode other = handleOn(first->findNode("/head/n", 3));
    copy = other;
    QVERIFY(!copy.target);
    QCOMPARE(copy.node(), first->findNode("/head/n", 3));
    // Another owner: the old owner's signals stop, the new one's come.
    copy = handleOn(second->findNode("/head/r", 3));
    QCOMPARE(copy.owner, second.get());
    first->setChanged("/head");
    QCOMPARE(copyChanged.count(), 1);
    second->setChanged("/head");
    QCOMPARE(copyChanged.count(), 2);
    QCOMPARE(copy.node(), second->findNode("/head/r", 3));
    QSignalSpy dropped(&copy, &QZYVffXNode::droppedOwner);
    // copy now belongs to the second file, so the end of the first must not reach it. A connection
    // left over from the old owner would show up as a droppedOwner signal.
    first.reset();
    QCOMPARE(dropped.count(), 0);
}

void TestNodeHandle::iterators()
{
    auto root = fontTree();
    // Position -1 stands for no current child; it goes with a count of 0 both in a default
    // iterator and in one over a missing node. An iterator with children starts at 0.
    QZYVffChildIterator none;
    QVERIFY(!none.base && none.position == -1 && none.count == 0 && !none.current.owner);
    QZYVffXNode head = handleOn(root->childNode("head"));
    // Building the iterator leaves the node loaded, so merely creating one can change the tree.
    QZYVffChildIterator children(&head);
    QCOMPARE(children.count, 3);
    QCOMPARE(children.position, 0);
    QVERIFY(root->childNode("head")->loaded);
    QZYVffXNode missing = head.at("zz");
    QZYVffChildIterator empty(&missing);
    QCOMPARE(empty.count, 0);
    QCOMPARE(empty.position, -1);

    QZYVffChildNameIterator noNames;
    QVERIFY(!noNames.base && noNames.position == -1 && noNames.count == 0);
    QZYVffXNode list = handleOn(glyphsOf(root.get()));
    QZYVffChildNameIterator items(&list);
    QCOMPARE(items.count, 10);
    QCOMPARE(items.position, 0);
    QZYVffChildNameIterator names(&head);
    QCOMPARE(names.count, 3);
    QZYVffChildNameIterator nothing(&missing);
    QCOMPARE(nothing.position, -1);
}

GW_QZYV_TEST_MAIN(TestNodeHandle)
#include "tst_nodehandle.moc"
