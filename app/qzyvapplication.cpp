/*
 * Routes each message through dispatchMessage() to the attached sinks, where each writer decides
 * by the message level whether to pass it on. Attaching a sink first detaches the one before it,
 * so a sink gets a closing note when it is replaced and an opening note when it is set. The static
 * entry points look up the running application object and do without it when there is none of this
 * class. The rest of the code looks after the printer, the translator, the clip ring's change
 * signals and the deferred handling of the command line.
 */
#include "app/qzyvapplication.h"

#include "app/qzyvlogview.h"
#include "app/qzyvmessenger.h"
#include "app/qzyvsettingsstore.h"

#include <QDateTime>
#include <QLocale>
#include <QMessageBox>
#include <QPrinter>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextStream>
#include <QTranslator>

#include <clocale>

// The base constructor runs first and takes the options Qt knows out of argc, so the copy in
// m_argc counts what is left. The locale call in the body must also stay behind it, because on
// Unix QApplication sets the locale from the environment.
QZYVApplication::QZYVApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_argc(argc)
    , m_argv(argv)
{
    m_printer = new QPrinter(QPrinter::HighResolution);
    m_printer->setPageMargins(QMarginsF(20, 10, 10, 10), QPageLayout::Millimeter);
    m_clipRing.resize(50);
    // Decimal numbers read and written by the run-time library use ".".
    std::setlocale(LC_NUMERIC, "C");
    // Both ring signals feed the one clipboardChanged() signal, so a listener is told of a new
    // current entry and of changed data alike.
    connect(&m_clipRing, &QZYVClipRing::clipboardCurrentChanged, this, &QZYVApplication::clipboardChanged);
    connect(&m_clipRing, &QZYVClipRing::clipboardDataChanged, this, &QZYVApplication::clipboardChanged);
    connect(this, &QGuiApplication::applicationStateChanged, this, &QZYVApplication::onApplicationStateChanged);
}

QZYVApplication::~QZYVApplication()
{
    settingsStore.reset();
    // Comes before the deletions below: the closing notes are translated texts, and the own
    // messenger may be one of the sinks that receive them. Deleting the translator by hand also
    // removes it from this object's children, so it is not deleted a second time.
    closeAllLogs();
    delete m_ownTranslator;
    // The guard is null when the messenger's parent already deleted it.
    delete m_ownMessenger.data();
    delete m_printer;
}

// ---- reporting --------------------------------------------------------

void QZYVApplication::message(const QString &text, bool newline)
{
    // The cast fails without an application object and also with one of another class, such as a
    // plain QApplication; the text then goes to standard output.
    if (QZYVApplication *app = qobject_cast<QZYVApplication *>(QCoreApplication::instance())) {
        app->dispatchMessage(text, newline);
        return;
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    if (newline)
        std::fputc('\n', stdout);
}

int QZYVApplication::message(const char *text, int newline)
{
    // A null text counts as empty. One trailing line feed is dropped when a new line is asked for,
    // so "abc\n" with newline set ends in one line break and not two.
    QString s = QString::fromUtf8(text ? text : "");
    if (newline && s.endsWith(QLatin1Char('\n')))
        s.chop(1);
    message(s, newline != 0);
    return 0;
}

int QZYVApplication::compareMessageCallback(void *, const char *text)
{
    return message(text, 1);
}

void QZYVApplication::setQuietMessages()
{
    // Level 1 still feeds the log file and the stream, which need a level above 0, but stops the
    // status bar and the text view, which need one above 1.
    if (QZYVApplication *app = qobject_cast<QZYVApplication *>(QCoreApplication::instance()))
        app->setMessageLevel(1);
}

void QZYVApplication::setNormalMessages()
{
    if (QZYVApplication *app = qobject_cast<QZYVApplication *>(QCoreApplication::instance()))
        app->setMessageLevel(2);
}

void QZYVApplication::reopenAllLogs()
{
    if (QZYVApplication *app = qobject_cast<QZYVApplication *>(QCoreApplication::instance()))
        app->reopenLogs();
}

void QZYVApplication::dispatchMessage(const QString &text, bool newline)
{
    writeLogFile(text, newline);
    writeLogStream(text, newline);
    writeStatusBar(text, newline);
    writeLogWidget(text, newline);
    writeMessenger(text, newline);
    // Counts the message even when no sink took it; setMessageLevel() uses the count to tell
    // whether anything arrived in the quiet phase.
    ++m_messageCount;
}

void QZYVApplication::writeLogFile(const QString &text, bool newline)
{
    if (!m_logFile || m_messageLevel <= 0)
        return;
    // The local stream flushes into the file when it goes out of scope, so nothing waits in it
    // between two calls.
    QTextStream stream(m_logFile);
    stream << text;
    if (newline)
        stream << '\n';
}

void QZYVApplication::writeLogStream(const QString &text, bool newline)
{
    if (!m_logStream || m_messageLevel <= 0)
        return;
    std::fputs(text.toLocal8Bit().constData(), m_logStream);
    if (newline)
        std::fputc('\n', m_logStream);
}

void QZYVApplication::writeStatusBar(const QString &text, bool newline)
{
    // Text without a line end is collected, so "50" followed by "%" shows "50%". Of a text with
    // line feeds the part after the last one stays: "a\nb" leaves "b". Collecting goes on while no
    // bar is attached or the level is low.
    m_pendingStatus += text;
    const int lf = m_pendingStatus.lastIndexOf(QLatin1Char('\n'));
    if (lf >= 0)
        m_pendingStatus.remove(0, lf + 1);
    // The message stays for 600000 ms, ten minutes, unless another replaces it. Empty text is held
    // back because it would wipe what the bar shows.
    if (m_statusBar && m_messageLevel > 1 && !m_pendingStatus.isEmpty())
        m_statusBar->showMessage(m_pendingStatus, 600000);
    if (newline)
        m_pendingStatus.clear();
}

void QZYVApplication::writeLogWidget(const QString &text, bool newline)
{
    if (!m_logWidget || m_messageLevel <= 1)
        return;
    // insertPlainText() writes at the cursor and replaces a selection, so the cursor is moved to
    // the end first, wherever the user has left it.
    QTextCursor cursor = m_logWidget->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_logWidget->setTextCursor(cursor);
    m_logWidget->insertPlainText(text);
    if (newline)
        m_logWidget->insertPlainText(QStringLiteral("\n"));
    m_logWidget->ensureCursorVisible();
    // Paints at once instead of waiting for the event loop, so progress shows during a long
    // operation.
    m_logWidget->viewport()->repaint();
}

void QZYVApplication::writeMessenger(const QString &text, bool newline)
{
    if (!m_messenger)
        return;
    QZYVLogView *view = m_messenger->m_logview;
    // The messenger gets text at every level. The level only adds 4 to the flags and scrolls to
    // the last line: a full line is sent with 7 at level 2 and with 3 at level 1.
    const bool normal = m_messageLevel >= 2;
    int flags = newline ? 3 : 1;
    if (normal)
        flags |= 4;
    view->putText(text, flags);
    if (normal && view->lineCount() > 0)
        view->ensureLineVisible(view->lineCount() - 1);
}

void QZYVApplication::setMessageLevel(int level)
{
    if (level == m_messageLevel)
        return;
    // Dropping below 2 starts a new count. After a change from 2 to 1 and three messages the count
    // is 3, so going back to 2 triggers the refresh; with no message in between it stays 0 and
    // nothing is sent.
    if (level < 2 && m_messageLevel > 1)
        m_messageCount = 0;
    // Refresh under the level still in force before raising it.
    if (level >= 2 && m_messageCount != 0)
        dispatchMessage(QString(), false);
    m_messageLevel = level;
}

QString QZYVApplication::title() const
{
    // The four texts are filled in by one arg() call, so a percent sign inside one of them is not
    // mistaken for a place to fill.
    return tr("%1 %2%3 %4").arg(applicationName(), version, build, suffix);
}

QString QZYVApplication::openLogNote() const
{
    return tr("[NOTE] Open log for %1 on %2.").arg(title(), QDateTime::currentDateTime().toString());
}

QString QZYVApplication::closeLogNote() const
{
    return tr("[NOTE] Close log for %1 on %2.").arg(title(), QDateTime::currentDateTime().toString());
}

// ---- sinks -------------------------------------------------------------

void QZYVApplication::setLogFile(const QString &fileName)
{
    // The old file is closed before the new one is tried, so a failed open leaves no log file at
    // all. Opening truncates, also when the same name is set again.
    if (m_logFile)
        closeLogFile(m_logFile->fileName());
    m_logFile = new QFile(fileName);
    if (!m_logFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        delete m_logFile;
        m_logFile = nullptr;
        return;
    }
    writeLogFile(openLogNote(), true);
}

void QZYVApplication::closeLogFile(const QString &fileName)
{
    // Names are compared as plain strings: another spelling of the same path does not close the
    // file. The note has to be written before the delete, which closes the file.
    if (!m_logFile || m_logFile->fileName() != fileName)
        return;
    writeLogFile(closeLogNote(), true);
    delete m_logFile;
    m_logFile = nullptr;
}

void QZYVApplication::setLogStream(FILE *stream)
{
    // Passing the current stream makes the match in unsetLogStream() succeed. A null stream just
    // detaches, since the opening note is then dropped. The stream itself is not closed here.
    unsetLogStream(m_logStream);
    m_logStream = stream;
    writeLogStream(openLogNote(), true);
}

void QZYVApplication::unsetLogStream(FILE *stream)
{
    if (!m_logStream || stream != m_logStream)
        return;
    writeLogStream(closeLogNote(), true);
    m_logStream = nullptr;
}

void QZYVApplication::setStatusBar(QStatusBar *bar)
{
    unsetStatusBar(m_statusBar);
    m_statusBar = bar;
    writeStatusBar(openLogNote(), true);
}

void QZYVApplication::unsetStatusBar(QStatusBar *bar)
{
    // A bar that is no longer the current one is ignored, so a window that detaches late cannot
    // remove the bar that replaced its own. The other unset methods follow the same rule.
    if (!m_statusBar || bar != m_statusBar)
        return;
    writeStatusBar(closeLogNote(), true);
    m_statusBar = nullptr;
}

void QZYVApplication::setLogWidget(QTextEdit *view)
{
    unsetLogWidget(m_logWidget);
    m_logWidget = view;
    // The view starts empty. When the same view is set again, its closing note is cleared away
    // with the older text.
    if (m_logWidget)
        m_logWidget->clear();
    writeLogWidget(openLogNote(), true);
}

void QZYVApplication::unsetLogWidget(QTextEdit *view)
{
    if (!m_logWidget || view != m_logWidget)
        return;
    writeLogWidget(closeLogNote(), true);
    m_logWidget = nullptr;
}

void QZYVApplication::setMessenger(QZYVMessenger *messenger)
{
    unsetMessenger(m_messenger);
    m_messenger = messenger;
    // This empty text carries neither of the flags 1 and 2 that writeMessenger() uses, just 4 at
    // level 2 or above.
    if (m_messenger)
        m_messenger->m_logview->putText(QString(), m_messageLevel >= 2 ? 4 : 0);
    writeMessenger(openLogNote(), true);
}

void QZYVApplication::unsetMessenger(QZYVMessenger *messenger)
{
    if (!m_messenger || messenger != m_messenger)
        return;
    writeMessenger(closeLogNote(), true);
    m_messenger = nullptr;
}

QStatusBar *QZYVApplication::statusBar() const
{
    return m_statusBar;
}

QTextEdit *QZYVApplication::logWidget() const
{
    return m_logWidget;
}

QZYVMessenger *QZYVApplication::messenger() const
{
    return m_messenger;
}

QZYVMessenger *QZYVApplication::ownMessenger() const
{
    return m_ownMessenger;
}

void QZYVApplication::createMessenger(QWidget *parent)
{
    // The guarded pointer turns null when a parent deletes the messenger, so a later call can
    // create a new one.
    if (m_ownMessenger)
        return;
    m_ownMessenger = new QZYVMessenger(parent, Qt::Window);
    // Without a parent the messenger is a top-level window of its own; left open, it would keep
    // the application from quitting after the last other window closes.
    if (!parent)
        m_ownMessenger->setAttribute(Qt::WA_QuitOnClose, false);
    setMessenger(m_ownMessenger);
}

void QZYVApplication::closeAllLogs()
{
    if (m_logFile)
        closeLogFile(m_logFile->fileName());
    unsetLogStream(m_logStream);
    unsetStatusBar(m_statusBar);
    unsetLogWidget(m_logWidget);
    unsetMessenger(m_messenger);
}

void QZYVApplication::reopenLogs()
{
    // Each setter is handed its own current sink, which closes and opens it again: the file is
    // truncated and the text view emptied. The arguments are copies, so they outlive the unset
    // call that clears the member.
    if (m_logFile)
        setLogFile(m_logFile->fileName());
    if (m_logStream)
        setLogStream(m_logStream);
    if (m_statusBar)
        setStatusBar(m_statusBar);
    if (m_logWidget)
        setLogWidget(m_logWidget);
    if (m_messenger)
        setMessenger(m_messenger);
}

// ---- printer, translation, about -------------------------------------

void QZYVApplication::setupPrinter()
{
    // The new printer takes over the name and page layout of the old one, which is then deleted. A
    // pointer obtained from printer() earlier is invalid after this call.
    QPrinter *fresh = new QPrinter(QPrinter::HighResolution);
    if (m_printer) {
        fresh->setPrinterName(m_printer->printerName());
        fresh->setPageLayout(m_printer->pageLayout());
        fresh->setPageMargins(m_printer->pageLayout().margins(), m_printer->pageLayout().units());
        delete m_printer;
    }
    m_printer = fresh;
}

void QZYVApplication::loadTranslation()
{
    m_ownTranslator = new QTranslator(this);
    installTranslator(m_ownTranslator);
    QString language;
    switch (QLocale::system().language()) {
    case QLocale::German:
        language = QStringLiteral("_de");
        break;
    case QLocale::Japanese:
        language = QStringLiteral("_jp");
        break;
    default:
        language = QStringLiteral("_en");
        break;
    }
    // With the base name "app" a German system loads ":/app_de"; a language without a case of its
    // own falls back to "_en". A failed load is reported and the program goes on with the source
    // texts.
    const QString name = QStringLiteral(":/") + m_translationBaseName + language;
    if (!m_ownTranslator->load(name))
        message(tr("[ERROR] Unable to load internal translation file \"%1\".").arg(name), true);
}

void QZYVApplication::showAboutMessage()
{
    QMessageBox::about(activeWindow(), tr("About %1").arg(applicationName()),
                       tr("%1 by %2").arg(title(), organizationName()));
}

// ---- hooks and slots -------------------------------------------------

void *QZYVApplication::nullHookA(void *)
{
    return nullptr;
}

void *QZYVApplication::nullHookB()
{
    return nullptr;
}

void QZYVApplication::doPreferencesDialog()
{
}

void QZYVApplication::doClipboardDialog()
{
}

void QZYVApplication::helpApplication()
{
    const QString key = QStringLiteral("kvl"); // no help viewer in this program
    Q_UNUSED(key);
}

void QZYVApplication::helpIdentifier(QString)
{
}

void QZYVApplication::helpIdentifierPage(QString)
{
}

void QZYVApplication::helpKeyword(QString)
{
}

void QZYVApplication::showMessenger()
{
    if (m_messenger)
        m_messenger->activate();
}

void QZYVApplication::closeActiveWindow()
{
    if (QWidget *w = activeWindow())
        w->close();
}

void QZYVApplication::setCurrentClipboardIndex(int index)
{
    // The cast makes a negative index huge, so one comparison covers both ends: with a last index
    // of 4, -1 becomes 4294967295 and is refused like 5. Choosing the current entry again changes
    // nothing.
    if (index == m_clipRing.currentIndex() || unsigned(index) > unsigned(m_clipRing.lastIndex()))
        return;
    m_clipRing.setCurrentIndex(index);
}

void QZYVApplication::onApplicationStateChanged(Qt::ApplicationState state)
{
    // Arguments are handled at the first activation, not in the constructor, where an override of
    // processArguments() would not be called yet. Clearing both members afterwards marks them as
    // done, so later activations return here.
    if (state != Qt::ApplicationActive || m_argc == 0 || !m_argv)
        return;
    processArguments();
    m_argc = 0;
    m_argv = nullptr;
}

void QZYVApplication::processArguments()
{
}
