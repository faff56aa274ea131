/*
 * Keeps a leaf's text, bytes, integer and real in step by turning one accepted form into the other
 * three through the validator. Typed input is parsed and range-checked first; then takeInteger,
 * takeReal or assignData writes all four forms and clears the changed flags of node and validator.
 * Rejected input is reported, and the old value stands unless it is out of range itself. The set
 * functions wrap the assign functions and mark the node when its text differs afterwards. A new
 * type, mode or length reaches the stored forms only through the next text() call.
 */
#include "model/nodes/qzyvffvalue.h"

#include "app/qzyvapplication.h"
#include "prefs/qzyvvalidator.h"

#include <algorithm>
#include <climits>

QZYVffValue::QZYVffValue(QZYVffNode *parent, const QString &text, const char *name, int access)
    : QZYVffNode(parent, name, access),
      validator(new QZYVValidator(nullptr, QZYVValidator::FreeText, QZYVValidator::DecimalMode, 0))
{
    // Needs the validator built in the initializer list: its FreeText type selects the branch that
    // stores the text unaltered.
    assignText(text);
}

QZYVffValue::QZYVffValue(QZYVffNode *parent, int length, const char *bytes, const char *name,
                         int access)
    : QZYVffNode(parent, name, access),
      validator(new QZYVValidator(nullptr, QZYVValidator::BoundedText, QZYVValidator::DecimalMode,
                                  uint(std::max(length, 0))))
{
    // The bytes are not measured against the declared length here, which only later assignText
    // calls enforce.
    assignData(bytes, length);
}

QZYVffValue::QZYVffValue(QZYVffNode *parent, int type, int value, bool hex, const char *name,
                         int access)
    : QZYVffNode(parent, name, access),
      validator(new QZYVValidator(
          nullptr, type, hex ? QZYVValidator::HexMode : QZYVValidator::DecimalMode, 0))
{
    // An initial value out of range is reported and leaves integer at 0, or at the type's minimum
    // when 0 is not valid either.
    assignInteger(value);
}

QZYVffValue::QZYVffValue(QZYVffNode *parent, int type, double value, const char *name, int access)
    : QZYVffNode(parent, name, access),
      validator(new QZYVValidator(nullptr, type, QZYVValidator::DecimalMode, 0))
{
    assignReal(value);
}

QZYVffValue::~QZYVffValue()
{
    // Each constructor allocates a validator for this node alone.
    delete validator;
}

int QZYVffValue::type() const
{
    return validator->type;
}

bool QZYVffValue::isHexDisplay() const
{
    return validator->isHexMode();
}

int QZYVffValue::length() const
{
    // The validator's length is unsigned; capping it at INT_MAX keeps the result from turning
    // negative.
    return int(std::min(validator->length, uint(INT_MAX)));
}

void QZYVffValue::setType(int type)
{
    // Only the validator is touched; the stored forms follow in text() once the validator's
    // changed flag is set.
    validator->setType(type);
}

void QZYVffValue::setLength(int length)
{
    validator->setLength(uint(std::max(length, 0)));
}

int QZYVffValue::setHexDisplay(bool hex)
{
    validator->setMode(hex ? QZYVValidator::HexMode : QZYVValidator::DecimalMode);
    return validator->mode;
}

QString QZYVffValue::text()
{
    // Each type has one leading form from which the others are derived again: the bytes for
    // bounded text, the real for floating point, the integer for the rest. Using the assign
    // functions repeats the range check, so 300 under a new type that ends at 255 is reported and
    // gives way to that type's minimum.
    if (validator->changed) {
        switch (validator->type) {
        case QZYVValidator::FreeText:
            break;
        case QZYVValidator::BoundedText: {
            // Holds a reference to the buffer while assignData replaces the member it came from.
            const QByteArray bytes = data;
            assignData(bytes.constData(), bytes.size());
            break;
        }
        case QZYVValidator::Real32:
        case QZYVValidator::Real64:
            assignReal(real);
            break;
        default:
            assignInteger(integer);
            break;
        }
    }
    return m_text;
}

void QZYVffValue::assignText(const QString &s)
{
    bool ok = false;
    switch (validator->type) {
    case QZYVValidator::FreeText:
        // Free text is kept as given. The conversions get no ok flag, so text that is not a number
        // passes without a report.
        m_text = s;
        data = validator->toFixedText(s, nullptr);
        integer = validator->toInteger(s, nullptr);
        real = validator->toReal(s, nullptr);
        validator->changed = false;
        changed = false;
        break;
    case QZYVValidator::BoundedText: {
        // The length test below counts the converted bytes, not the characters of the input.
        const QByteArray bytes = validator->toFixedText(s, &ok);
        if (!ok)
            reportError(tr("[ERROR] Node \"%1\" invalid fixed length string format \"%2\".")
                            .arg(pathText(), s));
        else if (uint(bytes.size()) > validator->length)
            reportError(tr("[ERROR] Node \"%1\" string \"%2\" has more than %3 characters.")
                            .arg(pathText(), s, QString::number(validator->length)));
        else
            assignData(bytes.constData(), bytes.size());
        break;
    }
    // Dates are stored as integers; the separate case serves the wording of the error.
    case QZYVValidator::MacDate: {
        const int v = validator->toInteger(s, &ok);
        if (ok)
            assignInteger(v);
        else
            reportError(
                tr("[ERROR] Node \"%1\" invalid date/time string \"%2\".").arg(pathText(), s));
        break;
    }
    case QZYVValidator::Real32:
    case QZYVValidator::Real64: {
        const double v = validator->toReal(s, &ok);
        if (ok)
            assignReal(v);
        else
            reportError(tr("[ERROR] Node \"%1\" invalid floating point number format \"%2\".")
                            .arg(pathText(), s));
        break;
    }
    default: {
        const int v = validator->toInteger(s, &ok);
        if (ok)
            assignInteger(v);
        else
            reportError(tr("[ERROR] Node \"%1\" invalid integer number format \"%2\".")
                            .arg(pathText(), s));
        break;
    }
    }
}

void QZYVffValue::assignInteger(int value)
{
    // A rejected value normally leaves the node as it was, after one message.
    if (validator->isIntegerValid(value)) {
        takeInteger(value);
        return;
    }
    int min = 0, max = 0;
    validator->integerRange(min, max);
    const QString path = pathText();
    // Limits and value are printed as the type displays them. An unsigned type keeps its bits in
    // an int, so a stored -1 reads 4294967295.
    if (validator->isHexMode())
        reportError(tr("[ERROR] Node \"%1\" value %2%3 out of range (%4 - %5).")
                        .arg(path, QStringLiteral("0x"), QString::number(qint64(value), 16),
                             validator->integerToText(min), validator->integerToText(max)));
    else if (validator->isSignedType())
        reportError(tr("[ERROR] Node \"%1\" value %2 out of range (%3 - %4).")
                        .arg(path, QString::number(value), QString::number(min),
                             QString::number(max)));
    else
        reportError(tr("[ERROR] Node \"%1\" value %2 out of range (%3 - %4).")
                        .arg(path, QString::number(uint(value)), QString::number(uint(min)),
                             QString::number(uint(max))));
    // The minimum steps in only if the current value is invalid too, as after a change of type,
    // and only if the minimum itself passes the check.
    if (!validator->isIntegerValid(integer) && validator->isIntegerValid(min))
        takeInteger(min);
}

void QZYVffValue::assignReal(double value)
{
    if (validator->isRealInRange(value)) {
        takeReal(value);
        return;
    }
    reportError(tr("[ERROR] Node \"%1\" floating point value %2 out of range.")
                    .arg(pathText(), QString::number(value)));
    // Same rule as for integers, with 0.0 as the fallback.
    if (!validator->isRealInRange(real) && validator->isRealInRange(0.0))
        takeReal(0.0);
}

void QZYVffValue::assignData(const char *bytes, int size)
{
    // Null bytes or a size of 0 or less give empty data. The text is then built from a plain C
    // pointer and so ends at the first zero byte.
    data = bytes && size > 0 ? QByteArray(bytes, size) : QByteArray();
    m_text = validator->normaliseText(data.constData());
    integer = validator->toInteger(m_text, nullptr);
    real = validator->toReal(m_text, nullptr);
    validator->changed = false;
    changed = false;
}

void QZYVffValue::takeInteger(int value)
{
    // The caller must have checked the range. The text has to be made before the real and the
    // bytes, which are parsed from it.
    integer = value;
    m_text = validator->integerToText(value);
    real = validator->toReal(m_text, nullptr);
    data = validator->toFixedText(m_text, nullptr);
    validator->changed = false;
    changed = false;
}

void QZYVffValue::takeReal(double value)
{
    real = value;
    m_text = validator->realToText(value);
    // The integer and the bytes come from the printed text, not from the double, so they agree
    // with what is displayed.
    integer = validator->toInteger(m_text, nullptr);
    data = validator->toFixedText(m_text, nullptr);
    validator->changed = false;
    changed = false;
}

template <typename Assign>
void QZYVffValue::notify(Assign assign)
{
    // Reading the text first settles a pending change of type or length, so that this alone does
    // not mark the node. setChanged follows the assignment because a successful assignment clears
    // the changed flag.
    const QString before = text();
    assign();
    if (text() != before)
        setChanged(nodePath().constData());
}

void QZYVffValue::setText(const QString &s)
{
    notify([&] { assignText(s); });
}

void QZYVffValue::setInteger(int value)
{
    notify([&] { assignInteger(value); });
}

void QZYVffValue::setReal(double value)
{
    notify([&] { assignReal(value); });
}

QString QZYVffValue::pathText()
{
    return QString::fromUtf8(nodePath());
}

void QZYVffValue::reportError(const QString &line)
{
    QZYVApplication::message(line, true);
}
