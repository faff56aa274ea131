/*
 * Keeps the filters of a file dialog in parallel lists of patterns, titles and paths, with one
 * index as the current filter. The patterns are set by the program, while index and paths are
 * stored and read back, so the paths are fitted to the patterns after a read. A path is checked by
 * comparing its suffix with the extensions of the current filter, and adapting a path starts with
 * the same check.
 */
#include "prefs/qzyvfilefilter.h"

#include "app/qzyvsettingsstore.h"
#include "prefs/qzyvmessageboxes.h"
#include "prefs/qzyvpathutils.h"

#include <QFileInfo>

QZYVFileFilter::QZYVFileFilter(QObject *parent, const QString &key)
    : QZYVDialogItem(parent, key)
{
}

void QZYVFileFilter::setFilters(const QStringList &patterns, const QStringList &titles,
                                int index)
{
    m_patterns = patterns;
    m_titles.clear();
    m_paths.clear();
    for (int i = 0; i < patterns.size(); ++i) {
        // A missing title gets a placeholder, which keeps the lists equally long.
        m_titles << (i < titles.size() ? titles.at(i) : tr("Unknown"));
        m_paths << QString();
    }
    // An index out of range selects the last filter: with three patterns, -1 and 7 both give 2.
    // Without patterns the index becomes -1.
    m_index = (index < 0 || index >= patterns.size()) ? patterns.size() - 1 : index;
}

void QZYVFileFilter::setCurrentIndex(int index)
{
    const int n = m_patterns.size();
    // A negative index keeps the current filter, or takes the last one if there is none yet.
    if (index >= 0)
        m_index = index;
    else if (m_index < 0)
        m_index = n - 1;
    if (m_index >= n)
        m_index = n - 1;
}

QString QZYVFileFilter::filterText(int index) const
{
    if (index < 0)
        index = m_index;
    if (index < 0 || index >= m_patterns.size())
        return QString();
    // This form of arg() fills both places in one pass, so a %1 or %2 inside a title stays as it
    // is.
    return QStringLiteral("%1 (%2)").arg(m_titles.value(index), m_patterns.at(index));
}

QString QZYVFileFilter::dialogFilter() const
{
    QStringList texts;
    for (int i = 0; i < m_patterns.size(); ++i)
        texts << filterText(i);
    return texts.join(QStringLiteral(";;"));
}

int QZYVFileFilter::indexOfFilterText(const QString &text) const
{
    if (text.isEmpty())
        return m_index;
    // A text not found gives -1, which filterText and pathAt read as the current filter.
    return dialogFilter().split(QStringLiteral(";;")).indexOf(text);
}

QString QZYVFileFilter::pathAt(int index) const
{
    if (index < 0)
        index = m_index;
    if (index < 0 || index >= m_paths.size())
        return QString();
    return m_paths.at(index);
}

void QZYVFileFilter::setPathAt(const QString &path, int index)
{
    if (index == -2) {
        for (QString &p : m_paths)
            p = path;
        return;
    }
    if (index == -1)
        index = m_index;
    if (index >= 0 && index < m_paths.size())
        m_paths[index] = path;
}

void QZYVFileFilter::fitPathsToFilters()
{
    while (m_paths.size() > m_patterns.size())
        m_paths.removeLast();
    while (m_paths.size() < m_patterns.size())
        m_paths << QString();
}

void QZYVFileFilter::transferSettings(bool write)
{
    QZYVDialogItem::transferSettings(write);
    if (!checkSettingsClass(write))
        return;
    const QString indexKey = m_key + QStringLiteral("/index");
    const QString pathsKey = m_key + QStringLiteral("/paths");
    if (write) {
        settingsStore.setValue(indexKey, m_index);
        settingsStore.setValue(pathsKey, m_paths);
    } else {
        // Present values are the fallback for missing entries. The index is not clamped here;
        // setCurrentIndex does that.
        m_index = settingsStore.value(indexKey, m_index).toInt();
        m_paths = settingsStore.value(pathsKey, m_paths).toStringList();
        // The stored list may come from a different number of filters.
        fitPathsToFilters();
    }
}

QStringList QZYVFileFilter::currentExtensions() const
{
    if (m_index < 0 || m_index >= m_patterns.size())
        return QStringList();
    QString entry = m_patterns.at(m_index).simplified();
    // "*.smf *.SMF" becomes "smf SMF" and then smf twice in lower case; "*.*" becomes "*", which
    // matches any suffix.
    entry.remove(QStringLiteral("*."));
    return entry.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool QZYVFileFilter::checkPathFilter(const QString &path, bool alert) const
{
    const QStringList extensions = currentExtensions();
    if (extensions.isEmpty())
        return true;
    // Only the part after the last dot counts: "a.tar.gz" is compared as "gz".
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const QString &e : extensions)
        if (e == QLatin1String("*") || e == suffix)
            return true;
    if (alert)
        alertBox(tr("Path name \"%1\" does not match filter \"%2\".").arg(path, filterText(-1)),
                 tr("Path Name Filter Alert"));
    return false;
}

QString QZYVFileFilter::adaptPathToFilter(const QString &path) const
{
    if (checkPathFilter(path, false))
        return path;
    // Reached only after a failed check, so there is at least one extension, and the first one is
    // used.
    return replaceSuffix(path, currentExtensions().value(0));
}
