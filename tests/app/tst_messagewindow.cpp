// The message window: log view lines, status texts, search, clicks, saving.
#include "qzyvtestmain.h"

#include "app/qzyvlogview.h"
#include "app/qzyvmessenger.h"
#include "app/qzyvsettingsstore.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

// A log view with a status label, sized to show exactly `visible` lines.
struct View
{
    // Declared before the two pointers because their initialisers pass its address as parent. As
    // the parent it also deletes the view and the label, so nothing here frees them.
    QWidget window;
    QZYVLogView *view = new QZYVLogView(&window);
    QLabel *label = new QLabel(&window);

    // Sizes the view from the outside in: the wanted line area, half a spare line, room for a
    // horizontal scroll bar and the frame. The tests' scroll ranges and range texts are worked out
    // for the default of 20 lines.
    explicit View(int visible = 20)
    {
        // Only the status label is attached; the null arguments leave the view without buttons or
        // search field, so the tests call its methods directly.
        view->setButtons(nullptr, nullptr, nullptr, nullptr, label, QStringLiteral("Save"));
        // maximumViewportSize() is the viewport as it would be with the scroll bars hidden, so the
        // difference is just the frame around it.
        const int chrome = view->height() - view->maximumViewportSize().height();
        // With a line height of 16, 20 lines give 320 pixels plus 8 spare. The half line absorbs
        // rounding but is too little for a 21st full line.
        const int h = visible * view->lineHeight() + view->lineHeight() / 2
                      + view->horizontalScrollBar()->sizeHint().height() + chrome;
        view->resize(400, h);
    }
    void setLines(int count)
    {
        QStringList l;
        for (int i = 0; i < count; ++i)
            l << QStringLiteral("line %1").arg(i);
        view->setText(l.join(QLatin1Char('\n')));
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot with a `_data` partner
// once per row. Each test builds its own view or messenger, so lines, search position and scroll
// state do not carry over. The settings store is shared by the whole program, however: the
// directory and geometry keys written by one test are still there for the next.
class TestMessageWindow : public QObject
{
    Q_OBJECT

private slots:
    void putTextLines_data();
    void putTextLines();
    void lineRangeAndScrolling_data();
    void lineRangeAndScrolling();
    void addLineScrollsOnlyWithUpdate();
    void findCycle();
    void findInvalidPatternReportsNotFound();
    void clickMapping_data();
    void clickMapping();
    void statusTimerRestarts();
    void matchIsPaintedRed();
    void setButtonsReplacesConnections();
    void saveWritesExactBytes();
    void messengerForm();
    void messengerClearRefreshesOnlyWhenAsked();
};

// Sequences of putText calls and the lines they leave.
void TestMessageWindow::putTextLines_data()
{
    QTest::addColumn<QStringList>("texts");
    // One flag value per text, so both lists need the same length. As the rows show, 1 appends
    // instead of replacing, 2 adds a line break after the text and 4 refreshes the view; 3 is
    // append plus line break.
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("append-continues-line") << QStringList{"abc", "def"} << QList<int>{1, 1} << QStringList{"abcdef"};
    QTest::newRow("append-then-new-line") << QStringList{"x"} << QList<int>{3} << QStringList{"x", ""};
    // The first call leaves "x" and an empty line. The second "x" continues that empty line, and
    // its own line break opens the third.
    QTest::newRow("twice-new-line") << QStringList{"x", "x"} << QList<int>{3, 3} << QStringList{"x", "x", ""};
    QTest::newRow("trailing-lf-leaves-empty-line") << QStringList{"a\n"} << QList<int>{1} << QStringList{"a", ""};
    // Nothing is appended to a view without lines, then the line break adds one empty line. The
    // result is one line, not two.
    QTest::newRow("empty-text-new-line") << QStringList{""} << QList<int>{3} << QStringList{""};
    // Only the first piece of the second text continues the open line: "a" and "b" become "ab",
    // "c" gets its own line, and the final line feed leaves an empty one.
    QTest::newRow("split-pieces-appended") << QStringList{"a", "b\nc\n"} << QList<int>{1, 1}
                                           << QStringList{"ab", "c", ""};
    // Replacing with an empty text must leave zero lines, not one empty line. This is also the row
    // that reaches the status check in the test below.
    QTest::newRow("replace-with-empty-removes-all") << QStringList{"a\nb", ""} << QList<int>{1, 4} << QStringList{};
    // Without flag 4 the lines are still replaced at once; leaving out the refresh concerns the
    // display, not the stored text.
    QTest::newRow("replace-without-refresh") << QStringList{"a", "b\nc"} << QList<int>{3, 0} << QStringList{"b", "c"};
}

void TestMessageWindow::putTextLines()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, flags);
    QFETCH(QStringList, lines);

    View v;
    for (int i = 0; i < texts.size(); ++i)
        v.view->putText(texts.at(i), flags.at(i));
    QCOMPARE(v.view->lines(), lines);
    // `&` binds tighter than `&&`, so this tests bit 4 of the last call. Only a refresh brings the
    // status text up to date, hence the label is left unchecked for the other rows.
    if (flags.last() & 4 && lines.isEmpty())
        QCOMPARE(v.label->text(), QStringLiteral("no lines of nothing"));
}

void TestMessageWindow::lineRangeAndScrolling_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("scrollTo");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("maximum");

    QTest::newRow("135-lines-top") << 135 << 0 << QStringLiteral("line 1-20 of 135") << 115;
    QTest::newRow("135-lines-scrolled") << 135 << 7 << QStringLiteral("line 8-27 of 135") << 115;
    // The scroll bar limits 500 to its maximum of 115, which puts the last line at the bottom: 116
    // to 135.
    QTest::newRow("135-lines-bottom") << 135 << 500 << QStringLiteral("line 116-135 of 135") << 115;
    QTest::newRow("5-lines") << 5 << 0 << QStringLiteral("line 1-5 of 5") << 0;
    QTest::newRow("no-lines") << 0 << 0 << QStringLiteral("no lines of nothing") << 0;
}

void TestMessageWindow::lineRangeAndScrolling()
{
    QFETCH(int, count);
    QFETCH(int, scrollTo);
    QFETCH(QString, label);
    QFETCH(int, maximum);

    View v;
    // Checked first, because every expected number in the rows depends on it; a different font or
    // style then fails here and not in a confusing label comparison.
    QCOMPARE(v.view->visibleLineCount(), 20);
    QSignalSpy ranges(v.view, &QZYVLogView::lineRangeChanged);
    v.setLines(count);
    QCOMPARE(ranges.count(), 2); // a refresh reports the range twice
    // For the rows with 0 the value does not change and the bar emits nothing, so their label
    // comes from the refresh alone.
    v.view->verticalScrollBar()->setValue(scrollTo);
    QCOMPARE(v.label->text(), label);
    QCOMPARE(v.view->verticalScrollBar()->minimum(), 0);
    QCOMPARE(v.view->verticalScrollBar()->maximum(), maximum);
    // One less than the visible lines, so that paging keeps one line of the previous page in
    // sight.
    QCOMPARE(v.view->verticalScrollBar()->pageStep(), 19);
}

// Compares lines added quietly with one added with an update. The text starts as "first" and an
// empty line, 2 in all. Each addLine fills the empty last line and opens a new one, so 40 quiet
// lines make 42 and the loud one 43.
void TestMessageWindow::addLineScrollsOnlyWithUpdate()
{
    View v;
    v.view->setText(QStringLiteral("first\n"));
    for (int i = 0; i < 40; ++i)
        v.view->addLine(QStringLiteral("quiet %1").arg(i), false);
    // The quiet lines are stored, but neither the scroll bar nor the label has heard of them.
    QCOMPARE(v.view->verticalScrollBar()->value(), 0);
    QCOMPARE(v.label->text(), QStringLiteral("line 1-2 of 2")); // no refresh yet
    v.view->addLine(QStringLiteral("loud"), true);
    const int count = v.view->lineCount();
    QCOMPARE(count, 43);
    // The new last (empty) line becomes the bottom visible line.
    QCOMPARE(v.view->verticalScrollBar()->value(), count - 20);
    // The bar stands at 43 - 20 = 23, so the first visible line is number 24.
    QCOMPARE(v.label->text(), QStringLiteral("line 24-43 of 43"));
}

// Repeats one search on two lines that each hold a single "b" at position 1. The search goes on
// after the last match, fails once when the text is used up, and then starts again from the top.
// The steps build on each other, so their order matters.
void TestMessageWindow::findCycle()
{
    View v;
    v.view->setText(QStringLiteral("abc\nxbx"));
    QSignalSpy found(v.view, &QZYVLogView::lineFound);
    // The values expected after one call: the line found, counted from 0, the match's position and
    // length, the argument of lineFound, and the status text. A failed search signals -2 and
    // resets the other three to 0.
    struct Step { int line, pos, len, signal; const char *label; };
    const Step steps[] = {
        {0, 1, 1, 0, "expression found at line 1 of 2"},
        {1, 1, 1, 1, "expression found at line 2 of 2"},
        {0, 0, 0, -2, "expression not found starting from line 1"},
        {0, 1, 1, 0, "expression found at line 1 of 2"},
    };
    for (const Step &s : steps) {
        v.view->findExpression(QStringLiteral("b"));
        QCOMPARE(v.view->foundLine(), s.line);
        QCOMPARE(v.view->matchPosition(), s.pos);
        QCOMPARE(v.view->matchLength(), s.len);
        // Taking the signal out of the spy pairs each step with its own emission. Every call has
        // to emit, since takeFirst() needs a list that is not empty.
        QCOMPARE(found.takeFirst().at(0).toInt(), s.signal);
        QCOMPARE(v.label->text(), QString::fromLatin1(s.label));
    }
}

void TestMessageWindow::findInvalidPatternReportsNotFound()
{
    View v;
    v.view->setText(QStringLiteral("a(b\nc"));
    // A lone parenthesis is not a valid regular expression. The first line does contain that
    // character, so falling back to a plain text search would find it and fail the test.
    v.view->findExpression(QStringLiteral("("));
    QCOMPARE(v.label->text(), QStringLiteral("expression not found starting from line 0"));
    QCOMPARE(v.view->matchLength(), 0);
    // An empty pattern reports a find at once and marks nothing.
    v.view->findExpression(QString());
    QCOMPARE(v.label->text(), QStringLiteral("expression found at line 1 of 2"));
    QCOMPARE(v.view->matchLength(), 0);
}

// The click height is given in line heights from the top of the viewport. The expected line is the
// scroll value plus the whole part of it: 10 + 1.2 gives 11. A line of -1 means that the click
// hits no line.
void TestMessageWindow::clickMapping_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<double>("yInLines");
    QTest::addColumn<int>("line");

    QTest::newRow("third-line") << 25 << 0 << 2.5 << 2;
    QTest::newRow("first-line-top-edge") << 25 << 0 << 0.0 << 0;
    QTest::newRow("scrolled-by-10") << 40 << 10 << 1.2 << 11;
    // Five lines end at height 5.0, so 6.5 falls into the empty area below them.
    QTest::newRow("below-last-line") << 5 << 0 << 6.5 << -1;
}

void TestMessageWindow::clickMapping()
{
    QFETCH(int, count);
    QFETCH(int, scroll);
    QFETCH(double, yInLines);
    QFETCH(int, line);

    View v;
    // The window has to be on screen before the click, so that the viewport has its final layout
    // and can receive mouse events.
    v.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v.window));
    v.setLines(count);
    v.view->findExpression(QStringLiteral("line")); // leaves a mark that a click removes
    v.view->verticalScrollBar()->setValue(scroll);
    // Read after scrolling, which may itself rewrite the label.
    const QString before = v.label->text();
    QSignalSpy clicked(v.view, &QZYVLogView::lineClicked);
    QTest::mouseClick(v.view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, int(yInLines * v.view->lineHeight())));
    // A click below the text must change nothing: no signal, the same status text, and the
    // four-character mark on "line" still in place.
    if (line < 0) {
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(v.label->text(), before);
        QCOMPARE(v.view->matchLength(), 4);
        return;
    }
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), line);
    // The signal carries the index from 0, the text the number from 1, hence the + 1.
    QCOMPARE(v.label->text(), QStringLiteral("mouse button pressed at line %1 of %2").arg(line + 1).arg(count));
    QCOMPARE(v.view->matchLength(), 0);
    // The next search starts at the beginning of the clicked line.
    v.view->findExpression(QStringLiteral("line"));
    // Every line begins with "line", so a search that starts at the clicked line must match there
    // at position 0.
    QCOMPARE(v.view->foundLine(), line);
    QCOMPARE(v.view->matchPosition(), 0);
}

// Search and click texts are temporary: a single-shot timer brings the range text back after three
// seconds, and each new temporary text starts the wait afresh.
void TestMessageWindow::statusTimerRestarts()
{
    View v;
    v.setLines(3);
    const QTimer *timer = v.view->statusTimer();
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 3000);
    QVERIFY(!timer->isActive()); // the range text leaves the timer alone

    v.view->findExpression(QStringLiteral("line 1"));
    QVERIFY(timer->isActive());
    // Uses up a third of the interval, so that a restarted timer (about 3000 ms left) can be told
    // from one still running (about 2000 ms left).
    QTest::qWait(1000);
    v.view->showLineClicked(2);
    // Started after the click text, so the measured time can only come out slightly shorter than
    // the timer's own wait.
    QElapsedTimer sinceClick;
    sinceClick.start();
    QVERIFY(timer->remainingTime() > 2500); // restarted, a full three seconds again
    QCOMPARE(v.label->text(), QStringLiteral("mouse button pressed at line 3 of 3"));
    // Polls the label while events are processed, which the timer needs in order to fire. The
    // limit of 6000 leaves twice the interval for slow machines.
    QTRY_COMPARE_WITH_TIMEOUT(v.label->text(), QStringLiteral("line 1-3 of 3"), 6000);
    // Coarse timers may fire up to 5% early; without the restart it would be ~2000.
    QVERIFY2(sinceClick.elapsed() >= 2700, QByteArray::number(sinceClick.elapsed()).constData());
}

namespace {
// Rows (in line numbers) that hold clearly red pixels.
QSet<int> redLines(QZYVLogView *view)
{
    // Renders the viewport without its scroll bars and frame, so y = 0 is the top of the first
    // visible line.
    const QImage image = view->viewport()->grab().toImage();
    QSet<int> lines;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The wide limits also accept glyph edges blended with the background, yet reject
            // black, grey and white.
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                lines.insert(y / view->lineHeight());
        }
    // Rows count from the top of the viewport, so they equal line numbers only while the view is
    // not scrolled. With a line height of 16, a red pixel at y = 20 belongs to row 1.
    return lines;
}
} // namespace

void TestMessageWindow::matchIsPaintedRed()
{
    View v;
    v.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v.window));
    v.view->setText(QStringLiteral("abc\nxbx\nbbb"));
    // Makes sure that nothing else in the view is red before the mark is looked for.
    QVERIFY(redLines(v.view).isEmpty());
    v.view->findExpression(QStringLiteral("b"));
    v.view->findExpression(QStringLiteral("b"));
    // The second search moves the mark from row 0 to row 1. Row 2 is full of "b" but was not
    // reached, so the set shows that only the current match is painted.
    QCOMPARE(redLines(v.view), QSet<int>{1});
    // A click removes the mark.
    QTest::mouseClick(v.view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 2));
    QVERIFY(redLines(v.view).isEmpty());
}

// A second setButtons call must cut every connection of the first. The old widgets stay alive, so
// the test can operate them and see that the view no longer reacts.
void TestMessageWindow::setButtonsReplacesConnections()
{
    QWidget window;
    QPushButton *oldClear = new QPushButton(&window);
    QPushButton *newClear = new QPushButton(&window);
    QPushButton *find = new QPushButton(&window);
    QLineEdit *edit = new QLineEdit(&window);
    QZYVLogView *view = new QZYVLogView(&window);
    view->setButtons(oldClear, nullptr, find, edit, nullptr, QString());
    view->setButtons(newClear, nullptr, nullptr, nullptr, nullptr, QString());
    view->setText(QStringLiteral("keep"));
    oldClear->click();
    // The text is needed first: clearing a field that is already empty emits no change signal, and
    // the check below would then prove nothing.
    edit->setText(QStringLiteral("x"));
    edit->clear();
    QVERIFY(find->isEnabled()); // no longer driven by the old field
    // The click on the old button must not have removed the line "keep".
    QCOMPARE(view->lineCount(), 1);
    newClear->click();
    QCOMPARE(view->lineCount(), 0);
    delete newClear; // a deleted button leaves nothing behind
    // Replaces a set whose clear button no longer exists, so the view must not reach it through a
    // stale pointer.
    view->setButtons(nullptr, nullptr, nullptr, nullptr, nullptr, QString());
}

void TestMessageWindow::saveWritesExactBytes()
{
    QTemporaryDir dir;
    const QString key = QStringLiteral("/directory/text");
    View v;
    v.view->setText(QStringLiteral("a\nb\nc"));
    QString askedDir;
    QString askedFilter;
    QString answer;
    // Takes the place of the file dialog. It captures by reference, so assigning `answer` decides
    // what the next saveText() gets, and the start directory and filter can be read afterwards. An
    // empty answer means cancelled.
    v.view->setFileChooser([&](QWidget *, const QString &, const QString &d, const QString &f) {
        askedDir = d;
        askedFilter = f;
        return answer;
    });

    // Cancelled: nothing stored.
    v.view->saveText();
    // With no directory stored yet, the dialog starts in the current one. This relies on no
    // earlier test having written the key.
    QCOMPARE(askedDir, QDir::current().absolutePath());
    QCOMPARE(askedFilter, QStringLiteral("text file (*.txt)"));
    QVERIFY(!settingsStore.contains(key));

    answer = dir.filePath(QStringLiteral("log.txt"));
    v.view->saveText();
    QFile f(answer);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The lines are joined by single line feeds, with none added after the last.
    QCOMPARE(f.readAll(), QByteArray("a\nb\nc"));
    // The stored value is the directory of the chosen file, not the file path.
    QCOMPARE(settingsStore.value(key).toString(), QDir(dir.path()).absolutePath());

    // The next dialog starts in the remembered directory; an unwritable
    // file is skipped, but its directory is still remembered.
    answer = dir.filePath(QStringLiteral("missing/log.txt"));
    v.view->saveText();
    QCOMPARE(askedDir, QDir(dir.path()).absolutePath());
    // The directory "missing" does not exist and saving does not create it, so the file cannot be
    // opened for writing.
    QVERIFY(!QFile::exists(answer));
    QCOMPARE(settingsStore.value(key).toString(), dir.filePath(QStringLiteral("missing")));

    // No lines: an empty file.
    v.view->clearText();
    answer = dir.filePath(QStringLiteral("empty.txt"));
    v.view->saveText();
    QCOMPARE(QFileInfo(answer).size(), 0);
}

void TestMessageWindow::messengerForm()
{
    QZYVMessenger messenger(nullptr, Qt::Window);
    QCOMPARE(messenger.windowTitle(), QStringLiteral("Glintwell Vesk - Messages"));
    QVERIFY(messenger.m_button_help->isHidden());
    // The button starts enabled although the field is empty. Its state follows changes of the
    // field, so it is the clear() after a text that disables it.
    QVERIFY(messenger.m_button_find->isEnabled());
    messenger.m_edit_find->setText(QStringLiteral("b"));
    QVERIFY(messenger.m_button_find->isEnabled());
    messenger.m_edit_find->clear();
    QVERIFY(!messenger.m_button_find->isEnabled());

    messenger.addLine(QStringLiteral("abc"), true);
    messenger.addString(QStringLiteral("xbx"), true);
    // addLine leaves an empty line after "abc"; addString fills it with "xbx" and opens no new
    // one, so the text has no line break at its end.
    QCOMPARE(messenger.text(), QStringLiteral("abc\nxbx"));
    messenger.m_edit_find->setText(QStringLiteral("b"));
    QTest::mouseClick(messenger.m_button_find, Qt::LeftButton);
    QTest::mouseClick(messenger.m_button_find, Qt::LeftButton);
    QCOMPARE(messenger.m_label_status->text(), QStringLiteral("expression found at line 2 of 2"));
    QTest::mouseClick(messenger.m_button_clear, Qt::LeftButton);
    QCOMPARE(messenger.text(), QString());
    messenger.addLine(QStringLiteral("a"), false);
    // The text comes from the stored lines, so it is current even though this addLine did not
    // refresh.
    QCOMPARE(messenger.text(), QStringLiteral("a\n"));

    // Geometry is kept under the messenger's key.
    messenger.setGeometry(30, 40, 500, 180);
    // True stores the settings, so the second messenger below can read them while the first still
    // exists.
    messenger.transferSettings(true);
    QVERIFY(settingsStore.contains(QStringLiteral("/display/messenger")));
    QZYVMessenger second(nullptr, Qt::Window); // restores at construction
    QCOMPARE(second.size(), QSize(500, 180));
}

// Clearing without update empties the lines but leaves scroll range and
// status as they were; with update they follow at once.
void TestMessageWindow::messengerClearRefreshesOnlyWhenAsked()
{
    QZYVMessenger messenger(nullptr, Qt::Window);
    for (int i = 0; i < 60; ++i)
        messenger.addLine(QStringLiteral("line %1").arg(i), true);
    QScrollBar *bar = messenger.m_logview->verticalScrollBar();
    const int maximum = bar->maximum();
    // The window must be too small for all lines. With a maximum of 0, the check for an unchanged
    // range after clear(false) would pass without showing anything.
    QVERIFY(maximum > 0);
    const QString status = messenger.m_label_status->text();
    // 60 added lines plus the empty one after the last.
    QVERIFY(status.endsWith(QStringLiteral(" of 61")));
    // Created after the filling, so the range signals of those 60 refreshes are not counted.
    QSignalSpy ranges(messenger.m_logview, &QZYVLogView::lineRangeChanged);

    messenger.clear(false);
    QCOMPARE(messenger.text(), QString());
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(messenger.m_label_status->text(), status);
    QCOMPARE(ranges.count(), 0);

    // Also without a refresh, so the bar still stands at its old bottom position. That is why
    // clear(true) has to move it back to 0 and causes the third signal.
    messenger.addLine(QStringLiteral("again"), false);
    messenger.clear(true);
    QCOMPARE(messenger.text(), QString());
    QCOMPARE(bar->maximum(), 0);
    QCOMPARE(messenger.m_label_status->text(), QStringLiteral("no lines of nothing"));
    // Twice from the refresh, once from scrolling back up from the last line.
    QCOMPARE(ranges.count(), 3);
}

// The moc output is included below because a class with Q_OBJECT is declared in this source file
// and not in a header.
GW_QZYV_TEST_MAIN(TestMessageWindow)
#include "tst_messagewindow.moc"
