#ifndef QZYVCHARVIEWSETTINGS_H
#define QZYVCHARVIEWSETTINGS_H

#include <QColor>
#include <QString>

// Colours and switches with which the glyph view draws a character.  Scheme 0
// is the plain look, 1 translucent images, 2 pale (for a background outline),
// 3 opaque guides.
class QZYVCharViewSettings
{
public:
    enum { ColorCount = 32 };

    explicit QZYVCharViewSettings(int scheme = 0);

    QZYVCharViewSettings &setDefaults(int scheme);
    bool operator==(const QZYVCharViewSettings &other) const;
    bool operator!=(const QZYVCharViewSettings &other) const { return !(*this == other); }

    static QColor paleColor(const QColor &c);

    void transferColor(const QString &key, uint index, bool write);
    void transfer(const QString &prefix, bool write);

    static const char *colorKey(int index);

    QColor colors[ColorCount];
    quint32 showFlags = 0;
    quint32 guideFlags = 0;
};

#endif // QZYVCHARVIEWSETTINGS_H
