/*
 * Reads the file settings into a fresh record and replaces the held one only if it differs;
 * checkPrefs also signals that change.
 */
#include "prefs/qzyvfilesettingsobject.h"

QZYVFileSettingsObject fileSettingsInstance;

bool QZYVFileSettingsObject::reloadPrefs()
{
    QZYVFileSettings read;
    read.transfer(QStringLiteral("/file"), false);
    const bool changed = read != prefs;
    if (changed)
        prefs = read;
    loaded = true;
    return changed;
}

void QZYVFileSettingsObject::checkPrefs()
{
    if (reloadPrefs())
        emit prefsChanged();
}
