/*
 * Builds the texts, titles and button sets of the standard boxes and turns the answers into
 * results. Everything ends in show(), the one place that calls the dialog provider; the yes/no
 * style questions reach it through question(), which supplies a default title.
 */
#include "prefs/qzyvmessageboxes.h"

#include "prefs/qzyvdialogprovider.h"
#include "prefs/qzyvpathutils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace {

// These are free functions with no class context for translation, so a fixed one is named. The
// QT_TRANSLATE_NOOP titles below must use the same context, since question() translates them here.
QString tr(const char *text)
{
    return QCoreApplication::translate("QZYVMessageBoxes", text);
}

QMessageBox::StandardButton show(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                 const QString &text, QMessageBox::StandardButtons buttons)
{
    return QZYVDialogProvider::instance()->messageBox(icon, parent, title, text, buttons);
}

QMessageBox::StandardButton question(const QString &text, const QString &title,
                                     const char *defaultTitle,
                                     QMessageBox::StandardButtons buttons)
{
    return show(QMessageBox::Question, dialogParent(), title.isEmpty() ? tr(defaultTitle) : title,
                text, buttons);
}

} // namespace

// Falls back to the first top-level widget that is not hidden when no window is active, and to
// null when there is none.
QWidget *dialogParent()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops)
        if (!w->isHidden())
            return w;
    return nullptr;
}

void alertBox(const QString &text, const QString &title)
{
    show(QMessageBox::Warning, dialogParent(), title.isEmpty() ? tr("alert") : title, text,
         QMessageBox::Ok);
}

// The parameter show hides the helper of the same name, so the box is raised through alertBox().
void filePathAlert(const QString &path, int code, bool show)
{
    if (code != PathKindOk && show)
        alertBox(tr("Error, %1.").arg(pathKindMessage(path, code)), tr("File Path Alert"));
}

QMessageBox::StandardButton confirmOverwrite(const QString &path, QWidget *parent)
{
    return confirmOverwriteList(QStringList(path), parent);
}

QMessageBox::StandardButton confirmOverwriteList(const QStringList &paths, QWidget *parent)
{
    // Nothing to overwrite counts as consent, without a box.
    if (paths.isEmpty())
        return QMessageBox::Ok;
    // The outer quotes are in the text and the separator adds the inner ones: a and b appear as
    // "a", "b".
    const QString text = paths.size() == 1
        ? tr("Overwrite existing file or folder \"%1\"?").arg(paths.first())
        : tr("Overwrite existing files or folders \"%1\"?")
              .arg(paths.join(QStringLiteral("\", \"")));
    return show(QMessageBox::Question, parent ? parent : dialogParent(), tr("Confirm Overwrite"),
                text, QMessageBox::Ok | QMessageBox::Cancel);
}

// Any answer other than Yes gives false.
bool askYesNo(const QString &text, const QString &title)
{
    return question(text, title, QT_TRANSLATE_NOOP("QZYVMessageBoxes", "yes or no question"),
                    QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

bool askOkCancel(const QString &text, const QString &title)
{
    return question(text, title, QT_TRANSLATE_NOOP("QZYVMessageBoxes", "ok or cancel question"),
                    QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok;
}

// Returns the button itself because a bool could not tell No from Cancel.
QMessageBox::StandardButton askYesNoCancel(const QString &text, const QString &title)
{
    return question(text, title,
                    QT_TRANSLATE_NOOP("QZYVMessageBoxes", "yes or no or cancel question"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}
