// The start-up translation: its file name by executable and language, and
// loading it from the current directory with .qm files built by lrelease.
#include "app/qzyvtestmain.h"
#include "compare/t1diffwidget.h"
#include "resources/startup_translation.h"

#include <QDir>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// Checks how the name of the start-up translation is built and what loading it does to the
// window's texts. The name rows call startupTranslationName directly. The load rows run lrelease
// on the .ts sources into a temporary directory, make that the current directory while loading,
// then install the translator and build a window to read its texts. The .qm files carry the name
// of the running test executable, because that path is what the loader is given.
class TestStartupTranslation : public QObject
{
    Q_OBJECT

private slots:
    void translationName_data();
    void translationName();
    void loadFromWorkingDirectory_data();
    void loadFromWorkingDirectory();

private:
    static QString lrelease();
};

void TestStartupTranslation::translationName_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QString>("expected");

    QTest::newRow("German") << QString("/opt/gw/Trevo") << QLocale::German << QString("Trevo_de");
    QTest::newRow("English") << QString("/opt/gw/Trevo") << QLocale::English << QString("Trevo_en");
    QTest::newRow("French takes English") << QString("/opt/gw/Trevo") << QLocale::French << QString("Trevo_en");
    QTest::newRow("Japanese takes English") << QString("Trevo") << QLocale::Japanese << QString("Trevo_en");
    QTest::newRow("C locale takes English") << QString("Trevo") << QLocale::C << QString("Trevo_en");
    // The file name is cut at its first dot, not its last: Trevo.1.exe gives Trevo, not Trevo.1.
    QTest::newRow("up to the first dot") << QString("/opt/gw/Trevo.1.exe") << QLocale::German << QString("Trevo_de");
    // Cutting the whole path at its first dot would leave /opt/gw, so the directory has to come
    // off first.
    QTest::newRow("dot in the directory") << QString("/opt/gw.2/Trevo") << QLocale::German << QString("Trevo_de");
}

void TestStartupTranslation::translationName()
{
    QFETCH(QString, executable);
    QFETCH(QLocale::Language, language);
    QFETCH(QString, expected);
    QCOMPARE(startupTranslationName(executable, language), expected);
}

QString TestStartupTranslation::lrelease()
{
    // The tool of the Qt in use is preferred to one found on the search path. With neither, the
    // result is empty and the caller fails with a message.
    const QString inQt = QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/lrelease");
    if (QFileInfo(inQt).isExecutable())
        return inQt;
    return QStandardPaths::findExecutable(QStringLiteral("lrelease"));
}

void TestStartupTranslation::loadFromWorkingDirectory_data()
{
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QStringList>("built"); // suffixes of the .qm files in the directory
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("compareText");
    QTest::addColumn<QString>("firstLabel");

    const QString en = QStringLiteral("Compare");
    const QString enLabel = QStringLiteral("Input first PS Type1 font");
    QTest::newRow("German") << QLocale::German << QStringList{"de", "en"} << true
                            << QString("Vergleichen") << QString("Erster PS-Type1-Font");
    QTest::newRow("English") << QLocale::English << QStringList{"de", "en"} << true << en << enLabel;
    QTest::newRow("Italian reads the English file") << QLocale::Italian << QStringList{"en"} << true << en << enLabel;
    // German has a name of its own, so a missing German file does not fall back to the English
    // one. Loading reports false and the window shows its source texts.
    QTest::newRow("German file missing") << QLocale::German << QStringList{"en"} << false << en << enLabel;
    QTest::newRow("English file missing") << QLocale::English << QStringList{"de"} << false << en << enLabel;
}

void TestStartupTranslation::loadFromWorkingDirectory()
{
    QFETCH(QLocale::Language, language);
    QFETCH(QStringList, built);
    QFETCH(bool, loaded);
    QFETCH(QString, compareText);
    QFETCH(QString, firstLabel);

    const QString tool = lrelease();
    QVERIFY2(!tool.isEmpty(), "lrelease not found");
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString exe = QCoreApplication::applicationFilePath();
    // Same cut as in the name rule: an executable called x.exe needs x_de.qm and x_en.qm, although
    // the sources are called Trevo.
    const QString base = QFileInfo(exe).fileName().section(QLatin1Char('.'), 0, 0);
    for (const QString &suffix : built) {
        const QString ts = QStringLiteral(GW_SOURCE_DIR "/resources/Trevo_%1.ts").arg(suffix);
        const QString qm = tmp.filePath(base + QStringLiteral("_") + suffix + QStringLiteral(".qm"));
        QProcess p;
        p.start(tool, {QStringLiteral("-silent"), ts, QStringLiteral("-qm"), qm});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFileInfo::exists(qm));
    }
    // The program's own directory is not searched: only the current one.
    const QString oldDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tmp.path()));

    QTranslator translator;
    const bool ok = loadStartupTranslation(translator, exe, language);
    // Restored before the first check of the result, since a failing QCOMPARE returns at once and
    // would leave the process in a directory that is about to be removed.
    QVERIFY(QDir::setCurrent(oldDir));
    QCOMPARE(ok, loaded);
    // Installed even if loading failed, to show that an unloaded translator leaves the source
    // texts alone. It must come before the window, whose texts are read right after construction.
    QCoreApplication::installTranslator(&translator);
    {
        T1diffWidget window;
        QCOMPARE(window.m_button_compare->text(), compareText);
        QCOMPARE(window.label->text(), firstLabel);
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvane Glintwell"));
    }
    QCoreApplication::removeTranslator(&translator);
}

GW_QZYV_TEST_MAIN(TestStartupTranslation)

#include "tst_startup_translation.moc"
