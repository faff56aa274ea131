#ifndef QZYVFILEFLTCOMBO_H
#define QZYVFILEFLTCOMBO_H

#include "prefs/qzyvfilefilter.h"

#include <QComboBox>
#include <QPointer>

// A file filter shown in a combo box it does not own; the combo box may be
// null.
class QZYVFileFltCombo : public QZYVFileFilter
{
    Q_OBJECT

public:
    QZYVFileFltCombo(QObject *parent, QComboBox *combo, const QString &key);

    QComboBox *comboBox() const { return m_combo; }

    void setCurrentIndex(int index) override;
    void updateItem(bool fromSettings) override;
    void fillCombo();

private:
    QPointer<QComboBox> m_combo;
};

#endif // QZYVFILEFLTCOMBO_H
