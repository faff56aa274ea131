/*
 * Keeps four outline values and moves them to or from the settings store under a caller's prefix.
 * Reading goes through the setters, whose results transfer drops. A caller that needs to know of a
 * change compares with a copy.
 */
#include "prefs/qzyvtargetoutlinesettings.h"

#include "app/qzyvsettingsstore.h"

// The defaults stand only in the header's member initialisers; assigning a fresh object brings
// them back.
QZYVTargetOutlineSettings &QZYVTargetOutlineSettings::setDefaults()
{
    *this = QZYVTargetOutlineSettings();
    return *this;
}

bool QZYVTargetOutlineSettings::setFormat(int format)
{
    if (format == m_format)
        return false;
    m_format = format;
    return true;
}

bool QZYVTargetOutlineSettings::setGrid(int grid)
{
    if (grid == m_grid)
        return false;
    m_grid = grid;
    return true;
}

bool QZYVTargetOutlineSettings::setTolerance(float tolerance)
{
    // So a NaN is stored and reported as a change even when the member already holds one.
    if (tolerance == m_tolerance)  // false for a NaN on either side
        return false;
    m_tolerance = tolerance;
    return true;
}

bool QZYVTargetOutlineSettings::setShowFlags(int flags)
{
    if (flags == m_showFlags)
        return false;
    m_showFlags = flags;
    return true;
}

bool QZYVTargetOutlineSettings::operator==(const QZYVTargetOutlineSettings &other) const
{
    // For the same reason an object with a NaN tolerance is unequal even to itself.
    return m_format == other.m_format && m_grid == other.m_grid &&
           m_tolerance == other.m_tolerance && m_showFlags == other.m_showFlags;
}

void QZYVTargetOutlineSettings::transfer(const QString &prefix, bool write)
{
    const QString format = prefix + QLatin1String("/targetoutline/format");
    const QString grid = prefix + QLatin1String("/targetoutline/grid");
    const QString tolerance = prefix + QLatin1String("/targetoutline/tolerance");
    const QString show = prefix + QLatin1String("/targetoutline/showflags");
    if (write) {
        settingsStore.setValue(format, m_format);
        settingsStore.setValue(grid, m_grid);
        settingsStore.setValue(tolerance, m_tolerance);
        settingsStore.setValue(show, m_showFlags);
        return;
    }
    // The current members serve as fallbacks, so call setDefaults first to get defaults for absent
    // keys.
    setFormat(settingsStore.value(format, m_format).toInt());
    setGrid(settingsStore.value(grid, m_grid).toInt());
    setTolerance(settingsStore.value(tolerance, m_tolerance).toFloat());
    setShowFlags(settingsStore.value(show, m_showFlags).toInt());
}
