/*
 * Derives a translation file name from the executable's path and the language, then has
 * QTranslator load it.
 */
#include "resources/startup_translation.h"

#include <QFileInfo>
#include <QTranslator>

QString startupTranslationName(const QString &executablePath, QLocale::Language language)
{
    // fileName() drops the directories first, so dots in them do no harm: /opt/my.app/tool.bin
    // gives tool.
    const QString base = QFileInfo(executablePath).fileName().section(QLatin1Char('.'), 0, 0);
    return base + (language == QLocale::German ? QStringLiteral("_de") : QStringLiteral("_en"));
}

bool loadStartupTranslation(QTranslator &translator, const QString &executablePath,
                            QLocale::Language language)
{
    return translator.load(startupTranslationName(executablePath, language), QStringLiteral("."));
}
