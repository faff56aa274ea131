#ifndef QZYVGLYPHEDITORUISETTINGSSETUP_H
#define QZYVGLYPHEDITORUISETTINGSSETUP_H

#include "ui_qzyvuisettingssetup.h"

#include <QWidget>

// Setup page of the glyph-editor display settings.  Declared for the
// framework's page list; no page of it is built yet.
class QZYVGlyphEditorUiSettingsSetup : public QWidget, public Ui::QZYVUiSettingsSetup
{
    Q_OBJECT

public:
    ~QZYVGlyphEditorUiSettingsSetup() override;
};

#endif // QZYVGLYPHEDITORUISETTINGSSETUP_H
