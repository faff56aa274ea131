/*
 * Keeps a collector's single path as the text of a line edit. Adding a path replaces the text, and
 * with the FitToFilter flag a change of filter rewrites it.
 */
#include "prefs/qzyvpathcoledit.h"

#include "prefs/qzyvfilefilter.h"

#include <QLineEdit>

QZYVPathColEdit::QZYVPathColEdit(QObject *parent, QLineEdit *lineEdit, QZYVFileFilter *filter,
                                 unsigned flags, const QString &key, const QString &startPath)
    : QZYVPathCollector(parent, filter, flags, key, startPath)
    , m_lineEdit(lineEdit)
{
    bindLineEdit();
}

QZYVPathColEdit::QZYVPathColEdit(QObject *parent, QLineEdit *lineEdit,
                                 const QStringList &patterns, const QStringList &titles,
                                 unsigned flags, const QString &key, const QString &startPath)
    : QZYVPathCollector(parent, patterns, titles, flags, key, startPath)
    , m_lineEdit(lineEdit)
{
    bindLineEdit();
}

// Runs after the base constructor, so m_filter is already set when the connection is made.
void QZYVPathColEdit::bindLineEdit()
{
    if (m_lineEdit) {
        m_lineEdit->setEnabled(false);
        if (m_filter && (m_flags & FitToFilter))
            connect(m_filter, &QZYVDialogItem::triggered, this, &QZYVPathColEdit::fitPathToFilter);
    }
    QZYVPathSelector::updateItem(true);
}

int QZYVPathColEdit::pathCount()
{
    return (m_lineEdit && !m_lineEdit->text().isEmpty()) ? 1 : 0;
}

// Only the first step, at position -1, can yield the text. AllEntries makes no difference, so
// allPaths() also leaves out a path whose file does not exist.
void QZYVPathColEdit::loadPath()
{
    if (m_lineEdit && m_position == -1)
        loadExistingFile(m_lineEdit->text());
    else
        endWalk();
}

// When several paths are appended in turn, the last one stays.
bool QZYVPathColEdit::appendPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (m_lineEdit && path != m_lineEdit->text())
        m_lineEdit->setText(path);
    m_startPath = path;
    return true;
}

int QZYVPathColEdit::findPath(const QString &path)
{
    if (!m_lineEdit || path.isEmpty())
        return -1;
    return m_lineEdit->text() == path ? 0 : -1;
}

// RemoveAllButCurrent matches neither condition, since the only path is the current one.
void QZYVPathColEdit::removeEntries(const QString &path, int mode)
{
    if (!m_lineEdit)
        return;
    const QString text = m_lineEdit->text();
    if ((mode == RemoveGiven && text == path)
        || ((mode == RemoveCurrent || mode == RemoveAll) && !text.isEmpty()))
        m_lineEdit->clear();
}

// The adapted path goes through addPath(), so it must still pass the filter.
void QZYVPathColEdit::fitPathToFilter()
{
    if (m_lineEdit && m_filter)
        addPath(m_filter->adaptPathToFilter(m_lineEdit->text()), true);
}
