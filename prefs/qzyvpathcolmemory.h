#ifndef QZYVPATHCOLMEMORY_H
#define QZYVPATHCOLMEMORY_H

#include "prefs/qzyvpathcollector.h"

// A path collector with its list in memory; a walk visits the list only
// while all entries are selected.
class QZYVPathColMemory : public QZYVPathCollector
{
    Q_OBJECT

public:
    QZYVPathColMemory(QObject *parent, const QStringList &patterns, const QStringList &titles,
                      unsigned flags, const QString &key, const QString &startPath);

    QStringList paths() const { return m_paths; }

    int pathCount() override;
    void loadPath() override;
    bool appendPath(const QString &path) override;
    void removeEntries(const QString &path, int mode) override;

private:
    QStringList m_paths;
};

#endif // QZYVPATHCOLMEMORY_H
