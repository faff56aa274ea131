#ifndef QZYVPATHCOLLECTOR_H
#define QZYVPATHCOLLECTOR_H

#include "prefs/qzyvpathselector.h"

// A path selector that keeps its paths itself and browses for more through
// temporary standard selectors.
class QZYVPathCollector : public QZYVPathSelector
{
    Q_OBJECT

public:
    // Removal modes of removeEntries and removePath.
    enum RemoveMode { RemoveAllButCurrent = -1, RemoveGiven = 0, RemoveCurrent = 1, RemoveAll = 2 };

    QZYVPathCollector(QObject *parent, const QStringList &patterns, const QStringList &titles,
                      unsigned flags, const QString &key, const QString &startPath);

    virtual bool appendPath(const QString &path);
    virtual int findPath(const QString &path);
    virtual void removeEntries(const QString &path, int mode);

    // Every stored entry, whatever is selected.
    QStringList allPaths();

    void transferSettings(bool write) override;
    void addPath(const QString &path, bool refresh) override;
    bool browsePaths(QZYVPathSelector *source, bool refresh) override;
    void removePath(int mode, const QString &path, bool refresh) override;
    bool browseSavePath(QZYVPathSelector *source, bool confirmOverwrite, bool refresh) override;

public slots:
    void OnBrowse();
    void OnRemove();
    void OnClear();
    void browseSavePath();

protected:
    QZYVPathCollector(QObject *parent, QZYVFileFilter *filter, unsigned flags, const QString &key,
                      const QString &startPath);

    // Starts a walk on text when it names an existing file; else reports it
    // (with ShowAlerts) and ends the walk.
    void loadExistingFile(const QString &text);
};

#endif // QZYVPATHCOLLECTOR_H
