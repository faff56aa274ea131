/*
 * Holds the character view's flags and colours, fills them from a numbered scheme and moves them
 * to or from the settings store. setDefaults derives every scheme's colours from one base table,
 * and the same index selects the settings key. transfer handles the two flag words, then passes
 * each colour to transferColor with the same direction. A value missing from the store leaves the
 * current one in place, so the defaults set by the constructor remain.
 */
#include "prefs/qzyvcharviewsettings.h"

#include "app/qzyvsettingsstore.h"

namespace {

// The order must match the indices in schemeZeroColor and colors. A renamed key no longer finds
// the value stored under the old name.
const char *const kColorKeys[QZYVCharViewSettings::ColorCount] = {
    "/char/col/default",    "/char/col/image",      "/char/col/outline",
    "/char/col/pntstart",   "/char/col/pntanchor",  "/char/col/pntsoftanchor",
    "/char/col/pntcontrol", "/char/col/pntnumber",  "/char/col/clsanchor",
    "/char/col/clsnumber",  "/char/col/sidebearings", "/char/col/baseline",
    "/char/col/ascdsc",     "/char/col/typoascdsc", "/char/col/winascdsc",
    "/char/col/charbox",    "/char/col/hinting",    "/char/col/selection",
    "/char/col/infotext",   "/char/col/warntext",   "/char/col/errortext",
    "/char/col/grid",       "/char/col/guideh",     "/char/col/guidev",
    "/char/col/guidec",     "/char/col/stemsl",     "/char/col/stemsd",
    "/char/col/stemsg",     "/char/col/inflection", "/char/col/flatcurve",
    "/char/col/trgimage",   "/char/col/trgoutline"};

QColor schemeZeroColor(int index)
{
    // Alpha 32 of 255 keeps the guide colour mostly transparent.
    const QColor guide(0, 0, 255, 32);
    switch (index) {
    case 0: case 1: return QColor(Qt::black);
    case 2: case 3: case 5: case 8: case 12: case 16: case 20: case 25: return QColor(Qt::red);
    case 4: return QColor(Qt::darkRed);
    case 6: return QColor(Qt::red).lighter(150);
    case 7: case 9: case 14: case 27: case 31: return QColor(Qt::blue);
    case 10: case 11: case 15: case 18: case 19: return QColor(Qt::gray);
    case 13: case 26: return QColor(Qt::green);
    case 17: return QColor(255, 192, 0, 255);
    case 21: case 22: case 23: case 24: return guide;
    case 28: return QColor(Qt::magenta);
    case 29: return QColor(Qt::cyan);
    case 30: return QColor(Qt::blue).lighter(150);
    default: return QColor();
    }
}

} // namespace

QZYVCharViewSettings::QZYVCharViewSettings(int scheme)
{
    setDefaults(scheme);
}

const char *QZYVCharViewSettings::colorKey(int index)
{
    return index >= 0 && index < ColorCount ? kColorKeys[index] : nullptr;
}

QZYVCharViewSettings &QZYVCharViewSettings::setDefaults(int scheme)
{
    guideFlags = 0;
    switch (scheme) {
    case 1:
        showFlags = 0x4a64307;
        break;
    case 2:
        showFlags = 0x4a600a3;
        break;
    case 3:
        showFlags = 0x4a64022;
        break;
    // An unknown scheme number gets these flags and, in the loop below, the base colours
    // unchanged.
    default:
        showFlags = 0x4a0c091;
        break;
    }
    for (int i = 0; i < ColorCount; ++i) {
        QColor c = schemeZeroColor(i);
        // Scheme 2 pales every colour. Scheme 3 makes them opaque, so the guide colour loses its
        // alpha of 32. Scheme 1 changes only index 1, from opaque to alpha 196.
        if (scheme == 2) {
            c = paleColor(c);
        } else if (scheme == 3) {
            c.setAlpha(255);
        } else if (scheme == 1 && i == 1 && c.alpha() == 255) {
            c.setAlpha(196);
        }
        colors[i] = c;
    }
    return *this;
}

bool QZYVCharViewSettings::operator==(const QZYVCharViewSettings &other) const
{
    if (showFlags != other.showFlags || guideFlags != other.guideFlags)
        return false;
    for (int i = 0; i < ColorCount; ++i) {
        if (colors[i] != other.colors[i])
            return false;
    }
    return true;
}

QColor QZYVCharViewSettings::paleColor(const QColor &c)
{
    // Shrinks a channel's distance from 255 to two thirds: 0 becomes 255 - 2550 / 15 = 85, while
    // 255 stays. Red (255, 0, 0) thus becomes (255, 85, 85).
    auto pale = [](int v) { return 255 - (10 * (255 - v)) / 15; };
    QColor p = c;
    p.setAlpha(255);
    p.setRgb(pale(p.red()), pale(p.green()), pale(p.blue()), 255);
    return p;
}

void QZYVCharViewSettings::transferColor(const QString &key, uint index, bool write)
{
    // An index out of range stands for colour 0 here: writing stores that colour under the key,
    // and reading changes nothing.
    const QColor current = colors[index < uint(ColorCount) ? index : 0];
    if (write) {
        settingsStore.setValue(key, current);
        return;
    }
    const QVariant v = settingsStore.value(key, current);
    // A stored text goes through the toolkit's conversion; anything else that
    // is no colour reads as the invalid colour.
    const QColor read = v.userType() == QMetaType::QColor ? v.value<QColor>()
                        : v.canConvert<QColor>()          ? v.value<QColor>()
                                                          : QColor();
    if (index < uint(ColorCount) && read != colors[index])
        colors[index] = read;
}

void QZYVCharViewSettings::transfer(const QString &prefix, bool write)
{
    const QString showKey = prefix + QLatin1String("/char/showflags");
    const QString guideKey = prefix + QLatin1String("/char/guideflags");
    if (write) {
        // The flags are stored as int; the cast back to quint32 on reading restores the same bits.
        settingsStore.setValue(showKey, int(showFlags));
        settingsStore.setValue(guideKey, int(guideFlags));
    } else {
        showFlags = quint32(settingsStore.value(showKey, int(showFlags)).toInt());
        guideFlags = quint32(settingsStore.value(guideKey, int(guideFlags)).toInt());
    }
    // With the prefix "/x", index 21 goes to "/x/char/col/grid".
    for (int i = 0; i < ColorCount; ++i)
        transferColor(prefix + QLatin1String(kColorKeys[i]), uint(i), write);
}
