// The comparison window on the offscreen platform: its form, its file
// choosers (answered by the test), the checks of its inputs and whole
// comparisons of Latin Modern fonts run from it.
#include "app/qzyvapplication.h"
#include "app/qzyvtestmain.h"
#include "compare/t1diffwidget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <set>

namespace {

// The slash at the end belongs to the value: lmFont appends a bare file name to it, and
// fontChoosers cuts it off with chopped(1) to get the directory the window should remember.
const char *const kLmDir = "/usr/share/texmf/fonts/type1/public/lm/";

QString lmFont(const char *name)
{
    return QString::fromLatin1(kLmDir) + QLatin1String(name);
}

// A window whose file choosers are answered by the test.
class AnsweredWindow : public T1diffWidget
{
public:
    // One chooser call as the window made it. The field kind tells which override recorded it;
    // filter stays empty for a directory and options stay empty for files, because those calls do
    // not carry them.
    struct Question
    {
        QString kind;
        QString caption;
        QString dir;
        QString filter;
        QFileDialog::Options options;
    };
    // In the order of the calls, cancelled ones included, so last() is the question of the latest
    // click.
    QList<Question> questions;
    // Returned by all three choosers until a test changes it, so it must be set before the click.
    // An empty answer plays the cancelled dialog.
    QString answer;

protected:
    // Replaces the dialog of the base class: the question is noted and the answer returned at
    // once, so a click on a browse button comes back without anyone at the screen.
    QString askOpenFileName(const QString &caption, const QString &dir,
                            const QString &filter) override
    {
        questions.append({QStringLiteral("open"), caption, dir, filter, {}});
        return answer;
    }
    QString askSaveFileName(const QString &caption, const QString &dir,
                            const QString &filter) override
    {
        questions.append({QStringLiteral("save"), caption, dir, filter, {}});
        return answer;
    }
    QString askDirectory(const QString &caption, const QString &dir,
                         QFileDialog::Options options) override
    {
        questions.append({QStringLiteral("dir"), caption, dir, QString(), options});
        return answer;
    }
};

// The window's message view and a stream stand in for what main attaches:
// the view and standard output.  Both hold the open note first.
class Sinks
{
public:
    // The application keeps using the view and the stream after this constructor, so the window
    // must outlive this object. Tests declare it after the window, and it is then destroyed first.
    explicit Sinks(T1diffWidget &window)
        : m_stream(std::tmpfile())
    {
        app()->setLogStream(m_stream);
        app()->setLogWidget(window.m_log_edit);
        m_view = window.m_log_edit;
    }
    // The logs are closed first because the application still holds the stream; closing the file
    // before that would leave it with a dead FILE pointer.
    ~Sinks()
    {
        app()->closeAllLogs();
        std::fclose(m_stream);
    }
    // Lines after the open note.
    QStringList viewLines() const
    {
        // For "note\nA\nB\n" the split gives note, A, B and an empty part; dropping the first and
        // the empty last part leaves A and B. An empty line in the middle is kept. Even an empty
        // text splits into one part, so removeFirst has something to remove.
        QStringList lines = m_view->toPlainText().split(QLatin1Char('\n'));
        lines.removeFirst();
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    QStringList streamLines() const
    {
        // The same FILE is written by the application and read here. C requires a flush or a
        // repositioning between writing and reading, and the rewind makes the read start at the
        // open note.
        std::fflush(m_stream);
        std::rewind(m_stream);
        QByteArray all;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, m_stream)) > 0)
            all.append(buf, int(n));
        // Back to the end, so that lines logged later are appended, and because a stream opened
        // for both needs a repositioning before it goes from reading to writing.
        std::fseek(m_stream, 0, SEEK_END);
        QStringList lines = QString::fromLocal8Bit(all).split(QLatin1Char('\n'));
        lines.removeFirst();
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    // The cast gives null if the running application is of another class, and the calls above use
    // the result directly, so Sinks needs a QZYVApplication as the application object.
    static QZYVApplication *app()
    {
        return qobject_cast<QZYVApplication *>(QCoreApplication::instance());
    }
    // Owned here: opened in the constructor and closed in the destructor. The view below belongs
    // to the window.
    FILE *m_stream;
    QTextEdit *m_view = nullptr;
};

// A file that cannot be opened gives the same empty array as an empty file. Tests that must tell
// the two apart ask for the file's existence as well.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Names of the characters the report says were compared, in report order.
QStringList processedNames(const QByteArray &report)
{
    QStringList names;
    // The two blanks after the comma are part of the report's format. The number is matched but
    // not captured, so a line such as Processing character 1,  CharacterName "A" yields A.
    static const QRegularExpression re(QStringLiteral("Processing character \\d+,  CharacterName \"([^\"]*)\""));
    auto it = re.globalMatch(QString::fromLatin1(report));
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

// The engine hands its status texts to the message callback, so they reach
// the same sinks before the window's closing notes.
bool isEngineLine(const QString &line)
{
    // A line counts as the engine's by its beginning alone. Whatever matches none of these is
    // taken for the window's own, so a new kind of engine message must be added here, or
    // checkLines will report it as unexpected.
    for (const char *prefix : {"Processing character ", "Error during decode T1, status: ", "+++ ",
                               "plot file ", "logfile "})
        if (line.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

// Keeps the order of the remaining lines, which checkLines compares one by one with the expected
// notes.
QStringList windowLines(const QStringList &lines)
{
    QStringList own;
    for (const QString &l : lines)
        if (!isEngineLine(l))
            own << l;
    return own;
}

// The ^ ties the match to the start of the line, so a message that merely quotes the phrase
// further on is not picked.
QStringList processingLines(const QStringList &lines)
{
    return lines.filter(QRegularExpression(QStringLiteral("^Processing character ")));
}

// The "Processing character" lines of the report, without their line feeds.
QStringList processingLines(const QByteArray &report)
{
    return processingLines(QString::fromLatin1(report).split(QLatin1Char('\n')));
}

// The window's own lines, and the engine's progress as the report has it.
void checkLines(const Sinks &sinks, const QStringList &own, const QByteArray &report)
{
    // A failing QCOMPARE returns from this helper, not from the test that called it. Callers with
    // more to check therefore ask QTest::currentTestFailed() before they go on.
    const QStringList view = sinks.viewLines();
    QCOMPARE(sinks.streamLines(), view);
    QCOMPARE(windowLines(view), own);
    QCOMPARE(processingLines(view), processingLines(report));
    // From this note on, the window's lines must close the view with no engine line between or
    // after them. With the three lines marks note, done note and created note, done is 1, so the
    // last 3 - 1 = 2 lines of the view must be the done note and the created note. When the inputs
    // are refused there is no such note and the check is skipped.
    const int done = own.indexOf(QStringLiteral("[NOTE] Comparison is done: "));
    if (done >= 0)
        QCOMPARE(view.mid(view.size() - (own.size() - done)), own.mid(done));
}

// Fills the window's paths (plotting on with a plot folder, single
// characters with a list) and runs the comparison.
void compareWith(T1diffWidget &window, const QString &first, const QString &second,
                 const QString &report, const QString &plotDir = QString(),
                 const QString &characters = QString())
{
    window.m_lineEdit_first->setText(first);
    window.m_lineEdit_second->setText(second);
    window.m_lineEdit_outputfile->setText(report);
    // Null means the argument was left out, and the check box then keeps its state. An empty but
    // non-null folder would still switch plotting on.
    if (!plotDir.isNull()) {
        window.m_check_plot->setChecked(true);
        window.m_lineEdit_plot_output_dir->setText(plotDir);
    }
    // No radio button is touched here: a change of the list's text makes the window select single
    // characters by itself.
    if (!characters.isNull())
        window.m_edit_single_chars->setText(characters);
    // Calls the slot directly instead of clicking the button. The comparison has finished when it
    // returns, so callers can read the report and the log lines straight away.
    window.OnCompare();
}

} // namespace

// Drives the comparison window the way a user would and checks what it shows, logs and writes. The
// form tests compare the widgets with fixed tables. The chooser tests use AnsweredWindow, which
// records the questions and returns a prepared answer. The comparison tests fill the paths, start
// the engine through the button, the Return key or OnCompare, and then hold the report on disk
// against the lines that Sinks collected from the view and the stream. Files written go to a
// temporary directory of the test, which is removed at its end.
class TestT1diffWidget : public QObject
{
    Q_OBJECT

private slots:
    void formMembers_data();
    void formMembers();
    void windowAndInitialState();
    void tabOrder();

    void fontChoosers_data();
    void fontChoosers();
    void reportNameRule_data();
    void reportNameRule();
    void plotDirectoryChooser();
    void typingSelectsSingleCharacters();

    void inputChecksAndNameList_data();
    void inputChecksAndNameList();
    void modeFromRadioButtons();
    void compareFromWindow_data();
    void compareFromWindow();
    void plotDirectorySeparator_data();
    void plotDirectorySeparator();
    void reportThatCannotBeCreated();
    void plotFolderThatCannotBeWritten_data();
    void plotFolderThatCannotBeWritten();
    void fontThatCannotBeRead();
    void pathsOutsideLatin1AndLong();
    void quitClosesWindow();
};

// ---- form -----------------------------------------------------------------

void TestT1diffWidget::formMembers_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minimumWidth");

    const QString w = QStringLiteral("T1diffWidget");
    struct Row { const char *name; QString parent; QRect geometry; const char *text; int minWidth; };
    // Positions are relative to the parent. The button m_radio_cha at (10, 30) inside groupBox_2
    // at (280, 210) therefore sits at (290, 240) in the window. Moving a box leaves the rows of
    // its children as they are.
    const Row rows[] = {
        {"m_log_edit", w, QRect(30, 380, 801, 141), "", 0},
        {"m_lineEdit_first", w, QRect(390, 30, 441, 26), "", 400},
        {"m_lineEdit_second", w, QRect(390, 70, 441, 26), "", 400},
        {"m_lineEdit_outputfile", w, QRect(390, 110, 441, 26), "", 400},
        {"m_lineEdit_plot_output_dir", w, QRect(390, 150, 441, 26), "", 400},
        {"m_push_button_browse_1", w, QRect(280, 30, 101, 31), "Browse ...", 0},
        {"m_push_button_browse_2", w, QRect(280, 70, 101, 31), "Browse ...", 0},
        {"m_push_button_browse_output", w, QRect(280, 110, 101, 31), "Browse ...", 0},
        {"m_pushButton_plot_output", w, QRect(280, 150, 101, 31), "Browse ...", 0},
        {"label_2", w, QRect(40, 70, 211, 28), "Input second PS Type1 font", 0},
        {"label", w, QRect(40, 30, 211, 28), "Input first PS Type1 font", 0},
        {"label_3", w, QRect(40, 110, 211, 28), "Output log file", 0},
        {"m_check_plot", w, QRect(40, 150, 161, 31), "Generate plot file(s) in", 0},
        {"m_check_plotmarks", w, QRect(200, 150, 61, 31), "marks", 0},
        {"groupBox_2", w, QRect(280, 210, 400, 151), "Character selection", 400},
        {"m_radio_cha", "groupBox_2", QRect(10, 30, 300, 21), "All characters", 0},
        {"m_radio_single", "groupBox_2", QRect(10, 60, 300, 24), "Single characters (comma-delimited)", 0},
        {"m_edit_single_chars", "groupBox_2", QRect(10, 90, 341, 26), "", 200},
        {"groupBox", w, QRect(30, 210, 231, 151), "Compare options", 0},
        {"m_radio_summary", "groupBox", QRect(20, 120, 169, 24), "Summary only", 0},
        {"m_radio_ignore_curves", "groupBox", QRect(20, 90, 169, 24), "Ignore curves", 0},
        {"m_radio_ignore_control_points", "groupBox", QRect(20, 60, 169, 24), "Ignore control points", 0},
        {"m_radio_all_digs", "groupBox", QRect(20, 30, 169, 24), "Compare all digs", 0},
        {"m_button_compare", w, QRect(700, 250, 121, 31), "Compare", 0},
        {"m_button_quit", w, QRect(700, 290, 121, 31), "Quit", 0},
    };
    // The row's name serves as data tag and as object name: formMembers looks the widget up by its
    // current tag, so it must be spelled exactly as in the form.
    for (const Row &r : rows)
        QTest::newRow(r.name) << r.parent << r.geometry << QString::fromLatin1(r.text) << r.minWidth;
}

void TestT1diffWidget::formMembers()
{
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, minimumWidth);

    T1diffWidget window;
    QWidget *member = window.findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(member);
    QCOMPARE(member->parentWidget()->objectName(), parent);
    QCOMPARE(member->geometry(), geometry);
    QCOMPARE(member->minimumWidth(), minimumWidth);
    QCOMPARE(member->toolTip(), QString());
    // The text sits behind a different accessor for each kind of widget. A widget of a kind not
    // listed would leave this null, which compares equal to an empty text, so it could pass only
    // in a row that expects no text.
    QString shown;
    if (auto *b = qobject_cast<QAbstractButton *>(member))
        shown = b->text();
    else if (auto *l = qobject_cast<QLabel *>(member))
        shown = l->text();
    else if (auto *g = qobject_cast<QGroupBox *>(member))
        shown = g->title();
    else if (auto *e = qobject_cast<QLineEdit *>(member))
        shown = e->text();
    else if (auto *t = qobject_cast<QTextEdit *>(member))
        shown = t->toPlainText();
    QCOMPARE(shown, text);
}

void TestT1diffWidget::windowAndInitialState()
{
    T1diffWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.objectName(), QStringLiteral("T1diffWidget"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Orvane Glintwell"));
    QCOMPARE(window.size(), QSize(860, 551));
    // Minimum and maximum equal the size itself, so the window cannot be resized and the fixed
    // positions in formMembers_data stay valid without a layout.
    QCOMPARE(window.minimumSize(), QSize(860, 551));
    QCOMPARE(window.maximumSize(), QSize(860, 551));
    QCOMPARE(window.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(window.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // Window colours, and the same scheme in the darker blue on both boxes.
    const QColor white(255, 255, 255);
    const QColor light(218, 229, 255);
    const QColor dark(82, 115, 193);
    const struct { QWidget *w; QColor c; } schemes[] = {
        {&window, light}, {window.groupBox, dark}, {window.groupBox_2, dark}};
    for (const auto &s : schemes) {
        const QPalette p = s.w->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(p.color(g, QPalette::Window), s.c);
        // Input areas are white while the window is active or inactive. In the disabled group Base
        // takes the scheme's own colour, so a disabled field blends into its surroundings.
        QCOMPARE(p.color(QPalette::Active, QPalette::Base), white);
        QCOMPARE(p.color(QPalette::Inactive, QPalette::Base), white);
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Base), s.c);
    }
    // What a person sees: the window's colour around, white inside the views.
    const QImage shot = window.grab().toImage();
    // Both sample points lie outside the child widgets: the leftmost of these start at x = 30, and
    // the message view ends at x = 830 and y = 520.
    QCOMPARE(shot.pixelColor(10, 10), light);
    QCOMPARE(shot.pixelColor(850, 540), light);
    // The view covers x 30 to 830 and y 380 to 520, so the sample is taken at (430, 450). Nothing
    // has been logged to it in this test, so no letter can cover that pixel.
    QCOMPARE(shot.pixelColor(window.m_log_edit->geometry().center()), white);

    QVERIFY(window.m_radio_all_digs->isChecked());
    QVERIFY(window.m_radio_cha->isChecked());
    QVERIFY(!window.m_check_plot->isChecked());
    QVERIFY(!window.m_check_plotmarks->isChecked());
    // The two directories start differently: the last directory has a usable default, while the
    // plot directory is empty until one is chosen. Until then the plot chooser opens at the last
    // directory, as plotDirectoryChooser shows.
    QCOMPARE(window.lastDir(), QStringLiteral("./"));
    QCOMPARE(window.plotDir(), QString());

    // Meta-object: the eight slots in their order, and the form as a base.
    const QMetaObject *mo = window.metaObject();
    QStringList slotNames;
    // Starting at methodOffset() leaves out the methods inherited from QWidget and QObject. What
    // remains is declared by the window itself, so a signal or an invokable method added there
    // fails the type check.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        QCOMPARE(mo->method(i).methodType(), QMetaMethod::Slot);
        slotNames << QString::fromLatin1(mo->method(i).methodSignature());
    }
    // The meta-object lists slots in the order of their declaration, so reordering them in the
    // header fails here even if nothing else changes.
    QCOMPARE(slotNames, QStringList({"OnEnd()", "OnOpenFirstT1File()", "OnOpenSecondT1File()",
                                     "OnSelectLogFile()", "OnSelectPlotOutputDir()", "OnCompare()",
                                     "OnCharacterListChanged()", "OnQuit()"}));
    // The second base class is not a QObject, yet its name must be known to the meta-object system
    // too, which is why both casts by name are tried.
    QVERIFY(window.qt_metacast("T1diffWidget"));
    QVERIFY(window.qt_metacast("Ui::T1diffWidget"));
}

void TestT1diffWidget::tabOrder()
{
    T1diffWidget window;
    // These are 19 names, and m_radio_summary is not among them. The walk below stops at that
    // length, so the test shows that this button does not come before m_lineEdit_first, but not
    // where it stands after it.
    const QStringList expected = {
        "m_push_button_browse_1", "m_push_button_browse_2", "m_push_button_browse_output",
        "m_pushButton_plot_output", "m_check_plot", "m_check_plotmarks", "m_radio_all_digs",
        "m_radio_ignore_control_points", "m_radio_ignore_curves", "m_radio_cha", "m_radio_single",
        "m_edit_single_chars", "m_button_compare", "m_button_quit", "m_log_edit",
        "m_lineEdit_second", "m_lineEdit_plot_output_dir", "m_lineEdit_outputfile",
        "m_lineEdit_first"};
    QStringList chain;
    QWidget *w = window.m_push_button_browse_1;
    do {
        // The focus chain also runs through the window, the labels, the group boxes and the inner
        // parts of the text view. Just the form's own controls carry the m_ prefix, so the rest is
        // passed over.
        if (w->parentWidget() && w->objectName().startsWith(QLatin1String("m_")))
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != window.m_push_button_browse_1 && chain.size() < expected.size());
    QCOMPARE(chain, expected);
}

// ---- choosers ---------------------------------------------------------------

void TestT1diffWidget::fontChoosers_data()
{
    QTest::addColumn<bool>("second");
    QTest::addColumn<QString>("caption");
    QTest::newRow("first") << false << QStringLiteral("Select first T1/PFB font file to open");
    QTest::newRow("second") << true << QStringLiteral("Select second T1/PFB font file to open");
}

void TestT1diffWidget::fontChoosers()
{
    QFETCH(bool, second);
    QFETCH(QString, caption);

    AnsweredWindow window;
    Sinks sinks(window);
    QPushButton *button = second ? window.m_push_button_browse_2 : window.m_push_button_browse_1;
    QLineEdit *edit = second ? window.m_lineEdit_second : window.m_lineEdit_first;

    // Cancelled: nothing changes.
    window.answer.clear();
    // The window is never shown in this test: QTest delivers the click to the button itself, and
    // the chooser override answers within the call.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(window.questions.size(), 1);
    QCOMPARE(window.questions[0].kind, QStringLiteral("open"));
    QCOMPARE(window.questions[0].caption, caption);
    QCOMPARE(window.questions[0].dir, QStringLiteral("./"));
    QCOMPARE(window.questions[0].filter, QStringLiteral("All files (*);;"));
    QCOMPARE(edit->text(), QString());
    QCOMPARE(window.lastDir(), QStringLiteral("./"));
    QCOMPARE(sinks.viewLines(), QStringList());

    window.answer = lmFont("lmr10.pfb");
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(edit->text(), lmFont("lmr10.pfb"));
    // The remembered directory is the path of the chosen file without a slash at the end, hence
    // the shortened constant.
    QCOMPARE(window.lastDir(), QString::fromLatin1(kLmDir).chopped(1));
    // Choosing a font is announced in both sinks. Choosing a report file is not, as reportNameRule
    // checks with an empty list of lines.
    const QStringList note = {QStringLiteral("[NOTE] Open font file \"%1\".").arg(lmFont("lmr10.pfb"))};
    QCOMPARE(sinks.viewLines(), note);
    QCOMPARE(sinks.streamLines(), note);

    // The next chooser opens where the last one ended.
    window.answer.clear();
    QTest::mouseClick(window.m_push_button_browse_output, Qt::LeftButton);
    // The font and report choosers share one last directory, so a font chosen in one place moves
    // the start of the report chooser as well.
    QCOMPARE(window.questions.last().dir, QString::fromLatin1(kLmDir).chopped(1));
}

void TestT1diffWidget::reportNameRule_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("upper-case ending kept") << QString("/tmp/out/diff.TXT") << QString("/tmp/out/diff.TXT");
    QTest::newRow("no ending") << QString("/tmp/out/diff") << QString("/tmp/out/diff.txt");
    // A foreign ending is kept and the new one added after it: diff.log becomes diff.log.txt, not
    // diff.txt.
    QTest::newRow("other ending") << QString("/tmp/out/diff.log") << QString("/tmp/out/diff.log.txt");
    // The ending is recognised in any mixture of cases and left as typed, so nothing is added and
    // nothing is converted to lower case.
    QTest::newRow("mixed case") << QString("/tmp/out/diff.tXt") << QString("/tmp/out/diff.tXt");
    // Just the end of the name counts. Finding .txt somewhere inside a.txt.bak must not stop the
    // window from adding it.
    QTest::newRow("txt inside the name") << QString("/tmp/out/a.txt.bak") << QString("/tmp/out/a.txt.bak.txt");
}

void TestT1diffWidget::reportNameRule()
{
    QFETCH(QString, answer);
    QFETCH(QString, expected);

    AnsweredWindow window;
    Sinks sinks(window);
    window.answer = answer;
    QTest::mouseClick(window.m_push_button_browse_output, Qt::LeftButton);
    QCOMPARE(window.questions.size(), 1);
    QCOMPARE(window.questions[0].kind, QStringLiteral("save"));
    QCOMPARE(window.questions[0].caption, QStringLiteral("Select text output file to open"));
    QCOMPARE(window.questions[0].dir, QStringLiteral("./"));
    QCOMPARE(window.questions[0].filter, QStringLiteral("Text files (*.txt);;"));
    QCOMPARE(window.m_lineEdit_outputfile->text(), expected);
    // The directory comes from the answer itself, and the added ending has no effect on it.
    QCOMPARE(window.lastDir(), QStringLiteral("/tmp/out"));
    QCOMPARE(sinks.viewLines(), QStringList());

    // A cancelled chooser leaves the name alone.
    window.answer.clear();
    QTest::mouseClick(window.m_push_button_browse_output, Qt::LeftButton);
    QCOMPARE(window.m_lineEdit_outputfile->text(), expected);
}

void TestT1diffWidget::plotDirectoryChooser()
{
    AnsweredWindow window;
    // The test does not create this file. It needs the answer just for its directory, /tmp/fonts,
    // which becomes the last directory and with it the start of the plot chooser.
    window.answer = QStringLiteral("/tmp/fonts/a.pfb");
    QTest::mouseClick(window.m_push_button_browse_1, Qt::LeftButton);

    // First opened where the font chooser ended, then where it last ended.
    window.answer = QStringLiteral("/tmp/plots");
    QTest::mouseClick(window.m_pushButton_plot_output, Qt::LeftButton);
    // This stays with the question of the click above. After the next click the newest question is
    // another entry, so the later check calls last() again.
    const auto &q = window.questions.last();
    QCOMPARE(q.kind, QStringLiteral("dir"));
    QCOMPARE(q.caption, QStringLiteral("Select output directory for plot files"));
    QCOMPARE(q.dir, QStringLiteral("/tmp/fonts"));
    QCOMPARE(q.options, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    QCOMPARE(window.m_lineEdit_plot_output_dir->text(), QStringLiteral("/tmp/plots"));
    QCOMPARE(window.plotDir(), QStringLiteral("/tmp/plots"));

    // A cancelled chooser must change neither the field nor the stored directory. The question it
    // asked already starts at the earlier answer, /tmp/plots, and no longer at /tmp/fonts.
    window.answer.clear();
    QTest::mouseClick(window.m_pushButton_plot_output, Qt::LeftButton);
    QCOMPARE(window.questions.last().dir, QStringLiteral("/tmp/plots"));
    QCOMPARE(window.m_lineEdit_plot_output_dir->text(), QStringLiteral("/tmp/plots"));
    QCOMPARE(window.plotDir(), QStringLiteral("/tmp/plots"));
}

void TestT1diffWidget::typingSelectsSingleCharacters()
{
    T1diffWidget window;
    QTest::keyClicks(window.m_edit_single_chars, QStringLiteral("A"));
    QVERIFY(window.m_radio_single->isChecked());
    QVERIFY(!window.m_radio_cha->isChecked());

    // Emptying the list is a change too.
    window.m_radio_cha->setChecked(true);
    // The cursor stands behind the typed A, so Backspace empties the field. The radio button was
    // set back by hand just before, so that its new state can come from this change alone.
    QTest::keyClick(window.m_edit_single_chars, Qt::Key_Backspace);
    QCOMPARE(window.m_edit_single_chars->text(), QString());
    QVERIFY(window.m_radio_single->isChecked());
}

// ---- comparisons ------------------------------------------------------------

// %R stands for the report path, %P for the plot directory.
void TestT1diffWidget::inputChecksAndNameList_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("plot");
    QTest::addColumn<QString>("plotDir");
    QTest::addColumn<bool>("marks");
    QTest::addColumn<QString>("names"); // null: all characters
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("compared"); // null: no report written

    const QString a = lmFont("lmr10.pfb");
    const QString b = lmFont("lmr12.pfb");
    const QString r = QStringLiteral("%R");
    // A successful run without plots ends with these two lines in this order. Rows with plots
    // append a third line, and the row with marks but no plots puts its note in front.
    const QStringList done = {"[NOTE] Comparison is done: ", "Created logfile: %R"};
    const QStringList none;

    using L = QStringList;
    auto row = [](const char *tag, const QString &f, const QString &s2, const QString &rep, bool plot,
                  const char *dir, bool marks, const QString &list, const L &lines, const L &compared) {
        QTest::newRow(tag) << f << s2 << rep << plot << QString(dir) << marks << list << lines << compared;
    };
    // Not null, unlike the variable below. In the names column that makes a difference: null
    // leaves all characters selected, while this value selects single characters with nothing in
    // the list, which is refused.
    const QString e = QStringLiteral("");
    const QString all; // null: all characters
    row("no first font", e, b, r, false, "", false, all, L{"[ERROR] No name for first font specified !"}, none);
    row("no second font", a, e, r, false, "", false, all, L{"[ERROR] No name for second font specified !"}, none);
    row("no report", a, b, e, false, "", false, all, L{"[ERROR] No name for output log file specified !"}, none);
    row("plot without directory", a, b, r, true, "", false, all,
        L{"[ERROR] No directory for plot files specified !"}, none);
    row("only commas and blanks", a, b, r, false, "", false, QStringLiteral(" , ,, "),
        L{"[ERROR] No characters specified !"}, none);
    row("empty list", a, b, r, false, "", false, e, L{"[ERROR] No characters specified !"}, none);
    // Every input is wrong here, yet one line is expected: the checks run in a fixed order and the
    // first failure ends the attempt.
    row("first check wins", e, e, e, true, "", true, QStringLiteral(","),
        L{"[ERROR] No name for first font specified !"}, none);
    // Marks without plotting are a note and not an error. It comes before the comparison, which
    // still runs and writes its report.
    row("marks without plot", a, b, r, false, "", true, QStringLiteral("A"),
        L{"[NOTE] Cannot plot marks if plotting is not selected !"} + done, L{"A"});
    // The list is split at the commas, the blanks around each part are dropped and empty parts are
    // skipped: " A, B ,,Z " leaves A, B and Z.
    row("blanks and empty parts", a, b, r, false, "", false, QStringLiteral(" A, B ,,Z "), done,
        L{"A", "B", "Z"});
    // The test sorts the names it finds before comparing them, and capitals sort before small
    // letters, so A stands first here although a was typed first. The expected names of a row must
    // be in sorted order.
    row("case kept", a, b, r, false, "", false, QStringLiteral("a,A"), done, L{"A", "a"});
    row("plot with names", a, b, r, true, "%P", false, QStringLiteral("B"),
        done + L{"Created plot files in: %P/"}, L{"B"});
}

void TestT1diffWidget::inputChecksAndNameList()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, report);
    QFETCH(bool, plot);
    QFETCH(QString, plotDir);
    QFETCH(bool, marks);
    QFETCH(QString, names);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, compared);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString reportPath = tmp.filePath(QStringLiteral("report.txt"));
    const QString plotPath = tmp.filePath(QStringLiteral("plots"));
    QVERIFY(QDir().mkpath(plotPath));
    // Takes its text by value because replace changes the string in place; the fetched row stays
    // untouched. The paths exist only now, which is why the rows carry marks instead.
    auto fill = [&](QString s) {
        return s.replace(QLatin1String("%R"), reportPath).replace(QLatin1String("%P"), plotPath);
    };

    T1diffWidget window;
    Sinks sinks(window);
    window.m_lineEdit_first->setText(first);
    window.m_lineEdit_second->setText(second);
    window.m_lineEdit_outputfile->setText(fill(report));
    window.m_check_plot->setChecked(plot);
    window.m_lineEdit_plot_output_dir->setText(fill(plotDir));
    window.m_check_plotmarks->setChecked(marks);
    if (!names.isNull()) {
        window.m_edit_single_chars->setText(names);
        // Needed for the empty list: setting an empty field to empty is no change, so the window
        // would not select single characters by itself and all characters would be compared.
        window.m_radio_single->setChecked(true);
    }

    QTest::mouseClick(window.m_button_compare, Qt::LeftButton);

    const QByteArray text = readAll(reportPath);
    QStringList want;
    for (const QString &l : lines)
        want << fill(l);
    checkLines(sinks, want, text);
    if (QTest::currentTestFailed())
        return;
    // Null and empty count alike here. When an input is refused the report must not even be
    // created, which the empty text read above could not show, so the file's existence is checked.
    if (compared.isEmpty()) {
        QVERIFY(!QFileInfo::exists(reportPath));
        return;
    }
    QVERIFY(text.endsWith("\nEnd of report. \n"));
    QStringList got = processedNames(text);
    got.sort();
    QCOMPARE(got, compared);
    const QStringList plots = QDir(plotPath).entryList(QDir::Files);
    if (plot) {
        // A capital B is plotted to uc_B.ps, while compareFromWindow finds a small a in a.ps. The
        // prefix keeps the two cases apart on file systems that ignore case.
        QCOMPARE(plots, QStringList{"uc_B.ps"});
        // This sequence draws the little squares of the marks. The row has plotting on and marks
        // off, so it must not occur.
        QVERIFY(!readAll(plotPath + QStringLiteral("/uc_B.ps")).contains("closepath stroke"));
    } else {
        QCOMPARE(plots, QStringList());
        QVERIFY(text.contains("No plots files were created\n"));
    }
}

// The mode reaches the engine: all points are checked in mode 0, fewer with
// control points or curves left out, and the summary drops the value lists.
void TestT1diffWidget::modeFromRadioButtons()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    T1diffWidget window;
    // The order matters: the checks after the loop address the results by position, 0 for all
    // digs, 1 without control points, 2 without curves and 3 for the summary.
    const struct { QRadioButton *radio; const char *name; } modes[] = {
        {window.m_radio_all_digs, "all digs"},
        {window.m_radio_ignore_control_points, "control points"},
        {window.m_radio_ignore_curves, "curves"},
        {window.m_radio_summary, "summary"},
    };
    // The first capture is the number of points to be checked, the second the total. From "found 3
    // of 40 digs to be checked (total: 55)" it takes 40 and 55.
    static const QRegularExpression found(QStringLiteral("found \\d+ of (\\d+) digs to be checked \\(total: (\\d+)\\)"));
    QList<int> checked;
    QList<QByteArray> reports;
    for (const auto &m : modes) {
        const QString reportPath = tmp.filePath(QString::fromLatin1(m.name) + QStringLiteral(".txt"));
        window.m_lineEdit_first->setText(lmFont("lmr10.pfb"));
        window.m_lineEdit_second->setText(lmFont("lmb10.pfb"));
        window.m_lineEdit_outputfile->setText(reportPath);
        // In the first round this text is a change and selects single characters. Later rounds set
        // the same text again, and the selection stays as it was because the window is the same.
        window.m_edit_single_chars->setText(QStringLiteral("o"));
        QTest::mouseClick(m.radio, Qt::LeftButton);
        QVERIFY(m.radio->isChecked());
        QTest::mouseClick(window.m_button_compare, Qt::LeftButton);
        const QByteArray text = readAll(reportPath);
        const auto match = found.match(QString::fromLatin1(text));
        QVERIFY2(match.hasMatch(), m.name);
        checked << match.captured(1).toInt();
        // The list of reports is empty just in the first round, the one for all digs, where
        // nothing is left out and the number checked must equal the total.
        if (reports.isEmpty())
            QCOMPARE(checked.first(), match.captured(2).toInt());
        reports << text;
    }
    QVERIFY(checked[1] < checked[0]);
    QVERIFY(checked[2] < checked[0]);
    QVERIFY(checked[2] != checked[1]);
    // The summary checks as many points as the full comparison. It differs in what it prints, not
    // in what it compares.
    QCOMPARE(checked[3], checked[0]);
    // The three detailed modes end the StdVW line with a colon, the summary with a full stop, so
    // the punctuation tells the two forms of report apart.
    for (int i = 0; i < 3; ++i)
        QVERIFY(reports[i].contains("Comparing StdVW ...... different: \n"));
    QVERIFY(reports[3].contains("Comparing StdVW ...... different. \n"));
    QVERIFY(!reports[3].contains("Digs unique"));
}

void TestT1diffWidget::compareFromWindow_data()
{
    QTest::addColumn<bool>("byReturn");
    QTest::newRow("compare button") << false;
    QTest::newRow("return in the character list") << true;
}

// The main road: inputs typed into the window, a comparison with plots, the
// report on disk and the closing notes in the view and on the stream.
void TestT1diffWidget::compareFromWindow()
{
    QFETCH(bool, byReturn);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString reportPath = tmp.filePath(QStringLiteral("lmr10-lmb10.txt"));
    const QString plotPath = tmp.filePath(QStringLiteral("plots"));
    QVERIFY(QDir().mkpath(plotPath));

    T1diffWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Sinks sinks(window);
    QTest::keyClicks(window.m_lineEdit_first, lmFont("lmr10.pfb"));
    QTest::keyClicks(window.m_lineEdit_second, lmFont("lmb10.pfb"));
    QTest::keyClicks(window.m_lineEdit_outputfile, reportPath);
    QTest::keyClicks(window.m_lineEdit_plot_output_dir, plotPath);
    QTest::mouseClick(window.m_check_plot, Qt::LeftButton);
    QTest::mouseClick(window.m_check_plotmarks, Qt::LeftButton);
    QTest::mouseClick(window.m_radio_ignore_control_points, Qt::LeftButton);
    if (byReturn) {
        // Typing into the list selects single characters, and Return in this field starts the
        // comparison, so neither the radio button nor the compare button is needed on this way.
        QTest::keyClicks(window.m_edit_single_chars, QStringLiteral("A, a,zero"));
        QTest::keyClick(window.m_edit_single_chars, Qt::Key_Return);
    } else {
        // The list has not been touched on this way, so the initial choice of all characters is
        // still in force and the whole font is compared.
        QTest::mouseClick(window.m_button_compare, Qt::LeftButton);
    }

    const QByteArray text = readAll(reportPath);
    checkLines(sinks, {"[NOTE] Comparison is done: ", "Created logfile: " + reportPath,
                       "Created plot files in: " + plotPath + "/"}, text);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(text.startsWith("Orvane_Glintwell 2.0 Vesk - List differences in PostScript-T1 fonts\n"));
    QVERIFY(text.contains(QString("Plot files are stored in %1/\n").arg(plotPath).toLatin1()));
    QVERIFY(text.endsWith("\nEnd of report. \n"));
    const QStringList compared = processedNames(text);
    const QStringList plots = QDir(plotPath).entryList(QDir::Files);
    if (byReturn) {
        QCOMPARE(compared, (QStringList{"A", "a", "zero"}));
        // The directory listing is sorted by name, which puts uc_A.ps between a.ps and zero.ps,
        // away from the order of the report.
        QCOMPARE(plots, (QStringList{"a.ps", "uc_A.ps", "zero.ps"}));
    } else {
        QVERIFY(compared.size() > 800);
        // One plot file for each character compared. If two characters were written to the same
        // file name, the second would replace the first and the counts would differ.
        QCOMPARE(plots.size(), compared.size());
    }
    // Marks were asked for: each checked point gets its square.
    const QByteArray ps = readAll(plotPath + QStringLiteral("/uc_A.ps"));
    QVERIFY(ps.startsWith("%!"));
    QVERIFY(ps.count("closepath stroke") > 10);
}

void TestT1diffWidget::plotDirectorySeparator_data()
{
    QTest::addColumn<bool>("endsWithSeparator");
    QTest::newRow("separator added") << false;
    QTest::newRow("separator already there") << true;
}

void TestT1diffWidget::plotDirectorySeparator()
{
    QFETCH(bool, endsWithSeparator);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString plotPath = tmp.filePath(QStringLiteral("p"));
    QVERIFY(QDir().mkpath(plotPath));

    T1diffWidget window;
    Sinks sinks(window);
    // The same font stands on both sides. The character is plotted even though there is nothing to
    // tell apart.
    compareWith(window, lmFont("lmr10.pfb"), lmFont("lmr10.pfb"),
                tmp.filePath(QStringLiteral("r.txt")), plotPath + (endsWithSeparator ? "/" : ""),
                QStringLiteral("A"));

    // Both rows expect the same line with one slash at the end: the window adds a separator where
    // it is missing and does not double one that is there.
    QCOMPARE(sinks.viewLines().last(), "Created plot files in: " + plotPath + "/");
    QCOMPARE(QDir(plotPath).entryList(QDir::Files), QStringList{"uc_A.ps"});
    // Without a separator the plot would be called puc_A.ps and land beside the report, so the
    // parent directory must hold nothing but r.txt.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList{"r.txt"});
}

// A report that cannot be created is not announced as created, nor are plots.
void TestT1diffWidget::reportThatCannotBeCreated()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // The folder named missing is never made, so the report cannot be opened. The window is
    // expected to report this and not to create the folder.
    const QString reportPath = tmp.filePath(QStringLiteral("missing/report.txt"));

    T1diffWidget window;
    Sinks sinks(window);
    compareWith(window, lmFont("lmr10.pfb"), lmFont("lmr12.pfb"), reportPath, tmp.path());

    // The empty report makes the helper expect no progress lines in the view either: with no log
    // file the engine must not start on a character.
    checkLines(sinks, {"[NOTE] Comparison is done: ",
                       QString("[ERROR] Logfile \"%1\" could not be created.").arg(reportPath)},
               QByteArray());
    // The engine's own message comes first, before the window's closing notes, since it is handed
    // over while the comparison is still running.
    QCOMPARE(sinks.viewLines().first(), QString("logfile %1 could not be opened.").arg(reportPath));
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

void TestT1diffWidget::plotFolderThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("folder");
    // Neither can be created, not even by root.
    QTest::newRow("missing folder") << QStringLiteral("missing/plots");
    // Here file.txt is an ordinary file, made below for both rows. A path that treats it as a
    // folder cannot be created by anyone.
    QTest::newRow("below a regular file") << QStringLiteral("file.txt/plots");
}

// The engine stops at the first plot file it cannot create: the report tells
// so, and the window announces neither the report nor plots as created.
void TestT1diffWidget::plotFolderThatCannotBeWritten()
{
    QFETCH(QString, folder);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QFile file(tmp.filePath(QStringLiteral("file.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString reportPath = tmp.filePath(QStringLiteral("report.txt"));
    const QString plotPath = tmp.filePath(folder);

    T1diffWidget window;
    Sinks sinks(window);
    // Two characters are asked for so that stopping can be seen: the report must name A and no
    // longer B.
    compareWith(window, lmFont("lmr10.pfb"), lmFont("lmr12.pfb"), reportPath, plotPath,
                QStringLiteral("A, B"));

    const QByteArray text = readAll(reportPath);
    // The done note appears although the plots failed. The error line replaces both created lines,
    // and the folder is shown with the slash the window added.
    checkLines(sinks, {"[NOTE] Comparison is done: ",
                       QString("[ERROR] Plot files could not be created in \"%1/\".").arg(plotPath)},
               text);
    const QString failed = QString("plot file %1/uc_A.ps could not be opened.").arg(plotPath);
    QVERIFY(sinks.viewLines().contains(failed));
    // The message that reached the view must also stand in the report as a line of its own, so the
    // file alone explains why it ends early.
    QVERIFY(text.contains(failed.toLatin1() + "\n"));
    QCOMPARE(processedNames(text), QStringList{"A"});
    QVERIFY(text.endsWith("\nEnd of report. \n"));
}

// The engine tells of the font in the report; the window still announces it.
void TestT1diffWidget::fontThatCannotBeRead()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString reportPath = tmp.filePath(QStringLiteral("report.txt"));
    const QString missing = tmp.filePath(QStringLiteral("missing.pfb"));

    T1diffWidget window;
    Sinks sinks(window);
    // Neither a plot folder nor characters are given, so plotting stays off and all characters are
    // selected. No plot line is expected among the notes.
    compareWith(window, missing, lmFont("lmr12.pfb"), reportPath);

    const QByteArray text = readAll(reportPath);
    checkLines(sinks, {"[NOTE] Comparison is done: ", "Created logfile: " + reportPath}, text);
    // The report holds the path in the file system's encoding, so the expected bytes are built
    // with encodeName and not with toLatin1.
    QVERIFY(text.contains("+++ error reading type1-font " + QFile::encodeName(missing) + "\n"));
    QVERIFY(text.endsWith("\nEnd of report. \n"));
}

// Names outside Latin-1 and paths far beyond 255 bytes reach the files they
// name.
void TestT1diffWidget::pathsOutsideLatin1AndLong()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QString deep = tmp.path();
    // Six folders of 60 letters, each with its slash, add 366 characters. The path becomes long
    // while each single name stays below the 255 bytes that common file systems allow.
    for (int i = 0; i < 6; ++i)
        deep += QLatin1Char('/') + QString(60, QChar(QLatin1Char('d' + i)));
    const QString dir = deep + QStringLiteral("/Schrift \u0100\u0141\u20ac");
    QVERIFY(QDir().mkpath(dir));
    const QString first = dir + QStringLiteral("/erste \u0416.pfb");
    // A copy of the font gets the difficult name, and the original stands on the other side. The
    // comparison can come out identical only if the engine really opened the file of that name.
    QVERIFY(QFile::copy(lmFont("lmr10.pfb"), first));
    const QString reportPath = dir + QStringLiteral("/Bericht \u0153\u2013.txt");
    // In UTF-8 the folders give 366 bytes, the last directory 16 and the report name 18, each with
    // its slash. That makes 400, and the temporary directory in front takes the total above it.
    QVERIFY(QFile::encodeName(reportPath).size() > 400);

    T1diffWidget window;
    Sinks sinks(window);
    compareWith(window, first, lmFont("lmr10.pfb"), reportPath, dir, QStringLiteral("A"));

    const QByteArray text = readAll(reportPath);
    // The helper also compares the view with the stream, which is read back in the local 8-bit
    // encoding. These names therefore need a locale whose encoding can express them, such as
    // UTF-8.
    checkLines(sinks, {"[NOTE] Comparison is done: ", "Created logfile: " + reportPath,
                       "Created plot files in: " + dir + "/"}, text);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(text.contains(QFile::encodeName(first) + " (\"first\" font) \n"));
    QVERIFY(!text.contains("+++ error"));
    QVERIFY(text.contains("Comparing Digitizations......  identical.\n"));
    QVERIFY(QFileInfo::exists(dir + QStringLiteral("/uc_A.ps")));
}

void TestT1diffWidget::quitClosesWindow()
{
    T1diffWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Closing the only window ends the event loop.
    QTimer::singleShot(0, &window, [&window] {
        // The click waits for a timer so that it happens inside the event loop. Closing the window
        // before exec() has started would leave nothing to end the loop.
        QTest::mouseClick(window.m_button_quit, Qt::LeftButton);
    });
    // If the quit button did not end the loop, the test would wait forever. After 20 seconds this
    // ends it with 1, and the comparison with 0 below fails.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
    const int result = QCoreApplication::exec();
    QCOMPARE(result, 0);
    QVERIFY(!window.isVisible());
}

GW_QZYV_TEST_MAIN(TestT1diffWidget)

#include "tst_t1diffwidget.moc"
