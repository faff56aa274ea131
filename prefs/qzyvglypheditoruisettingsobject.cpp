/*
 * Keeps one global copy of the display settings and announces changes. checkPrefs() has
 * reloadPrefs() compare a fresh read with prefs and replace it, then emits the signals, so
 * listeners already see the new values.
 */
#include "prefs/qzyvglypheditoruisettingsobject.h"

QZYVGlyphEditorUiSettingsObject uiSettingsInstance;

bool QZYVGlyphEditorUiSettingsObject::reloadPrefs(bool &iconChanged, bool &markChanged)
{
    QZYVGlyphEditorUiSettings read;
    read.transfer(QStringLiteral("/tool/gedt/ui"), false);
    iconChanged = read.IconSize != prefs.IconSize;
    if (read.Flags == prefs.Flags) {
        markChanged = read.MarkerSize != prefs.MarkerSize;
        if (read == prefs) {
            loaded = true;
            return false;
        }
    } else {
        // A changed flag word counts as a marker change even with equal MarkerSize.
        markChanged = true;
    }
    prefs = read;
    loaded = true;
    return true;
}

void QZYVGlyphEditorUiSettingsObject::checkPrefs()
{
    bool icon = false, mark = false;
    if (reloadPrefs(icon, mark))
        emit prefsChanged();
    if (icon)
        emit iconChanged();
    if (mark)
        emit markChanged();
}
