/*
 * Declares a page for the encoding part of a settings record; load and store share the widget list
 * built by fields(), and the path passes through a chooser instead of being read from the edit.
 */
#ifndef QZYVENCODINGSETTINGSSETUP_H
#define QZYVENCODINGSETTINGSSETUP_H

#include "prefs/qzyvfilesettings.h"
#include "prefs/qzyvfilesettingsfields.h"
#include "ui_qzyvencodingsettingssetup.h"

#include <QWidget>

class QZYVLayoutSelector;

// Setup page of the standard encoding file and its import on open.
class QZYVEncodingSettingsSetup : public QWidget, public Ui::QZYVEncodingSettingsSetup
{
    Q_OBJECT

public:
    explicit QZYVEncodingSettingsSetup(QWidget *parent = nullptr,
                                       Qt::WindowFlags flags = Qt::WindowFlags());
    ~QZYVEncodingSettingsSetup() override;

    void load(const QZYVFileSettings &prefs);
    void store(QZYVFileSettings &prefs);

private:
    QZYVFileSettingsFields fields() const;

    // Set in the constructor; while null, load and store would skip the path.
    QZYVLayoutSelector *m_chooser = nullptr;
};

#endif // QZYVENCODINGSETTINGSSETUP_H
