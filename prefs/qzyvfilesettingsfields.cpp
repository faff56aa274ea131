/*
 * Converts between the widgets of a settings page and the settings record, so that several pages
 * share one set of rules. A page fills the struct with the widgets it has, and null pointers are
 * skipped in both directions. The functions at the end prepare those widgets: they attach the
 * validators, which also do the number conversions here, and build the encoding-file chooser.
 */
#include "prefs/qzyvfilesettingsfields.h"

#include "prefs/qzyvfilesettings.h"
#include "prefs/qzyvlayoutselector.h"
#include "prefs/qzyvpathcollector.h"
#include "prefs/qzyvvalidator.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A text the validator would not accept as a single-precision value (too
// large, infinite, not a number) leaves the tolerance as it was.
void takeTolerance(float &tolerance, const QZYVValidator *real, const QLineEdit *edit)
{
    const double value = real->toReal(edit->text(), nullptr);
    // The range is tested on the double, before the cast: 1e39 is a valid double but lies above
    // the largest float, about 3.4e38.
    if (real->isRealInRange(value))
        tolerance = float(value);
}

void setFlag(int &flags, int bit, const QCheckBox *box)
{
    // Changes only the given bit: clearing 2 in 7 leaves 5.
    if (box->isChecked())
        flags |= bit;
    else
        flags &= ~bit;
}

} // namespace

void QZYVFileSettingsFields::load(const QZYVFileSettings &prefs) const
{
    if (autosave)
        autosave->setChecked(prefs.flags & QZYVFileSettings::Autosave);
    // Integer division drops the remainder: 300000 milliseconds give 300, and 1500 give 1.
    if (timeout && interval)
        timeout->setText(interval->integerToText(prefs.autosaveTimeout / 1000));
    if (real) {
        if (tolerance)
            tolerance->setText(real->realToText(prefs.ocp.tol));
        if (doublePoint)
            doublePoint->setText(real->realToText(prefs.ocp.tdo));
        if (extremePoint)
            extremePoint->setText(real->realToText(prefs.ocp.tex));
    }
    if (chooser) {
        // An empty path empties the chooser, so no entry of an earlier record stays behind.
        if (!prefs.chafile.isEmpty())
            chooser->setChaPath(prefs.chafile, true);
        else
            chooser->removeEntry(QZYVPathCollector::RemoveAll);
    }
    if (importEncoding)
        importEncoding->setChecked(prefs.flags & QZYVFileSettings::ImportEncoding);
    if (subroutinize)
        subroutinize->setChecked(prefs.flags & QZYVFileSettings::Subroutinize);
}

void QZYVFileSettingsFields::store(QZYVFileSettings &prefs) const
{
    if (autosave)
        setFlag(prefs.flags, QZYVFileSettings::Autosave, autosave);
    if (timeout && interval) {
        // The validator admits the unsigned 32-bit range; the record holds
        // milliseconds in a signed one.
        const quint32 seconds = quint32(interval->toInteger(timeout->text(), nullptr));
        // Clamping comes before the multiplication: 2147483 seconds make 2147483000, just below
        // the int limit of 2147483647, while one second more would overflow.
        prefs.autosaveTimeout = int(qMin<quint32>(seconds, MaxAutosaveSeconds)) * 1000;
    }
    if (chooser) {
        const QString path = chooser->chaPath();
        if (path != prefs.chafile)
            prefs.chafile = path;
    }
    if (importEncoding)
        setFlag(prefs.flags, QZYVFileSettings::ImportEncoding, importEncoding);
    if (subroutinize)
        setFlag(prefs.flags, QZYVFileSettings::Subroutinize, subroutinize);
    // Storing needs all three edits, whereas load fills each on its own.
    if (real && tolerance && doublePoint && extremePoint) {
        // From the record's own options: the page has no control for their
        // flags word, which must survive.
        rwb_ocp ocp = prefs.ocp;
        takeTolerance(ocp.tol, real, tolerance);
        takeTolerance(ocp.tdo, real, doublePoint);
        takeTolerance(ocp.tex, real, extremePoint);
        if (rwb_ocp_compare(&ocp, &prefs.ocp) != 0)
            prefs.ocp = ocp;
    }
}

void setupIntervalValidator(QZYVValidator &validator, QLineEdit *edit)
{
    validator.setType(QZYVValidator::UInt32);
    // The edit does not take ownership, so the caller keeps the validator alive.
    edit->setValidator(&validator);
}

void setupToleranceValidator(QZYVValidator &validator, QLineEdit *tolerance,
                             QLineEdit *doublePoint, QLineEdit *extremePoint)
{
    // One validator serves all three edits, so changing its type later would affect them together.
    validator.setType(QZYVValidator::Real32);
    tolerance->setValidator(&validator);
    doublePoint->setValidator(&validator);
    extremePoint->setValidator(&validator);
}

QZYVLayoutSelector *createEncodingChooser(QWidget *page, QLineEdit *path, QPushButton *browse,
                                          QPushButton *clear)
{
    QZYVLayoutSelector *chooser =
        new QZYVLayoutSelector(page, path, nullptr, QString(), QString(), QString());
    // The buttons act on the chooser alone; the record sees the new path only when store() asks
    // for it.
    QObject::connect(browse, &QPushButton::clicked, chooser, &QZYVLayoutSelector::OnBrowse);
    QObject::connect(clear, &QPushButton::clicked, chooser, &QZYVLayoutSelector::OnClear);
    return chooser;
}
