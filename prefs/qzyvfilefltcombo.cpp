/*
 * Keeps a combo box and the current filter index in step. A valid index is pushed into the box,
 * while a negative one means that the box's own choice is taken; a user's choice arrives through
 * OnSelect, which leads to the second case.
 */
#include "prefs/qzyvfilefltcombo.h"

#include "app/qzyvhelpers.h"

#include <QComboBox>
#include <QSignalBlocker>

QZYVFileFltCombo::QZYVFileFltCombo(QObject *parent, QComboBox *combo, const QString &key)
    : QZYVFileFilter(parent, key)
    , m_combo(combo)
{
}

void QZYVFileFltCombo::setCurrentIndex(int index)
{
    if (!m_combo) {
        QZYVFileFilter::setCurrentIndex(index);
        return;
    }
    if (index < 0) {
        QZYVFileFilter::setCurrentIndex(m_combo->currentIndex());
        return;
    }
    QZYVFileFilter::setCurrentIndex(index);
    // Keeps the box from reporting a change that the program makes itself.
    const QSignalBlocker blocker(m_combo);
    // Uses m_index because the base class may have clamped the index.
    m_combo->setCurrentIndex(m_index);
}

void QZYVFileFltCombo::updateItem(bool fromSettings)
{
    setCurrentIndex(fromSettings ? m_index : -1);
}

void QZYVFileFltCombo::fillCombo()
{
    if (!m_combo)
        return;
    {
        const QSignalBlocker blocker(m_combo);
        m_combo->clear();
        m_combo->setEditable(false);
        for (int i = 0; i < count(); ++i)
            m_combo->addItem(filterText(i));
        setCurrentIndex(m_index);
        m_combo->setEnabled(m_combo->count() > 1);
    }
    connectUnique(m_combo, SIGNAL(activated(int)), this, SLOT(OnSelect()), true);
}
