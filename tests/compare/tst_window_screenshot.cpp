// The started program as a person sees it: Trevo runs under Xvfb, the screen
// is taken with ImageMagick's import, the window found with xwininfo and its
// texts read back with tesseract; then the window is closed the way a window
// manager closes it.  The screenshots are kept beside the test program.
// The same window, built here offscreen in the same language, tells where
// each text is drawn by its font metrics.
#include "app/qzyvtestmain.h"
#include "compare/t1diffwidget.h"
#include "resources/startup_translation.h"

#include <QAbstractButton>
#include <QDir>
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

// Runs inside xvfb-run: starts the program, waits for its window, takes the
// screen, closes the window with WM_DELETE_WINDOW and waits for the exit.
const char *const kScript = R"SH(
set -u
trevo=$1; out=$2
"$trevo" > "$out/stdout.txt" 2> "$out/stderr.txt" &
pid=$!
# A loaded machine starts a sanitizer build slowly: wait for the window to be
# shown for as long as the program runs (150 s at most), not a fixed while.
for i in $(seq 1 1500); do
  xwininfo -name "Orvane Glintwell" > "$out/xwininfo.txt" 2>/dev/null &&
    grep -q "Map State: IsViewable" "$out/xwininfo.txt" && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
sleep 2
xwininfo -name "Orvane Glintwell" > "$out/xwininfo.txt"
import -window root "$out/screen.png"
win=$(sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p' "$out/xwininfo.txt")
/usr/bin/python3 - "$win" <<'PY'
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
x.XFlush.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
win = int(sys.argv[1], 16)
ev = Event()
ev.xclient.type = 33  # ClientMessage
ev.xclient.window = win
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, win, 0, 0, ctypes.byref(ev))
x.XFlush(d)
PY
for i in $(seq 1 1200); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
kill $pid 2>/dev/null
wait $pid
echo $? > "$out/exitcode.txt"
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
                                 {"m_button_quit", "Quit"}};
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
                                 {"m_button_quit", "Beenden"}};
}

void TestWindowScreenshot::startedProgram()
{
    using Texts = QMap<QString, QString>;
    QFETCH(QString, lang);
    QFETCH(QLocale::Language, language);
    QFETCH(Texts, texts);

    const QString build = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    const QString trevo = build + QStringLiteral("/Trevo");
    QVERIFY2(QFileInfo(trevo).isExecutable(), qPrintable("program not built: " + trevo));
    for (const char *tool : {"xvfb-run", "xwininfo", "import", "tesseract"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);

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
              {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
               QStringLiteral("bash"), script, trevo, tmp.path()});
    QVERIFY(run.waitForFinished(290000));
    QCOMPARE(run.exitCode(), 0);

    const QString shotPath = tmp.filePath(QStringLiteral("screen.png"));
    const QString artifact = QCoreApplication::applicationDirPath()
        + QStringLiteral("/tst_window_screenshot_%1.png").arg(QString::fromLatin1(QTest::currentDataTag()));
    QFile::remove(artifact);
    QVERIFY2(QFile::copy(shotPath, artifact), qPrintable(readText(tmp.filePath("stderr.txt"))));

    // The window: its size and place on the screen.
    const QString info = readText(tmp.filePath(QStringLiteral("xwininfo.txt")));
    QCOMPARE(xwininfoValue(info, "Width"), 860);
    QCOMPARE(xwininfoValue(info, "Height"), 551);
    const int wx = xwininfoValue(info, "Absolute upper-left X");
    const int wy = xwininfoValue(info, "Absolute upper-left Y");
    QVERIFY(wx >= 0 && wy >= 0);

    const QImage screen = QImage(shotPath).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(screen.size(), QSize(1280, 1024));
    QCOMPARE(screen.pixelColor(wx + 5, wy + 5), QColor(218, 229, 255));
    QCOMPARE(screen.pixelColor(wx + 855, wy + 546), QColor(218, 229, 255));
    QCOMPARE(screen.pixelColor(wx + 800, wy + 43), QColor(255, 255, 255));

    // The splash lies on top, centred on the screen, showing our image.
    const QImage splash = QImage(QStringLiteral(GW_SOURCE_DIR "/resources/images/Glintwell_Vesk.png"))
                              .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(splash.size(), QSize(382, 320));
    const QPoint at((1280 - 382) / 2, (1024 - 320) / 2);
    QCOMPARE(screen.copy(QRect(at, splash.size())), splash);

    // The same window here, in the same language, for where its texts lie.
    QTranslator translator;
    QVERIFY(translator.load(startupTranslationName(trevo, language), build));
    QCoreApplication::installTranslator(&translator);
    T1diffWidget window;
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(window.size(), QSize(860, 551));

    // Each text lies whole inside its own widget and clear of every other
    // widget, by the font metrics; and OCR reads it whole from that widget's
    // part of the screen.
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    int checked = 0;
    for (QWidget *w : widgets) {
        const QRect text = textRect(&window, w);
        if (text.isNull())
            continue;
        QVERIFY2(texts.contains(w->objectName()), qPrintable("no text expected for " + w->objectName()));
        const QString expected = texts.value(w->objectName());
        const QRect own = geometryIn(&window, w);
        QVERIFY2(own.contains(text), qPrintable(expected + " runs out of its widget"));
        for (QWidget *other : widgets)
            if (other != w && !other->isAncestorOf(w) && other->isVisibleTo(&window))
                QVERIFY2(!geometryIn(&window, other).intersects(text),
                         qPrintable(expected + " lies under " + other->objectName()));
        // Read from the text's own place, so that a text drawn wider than
        // its metrics is cut and not read whole.
        const QRect part = text.adjusted(-2, -2, 2, 2) & own;
        const QString read = ocr(screen.copy(part.translated(wx, wy)),
                                 tmp.filePath(w->objectName() + QStringLiteral(".png")), Ocr::Line);
        QVERIFY2(read.contains(squeezed(expected)), qPrintable(expected + " not in: " + read));
        ++checked;
    }
    QCOMPARE(checked, texts.size());

    // The plot label ends left of the marks box: its ink on the screen ends
    // where its metrics say, and the marks indicator starts to the right.
    const QRect plotText = textRect(&window, window.m_check_plot);
    QStyleOptionButton marks;
    marks.initFrom(window.m_check_plotmarks);
    const QRect indicator = window.style()
                                ->subElementRect(QStyle::SE_CheckBoxIndicator, &marks, window.m_check_plotmarks)
                                .translated(geometryIn(&window, window.m_check_plotmarks).topLeft());
    const int ink = lastInkColumn(screen, wx + plotText.left(), wx + indicator.left(),
                                  wy + plotText.top(), wy + plotText.bottom()) - wx;
    QVERIFY2(qAbs(ink - plotText.right()) <= 2,
             qPrintable(QStringLiteral("ink ends at %1, metrics at %2").arg(ink).arg(plotText.right())));
    QVERIFY2(plotText.right() < indicator.left(),
             qPrintable(QStringLiteral("label ends at %1, indicator starts at %2")
                            .arg(plotText.right()).arg(indicator.left())));
    // The indicator is drawn where its rectangle says.
    QVERIFY(qGray(screen.pixel(wx + indicator.left(), wy + indicator.center().y())) < 200);

    // The program's name from the splash.
    const QString splashText = ocr(screen.copy(QRect(at, splash.size())), tmp.filePath(QStringLiteral("splash.png")));
    QVERIFY2(splashText.contains(squeezed(QStringLiteral("Glintwell"))), qPrintable(splashText));
    QVERIFY2(splashText.contains(squeezed(QStringLiteral("Vesk"))), qPrintable(splashText));

    // Standard output got the open note and, once the window was closed,
    // the close note; the program ended normally.
    const QStringList out = readText(tmp.filePath(QStringLiteral("stdout.txt"))).split(QLatin1Char('\n'));
    QCOMPARE(out.size(), 3);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[NOTE\\] Open log for Glintwell Vesk 2\\.1\\.000  on .+\\.$"))
                 .match(out[0]).hasMatch(), qPrintable(out[0]));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[NOTE\\] Close log for Glintwell Vesk 2\\.1\\.000  on .+\\.$"))
                 .match(out[1]).hasMatch(), qPrintable(out[1]));
    QCOMPARE(out[2], QString());
    QCOMPARE(readText(tmp.filePath(QStringLiteral("exitcode.txt"))).trimmed(), QStringLiteral("0"));
}

GW_QZYV_TEST_MAIN(TestWindowScreenshot)

#include "tst_window_screenshot.moc"
