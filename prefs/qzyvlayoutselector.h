#ifndef QZYVLAYOUTSELECTOR_H
#define QZYVLAYOUTSELECTOR_H

#include "prefs/qzyvdialogitem.h"

#include <QComboBox>
#include <QPointer>
#include <QStringList>

class QWidget;
class QZYVPathCollector;

// The label of a code-column keyword, or the keyword of a label; empty for
// any other text.
QString codeKeyLabel(const QString &text);
QString defaultCodeKey();
// Offers the labelled code columns of the encoding table at path and
// selects codeKey's, else PostScript numbers, else the first; codeKey
// follows the selection and is empty when nothing can be offered.
void fillCodeKeyCombo(QComboBox *combo, const QString &path, QString &codeKey);
// 0 usable, 1 no such file, 2 not an encoding table, 3 no column codeKey.
int checkEncodingFile(const QString &path, const QString &codeKey);

// Chooses an encoding table file (*.cha) in a line edit, a combo box or
// memory, and optionally one of its code columns in a second combo box.
class QZYVLayoutSelector : public QZYVDialogItem
{
    Q_OBJECT

public:
    QZYVLayoutSelector(QObject *parent, QWidget *pathWidget, QComboBox *codeKeyCombo,
                       const QString &key, const QString &codeKey, const QString &encodingPath);

    QZYVPathCollector *collector() const { return m_collector; }
    bool isMemoryMode() const { return m_memoryMode; }
    QString storedChaPath() const { return m_encodingPath; }
    QString storedCodeKey() const { return m_codeKey; }

    QString chaPath();
    QString codeKey();
    void setChaPath(const QString &path, bool refresh);
    int pathCount();
    void assign(QZYVLayoutSelector &other);
    void removeEntry(int mode);

    void updateItem(bool fromSettings) override;
    void transferSettings(bool write) override;

public slots:
    void OnBrowse();
    void OnRemove();
    void OnClear();

private:
    QStringList m_patterns;
    QStringList m_titles;
    QZYVPathCollector *m_collector = nullptr;
    QPointer<QComboBox> m_codeKeyCombo;
    QString m_codeKey;
    QString m_encodingPath;
    bool m_memoryMode = false;
};

#endif // QZYVLAYOUTSELECTOR_H
