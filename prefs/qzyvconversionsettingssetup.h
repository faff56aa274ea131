/*
 * Declares a page that edits only part of a settings record; load and store both take their list
 * of widgets from fields(), so the two directions cannot drift apart.
 */
#ifndef QZYVCONVERSIONSETTINGSSETUP_H
#define QZYVCONVERSIONSETTINGSSETUP_H

#include "prefs/qzyvfilesettings.h"
#include "prefs/qzyvfilesettingsfields.h"
#include "prefs/qzyvvalidator.h"
#include "ui_qzyvconversionsettingssetup.h"

#include <QWidget>

// Setup page of the outline conversion tolerances.
class QZYVConversionSettingsSetup : public QWidget, public Ui::QZYVConversionSettingsSetup
{
    Q_OBJECT

public:
    explicit QZYVConversionSettingsSetup(QWidget *parent = nullptr,
                                         Qt::WindowFlags flags = Qt::WindowFlags());
    ~QZYVConversionSettingsSetup() override;

    void load(const QZYVFileSettings &prefs);
    void store(QZYVFileSettings &prefs);

private:
    QZYVFileSettingsFields fields() const;

    // Both checks what is typed and converts it in load and store. A line edit does not own its
    // validator, so the page holds it.
    QZYVValidator m_floatValidator{nullptr, QZYVValidator::FreeText, QZYVValidator::DecimalMode, 0};
};

#endif // QZYVCONVERSIONSETTINGSSETUP_H
