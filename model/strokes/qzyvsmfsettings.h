#ifndef QZYVSMFSETTINGS_H
#define QZYVSMFSETTINGS_H

#include <QByteArray>
#include <QString>

#include <cstdint>

// What the stroke/element tool keeps in the settings: whether it is on and
// the paths of its element and stroke files.
class QZYVSmfSettings
{
public:
    enum { smfActive = 1 };

    bool operator==(const QZYVSmfSettings &other) const;
    bool operator!=(const QZYVSmfSettings &other) const { return !(*this == other); }

    int32_t flags() const { return m_flags; }
    const char *elementFile() const { return m_elementPath.constData(); }
    const char *strokeFile() const { return m_strokePath.constData(); }

    // Each stores only a different value and tells whether it did; null is
    // the empty path.
    bool setFlags(int32_t flags);
    bool setElementFile(const char *path);
    bool setStrokeFile(const char *path);
    void clear();

    // Reads (missing keys keep their value) or writes the record below prefix.
    void transfer(const QString &prefix, bool write);

private:
    int32_t m_flags = 0;
    QByteArray m_elementPath;
    QByteArray m_strokePath;
};

#endif // QZYVSMFSETTINGS_H
