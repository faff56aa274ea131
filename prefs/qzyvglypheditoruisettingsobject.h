#ifndef QZYVGLYPHEDITORUISETTINGSOBJECT_H
#define QZYVGLYPHEDITORUISETTINGSOBJECT_H

#include "prefs/qzyvglypheditoruisettings.h"

#include <QObject>

// Holds the glyph-editor display settings read from "/tool/gedt/ui"; readers
// call reloadPrefs() first when loaded is still false.
class QZYVGlyphEditorUiSettingsObject : public QObject
{
    Q_OBJECT

public:
    QZYVGlyphEditorUiSettingsObject() = default;
    ~QZYVGlyphEditorUiSettingsObject() override = default;

    // True when the record changed; the flags tell whether the icon size and
    // the marker drawing did.
    bool reloadPrefs(bool &iconChanged, bool &markChanged);

    QZYVGlyphEditorUiSettings prefs;
    bool loaded = false;

signals:
    void prefsChanged();
    void iconChanged();
    void markChanged();

public slots:
    void checkPrefs();
};

// Built before main with the defaults; touches the settings store only when
// first reloaded.
extern QZYVGlyphEditorUiSettingsObject uiSettingsInstance;

#endif // QZYVGLYPHEDITORUISETTINGSOBJECT_H
