/*
 * Gives the settings page class its defaulted destructor out of line.
 */
#include "prefs/qzyvglyphedituisettingssetup.h"

QZYVGlyphEditorUiSettingsSetup::~QZYVGlyphEditorUiSettingsSetup() = default;
