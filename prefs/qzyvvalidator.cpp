// Typed-value validator: value types, ranges and reading text.
#include "prefs/qzyvvalidator.h"

#include "app/qzyvhelpers.h"
#include "fontfiles/truetype/tt_tags.h"
#include "outline/point_arrays.h"

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

const char kDateFormat[] = "yyyy-MMM-dd hh:mm:ss";

// Largest magnitude that still rounds to a finite single-precision value.
const double kFloatRoundLimit = 0x1.ffffffp+127;

// Keeps the low 16 bits and reads them as signed: 65535 becomes -1 and 32768 becomes -32768.
int signExtend16(int v)
{
    return int(int16_t(uint16_t(v)));
}

} // namespace

const QString &QZYVValidator::noneText()
{
    static const QString text = QStringLiteral("none");
    return text;
}

const QString &QZYVValidator::hexPrefix()
{
    static const QString text = QStringLiteral("0x");
    return text;
}

QZYVValidator::QZYVValidator(QObject *parent, int type, int mode, uint length)
    : QValidator(parent), type(type), mode(mode), length(length)
{
    // Among these types only characters and tags have a default length; the others stay at 0.
    if (this->length == 0 && type >= 4 && type <= 14)
        this->length = uint(defaultLength(type));
}

// A QObject cannot be copied, so the base starts afresh without a parent, and changed starts
// false.
QZYVValidator::QZYVValidator(const QZYVValidator &other)
    : QValidator(nullptr), type(other.type), mode(other.mode), length(other.length)
{
}

QZYVValidator::~QZYVValidator() = default;

// Goes through the setters, so changed is raised only by a real difference; the other object's
// flag is not taken over.
QZYVValidator &QZYVValidator::assign(const QZYVValidator &other)
{
    setType(other.type);
    setMode(other.mode);
    setLength(other.length);
    return *this;
}

void QZYVValidator::setType(int t)
{
    if (t != type) {
        type = t;
        changed = true;
    }
}

void QZYVValidator::setMode(int m)
{
    if (m != mode) {
        mode = m;
        changed = true;
    }
}

void QZYVValidator::setLength(uint len)
{
    if (len != length) {
        length = len;
        changed = true;
    }
}

void QZYVValidator::setChanged(bool bchanged)
{
    changed = bchanged;
}

int QZYVValidator::defaultLength(int type)
{
    return type == Char8 ? 1 : type == Tag2 ? 2 : type == Tag4 ? 4 : 0;
}

uint QZYVValidator::maxLength() const
{
    const int t = kind();
    // Characters and tags have a fixed size whatever length says.
    return t == Char8 ? 1 : t == Tag2 ? 2 : t == Tag4 ? 4 : length;
}

bool QZYVValidator::isSignedType() const
{
    switch (kind()) {
    case Int8: case Char8: case Int16: case Tag2: case Int16b: case F2Dot14: case Int32:
    case Tag4: case Fixed:
        return true;
    default:
        return false;
    }
}

bool QZYVValidator::isRealType() const
{
    return kind() == Real32 || kind() == Real64;
}

bool QZYVValidator::isFixedTextType() const
{
    return kind() == Char8 || kind() == Tag2 || kind() == Tag4;
}

bool QZYVValidator::isTextType() const
{
    return kind() == BoundedText || isFixedTextType();
}

bool QZYVValidator::isQuotedKind() const
{
    return isTextType();
}

bool QZYVValidator::isDateType() const
{
    return kind() == MacDate;
}

// Unsigned limits above INT_MAX are returned as the same 32 bits in an int, so callers must
// compare unsigned unless isSignedType() holds.
void QZYVValidator::integerRange(int &min, int &max) const
{
    switch (kind()) {
    case Int8: case Char8:
        min = -128, max = 127;
        break;
    case UInt8:
        min = 0, max = 255;
        break;
    case Int16: case Tag2: case Int16b: case F2Dot14:
        min = -32768, max = 32767;
        break;
    case UInt16: case UInt16b:
        min = 0, max = 65535;
        break;
    case UInt24:
        min = 0, max = 16777215;
        break;
    case Int32: case Tag4: case Fixed:
        min = INT_MIN, max = INT_MAX;
        break;
    case MacDate:
        // The upper limit becomes -2 as an int, which leaves -1, toInteger's mark for a failed
        // date, outside the range.
        min = int(2082844800u), max = int(4294967294u);
        break;
    case UInt32:
        min = 0, max = -1;
        break;
    default:
        // Compared unsigned, no value lies in it.
        min = INT_MIN, max = INT_MAX;
        break;
    }
}

bool QZYVValidator::isNoneValue(int value) const
{
    return (value == 0 && (mode & NoneIsZero)) || (value == -1 && (mode & NoneIsMinusOne)) ||
           (value == INT_MAX && (mode & NoneIsMaxInt));
}

bool QZYVValidator::isIntegerValid(int value) const
{
    // Tested before the range, so with NoneIsMinusOne a UInt8 accepts -1.
    if (isNoneValue(value))
        return true;
    int min = 0, max = 0;
    integerRange(min, max);
    if (isSignedType())
        return value >= min && value <= max;
    // A MacDate of 3000000000 is held as -1294967296; the casts restore its order.
    return uint(value) >= uint(min) && uint(value) <= uint(max);
}

bool QZYVValidator::isRealInRange(double value) const
{
    // Written as a negated comparison so that a NaN fails along with the infinities.
    if (!isRealType() || !(std::fabs(value) <= DBL_MAX))
        return false;
    return kind() == Real64 || std::fabs(value) < kFloatRoundLimit;
}

bool QZYVValidator::isLengthValid(const char *bytes) const
{
    // Counts bytes up to the terminator; a null pointer counts as empty.
    const size_t n = bytes != nullptr ? std::strlen(bytes) : 0;
    return n <= size_t(maxLength());
}

// Decides whether toInteger reads a number or characters. Plain integer types pass unseen, leaving
// errors to toInteger. For a Tag4, cafe is hexadecimal 51966, while 'cafe' in quotes fails every
// reading here and is taken as four characters.
bool QZYVValidator::isIntegerText(const QString &text) const
{
    switch (kind()) {
    case FreeText: case BoundedText: case Real32: case Real64:
        return false;
    case Char8: case Tag2: case Tag4: case MacDate:
        break;
    default:
        return true;
    }
    if (text.isEmpty())
        return isHexMode();
    bool ok = false;
    // Only the flag matters, as toInteger reads the text again: 010 passes here as octal but ends
    // up as decimal 10.
    text.toInt(&ok, 0);
    if (!ok)
        text.toUInt(&ok, 0);
    if (!ok) {
        const QString digits = stripHexPrefix(text);
        digits.toInt(&ok, 16);
        if (!ok)
            digits.toUInt(&ok, 16);
    }
    if (!ok)
        pairFromText(text, &ok);
    if (!ok)
        noneFromText(text, &ok);
    return ok;
}

int QZYVValidator::toInteger(const QString &text, bool *ok) const
{
    bool done = false;
    int value = 0;
    const int t = kind();
    // Characters, tags and dates are converted here; for free text, bounded text and reals the
    // result is 0 with ok false.
    if (!isIntegerText(text)) {
        if (t == Char8 || t == Tag2 || t == Tag4) {
            value = tagFromText(toFixedText(text, nullptr).constData());
            done = true;
        } else if (t == MacDate) {
            qint64 secs = 0;
            if (parseDate(text, &secs)) {
                // A date before 1970 or beyond 32 bits of seconds gives -1 and fails.
                value = secs >= 0 && secs <= qint64(UINT_MAX) ? int(unixTimeToMac(quint32(secs)))
                                                               : -1;
                done = value != -1;
            }
        }
        if (ok)
            *ok = done;
        return value;
    }

    bool read = false;
    // Decimal first, then hexadecimal, then real, then a pair.
    value = text.toInt(&read, 10);
    if (!read)
        value = int(text.toUInt(&read, 10));
    // Decimal input is scaled to fixed point, but hexadecimal input below is taken as raw bits:
    // 0x4000 in an F2Dot14 stays 16384, which is 1.0.
    if (read && t == Fixed)
        value = ttDoubleToFixed(double(value));
    else if (read && t == F2Dot14)
        value = signExtend16(ttDoubleToF2Dot14(double(value)));
    // Tried before the real reading, so 1e3 is hexadecimal 483, not 1000.
    if (!read) {
        const QString digits = stripHexPrefix(text);
        value = digits.toInt(&read, 16);
        if (!read)
            value = int(digits.toUInt(&read, 16));
    }
    if (!read) {
        const double real = text.toDouble(&read);
        if (read && t == Fixed) {
            value = ttDoubleToFixed(real);
        } else if (read && t == F2Dot14) {
            value = signExtend16(ttDoubleToF2Dot14(real));
        } else if (read) {
            // Halves round upwards: 2.5 gives 3 and -2.5 gives -2.
            const double r = std::floor(real + 0.5);
            // A real beyond the 32-bit range is no integer.
            read = r >= double(INT_MIN) && r <= double(INT_MAX);
            value = read ? int(r) : 0;
        }
    }
    if (!read)
        value = pairFromText(text, &read);

    if (read) {
        const bool isSigned = isSignedType();
        // Lets signed types be typed as unsigned bits: 200 in an Int8 becomes -56. A larger value
        // such as 300 is returned unwrapped, for isIntegerValid to refuse.
        if (isSigned && (t == Int8 || t == Char8) && value >= 0 && value <= 255)
            value = int(int8_t(uint8_t(value)));
        else if (isSigned && t >= Int16 && t <= F2Dot14 && value >= 0 && value <= 65535)
            value = signExtend16(value);
        // Without the minus test, -1 would pass for 4294967295 in a UInt32. It goes on to
        // noneFromText instead, which does not know it and clears ok.
        if (isSigned || !text.contains(QLatin1Char('-'))) {
            if (ok)
                *ok = true;
            return value;
        }
    }
    return noneFromText(text, ok);
}

double QZYVValidator::toReal(const QString &text, bool *ok) const
{
    bool read = false;
    double value = 0;
    if (isRealType())
        value = text.toDouble(&read);
    if (ok)
        *ok = read;
    return read ? value : 0;
}

QByteArray QZYVValidator::toFixedText(const QString &text, bool *ok) const
{
    QString t = text;
    unquoteText(t);
    if (ok)
        *ok = true;
    // The length is not checked here; isLengthValid does that on the bytes.
    return t.toLatin1();
}

int QZYVValidator::tagFromText(const char *bytes) const
{
    if (bytes == nullptr || bytes[0] == '\0')
        return 0;
    switch (kind()) {
    case Char8:
        // Sign-extended to match the Char8 range: byte 0xE9 gives -23.
        return int(int8_t(bytes[0]));
    case Tag2:
        return signExtend16(ttStringToTag2(bytes));
    default:
        return int(ttStringToTag4(bytes));
    }
}

int QZYVValidator::noneFromText(const QString &text, bool *ok) const
{
    const bool none = hasNoneBits() && isNoneText(text);
    if (ok)
        *ok = none;
    if (!none)
        return 0;
    // With several none bits set, zero wins over -1 and -1 over INT_MAX, although isNoneValue
    // accepts each of them.
    return (mode & NoneIsZero) ? 0 : (mode & NoneIsMinusOne) ? -1 : INT_MAX;
}

int QZYVValidator::pairFromText(const QString &text, bool *ok)
{
    static const QRegularExpression pair(
        QRegularExpression::anchoredPattern(QStringLiteral("\\s*([0-9]+);([0-9]+)\\s*")));
    // The whole text must match: two decimal numbers around a semicolon, with spaces allowed only
    // at the ends. 70000;1 matches but fails the 16-bit test below.
    const QRegularExpressionMatch m = pair.match(text);
    bool okHigh = false, okLow = false;
    uint high = 0, low = 0;
    if (m.hasMatch()) {
        high = m.captured(1).toUInt(&okHigh, 10);
        low = m.captured(2).toUInt(&okLow, 10);
    }
    // A half that does not fit 16 bits is no pair.
    const bool fits = okHigh && okLow && high <= 65535 && low <= 65535;
    if (ok)
        *ok = fits;
    if (!fits)
        return 0;
    uint32_t packed = 0;
    const uint32_t h = high, l = low;
    pack_16_16(&h, &l, &packed);
    return int(packed);
}

bool QZYVValidator::isNoneText(const QString &text)
{
    // The text is searched for within the word, so no, one and an empty text count too.
    return noneText().contains(text);
}

void QZYVValidator::quoteText(QString &text)
{
    text.prepend(QLatin1Char('\''));
    text.append(QLatin1Char('\''));
}

// Each end is handled on its own and loses at most one quote, so an unpaired quote goes as well.
void QZYVValidator::unquoteText(QString &text)
{
    if (text.startsWith(QLatin1Char('\'')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('\'')))
        text.chop(1);
}

QString QZYVValidator::stripHexPrefix(const QString &text)
{
    const int sign = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.midRef(sign, 2) != hexPrefix())
        return text;
    // The sign is kept in front: -0x10 becomes -10, which base 16 reads as -16.
    return text.left(sign) + text.mid(sign + 2);
}

QString QZYVValidator::addHexPrefix(const QString &text)
{
    const bool sign = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'));
    return sign ? text.left(1) + hexPrefix() + text.mid(1) : hexPrefix() + text;
}

bool QZYVValidator::isPrintableTag(int value) const
{
    const int bytes = kind() == Char8 ? 1 : kind() == Tag2 ? 2 : 4;
    for (int i = 0; i < bytes; ++i) {
        // Each byte is taken as a Latin-1 character. A zero byte is a control character, so a tag
        // containing one is not printable.
        const QChar c(ushort((uint(value) >> (8 * i)) & 0xFF));
        switch (c.category()) {
        case QChar::Other_Control: case QChar::Other_Format: case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse: case QChar::Other_NotAssigned:
            return false;
        default:
            break;
        }
    }
    return true;
}

// Leaves unixSeconds untouched on failure.
bool QZYVValidator::parseDate(const QString &text, qint64 *unixSeconds)
{
    const QDateTime dt = QLocale::c().toDateTime(text, QLatin1String(kDateFormat));
    if (!dt.isValid())
        return false;
    *unixSeconds = dt.toSecsSinceEpoch();
    return true;
}

QString QZYVValidator::dateText(qint64 unixSeconds)
{
    // Local time and the C locale match parseDate, which has to read this text back.
    return QLocale::c().toString(QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::LocalTime),
                                 QLatin1String(kDateFormat));
}
