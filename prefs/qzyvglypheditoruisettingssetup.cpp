/*
 * Defines the settings page's destructor out of line, as defaulted.
 */
#include "prefs/qzyvglypheditoruisettingssetup.h"

QZYVGlyphEditorUiSettingsSetup::~QZYVGlyphEditorUiSettingsSetup() = default;
