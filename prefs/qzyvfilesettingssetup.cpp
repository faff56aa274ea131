/*
 * Connects the complete file settings record with one page by handing all its widgets to the
 * shared field code. The constructor prepares validators and chooser, after which load and store
 * may be called in any order.
 */
#include "prefs/qzyvfilesettingssetup.h"

#include "prefs/qzyvlayoutselector.h"

QZYVFileSettingsSetup::QZYVFileSettingsSetup(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // Comes first, since the calls below use the widgets it creates.
    setupUi(this);
    setupIntervalValidator(m_intValidator, m_timeout_edit);
    setupToleranceValidator(m_floatValidator, m_ocp_tol_edit, m_ocp_tdo_edit, m_ocp_tex_edit);
    m_chooser = createEncodingChooser(this, m_cha_edit, m_cha_browse_button, m_cha_clear_button);
}

QZYVFileSettingsSetup::~QZYVFileSettingsSetup() = default;

QZYVFileSettingsFields QZYVFileSettingsSetup::fields() const
{
    QZYVFileSettingsFields f;
    f.autosave = m_autosave_checkbox;
    f.timeout = m_timeout_edit;
    // Goes with the timeout edit: the field code skips the interval if either is missing.
    f.interval = &m_intValidator;
    f.tolerance = m_ocp_tol_edit;
    f.doublePoint = m_ocp_tdo_edit;
    f.extremePoint = m_ocp_tex_edit;
    f.real = &m_floatValidator;
    f.chooser = m_chooser;
    f.importEncoding = m_cha_checkbox;
    f.subroutinize = m_subrize_checkbox;
    return f;
}

void QZYVFileSettingsSetup::load(const QZYVFileSettings &prefs)
{
    fields().load(prefs);
}

void QZYVFileSettingsSetup::store(QZYVFileSettings &prefs)
{
    fields().store(prefs);
}
