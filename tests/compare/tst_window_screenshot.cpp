// The started program as a person sees it: Trevo runs under Xvfb, the screen
// is taken with ImageMagick's import, the window found with xwininfo and its
// texts read back with tesseract; then the window is closed the way a window
// manager closes it.  The screenshots are kept beside the test program.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs inside xvfb-run: starts the program, waits for its window, takes the
// screen, closes the window with WM_DELETE_WINDOW and waits for the exit.
const char *const kScript = R"SH(
set -u
trevo=$1; out=$2
"$trevo" > "$out/stdout.txt" 2> "$out/stderr.txt" &
pid=$!
for i in $(seq 1 300); do
  xwininfo -name "Orvane Glintwell" > "$out/xwininfo.txt" 2>/dev/null && break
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
for i in $(seq 1 300); do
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

// Letters and digits only, lower case: OCR puts blanks and marks loosely.
QString squeezed(const QString &s)
{
    QString out;
    for (QChar c : s)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

// Text read from a part of the screen, squeezed.
QString ocr(const QImage &part, const QString &file)
{
    if (!part.scaled(part.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
             .convertToFormat(QImage::Format_Grayscale8)
             .save(file))
        return QString();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1")); // far faster on a busy machine
    p.setProcessEnvironment(env);
    // Sparse text: the labels stand apart from each other.
    p.start(QStringLiteral("tesseract"), {file, QStringLiteral("stdout"), QStringLiteral("--psm"),
                                          QStringLiteral("11")});
    if (!p.waitForFinished(120000))
        return QString();
    return squeezed(QString::fromUtf8(p.readAllStandardOutput()));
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
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("en") << QString("C.UTF-8")
                        << QStringList{"Input first PS", "Input second PS", "Output log file",
                                       "Browse ...", "Compare options", "Character selection",
                                       "Compare all digs", "Ignore control points", "Ignore curves",
                                       "Summary only", "All characters",
                                       "Single characters (comma-delimited)", "Compare", "Quit"};
    QTest::newRow("de") << QString("de_DE.UTF-8")
                        << QStringList{"Erster PS", "Zweiter PS", "Protokolldatei", "Suchen ...",
                                       "Plots erzeugen", "Vergleichsoptionen", "Zeichenauswahl",
                                       "Alle Punkte", "Ohne Kontrollpunkte", "Ohne Kurven",
                                       "Alle Zeichen", "Einzelne Zeichen (durch Komma getrennt)",
                                       "Vergleichen", "Beenden"};
}

void TestWindowScreenshot::startedProgram()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, texts);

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
    QVERIFY(run.waitForFinished(180000));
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

    // The main texts, read back from the window's pixels, and the program's
    // name from the splash.
    const QString windowText = ocr(screen.copy(wx, wy, 860, 551), tmp.filePath(QStringLiteral("window.png")));
    for (const QString &t : texts)
        QVERIFY2(windowText.contains(squeezed(t)), qPrintable(t + " not in: " + windowText));
    const QString splashText = ocr(screen.copy(QRect(at, splash.size())), tmp.filePath(QStringLiteral("splash.png")));
    QVERIFY2(splashText.contains(QLatin1String("glintwell")), qPrintable(splashText));
    QVERIFY2(splashText.contains(QLatin1String("vesk")), qPrintable(splashText));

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

QTEST_GUILESS_MAIN(TestWindowScreenshot)

#include "tst_window_screenshot.moc"
