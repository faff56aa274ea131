/*
 * Starts the GUI: it shows a splash image, loads the translation for the system language, opens
 * the single main window and runs the event loop. The log goes to standard output and to the
 * window's edit field, and is closed after the loop while that window still exists.
 */
#include "app/qzyvapplication.h"
#include "compare/t1diffwidget.h"
#include "resources/startup_translation.h"

#include <QLocale>
#include <QPixmap>
#include <QSplashScreen>
#include <QTranslator>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    // Declared first so that it outlives the application: it stays
    // installed until the process ends.
    std::unique_ptr<QTranslator> translator;

    QZYVApplication app(argc, argv);

    QPixmap pixmap(QStringLiteral(":/images/Glintwell_Vesk.png"));
    QSplashScreen splash(pixmap);
    splash.show();

    translator.reset(new QTranslator);
    loadStartupTranslation(*translator, QCoreApplication::applicationFilePath(),
                           QLocale::system().language());
    app.installTranslator(translator.get());

    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Glintwell Vesk"));
    app.version = QStringLiteral("2.1");
    app.build = QStringLiteral(".000");
    app.suffix = QString();

    // Built after the translator is installed, so texts the constructor passes through tr() can
    // already be translated.
    T1diffWidget window;
    window.show();
    splash.raise();

    app.setLogStream(stdout);
    app.setLogWidget(window.m_log_edit);

    const int result = app.exec();

    app.closeAllLogs();
    return result;
}
