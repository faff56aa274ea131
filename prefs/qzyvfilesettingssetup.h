/*
 * Declares a page that covers every field the shared code can move; load and store take the same
 * widget list from fields(), so a new control has to be added there to take part in both.
 */
#ifndef QZYVFILESETTINGSSETUP_H
#define QZYVFILESETTINGSSETUP_H

#include "prefs/qzyvfilesettings.h"
#include "prefs/qzyvfilesettingsfields.h"
#include "prefs/qzyvvalidator.h"
#include "ui_qzyvfilesettingssetup.h"

#include <QWidget>

class QZYVLayoutSelector;

// Setup page of all file settings: backups, the standard encoding file, the
// outline conversion tolerances and subroutinizing.
class QZYVFileSettingsSetup : public QWidget, public Ui::QZYVFileSettingsSetup
{
    Q_OBJECT

public:
    explicit QZYVFileSettingsSetup(QWidget *parent = nullptr,
                                   Qt::WindowFlags flags = Qt::WindowFlags());
    ~QZYVFileSettingsSetup() override;

    void load(const QZYVFileSettings &prefs);
    void store(QZYVFileSettings &prefs);

private:
    QZYVFileSettingsFields fields() const;

    // Checks the backup interval; it is separate from the next one because a validator has a
    // single type, here UInt32 against Real32.
    QZYVValidator m_intValidator{nullptr, QZYVValidator::FreeText, QZYVValidator::DecimalMode, 0};
    QZYVValidator m_floatValidator{nullptr, QZYVValidator::FreeText, QZYVValidator::DecimalMode, 0};
    QZYVLayoutSelector *m_chooser = nullptr;
};

#endif // QZYVFILESETTINGSSETUP_H
