/*
 * Connects the page's widgets with the file settings: load and store both go through the set of
 * pointers that fields() puts together.
 */
#include "prefs/qzyvautosavesettingssetup.h"

QZYVAutosaveSettingsSetup::QZYVAutosaveSettingsSetup(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setupUi(this);
    // setupUi has to run first, since it creates m_timeout_edit.
    setupIntervalValidator(m_intValidator, m_timeout_edit);
}

QZYVAutosaveSettingsSetup::~QZYVAutosaveSettingsSetup() = default;

QZYVFileSettingsFields QZYVAutosaveSettingsSetup::fields() const
{
    QZYVFileSettingsFields f;
    f.autosave = m_autosave_checkbox;
    f.timeout = m_timeout_edit;
    f.interval = &m_intValidator;
    return f;
}

void QZYVAutosaveSettingsSetup::load(const QZYVFileSettings &prefs)
{
    fields().load(prefs);
}

void QZYVAutosaveSettingsSetup::store(QZYVFileSettings &prefs)
{
    fields().store(prefs);
}
