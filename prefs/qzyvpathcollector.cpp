/*
 * Implements the adding, removing, browsing and saving that collectors share, on top of three
 * primitives: appendPath(), findPath() and removeEntries(). Derived classes override these for
 * their own storage, while the versions here only remember the start path. Paths are read by a
 * walk: firstPath(), then currentPath() and loadPath() while hasPath() holds.
 */
#include "prefs/qzyvpathcollector.h"

#include "app/qzyvsettingsstore.h"
#include "prefs/qzyvfilefilter.h"
#include "prefs/qzyvmessageboxes.h"
#include "prefs/qzyvpathselstandard.h"
#include "prefs/qzyvpathutils.h"

#include <memory>

QZYVPathCollector::QZYVPathCollector(QObject *parent, const QStringList &patterns,
                                     const QStringList &titles, unsigned flags,
                                     const QString &key, const QString &startPath)
    : QZYVPathSelector(parent, nullptr, flags, key, startPath)
{
    createOwnFilter(patterns, titles);
}

QZYVPathCollector::QZYVPathCollector(QObject *parent, QZYVFileFilter *filter, unsigned flags,
                                     const QString &key, const QString &startPath)
    : QZYVPathSelector(parent, filter, flags, key, startPath)
{
}

// An empty text ends the walk without an alert, even with ShowAlerts.
void QZYVPathCollector::loadExistingFile(const QString &text)
{
    const int code = pathKindCode(text, true, false, false);
    if (code == PathKindOk) {
        m_currentPath = text;
        m_position = 0;
        return;
    }
    if (!text.isEmpty())
        filePathAlert(text, code, (m_flags & ShowAlerts) != 0);
    endWalk();
}

bool QZYVPathCollector::appendPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    m_startPath = path;
    return true;
}

int QZYVPathCollector::findPath(const QString &path)
{
    return allPaths().indexOf(path);
}

void QZYVPathCollector::removeEntries(const QString &, int)
{
}

// Collects by walking this object with AllEntries set and SeveralPaths cleared, then restores the
// flags. The walk uses the same position and current path as any other, so it must not be called
// in the middle of a walk over this collector.
QStringList QZYVPathCollector::allPaths()
{
    const unsigned old = m_flags;
    setFlags((old & ~unsigned(SeveralPaths | AllEntries)) | AllEntries, true);
    QStringList paths;
    firstPath();
    while (hasPath()) {
        paths << currentPath();
        loadPath();
    }
    setFlags(old, true);
    return paths;
}

void QZYVPathCollector::transferSettings(bool write)
{
    QZYVPathSelector::transferSettings(write);
    if (!checkSettingsClass(write))
        return;
    const QString key = m_key + QStringLiteral("/paths");
    if (write) {
        settingsStore.setValue(key, allPaths());
        return;
    }
    removeEntries(QString(), RemoveAll);
    const QStringList paths = settingsStore.value(key, QStringList()).toStringList();
    // Stored paths are appended directly, so the filter is not applied to them.
    for (const QString &p : paths)
        appendPath(p);
}

// A path the filter refuses is dropped, but the refresh still takes place.
void QZYVPathCollector::addPath(const QString &path, bool refresh)
{
    if (!m_filter || m_filter->checkPathFilter(path, false))
        appendPath(path);
    if (refresh)
        updateItem(true);
}

void QZYVPathCollector::removePath(int mode, const QString &path, bool refresh)
{
    // A mode outside -1 to 2 removes nothing.
    if (mode >= RemoveAllButCurrent && mode <= RemoveAll)
        removeEntries(path, mode);
    if (refresh)
        updateItem(true);
}

// Without a source a temporary chooser is built on this collector's own filter, and its paths are
// not checked again; paths from a given source are. Returns true if at least one path was
// appended.
bool QZYVPathCollector::browsePaths(QZYVPathSelector *source, bool refresh)
{
    std::unique_ptr<QZYVPathSelStandard> chooser;
    QZYVPathSelector *walked = source;
    if (!walked) {
        chooser.reset(new QZYVPathSelStandard(this, m_filter, m_flags & SeveralPaths, QString(),
                                              m_startPath));
        chooser->setOpenCaption(m_openCaption);
        walked = chooser.get();
    }
    bool added = false;
    walked->firstPath();
    while (walked->hasPath()) {
        const QString path = walked->currentPath();
        if (!source || !m_filter || m_filter->checkPathFilter(path, false))
            added = appendPath(path) || added;
        walked->loadPath();
    }
    if (refresh)
        updateItem(true);
    return added;
}

bool QZYVPathCollector::browseSavePath(QZYVPathSelector *source, bool confirmOverwrite,
                                       bool refresh)
{
    bool added = false;
    if (source) {
        const QString path = source->checkedPath(confirmOverwrite);
        if (!m_filter || m_filter->checkPathFilter(path, false))
            added = appendPath(path);
    } else {
        // Only the Folder flag is handed on, so the chooser asks for a single target.
        QZYVPathSelStandard chooser(this, m_filter, m_flags & Folder, QString(), m_startPath);
        chooser.setSaveCaption(m_saveCaption);
        // An empty result is refused by appendPath() and makes the method return false.
        added = appendPath(chooser.checkedPath(confirmOverwrite));
    }
    if (refresh)
        updateItem(true);
    return added;
}

void QZYVPathCollector::OnBrowse()
{
    // Listeners are told only when browsing added something.
    if (browsePaths(nullptr, true))
        emit triggered();
}

void QZYVPathCollector::OnRemove()
{
    removePath(RemoveCurrent, QString(), true);
    emit triggered();
}

void QZYVPathCollector::OnClear()
{
    removePath(RemoveAll, QString(), true);
    emit triggered();
}

void QZYVPathCollector::browseSavePath()
{
    browseSavePath(nullptr, false, true);
    emit triggered();
}
