// Typed-value validator: the texts shown for stored values.
#include "prefs/qzyvvalidator.h"

#include "app/qzyvhelpers.h"
#include "fontfiles/truetype/tt_tags.h"
#include "outline/conversion_options.h"

#include <climits>

// The none value is tested before the modes, so it shows noneText() even in hex or pair mode. With
// both mode bits set, hex wins.
QString QZYVValidator::integerToText(int value) const
{
    if (isNoneValue(value))
        return noneText();
    if (mode & HexMode)
        return hexText(value);
    if (mode & PairMode)
        return pairText(value);
    return naturalText(value);
}

QString QZYVValidator::hexText(int value) const
{
    int digits = 8;
    uint bits = uint(value);
    switch (kind()) {
    case Int8: case Char8: case UInt8:
        // The field width only pads and never cuts, so the mask has to drop the sign-extended
        // upper bits: an Int8 of -1 is 0xFFFFFFFF as a uint and shows as ff after the prefix.
        digits = 2, bits &= 0xFFu;
        break;
    case Int16: case Tag2: case Int16b: case F2Dot14: case UInt16: case UInt16b:
        digits = 4, bits &= 0xFFFFu;
        break;
    case UInt24:
        digits = 6, bits &= 0xFFFFFFu;
        break;
    default:
        break;
    }
    return hexPrefix() + QStringLiteral("%1").arg(bits, digits, 16, QLatin1Char('0'));
}

QString QZYVValidator::pairText(int value) const
{
    const uint32_t packed = uint32_t(value);
    int32_t high = 0, low = 0;
    split_16_16(&packed, &high, &low);
    return QStringLiteral("%1;%2").arg(uint(high)).arg(uint(low));
}

QString QZYVValidator::naturalText(int value) const
{
    const uint bits = uint(value);
    char tag[5] = {};
    switch (kind()) {
    case Int8:
        // Only the low byte counts and its top bit is the sign: a stored 200 (0xC8) shows as -56,
        // while the UInt8 case shows 200.
        return QString::number(int(int8_t(bits & 0xFF)));
    case Char8:
        if (isPrintableTag(value))
            return QStringLiteral("'%1'").arg(QChar(ushort(bits & 0xFF)));
        return QString::number(int(int8_t(bits & 0xFF)));
    case UInt8:
        return QString::number(bits & 0xFF);
    case Int16: case Int16b:
        return QString::number(int(int16_t(bits & 0xFFFF)));
    case Tag2:
        if (isPrintableTag(value))
            return QStringLiteral("'%1'").arg(
                QString::fromLatin1(ttTag2ToString(uint16_t(bits & 0xFFFF), tag)));
        return QString::number(int(int16_t(bits & 0xFFFF)));
    case F2Dot14:
        return QString::number(ttF2Dot14ToDouble(int(bits & 0xFFFF)), 'f', 4);
    case UInt16: case UInt16b:
        return QString::number(bits & 0xFFFF);
    case UInt24:
        return QString::number(bits & 0xFFFFFF);
    case Tag4:
        if (isPrintableTag(value))
            return QStringLiteral("'%1'").arg(QString::fromLatin1(ttTag4ToString(bits, tag)));
        return QString::number(value);
    case Fixed:
        return QString::number(ttFixedToDouble(value), 'f', 3);
    case MacDate:
        return dateText(qint64(macTimeToUnix(bits)));
    case UInt32:
        return QString::number(bits);
    case Real32: case Real64:
        return realToText(double(value));
    default:
        return QString::number(value);
    }
}

QString QZYVValidator::realToText(double value) const
{
    QString text;
    // The field length also selects the format. 999, or a kind that is not real, gives no
    // decimals; 0 gives general notation with 6 or 10 significant digits; up to 100 it is the
    // number of decimals; above that, length - 100 is the number of significant digits, so 103
    // shows 1234.5 as 1.23e+03.
    if (!isRealType() || length == 999)
        text = QString::number(value, 'f', 0);
    else if (length == 0)
        text = QString::number(value, 'g', kind() == Real64 ? 10 : 6);
    else if (length <= 100)
        text = QString::number(value, 'f', int(length));
    else
        text = QString::number(value, 'g', int(length - 100));
    // No "-0.00" for a value that rounds to zero.
    bool ok = false;
    if (text.startsWith(QLatin1Char('-')) && text.toDouble(&ok) == 0 && ok)
        text.remove(0, 1);
    return text;
}

QString QZYVValidator::quotedText(const char *bytes) const
{
    const int width = int(qMin(maxLength(), uint(INT_MAX)));
    // Pads or cuts to exactly width characters before quoting: with a width of 4, "ab" gains two
    // spaces and "abcdef" becomes "abcd". A null pointer reads as empty and gives all spaces.
    QString text = QString::fromLatin1(bytes != nullptr ? bytes : "").leftJustified(width, QLatin1Char(' '), true);
    quoteText(text);
    return text;
}

QString QZYVValidator::tagToText(const char *bytes) const
{
    return integerToText(tagFromText(bytes));
}

QString QZYVValidator::normaliseText(const char *bytes) const
{
    // Asked with an empty string, so the content of bytes has no say in which form is chosen.
    return isIntegerText(QString()) ? tagToText(bytes) : quotedText(bytes);
}

QString QZYVValidator::displayText(const QString &text) const
{
    const int t = kind();
    // Character, tag and date kinds take the integer path even where isIntegerText() declines the
    // text. Text that cannot be read is shown as the value 0 in the kind's own format.
    if (isIntegerText(text) || t == Char8 || t == Tag2 || t == Tag4 || t == MacDate) {
        bool ok = false;
        const int value = toInteger(text, &ok);
        return integerToText(ok ? value : 0);
    }
    if (isRealType()) {
        bool ok = false;
        const double value = toReal(text, &ok);
        return realToText(ok ? value : 0);
    }
    if (t == BoundedText)
        return normaliseText(toFixedText(text, nullptr).constData());
    return text;
}

// Compares the new and current values as displayed, so confirming an unchanged field does not lose
// hidden digits: with two decimals, 1.23456 shows as 1.23, and reading 1.23 back returns 1.23456.
// Through ok the caller learns only whether the text was read, not whether the value changed.
double QZYVValidator::realFromText(const QString &text, double current, bool *ok) const
{
    bool read = false;
    const double value = toReal(text, &read);
    if (ok)
        *ok = read;
    if (!read || realToText(value) == realToText(current))
        return current;
    return value;
}
