/*
 * Holds the file preferences as one record that can be reset, compared and moved to or from the
 * settings store. A read falls back on the record's present values, so a caller who wants defaults
 * for missing entries starts from a fresh record.
 */
#include "prefs/qzyvfilesettings.h"

#include "app/qzyvsettingsstore.h"

QZYVFileSettings::QZYVFileSettings()
{
    setDefaults();
}

QZYVFileSettings &QZYVFileSettings::setDefaults()
{
    // The value of Autosave alone; the other two switches start off.
    flags = 2;
    // Five minutes.
    autosaveTimeout = 300000;
    chafile.clear();
    rwb_ocp_init(&ocp);
    return *this;
}

bool QZYVFileSettings::operator==(const QZYVFileSettings &other) const
{
    return flags == other.flags && autosaveTimeout == other.autosaveTimeout &&
           chafile == other.chafile && rwb_ocp_compare(&ocp, &other.ocp) == 0;
}

void QZYVFileSettings::transfer(const QString &prefix, bool write)
{
    const QString kFlags = prefix + QLatin1String("/flags");
    const QString kTimeout = prefix + QLatin1String("/autosave_timeout");
    const QString kChafile = prefix + QLatin1String("/chafile");
    const QString kOcpFlags = prefix + QLatin1String("/ocp_flags");
    const QString kTdo = prefix + QLatin1String("/ocp_tdo");
    const QString kTex = prefix + QLatin1String("/ocp_tex");
    const QString kTol = prefix + QLatin1String("/ocp_tol");
    if (write) {
        settingsStore.setValue(kFlags, flags);
        settingsStore.setValue(kTimeout, autosaveTimeout);
        settingsStore.setValue(kChafile, chafile);
        settingsStore.setValue(kOcpFlags, int(ocp.flags));
        settingsStore.setValue(kTdo, ocp.tdo);
        settingsStore.setValue(kTex, ocp.tex);
        settingsStore.setValue(kTol, ocp.tol);
        return;
    }
    flags = settingsStore.value(kFlags, flags).toInt();
    autosaveTimeout = settingsStore.value(kTimeout, autosaveTimeout).toInt();
    const QString path = settingsStore.value(kChafile, chafile).toString();
    if (path != chafile)
        chafile = path;
    rwb_ocp read = ocp;
    // Stored as a signed int and cast back, which keeps the bits: 0xFFFFFFFF is stored as -1 and
    // returns unchanged.
    read.flags = uint32_t(settingsStore.value(kOcpFlags, int(ocp.flags)).toInt());
    read.tdo = settingsStore.value(kTdo, ocp.tdo).toFloat();
    read.tex = settingsStore.value(kTex, ocp.tex).toFloat();
    read.tol = settingsStore.value(kTol, ocp.tol).toFloat();
    // The options are read into a copy and replaced as a whole, and only when the comparison
    // reports a difference.
    if (rwb_ocp_compare(&read, &ocp) != 0)
        ocp = read;
}
