#ifndef QZYVMESSAGEBOXES_H
#define QZYVMESSAGEBOXES_H

// The framework's standard boxes: alerts, overwrite confirmations and
// questions.  They are shown through QZYVDialogProvider, with the parent
// dialogParent() picks, and never preselect a button.

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

QWidget *dialogParent();
void alertBox(const QString &text, const QString &title = QString());
// An alert "Error, ..." for a non-zero path-kind code when show is set.
void filePathAlert(const QString &path, int code, bool show);

QMessageBox::StandardButton confirmOverwrite(const QString &path, QWidget *parent = nullptr);
QMessageBox::StandardButton confirmOverwriteList(const QStringList &paths,
                                                 QWidget *parent = nullptr);
bool askYesNo(const QString &text, const QString &title = QString());
bool askOkCancel(const QString &text, const QString &title = QString());
QMessageBox::StandardButton askYesNoCancel(const QString &text,
                                           const QString &title = QString());

#endif // QZYVMESSAGEBOXES_H
