/*
 * Moves the encoding file path and its import switch between a page and a settings record, using
 * the shared field code, which skips the widgets this page does not have.
 */
#include "prefs/qzyvencodingsettingssetup.h"

#include "prefs/qzyvlayoutselector.h"

QZYVEncodingSettingsSetup::QZYVEncodingSettingsSetup(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setupUi(this);
    // Needs the edit and both buttons, so it comes after setupUi.
    m_chooser = createEncodingChooser(this, m_cha_edit, m_cha_browse_button, m_cha_clear_button);
}

QZYVEncodingSettingsSetup::~QZYVEncodingSettingsSetup() = default;

QZYVFileSettingsFields QZYVEncodingSettingsSetup::fields() const
{
    QZYVFileSettingsFields f;
    f.chooser = m_chooser;
    f.importEncoding = m_cha_checkbox;
    return f;
}

void QZYVEncodingSettingsSetup::load(const QZYVFileSettings &prefs)
{
    fields().load(prefs);
}

void QZYVEncodingSettingsSetup::store(QZYVFileSettings &prefs)
{
    fields().store(prefs);
}
