// The started program as a person sees it: Trevo runs under Xvfb, the screen
// is taken with ImageMagick's import, the window found with xwininfo and its
// texts read back with tesseract, again and again until the screen shows what
// it should or two minutes have passed (a loaded machine paints late); then
// the window is closed the way a window manager closes it.  The last
// screenshot is kept beside the test program.
// The same window, built here offscreen in the same language, tells where
// each text is drawn by its font metrics.
#include "app/qzyvtestmain.h"
#include "compare/t1diffwidget.h"
#include "resources/startup_translation.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// Runs inside xvfb-run: starts the program, waits for its window, hands the
// display to the test (display.txt) and waits for it to be done (close), then
// closes the window with WM_DELETE_WINDOW and waits for the exit.  Each step
// goes to close.txt with its time; a close left unanswered leaves unanswered.
const char *const kScript = R"SH(
set -u
trevo=$1; out=$2; busy=$3
t0=$(date +%s%N)
# Each step of the close, with its time since the start, for the report.
note() {
  local ds=$(( ($(date +%s%N) - t0) / 100000000 ))
  printf '%5d.%d s  %s\n' $((ds / 10)) $((ds % 10)) "$*" >> "$out/close.txt"
}
"$trevo" > "$out/stdout.txt" 2> "$out/stderr.txt" &
pid=$!
note "program started (pid $pid)"
# A loaded machine starts a sanitizer build slowly: wait for the window to be
# shown for as long as the program runs (150 s at most), not a fixed while.
for i in $(seq 1 1500); do
  xwininfo -name "Orvane Glintwell" > "$out/xwininfo.txt" 2>/dev/null &&
    grep -q "Map State: IsViewable" "$out/xwininfo.txt" && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
note "window shown"
printf '%s\n%s\n' "$DISPLAY" "${XAUTHORITY:-}" > "$out/display.tmp"
mv "$out/display.tmp" "$out/display.txt"
for i in $(seq 1 3000); do
  [ -e "$out/close" ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
note "asked to close"
xwininfo -name "Orvane Glintwell" > "$out/xwininfo.txt"
win=$(sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p' "$out/xwininfo.txt")
state=$(sed -n 's/^ *Map State: //p' "$out/xwininfo.txt")
protocols=$(xprop -id "$win" WM_PROTOCOLS 2>&1 | sed 's/.*protocols *//')
note "WM_DELETE_WINDOW to $win \"Orvane Glintwell\" ($state; WM_PROTOCOLS: $protocols)"
# A busy server is played by stopping it while the close is sent.
go=
if [ "$busy" = 1 ]; then go=$out/go; mkfifo "$go"; fi
/usr/bin/python3 - "$win" ${go:+"$go"} <<'PY' >> "$out/close.txt" 2>&1 &
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(Event)]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = x.XOpenDisplay(None)
win = int(sys.argv[1], 16)
ev = Event()
ev.xclient.type = 33  # ClientMessage
ev.xclient.window = win
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
if len(sys.argv) > 2:
    open(sys.argv[2] + ".ready", "w").close()
    open(sys.argv[2]).readline()
if not x.XSendEvent(d, win, 0, 0, ctypes.byref(ev)):
    print("        XSendEvent failed")
# Synced, not just flushed: a busy server that finds a sender gone drops
# what it had not yet read from it, the close with it.
x.XSync(d, 0)
PY
sender=$!
if [ -n "$go" ]; then
  server=$(tr -d ' \n' < "/tmp/.X${DISPLAY#*:}-lock")
  for i in $(seq 1 600); do
    [ -e "$go.ready" ] && break
    kill -0 $sender 2>/dev/null || break
    sleep 0.1
  done
  kill -STOP "$server"
  note "server (pid $server) stopped"
  timeout 10 bash -c 'echo go > "$1"' - "$go"
  # A sender that does not wait for the server ends here at once.
  for i in $(seq 1 20); do
    kill -0 $sender 2>/dev/null || break
    sleep 0.1
  done
  kill -CONT "$server"
  note "server continued"
fi
wait $sender
note "sent (sender exit code $?)"
for i in $(seq 1 1200); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
  state=$(xwininfo -id "$win" 2>&1 | sed -n 's/^ *Map State: //p')
  note "program still running, window $win ${state:-gone}; killed"
  : > "$out/unanswered"
  kill $pid 2>/dev/null
fi
wait $pid
code=$?
note "program ended, exit code $code"
echo $code > "$out/exitcode.txt"
)SH";

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(f.readAll());
}

int xwininfoValue(const QString &info, const char *key)
{
    const QRegularExpression re(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(key)));
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Letters and digits only, lower case, accents dropped: OCR puts blanks,
// marks and umlaut dots loosely.  At this small size it also takes the one
// thin stroke of "1", "i" and "l" for any of them, so they count as one.
QString squeezed(const QString &s)
{
    QString out;
    for (QChar c : s.normalized(QString::NormalizationForm_KD)) {
        if (!c.isLetterOrNumber())
            continue;
        c = c.toLower();
        out += c == QLatin1Char('1') || c == QLatin1Char('i') ? QChar(QLatin1Char('l')) : c;
    }
    return out;
}

// Text read from a part of the screen, squeezed.  Sparse text (psm 11) for
// a whole picture; a single line (psm 7), made black on white first, for one
// widget's small text.
enum class Ocr { Sparse, Line };

QString ocr(const QImage &part, const QString &file, Ocr mode = Ocr::Sparse)
{
    // Padded with the part's own corner colour: tesseract misses text that
    // touches the edge.
    const int pad = mode == Ocr::Line ? 8 : 0;
    QImage img(part.size() + QSize(2 * pad, 2 * pad), QImage::Format_RGB32);
    img.fill(part.pixel(0, 0));
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            img.setPixel(x + pad, y + pad, part.pixel(x, y));
    img = img.scaled(img.size() * (mode == Ocr::Line ? 4 : 3), Qt::IgnoreAspectRatio,
                     Qt::SmoothTransformation)
              .convertToFormat(QImage::Format_Grayscale8);
    if (mode == Ocr::Line)
        for (int y = 0; y < img.height(); ++y) {
            uchar *row = img.scanLine(y);
            for (int x = 0; x < img.width(); ++x)
                row[x] = row[x] < 153 ? 0 : 255;
        }
    if (!img.save(file))
        return QString();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1")); // far faster on a busy machine
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("tesseract"), {file, QStringLiteral("stdout"), QStringLiteral("--psm"),
                                          QLatin1String(mode == Ocr::Line ? "7" : "11")});
    if (!p.waitForFinished(120000))
        return QString();
    return squeezed(QString::fromUtf8(p.readAllStandardOutput()));
}

// Where a widget draws its text, in window coordinates, as the style lays
// it out with the widget's font; a null rectangle for widgets without text.
QRect textRect(const QWidget *window, QWidget *w)
{
    QStyle *style = w->style();
    const QFontMetrics fm(w->font());
    QRect r;
    if (auto *box = qobject_cast<QGroupBox *>(w)) {
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = box->title();
        opt.textAlignment = box->alignment();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        opt.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        r = style->itemTextRect(fm, label, Qt::AlignCenter, true, box->title());
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        int align = Qt::AlignCenter;
        if (qobject_cast<QPushButton *>(w) == nullptr) {
            contents = w->inherits("QRadioButton") ? QStyle::SE_RadioButtonContents
                                                   : QStyle::SE_CheckBoxContents;
            align = Qt::AlignLeft | Qt::AlignVCenter;
        }
        r = style->itemTextRect(fm, style->subElementRect(contents, &opt, button),
                                align | Qt::TextShowMnemonic, true, button->text());
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        r = style->itemTextRect(fm, label->contentsRect(), int(label->alignment()), true, label->text());
    }
    return r.isNull() ? r : r.translated(w->mapTo(window, QPoint(0, 0)));
}

QRect geometryIn(const QWidget *window, const QWidget *w)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// The rightmost column in rows top..bottom, columns from..to-1, that holds
// a text pixel (dark on the light window); -1 when there is none.
int lastInkColumn(const QImage &img, int from, int to, int top, int bottom)
{
    int last = -1;
    for (int x = from; x < to; ++x)
        for (int y = top; y <= bottom; ++y)
            if (qGray(img.pixel(x, y)) < 128)
                last = x;
    return last;
}

// A text of the window and the part of the window it is read from.
struct TextPlace {
    QString widget;
    QString expected;
    QRect part;
};

// What the screen must show, in window coordinates where not said otherwise.
struct Expected {
    QImage splash;            // centred on the screen, over the window
    QVector<TextPlace> texts;
    QRect plotText;           // the plot label, whose ink ends where its metrics say
    QRect indicator;          // the marks box right of it
};

const QSize kScreen(1280, 1024);
const QSize kWindow(860, 551);

// The screen's part under the splash, which stays on top until clicked.
QRect splashRect(const QImage &splash)
{
    return QRect(QPoint((kScreen.width() - splash.width()) / 2, (kScreen.height() - splash.height()) / 2),
                 splash.size());
}

// Runs a tool on the program's display; false when it fails.  Its output
// and errors go to *output.
bool onDisplay(const QProcessEnvironment &env, const QString &tool, const QStringList &args,
               QString *output)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
    const bool done = p.waitForFinished(60000);
    *output = QString::fromLocal8Bit(p.readAll());
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// What is wrong with one capture of the screen, or a null string when it
// shows the whole window as expected.  Texts under the splash are not read;
// *read counts those that were.
QString screenFault(const QString &info, const QImage &screen, const Expected &e, const QString &dir,
                    int *read)
{
    *read = 0;
    const QSize size(xwininfoValue(info, "Width"), xwininfoValue(info, "Height"));
    if (size != kWindow)
        return QStringLiteral("the window is %1 x %2, not %3 x %4")
            .arg(size.width()).arg(size.height()).arg(kWindow.width()).arg(kWindow.height());
    const QPoint w(xwininfoValue(info, "Absolute upper-left X"), xwininfoValue(info, "Absolute upper-left Y"));
    if (w.x() < 0 || w.y() < 0 || !QRect(QPoint(0, 0), kScreen).contains(QRect(w, kWindow)))
        return QStringLiteral("the window lies at %1, %2, not whole on the screen").arg(w.x()).arg(w.y());
    if (screen.size() != kScreen)
        return QStringLiteral("the screenshot is %1 x %2").arg(screen.width()).arg(screen.height());

    const QRect splash = splashRect(e.splash);
    if (screen.copy(splash) != e.splash)
        return QStringLiteral("the splash is not shown whole in the middle of the screen");

    const struct {
        QPoint at;
        QColor colour;
    } pixels[] = {{{5, 5}, QColor(218, 229, 255)},
                  {{855, 546}, QColor(218, 229, 255)},
                  {{800, 43}, QColor(255, 255, 255)}};
    for (const auto &px : pixels) {
        const QPoint at = px.at + w;
        if (!splash.contains(at) && screen.pixelColor(at) != px.colour)
            return QStringLiteral("window pixel %1, %2 is %3, not %4")
                .arg(px.at.x()).arg(px.at.y()).arg(screen.pixelColor(at).name(), px.colour.name());
    }

    // Each text read whole from its own place, so that a text drawn wider
    // than its metrics is cut and not read whole.
    for (const TextPlace &t : e.texts) {
        const QRect part = t.part.translated(w);
        if (part.intersects(splash))
            continue;
        const QString text = ocr(screen.copy(part), dir + QLatin1Char('/') + t.widget + QStringLiteral(".png"),
                                 Ocr::Line);
        if (!text.contains(squeezed(t.expected)))
            return QStringLiteral("\"%1\" (%2) not in what was read there: \"%3\"").arg(t.expected, t.widget, text);
        ++*read;
    }

    // The plot label's ink ends where its metrics say, left of the marks box,
    // and the box's indicator is drawn where its rectangle says.
    const QRect plot = e.plotText.united(e.indicator).translated(w);
    if (!plot.intersects(splash)) {
        const int ink = lastInkColumn(screen, w.x() + e.plotText.left(), w.x() + e.indicator.left(),
                                      w.y() + e.plotText.top(), w.y() + e.plotText.bottom()) - w.x();
        if (qAbs(ink - e.plotText.right()) > 2)
            return QStringLiteral("the plot label's ink ends at %1, its metrics at %2")
                .arg(ink).arg(e.plotText.right());
        if (qGray(screen.pixel(w.x() + e.indicator.left(), w.y() + e.indicator.center().y())) >= 200)
            return QStringLiteral("no marks indicator at %1").arg(e.indicator.left());
    }

    // The program's name from the splash.
    const QString splashText = ocr(screen.copy(splash), dir + QStringLiteral("/splash.png"));
    for (const char *name : {"Glintwell", "Vesk"})
        if (!splashText.contains(squeezed(QLatin1String(name))))
            return QStringLiteral("%1 not read from the splash: \"%2\"").arg(QLatin1String(name), splashText);
    return QString();
}

// The last lines of a text, indented.
QString tail(const QString &text, int lines)
{
    QStringList all = text.split(QLatin1Char('\n'));
    while (!all.isEmpty() && all.last().trimmed().isEmpty())
        all.removeLast();
    if (all.isEmpty())
        return QStringLiteral("    (nothing)\n");
    QString out;
    if (all.size() > lines)
        out = QStringLiteral("    (%1 lines before)\n").arg(all.size() - lines);
    for (const QString &l : all.mid(qMax(0, all.size() - lines)))
        out += QStringLiteral("    ") + l + QLatin1Char('\n');
    return out;
}

} // namespace

class TestWindowScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void startedProgram_data();
    void startedProgram();
};

void TestWindowScreenshot::startedProgram_data()
{
    // Every text of the window by the widget that shows it.
    using Texts = QMap<QString, QString>;
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<Texts>("texts");
    // Whether the display server is held up while the close is sent: the
    // close must reach the program all the same.
    QTest::addColumn<bool>("busyServer");
    QTest::newRow("en") << QString("C.UTF-8") << QLocale::English
                        << Texts{{"label", "Input first PS Type1 font"},
                                 {"label_2", "Input second PS Type1 font"},
                                 {"label_3", "Output log file"},
                                 {"m_push_button_browse_1", "Browse ..."},
                                 {"m_push_button_browse_2", "Browse ..."},
                                 {"m_push_button_browse_output", "Browse ..."},
                                 {"m_pushButton_plot_output", "Browse ..."},
                                 {"m_check_plot", "Generate plot file(s) in"},
                                 {"m_check_plotmarks", "marks"},
                                 {"groupBox", "Compare options"},
                                 {"m_radio_all_digs", "Compare all digs"},
                                 {"m_radio_ignore_control_points", "Ignore control points"},
                                 {"m_radio_ignore_curves", "Ignore curves"},
                                 {"m_radio_summary", "Summary only"},
                                 {"groupBox_2", "Character selection"},
                                 {"m_radio_cha", "All characters"},
                                 {"m_radio_single", "Single characters (comma-delimited)"},
                                 {"m_button_compare", "Compare"},
                                 {"m_button_quit", "Quit"}}
                        << false;
    QTest::newRow("de") << QString("de_DE.UTF-8") << QLocale::German
                        << Texts{{"label", "Erster PS-Type1-Font"},
                                 {"label_2", "Zweiter PS-Type1-Font"},
                                 {"label_3", "Protokolldatei"},
                                 {"m_push_button_browse_1", "Suchen ..."},
                                 {"m_push_button_browse_2", "Suchen ..."},
                                 {"m_push_button_browse_output", "Suchen ..."},
                                 {"m_pushButton_plot_output", "Suchen ..."},
                                 {"m_check_plot", "Plots erzeugen in"},
                                 {"m_check_plotmarks", "Marke"},
                                 {"groupBox", "Vergleichsoptionen"},
                                 {"m_radio_all_digs", "Alle Punkte"},
                                 {"m_radio_ignore_control_points", "Ohne Kontrollpunkte"},
                                 {"m_radio_ignore_curves", "Ohne Kurven"},
                                 {"m_radio_summary", "Nur \u00dcbersicht"},
                                 {"groupBox_2", "Zeichenauswahl"},
                                 {"m_radio_cha", "Alle Zeichen"},
                                 {"m_radio_single", "Einzelne Zeichen (durch Komma getrennt)"},
                                 {"m_button_compare", "Vergleichen"},
                                 {"m_button_quit", "Beenden"}}
                        << true;
}

void TestWindowScreenshot::startedProgram()
{
    using Texts = QMap<QString, QString>;
    QFETCH(QString, lang);
    QFETCH(QLocale::Language, language);
    QFETCH(Texts, texts);
    QFETCH(bool, busyServer);

    const QString build = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    const QString trevo = build + QStringLiteral("/Trevo");
    QVERIFY2(QFileInfo(trevo).isExecutable(), qPrintable("program not built: " + trevo));
    for (const char *tool : {"xvfb-run", "xwininfo", "import", "tesseract"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);

    // The same window here, in the same language, for where its texts lie.
    QTranslator translator;
    QVERIFY(translator.load(startupTranslationName(trevo, language), build));
    QCoreApplication::installTranslator(&translator);
    T1diffWidget window;
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(window.size(), kWindow);

    // Each text lies whole inside its own widget and clear of every other
    // widget, by the font metrics.
    Expected expected;
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const QRect text = textRect(&window, w);
        if (text.isNull())
            continue;
        QVERIFY2(texts.contains(w->objectName()), qPrintable("no text expected for " + w->objectName()));
        const QString want = texts.value(w->objectName());
        const QRect own = geometryIn(&window, w);
        QVERIFY2(own.contains(text), qPrintable(want + " runs out of its widget"));
        for (QWidget *other : widgets)
            if (other != w && !other->isAncestorOf(w) && other->isVisibleTo(&window))
                QVERIFY2(!geometryIn(&window, other).intersects(text),
                         qPrintable(want + " lies under " + other->objectName()));
        expected.texts.append({w->objectName(), want, text.adjusted(-2, -2, 2, 2) & own});
    }
    QCOMPARE(expected.texts.size(), texts.size());

    // The plot label ends left of the marks box.
    expected.plotText = textRect(&window, window.m_check_plot);
    QStyleOptionButton marks;
    marks.initFrom(window.m_check_plotmarks);
    expected.indicator = window.style()
                             ->subElementRect(QStyle::SE_CheckBoxIndicator, &marks, window.m_check_plotmarks)
                             .translated(geometryIn(&window, window.m_check_plotmarks).topLeft());
    QVERIFY2(expected.plotText.right() < expected.indicator.left(),
             qPrintable(QStringLiteral("label ends at %1, indicator starts at %2")
                            .arg(expected.plotText.right()).arg(expected.indicator.left())));

    // The splash shows our image.
    expected.splash = QImage(QStringLiteral(GW_SOURCE_DIR "/resources/images/Glintwell_Vesk.png"))
                          .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(expected.splash.size(), QSize(382, 320));

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString script = tmp.filePath(QStringLiteral("run.sh"));
    {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kScript);
    }

    // Started like the run script starts it: from the build directory,
    // where its translations lie.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.path());
    // No GL on the virtual screen: its driver leaves leaks behind that the
    // sanitizer cannot name.
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    env.insert(QStringLiteral("LANG"), lang);
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.remove(QStringLiteral("LANGUAGE"));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(build);
    run.start(QStringLiteral("xvfb-run"),
              {QStringLiteral("-a"), QStringLiteral("-s"),
               QStringLiteral("-screen 0 %1x%2x24").arg(kScreen.width()).arg(kScreen.height()),
               QStringLiteral("bash"), script, trevo, tmp.path(), QLatin1String(busyServer ? "1" : "0")});
    QVERIFY(run.waitForStarted());

    // The script hands over the display once the window is shown or the
    // program has ended.
    const QString displayFile = tmp.filePath(QStringLiteral("display.txt"));
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(displayFile) && run.state() != QProcess::NotRunning && clock.elapsed() < 290000)
        run.waitForFinished(100);
    const QStringList display = readText(displayFile).split(QLatin1Char('\n'));
    QProcessEnvironment xenv = QProcessEnvironment::systemEnvironment();
    xenv.insert(QStringLiteral("DISPLAY"), display.value(0));
    xenv.insert(QStringLiteral("XAUTHORITY"), display.value(1));

    // Take the screen until it shows what it should: a loaded machine may
    // show the window long before it has painted it.
    const QString shotPath = tmp.filePath(QStringLiteral("screen.png"));
    QString fault = QStringLiteral("the display was never handed over");
    QString info;
    int captures = 0;
    int read = 0;
    clock.restart();
    if (!display.value(0).isEmpty()) {
        do {
            if (captures++ > 0)
                run.waitForFinished(1000);
            QString imported;
            if (!onDisplay(xenv, QStringLiteral("xwininfo"),
                           {QStringLiteral("-name"), QStringLiteral("Orvane Glintwell")}, &info))
                fault = QStringLiteral("xwininfo found no window");
            else if (!onDisplay(xenv, QStringLiteral("import"),
                                {QStringLiteral("-window"), QStringLiteral("root"), shotPath}, &imported))
                fault = QStringLiteral("import failed: ") + imported.trimmed();
            else
                fault = screenFault(info, QImage(shotPath).convertToFormat(QImage::Format_RGB32), expected,
                                    tmp.path(), &read);
        } while (!fault.isNull() && run.state() != QProcess::NotRunning && clock.elapsed() < 120000);
    }
    const qint64 waited = clock.elapsed();
    qInfo("%d capture(s) in %.1f s; %d of %d texts read, the others under the splash", captures,
          waited / 1000.0, read, int(expected.texts.size()));

    {
        QFile close(tmp.filePath(QStringLiteral("close")));
        QVERIFY(close.open(QIODevice::WriteOnly));
    }
    const bool ended = run.waitForFinished(290000);

    const QString artifact = QCoreApplication::applicationDirPath()
        + QStringLiteral("/tst_window_screenshot_%1.png").arg(QString::fromLatin1(QTest::currentDataTag()));
    QFile::remove(artifact);
    const bool kept = QFile::copy(shotPath, artifact);
    const QString exitCode = readText(tmp.filePath(QStringLiteral("exitcode.txt"))).trimmed();
    const QString closeSteps = readText(tmp.filePath(QStringLiteral("close.txt")));
    if (!fault.isNull() || !ended || run.exitCode() != 0 || exitCode != QLatin1String("0")) {
        const bool unanswered = QFile::exists(tmp.filePath(QStringLiteral("unanswered")));
        const QString seen = (fault.isNull() ? QStringLiteral("the screen showed the window") : fault)
            + QLatin1String(unanswered ? "; the program did not answer the close request" : "")
            + QStringLiteral("\n  after %1 capture(s) in %2 s").arg(captures).arg(waited / 1000.0, 0, 'f', 1)
            + QStringLiteral("\n  xwininfo:\n") + tail(info, 40)
            + QStringLiteral("  program exit code: %1\n").arg(exitCode.isEmpty() ? QStringLiteral("none") : exitCode)
            + QStringLiteral("  the close, by time since the start:\n") + tail(closeSteps, 20)
            + QStringLiteral("  program standard error:\n")
            + tail(readText(tmp.filePath(QStringLiteral("stderr.txt"))), 60)
            + QStringLiteral("  xvfb-run: %1, exit code %2, standard error:\n")
                  .arg(QLatin1String(ended ? "ended" : "still running")).arg(run.exitCode())
            + tail(QString::fromLocal8Bit(run.readAllStandardError()), 20)
            + QStringLiteral("  screenshot: %1").arg(kept ? artifact : QStringLiteral("none taken"));
        QFAIL(qPrintable(seen));
    }

    // Standard output got the open note and, once the window was closed,
    // the close note; the program ended normally.
    const QStringList out = readText(tmp.filePath(QStringLiteral("stdout.txt"))).split(QLatin1Char('\n'));
    QCOMPARE(out.size(), 3);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[NOTE\\] Open log for Glintwell Vesk 2\\.1\\.000  on .+\\.$"))
                 .match(out[0]).hasMatch(), qPrintable(out[0]));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[NOTE\\] Close log for Glintwell Vesk 2\\.1\\.000  on .+\\.$"))
                 .match(out[1]).hasMatch(), qPrintable(out[1]));
    QCOMPARE(out[2], QString());
}

GW_QZYV_TEST_MAIN(TestWindowScreenshot)

#include "tst_window_screenshot.moc"
