// Message routing of the application object: what each sink receives.
#include "qzyvtestmain.h"

#include "app/qzyvlogview.h"
#include "app/qzyvmessenger.h"

#include <QMessageBox>
#include <QPrinter>
#include <QTimer>
#include <QScrollBar>
#include <QLabel>
#include <QStatusBar>
#include <QTextEdit>

#include <cstdio>
#include <cstdlib>

namespace {

// The order matters: the values index the name and level tables in routing_data(), whose loop runs
// from the first sink to the last.
enum Sink { LogFile, Stream, StatusBar, TextView, Messenger };
enum Form { TextForm, Utf8Form };

// The tests use the result without a check, so the running application object has to be a
// QZYVApplication.
QZYVApplication *zapp()
{
    return qobject_cast<QZYVApplication *>(QCoreApplication::instance());
}

// Replaces the time-stamped notes by <open> and <close>, after checking
// that they name the application title.
QString normalised(QString s)
{
    // The title contains dots, which would match any character in the pattern unless escaped.
    const QString title = QRegularExpression::escape(zapp()->title());
    // The lazy match ends at the first full stop after " on " and cannot leave the line. A note
    // with a different title is not replaced, so the comparison that follows fails.
    s.replace(QRegularExpression(QStringLiteral("\\[NOTE\\] Open log for ") + title
                                 + QStringLiteral(" on [^\\n]*?\\.")),
              QStringLiteral("<open>"));
    s.replace(QRegularExpression(QStringLiteral("\\[NOTE\\] Close log for ") + title
                                 + QStringLiteral(" on [^\\n]*?\\.")),
              QStringLiteral("<close>"));
    return s;
}

// A memory stream standing in for an attached output stream.
struct MemStream
{
    // The buffer and its size must be declared before the stream: members are initialised in
    // order, and opening the stream stores their addresses. Declared later, their own initialisers
    // would run after the opening.
    char *buf = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&buf, &size);
    // Ends the stream and returns its content. The application has to be detached first, as the
    // FILE it writes to is closed here.
    QString take()
    {
        // Closing flushes the stream and brings buf and size up to date; before that they may be
        // stale.
        std::fclose(f);
        f = nullptr;
        const QString s = QString::fromLocal8Bit(buf, int(size));
        // The buffer of a memory stream belongs to the caller and is released with free().
        // Clearing both pointers keeps the destructor from closing or freeing a second time.
        std::free(buf);
        buf = nullptr;
        return s;
    }
    // Covers streams whose content was not taken, such as in the routing rows for other sinks.
    ~MemStream()
    {
        if (f)
            std::fclose(f);
        std::free(buf);
    }
};

// Sends the same text through either overload of message(). The temporary UTF-8 bytes live until
// the call returns.
void send(Form form, const QString &text, bool newline)
{
    if (form == TextForm)
        QZYVApplication::message(text, newline);
    else
        QZYVApplication::message(text.toUtf8().constData(), newline ? 1 : 0);
}

} // namespace

// Attaches sinks to the one application object, sends messages and compares what each sink holds,
// with the dated notes reduced to short marks. Because that object outlives the individual tests,
// its attached sinks and message level are shared state, which is reset after each test and each
// data row. A message reaches a sink if the level admits it; attaching and detaching write an open
// and a close note under the same rule. The later tests cover the messenger window, the printer,
// the number format and the about and help slots.
class TestMessageRouting : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void routing_data();
    void routing();
    void utf8FormLineFeeds_data();
    void utf8FormLineFeeds();
    void statusBarShowsLastLine();
    void messengerScrollsOnlyAtNormalLevel();
    void titleAndNotes();
    void messageLevelAndCount();
    void attachReplacesAndNullDetaches();
    void reopenLeavesOnlyNewOpenNotes();
    void deletedWidgetsLeaveNoDanglingSink();
    void ownMessengerCreatedOnce();
    void compareCallbackSendsOneLine();
    void numericLocaleIsC();
    void printerMargins();
    void showMessengerActivatesTheAttachedOne();
    void aboutBoxNamesTitleAndOrganisation();
    void helpSlotsShowNothing();

private:
    QTemporaryDir m_dir;
};

void TestMessageRouting::cleanup()
{
    // Sinks are mostly locals of the test, so the next test must not find them attached. Level 2
    // is the one at which every sink takes text.
    zapp()->closeAllLogs();
    zapp()->setMessageLevel(2);
}

// One row per sink x level x form x newline flag.  Each row attaches one sink
// under the level, sends "x\ny" (the 8-bit form: "x\ny\n") and then "z" with
// newline, detaches, and compares the sink's whole content.
void TestMessageRouting::routing_data()
{
    QTest::addColumn<int>("sink");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("newline");
    QTest::addColumn<QString>("expected");

    // Both tables are indexed by Sink and must follow its order.
    const char *sinkNames[] = {"logfile", "stream", "statusbar", "textview", "messenger"};
    // Lowest level at which each sink takes text (the messenger takes all).
    const int minLevel[] = {1, 1, 2, 2, 0};

    // Five sinks, three levels, two forms and two newline settings make 60 rows, with names such
    // as logfile/level1/qstring/nl.
    for (int sink = LogFile; sink <= Messenger; ++sink) {
        for (int level = 0; level <= 2; ++level) {
            for (int form = TextForm; form <= Utf8Form; ++form) {
                for (int nl = 0; nl <= 1; ++nl) {
                    const bool newline = nl != 0;
                    const bool admitted = level >= minLevel[sink];
                    QString expected;
                    // A status bar holds just its current message, so three snapshots are joined
                    // by '|' instead of comparing accumulated text. Without a newline the line
                    // stays pending, and "y" grows to "yz" when "z" arrives.
                    if (sink == StatusBar) {
                        // Shown after the first message | after "z" | after detach.
                        if (!admitted)
                            expected = QStringLiteral("||");
                        else if (newline)
                            expected = QStringLiteral("y|z|<close>");
                        else if (form == TextForm)
                            expected = QStringLiteral("y|yz|<close>");
                        else // ends in a line feed, so nothing new is shown
                            expected = QStringLiteral("<open>|z|<close>");
                    } else if (admitted) {
                        // The 8-bit text brings its own line feed, so "y" ends its line with
                        // either setting of newline: the feed is kept, or dropped and added again.
                        // Only the QString form without newline lets "z" continue the line as
                        // "yz".
                        const QString body = (newline || form == Utf8Form) ? QStringLiteral("x\ny\nz\n")
                                                                           : QStringLiteral("x\nyz\n");
                        expected = QStringLiteral("<open>\n") + body + QStringLiteral("<close>\n");
                    }
                    // The messenger's log view ends with the empty line started by the last note.
                    QTest::addRow("%s/level%d/%s/%s", sinkNames[sink], level,
                                  form == TextForm ? "qstring" : "utf8", newline ? "nl" : "no-nl")
                        << sink << level << form << newline << expected;
                }
            }
        }
    }
}

void TestMessageRouting::routing()
{
    QFETCH(int, sink);
    QFETCH(int, level);
    QFETCH(int, form);
    QFETCH(bool, newline);
    QFETCH(QString, expected);

    QZYVApplication *app = zapp();
    // Set before attaching, because the open note is subject to the level as well.
    app->setMessageLevel(level);
    // The rows share one file name, so attaching has to truncate what an earlier row left behind.
    const QString logName = m_dir.filePath(QStringLiteral("routing.log"));
    MemStream stream;
    QStatusBar bar;
    QTextEdit view;
    // This text is in no expected value: attaching clears the view, even at a level that admits
    // nothing afterwards.
    view.setPlainText(QStringLiteral("old text"));
    QZYVMessenger messenger;
    QStringList shown;

    // The other sinks exist too but stay unattached, so nothing should reach them.
    switch (sink) {
    case LogFile: app->setLogFile(logName); break;
    case Stream: app->setLogStream(stream.f); break;
    case StatusBar: app->setStatusBar(&bar); break;
    case TextView: app->setLogWidget(&view); break;
    case Messenger: app->setMessenger(&messenger); break;
    }

    send(Form(form), QStringLiteral("x\ny") + (form == Utf8Form ? QStringLiteral("\n") : QString()), newline);
    shown << bar.currentMessage();
    QZYVApplication::message(QStringLiteral("z"), true);
    shown << bar.currentMessage();
    // Detaching writes the close note and must come before the content is read: take() closes the
    // stream that the application would otherwise still use.
    app->closeAllLogs();
    shown << bar.currentMessage();

    QString actual;
    switch (sink) {
    case LogFile: {
        QFile f(logName);
        // If the file cannot be opened, the text stays empty and fails against the rows that
        // expect content.
        if (f.open(QIODevice::ReadOnly))
            actual = QString::fromLocal8Bit(f.readAll());
        break;
    }
    case Stream: actual = stream.take(); break;
    case StatusBar: actual = shown.join(QLatin1Char('|')); break;
    case TextView: actual = view.toPlainText(); break;
    case Messenger: actual = messenger.text(); break;
    }
    if (sink == LogFile && level == 0)
        QVERIFY(QFile::exists(logName)); // opened and truncated, but nothing written
    QCOMPARE(normalised(actual), expected);
}

// The 8-bit form drops exactly one trailing line feed when newline is set.
void TestMessageRouting::utf8FormLineFeeds_data()
{
    QTest::addColumn<QByteArray>("input");
    // A flag is needed for the null case because constData() of an empty QByteArray points to an
    // empty string and is not null.
    QTest::addColumn<bool>("nullText");
    QTest::addColumn<int>("newline");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one-lf") << QByteArray("abc\n") << false << 1 << QStringLiteral("abc\n");
    // One of the two line feeds is dropped and newline adds one, so the blank line survives.
    QTest::newRow("two-lf") << QByteArray("abc\n\n") << false << 1 << QStringLiteral("abc\n\n");
    QTest::newRow("kept-without-newline") << QByteArray("abc\n") << false << 0 << QStringLiteral("abc\n");
    // A null text counts as empty, and newline still ends the line.
    QTest::newRow("null-text") << QByteArray() << true << 1 << QStringLiteral("\n");
    // The bytes are decoded as UTF-8 whatever the locale. There is no line feed to drop here, so
    // newline simply adds one.
    QTest::newRow("utf8") << QByteArray("gr\xc3\xbc\xc3\x9f") << false << 1
                          << QString::fromUtf8("gr\xc3\xbc\xc3\x9f\n");
}

void TestMessageRouting::utf8FormLineFeeds()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, nullText);
    QFETCH(int, newline);
    QFETCH(QString, expected);

    QZYVApplication *app = zapp();
    QTextEdit view;
    QZYVMessenger messenger;
    app->setLogWidget(&view);
    app->setMessenger(&messenger);
    // Read after both sinks are attached; the message then counts once, although two sinks receive
    // it.
    const int count = app->messageCount();
    QCOMPARE(QZYVApplication::message(nullText ? nullptr : input.constData(), newline), 0);
    QCOMPARE(app->messageCount(), count + 1); // notes are not counted, messages are
    QCOMPARE(normalised(view.toPlainText()), QStringLiteral("<open>\n") + expected);
    QCOMPARE(normalised(messenger.text()), QStringLiteral("<open>\n") + expected);
}

void TestMessageRouting::statusBarShowsLastLine()
{
    QZYVApplication *app = zapp();
    QStatusBar bar;
    app->setStatusBar(&bar);
    // Of several lines the last one is shown. Having no line feed, "b" stays pending and is
    // continued by the "c" below.
    QZYVApplication::message(QStringLiteral("a\nb"), false);
    QCOMPARE(bar.currentMessage(), QStringLiteral("b"));
    // Shown for ten minutes: the bar's own timer carries the time-out.
    const QTimer *timeout = bar.findChild<QTimer *>();
    QVERIFY(timeout && timeout->isActive());
    QCOMPARE(timeout->interval(), 600000);
    QZYVApplication::message(QStringLiteral("c"), true);
    QCOMPARE(bar.currentMessage(), QStringLiteral("bc"));
    // The text ends with a line feed, so no new line is left to show and the bar keeps the
    // previous one.
    QZYVApplication::message(QStringLiteral("d\n"), false);
    QCOMPARE(bar.currentMessage(), QStringLiteral("bc"));
    QZYVApplication::message(QStringLiteral("e"), false); // pending text starts afresh
    QCOMPARE(bar.currentMessage(), QStringLiteral("e"));
}

void TestMessageRouting::messengerScrollsOnlyAtNormalLevel()
{
    QZYVApplication *app = zapp();
    QZYVMessenger messenger(nullptr, Qt::Window);
    messenger.resize(400, 200);
    messenger.show();
    // The scroll range and the number of visible lines depend on the real window size, so the
    // window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&messenger));
    QScrollBar *bar = messenger.m_logview->verticalScrollBar();
    app->setMessenger(&messenger);
    app->setMessageLevel(0);
    for (int i = 0; i < 60; ++i)
        QZYVApplication::message(QStringLiteral("quiet %1").arg(i), true);
    // The open note, 60 messages and the empty line after the last line feed make 62.
    QCOMPARE(messenger.m_logview->lineCount(), 62); // every line arrives
    // At level 0 the text is added without moving the view, so it still stands at the top.
    QCOMPARE(bar->value(), 0);
    app->setMessageLevel(2);
    QZYVApplication::message(QStringLiteral("loud"), true);
    // Without a scroll range the next comparison would hold trivially, as 0 equals 0.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    // The status names the first and last visible line. With 5 visible lines, for instance, the
    // first is 63 - 5 + 1 = 59.
    QCOMPARE(messenger.m_label_status->text(),
             QStringLiteral("line %1-63 of 63").arg(63 - messenger.m_logview->visibleLineCount() + 1));
}

void TestMessageRouting::titleAndNotes()
{
    QZYVApplication *app = zapp();
    QCOMPARE(app->title(), QStringLiteral("Glintwell Vesk 2.1.000 "));
    // The title itself ends in a blank, so two blanks stand before "on".
    QVERIFY(app->openLogNote().startsWith(QStringLiteral("[NOTE] Open log for Glintwell Vesk 2.1.000  on ")));
    QVERIFY(app->closeLogNote().startsWith(QStringLiteral("[NOTE] Close log for Glintwell Vesk 2.1.000  on ")));
    QVERIFY(app->closeLogNote().endsWith(QLatin1Char('.')));
}

void TestMessageRouting::messageLevelAndCount()
{
    QZYVApplication *app = zapp();
    QZYVMessenger messenger;
    app->setMessenger(&messenger);
    // Makes the count non-zero, so that the reset to 0 further down can be seen.
    QZYVApplication::message(QStringLiteral("one"), true);
    QVERIFY(app->messageCount() > 0);
    const int count = app->messageCount();
    app->setMessageLevel(2); // same level: nothing
    QCOMPARE(app->messageCount(), count);
    // Going quiet sets level 1 and restarts the count, without sending a message of its own.
    QZYVApplication::setQuietMessages();
    QCOMPARE(app->messageLevel(), 1);
    QCOMPARE(app->messageCount(), 0);
    QZYVApplication::message(QStringLiteral("two"), true);
    QCOMPARE(app->messageCount(), 1);
    // Raising the level refreshes with one empty message under the old level.
    QZYVApplication::setNormalMessages();
    QCOMPARE(app->messageLevel(), 2);
    // One for "two" and one for the empty refresh message, which leaves no line in the messenger's
    // text below.
    QCOMPARE(app->messageCount(), 2);
    QCOMPARE(normalised(messenger.text()), QStringLiteral("<open>\none\ntwo\n"));
}

void TestMessageRouting::attachReplacesAndNullDetaches()
{
    QZYVApplication *app = zapp();
    MemStream first;
    MemStream second;
    app->setLogStream(first.f);
    app->setLogStream(second.f); // first gets its close note
    QZYVApplication::message(QStringLiteral("m"), true);
    app->setLogStream(nullptr); // second gets its close note, nothing attached
    // The cast gives both sides the same type, which QCOMPARE needs to compile.
    QCOMPARE(app->logStream(), static_cast<FILE *>(nullptr));
    QZYVApplication::message(QStringLiteral("lost"), true);
    // Both streams were detached above, so closing them here takes nothing from the application.
    // "lost" appears in neither, and the first has its close note but not "m".
    QCOMPARE(normalised(first.take()), QStringLiteral("<open>\n<close>\n"));
    QCOMPARE(normalised(second.take()), QStringLiteral("<open>\nm\n<close>\n"));

    // Detaching another object, or closing another file name, does nothing.
    QTextEdit view;
    QTextEdit other;
    app->setLogWidget(&view);
    app->unsetLogWidget(&other);
    // The view stays attached because the call named a different widget.
    QCOMPARE(app->logWidget(), &view);
    const QString logName = m_dir.filePath(QStringLiteral("attach.log"));
    app->setLogFile(logName);
    app->closeLogFile(logName + QStringLiteral("x"));
    QVERIFY(app->logFile());
    app->closeLogFile(logName);
    QVERIFY(!app->logFile());
    // The view received no close note, and the notes of the log file went to the file alone.
    QCOMPARE(normalised(view.toPlainText()), QStringLiteral("<open>\n"));

    // A log file that cannot be opened leaves no sink.
    app->setLogFile(m_dir.filePath(QStringLiteral("no/such/dir/x.log")));
    QVERIFY(!app->logFile());
}

void TestMessageRouting::reopenLeavesOnlyNewOpenNotes()
{
    QZYVApplication *app = zapp();
    const QString logName = m_dir.filePath(QStringLiteral("reopen.log"));
    QTextEdit view;
    QZYVMessenger messenger;
    app->setLogFile(logName);
    app->setLogWidget(&view);
    app->setMessenger(&messenger);
    QZYVApplication::message(QStringLiteral("before"), true);
    // Each sink starts over: the earlier message and the old open note are gone, and no close note
    // remains either.
    QZYVApplication::reopenAllLogs();
    QCOMPARE(normalised(view.toPlainText()), QStringLiteral("<open>\n"));
    QCOMPARE(normalised(messenger.text()), QStringLiteral("<open>\n"));
    QFile f(logName);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The log is still attached while it is read here, so the open note must already have been
    // flushed to disk.
    QCOMPARE(normalised(QString::fromLocal8Bit(f.readAll())), QStringLiteral("<open>\n"));
}

// Sinks deleted by their owners without detaching must not be written to.
void TestMessageRouting::deletedWidgetsLeaveNoDanglingSink()
{
    QZYVApplication *app = zapp();
    auto *bar = new QStatusBar;
    auto *view = new QTextEdit;
    auto *messenger = new QZYVMessenger;
    app->setStatusBar(bar);
    app->setLogWidget(view);
    app->setMessenger(messenger);
    delete bar;
    delete view;
    delete messenger;
    // A pointer kept to one of the deleted widgets would be used here, and the getters below show
    // that all three were forgotten.
    QZYVApplication::message(QStringLiteral("after delete"), true);
    QVERIFY(!app->statusBar());
    QVERIFY(!app->logWidget());
    QVERIFY(!app->messenger());
}

void TestMessageRouting::ownMessengerCreatedOnce()
{
    QZYVApplication *app = zapp();
    // Allocated on the heap so that the test can choose the moment at which the parent dies.
    auto *parent = new QWidget;
    app->createMessenger(parent);
    QZYVMessenger *own = app->ownMessenger();
    QVERIFY(own);
    QCOMPARE(app->messenger(), own);
    // The messenger is a separate window despite having a parent.
    QVERIFY(own->isWindow());
    app->createMessenger(parent);
    QCOMPARE(app->ownMessenger(), own);
    // The second call reused the existing messenger instead of adding another child.
    QCOMPARE(parent->findChildren<QZYVMessenger *>().size(), 1);
    // The parent takes the messenger with it; the application must not
    // delete it again at exit (AddressSanitizer watches the destructor).
    delete parent;
    QVERIFY(!app->ownMessenger());
    QVERIFY(!app->messenger());
    app->createMessenger(nullptr);
    QVERIFY(app->ownMessenger());
    // With this attribute off, a messenger left open does not stop Qt from quitting when the last
    // main window closes.
    QVERIFY(!app->ownMessenger()->testAttribute(Qt::WA_QuitOnClose));
}

void TestMessageRouting::compareCallbackSendsOneLine()
{
    QZYVApplication *app = zapp();
    QTextEdit view;
    app->setLogWidget(&view);
    int context = 0;
    QCOMPARE(QZYVApplication::compareMessageCallback(&context, "Processing character A\n"), 0);
    // The callback's text brings its own line feed, yet just one line arrives and no blank one
    // follows.
    QCOMPARE(normalised(view.toPlainText()), QStringLiteral("<open>\nProcessing character A\n"));
}

void TestMessageRouting::numericLocaleIsC()
{
    // A null locale queries the setting without changing it. Qt adopts the user's locale on Unix
    // at start-up, and a decimal comma there would turn the number below into "1,50".
    QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", 1.5);
    QCOMPARE(QByteArray(buf), QByteArray("1.50"));
}

void TestMessageRouting::printerMargins()
{
    QZYVApplication *app = zapp();
    // The first pass checks the initial printer and the second the one renewed by setupPrinter().
    // The pointer is fetched again each time because renewal may replace the object.
    for (int pass = 0; pass < 2; ++pass) {
        QPrinter *printer = app->printer();
        QVERIFY(printer);
        const QMarginsF m = printer->pageLayout().margins(QPageLayout::Millimeter);
        // QMarginsF takes left, top, right and bottom, so the wide margin is on the left.
        QCOMPARE(m, QMarginsF(20, 10, 10, 10));
        app->setupPrinter(); // the renewed printer keeps the margins
    }
}

namespace {

// Top-level widgets include hidden windows, so these are filtered out. Tests compare a list taken
// before an action with one taken after it.
QWidgetList visibleWindows()
{
    QWidgetList out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out << w;
    return out;
}

} // namespace

// The attached messenger comes back un-minimised, shown, with its stored
// geometry; without one nothing shows.
void TestMessageRouting::showMessengerActivatesTheAttachedOne()
{
    QZYVApplication *app = zapp();
    const QWidgetList before = visibleWindows();
    app->showMessenger();
    QCOMPARE(visibleWindows(), before);

    QZYVMessenger messenger(nullptr, Qt::Window);
    messenger.setGeometry(30, 40, 520, 190);
    // Stores the geometry of 520 by 190. The resize that follows makes the current size differ, so
    // the final check passes only if showing restores the stored one.
    messenger.transferSettings(true);
    messenger.resize(300, 120);
    messenger.setWindowState(Qt::WindowMinimized);
    app->setMessenger(&messenger);
    app->showMessenger();
    QVERIFY(messenger.isVisible());
    QVERIFY(!(messenger.windowState() & Qt::WindowMinimized));
    QCOMPARE(messenger.size(), QSize(520, 190));
}

// The about box: "About <name>" over "<title> by <organisation>"; the empty
// suffix leaves two blanks before "by".
void TestMessageRouting::aboutBoxNamesTitleAndOrganisation()
{
    QString title;
    QString text;
    QTimer closer;
    closer.setInterval(10);
    // The about box blocks in its own event loop, where this timer still fires. Each tick looks
    // for the modal box, notes its texts and closes it, which lets the blocked call return;
    // without that the test would hang.
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->done(0);
        }
    });
    closer.start();
    // The slot is looked up by name, and the call fails if there is none.
    QVERIFY(QMetaObject::invokeMethod(zapp(), "showAboutMessage"));
    closer.stop();
    QCOMPARE(title, QStringLiteral("About Glintwell Vesk"));
    QCOMPARE(text, QStringLiteral("Glintwell Vesk 2.1.000  by Orvane"));
}

// There is no help viewer: the help slots show nothing and report nothing.
void TestMessageRouting::helpSlotsShowNothing()
{
    QZYVApplication *app = zapp();
    QZYVMessenger messenger;
    app->setMessenger(&messenger);
    // Taken after attaching, so the open note is already part of the text that must stay the same.
    const QString log = messenger.text();
    const int count = app->messageCount();
    const QWidgetList before = visibleWindows();
    QVERIFY(QMetaObject::invokeMethod(app, "helpApplication"));
    QVERIFY(QMetaObject::invokeMethod(app, "helpIdentifier",
                                      Q_ARG(QString, QStringLiteral("kvl"))));
    // Gives windows or messages that the slots might have queued a chance to appear before the
    // checks.
    QCoreApplication::processEvents();
    QCOMPARE(visibleWindows(), before);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(app->messageCount(), count);
    QCOMPARE(messenger.text(), log);
}

GW_QZYV_TEST_MAIN(TestMessageRouting)
#include "tst_messagerouting.moc"
