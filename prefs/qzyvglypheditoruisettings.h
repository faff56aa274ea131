#ifndef QZYVGLYPHEDITORUISETTINGS_H
#define QZYVGLYPHEDITORUISETTINGS_H

#include <QString>

// The glyph editor's look: flag word, two tuning values, the tool box's icon
// size and the size of point markers.
class QZYVGlyphEditorUiSettings
{
public:
    bool operator==(const QZYVGlyphEditorUiSettings &other) const;
    bool operator!=(const QZYVGlyphEditorUiSettings &other) const { return !(*this == other); }

    void transfer(const QString &prefix, bool write);

    int Flags = 3;
    int PDTolLow = 5;
    int ZoomRate = 200;
    int IconSize = 32;
    int MarkerSize = 4;
};

#endif // QZYVGLYPHEDITORUISETTINGS_H
