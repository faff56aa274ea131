#ifndef QZYVSMFPREFERENCESSETUP_H
#define QZYVSMFPREFERENCESSETUP_H

#include "model/strokes/qzyvsmfsettings.h"
#include "ui_qzyvsmfpreferencessetup.h"

#include <QWidget>

class QZYVPathColEdit;

// Preferences page of the stroke/element tool: on or off, and the element
// and stroke files chosen by browsing.
class QZYVSmfPreferencesSetup : public QWidget, public Ui::QZYVSmfPreferencesSetup
{
    Q_OBJECT

public:
    explicit QZYVSmfPreferencesSetup(QWidget *parent = nullptr,
                                     Qt::WindowFlags flags = Qt::WindowFlags());

    void load(const QZYVSmfSettings &prefs);
    void store(QZYVSmfSettings &prefs);

    QZYVPathColEdit *elementPathItem = nullptr;
    QZYVPathColEdit *strokePathItem = nullptr;
};

#endif // QZYVSMFPREFERENCESSETUP_H
