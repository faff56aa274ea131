/*
 * Fills the tolerance edits of a page from a settings record and writes them back through the
 * shared field code. The other widget pointers stay null there, so storing leaves the rest of the
 * record alone.
 */
#include "prefs/qzyvconversionsettingssetup.h"

QZYVConversionSettingsSetup::QZYVConversionSettingsSetup(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setupUi(this);
    // Must follow setupUi, which creates the three edits.
    setupToleranceValidator(m_floatValidator, m_ocp_tol_edit, m_ocp_tdo_edit, m_ocp_tex_edit);
}

QZYVConversionSettingsSetup::~QZYVConversionSettingsSetup() = default;

QZYVFileSettingsFields QZYVConversionSettingsSetup::fields() const
{
    QZYVFileSettingsFields f;
    f.tolerance = m_ocp_tol_edit;
    f.doublePoint = m_ocp_tdo_edit;
    f.extremePoint = m_ocp_tex_edit;
    f.real = &m_floatValidator;
    return f;
}

void QZYVConversionSettingsSetup::load(const QZYVFileSettings &prefs)
{
    fields().load(prefs);
}

void QZYVConversionSettingsSetup::store(QZYVFileSettings &prefs)
{
    fields().store(prefs);
}
