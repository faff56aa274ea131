// Typed-value validator: grading and repairing what the user types.
#include "prefs/qzyvvalidator.h"

#include <QRegularExpression>

#include <cfloat>
#include <cmath>

namespace {

bool matchesWhole(const QString &pattern, const QString &text)
{
    // Anchoring wraps the whole pattern in a group, so alternatives joined with | must each match
    // the full text too.
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(text).hasMatch();
}

} // namespace

QValidator::State QZYVValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    const int t = kind();
    if (isIntegerText(input)) {
        bool ok = false;
        const int value = toInteger(input, &ok);
        // Invalid makes Qt refuse the keystroke, so it is kept for text that cannot grow into a
        // number. A readable value outside the limits stays Intermediate: with a minimum of 100,
        // 12 may still become 120.
        if (!ok)
            return isIntegerIntermediate(input) ? Intermediate : Invalid;
        return isIntegerValid(value) ? Acceptable : Intermediate;
    }
    if (t == Real32 || t == Real64) {
        bool ok = false;
        const double value = toReal(input, &ok);
        if (!ok)
            return isRealIntermediate(input) ? Intermediate : Invalid;
        return isRealInRange(value) ? Acceptable : Intermediate;
    }
    if (isQuotedKind())
        return uint(toFixedText(input, nullptr).size()) <= maxLength() ? Acceptable : Intermediate;
    if (t == MacDate) {
        qint64 secs = 0;
        return parseDate(input, &secs) ? Acceptable : Intermediate;
    }
    return Acceptable;
}

void QZYVValidator::fixup(QString &input) const
{
    if (isIntegerText(input))
        fixupInteger(input);
    else if (isRealType())
        fixupReal(input);
    else
        fixupText(input);
}

bool QZYVValidator::isIntegerIntermediate(const QString &text) const
{
    const QString sign = isSignedType() ? QStringLiteral("[+\\-]?") : QStringLiteral("\\+?");
    // The alternatives are decimal, prefixed hex and a pair. Their digits are all optional, so
    // empty text, a lone sign and "3;" pass as unfinished input.
    const QString pattern = QStringLiteral("(%1[0-9]*\\.?[0-9]*)|(%1%2[0-9a-fA-F]*)|([0-9]*;[0-9]*)")
                                .arg(sign, hexPrefix());
    if (matchesWhole(pattern, text))
        return true;
    return isNoneIntermediate(text);
}

bool QZYVValidator::isRealIntermediate(const QString &text)
{
    // Every part is optional, which lets "-", "1." and "1e-" stand while the number is being
    // typed.
    return matchesWhole(QStringLiteral("[+\\-]?[0-9]*\\.?[0-9]*[eE]?[+\\-]?[0-9]*"), text);
}

bool QZYVValidator::isNoneIntermediate(const QString &text) const
{
    return hasNoneBits() && isNoneText(text);
}

void QZYVValidator::fixupInteger(QString &text) const
{
    // Must come before the junk removal, which could strip letters out of the none text.
    if (isNoneIntermediate(text))
        return;
    QString rest = stripHexPrefix(text);
    const bool hadPrefix = rest != text;
    static const QRegularExpression signedJunk(QStringLiteral("[^0-9a-fA-F\\.+\\-;]"));
    static const QRegularExpression unsignedJunk(QStringLiteral("[^0-9a-fA-F\\.+;]"));
    // For unsigned kinds the minus sign is junk as well, so "-12" becomes "12". The result may
    // still fail validate().
    rest.remove(isSignedType() ? signedJunk : unsignedJunk);
    text = hadPrefix ? addHexPrefix(rest) : rest;
}

void QZYVValidator::fixupReal(QString &text)
{
    static const QRegularExpression junk(QStringLiteral("[^eE0-9\\.+\\-]"));
    text.remove(junk);
}

void QZYVValidator::fixupText(QString &text) const
{
    if (isQuotedKind()) {
        // The quotes come off before the cut so that they do not count towards maxLength() and the
        // closing one is not lost.
        unquoteText(text);
        text.truncate(int(qMin(maxLength(), uint(INT_MAX))));
        quoteText(text);
    } else if (kind() == MacDate) {
        qint64 secs = 0;
        // A date that cannot be parsed stays as typed; a readable one is rewritten in the form
        // dateText() gives.
        if (parseDate(text, &secs))
            text = dateText(secs);
    }
}
