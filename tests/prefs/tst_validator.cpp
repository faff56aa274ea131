// Typed-value validator: reading text, grading and repairing input, and the
// texts shown for values.
#include "app/qzyvtestmain.h"
#include "prefs/qzyvvalidator.h"

#include <QDateTime>

#include <climits>
#include <cstdlib>
#include <ctime>

using V = QZYVValidator;

// Checks QZYVValidator, mostly through tables: Qt Test runs each slot whose name ends in _data
// first, then calls the slot of the same name once per row, and that slot fetches the columns by
// name. Validators are built on the spot from a type, a mode of combined bits and a length, so the
// checks share no object. The one thing they do share is the process time zone, which initTestCase
// sets before the date rows run. Reading, range checks and display are tested apart because a
// value may read well and still be out of range for its type.
class TestValidator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void toIntegerReadsInOrder_data();
    void toIntegerReadsInOrder();
    void integerValidity_data();
    void integerValidity();
    void toRealAndRange_data();
    void toRealAndRange();
    void textHelpers();
    void settingsAndAssign();

    void validateGrades_data();
    void validateGrades();
    void fixupRepairs_data();
    void fixupRepairs();

    void integerToTextShows_data();
    void integerToTextShows();
    void realToTextShows_data();
    void realToTextShows();
    void bytesShown();
    void realFromTextKeepsCurrent();
};

void TestValidator::initTestCase()
{
    // Dates are local time; the expected texts are for UTC.
    qputenv("TZ", "UTC");
    // The C library may keep the zone it read earlier, so changing the variable alone need not
    // affect later conversions; this call makes it read TZ again.
    tzset();
}

// Row names start with the type, except those from "8: empty none" to "32: none is max", which
// start with the mode and use type 13.
void TestValidator::toIntegerReadsInOrder_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    // An unsigned reading that fits the type's width is taken as its bit pattern: 200 - 256 = -56.
    QTest::newRow("3: 200 as signed byte") << 3 << 1 << "200" << true << -56;
    QTest::newRow("3: 0xff") << 3 << 1 << "0xff" << true << -1;
    // Too small for 8 bits, but reading still succeeds and leaves the number as it is. Rejecting
    // it is left to isIntegerValid, whose table has the same value.
    QTest::newRow("3: -129 converts") << 3 << 1 << "-129" << true << -129;
    QTest::newRow("6: 65535 as signed 16 bits") << 6 << 1 << "65535" << true << -1;
    QTest::newRow("6: 65536 converts") << 6 << 1 << "65536" << true << 65536;
    QTest::newRow("10: 1F hexadecimal") << 10 << 1 << "1F" << true << 31;
    QTest::newRow("10: -5 unsigned with minus") << 10 << 1 << "-5" << false << 0;
    QTest::newRow("10: 65536 converts") << 10 << 1 << "65536" << true << 65536;
    // Hexadecimal is tried before real numbers, so this gives 483 and not 1000.
    QTest::newRow("13: 1e3 hexadecimal before real") << 13 << 1 << "1e3" << true << 0x1e3;
    QTest::newRow("13: 12.5 rounds up") << 13 << 1 << "12.5" << true << 13;
    // Halves round towards plus infinity, not away from zero: 12.5 gives 13 but -12.5 gives -12.
    QTest::newRow("13: -12.5 rounds up") << 13 << 1 << "-12.5" << true << -12;
    QTest::newRow("13: real beyond 32 bits") << 13 << 1 << "1.5e12" << false << 0;
    QTest::newRow("13: 4294967295 as bits") << 13 << 1 << "4294967295" << true << -1;
    // Type 15 scales plain numbers by 65536, so 1.5 becomes 98304, or 0x18000. A 0x prefix marks
    // the raw value and skips the scaling. Type 9 does the same with 16384.
    QTest::newRow("15: 2") << 15 << 1 << "2" << true << 0x20000;
    QTest::newRow("15: 1.5") << 15 << 1 << "1.5" << true << 0x18000;
    QTest::newRow("15: 0x10000 raw") << 15 << 1 << "0x10000" << true << 0x10000;
    QTest::newRow("9: 1") << 9 << 1 << "1" << true << 16384;
    QTest::newRow("9: -1") << 9 << 1 << "-1" << true << -16384;
    QTest::newRow("9: 0x4000 raw") << 9 << 1 << "0x4000" << true << 16384;
    QTest::newRow("14: quoted head") << 14 << 1 << "'head'" << true << 0x68656164;
    QTest::newRow("14: head") << 14 << 1 << "head" << true << 0x68656164;
    // All four letters are hexadecimal digits, so the number wins over the tag. The h in "head"
    // rules a number out, which is why that text is read as a tag even without quotes.
    QTest::newRow("14: cafe is a number") << 14 << 1 << "cafe" << true << 0xcafe;
    // Missing characters are filled with blanks on the right: 0x61, 0x62, 0x20, 0x20.
    QTest::newRow("14: short tag padded") << 14 << 1 << "'ab'" << true << 0x61622020;
    QTest::newRow("7: quoted AB") << 7 << 1 << "'AB'" << true << 0x4142;
    // The literal is split because a hexadecimal escape takes every hexadecimal digit after it;
    // unsplit, the a and d would join \xe9.
    QTest::newRow("14: Latin-1 tag") << 14 << 1 << QString::fromLatin1("'h\xe9" "ad'") << true << 0x68E96164;
    QTest::newRow("4: quoted A") << 4 << 1 << "'A'" << true << 65;
    QTest::newRow("4: A is hexadecimal") << 4 << 1 << "A" << true << 10;
    QTest::newRow("16: epoch") << 16 << 1 << "1970-Jan-01 00:00:00" << true << int(2082844800u);
    QTest::newRow("16: off the format") << 16 << 1 << "1970-01-01 00:00" << false << 0;
    // The failure value here is -1, while the other failing rows expect 0.
    QTest::newRow("16: before 1970") << 16 << 1 << "1969-Dec-31 23:59:59" << false << -1;
    QTest::newRow("8: empty none") << 13 << 8 << "" << true << 0;
    QTest::newRow("8: no") << 13 << 8 << "no" << true << 0;
    QTest::newRow("8: one") << 13 << 8 << "one" << true << 0;
    // A single e is also part of "none", but it reads as a hexadecimal digit first, giving 14.
    QTest::newRow("8: e is hexadecimal") << 13 << 8 << "e" << true << 14;
    // Mode 48 is 16 + 32. With both bits set, 16 decides and gives -1; 32 alone gives INT_MAX.
    QTest::newRow("16+32: none is -1") << 13 << 48 << "none" << true << -1;
    QTest::newRow("32: none is max") << 13 << 32 << "none" << true << INT_MAX;
    QTest::newRow("no none bits: none fails") << 13 << 1 << "none" << false << 0;
    // The first number fills the high 16 bits and the second the low 16: 3 * 65536 + 4. Hence
    // 70000 fails below, as it does not fit its half.
    QTest::newRow("pair") << 13 << 1 << "3;4" << true << 0x00030004;
    QTest::newRow("pair with blanks") << 13 << 1 << " 3;4 " << true << 0x00030004;
    QTest::newRow("pair too wide") << 13 << 1 << "70000;1" << false << 0;
    QTest::newRow("pair begun") << 13 << 1 << "3;" << false << 0;
    QTest::newRow("1: free text") << 1 << 1 << "12" << false << 0;
}

void TestValidator::toIntegerReadsInOrder()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    V v(nullptr, type, mode, 0);
    // Starts as the opposite of the expected flag, so a toInteger that never sets it fails the
    // comparison. The value is compared for failing rows too.
    bool read = !ok;
    QCOMPARE(v.toInteger(text, &read), value);
    QCOMPARE(read, ok);
}

void TestValidator::integerValidity_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("valid");
    QTest::newRow("3 -56") << 3 << 1 << -56 << true;
    QTest::newRow("3 -129") << 3 << 1 << -129 << false;
    QTest::newRow("10 65536") << 10 << 1 << 65536 << false;
    QTest::newRow("12 max") << 12 << 1 << 16777215 << true;
    QTest::newRow("16 below 1970") << 16 << 1 << 5 << false;
    // The value is compared as unsigned: 4294967294 is stored as -2 and is the last valid one,
    // while -1, the largest unsigned value, is refused for type 16 but accepted for type 17.
    QTest::newRow("16 last") << 16 << 1 << int(4294967294u) << true;
    QTest::newRow("16 -1") << 16 << 1 << -1 << false;
    QTest::newRow("17 -1") << 17 << 1 << -1 << true;
    QTest::newRow("0 nothing valid") << 0 << 1 << 0 << false;
    QTest::newRow("25 as type 0") << 25 << 1 << 7 << false;
    // The value that stands for none is valid whatever the type's range: 0 with mode 8 even for
    // type 0, and -1 with mode 16 for the unsigned type 10.
    QTest::newRow("0 none value") << 0 << 8 << 0 << true;
    QTest::newRow("10 -1 none") << 10 << 16 << -1 << true;
}

void TestValidator::integerValidity()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(int, value);
    QFETCH(bool, valid);
    QCOMPARE(V(nullptr, type, mode, 0).isIntegerValid(value), valid);
}

void TestValidator::toRealAndRange_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("inRange");
    QTest::newRow("18 3.5") << 18 << 3.5 << true;
    QTest::newRow("18 1e39") << 18 << 1e39 << false;
    // As a double this lies slightly above the largest float but rounds to it, so a plain
    // comparison with that maximum would wrongly refuse it.
    QTest::newRow("18 just rounds to max float") << 18 << 3.4028235e38 << true;
    QTest::newRow("19 1e39") << 19 << 1e39 << true;
    QTest::newRow("19 inf") << 19 << qInf() << false;
    QTest::newRow("19 nan") << 19 << qQNaN() << false;
    QTest::newRow("13 not a real type") << 13 << 1.0 << false;
}

// Only the range check is exercised here; toReal is tested in textHelpers.
void TestValidator::toRealAndRange()
{
    QFETCH(int, type);
    QFETCH(double, value);
    QFETCH(bool, inRange);
    QCOMPARE(V(nullptr, type, 1, 0).isRealInRange(value), inRange);
}

void TestValidator::textHelpers()
{
    QCOMPARE(V::stripHexPrefix("-0x1f"), QStringLiteral("-1f"));
    QCOMPARE(V::stripHexPrefix("0X1f"), QStringLiteral("0X1f"));
    QCOMPARE(V::addHexPrefix("-1f"), QStringLiteral("-0x1f"));
    QCOMPARE(V::addHexPrefix("1f"), QStringLiteral("0x1f"));
    // A lone quote is both the first and the last character, so removing one at each end must not
    // run past the text.
    QString t = "'";
    V::unquoteText(t);
    QCOMPARE(t, QString());
    // These are the empty text and every unbroken run of letters in "none". "nne" uses the same
    // letters but skips the o, so it is refused.
    for (const char *s : {"", "n", "no", "non", "none", "o", "on", "one", "ne", "e"})
        QVERIFY2(V::isNoneText(s), s);
    QVERIFY(!V::isNoneText("nne"));
    bool ok = true;
    QCOMPARE(V(nullptr, 13, 1, 0).toReal("1.5", &ok), 0.0);
    QVERIFY(!ok);
    QCOMPARE(V(nullptr, 19, 1, 0).toReal("1.5e3", &ok), 1500.0);
    QVERIFY(ok);
    V tag(nullptr, 14, 1, 0);
    QVERIFY(tag.isPrintableTag(0x68656164));
    QVERIFY(!tag.isPrintableTag(0x686561AD));
    QVERIFY(!V(nullptr, 4, 1, 0).isPrintableTag(0x7F));
    QVERIFY(V(nullptr, 7, 1, 0).isLengthValid("AB"));
    // The length of 9 passed in has no effect, since type 7 fixes its own width of two.
    QVERIFY(!V(nullptr, 7, 1, 9).isLengthValid("ABC"));
    QVERIFY(V(nullptr, 2, 1, 0).isLengthValid(nullptr));
}

void TestValidator::settingsAndAssign()
{
    V tag(nullptr, 14, 0, 0);
    QCOMPARE(tag.length, 4u);
    QCOMPARE(V(nullptr, 4, 0, 0).length, 1u);
    QCOMPARE(V(nullptr, 10, 0, 0).length, 0u);
    V copy(tag);
    QCOMPARE(copy.parent(), nullptr);
    QVERIFY(!copy.changed);
    V other(nullptr, 14, 2, 4);
    copy.assign(other);
    QVERIFY(copy.changed);
    QCOMPARE(copy.mode, 2);
    // Cleared so that the next check shows that setting a mode to the value it already has does
    // not mark a change.
    copy.setChanged(false);
    copy.setMode(2);
    QVERIFY(!copy.changed);
    copy.setLength(9);
    QVERIFY(copy.changed);
    // The setter marked a change, yet the limit stays at the four characters of type 14.
    QCOMPARE(copy.maxLength(), 4u);
}

void TestValidator::validateGrades_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("length");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    // The states are plain ints because the column is declared int and QTest requires the streamed
    // type to match.
    const int I = QValidator::Invalid, M = QValidator::Intermediate, A = QValidator::Acceptable;
    QTest::newRow("6 empty") << 6 << 1 << 0u << "" << M;
    QTest::newRow("6 minus") << 6 << 1 << 0u << "-" << M;
    QTest::newRow("6 0x") << 6 << 1 << 0u << "0x" << M;
    // Text that could still grow into a valid value is Intermediate, as here where a second number
    // may follow. "12x" cannot be completed by typing on, so it is Invalid.
    QTest::newRow("6 pair begun") << 6 << 1 << 0u << "12;" << M;
    QTest::newRow("6 12x") << 6 << 1 << 0u << "12x" << I;
    QTest::newRow("6 0x1g") << 6 << 1 << 0u << "0x1g" << I;
    // Type 6 accepts the signed and the unsigned 16-bit range together, so 40000 passes, but
    // -40000 is below -32768. Well-formed numbers out of range are Intermediate.
    QTest::newRow("6 40000") << 6 << 1 << 0u << "40000" << A;
    QTest::newRow("6 -40000") << 6 << 1 << 0u << "-40000" << M;
    QTest::newRow("10 minus") << 10 << 1 << 0u << "-" << I;
    QTest::newRow("10 70000") << 10 << 1 << 0u << "70000" << M;
    QTest::newRow("10 1F") << 10 << 1 << 0u << "1F" << A;
    QTest::newRow("mode 8 empty") << 10 << 8 << 0u << "" << A;
    QTest::newRow("mode 8 no") << 10 << 8 << 0u << "no" << A;
    QTest::newRow("18 1e") << 18 << 1 << 0u << "1e" << M;
    QTest::newRow("18 1e5x") << 18 << 1 << 0u << "1e5x" << I;
    QTest::newRow("18 1e39") << 18 << 1 << 0u << "1e39" << M;
    QTest::newRow("18 3.5") << 18 << 1 << 0u << "3.5" << A;
    QTest::newRow("7 'AB'") << 7 << 1 << 0u << "'AB'" << A;
    QTest::newRow("7 'ABC'") << 7 << 1 << 0u << "'ABC'" << M;
    QTest::newRow("7 'A'") << 7 << 1 << 0u << "'A'" << A;
    QTest::newRow("2 long") << 2 << 1 << 5u << "'hello world'" << M;
    QTest::newRow("2 length 0") << 2 << 1 << 0u << "'x'" << M;
    QTest::newRow("2 length 0 empty") << 2 << 1 << 0u << "''" << A;
    QTest::newRow("16 full date") << 16 << 1 << 0u << "2001-Mar-04 05:06:07" << A;
    QTest::newRow("16 no time") << 16 << 1 << 0u << "2001-Mar-04" << M;
    QTest::newRow("1 anything") << 1 << 1 << 0u << "anything at all" << A;
}

void TestValidator::validateGrades()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(uint, length);
    QFETCH(QString, text);
    QFETCH(int, state);
    V v(nullptr, type, mode, length);
    int pos = 0;
    // validate takes the text by reference and could rewrite it; the copy proves that grading
    // leaves it alone.
    const QString before = text;
    QCOMPARE(int(v.validate(text, pos)), state);
    QCOMPARE(text, before);
}

void TestValidator::fixupRepairs_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("length");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fixed");
    QTest::newRow("10 thousands") << 10 << 1 << 0u << "1,234" << "1234";
    QTest::newRow("10 0x1G") << 10 << 1 << 0u << "0x1G" << "0x1";
    QTest::newRow("10 -5") << 10 << 1 << 0u << "-5" << "5";
    QTest::newRow("6 blanks") << 6 << 1 << 0u << "1 - 2" << "1-2";
    QTest::newRow("mode 8 no left alone") << 10 << 8 << 0u << "no" << "no";
    // The comma is dropped as a thousands separator, not read as a decimal point, so the result is
    // 15000 and not 1500.
    QTest::newRow("18 comma") << 18 << 1 << 0u << "1,5e3" << "15e3";
    // The cut counts only the characters between the quotes, and the closing quote is kept.
    QTest::newRow("7 cut") << 7 << 1 << 0u << "'ABC'" << "'AB'";
    QTest::newRow("2 cut") << 2 << 1 << 5u << "'hello world'" << "'hello'";
    QTest::newRow("16 date kept") << 16 << 1 << 0u << "2001-Mar-04 05:06:07"
                                  << "2001-Mar-04 05:06:07";
    QTest::newRow("16 no date") << 16 << 1 << 0u << "soon" << "soon";
    QTest::newRow("1 unchanged") << 1 << 1 << 0u << "a,b" << "a,b";
}

void TestValidator::fixupRepairs()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(uint, length);
    QFETCH(QString, text);
    QFETCH(QString, fixed);
    V(nullptr, type, mode, length).fixup(text);
    QCOMPARE(text, fixed);
}

void TestValidator::integerToTextShows_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("15 1.5") << 15 << 1 << 0x18000 << "1.500";
    QTest::newRow("9 1.0") << 9 << 1 << 16384 << "1.0000";
    // Only the low 16 bits count: 0x8000 read as signed is -32768.
    QTest::newRow("6 low 16 bits") << 6 << 1 << int(0xFFFF8000u) << "-32768";
    QTest::newRow("12 -1") << 12 << 1 << -1 << "16777215";
    QTest::newRow("14 head") << 14 << 1 << 0x68656164 << "'head'";
    // Bytes that cannot be shown as a tag fall back to the decimal number: 65536 + 512 + 3 =
    // 66051.
    QTest::newRow("14 not printable") << 14 << 1 << 0x00010203 << "66051";
    QTest::newRow("4 A") << 4 << 1 << 65 << "'A'";
    QTest::newRow("4 7") << 4 << 1 << 7 << "7";
    QTest::newRow("7 AB") << 7 << 1 << 0x4142 << "'AB'";
    QTest::newRow("14 Latin-1 tag") << 14 << 1 << 0x68E96164 << QString::fromLatin1("'h\xe9" "ad'");
    QTest::newRow("7 Latin-1 tag") << 7 << 1 << 0x41E9 << QString::fromLatin1("'A\xe9'");
    QTest::newRow("16 epoch") << 16 << 1 << int(2082844800u) << "1970-Jan-01 00:00:00";
    // A value from before 1970 is shown as the earliest date, although isIntegerValid refuses it.
    QTest::newRow("16 before epoch") << 16 << 1 << 5 << "1970-Jan-01 00:00:00";
    // Mode 10 is 8 + 2. The none value is looked for before the hexadecimal form, so 0 shows as
    // "none" and 1 as "0x0001".
    QTest::newRow("10 none hex") << 10 << 10 << 0 << "none";
    QTest::newRow("10 hex") << 10 << 10 << 1 << "0x0001";
    // The digits follow the type's width: two for type 3, four for 6 and 10, six for 12 and eight
    // for 17. Higher bits of a negative value are cut off.
    QTest::newRow("6 hex -1") << 6 << 2 << -1 << "0xffff";
    QTest::newRow("17 hex") << 17 << 2 << 255 << "0x000000ff";
    QTest::newRow("3 hex") << 3 << 2 << -1 << "0xff";
    QTest::newRow("12 hex") << 12 << 2 << -1 << "0xffffff";
    QTest::newRow("pair") << 13 << 4 << 0x00010002 << "1;2";
    QTest::newRow("hex wins over pair") << 13 << 6 << 0x00010002 << "0x00010002";
    QTest::newRow("17 unsigned") << 17 << 1 << -1 << "4294967295";
    QTest::newRow("0 signed") << 0 << 1 << -1 << "-1";
}

void TestValidator::integerToTextShows()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(V(nullptr, type, mode, 0).integerToText(value), text);
}

void TestValidator::realToTextShows_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<uint>("length");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("18 general") << 18 << 0u << 0.1 << "0.1";
    QTest::newRow("19 general 10 digits") << 19 << 0u << 1.0 / 3 << "0.3333333333";
    // Rounding to two decimals leaves zero, and its minus sign is dropped.
    QTest::newRow("18 no minus zero") << 18 << 2u << -0.001 << "0.00";
    QTest::newRow("18 three digits") << 18 << 103u << 1234.5 << "1.23e+03";
    QTest::newRow("18 length 999") << 18 << 999u << 12.7 << "13";
    QTest::newRow("13 no real type") << 13 << 3u << 2.4 << "2";
}

void TestValidator::realToTextShows()
{
    QFETCH(int, type);
    QFETCH(uint, length);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(V(nullptr, type, 1, length).realToText(value), text);
}

void TestValidator::bytesShown()
{
    QCOMPARE(V(nullptr, 14, 1, 0).quotedText("ab"), QStringLiteral("'ab  '"));
    // The bytes are taken as Latin-1, one character each, so three bytes need one blank to fill
    // the four places.
    QCOMPARE(V(nullptr, 14, 1, 0).quotedText("\xe9t\xe9"), QString::fromLatin1("'\xe9t\xe9 '"));
    QCOMPARE(V(nullptr, 14, 2, 0).normaliseText("ab"), QStringLiteral("0x61622020"));
    QCOMPARE(V(nullptr, 14, 1, 0).normaliseText("ab"), QStringLiteral("'ab  '"));
    QCOMPARE(V(nullptr, 10, 1, 0).displayText("1F"), QStringLiteral("31"));
    // Text that cannot be read as a real number is shown as zero, here with the two decimals its
    // length asks for.
    QCOMPARE(V(nullptr, 18, 2, 2).displayText("abc"), QStringLiteral("0.00"));
    QCOMPARE(V(nullptr, 2, 1, 5).displayText("'hi'"), QStringLiteral("'hi   '"));
    QCOMPARE(V(nullptr, 1, 1, 0).displayText("free"), QStringLiteral("free"));
}

void TestValidator::realFromTextKeepsCurrent()
{
    V v(nullptr, 18, 1, 0);
    bool ok = false;
    // Differs from 0.1 by one part in a million, far more than the tolerance QCOMPARE allows for
    // doubles, so the check can tell whether current or the freshly read 0.1 came back.
    const double current = 0.1000001;
    QCOMPARE(v.realFromText("0.1", current, &ok), current);
    QVERIFY(ok);
    QCOMPARE(v.realFromText("0.25", current, &ok), 0.25);
    // Unreadable text also returns current, so only the flag separates this from a successful
    // read.
    QCOMPARE(v.realFromText("x", current, &ok), current);
    QVERIFY(!ok);
}

// The class is declared in a source file, so its generated meta-object code has to be included
// here, after the declaration.
GW_QZYV_TEST_MAIN(TestValidator)
#include "tst_validator.moc"
