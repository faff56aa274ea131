/*
 * Holds the stroke/element tool's flags and two file paths and carries them to and from the
 * settings store. The setters report whether the value changed, and reading goes through them as
 * well.
 */
#include "model/strokes/qzyvsmfsettings.h"

#include "app/qzyvsettingsstore.h"

#include <QVariant>

namespace {

bool setPath(QByteArray &held, const char *path)
{
    // Null and empty paths are the same value here: QByteArray compares bytes, so setting null
    // over an empty path returns false.
    const QByteArray value(path ? path : "");
    if (value == held)
        return false;
    held = value;
    return true;
}

} // namespace

bool QZYVSmfSettings::operator==(const QZYVSmfSettings &other) const
{
    return m_flags == other.m_flags && m_elementPath == other.m_elementPath &&
           m_strokePath == other.m_strokePath;
}

bool QZYVSmfSettings::setFlags(int32_t flags)
{
    if (flags == m_flags)
        return false;
    m_flags = flags;
    return true;
}

bool QZYVSmfSettings::setElementFile(const char *path)
{
    return setPath(m_elementPath, path);
}

bool QZYVSmfSettings::setStrokeFile(const char *path)
{
    return setPath(m_strokePath, path);
}

void QZYVSmfSettings::clear()
{
    *this = QZYVSmfSettings();
}

void QZYVSmfSettings::transfer(const QString &prefix, bool write)
{
    const QString flagsKey = prefix + QLatin1String("/smf/flags");
    const QString elementKey = prefix + QLatin1String("/smf/element");
    const QString strokeKey = prefix + QLatin1String("/smf/stroke");
    if (write) {
        settingsStore.setValue(flagsKey, m_flags);
        // The record holds local 8-bit bytes and the store text, so paths are decoded here and
        // encoded again on reading.
        settingsStore.setValue(elementKey, QString::fromLocal8Bit(m_elementPath));
        settingsStore.setValue(strokeKey, QString::fromLocal8Bit(m_strokePath));
        return;
    }
    // The current flags serve as the default; a stored value that isn't a number reads as 0.
    setFlags(settingsStore.value(flagsKey, m_flags).toInt());
    // A key stored with an empty path does clear the held one.
    if (settingsStore.contains(elementKey))
        setElementFile(settingsStore.value(elementKey).toString().toLocal8Bit().constData());
    if (settingsStore.contains(strokeKey))
        setStrokeFile(settingsStore.value(strokeKey).toString().toLocal8Bit().constData());
}
