#ifndef QZYVAPPLICATION_H
#define QZYVAPPLICATION_H

#include "app/qzyvclipring.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QString>

#include <cstdio>

class QPrinter;
class QStatusBar;
class QTextEdit;
class QTranslator;
class QZYVMessenger;

// The framework's application object: the one reporting path of the class
// layer (message -> log file, output stream, status bar, text view,
// messenger), the identity texts, the clip ring and the printer.
class QZYVApplication : public QApplication
{
    Q_OBJECT

public:
    QZYVApplication(int &argc, char **argv);
    ~QZYVApplication() override;

    // Reporting; callable with or without an application object.
    static void message(const QString &text, bool newline);
    static int message(const char *text, int newline);
    static int compareMessageCallback(void *context, const char *text);
    static void setQuietMessages();
    static void setNormalMessages();
    static void reopenAllLogs();

    void dispatchMessage(const QString &text, bool newline);
    void setMessageLevel(int level);
    int messageLevel() const { return m_messageLevel; }
    int messageCount() const { return m_messageCount; }

    QString title() const;
    QString openLogNote() const;
    QString closeLogNote() const;

    // Sinks.  Only the log file and the own messenger are owned here; any
    // other sink stays its owner's, who closes or deletes it.
    void setLogFile(const QString &fileName);
    void closeLogFile(const QString &fileName);
    void setLogStream(FILE *stream);
    void unsetLogStream(FILE *stream);
    void setStatusBar(QStatusBar *bar);
    void unsetStatusBar(QStatusBar *bar);
    void setLogWidget(QTextEdit *view);
    void unsetLogWidget(QTextEdit *view);
    void setMessenger(QZYVMessenger *messenger);
    void unsetMessenger(QZYVMessenger *messenger);
    void createMessenger(QWidget *parent);
    void closeAllLogs();
    void reopenLogs();

    QFile *logFile() const { return m_logFile; }
    FILE *logStream() const { return m_logStream; }
    QStatusBar *statusBar() const;
    QTextEdit *logWidget() const;
    QZYVMessenger *messenger() const;
    QZYVMessenger *ownMessenger() const;

    void setupPrinter();
    QPrinter *printer() const { return m_printer; }
    void loadTranslation();
    QZYVClipRing &clipRing() { return m_clipRing; }

    virtual void *nullHookA(void *argument);
    virtual void *nullHookB();

    QString version;
    QString build;
    QString suffix;

signals:
    void clipboardChanged();
    void prefsChanged();

public slots:
    virtual void doPreferencesDialog();
    virtual void doClipboardDialog();
    virtual void showAboutMessage();
    virtual void helpApplication();
    void helpIdentifier(QString id);
    void helpIdentifierPage(QString id);
    void helpKeyword(QString key);
    void showMessenger();
    void closeActiveWindow();
    void setCurrentClipboardIndex(int index);
    void onApplicationStateChanged(Qt::ApplicationState state);

protected:
    virtual void processArguments();

    int m_argc;
    char **m_argv;
    QString m_translationBaseName;

private:
    void writeLogFile(const QString &text, bool newline);
    void writeLogStream(const QString &text, bool newline);
    void writeStatusBar(const QString &text, bool newline);
    void writeLogWidget(const QString &text, bool newline);
    void writeMessenger(const QString &text, bool newline);

    QFile *m_logFile = nullptr;
    FILE *m_logStream = nullptr;
    // Guarded: a widget deleted by its owner without detaching leaves no
    // dangling sink behind.
    QPointer<QStatusBar> m_statusBar;
    QString m_pendingStatus;
    QPointer<QTextEdit> m_logWidget;
    QPointer<QZYVMessenger> m_messenger;
    int m_messageLevel = 2;
    int m_messageCount = 0;
    QPrinter *m_printer = nullptr;
    QZYVClipRing m_clipRing;
    QTranslator *m_ownTranslator = nullptr;
    QPointer<QZYVMessenger> m_ownMessenger;
};

#endif // QZYVAPPLICATION_H
