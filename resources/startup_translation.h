#ifndef GW_RESOURCES_STARTUP_TRANSLATION_H
#define GW_RESOURCES_STARTUP_TRANSLATION_H

#include <QLocale>
#include <QString>

class QTranslator;

// The start-up translation file: the executable's file name up to its first
// dot, then "_de" for German and "_en" for every other language.
QString startupTranslationName(const QString &executablePath, QLocale::Language language);

// Loads that file from the current directory with the toolkit's default
// suffix and search rules; a missing file is not reported.
bool loadStartupTranslation(QTranslator &translator, const QString &executablePath,
                            QLocale::Language language);

#endif // GW_RESOURCES_STARTUP_TRANSLATION_H
