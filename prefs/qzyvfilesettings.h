#ifndef QZYVFILESETTINGS_H
#define QZYVFILESETTINGS_H

#include "outline/conversion_options.h"

#include <QString>

// Preferences for handling font files: backups, the standard encoding file,
// subroutinizing and the outline conversion tolerances.
class QZYVFileSettings
{
public:
    enum Flag {
        Subroutinize = 1,    // when a 'CFF ' table is written
        Autosave = 2,        // back up changed files at intervals
        ImportEncoding = 4,  // import the standard encoding file on open
    };

    QZYVFileSettings();

    QZYVFileSettings &setDefaults();
    bool operator==(const QZYVFileSettings &other) const;
    bool operator!=(const QZYVFileSettings &other) const { return !(*this == other); }

    void transfer(const QString &prefix, bool write);

    int flags;
    int autosaveTimeout;  // milliseconds
    QString chafile;
    rwb_ocp ocp;
};

#endif // QZYVFILESETTINGS_H
