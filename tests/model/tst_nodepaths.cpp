// Path strings of the font-file model and the edit selection record.
#include "app/qzyvtestmain.h"
#include "model/nodes/qzyvffpaths.h"
#include "model/nodes/qzyvffselection.h"
#include "modeltesthelpers.h"

#include <climits>

// Slots that share their name with a function under test call it with a leading ::, since the
// member would hide it.
class TestNodePaths : public QObject
{
    Q_OBJECT

private slots:
    void componentIndexCounts_data();
    void componentIndexCounts();
    void parentPathDropsIndex_data();
    void parentPathDropsIndex();
    void splitFirstComponent_data();
    void splitFirstComponent();
    void matchFirstComponent_data();
    void matchFirstComponent();
    void pathsMatch_data();
    void pathsMatch();
    void indexEdits_data();
    void indexEdits();
    void joiningAndPrefixes();
    void stripAllIndicesTraces();
    void printTextWritesToStandardOutput();
    void selectionRanges_data();
    void selectionRanges();
    void assignSelectionCreates();
};

void TestNodePaths::componentIndexCounts_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("index");
    QTest::newRow("last") << QByteArray("a#1/b#2/c#3") << 0 << 3;
    QTest::newRow("one from back") << QByteArray("a#1/b#2/c#3") << 1 << 2;
    // Negative k counts from the front: -1 is the first component, -2 the second. Zero and up
    // count from the back, so in "a#1/b#2/c#3" k = 1 gives 2 and k = -1 gives 1.
    QTest::newRow("first") << QByteArray("a#1/b#2/c#3") << -1 << 1;
    // A leading slash does not open an empty first component, so -2 still lands on "b#2".
    QTest::newRow("second from front") << QByteArray("/a#1/b#2/c#3") << -2 << 2;
    QTest::newRow("beyond back") << QByteArray("a#1/b#2") << 2 << -1;
    QTest::newRow("beyond front") << QByteArray("a#1/b#2") << -3 << -1;
    // INT_MIN cannot be negated within int; the function must cope with it and report -1 like the
    // other positions out of range.
    QTest::newRow("most negative k") << QByteArray("a#1") << INT_MIN << -1;
    QTest::newRow("no index") << QByteArray("a/b") << 0 << -1;
    QTest::newRow("no index, front") << QByteArray("a/b") << -1 << -1;
    QTest::newRow("no digits") << QByteArray("a#/b") << 1 << -1;
    // A number too big for int counts as no index instead of wrapping to some other item.
    QTest::newRow("too large") << QByteArray("a#99999999999") << 0 << -1;
    QTest::newRow("zero") << QByteArray("/glyphs#0") << 0 << 0;
}

void TestNodePaths::componentIndexCounts()
{
    QFETCH(QByteArray, path);
    QFETCH(int, k);
    QTEST(componentIndex(path.constData(), k), "index");
}

void TestNodePaths::parentPathDropsIndex_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("keepIndex");
    QTest::addColumn<QByteArray>("parent");
    // An empty and a null QByteArray compare equal, so null is checked on its own. "/a" has an
    // empty parent, while "a#2" without a slash has no parent at all.
    QTest::addColumn<bool>("isNull");
    // The last component goes whole; keepIndex decides about the one before it. From "/a#1/b#2"
    // the cut leaves "/a#1", and without keepIndex "#1" goes too.
    QTest::newRow("drop index") << QByteArray("/a#1/b#2") << false << QByteArray("/a") << false;
    QTest::newRow("keep index") << QByteArray("/a#1/b#2") << true << QByteArray("/a#1") << false;
    QTest::newRow("top level") << QByteArray("/a") << false << QByteArray("") << false;
    QTest::newRow("no slash") << QByteArray("a#2") << false << QByteArray() << true;
}

void TestNodePaths::parentPathDropsIndex()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, keepIndex);
    QFETCH(QByteArray, parent);
    QFETCH(bool, isNull);
    const QByteArray bytes = parentPathBytes(path.constData(), keepIndex);
    QCOMPARE(bytes, parent);
    QCOMPARE(bytes.isNull(), isNull);
    QCOMPARE(QByteArray::fromStdString(parentPath(path.constData(), keepIndex)), parent);
}

void TestNodePaths::splitFirstComponent_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("rest");  // "<null>" for none
    QTest::newRow("leading slash") << QByteArray("/glyphs#3/name") << QByteArray("glyphs") << 3
                                   << QByteArray("name");
    QTest::newRow("no index") << QByteArray("head/x/y") << QByteArray("head") << -1
                              << QByteArray("x/y");
    QTest::newRow("last component") << QByteArray("/name") << QByteArray("name") << -1
                                    << QByteArray("<null>");
    QTest::newRow("index only") << QByteArray("#7/a") << QByteArray("") << 7 << QByteArray("a");
    // An index that cannot be read is dropped, but the component still ends at the slash, so "b"
    // remains as the rest.
    QTest::newRow("unreadable index") << QByteArray("a#x/b") << QByteArray("a") << -1
                                      << QByteArray("b");
    QTest::newRow("empty") << QByteArray("") << QByteArray("") << -1 << QByteArray("<null>");
}

void TestNodePaths::splitFirstComponent()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, rest);
    std::string name;
    // 99 is a value no row expects, so the test fails if the function leaves index unwritten where
    // -1 is due.
    int index = 99;
    const char *r = ::splitFirstComponent(path.constData(), name, index);
    QTEST(QByteArray::fromStdString(name), "name");
    QTEST(index, "index");
    // After the last component the returned pointer is null, which lets a loop over the components
    // know when to stop.
    QCOMPARE(r ? QByteArray(r) : QByteArray("<null>"), rest);
}

void TestNodePaths::matchFirstComponent_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("rest");
    QTest::newRow("with index") << QByteArray("glyphs") << QByteArray("glyphs#12/name") << 12
                                << QByteArray("name");
    QTest::newRow("plain") << QByteArray("head") << QByteArray("head/x") << -1 << QByteArray("x");
    // Unlike splitFirstComponent(), the end of the path gives a pointer to an empty string here,
    // not null.
    QTest::newRow("index, last") << QByteArray("g") << QByteArray("g#4") << 4 << QByteArray("");
    // A mismatch is not signalled by null: the pointer stays at the first byte that differs. "abc"
    // and "abx/y" share "ab", which leaves "x/y" and index -1, so a non-null result alone does not
    // prove a match.
    QTest::newRow("partial match") << QByteArray("abc") << QByteArray("abx/y") << -1
                                   << QByteArray("x/y");
}

void TestNodePaths::matchFirstComponent()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, path);
    int index = 99;
    const char *r = ::matchFirstComponent(name.constData(), path.constData(), index);
    QTEST(index, "index");
    QTEST(QByteArray(r), "rest");
}

void TestNodePaths::pathsMatch_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("lastIndex");
    QTest::addColumn<bool>("noIndex");
    // pathsMatch() overlooks the index of the last component only. "/g#1" and "/g#2" match, but
    // "/g#1/n" and "/g#2/n" do not, as the index there is an inner one. pathsMatchNoIndex()
    // overlooks inner indices as well.
    QTest::newRow("last index differs") << QByteArray("/g#1") << QByteArray("/g#2") << true << true;
    QTest::newRow("inner index differs") << QByteArray("/g#1/n") << QByteArray("/g#2/n") << false
                                         << true;
    QTest::newRow("index on one side") << QByteArray("/g/n#3") << QByteArray("/g#5/n") << false
                                       << true;
    QTest::newRow("names differ") << QByteArray("/g#1/n") << QByteArray("/g#1/m") << false << false;
    QTest::newRow("equal") << QByteArray("/a/b") << QByteArray("/a/b") << true << true;
}

void TestNodePaths::pathsMatch()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QTEST(::pathsMatch(a, b), "lastIndex");
    QTEST(::pathsMatch(a.constData(), b.constData()), "lastIndex");
    QTEST(::pathsMatchNoIndex(a, b), "noIndex");
    // The arguments are swapped, since the result must not depend on their order.
    QTEST(::pathsMatchNoIndex(b.constData(), a.constData()), "noIndex");
    // Two null paths match; a null path and a real one do not.
    QVERIFY(::pathsMatch(static_cast<const char *>(nullptr), nullptr));
    QVERIFY(!::pathsMatch(a.constData(), nullptr));
    QVERIFY(::pathsMatchNoIndex(static_cast<const char *>(nullptr), nullptr));
    QVERIFY(!::pathsMatchNoIndex(nullptr, b.constData()));
}

void TestNodePaths::indexEdits_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("withFive");
    QTest::addColumn<QByteArray>("lastStripped");
    QTest::addColumn<QByteArray>("allStripped");
    // A hash without digits is completed to "x#5", not doubled to "x##5".
    QTest::newRow("lone hash") << QByteArray("x#") << QByteArray("x#5") << QByteArray("x")
                               << QByteArray("x");
    QTest::newRow("plain") << QByteArray("x") << QByteArray("x#5") << QByteArray("x")
                           << QByteArray("x");
    QTest::newRow("empty") << QByteArray("") << QByteArray("#5") << QByteArray("")
                           << QByteArray("");
    // Setting an index appends and does not replace: "b#2" becomes "b#2#5". To change an index,
    // strip the old one first.
    QTest::newRow("indexed path") << QByteArray("/a#1/b#2") << QByteArray("/a#1/b#2#5")
                                  << QByteArray("/a#1/b") << QByteArray("/a/b");
    // Stripping the last index looks at the last component only; "b" has none, so the "#1" on "a"
    // stays.
    QTest::newRow("index before last") << QByteArray("/a#1/b") << QByteArray("/a#1/b#5")
                                       << QByteArray("/a#1/b") << QByteArray("/a/b");
}

void TestNodePaths::indexEdits()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, lastStripped);
    QTEST(withLastIndex(path, 5), "withFive");
    QByteArray p = path;
    setLastIndex(p, 5);
    QTEST(p, "withFive");
    p = path;
    stripLastIndex(p);
    QCOMPARE(p, lastStripped);
    std::string s = path.toStdString();
    stripLastIndex(s);
    QCOMPARE(QByteArray::fromStdString(s), lastStripped);
    QTEST(stripIndices(QString::fromLatin1(path), true), "allStripped");
    QCOMPARE(stripIndices(QString::fromLatin1(path), false), lastStripped);
}

void TestNodePaths::joiningAndPrefixes()
{
    QCOMPARE(joinPath("/a", "b"), QByteArray("/a/b"));
    // Nothing to join leaves the path as it is, without a trailing slash, for both an empty and a
    // null component.
    QCOMPARE(joinPath("/a", ""), QByteArray("/a"));
    QCOMPARE(joinPath("/a", nullptr), QByteArray("/a"));
    QByteArray p("/x");
    appendComponent(p, "y");
    QCOMPARE(p, QByteArray("/x/y"));
    QCOMPARE(indexedChildPath(QByteArray("glyphs"), 3u, QByteArray("name")),
             QByteArray("glyphs#3/name"));
    QCOMPARE(indexedChildPath(std::string("g"), 0u, std::string("n")), std::string("g#0/n"));
    std::string s("old");
    assignCString(s, "new");
    QCOMPARE(s, std::string("new"));
    assignCString(s, nullptr);
    QVERIFY(s.empty());
    QCOMPARE(QByteArray(lastComponent("/a/b#2")), QByteArray("b#2"));
    QCOMPARE(QByteArray(lastComponent("ab")), QByteArray("ab"));
    QVERIFY(!lastComponent(nullptr));
    QVERIFY(isPrefixOf("/a", "/a/b"));
    // The empty path is not taken as a prefix of everything, so an unset path does not match the
    // whole tree.
    QVERIFY(!isPrefixOf("", "/a"));
    QVERIFY(!isPrefixOf(nullptr, "/a"));
    QVERIFY(!isPrefixOf("/a/b", "/a"));
    QVERIFY(eitherIsPrefix("/a/b", "/a"));
    QVERIFY(!eitherIsPrefix("/a/b", "/c"));
    char buffer[8];
    QCOMPARE(formatIndex(buffer, sizeof buffer, 42u), 3);
    QCOMPARE(QByteArray(buffer), QByteArray("#42"));
    // Of the 3 bytes given, one is kept for the terminator, so "#12345" is cut to "#1".
    formatIndex(buffer, 3, 12345u);  // cut, still terminated
    QCOMPARE(QByteArray(buffer), QByteArray("#1"));
    unsigned int n = 0;
    QCOMPARE(scanText("#17", "#%u", &n), 1);
    QCOMPARE(n, 17u);
    QCOMPARE(scanText(nullptr, "%d", &n), 0);
}

void TestNodePaths::stripAllIndicesTraces()
{
    QByteArray p("/glyphs#3/contours#1/x");
    // The capture has to be in place before the call, since stripAllIndices() prints the path
    // before and after the change to standard output.
    StreamCapture out(stdout);
    stripAllIndices(p);
    QCOMPARE(out.text(),
             QByteArray("stripAllIndices(/glyphs#3/contours#1/x) -> /glyphs/contours/x\n"));
    QCOMPARE(p, QByteArray("/glyphs/contours/x"));
}

void TestNodePaths::printTextWritesToStandardOutput()
{
    StreamCapture out(stdout);
    printText("%s#%u -> %d\n", "glyphs", 3u, -1);
    printText(nullptr);
    printText("%%");
    QCOMPARE(out.text(), QByteArray("glyphs#3 -> -1\n%"));
}

void TestNodePaths::selectionRanges_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QByteArray>("ranges");
    // A first index of -1 leaves the selection without ranges even though last is 5; in the next
    // row -1 for last means one single index.
    QTest::newRow("none") << -1 << 5 << QByteArray("");
    QTest::newRow("one index") << 4 << -1 << QByteArray("4");
    QTest::newRow("ordered") << 2 << 7 << QByteArray("2-7");
    QTest::newRow("reversed") << 7 << 2 << QByteArray("2-7");
    QTest::newRow("equal") << 3 << 3 << QByteArray("3");
}

void TestNodePaths::selectionRanges()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QByteArray, ranges);
    QZYVffSelection sel;
    // Another range is put in first. setNamedRange() must drop it, or "20-30" would turn up in the
    // text.
    sel.ranges.addRange({20u, 30u});
    sel.setNamedRange("/glyphs", first, last);
    QCOMPARE(sel.path, QByteArray("/glyphs"));
    QStringList text;
    for (std::size_t i = 0; i < sel.ranges.count(); ++i) {
        const auto &r = sel.ranges.range(i);
        text << (r.first == r.last ? QString::number(r.first)
                                   : QStringLiteral("%1-%2").arg(r.first).arg(r.last));
    }
    QCOMPARE(text.join(',').toLatin1(), ranges);
}

void TestNodePaths::assignSelectionCreates()
{
    QZYVffSelection *sel = nullptr;
    // Given a null pointer, assignSelection() creates the object and leaves it to the caller, who
    // deletes it below. A second call refills the same object.
    QZYVffSelection::assignSelection(sel, "/a", 1, 2);
    QVERIFY(sel);
    QZYVffSelection *same = sel;
    // A null path is stored as null, and the range of the first call is replaced by the single
    // index 5.
    QZYVffSelection::assignSelection(sel, nullptr, 5, -1);
    QCOMPARE(sel, same);
    QVERIFY(sel->path.isNull());
    QCOMPARE(sel->ranges.count(), std::size_t(1));
    QCOMPARE(sel->ranges.range(0).first, 5u);
    delete sel;
}

GW_QZYV_TEST_MAIN(TestNodePaths)
#include "tst_nodepaths.moc"
