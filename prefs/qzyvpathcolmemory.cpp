/*
 * Keeps a collector's paths in a string list and serves the base class's walk from it, one entry
 * per loadPath call, until the list runs out and endWalk closes the walk.
 */
#include "prefs/qzyvpathcolmemory.h"

QZYVPathColMemory::QZYVPathColMemory(QObject *parent, const QStringList &patterns,
                                     const QStringList &titles, unsigned flags,
                                     const QString &key, const QString &startPath)
    : QZYVPathCollector(parent, patterns, titles, flags, key, startPath)
{
    QZYVPathSelector::updateItem(true);
}

int QZYVPathColMemory::pathCount()
{
    return m_paths.size();
}

void QZYVPathColMemory::loadPath()
{
    if (m_selectAll) {
        // -1 is both the start mark set by firstPath and the end mark set by endWalk, so a call
        // after the end starts over. With two entries m_position goes to 1, 2, then -1.
        if (m_position == -1)
            m_position = 0;
        if (m_position >= 0 && m_position < m_paths.size() && !m_paths.at(m_position).isEmpty()) {
            m_currentPath = m_paths.at(m_position++);
            return;
        }
    }
    endWalk();
}

bool QZYVPathColMemory::appendPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (findPath(path) < 0)
        m_paths << path;
    // A path already listed is not added twice but still becomes the start path.
    m_startPath = path;
    return true;
}

void QZYVPathColMemory::removeEntries(const QString &path, int mode)
{
    if (m_paths.isEmpty())
        return;
    switch (mode) {
    case RemoveGiven: {
        const int i = findPath(path);
        if (i >= 0 && i < m_paths.size())
            m_paths.removeAt(i);
        break;
    }
    case RemoveCurrent:
        if (m_selectAll)
            m_paths.clear();
        break;
    case RemoveAll:
        m_paths.clear();
        break;
    case RemoveAllButCurrent:
        if (!m_selectAll)
            m_paths.clear();
        break;
    default:
        break;
    }
}
