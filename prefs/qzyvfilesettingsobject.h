#ifndef QZYVFILESETTINGSOBJECT_H
#define QZYVFILESETTINGSOBJECT_H

#include "prefs/qzyvfilesettings.h"

#include <QObject>

// Holds the file settings read from "/file"; readers call reloadPrefs() first
// when loaded is still false.
class QZYVFileSettingsObject : public QObject
{
    Q_OBJECT

public:
    QZYVFileSettingsObject() = default;
    ~QZYVFileSettingsObject() override = default;

    // Re-reads the record from its defaults; true when it changed.
    bool reloadPrefs();

    QZYVFileSettings prefs;
    bool loaded = false;

signals:
    void prefsChanged();

public slots:
    void checkPrefs();
};

// Built before main with the defaults; touches the settings store only when
// first reloaded.
extern QZYVFileSettingsObject fileSettingsInstance;

#endif // QZYVFILESETTINGSOBJECT_H
