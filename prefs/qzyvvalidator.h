#ifndef QZYVVALIDATOR_H
#define QZYVVALIDATOR_H

#include <QByteArray>
#include <QString>
#include <QValidator>

// Validator of, and converter between, the text in an edit field and the
// number stored for a typed value: integers of 8 to 32 bits, characters and
// tags, 2.14 and 16.16 fixed-point numbers, dates since 1904, reals and texts.
class QZYVValidator : public QValidator
{
    Q_OBJECT

public:
    // Value types.
    enum {
        NoType = 0, FreeText = 1, BoundedText = 2, Int8 = 3, Char8 = 4, UInt8 = 5, Int16 = 6,
        Tag2 = 7, Int16b = 8, F2Dot14 = 9, UInt16 = 10, UInt16b = 11, UInt24 = 12, Int32 = 13,
        Tag4 = 14, Fixed = 15, MacDate = 16, UInt32 = 17, Real32 = 18, Real64 = 19
    };
    // Display mode bits.
    enum {
        DecimalMode = 1, HexMode = 2, PairMode = 4,
        NoneIsZero = 8, NoneIsMinusOne = 16, NoneIsMaxInt = 32,
        NoneBits = NoneIsZero | NoneIsMinusOne | NoneIsMaxInt
    };

    QZYVValidator(QObject *parent, int type, int mode, uint length);
    QZYVValidator(const QZYVValidator &other);
    ~QZYVValidator() override;

    QZYVValidator &assign(const QZYVValidator &other);

    static int defaultLength(int type);
    uint maxLength() const;
    bool isSignedType() const;
    bool isRealType() const;
    bool isFixedTextType() const;
    bool isTextType() const;
    bool isDateType() const;
    bool isHexMode() const { return (mode & HexMode) != 0; }
    bool isPairMode() const { return (mode & PairMode) != 0; }

    void integerRange(int &min, int &max) const;
    bool isIntegerValid(int value) const;
    bool isNoneValue(int value) const;
    bool isRealInRange(double value) const;
    bool isLengthValid(const char *bytes) const;

    // Reading text.
    bool isIntegerText(const QString &text) const;
    int toInteger(const QString &text, bool *ok) const;
    double toReal(const QString &text, bool *ok) const;
    QByteArray toFixedText(const QString &text, bool *ok) const;
    int tagFromText(const char *bytes) const;
    int noneFromText(const QString &text, bool *ok) const;
    static int pairFromText(const QString &text, bool *ok);
    static bool isNoneText(const QString &text);

    static void quoteText(QString &text);
    static void unquoteText(QString &text);
    static QString stripHexPrefix(const QString &text);
    static QString addHexPrefix(const QString &text);
    bool isPrintableTag(int value) const;

    // Checking and repairing input.
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    bool isIntegerIntermediate(const QString &text) const;
    static bool isRealIntermediate(const QString &text);
    bool isNoneIntermediate(const QString &text) const;
    void fixupInteger(QString &text) const;
    static void fixupReal(QString &text);
    void fixupText(QString &text) const;

    // Showing values.
    QString integerToText(int value) const;
    QString naturalText(int value) const;
    QString hexText(int value) const;
    QString pairText(int value) const;
    QString realToText(double value) const;
    QString quotedText(const char *bytes) const;
    QString tagToText(const char *bytes) const;
    QString normaliseText(const char *bytes) const;
    QString displayText(const QString &text) const;
    double realFromText(const QString &text, double current, bool *ok) const;

    // The none text and the hexadecimal prefix.
    static const QString &noneText();
    static const QString &hexPrefix();

    int type;
    int mode;
    uint length;
    bool changed = false;

public slots:
    void setType(int type);
    void setMode(int mode);
    void setLength(uint len);
    void setChanged(bool bchanged = true);

private:
    // Codes outside 0..19 behave as type 0.
    int kind() const { return type < 0 || type > 19 ? 0 : type; }
    bool hasNoneBits() const { return (mode & NoneBits) != 0; }
    bool isQuotedKind() const;  // 2, 4, 7, 14
    // Dates as "yyyy-MMM-dd hh:mm:ss" in local time, with the C locale's
    // month names so that a stored text reads the same everywhere.
    static bool parseDate(const QString &text, qint64 *unixSeconds);
    static QString dateText(qint64 unixSeconds);
};

#endif // QZYVVALIDATOR_H
