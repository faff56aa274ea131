// Clipboard payload, clip ring, action group and the message function
// before any application object exists.
#include "app/qzyvactiongroup.h"
#include "app/qzyvapplication.h"
#include "app/qzyvclipboard.h"
#include "app/qzyvclipring.h"
#include "app/stdoutcapture.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// Exposes the ring's indexes, which nothing in the program raises.
class ProbeRing : public zyvring<int>
{
public:
    // Names of the hooks in the order they ran, so a test can compare both which ones ran and
    // their sequence.
    QStringList hooks;
    // Writes both indexes directly, with no range check and no hook call, so the caller must keep
    // them below the ring's size and the hook list stays free of setup noise.
    void setIndexes(int current, int last)
    {
        m_current = current;
        m_last = last;
    }

protected:
    void currentChanged() override { hooks << QStringLiteral("current"); }
    void stackChanged() override { hooks << QStringLiteral("stack"); }
};

// Counts the first-activation hook.
class ProbeApp : public QZYVApplication
{
public:
    using QZYVApplication::QZYVApplication;
    int processed = 0;

protected:
    void processArguments() override { ++processed; }
};

} // namespace

// Qt Test runs the slots in declaration order. The first one needs a process without an
// application object, and the only one that creates an application keeps it on its stack, so it is
// gone before the next slot starts.
class TestClipRing : public QObject
{
    Q_OBJECT

private slots:
    void messageWithoutApplication();
    void payloadBlocks();
    void payloadNames_data();
    void payloadNames();
    void payloadDump();
    void ringResize_data();
    void ringResize();
    void applicationRing();
    void actionGroupDefault_data();
    void actionGroupDefault();
    void actionGroupWatch();
};

void TestClipRing::messageWithoutApplication()
{
    QVERIFY(!QCoreApplication::instance());
    // With the flag set, "x" gets a line end, but "abc\n", which already has one, gets no second.
    // A null pointer with the flag set prints just the line end.
    QCOMPARE(captureStdout([] { QZYVApplication::message(QStringLiteral("x"), true); }), QByteArray("x\n"));
    QCOMPARE(captureStdout([] { QZYVApplication::message(QStringLiteral("y"), false); }), QByteArray("y"));
    QCOMPARE(captureStdout([] { QZYVApplication::message("abc\n", 1); }), QByteArray("abc\n"));
    QCOMPARE(captureStdout([] { QZYVApplication::message(nullptr, 1); }), QByteArray("\n"));
    // Level changes need an application object and are ignored without one.
    QZYVApplication::setQuietMessages();
    QZYVApplication::reopenAllLogs();
}

void TestClipRing::payloadBlocks()
{
    QZYVClipboard clip;
    // Both outputs start with values that an empty clipboard must not return, a non-null address
    // and -1, so the checks below prove that lastBlock overwrites them instead of leaving them
    // untouched.
    char *data = reinterpret_cast<char *>(1);
    int size = -1;
    clip.lastBlock(&data, &size);
    QVERIFY(!data);
    QCOMPARE(size, 0);

    // No data, size 0: one empty block with a usable address.
    clip.setBlock(nullptr, 0, "a", -1);
    clip.lastBlock(&data, &size);
    QVERIFY(data);
    QCOMPARE(size, 0);

    // No data, size 16: zero bytes, writable in place.
    clip.setBlock(nullptr, 16, "zeros", -1);
    clip.lastBlock(&data, &size);
    QCOMPARE(size, 16);
    QCOMPARE(QByteArray(data, 16), QByteArray(16, '\0'));
    // Writing through the returned pointer must show up in the stored block, so lastBlock has to
    // hand out the block's own bytes and not a copy. The index is 1 because this was the second
    // append.
    data[3] = 'Q';
    QCOMPARE(clip.blocks.at(1).at(3), 'Q');

    // Replacing index 0 leaves index 1 alone.
    clip.setBlock("xyz", 3, "b", 0);
    QCOMPARE(clip.blocks.at(0), QByteArray("xyz"));
    QCOMPARE(QByteArray(clip.name(0)), QByteArray("b"));
    QCOMPARE(QByteArray(clip.name(1)), QByteArray("zeros"));
    QCOMPARE(clip.blocks.at(1).size(), 16);

    // Out of range reads give null and 0; a large index appends.
    clip.block(&data, &size, 2);
    QVERIFY(!data);
    QCOMPARE(size, 0);
    clip.block(&data, &size, -1);
    QVERIFY(!data);
    clip.block(nullptr, nullptr, 0); // both outputs optional
    // Two blocks are stored, so index 7 is past the end and the new block lands at index 2, giving
    // a count of 3.
    clip.setBlock("v", 1, "version", 7);
    QCOMPARE(clip.blocks.size(), 3);
    QCOMPARE(QByteArray(clip.lastName()), QByteArray("version"));

    clip.text = QStringLiteral("t");
    // Clearing drops the blocks and their names together with the text, which becomes null and not
    // merely empty. The last name is then null too.
    clip.clear();
    QVERIFY(clip.blocks.isEmpty() && clip.names.isEmpty());
    QVERIFY(clip.text.isNull());
    QVERIFY(!clip.lastName());
}

void TestClipRing::payloadNames_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("first") << 0 << false << QByteArray("one");
    // A block stored with a null name reads back as an empty string. A null result is kept for an
    // index that has no block, so callers can tell the two apart.
    QTest::newRow("stored-without-name") << 1 << false << QByteArray("");
    QTest::newRow("past-end") << 2 << true << QByteArray();
    QTest::newRow("negative") << -1 << true << QByteArray();
}

void TestClipRing::payloadNames()
{
    QFETCH(int, index);
    QFETCH(bool, isNull);
    QFETCH(QByteArray, name);

    QZYVClipboard clip;
    clip.setBlock("1", 1, "one", -1);
    clip.setBlock("2", 1, nullptr, -1);
    const char *n = clip.name(index);
    QCOMPARE(n == nullptr, isNull);
    // A byte array built from null compares equal to an empty one, so the null test above carries
    // the distinction and the text is compared only where there is some.
    if (n)
        QCOMPARE(QByteArray(n), name);
}

void TestClipRing::payloadDump()
{
    QZYVClipboard clip;
    QCOMPARE(captureStdout([&] { clip.dump(); }), QByteArray("0 blocks, 0 names\n"));
    clip.setBlock(nullptr, 4, "version", -1);
    QCOMPARE(captureStdout([&] { clip.dump(); }),
             QByteArray("1 blocks, 1 names\n#0 : 4 bytes named \"version\"\n"));
}

void TestClipRing::ringResize_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<int>("wantCurrent");
    QTest::addColumn<int>("wantLast");
    QTest::addColumn<QStringList>("hooks");

    QTest::newRow("new-ring-grows") << 0 << 0 << 50 << 0 << 0 << QStringList();
    // Cutting the ring to 3 leaves 2 as the highest index, so current 4 and last 5 both drop to 2.
    // The current hook must run before the stack hook.
    QTest::newRow("shrink-moves-current") << 4 << 5 << 3 << 2 << 2
                                          << QStringList{QStringLiteral("current"), QStringLiteral("stack")};
    // Current 1 still fits in 3 elements and stays. Only last moves, from 5 to 2, so the stack
    // hook runs alone.
    QTest::newRow("shrink-keeps-current") << 1 << 5 << 3 << 1 << 2 << QStringList{QStringLiteral("stack")};
}

void TestClipRing::ringResize()
{
    QFETCH(int, current);
    QFETCH(int, last);
    QFETCH(int, newSize);
    QFETCH(int, wantCurrent);
    QFETCH(int, wantLast);
    QFETCH(QStringList, hooks);

    ProbeRing ring;
    QCOMPARE(ring.size(), 1);
    // This first resize happens with both indexes at 0 and must call no hook, because the final
    // comparison covers the whole list, including anything logged here.
    ring.resize(6);
    for (int i = 0; i < 6; ++i)
        ring.at(i) = 100 + i;
    ring.setIndexes(current, last);
    ring.resize(newSize);
    QCOMPARE(ring.size(), newSize);
    QCOMPARE(ring.currentIndex(), wantCurrent);
    QCOMPARE(ring.lastIndex(), wantLast);
    QCOMPARE(ring.hooks, hooks);
    // Only the first six elements were given values. Growing to 50 therefore checks six of them,
    // shrinking to 3 checks the three that survive.
    for (int i = 0; i < qMin(newSize, 6); ++i)
        QCOMPARE(ring.at(i), 100 + i);
}

void TestClipRing::applicationRing()
{
    // Qt requires argc and argv to stay valid as long as the application object lives, so they are
    // declared before it and destroyed after it.
    int argc = 1;
    char name[] = "tst_clipring";
    char *argv[] = {name, nullptr};
    ProbeApp app(argc, argv);
    QZYVClipRing &ring = app.clipRing();
    QCOMPARE(ring.size(), 50);
    QCOMPARE(ring.currentIndex(), 0);
    QCOMPARE(ring.lastIndex(), 0);
    QCOMPARE(captureStdout([&] { ring.dump(); }), QByteArray("#0 : \"null\" + \n"));

    QSignalSpy changed(&app, &QZYVApplication::clipboardChanged);
    QSignalSpy current(&ring, &QZYVClipRing::clipboardCurrentChanged);
    // Index 0 is already current, 1 lies inside the ring but beyond the last used index 0, and -1
    // and 50 are outside its 50 elements. None of them may move the index or send a signal.
    for (int index : {0, 1, -1, 50})
        app.setCurrentClipboardIndex(index);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(current.count(), 0);
    QCOMPARE(ring.currentIndex(), 0);

    // Data changes are relayed, stack changes are not.
    emit ring.clipboardDataChanged();
    QCOMPARE(changed.count(), 1);
    emit ring.clipboardStackChanged();
    QCOMPARE(changed.count(), 1);

    // The first activation runs the argument hook once.
    app.onApplicationStateChanged(Qt::ApplicationInactive);
    QCOMPARE(app.processed, 0);
    app.onApplicationStateChanged(Qt::ApplicationActive);
    app.onApplicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(app.processed, 1);

    // A missing compiled-in translation is reported; nothing else breaks.
    const QByteArray out = captureStdout([&] {
        // The log stream is attached and detached inside the capture, so the error line reaches
        // the captured output and the stream is not left set for later steps.
        app.setLogStream(stdout);
        app.loadTranslation();
        app.unsetLogStream(stdout);
    });
    QVERIFY(out.contains("[ERROR] Unable to load internal translation file \":/_"));
    app.closeActiveWindow(); // no active window: nothing
}

void TestClipRing::actionGroupDefault_data()
{
    QTest::addColumn<bool>("hasDefault");
    QTest::addColumn<bool>("defaultChecked");
    QTest::addColumn<bool>("otherChecked");
    QTest::addColumn<bool>("wantDefaultChecked");

    QTest::newRow("no-default-changes-nothing") << false << false << false << false;
    QTest::newRow("nothing-checked-checks-default") << true << false << false << true;
    // The default gives way as soon as another action is checked: both start checked, and only the
    // other one remains so.
    QTest::newRow("other-checked-unchecks-default") << true << true << true << false;
    QTest::newRow("default-alone-stays") << true << true << false << true;
}

void TestClipRing::actionGroupDefault()
{
    QFETCH(bool, hasDefault);
    QFETCH(bool, defaultChecked);
    QFETCH(bool, otherChecked);
    QFETCH(bool, wantDefaultChecked);

    QZYVActionGroup group(nullptr);
    // An exclusive group would uncheck actions by itself, which would rule out the row where both
    // start checked and hide what ensureDefault does.
    group.setExclusive(false);
    QAction *def = group.addAction(QStringLiteral("default"));
    QAction *other = group.addAction(QStringLiteral("other"));
    def->setCheckable(true);
    other->setCheckable(true);
    def->setChecked(defaultChecked);
    other->setChecked(otherChecked);
    // The second argument is a removal switch: false marks the action as its group's default, true
    // takes the mark away again.
    if (hasDefault)
        QZYVActionGroup::setDefaultAction(def, false);
    QCOMPARE(QZYVActionGroup::isDefaultAction(def), hasDefault);
    QVERIFY(!QZYVActionGroup::isDefaultAction(other));
    group.ensureDefault();
    QCOMPARE(def->isChecked(), wantDefaultChecked);
    QCOMPARE(other->isChecked(), otherChecked);
}

void TestClipRing::actionGroupWatch()
{
    QZYVActionGroup group(nullptr);
    group.setExclusive(false);
    QAction *def = group.addAction(QStringLiteral("default"));
    QAction *other = group.addAction(QStringLiteral("other"));
    def->setCheckable(true);
    other->setCheckable(true);
    QZYVActionGroup::setDefaultAction(def, false);
    group.watchAction(other, false);
    group.watchAction(other, false); // one connection only
    // No call to ensureDefault follows here. Toggling the watched action must apply the default
    // rule by itself, so unchecking it below brings the default back.
    other->setChecked(true);
    QVERIFY(!def->isChecked());
    other->setChecked(false);
    QVERIFY(def->isChecked());
    group.watchAction(other, true);
    other->setChecked(true);
    QVERIFY(def->isChecked()); // no longer watched

    QZYVActionGroup::setDefaultAction(def, true);
    QVERIFY(!QZYVActionGroup::isDefaultAction(def));
    // An action outside any group cannot become a default. The request is ignored, and asking
    // about such an action or about null answers false.
    QAction loose(nullptr);
    QZYVActionGroup::setDefaultAction(&loose, false);
    QVERIFY(!QZYVActionGroup::isDefaultAction(&loose));
    QVERIFY(!QZYVActionGroup::isDefaultAction(nullptr));
}

// This main creates no application object, which the first slot depends on and which leaves
// applicationRing free to build its own, since Qt allows only one at a time.
QTEST_APPLESS_MAIN(TestClipRing)
#include "tst_clipring.moc"
