// Node tree base: update records and their transactions, the node layer's
// ownership of child nodes, paths, access flags, change marking, the
// default slots and the node dictionary.
#include "app/qzyvclipboard.h"
#include "app/qzyvtestmain.h"
#include "model/nodes/qzyvffnodedictionary.h"
#include "model/nodes/zyvnode.h"
#include "modeltesthelpers.h"
#include "prefs/prefstesthelpers.h"

#include <QPointer>
#include <QTemporaryDir>

namespace {

// Stands in for a node that owns its record. A record that is destroyed sets this pointer back to
// null, so the tests read destruction off the owner. The owners are declared before the parent
// record, which makes them outlive it.
struct FakeOwner {
    zyvnode<FakeOwner> *record = nullptr;
};
typedef zyvnode<FakeOwner> Rec;

Rec *ownedRecord(const char *name, FakeOwner &owner)
{
    owner.record = new Rec(name, &owner);
    return owner.record;
}

QByteArray order(const Rec &r)
{
    QList<QByteArray> names;
    for (Rec *c : r.childOrder())
        names << QByteArray(c ? c->name.c_str() : "<null>");
    return names.join(',');
}

// A node whose parent queries answer a * b + 1.
class QueryNode : public LoaderNode
{
public:
    using LoaderNode::LoaderNode;
    int parentQueryA(int32_t a, int32_t b) override { return a * b + 1; }
};

// Loads the root level only. A test that needs deeper nodes calls prepareUpdate() on each parent
// on the way down. The shape is copied, so a test that wants to change it between loads has to
// build its own LoaderFile.
std::unique_ptr<LoaderFile> loadedTree(const TreeShape &shape, int access = 3)
{
    auto s = std::make_shared<TreeShape>(shape);
    std::unique_ptr<LoaderFile> root(new LoaderFile(access, shapeLoader(s)));
    root->prepareUpdate();
    return root;
}

LoaderNode *child(QZYVffNode *node, const char *name)
{
    return dynamic_cast<LoaderNode *>(node->childNode(name));
}

} // namespace

class TestNodeTree : public QObject
{
    Q_OBJECT

private slots:
    void transactionErrors_data();
    void transactionErrors();
    void sweepKeepsEnteredChildrenInOrder();
    void childrenInNameOrder_data();
    void childrenInNameOrder();
    void nameEnteredTwiceKeepsFirstRecord();
    void setChildReplacesInPlace();

    void reloadKeepsAndSweeps();
    void nodeMadeOutsideUpdateGoesOnReload();
    void nameMadeTwiceInOneLoadKeepsFirst();
    void sameNameOutsideUpdateReplacesNode();
    void unloadDeletesEveryLevel();
    void deletingNodeDeletesSubtree();
    void deletingChildDuringOpenUpdate();
    void invalidatePathSignalsChildrenFirst();

    void pathsOfTree();
    void accessFlagsCombine_data();
    void accessFlagsCombine();
    void editAbilities_data();
    void editAbilities();
    void changeMarkingReachesFileOnce();
    void fileKindAndRootValues();
    void parentQueriesForward();
    void defaultSlotsReport();

    void dictionaryFallbacks();
    void installedDictionary();
};

// Each action misuses (or uses) the protocol once; rows give the exact
// error stream.
void TestNodeTree::transactionErrors_data()
{
    // The number selects the case of the switch in transactionErrors(), so rows and cases have to
    // be kept in step.
    QTest::addColumn<int>("action");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray p = "[zyvnode error] rec";
    // A refused request writes two lines: first the state the record is in, then the request that
    // does not fit it.
    QTest::newRow("prepare twice") << 0
        << p + " : update not finished.\n" + p + " : prepare update request within update.\n";
    QTest::newRow("child out of update") << 1
        << p + " : update not prepared.\n" + p + " : update child request out of update.\n";
    QTest::newRow("finish out of update") << 2
        << p + " : update not prepared.\n" + p + " : finish update request out of update.\n";
    QTest::newRow("remove within update") << 3
        << p + " : update not finished.\n" + p + " : remove child \"a\" request within update.\n";
    QTest::newRow("destructor within update") << 4
        << p + " : update not finished.\n" + p + " : destructor called within update.\n";
    // Completing a node's update takes two steps on the record, the list of obsolete values and
    // the finish. Neither finds an open update, so each writes its pair of lines.
    QTest::newRow("node completes without update") << 5
        << p + " : update not prepared.\n" + p + " : obsolete value list request out of update.\n" +
               p + " : update not prepared.\n" + p + " : finish update request out of update.\n";
    QTest::newRow("node unloads within update") << 6 << p + " : update not finished.\n";
    QTest::newRow("clean update and removal") << 7 << QByteArray();
    QTest::newRow("node prepares within update") << 8
        << p + " : update not finished.\n" + p + " : prepare update request within update.\n";
}

void TestNodeTree::transactionErrors()
{
    QFETCH(int, action);
    QFETCH(QByteArray, expected);
    FakeOwner oa;
    Rec r("rec");
    Rec *a = ownedRecord("a", oa);
    r.setChild("a", a);
    LoaderNode root(3);
    LoaderNode *node = new LoaderNode(&root, "rec", 0);
    QPointer<LoaderNode> guard(node);

    StreamCapture err(stderr);
    switch (action) {
    case 0:
        r.prepareUpdate();
        r.prepareUpdate();
        break;
    case 1: {
        FakeOwner ob;
        Rec *b = ownedRecord("b", ob);
        QVERIFY(!r.updateChild("b", b));
        delete b;  // refused: still the caller's
        break;
    }
    case 2:
        r.finishUpdate(true);
        break;
    case 3:
        r.prepareUpdate();
        QVERIFY(!r.removeChild("a"));
        break;
    case 4: {
        Rec *open = new Rec("rec");
        open->prepareUpdate();
        delete open;
        break;
    }
    case 5:
        node->completeUpdate();
        QVERIFY(node->loaded);
        break;
    case 6:
        node->record->prepareUpdate();
        node->unload();
        break;
    case 7:
        // The correct sequence writes nothing. "a" is entered again during the update, so the
        // finish does not sweep it and it is still there to be removed.
        r.prepareUpdate();
        r.updateChild("a", a);
        r.finishUpdate(true);
        r.removeChild("a");
        break;
    case 8:
        node->record->prepareUpdate();
        node->prepareUpdate();  // closes the outer update
        QVERIFY(!node->record->inUpdate);
        break;
    }
    QCOMPARE(err.text(), expected);
    // The text has been compared, so the updates that are still open can be closed. Otherwise the
    // destructors would run within an update, which is an error of its own.
    if (action == 6)
        node->record->finishUpdate(true);
    if (action == 0 || action == 3)
        r.finishUpdate(true);
    if (action == 7) {
        QVERIFY(oa.record);  // removed, not destroyed
        delete oa.record;
    }
    QVERIFY(guard);
}

void TestNodeTree::sweepKeepsEnteredChildrenInOrder()
{
    FakeOwner oa, ob, oc;
    Rec r("r");
    r.setChild("a", ownedRecord("a", oa));
    r.setChild("b", ownedRecord("b", ob));
    r.setChild("c", ownedRecord("c", oc));
    // Between prepareUpdate() and finishUpdate() the caller names the children that stay. Entering
    // "c" and then "a" makes that the new order, at positions 0 and 1, and "b", which was not
    // named, is destroyed.
    QVERIFY(r.prepareUpdate());
    r.updateChild("c", oc.record);
    r.updateChild("a", oa.record);
    QVERIFY(r.finishUpdate(true));
    QCOMPARE(order(r), QByteArray("c,a"));
    QVERIFY(!ob.record);  // destroyed by the sweep
    QCOMPARE(r.updateOrder.at("c"), 0);
    QCOMPARE(r.updateOrder.at("a"), 1);

    // Removing replays the last update without the name; nothing destroyed.
    Rec *a = oa.record;
    QVERIFY(r.removeChild("c"));
    QCOMPARE(order(r), QByteArray("a"));
    QVERIFY(oc.record);
    QVERIFY(!r.child("c"));
    QCOMPARE(r.child("a"), a);
    delete oc.record;  // detached: it leaves the parent's "c" alone
    QCOMPARE(order(r), QByteArray("a"));
}

void TestNodeTree::childrenInNameOrder_data()
{
    QTest::addColumn<QByteArray>("names");
    QTest::addColumn<QByteArray>("expected");
    // Names are compared byte by byte: "B" is 0x42 and comes before "a" at 0x61. By the same rule
    // "10" comes before "9", as the first digits already decide.
    QTest::newRow("capital first") << QByteArray("a,B") << QByteArray("B,a");
    QTest::newRow("shorter first") << QByteArray("ab,a") << QByteArray("a,ab");
    // As an unsigned byte 0xe9 is 233 and follows "z" at 122. A comparison by signed char would
    // see -23 and put it first.
    QTest::newRow("bytes unsigned") << QByteArray("\xe9,z,Z") << QByteArray("Z,z,\xe9");
    QTest::newRow("digits before letters") << QByteArray("x,10,9") << QByteArray("10,9,x");
}

void TestNodeTree::childrenInNameOrder()
{
    QFETCH(QByteArray, names);
    QFETCH(QByteArray, expected);
    Rec r("r");
    // The records are entered outside an update, so there is no entry order and the names decide.
    // They are built without a name; the one shown by order() comes from setChild().
    for (const QByteArray &n : names.split(','))
        r.setChild(n.constData(), new Rec());
    QCOMPARE(order(r), expected);
}

void TestNodeTree::nameEnteredTwiceKeepsFirstRecord()
{
    FakeOwner o1, o2;
    Rec r("r");
    Rec *first = ownedRecord("x", o1);
    Rec *second = ownedRecord("x", o2);
    StreamCapture err(stderr);
    r.prepareUpdate();
    // The two records take turns under one name. The first one entered keeps the name, and
    // entering either again changes nothing. The second is still held by the parent, so the finish
    // can destroy it and it does not leak.
    r.updateChild("x", first);
    r.updateChild("x", second);
    r.updateChild("x", first);
    r.updateChild("x", second);
    QCOMPARE(order(r), QByteArray("x"));
    QCOMPARE(r.child("x"), first);
    QVERIFY(r.holds(second));
    r.finishUpdate(true);
    QCOMPARE(err.text(), QByteArray());
    QCOMPARE(order(r), QByteArray("x"));
    QCOMPARE(o1.record, first);
    QVERIFY(!o2.record);  // destroyed, and its owner told so
}

void TestNodeTree::setChildReplacesInPlace()
{
    FakeOwner oa, ob, ob2;
    Rec r("r");
    // Entering "b" before "a" makes the order differ from name order. If setChild() fell back to
    // sorting by name, the result would be "a,b" and the comparison below would fail.
    r.prepareUpdate();
    r.updateChild("b", ownedRecord("b", ob));
    r.updateChild("a", ownedRecord("a", oa));
    r.finishUpdate(true);
    Rec *b2 = ownedRecord("b", ob2);
    QCOMPARE(r.setChild("b", b2), b2);
    QVERIFY(!ob.record);
    QCOMPARE(order(r), QByteArray("b,a"));
    QCOMPARE(r.childOrder().front(), b2);
    QCOMPARE(b2->parentRecord, &r);
    // Setting the record that is already there must not run the replacement, which would destroy
    // the very record being set.
    QCOMPARE(r.setChild("b", b2), b2);  // the same record stays
    QCOMPARE(ob2.record, b2);
}

void TestNodeTree::reloadKeepsAndSweeps()
{
    auto shape = std::make_shared<TreeShape>();
    (*shape)["/"] = {"a", "b", "c"};
    LoaderFile root(3, shapeLoader(shape));
    root.prepareUpdate();
    QVERIFY(root.loaded);
    QCOMPARE(childNames(&root), QByteArray("a,b,c"));
    QPointer<LoaderNode> a = child(&root, "a"), b = child(&root, "b"), c = child(&root, "c");
    (*shape)["/"] = {"c", "a", "d"};
    // The second load matches nodes by name: "a" and "c" stay the same objects and move to their
    // new places, "d" is made, and "b", no longer named, is deleted. Pointers to kept nodes stay
    // valid over a reload.
    root.prepareUpdate();
    QCOMPARE(childNames(&root), QByteArray("c,a,d"));
    QVERIFY(a && c);
    QVERIFY(!b);
    QCOMPARE(child(&root, "a"), a.data());
    QCOMPARE(child(&root, "c"), c.data());
    QCOMPARE(a->parent, &root);
}

void TestNodeTree::nodeMadeOutsideUpdateGoesOnReload()
{
    auto root = loadedTree({{"/", {"b", "a"}}});
    QCOMPARE(childNames(root.get()), QByteArray("b,a"));
    QPointer<LoaderNode> z = new LoaderNode(root.get(), "z", 0);
    // Entered directly, the parent falls back to name order.
    QCOMPARE(childNames(root.get()), QByteArray("a,b,z"));
    QCOMPARE(z->nodePath(), QByteArray("/z"));
    root->prepareUpdate();
    QVERIFY(!z);
    QCOMPARE(childNames(root.get()), QByteArray("b,a"));
}

void TestNodeTree::nameMadeTwiceInOneLoadKeepsFirst()
{
    QPointer<LoaderNode> first, second;
    LoaderFile root(3, [&](LoaderFile *node) {
        first = new LoaderNode(node, "x", 1);
        // Within one load the first node of a name wins. The second is made with access 2, so the
        // flags of 1 read at the end also prove which one stayed.
        second = new LoaderNode(node, "x", 2);
        node->ensureChild("y", 0, LoaderNode::Loader());
    });
    StreamCapture err(stderr);
    root.prepareUpdate();
    QCOMPARE(err.text(), QByteArray());
    QCOMPARE(childNames(&root), QByteArray("x,y"));
    QVERIFY(first);
    QVERIFY(!second);  // swept with the update, not left behind
    QCOMPARE(root.childNode("x"), first.data());
    QCOMPARE(first->accessFlags(), 1);
}

void TestNodeTree::sameNameOutsideUpdateReplacesNode()
{
    auto root = loadedTree({{"/", {"a", "b"}}, {"/a", {"deep"}}});
    QPointer<LoaderNode> old = child(root.get(), "a");
    old->prepareUpdate();
    QPointer<LoaderNode> deep = child(old, "deep");
    QVERIFY(deep);
    // Outside an update the later node wins: it deletes the old one with everything below it and
    // takes its place in the order. Inside a load it is the other way round, as the slot above
    // shows.
    LoaderNode *fresh = new LoaderNode(root.get(), "a", 1);
    QVERIFY(!old);
    QVERIFY(!deep);
    QCOMPARE(root->childNode("a"), fresh);
    QCOMPARE(childNames(root.get()), QByteArray("a,b"));
}

void TestNodeTree::unloadDeletesEveryLevel()
{
    auto root = loadedTree({{"/", {"a"}}, {"/a", {"b", "b2"}}, {"/a/b", {"c"}}});
    QPointer<LoaderNode> a = child(root.get(), "a");
    a->prepareUpdate();
    QPointer<LoaderNode> b = child(a, "b"), b2 = child(a, "b2");
    b->prepareUpdate();
    QPointer<LoaderNode> c = child(b, "c");
    QVERIFY(c);
    QCOMPARE(c->nodePath(), QByteArray("/a/b/c"));
    root->unload();
    QVERIFY(!a && !b && !b2 && !c);
    QVERIFY(!root->loaded);
    QVERIFY(root->record->childMap.empty());
    QCOMPARE(childNames(root.get()), QByteArray());
    root->prepareUpdate();  // loads again from scratch
    QCOMPARE(childNames(root.get()), QByteArray("a"));
}

void TestNodeTree::deletingNodeDeletesSubtree()
{
    auto root = loadedTree({{"/", {"a", "b"}}, {"/a", {"x", "y"}}, {"/a/x", {"z"}}});
    LoaderNode *a = child(root.get(), "a");
    a->prepareUpdate();
    QPointer<LoaderNode> x = child(a, "x"), y = child(a, "y");
    x->prepareUpdate();
    QPointer<LoaderNode> z = child(x, "z");
    // A node may be deleted directly. It takes its subtree along and signs itself off from the
    // parent's record, so the parent needs no reload.
    delete a;
    QVERIFY(!x && !y && !z);
    QCOMPARE(childNames(root.get()), QByteArray("b"));
    QVERIFY(!root->record->child("a"));
}

void TestNodeTree::deletingChildDuringOpenUpdate()
{
    auto root = loadedTree({{"/", {"a", "b", "c"}}});
    QPointer<LoaderNode> a = child(root.get(), "a"), b = child(root.get(), "b");
    QPointer<LoaderNode> c = child(root.get(), "c");
    // The update is opened on the record, not through the node, so the loader does not run and the
    // test alone decides which children are entered.
    root->record->prepareUpdate();
    root->keepChild(a);
    root->keepChild(b);
    delete b;  // entered, then deleted: the update accounts for its record
    delete c;  // never entered
    QVERIFY(root->record->child("b"));
    // Only completing the update clears away the record that "b" left behind; before that, a
    // lookup on the record by this name still finds it.
    root->completeUpdate();
    QCOMPARE(childNames(root.get()), QByteArray("a"));
    QVERIFY(!root->record->child("b") && !root->record->child("c"));
    // The name is free again.
    LoaderNode *b2 = new LoaderNode(root.get(), "b", 0);
    QCOMPARE(root->childNode("b"), b2);
}

void TestNodeTree::invalidatePathSignalsChildrenFirst()
{
    auto root = loadedTree({{"/", {"a", "b"}}, {"/a", {"x"}}});
    LoaderNode *a = child(root.get(), "a");
    a->prepareUpdate();
    LoaderNode *x = child(a, "x");
    LoaderNode *b = child(root.get(), "b");
    QStringList seen;
    for (QZYVffNode *n : QList<QZYVffNode *>{root.get(), a, b, x}) {
        // The path is asked for once so that it is computed before it is invalidated. The slot
        // asks again, which shows that a receiver gets the right path while the signals are still
        // running.
        n->nodePath();
        connect(n, &QZYVffNode::nodePathChanged, this,
                [&seen, n] { seen << QString::fromUtf8(n->nodePath()); });
    }
    root->invalidatePath();
    QCOMPARE(seen, QStringList({"/a/x", "/a", "/b", "/"}));

    // markUnloaded invalidates each child, then unmarks the loaded ones
    // (which invalidates their children once more); it deletes nothing.
    seen.clear();
    root->markUnloaded();
    // "a" is invalidated first, which signals "/a/x" and "/a". It is loaded, so it is unmarked in
    // turn and "/a/x" comes again. "b" is not loaded and gives "/b" once. The root's own path is
    // not signalled.
    QCOMPARE(seen, QStringList({"/a/x", "/a", "/a/x", "/b"}));
    QVERIFY(!root->loaded && !a->loaded);
    QCOMPARE(childNames(root.get()), QByteArray("a,b"));
}

void TestNodeTree::pathsOfTree()
{
    auto root = loadedTree({{"/", {"a", "head"}}, {"/a", {"b"}}});
    LoaderNode *a = child(root.get(), "a");
    a->prepareUpdate();
    LoaderNode *b = child(a, "b");
    QCOMPARE(root->nodePath(), QByteArray("/"));
    QCOMPARE(child(root.get(), "head")->nodePath(), QByteArray("/head"));
    QCOMPARE(a->nodePath(), QByteArray("/a"));
    QCOMPARE(b->nodePath(), QByteArray("/a/b"));
    QCOMPARE(QByteArray(b->name()), QByteArray("b"));
    QCOMPARE(QByteArray(root->name()), QByteArray());
    QVERIFY(b->pathValid);
    QCOMPARE(b->plainPath, std::string("/a/b"));
    QCOMPARE(b->rootFile, static_cast<QZYVffFile *>(root.get()));
    // Unnamed children have no record and so no name or children.
    LoaderNode unnamed(a, nullptr, 0);
    QVERIFY(!unnamed.record);
    unnamed.prepareUpdate();
    QVERIFY(!unnamed.loaded);
    QCOMPARE(childNames(a), QByteArray("b"));
}

void TestNodeTree::accessFlagsCombine_data()
{
    QTest::addColumn<int>("rootAccess");
    QTest::addColumn<int>("childAccess");
    QTest::addColumn<int>("grandAccess");
    QTest::addColumn<int>("child");
    QTest::addColumn<int>("grand");
    // A setting of 0 takes over the parent's flags; other settings are combined with them bit by
    // bit, so rights can only shrink on the way down. 1 under 2 gives 1 & 2 = 0, and the 0 below
    // inherits that 0.
    QTest::newRow("0 inherits 3") << 3 << 0 << 0 << 3 << 3;
    QTest::newRow("1 under 2") << 2 << 1 << 0 << 0 << 0;
    QTest::newRow("1 under 3") << 3 << 1 << 3 << 1 << 1;
    QTest::newRow("2 under 3, 0 below") << 3 << 2 << 0 << 2 << 2;
    QTest::newRow("root 0") << 0 << 3 << 3 << 0 << 0;
    QTest::newRow("root 1, writable child") << 1 << 2 << 2 << 0 << 0;
}

void TestNodeTree::accessFlagsCombine()
{
    QFETCH(int, rootAccess);
    QFETCH(int, childAccess);
    QFETCH(int, grandAccess);
    LoaderFile root(rootAccess, [=](LoaderFile *n) {
        n->ensureChild("c", childAccess, [=](LoaderNode *c) {
            c->ensureChild("g", grandAccess, LoaderNode::Loader());
        });
    });
    root.prepareUpdate();
    LoaderNode *c = child(&root, "c");
    c->prepareUpdate();
    QCOMPARE(root.accessFlags(), rootAccess);
    QTEST(c->accessFlags(), "child");
    QTEST(child(c, "g")->accessFlags(), "grand");
}

void TestNodeTree::editAbilities_data()
{
    QTest::addColumn<uint>("stateFlags");
    QTest::addColumn<int>("access");
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("copy");
    // The state bit of value 1 allows removal, but only if the access flags contain 2: access 3
    // gives true, access 1 false. The state bit of value 2 allows copying, which needs a clipboard
    // but works with access 1.
    QTest::newRow("removable, writable") << 1u << 3 << true << true << false;
    QTest::newRow("removable, read only") << 1u << 1 << true << false << false;
    QTest::newRow("copyable with clipboard") << 2u << 1 << true << false << true;
    QTest::newRow("copyable without clipboard") << 2u << 3 << false << false << false;
    QTest::newRow("all bits") << 7u << 2 << true << true << true;
    QTest::newRow("no bits") << 0u << 3 << true << false << false;
}

void TestNodeTree::editAbilities()
{
    QFETCH(uint, stateFlags);
    QFETCH(int, access);
    QFETCH(bool, clipboard);
    LoaderFile root(access, [](LoaderFile *n) { n->ensureChild("c", 0, LoaderNode::Loader()); });
    root.prepareUpdate();
    LoaderNode *c = child(&root, "c");
    c->stateFlags = stateFlags;
    QZYVClipboard board;
    QZYVffSelection selection;
    QZYVClipboard *cb = clipboard ? &board : nullptr;
    QTEST(c->canRemove(cb, &selection), "remove");
    QTEST(c->canCopy(cb, &selection), "copy");
    QVERIFY(!c->canPaste(cb, &selection));
    QVERIFY(!c->canGrow(&selection));
}

void TestNodeTree::changeMarkingReachesFileOnce()
{
    auto root = loadedTree({{"/", {"a"}}, {"/a", {"b"}}, {"/a/b", {"c"}}});
    LoaderNode *a = child(root.get(), "a");
    a->prepareUpdate();
    LoaderNode *b = child(a, "b");
    b->prepareUpdate();
    LoaderNode *c = child(b, "c");
    QVERIFY(!root->changed && !a->changed && !b->changed && !c->changed);
    // The mark goes from "c" up to the file, while the file records the change once, under the
    // path where it began.
    c->setChanged(c->nodePath().constData());
    QVERIFY(root->changed && a->changed && b->changed && c->changed);
    QCOMPARE(root->changes, QList<QByteArray>({"/a/b/c"}));

    // markTouched loads an unloaded node first and marks only it.
    root->changed = a->changed = b->changed = false;
    QVERIFY(!c->loaded);
    QZYVffNode::markTouched(c);
    QVERIFY(c->loaded && c->changed);
    QVERIFY(!b->changed);
    QCOMPARE(root->changes.size(), 1);
    QZYVffNode::markTouched(nullptr);
}

void TestNodeTree::fileKindAndRootValues()
{
    auto root = loadedTree({{"/", {"a"}}, {"/a", {"b"}}});
    LoaderNode *a = child(root.get(), "a");
    a->prepareUpdate();
    LoaderNode *b = child(a, "b");
    QCOMPARE(b->fileKind(), 42);
    // Nodes ask the file at the top of the tree. Before a change there is nothing to return; after
    // setChanged() the node gets the very pointer that the file holds as lastChange.
    QVERIFY(!b->rootValueA());
    b->setChanged(b->nodePath().constData());
    QVERIFY(root->lastChange);
    QCOMPARE(b->rootValueA(), root->lastChange);
    QCOMPARE(b->rootValueA()->path, QByteArray("/a/b"));
    QVERIFY(!b->rootValueB() && !b->rootValueC());

    QZYVffNode plain(nullptr, "top", 3);
    // "below" is declared after its parent and so destroyed first. The other way round the parent
    // would delete a child that lives on the stack.
    QZYVffNode below(&plain, "below", 0);
    QCOMPARE(below.fileKind(), 0);
    QVERIFY(!below.rootValueA());
    QVERIFY(!below.rootFile);
    QCOMPARE(QByteArray(plain.name()), QByteArray());  // a root's record has no name
}

void TestNodeTree::parentQueriesForward()
{
    QPointer<LoaderNode> leaf;
    LoaderFile root(3, [&](LoaderFile *n) {
        auto *q = new QueryNode(n, "q", 0, [&](LoaderNode *qn) {
            qn->ensureChild("mid", 0, [&](LoaderNode *m) {
                leaf = m->ensureChild("leaf", 0, LoaderNode::Loader());
            });
        });
        // A load builds one level, so "q" and "mid" are loaded here by hand; without that "leaf"
        // would not be made.
        q->prepareUpdate();
        child(q, "mid")->prepareUpdate();
        n->ensureChild("other", 0, LoaderNode::Loader());
    });
    root.prepareUpdate();
    QVERIFY(leaf);
    // The query climbs from "leaf" over "mid" to the QueryNode, which answers 6 * 7 + 1 = 43.
    // QueryNode overrides only the first query, so the second ends in the default 0, as does the
    // first for "other", which has no QueryNode above it.
    QCOMPARE(leaf->parentQueryA(6, 7), 43);
    QCOMPARE(leaf->parentQueryB(6, 7), 0);
    QCOMPARE(child(&root, "other")->parentQueryA(6, 7), 0);
    QCOMPARE(root.parentQueryA(1, 1), 0);
}

void TestNodeTree::defaultSlotsReport()
{
    auto root = loadedTree({{"/", {"glyphs"}}});
    LoaderNode *g = child(root.get(), "glyphs");
    QZYVClipboard board;
    board.setBlock("xy", 2, "QZYVOutline", -1);
    QZYVffSelection sel;
    MessageCapture capture;
    g->removeChild("/glyphs/a", 1, true);
    g->copy(&board);
    g->paste(&board, &sel);
    // The message names the type of the clipboard's content; with no clipboard the type is an
    // empty text.
    g->paste(nullptr, &sel);
    g->grow(&sel);
    QCOMPARE(capture.lines(),
             QStringList({"[ERROR] Don't know how to remove child node \"/glyphs/a\".",
                          "[ERROR] Don't know how to copy node \"/glyphs\".",
                          "[ERROR] Don't know how to paste \"QZYVOutline\" to node \"/glyphs\".",
                          "[ERROR] Don't know how to paste \"\" to node \"/glyphs\".",
                          "[ERROR] Don't know how to grow node \"/glyphs\"."}));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dump.txt"));
    g->dump(file);
    // The second dump to the same file shows that dump() appends: the note is expected twice, with
    // no line break in between.
    g->dump(file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[NOTE] Don't know how to dump node \"/glyphs\".")
                              .repeated(2));
    g->dump(dir.filePath(QStringLiteral("no/such/dir/x")));  // nothing, no crash
}

void TestNodeTree::dictionaryFallbacks()
{
    // The dictionary is a global pointer and this slot needs it unset. The helper functions then
    // return fixed texts or fall back on the node's path.
    QVERIFY(!nodeDictionary);
    auto root = loadedTree({{"/", {"a"}}, {"/a", {"b"}}});
    LoaderNode *a = child(root.get(), "a");
    a->prepareUpdate();
    LoaderNode *b = child(a, "b");
    const QString empty = QStringLiteral("node dictionary is empty");
    QCOMPARE(dictionaryNodeText(b), empty);
    QCOMPARE(dictionaryKey(QStringLiteral("k")), empty);
    QCOMPARE(dictionaryEmptyText(b), empty);
    // The trail has one entry for each node from the root down: the root, "a" and "b" make three.
    // A null node gives a single text without arrows.
    QCOMPARE(dictionaryNodeTrail(b), QStringList({empty, empty, empty}).join(" -> "));
    QCOMPARE(dictionaryNodeTrail(nullptr), empty);
    QCOMPARE(dictionaryNodeName(b), QStringLiteral("/a/b"));
    QCOMPARE(dictionaryNodeName(nullptr), QStringLiteral("void"));
    QCOMPARE(dictionaryObjectText(b), QStringLiteral("QZYVffNode"));
    QCOMPARE(dictionaryObjectText(nullptr), QStringLiteral("void"));
}

void TestNodeTree::installedDictionary()
{
    auto root = loadedTree({{"/", {"a"}}, {"/a", {"b"}}});
    LoaderNode *a = child(root.get(), "a");
    a->prepareUpdate();
    LoaderNode *b = child(a, "b");
    QZYVffNodeDictionary dictionary;
    // The global now points to an object on this stack frame, so it has to be cleared before the
    // slot returns, or later users would follow a dangling pointer.
    nodeDictionary = &dictionary;
    QCOMPARE(dictionaryNodeName(b), QStringLiteral("b"));
    QCOMPARE(dictionaryNodeName(nullptr), QStringLiteral("void"));
    QCOMPARE(dictionaryNodeText(b), QStringLiteral("/a/b"));
    QCOMPARE(dictionaryNodeText(nullptr), QStringLiteral("node is empty"));
    QCOMPARE(dictionaryEmptyText(b), QStringLiteral("no further information"));
    QCOMPARE(dictionaryEmptyText(nullptr), QStringLiteral("node is empty"));
    QCOMPARE(dictionaryKey(QStringLiteral("k")), QStringLiteral("k"));
    QCOMPARE(dictionaryObjectText(&dictionary), QStringLiteral("QZYVffNodeDictionary"));
    QCOMPARE(dictionaryNodeTrail(b), QStringLiteral("/ -> /a -> /a/b"));
    QVERIFY(dictionary.isValidA() && dictionary.isValidB());
    nodeDictionary = nullptr;
}

GW_QZYV_TEST_MAIN(TestNodeTree)
#include "tst_nodetree.moc"
