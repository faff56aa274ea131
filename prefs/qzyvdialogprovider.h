#ifndef QZYVDIALOGPROVIDER_H
#define QZYVDIALOGPROVIDER_H

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// Every modal box and file dialog of the dialog items goes through the one
// installed provider.  The default shows the toolkit's own dialogs; a test
// installs a subclass that answers without blocking.
class QZYVDialogProvider
{
public:
    virtual ~QZYVDialogProvider();

    virtual QMessageBox::StandardButton messageBox(QMessageBox::Icon icon, QWidget *parent,
                                                   const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons);
    virtual QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter, QString *selectedFilter,
                                    QFileDialog::Options options);
    virtual QStringList getOpenFileNames(QWidget *parent, const QString &caption,
                                         const QString &dir, const QString &filter,
                                         QString *selectedFilter, QFileDialog::Options options);
    virtual QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter, QString *selectedFilter,
                                    QFileDialog::Options options);
    virtual QString getExistingDirectory(QWidget *parent, const QString &caption,
                                         const QString &dir, QFileDialog::Options options);

    // The provider in use; never null.
    static QZYVDialogProvider *instance();
    // Installs provider (null restores the default) and returns the previous
    // one.  The caller keeps ownership.
    static QZYVDialogProvider *install(QZYVDialogProvider *provider);
};

#endif // QZYVDIALOGPROVIDER_H
