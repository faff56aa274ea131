#ifndef QZYVPATHCOLEDIT_H
#define QZYVPATHCOLEDIT_H

#include "prefs/qzyvpathcollector.h"

#include <QLineEdit>
#include <QPointer>

// A path collector of one path, shown in a line edit it does not own (may
// be null).  The user changes the text only by browsing; a walk yields the
// text when it names an existing file.
class QZYVPathColEdit : public QZYVPathCollector
{
    Q_OBJECT

public:
    QZYVPathColEdit(QObject *parent, QLineEdit *lineEdit, QZYVFileFilter *filter, unsigned flags,
                    const QString &key, const QString &startPath);
    QZYVPathColEdit(QObject *parent, QLineEdit *lineEdit, const QStringList &patterns,
                    const QStringList &titles, unsigned flags, const QString &key,
                    const QString &startPath);

    QLineEdit *lineEdit() const { return m_lineEdit; }

    int pathCount() override;
    void loadPath() override;
    bool appendPath(const QString &path) override;
    int findPath(const QString &path) override;
    void removeEntries(const QString &path, int mode) override;

public slots:
    // Gives the shown path the extension of the filter now chosen.
    void fitPathToFilter();

private:
    void bindLineEdit();

    QPointer<QLineEdit> m_lineEdit;
};

#endif // QZYVPATHCOLEDIT_H
