/*
 * Stores a collector's paths as the entries of a combo box and treats the current entry as the
 * selection. The base class drives the walks and edits; the overrides here carry them out on the
 * combo. The combo may vanish at any time, so each access tests m_combo first.
 */
#include "prefs/qzyvpathcolcombo.h"

#include "app/qzyvsettingsstore.h"
#include "prefs/qzyvpathutils.h"

#include <QComboBox>

QZYVPathColCombo::QZYVPathColCombo(QObject *parent, QComboBox *combo, QZYVFileFilter *filter,
                                   unsigned flags, const QString &key, const QString &startPath)
    : QZYVPathCollector(parent, filter, flags, key, startPath)
    , m_combo(combo)
{
    bindCombo();
}

QZYVPathColCombo::QZYVPathColCombo(QObject *parent, QComboBox *combo,
                                   const QStringList &patterns, const QStringList &titles,
                                   unsigned flags, const QString &key, const QString &startPath)
    : QZYVPathCollector(parent, patterns, titles, flags, key, startPath)
    , m_combo(combo)
{
    bindCombo();
}

void QZYVPathColCombo::bindCombo()
{
    if (m_combo) {
        m_combo->setEditable(false);
        connect(m_combo, QOverload<int>::of(&QComboBox::activated), this,
                &QZYVDialogItem::OnSelect);
    }
    QZYVPathSelector::updateItem(true);
}

void QZYVPathColCombo::transferSettings(bool write)
{
    // When reading, the base class rebuilds the list and each append makes its entry current. The
    // saved current path is therefore appended afterwards, which selects it again.
    QZYVPathCollector::transferSettings(write);
    if (!checkSettingsClass(write))
        return;
    const QString key = m_key + QStringLiteral("/current");
    const QString selected = selectedPath();
    if (write)
        settingsStore.setValue(key, selected);
    else
        appendPath(settingsStore.value(key, selected).toString());
}

int QZYVPathColCombo::pathCount()
{
    return m_combo ? m_combo->count() : 0;
}

// Moves the walk one step on. With AllEntries and three entries it yields positions 0, 1 and 2 and
// ends at 3; otherwise it yields at most the current entry and ends on the next call.
void QZYVPathColCombo::loadPath()
{
    if (!m_combo) {
        endWalk();
        return;
    }
    if (m_flags & AllEntries) {
        ++m_position;
        if (m_position >= 0 && m_position < m_combo->count())
            m_currentPath = m_combo->itemText(m_position);
        else
            endWalk();
        return;
    }
    if (m_position == -1) {
        if (m_flags & SeveralPaths) {
            // With SeveralPaths the current text is taken without testing that the file exists.
            const QString text = m_combo->currentIndex() >= 0 ? m_combo->currentText() : QString();
            if (!text.isEmpty()) {
                m_currentPath = text;
                m_position = 0;
                return;
            }
        } else {
            loadExistingFile(comboText(m_combo));
            return;
        }
    }
    endWalk();
}

// A path already listed is selected instead of being added twice. The start path is updated even
// if the combo is gone.
bool QZYVPathColCombo::appendPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (m_combo) {
        int i = findPath(path);
        if (i < 0) {
            m_combo->addItem(path);
            i = m_combo->count() - 1;
        }
        m_combo->setCurrentIndex(i);
    }
    m_startPath = path;
    return true;
}

int QZYVPathColCombo::findPath(const QString &path)
{
    if (!m_combo || path.isEmpty())
        return -1;
    return m_combo->findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void QZYVPathColCombo::removeEntries(const QString &path, int mode)
{
    if (!m_combo)
        return;
    switch (mode) {
    case RemoveAll:
        m_combo->clear();
        break;
    case RemoveGiven:
    case RemoveCurrent: {
        const int i = mode == RemoveGiven ? findPath(path) : m_combo->currentIndex();
        if (i < 0)
            break;
        m_combo->removeItem(i);
        // Selects the entry that moved into the gap, or the new last one: removing index 3 of four
        // entries selects index 2.
        if (m_combo->count() > 0)
            m_combo->setCurrentIndex(qMin(i, m_combo->count() - 1));
        break;
    }
    case RemoveAllButCurrent: {
        // The text is saved before clear() discards it; an empty one is refused by appendPath(),
        // leaving the combo empty.
        const QString current = m_combo->currentIndex() >= 0 ? m_combo->currentText() : QString();
        m_combo->clear();
        appendPath(current);
        break;
    }
    default:
        break;
    }
}
