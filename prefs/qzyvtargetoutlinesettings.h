#ifndef QZYVTARGETOUTLINESETTINGS_H
#define QZYVTARGETOUTLINESETTINGS_H

#include <QString>

// Which converted outline the glyph view draws behind the edited glyph, on
// which grid and with which tolerance.
class QZYVTargetOutlineSettings
{
public:
    QZYVTargetOutlineSettings() = default;

    QZYVTargetOutlineSettings &setDefaults();

    int format() const { return m_format; }
    int grid() const { return m_grid; }
    float tolerance() const { return m_tolerance; }
    int showFlags() const { return m_showFlags; }

    // Each stores the value and returns true only when it differs.
    bool setFormat(int format);
    bool setGrid(int grid);
    bool setTolerance(float tolerance);
    bool setShowFlags(int flags);

    bool operator==(const QZYVTargetOutlineSettings &other) const;
    bool operator!=(const QZYVTargetOutlineSettings &other) const { return !(*this == other); }

    void transfer(const QString &prefix, bool write);

private:
    int m_format = 14;
    int m_grid = 1000;
    float m_tolerance = 15.0f;
    int m_showFlags = 2;
};

#endif // QZYVTARGETOUTLINESETTINGS_H
