/*
 * Replaces real dialogs and the message log with recorders, so that tests can run without a user.
 * A test creates a ScriptedDialogs, queues answers in buttons and files, and runs the code under
 * test. Each dialog request is recorded in calls before its answer leaves the front of the queue.
 * MessageCapture works the other way round: it lends the application a text view and reads the
 * collected lines back from it. Both attach in the constructor and detach in the destructor, so
 * scope decides what they see.
 */
#ifndef PREFSTESTHELPERS_H
#define PREFSTESTHELPERS_H

// Shared by the dialog-item tests: a dialog provider that answers from a
// script and records what was asked, and a capture of the message lines.

#include "app/qzyvapplication.h"
#include "prefs/qzyvdialogprovider.h"

#include <QComboBox>
#include <QList>
#include <QStringList>
#include <QTextEdit>

// One recorded request. Box and file dialogs share it: a box leaves filter, selectedFilter and
// options at their defaults, a file dialog leaves buttons and icon at 0.
struct DialogCall {
    QString kind; // "box", "open", "openMany", "save", "folder"
    QWidget *parent = nullptr;
    QString title;
    QString text; // box text, or the start path of a file dialog
    QString filter;
    QString selectedFilter;
    int buttons = 0;
    int icon = 0;
    int options = 0;
};

// Installed for its lifetime.  Unscripted boxes answer Cancel, unscripted
// file dialogs are cancelled.
class ScriptedDialogs : public QZYVDialogProvider
{
public:
    ScriptedDialogs() { m_previous = install(this); }
    // Puts back the provider that was active before, so nested instances must end in the reverse
    // order of their creation.
    ~ScriptedDialogs() override { install(m_previous); }

    QList<DialogCall> calls;
    // Answers are used up from the front, one for each box; files works the same way, with one
    // list for each file dialog.
    QList<QMessageBox::StandardButton> buttons;
    QList<QStringList> files;
    QString chosenFilter; // the filter the user switched to, when not empty

    QMessageBox::StandardButton messageBox(QMessageBox::Icon icon, QWidget *parent,
                                           const QString &title, const QString &text,
                                           QMessageBox::StandardButtons b) override
    {
        DialogCall c;
        c.kind = QStringLiteral("box");
        c.parent = parent;
        c.title = title;
        c.text = text;
        c.buttons = int(b);
        c.icon = int(icon);
        calls << c;
        return buttons.isEmpty() ? QMessageBox::Cancel : buttons.takeFirst();
    }
    QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                            const QString &filter, QString *selected,
                            QFileDialog::Options options) override
    {
        // value(0) gives an empty string for an empty list, which is how a cancelled dialog looks
        // to the caller.
        return fileAnswer(QStringLiteral("open"), parent, caption, dir, filter, selected, options)
            .value(0);
    }
    QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter, QString *selected,
                                 QFileDialog::Options options) override
    {
        return fileAnswer(QStringLiteral("openMany"), parent, caption, dir, filter, selected,
                          options);
    }
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                            const QString &filter, QString *selected,
                            QFileDialog::Options options) override
    {
        return fileAnswer(QStringLiteral("save"), parent, caption, dir, filter, selected, options)
            .value(0);
    }
    QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir,
                                 QFileDialog::Options options) override
    {
        return fileAnswer(QStringLiteral("folder"), parent, caption, dir, QString(), nullptr,
                          options)
            .value(0);
    }

    QStringList kinds() const
    {
        QStringList k;
        for (const DialogCall &c : calls)
            k << c.kind;
        return k;
    }

private:
    QStringList fileAnswer(const QString &kind, QWidget *parent, const QString &caption,
                           const QString &dir, const QString &filter, QString *selected,
                           QFileDialog::Options options)
    {
        DialogCall c;
        c.kind = kind;
        c.parent = parent;
        c.title = caption;
        c.text = dir;
        c.filter = filter;
        // Records the filter that was preselected on entry, before chosenFilter can overwrite it
        // below.
        c.selectedFilter = selected ? *selected : QString();
        c.options = int(options);
        calls << c;
        const QStringList answer = files.isEmpty() ? QStringList() : files.takeFirst();
        // The switched filter is reported only with a real answer; a cancelled dialog leaves the
        // caller's string alone.
        if (selected && !chosenFilter.isEmpty() && !answer.isEmpty())
            *selected = chosenFilter;
        return answer;
    }

    QZYVDialogProvider *m_previous = nullptr;
};

// The lines written through the message function while it lives, without
// the sink's own open note.
class MessageCapture
{
public:
    MessageCapture()
    {
        // With another kind of application object the cast gives null, nothing is attached and
        // lines() stays empty.
        if (auto *app = qobject_cast<QZYVApplication *>(qApp))
            app->setLogWidget(&m_view);
    }
    ~MessageCapture()
    {
        // Detaches while m_view still exists, since members are destroyed only after the
        // destructor body has run.
        if (auto *app = qobject_cast<QZYVApplication *>(qApp))
            app->unsetLogWidget(&m_view);
    }
    QStringList lines() const
    {
        QStringList out;
        const QStringList all = m_view.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &l : all)
            if (!l.startsWith(QLatin1String("[NOTE] Open log")))
                out << l;
        return out;
    }

private:
    QTextEdit m_view;
};

// The texts of a combo box's entries in order.
inline QStringList items(const QComboBox &combo)
{
    QStringList list;
    for (int i = 0; i < combo.count(); ++i)
        list << combo.itemText(i);
    return list;
}

#endif // PREFSTESTHELPERS_H
