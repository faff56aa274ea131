/*
 * Forwards message boxes and file dialogs to Qt's static functions through virtual methods, so
 * that a subclass can answer in their place. Callers go through instance(), which falls back to a
 * built-in provider while none is installed. The choice is one plain variable for the whole
 * program, without a lock, so it belongs to the GUI thread like the dialogs themselves.
 */
#include "prefs/qzyvdialogprovider.h"

namespace {

// Not owned: nothing here deletes it, so a provider has to be replaced through install() before it
// is destroyed, or instance() would return a dangling pointer.
QZYVDialogProvider *installedProvider = nullptr;

} // namespace

QZYVDialogProvider::~QZYVDialogProvider() = default;

QMessageBox::StandardButton QZYVDialogProvider::messageBox(QMessageBox::Icon icon,
                                                           QWidget *parent,
                                                           const QString &title,
                                                           const QString &text,
                                                           QMessageBox::StandardButtons buttons)
{
    // The static forms with NoButton: the boxes never preselect a button.
    switch (icon) {
    case QMessageBox::Question:
        return QMessageBox::question(parent, title, text, buttons, QMessageBox::NoButton);
    case QMessageBox::Information:
        return QMessageBox::information(parent, title, text, buttons, QMessageBox::NoButton);
    case QMessageBox::Critical:
        return QMessageBox::critical(parent, title, text, buttons, QMessageBox::NoButton);
    // Takes NoIcon as well as Warning, so a box asked for without an icon appears as a warning.
    default:
        return QMessageBox::warning(parent, title, text, buttons, QMessageBox::NoButton);
    }
}

QString QZYVDialogProvider::getOpenFileName(QWidget *parent, const QString &caption,
                                            const QString &dir, const QString &filter,
                                            QString *selectedFilter,
                                            QFileDialog::Options options)
{
    // A cancelled dialog returns a null string. A non-null selectedFilter presets the filter and
    // receives the one the user picked.
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter, options);
}

QStringList QZYVDialogProvider::getOpenFileNames(QWidget *parent, const QString &caption,
                                                 const QString &dir, const QString &filter,
                                                 QString *selectedFilter,
                                                 QFileDialog::Options options)
{
    // Here cancelling gives an empty list.
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter, options);
}

QString QZYVDialogProvider::getSaveFileName(QWidget *parent, const QString &caption,
                                            const QString &dir, const QString &filter,
                                            QString *selectedFilter,
                                            QFileDialog::Options options)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter, options);
}

QString QZYVDialogProvider::getExistingDirectory(QWidget *parent, const QString &caption,
                                                 const QString &dir,
                                                 QFileDialog::Options options)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir, options);
}

QZYVDialogProvider *QZYVDialogProvider::instance()
{
    // Built on the first call, so it is usable whatever the order in which other static objects
    // are initialised.
    static QZYVDialogProvider toolkitDialogs;
    return installedProvider ? installedProvider : &toolkitDialogs;
}

QZYVDialogProvider *QZYVDialogProvider::install(QZYVDialogProvider *provider)
{
    // Handing back the old pointer lets callers nest: installing B over A returns A, and
    // installing A again restores it. A null result means the default was in use.
    QZYVDialogProvider *previous = installedProvider;
    installedProvider = provider;
    return previous;
}
