/*
 * Compares the glyph editor's interface settings and moves them to or from the settings store. One
 * table pairs each key with its field, so both directions use the same names.
 */
#include "prefs/qzyvglypheditoruisettings.h"

#include "app/qzyvsettingsstore.h"

bool QZYVGlyphEditorUiSettings::operator==(const QZYVGlyphEditorUiSettings &other) const
{
    return Flags == other.Flags && PDTolLow == other.PDTolLow && ZoomRate == other.ZoomRate &&
           IconSize == other.IconSize && MarkerSize == other.MarkerSize;
}

void QZYVGlyphEditorUiSettings::transfer(const QString &prefix, bool write)
{
    const struct {
        const char *key;
        int *field;
    } fields[] = {{"/Flags", &Flags},
                  {"/PDTolLow", &PDTolLow},
                  {"/ZoomRate", &ZoomRate},
                  {"/IconSize", &IconSize},
                  {"/MarkerSize", &MarkerSize}};
    // A missing entry leaves its field unchanged, as the present value is the fallback. A new
    // field needs a row here and a term in operator==.
    for (const auto &f : fields) {
        const QString key = prefix + QLatin1String(f.key);
        if (write)
            settingsStore.setValue(key, *f.field);
        else
            *f.field = settingsStore.value(key, *f.field).toInt();
    }
}
