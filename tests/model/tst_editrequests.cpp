// Edit requests: remove, copy, paste, grow and refresh by selection, the
// list's answers in item ranges, and the ready-made nested-array slots.
#include "app/qzyvtestmain.h"
#include "fakelist.h"
#include "prefs/prefstesthelpers.h"

#include <QPointer>

namespace {

// Range ends are inclusive. Without the second argument the selection names a node but no items,
// which the requests treat as a case of its own.
QZYVffSelection selection(const char *path,
                          std::initializer_list<std::pair<unsigned, unsigned>> ranges = {})
{
    QZYVffSelection s;
    s.path = path;
    for (const auto &r : ranges)
        s.ranges.addRange({r.first, r.second});
    return s;
}

// A node that can make children that are not there yet; it logs its part.
class GrowingNode : public LoaderNode
{
public:
    using LoaderNode::LoaderNode;
    // Accepts any selection, so whether grow() is reached depends only on how the request finds
    // its node.
    bool canGrow(QZYVffSelection *) override { return true; }
    // Logs the path as it arrives. That shows when the node is asked on behalf of a child that
    // does not exist yet.
    void grow(QZYVffSelection *s) override { log << "grow " + s->path; }
    void extraHook(int count) override { log << "hook " + QByteArray::number(count); }
    QList<QByteArray> log;
};

std::unique_ptr<LoaderFile> treeWithBox()
{
    // Runs on an update: the first time it makes the box, later it keeps the one that is there, so
    // the box and its log survive.
    std::unique_ptr<LoaderFile> root(new LoaderFile(3, [](LoaderFile *n) {
        if (QZYVffNode *box = n->childNode("box"))
            n->keepChild(box);
        else
            new GrowingNode(n, "box", 0);
    }));
    // The box is made by the callback, so the update has to run before a test looks the box up.
    root->prepareUpdate();
    return root;
}

} // namespace

class TestEditRequests : public QObject
{
    Q_OBJECT

private slots:
    void removeRangesFromTheBack_data();
    void removeRangesFromTheBack();
    void removeNodeAsksParent();
    void selfNamingPathsStop_data();
    void selfNamingPathsStop();
    void growPastesAfterRange();
    void growDefaults();
    void growRequestGrowsParentOfMissingNode();
    void copyThenPasteReplaces();
    void copyRequestNeedsClipboardAndFlag();
    void refreshFlushesAndMarks();
    void canPastePaths_data();
    void canPastePaths();
    void canGrowPaths_data();
    void canGrowPaths();
    void canRemoveAndCopy_data();
    void canRemoveAndCopy();
    void editFlags();
    void arraySlotFailures();
    void syncArrayCount_data();
    void syncArrayCount();
};

void TestEditRequests::removeRangesFromTheBack_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QList<QByteArray>>("changes");
    // The higher range goes first. Removing 2-3 first would move the items 7-9 down to 5-7 and the
    // second removal would hit the wrong ones. Between the ranges the hook gets 0; the count of
    // the request comes last.
    const QStringList removals = {"remove 7-9", "hook 0", "remove 2-3"};
    QTest::newRow("list") << QByteArray("/glyphs") << 1 << true
                          << (removals + QStringList{"hook 1"})
                          << QList<QByteArray>({"/glyphs"});
    QTest::newRow("loaded item flushed first")
        << QByteArray("/glyphs#4") << 2 << true
        << (QStringList{"open 4", "flush 4"} + removals + QStringList{"hook 2"})
        << QList<QByteArray>({"/glyphs"});  // the removal dropped the item
    QTest::newRow("without notify") << QByteArray("/glyphs") << 1 << false
                                    << (removals + QStringList{"hook 1"}) << QList<QByteArray>();
    // With count 0 the items are still removed, but no change is recorded even though notify is
    // set.
    QTest::newRow("count 0") << QByteArray("/glyphs") << 0 << true
                             << (removals + QStringList{"hook 0"}) << QList<QByteArray>();
}

void TestEditRequests::removeRangesFromTheBack()
{
    QFETCH(QByteArray, path);
    QFETCH(int, count);
    QFETCH(bool, notify);
    auto root = fontTree();
    FakeList *list = glyphsOf(root.get());
    QZYVffSelection s = selection(path.constData(), {{2, 3}, {7, 9}});
    root->removeRequest(&s, count, notify);
    QTEST(list->log, "log");
    // The list starts as 10 to 19. Without the indices 2, 3 and 7 to 9 it keeps 10, 11, 14, 15,
    // 16.
    QCOMPARE(list->values(), QList<int32_t>({10, 11, 14, 15, 16}));
    QCOMPARE(list->itemCount, 5u);
    QTEST(root->changes, "changes");
}

void TestEditRequests::removeNodeAsksParent()
{
    auto root = fontTree();
    MessageCapture capture;
    QZYVffSelection top = selection("/");
    root->removeRequest(&top, 1, true);  // the root has no parent to ask
    QZYVffSelection a = selection("/head/a");
    // Removing a node without a range is up to its parent. This parent cannot do it, so an error
    // is logged and the node stays.
    root->removeRequest(&a, 1, true);
    QCOMPARE(capture.lines(),
             QStringList({"[ERROR] Don't know how to remove child node \"/head/a\"."}));
    QVERIFY(root->findNode("/head/a", 3));
    // A path to no node, an empty selection and a null pointer are passed over silently, so the
    // one message from above remains the only one.
    QZYVffSelection nowhere = selection("/head/zz");
    root->removeRequest(&nowhere, 1, true);
    QZYVffSelection empty;
    root->removeRequest(&empty, 1, true);
    root->removeRequest(nullptr, 1, true);
    QCOMPARE(capture.lines().size(), 1);
    QVERIFY(root->changes.isEmpty());
}

void TestEditRequests::selfNamingPathsStop_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("dot") << QByteArray(".");
    QTest::newRow("dotdot") << QByteArray("a/..");
    QTest::newRow("relative") << QByteArray("a");
}

void TestEditRequests::selfNamingPathsStop()
{
    // Paths that resolve to a node that does not answer to them would be
    // handed on for ever; the request stops instead.
    QFETCH(QByteArray, path);
    auto root = fontTree();
    QZYVffNode *head = root->findNode("/head", 3);
    QZYVffSelection s = selection(path.constData(), {{0, 0}});
    QZYVClipboard board;
    // The block is named after the node itself, so the paste request below does not end merely for
    // want of a matching block.
    board.setBlock("x", 1, "/head", -1);
    MessageCapture capture;
    // Reaching the checks at all is part of the test: a request handed on for ever would not
    // return.
    head->removeRequest(&s, 1, true);
    head->copyRequest(&board, &s);
    head->pasteRequest(&board, &s, 1, true);
    head->growRequest(&s, 1, true);
    head->refreshRequest(&s, 1, true);
    QVERIFY(capture.lines().isEmpty());
    QVERIFY(root->changes.isEmpty());
}

void TestEditRequests::growPastesAfterRange()
{
    auto root = fontTree();
    FakeList *list = glyphsOf(root.get());
    QZYVffSelection s = selection("/glyphs", {{4, 6}});
    root->growRequest(&s, 1, true);
    // The range is copied and pasted right behind its last item, at 6 + 1 = 7. The hook runs once
    // with the request's count, and the list grows from 10 items to 13.
    QCOMPARE(list->log, QStringList({"copy 4-6", "paste at 7", "hook 1"}));
    QCOMPARE(list->values(),
             QList<int32_t>({10, 11, 12, 13, 14, 15, 16, 14, 15, 16, 17, 18, 19}));
    QCOMPARE(list->itemCount, 13u);
    QCOMPARE(root->changes, QList<QByteArray>({"/glyphs"}));
}

void TestEditRequests::growDefaults()
{
    auto root = fontTree({5, 6});
    FakeList *list = glyphsOf(root.get());
    // No range: the first item is doubled.
    QZYVffSelection noRange = selection("/glyphs");
    // Called on the list directly, not through growRequest(), so the log and the changes show
    // nothing of the request around it.
    list->grow(&noRange);
    QCOMPARE(list->values(), QList<int32_t>({5, 5, 6}));
    // No path: nothing to do.
    list->log.clear();
    QZYVffSelection noPath;
    list->grow(&noPath);
    list->grow(nullptr);
    QVERIFY(list->log.isEmpty());
    // An empty list makes its first item.
    auto empty = fontTree({});
    FakeList *none = glyphsOf(empty.get());
    QZYVffSelection s = selection("/glyphs");
    // There is no first item to double here, so a new one is created, with value 0.
    none->grow(&s);
    QCOMPARE(none->log, QStringList({"create"}));
    QCOMPARE(none->values(), QList<int32_t>({0}));
    QCOMPARE(none->itemCount, 1u);
}

void TestEditRequests::growRequestGrowsParentOfMissingNode()
{
    auto root = treeWithBox();
    auto *box = dynamic_cast<GrowingNode *>(root->childNode("box"));
    // No node answers to /box/new, so the request goes to the nearest parent, the box, with the
    // full path unchanged. The change is recorded under the path of the new node, not the box's.
    QZYVffSelection s = selection("/box/new", {{0, 0}});
    root->growRequest(&s, 2, true);
    QCOMPARE(box->log, QList<QByteArray>({"grow /box/new", "hook 2"}));
    QCOMPARE(root->changes, QList<QByteArray>({"/box/new"}));
    // The named node itself grows when it is there.
    box->log.clear();
    QZYVffSelection own = selection("/box");
    root->growRequest(&own, 1, true);
    QCOMPARE(box->log, QList<QByteArray>({"grow /box", "hook 1"}));
    QCOMPARE(root->changes.last(), QByteArray("/box"));
}

void TestEditRequests::copyThenPasteReplaces()
{
    auto root = fontTree({10, 11, 12, 13});
    FakeList *list = glyphsOf(root.get());
    QZYVClipboard board;
    // The range decides what is copied, items 11 and 12. The path's own index only shows up again
    // in the name of the block.
    QZYVffSelection from = selection("/glyphs#1", {{1, 2}});
    root->copyRequest(&board, &from);
    QCOMPARE(board.blocks.size(), 1);
    QCOMPARE(QByteArray(board.lastName()), QByteArray("/glyphs#1"));
    // Pasting over item 0 removes it first.
    list->log.clear();
    // A range in the target means replace: item 10 is removed and 11, 12 go in at its index 0, in
    // front of the remaining 11, 12, 13. Item 1, named in the copy's path, is flushed before the
    // indices move.
    QZYVffSelection to = selection("/glyphs", {{0, 0}});
    root->pasteRequest(&board, &to, 2, true);
    QCOMPARE(list->log, QStringList({"flush 1", "remove 0-0", "hook 0", "paste at 0", "hook 2"}));
    QCOMPARE(list->values(), QList<int32_t>({11, 12, 11, 12, 13}));
    QCOMPARE(root->changes, QList<QByteArray>({"/glyphs"}));
    // Without a range the copy is appended.
    list->log.clear();
    QZYVffSelection end = selection("/glyphs");
    // Count 0 again pastes and calls the hook but records no change, so the list of changes keeps
    // its one entry.
    root->pasteRequest(&board, &end, 0, true);
    QCOMPARE(list->log, QStringList({"paste at end", "hook 0"}));
    QCOMPARE(list->values(), QList<int32_t>({11, 12, 11, 12, 13, 11, 12}));
    QCOMPARE(root->changes.size(), 1);
    // A block of another node is not pasted.
    board.setBlock("x", 1, "/head", -1);
    list->log.clear();
    root->pasteRequest(&board, &end, 1, true);
    QVERIFY(list->log.isEmpty());
}

void TestEditRequests::copyRequestNeedsClipboardAndFlag()
{
    auto root = fontTree();
    FakeList *list = glyphsOf(root.get());
    QZYVffSelection s = selection("/glyphs", {{0, 1}});
    root->copyRequest(nullptr, &s);
    QVERIFY(list->log.isEmpty());
    QZYVClipboard board;
    // Any flag but Copyable is not enough: the request ends before the list is asked to copy.
    list->stateFlags = QZYVffNode::Removable;
    root->copyRequest(&board, &s);
    QVERIFY(list->log.isEmpty() && board.blocks.isEmpty());
    list->stateFlags = QZYVffNode::Copyable;
    // The list has ten items, 0 to 9, so this range starts just past the end and puts nothing on
    // the clipboard.
    QZYVffSelection past = selection("/glyphs", {{10, 11}});
    root->copyRequest(&board, &past);
    QVERIFY(board.blocks.isEmpty());
    root->copyRequest(&board, &s);
    QCOMPARE(list->log, QStringList({"copy 0-1"}));
    QCOMPARE(board.blocks.size(), 1);
}

void TestEditRequests::refreshFlushesAndMarks()
{
    auto root = fontTree();
    FakeList *list = glyphsOf(root.get());
    QZYVffSelection s = selection("/glyphs#2");
    // The named item is opened, then flushed, then the hook is called, and the change carries the
    // item's path with its index.
    root->refreshRequest(&s, 3, true);
    QCOMPARE(list->log, QStringList({"open 2", "flush 2", "hook 3"}));
    QCOMPARE(root->changes, QList<QByteArray>({"/glyphs#2"}));
    list->log.clear();
    // The item is still loaded from the first request, so it is flushed without being opened
    // again. Count 0 records no change.
    root->refreshRequest(&s, 0, true);
    QCOMPARE(list->log, QStringList({"flush 2", "hook 0"}));
    QCOMPARE(root->changes.size(), 1);
}

// Indices do not matter when the block's name is compared with the node's path: /glyphs#3/b#2
// takes a block from /glyphs#1/b, since both are /glyphs/b without them. Access 1 rules out
// pasting even if the names agree.
void TestEditRequests::canPastePaths_data()
{
    QTest::addColumn<QByteArray>("blockName");
    QTest::addColumn<int>("access");
    QTest::addColumn<bool>("pastable");
    QTest::newRow("indices on either side") << QByteArray("/glyphs/b#1") << 3 << true;
    QTest::newRow("other item") << QByteArray("/glyphs#1/b") << 3 << true;
    QTest::newRow("no indices") << QByteArray("/glyphs/b") << 3 << true;
    QTest::newRow("other node") << QByteArray("/glyphs#3/info") << 3 << false;
    QTest::newRow("read only") << QByteArray("/glyphs/b#1") << 1 << false;
}

void TestEditRequests::canPastePaths()
{
    QFETCH(QByteArray, blockName);
    QFETCH(int, access);
    auto root = fontTree({1, 2, 3, 4}, access);
    FakeList *list = glyphsOf(root.get());
    // Must be set before the lookup below, which opens item 3 and expects to find the inner list b
    // in it.
    list->withSublist = true;
    auto *b = dynamic_cast<FakeList *>(root->findNode("/glyphs#3/b#2", 3));
    QVERIFY(b);
    QCOMPARE(b->nodePath(), QByteArray("/glyphs#3/b#2"));
    QZYVClipboard board;
    // An empty clipboard has no block to compare, so nothing can be pasted yet.
    QVERIFY(!b->canPaste(&board, nullptr));
    board.setBlock("x", 1, blockName.constData(), -1);
    QTEST(b->canPaste(&board, nullptr), "pastable");
    QVERIFY(!b->canPaste(nullptr, nullptr));
}

// Stricter than pasting: only the last index may differ or be left out. The node is /glyphs#3/b#2,
// so /glyphs#3/b#0 fits, but /glyphs#1/b is the list of another item. The flags must also contain
// the bit that 7 has and 3 lacks.
void TestEditRequests::canGrowPaths_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<int>("access");
    QTest::addColumn<bool>("growable");
    QTest::newRow("own item") << QByteArray("/glyphs#3/b#2") << 7u << 3 << true;
    QTest::newRow("without last index") << QByteArray("/glyphs#3/b") << 7u << 3 << true;
    QTest::newRow("other last index") << QByteArray("/glyphs#3/b#0") << 7u << 3 << true;
    QTest::newRow("other inner item") << QByteArray("/glyphs#1/b") << 7u << 3 << false;
    QTest::newRow("not growable") << QByteArray("/glyphs#3/b") << 3u << 3 << false;
    QTest::newRow("read only") << QByteArray("/glyphs#3/b") << 7u << 1 << false;
}

void TestEditRequests::canGrowPaths()
{
    QFETCH(QByteArray, path);
    QFETCH(uint, flags);
    QFETCH(int, access);
    auto root = fontTree({1, 2, 3, 4}, access);
    glyphsOf(root.get())->withSublist = true;
    auto *b = dynamic_cast<FakeList *>(root->findNode("/glyphs#3/b#2", 3));
    QVERIFY(b);
    b->stateFlags = flags;
    QZYVffSelection s = selection(path.constData());
    QTEST(b->canGrow(&s), "growable");
    QVERIFY(!b->canGrow(nullptr));
}

// Both need a path and a range that starts inside the ten items: 9 is the last valid start. Beyond
// that, removing needs write access and copying a clipboard, so a read-only list can still be
// copied from.
void TestEditRequests::canRemoveAndCopy_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("access");
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<bool>("removable");
    QTest::addColumn<bool>("copyable");
    QTest::newRow("in range") << QByteArray("/glyphs") << 3 << 3 << true << true << true;
    QTest::newRow("last item") << QByteArray("/glyphs") << 9 << 3 << true << true << true;
    QTest::newRow("past the end") << QByteArray("/glyphs") << 10 << 3 << true << false << false;
    QTest::newRow("no range") << QByteArray("/glyphs") << -1 << 3 << true << false << false;
    QTest::newRow("no path") << QByteArray() << 3 << 3 << true << false << false;
    QTest::newRow("read only") << QByteArray("/glyphs") << 3 << 1 << true << false << true;
    QTest::newRow("no clipboard") << QByteArray("/glyphs") << 3 << 3 << false << true << false;
}

void TestEditRequests::canRemoveAndCopy()
{
    QFETCH(QByteArray, path);
    QFETCH(int, first);
    QFETCH(int, access);
    QFETCH(bool, clipboard);
    auto root = fontTree({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, access);
    FakeList *list = glyphsOf(root.get());
    QZYVffSelection s;
    // A null QByteArray still returns a valid pointer to an empty string from constData(), so the
    // case without a path has to pass nullptr explicitly.
    s.setNamedRange(path.isNull() ? nullptr : path.constData(), first, -1);
    QZYVClipboard board;
    // Removal gets no clipboard, which must not matter to the answer.
    QTEST(list->canRemove(nullptr, &s), "removable");
    QTEST(list->canCopy(clipboard ? &board : nullptr, &s), "copyable");
    QVERIFY(!list->canRemove(&board, nullptr) && !list->canCopy(&board, nullptr));
}

void TestEditRequests::editFlags()
{
    auto root = fontTree();
    FakeList *list = glyphsOf(root.get());
    QZYVClipboard board;
    board.setBlock("x", 1, "/glyphs", -1);
    QZYVffSelection s = selection("/glyphs", {{1, 1}});
    // changed starts as true and the others as false, the opposite of what is expected, so each
    // result must have been written by the call.
    bool changed = true, removable = false, copyable = false, pastable = false, growable = false;
    list->editFlags(&board, &s, &changed, &removable, &copyable, &pastable, &growable);
    QVERIFY(!changed && removable && copyable && pastable && growable);
    // Recorded at the root, but the list reports it as its own change. It does so even with all
    // its state flags cleared.
    root->setChanged("/glyphs");
    list->stateFlags = 0;
    // A null output is skipped. The call on the loose node below leaves out everything but
    // changed.
    list->editFlags(&board, &s, &changed, &removable, &copyable, nullptr, &growable);
    QVERIFY(changed && !removable && !copyable && !growable);
    QZYVffNode loose(nullptr, "loose", 3);
    loose.editFlags(nullptr, nullptr, &changed, nullptr, nullptr, nullptr, nullptr);
    QVERIFY(!changed);
}

void TestEditRequests::arraySlotFailures()
{
    auto root = fontTree({1, 2, 3});
    FakeList *list = glyphsOf(root.get());
    QZYVClipboard board;
    MessageCapture capture;
    // Reversed ranges do nothing and say nothing.
    list->copyArrayRange(&board, 2, 1, &list->items, 0, dyna_i32_access);
    list->removeArrayRange(2, 1, &list->items, 0, dyna_i32_access);
    QVERIFY(board.blocks.isEmpty());
    QVERIFY(capture.lines().isEmpty());
    QCOMPARE(list->values(), QList<int32_t>({1, 2, 3}));

    // A block that is not an item array is refused.
    board.setBlock("xy", 2, "/glyphs", -1);
    QZYVffSelection s = selection("/glyphs");
    list->pasteArrayItems(&board, &s, &list->items, 0, dyna_i32_access);
    QCOMPARE(capture.lines().size(), 1);
    // Only the start of the message is compared; the error code behind it is left open.
    QVERIFY(capture.lines().at(0).startsWith(
        "[ERROR] Paste clipboard to node \"/glyphs\" failed with error code "));
    QCOMPARE(list->values(), QList<int32_t>({1, 2, 3}));

    // Nothing to copy from: the failure is reported, the clipboard kept.
    list->copyArrayRange(&board, 0, 1, &list->items, 1, dyna_i32_access);
    QCOMPARE(capture.lines().size(), 2);
    QVERIFY(capture.lines().at(1).startsWith(
        "[ERROR] Copy range 0 - 1 from list node \"/glyphs\" to clipboard failed with error "
        "code "));
    // The one block is still "xy" from above: a failed copy does not replace or clear what the
    // clipboard holds.
    QCOMPARE(board.blocks.size(), 1);
    // Without an array to work on, removing and creating do nothing.
    list->removeArrayRange(0, 1, &list->items, 1, dyna_i32_access);
    list->createArrayItem(&list->items, 1, dyna_i32_access);
    QCOMPARE(capture.lines().size(), 2);
    QCOMPARE(list->values(), QList<int32_t>({1, 2, 3}));
}

// A mode of 0 or below is returned as it is and leaves the array alone. Mode 2 returns the count,
// 3 sorts first, and 4 also drops duplicates: 3, 1, 3, 2 becomes 1, 2, 3 and the count 3.
void TestEditRequests::syncArrayCount_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("result");
    QTest::addColumn<QList<int32_t>>("values");
    QTest::newRow("off") << 0 << qint64(0) << QList<int32_t>({3, 1, 3, 2});
    QTest::newRow("negative") << -2 << qint64(-2) << QList<int32_t>({3, 1, 3, 2});
    QTest::newRow("count only") << 2 << qint64(4) << QList<int32_t>({3, 1, 3, 2});
    QTest::newRow("sorted") << 3 << qint64(4) << QList<int32_t>({1, 2, 3, 3});
    QTest::newRow("sorted unique") << 4 << qint64(3) << QList<int32_t>({1, 2, 3});
}

void TestEditRequests::syncArrayCount()
{
    QFETCH(int, mode);
    auto root = fontTree({3, 1, 3, 2});
    FakeList *list = glyphsOf(root.get());
    // A count that no mode produces, so the last check can tell a list that was left alone (99)
    // from one whose count was updated.
    list->itemCount = 99;
    const qint64 result = list->syncArrayCount(mode, &list->items, 0, dyna_i32_access, nullptr);
    QTEST(result, "result");
    QTEST(list->values(), "values");
    QCOMPARE(list->itemCount, mode > 0 ? uint32_t(result) : 99u);
}

GW_QZYV_TEST_MAIN(TestEditRequests)
#include "tst_editrequests.moc"
