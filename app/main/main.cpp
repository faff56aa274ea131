/*
 * Starts a plain QApplication, shows one empty titled window and runs the event loop.
 */
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Glintwell Vesk"));
    window.resize(860, 551);
    window.show();
    return app.exec();
}
