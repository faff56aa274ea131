#ifndef QZYVPATHCOLCOMBO_H
#define QZYVPATHCOLCOMBO_H

#include "prefs/qzyvpathcollector.h"

#include <QComboBox>
#include <QPointer>

// A path collector whose list is the entries of a combo box it does not own
// (may be null); the current entry is the selected path.
class QZYVPathColCombo : public QZYVPathCollector
{
    Q_OBJECT

public:
    QZYVPathColCombo(QObject *parent, QComboBox *combo, QZYVFileFilter *filter, unsigned flags,
                     const QString &key, const QString &startPath);
    QZYVPathColCombo(QObject *parent, QComboBox *combo, const QStringList &patterns,
                     const QStringList &titles, unsigned flags, const QString &key,
                     const QString &startPath);

    QComboBox *comboBox() const { return m_combo; }

    void transferSettings(bool write) override;
    int pathCount() override;
    void loadPath() override;
    bool appendPath(const QString &path) override;
    int findPath(const QString &path) override;
    void removeEntries(const QString &path, int mode) override;

private:
    void bindCombo();

    QPointer<QComboBox> m_combo;
};

#endif // QZYVPATHCOLCOMBO_H
