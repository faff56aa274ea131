/*
 * Declares a settings page whose widgets come from the generated Ui class and whose values are
 * moved by QZYVFileSettingsFields.
 */
#ifndef QZYVAUTOSAVESETTINGSSETUP_H
#define QZYVAUTOSAVESETTINGSSETUP_H

#include "prefs/qzyvfilesettings.h"
#include "prefs/qzyvfilesettingsfields.h"
#include "prefs/qzyvvalidator.h"
#include "ui_qzyvautosavesettingssetup.h"

#include <QWidget>

// Setup page of the file backups: on or off, and their interval in seconds.
class QZYVAutosaveSettingsSetup : public QWidget, public Ui::QZYVAutosaveSettingsSetup
{
    Q_OBJECT

public:
    explicit QZYVAutosaveSettingsSetup(QWidget *parent = nullptr,
                                       Qt::WindowFlags flags = Qt::WindowFlags());
    ~QZYVAutosaveSettingsSetup() override;

    void load(const QZYVFileSettings &prefs);
    void store(QZYVFileSettings &prefs);

private:
    // Gathers pointers to this page's widgets and validator; they are valid only while the page
    // lives.
    QZYVFileSettingsFields fields() const;

    // Held by value, so it lives exactly as long as the page.
    QZYVValidator m_intValidator{nullptr, QZYVValidator::FreeText, QZYVValidator::DecimalMode, 0};
};

#endif // QZYVAUTOSAVESETTINGSSETUP_H
