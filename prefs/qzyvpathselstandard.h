#ifndef QZYVPATHSELSTANDARD_H
#define QZYVPATHSELSTANDARD_H

#include "prefs/qzyvpathselector.h"

// A path selector on the standard file dialogs: every walk opens an
// open-file dialog, every checkedPath a save-file or folder dialog.
class QZYVPathSelStandard : public QZYVPathSelector
{
    Q_OBJECT

public:
    QZYVPathSelStandard(QObject *parent, QZYVFileFilter *filter, unsigned flags,
                        const QString &key, const QString &startPath);
    // With a filter of its own made from the two lists.
    QZYVPathSelStandard(QObject *parent, const QStringList &patterns, const QStringList &titles,
                        unsigned flags, const QString &key, const QString &startPath);

    QStringList selectedPaths() const { return m_selected; }

    void updateItem(bool fromSettings) override;
    void loadPath() override;
    QString checkedPath(bool confirmOverwrite) override;

private:
    void runOpenDialog();

    QStringList m_selected;
};

#endif // QZYVPATHSELSTANDARD_H
