// Value nodes: the four forms after each assignment, the error lines,
// display flags, change marking, the child factories and the copies into
// plain storage.
#include "app/qzyvtestmain.h"
#include "model/nodes/qzyvffvalue.h"
#include "modeltesthelpers.h"
#include "prefs/prefstesthelpers.h"
#include "prefs/qzyvvalidator.h"

#include <QPointer>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Below 2147483647, so the conversion to int keeps the value. Type 16 shows it as 1970-Jan-01
// 00:00:00, and it is also the smallest value that type accepts in the rows below.
const int kDate1970 = int(2082844800u);

// A root whose loader makes the value node "v" with make().
struct ValueTree {
    // The loader captures this before the value member is constructed. That works because the
    // loader is run by prepareUpdate() in the constructor body, when all members exist.
    explicit ValueTree(std::function<QZYVffValue *(QZYVffNode *)> make)
        : root(3, [this, make](LoaderFile *n) { value = make(n); })
    {
        root.prepareUpdate();
    }
    LoaderFile root;
    // Becomes null when the node is deleted, so a test can check it before use.
    QPointer<QZYVffValue> value;
};

// Turns the text of a data row into the constructor arguments of the given type, so that one
// string column serves all types.
QZYVffValue *makeValue(QZYVffNode *parent, int type, bool hex, const QString &initial)
{
    switch (type) {
    case QZYVValidator::FreeText:
        return new QZYVffValue(parent, initial, "v", 0);
    case QZYVValidator::BoundedText: {
        // The node is made with a declared length of 4 and no bytes, then filled with the real
        // byte count. This allows an initial text shorter than 4, such as "ab".
        const QByteArray bytes = initial.toLatin1();
        auto *v = new QZYVffValue(parent, 4, nullptr, "v", 0);
        v->assignData(bytes.constData(), bytes.size());
        return v;
    }
    case QZYVValidator::Real32:
    case QZYVValidator::Real64:
        return new QZYVffValue(parent, type, initial.toDouble(), "v", 0);
    default:
        // Base 0 lets a row write its number in decimal or with a 0x prefix, as "0x1234" does.
        return new QZYVffValue(parent, type, int(initial.toLongLong(nullptr, 0)), hex, "v", 0);
    }
}

// The bytes are in the order of the machine, so the expected buffers hold on either byte order.
template <typename T>
QByteArray bytesOf(T v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
}

} // namespace

class TestValueNode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void assignmentsKeepFormsAgreeing_data();
    void assignmentsKeepFormsAgreeing();
    void settingsRederiveForms();
    void hexDisplayDropsNoneBits();
    void settersMarkOnlyRealChanges();
    void factoriesRefillOnReload();
    void replaceTextChildReplacesNonValues();
    void moveValueIntoBuffer_data();
    void moveValueIntoBuffer();
    void moveValueByteStringZeroFills();
    void moveValueTextForms();
};

// Qt Test runs this once before the other tests.
void TestValueNode::initTestCase()
{
    // Dates are local time; the expected texts are for UTC.
    qputenv("TZ", "UTC");
    // Makes the C library take up the TZ value just set.
    tzset();
}

// Each row makes a node from "initial", applies "op" with "input" and lists the resulting forms.
// An empty message means success; otherwise the forms must still be those of the initial value. A
// form the type does not use stays 0.
void TestValueNode::assignmentsKeepFormsAgreeing_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("integer");
    QTest::addColumn<double>("real");
    QTest::addColumn<QString>("message");
    // The markers are filled in order: the refused value, then the lower and the upper bound.
    const QString range = QStringLiteral("[ERROR] Node \"/v\" value %1 out of range (%2 - %3).");
    const QString date0 = QStringLiteral("1970-Jan-01 00:00:00");

    QTest::newRow("5 decimal 300") << 5 << false << "7" << "int" << "300" << "7" << 7 << 0.0
                                   << range.arg(300).arg(0).arg(255);
    // In hexadecimal display the error line is hexadecimal too, with the bounds padded to the
    // width of the type.
    QTest::newRow("5 hex 300") << 5 << true << "7" << "int" << "300" << "0x07" << 7 << 0.0
                               << "[ERROR] Node \"/v\" value 0x12c out of range (0x00 - 0xff).";
    QTest::newRow("3 below range") << 3 << false << "1" << "int" << "-129" << "1" << 1 << 0.0
                                   << range.arg(-129).arg(-128).arg(127);
    // The refused -200 is printed sign-extended to 64 bits, while the bounds -128 and 127 are
    // printed as the single bytes 0x80 and 0x7f.
    QTest::newRow("3 hex below range") << 3 << true << "1" << "int" << "-200" << "0x01" << 1 << 0.0
        << "[ERROR] Node \"/v\" value 0xffffffffffffff38 out of range (0x80 - 0x7f).";
    // Type 10 does not accept -1, and the error line prints it as an unsigned 32-bit number.
    QTest::newRow("10 decimal -1") << 10 << false << "1" << "int" << "-1" << "1" << 1 << 0.0
                                   << range.arg(4294967295u).arg(0).arg(65535);
    // Type 6 accepts -1: the text shows its 16 bits, while the integer form stays -1.
    QTest::newRow("6 hex -1") << 6 << true << "0" << "int" << "-1" << "0xffff" << -1 << 0.0 << "";
    // The integer field is a signed int, so 4294967295 is held as -1, which has the same 32 bits.
    QTest::newRow("17 all bits") << 17 << false << "0" << "int" << "-1" << "4294967295" << -1
                                 << 0.0 << "";
    QTest::newRow("13 decimal") << 13 << false << "0" << "int" << "42" << "42" << 42 << 0.0 << "";
    QTest::newRow("4 character") << 4 << false << "0" << "int" << "65" << "'A'" << 65 << 0.0 << "";
    // A free text refuses integers and keeps its text. The bounds printed for it have the lower
    // one above the upper one.
    QTest::newRow("1 takes no integer") << 1 << false << "abc" << "int" << "5" << "abc" << 0 << 0.0
                                        << range.arg(5).arg(2147483648u).arg(2147483647);
    QTest::newRow("19 takes no integer") << 19 << false << "2.5" << "int" << "5" << "2.5" << 0
                                         << 2.5 << range.arg(5).arg(2147483648u).arg(2147483647);
    QTest::newRow("19 real") << 19 << false << "0" << "real" << "1.5" << "1.5" << 0 << 1.5 << "";
    // A float reaches only about 3.4e38, so 1e39 is refused and the 2 stays.
    QTest::newRow("18 beyond float") << 18 << false << "2" << "real" << "1e39" << "2" << 0 << 2.0
        << "[ERROR] Node \"/v\" floating point value 1e+39 out of range.";
    // A real is refused by an integer type, not cut to 1.
    QTest::newRow("13 takes no real") << 13 << false << "4" << "real" << "1.5" << "4" << 4 << 0.0
        << "[ERROR] Node \"/v\" floating point value 1.5 out of range.";
    QTest::newRow("18 text abc") << 18 << false << "2" << "text" << "abc" << "2" << 0 << 2.0
        << "[ERROR] Node \"/v\" invalid floating point number format \"abc\".";
    QTest::newRow("19 text") << 19 << false << "2" << "text" << "-0.25" << "-0.25" << 0 << -0.25
                             << "";
    QTest::newRow("13 text xyz") << 13 << false << "4" << "text" << "xyz" << "4" << 4 << 0.0
                                 << "[ERROR] Node \"/v\" invalid integer number format \"xyz\".";
    // The validator reads a text that is no decimal as hexadecimal.
    QTest::newRow("13 text abc") << 13 << false << "4" << "text" << "abc" << "2748" << 2748 << 0.0
                                 << "";
    QTest::newRow("13 text 0x10") << 13 << false << "4" << "text" << "0x10" << "16" << 16 << 0.0
                                  << "";
    // The text parses as a number, so the error is about the range and not about the format.
    QTest::newRow("5 text out of range") << 5 << false << "4" << "text" << "256" << "4" << 4 << 0.0
                                         << range.arg(256).arg(0).arg(255);
    // The four characters fill the integer from the highest byte down: h is 0x68, e 0x65, a 0x61
    // and d 0x64.
    QTest::newRow("14 text tag") << 14 << false << "0" << "text" << "'head'" << "'head'"
                                 << 0x68656164 << 0.0 << "";
    // A text longer than the declared 4 is refused as a whole, not cut. The old "ab" stays and is
    // shown padded with spaces to the declared length.
    QTest::newRow("2 text too long") << 2 << false << "ab" << "text" << "abcdef" << "'ab  '" << 0
                                     << 0.0
        << "[ERROR] Node \"/v\" string \"abcdef\" has more than 4 characters.";
    QTest::newRow("2 text of the declared length") << 2 << false << "ab" << "text" << "abcd"
                                                   << "'abcd'" << 0 << 0.0 << "";
    QTest::newRow("2 text one byte too long") << 2 << false << "ab" << "text" << "abcde"
                                              << "'ab  '" << 0 << 0.0
        << "[ERROR] Node \"/v\" string \"abcde\" has more than 4 characters.";
    // The quotes are delimiters and do not count: the input has five characters, but only xyz is
    // stored, which fits into 4.
    QTest::newRow("2 text quoted") << 2 << false << "" << "text" << "'xyz'" << "'xyz '" << 0 << 0.0
                                   << "";
    QTest::newRow("2 data ab") << 2 << false << "" << "data" << "ab" << "'ab  '" << 0 << 0.0 << "";
    // The explicit length 3 keeps the zero byte inside the string. The text form ends at that
    // byte, so the b behind it is not shown.
    QTest::newRow("2 data cut at zero") << 2 << false << "" << "data"
                                        << QString::fromLatin1("a\0b", 3)
                                        << "'a   '" << 0 << 0.0 << "";
    QTest::newRow("16 date text") << 16 << false << "2082844800" << "text" << "noon" << date0
                                  << kDate1970 << 0.0
                                  << "[ERROR] Node \"/v\" invalid date/time string \"noon\".";
    QTest::newRow("16 below range") << 16 << false << "2082844800" << "int" << "5" << date0
                                    << kDate1970 << 0.0
                                    << range.arg(5).arg(2082844800u).arg(4294967294u);
    // No assignment is made here. The initial 0 lies below the minimum, so it is reported and
    // replaced by the minimum.
    QTest::newRow("16 made invalid resets to minimum")
        << 16 << false << "0" << "none" << "" << date0 << kDate1970 << 0.0
        << range.arg(0).arg(2082844800u).arg(4294967294u);
    QTest::newRow("1 text") << 1 << false << "" << "text" << "Grüße" << "Grüße" << 0 << 0.0
                            << "";
    // A free text that looks like a number stays a text, and the integer form remains 0.
    QTest::newRow("1 numeric text") << 1 << false << "" << "text" << "42" << "42" << 0 << 0.0 << "";
}

void TestValueNode::assignmentsKeepFormsAgreeing()
{
    QFETCH(int, type);
    QFETCH(bool, hex);
    QFETCH(QString, initial);
    QFETCH(QString, op);
    QFETCH(QString, input);
    QFETCH(QString, message);

    // Must exist before the node is made, since the row without an assignment expects its message
    // from the initial value.
    MessageCapture capture;
    ValueTree tree([&](QZYVffNode *n) { return makeValue(n, type, hex, initial); });
    QZYVffValue *v = tree.value;
    QVERIFY(v);
    // In the other rows the initial value must be accepted silently, so that a later message can
    // only come from the assignment. The mark is set by hand to show that a success clears it.
    if (op != QLatin1String("none")) {
        QVERIFY2(capture.lines().isEmpty(), qPrintable(capture.lines().join('\n')));
        v->changed = true;
    }
    if (op == QLatin1String("int")) {
        v->assignInteger(int(input.toLongLong()));
    } else if (op == QLatin1String("real")) {
        v->assignReal(input.toDouble());
    } else if (op == QLatin1String("text")) {
        v->assignText(input);
    } else if (op == QLatin1String("data")) {
        const QByteArray bytes = input.toLatin1();
        v->assignData(bytes.constData(), bytes.size());
    }
    // Read before the integer, because reading the text can bring the other forms up to date and
    // report an error, as settingsRederiveForms shows.
    QTEST(v->text(), "text");
    QTEST(v->integer, "integer");
    QTEST(v->real, "real");
    QCOMPARE(capture.lines(), message.isEmpty() ? QStringList() : QStringList(message));
    // A successful assignment clears the marks; the data form follows the text.
    if (message.isEmpty())
        QVERIFY(!v->changed && !v->validator->changed);
    // For most types the data form is the fixed text of the text form. A bounded string keeps its
    // raw bytes, for example "ab" for the text 'ab  ', so the check runs the other way, from the
    // data to the text.
    if (type != QZYVValidator::BoundedText)
        QCOMPARE(v->data, v->validator->toFixedText(v->text(), nullptr));
    else
        QCOMPARE(v->validator->normaliseText(v->data.constData()), v->text());
}

// A changed setting only marks the validator; the forms follow on the next read of the text.
// Setting the current value again marks nothing.
void TestValueNode::settingsRederiveForms()
{
    ValueTree ints([](QZYVffNode *n) { return new QZYVffValue(n, 13, 300, false, "v", 0); });
    QZYVffValue *v = ints.value;
    QCOMPARE(v->type(), 13);
    QVERIFY(!v->isHexDisplay());
    MessageCapture capture;
    v->setType(13);
    QVERIFY(!v->validator->changed);
    v->setType(5);  // 300 no longer fits: reported and set to the minimum on the next read
    QVERIFY(v->validator->changed);
    // The field is read directly, so it still holds the old 300. It becomes 0 once text() has run.
    QCOMPARE(v->integer, 300);
    QCOMPARE(v->text(), QStringLiteral("0"));
    QCOMPARE(v->integer, 0);
    QCOMPARE(capture.lines(),
             QStringList("[ERROR] Node \"/v\" value 300 out of range (0 - 255)."));

    ValueTree bytes([](QZYVffNode *n) { return new QZYVffValue(n, 4, "ab\0\0", "v", 0); });
    QZYVffValue *b = bytes.value;
    QCOMPARE(b->length(), 4);
    QCOMPARE(b->text(), QStringLiteral("'ab  '"));
    // The padding follows the declared length: two letters and one space.
    b->setLength(3);
    QCOMPARE(b->text(), QStringLiteral("'ab '"));
    // The read of the text above has cleared the mark, so a mark here could come only from this
    // call.
    b->setLength(3);
    QVERIFY(!b->validator->changed);
    // A negative length is taken as 0.
    b->setLength(-5);
    QCOMPARE(b->length(), 0);
    QCOMPARE(b->text(), QStringLiteral("''"));
}

void TestValueNode::hexDisplayDropsNoneBits()
{
    ValueTree tree([](QZYVffNode *n) { return new QZYVffValue(n, 10, 5, false, "v", 0); });
    QZYVffValue *v = tree.value;
    // With this mode type 10 accepts -1 and shows it as "none"; without it, -1 is out of range.
    v->validator->setMode(QZYVValidator::DecimalMode | QZYVValidator::NoneIsMinusOne);
    v->assignInteger(-1);
    QCOMPARE(v->text(), QStringLiteral("none"));
    MessageCapture capture;
    // The call returns the new mode, which holds the hexadecimal bit alone: the bit that allowed
    // -1 is gone.
    QCOMPARE(v->setHexDisplay(true), 2);
    QCOMPARE(v->validator->mode, 2);
    QVERIFY(v->isHexDisplay());
    // -1 is no longer accepted: reported, and the minimum takes its place.
    QCOMPARE(v->text(), QStringLiteral("0x0000"));
    QCOMPARE(capture.lines(),
             QStringList(
                 "[ERROR] Node \"/v\" value 0xffffffffffffffff out of range (0x0000 - 0xffff)."));
    // Going back to decimal does not restore the "none" bit, and the value stays the minimum set
    // meanwhile.
    QCOMPARE(v->setHexDisplay(false), 1);
    QCOMPARE(v->text(), QStringLiteral("0"));
}

// The set methods report a change to the file only when the value really differs and is accepted;
// the assign methods change the value without a notice.
void TestValueNode::settersMarkOnlyRealChanges()
{
    QPointer<QZYVffValue> i, t, r;
    LoaderFile root(3, [&](LoaderFile *n) {
        // The values sit one level down, and the loader of "s" runs in that node's own update.
        // This is why prepareUpdate() is called on the root first and then on "s".
        n->ensureChild("s", 0, [&](LoaderNode *s) {
            i = s->setIntegerChild("i", 5, 7, false, 0);
            t = s->setTextChild("t", QStringLiteral("x"), 0);
            r = s->setRealChild("r", 19, 1.0, 0);
        });
    });
    root.prepareUpdate();
    root.childNode("s")->prepareUpdate();
    QVERIFY(i && t && r);
    MessageCapture capture;

    i->setInteger(7);
    t->setText(QStringLiteral("x"));
    r->setReal(1.0);
    i->setInteger(999);  // refused: unchanged, so not marked
    QVERIFY(root.changes.isEmpty());
    QVERIFY(!i->changed);

    i->setInteger(8);
    QCOMPARE(root.changes, QList<QByteArray>({"/s/i"}));
    // The mark also reaches the parent node.
    QVERIFY(i->changed && root.childNode("s")->changed);
    t->setText(QStringLiteral("y"));
    r->setReal(2.0);
    QCOMPARE(root.changes, QList<QByteArray>({"/s/i", "/s/t", "/s/r"}));
    // The quiet assignments clear the node's mark again.
    i->assignInteger(9);
    QVERIFY(!i->changed);
    QCOMPARE(root.changes.size(), 3);
    // The refused value's error line, then the file's note of each change.
    const QStringList lines = capture.lines();
    // One line for the refused 999 and one for each of the three changes. The equal values and the
    // quiet assignment add none.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(1),
             QStringLiteral("[NOTE] \"loader.fnt\" has been changed at \"/s/i\"."));
    QCOMPARE(lines.at(3),
             QStringLiteral("[NOTE] \"loader.fnt\" has been changed at \"/s/r\"."));
}

// A second update runs the loader again. A child made again under the same name keeps its object
// and gets the new content, and a child the loader no longer makes is deleted.
void TestValueNode::factoriesRefillOnReload()
{
    int round = 0;
    QList<QZYVffValue *> made;
    LoaderFile root(3, [&](LoaderFile *n) {
        // Each run starts a new list; otherwise the pointers of the first round would still stand
        // in front.
        made.clear();
        if (round == 0) {
            made << n->setTextChild("t", QStringLiteral("first"), 1)
                 << n->setByteStringChild("b", 4, "abcd", 1)
                 << n->setIntegerChild("i", 5, 200, false, 1)
                 << n->setRealChild("r", 19, 0.5, 1) << n->setTextChild("gone", "x", 1);
        } else {
            made << n->setTextChild("t", QStringLiteral("second"), 3)
                 << n->setByteStringChild("b", 6, "uvwxyz", 3)
                 << n->setIntegerChild("i", 6, -300, true, 3)
                 << n->setRealChild("r", 18, 0.25, 3);
        }
    });
    root.prepareUpdate();
    // A copy, since the loader clears the other list in the next round.
    const QList<QZYVffValue *> first = made;
    QPointer<QZYVffValue> gone = first.at(4);
    QCOMPARE(childNames(&root), QByteArray("t,b,i,r,gone"));
    QCOMPARE(first.at(2)->text(), QStringLiteral("200"));

    round = 1;
    root.prepareUpdate();
    QCOMPARE(made, first.mid(0, 4));  // the same objects, refilled
    QVERIFY(!gone);
    QCOMPARE(childNames(&root), QByteArray("t,b,i,r"));
    QZYVffValue *t = made.at(0), *b = made.at(1), *i = made.at(2), *r = made.at(3);
    QCOMPARE(t->text(), QStringLiteral("second"));
    QCOMPARE(t->ownAccess, 1);  // a text refill keeps the access flags
    QCOMPARE(b->length(), 4);   // and a byte string its declared length
    // All six bytes are kept in the data form, while the text is limited to the four declared.
    QCOMPARE(b->data, QByteArray("uvwxyz"));
    QCOMPARE(b->text(), QStringLiteral("'uvwx'"));
    QCOMPARE(b->ownAccess, 3);
    QCOMPARE(i->type(), 6);
    QVERIFY(i->isHexDisplay());
    // -300 in 16 bits is 65536 - 300 = 65236, which is 0xfed4.
    QCOMPARE(i->text(), QStringLiteral("0xfed4"));
    QCOMPARE(i->integer, -300);
    QCOMPARE(r->type(), 18);
    QCOMPARE(r->real, 0.25);
    QCOMPARE(r->text(), QStringLiteral("0.25"));
}

// Covers the three cases of the node passed in. A value node is kept, a node of another kind is
// deleted and replaced under the same name, and null adds a new child.
void TestValueNode::replaceTextChildReplacesNonValues()
{
    QPointer<QZYVffNode> plain;
    QPointer<QZYVffValue> value;
    LoaderFile root(3, [&](LoaderFile *n) {
        plain = n->ensureChild("p", 0, LoaderNode::Loader());
        value = n->setIntegerChild("v", 13, 1, false, 0);
    });
    root.prepareUpdate();
    QZYVffValue *kept = QZYVffNode::replaceTextChild(value, &root, "v", QStringLiteral("12"), 2);
    QCOMPARE(kept, value.data());
    // The text is read by the existing type 13, so it becomes the number 12 and the node does not
    // turn into a text. Unlike setTextChild(), this call also replaces the access flags.
    QCOMPARE(kept->integer, 12);
    QCOMPARE(kept->ownAccess, 2);
    QZYVffValue *fresh = QZYVffNode::replaceTextChild(plain, &root, "p", QStringLiteral("new"), 1);
    QVERIFY(!plain);
    QCOMPARE(root.childNode("p"), fresh);
    QCOMPARE(fresh->type(), 1);
    QCOMPARE(fresh->text(), QStringLiteral("new"));
    QZYVffValue *added = QZYVffNode::replaceTextChild(nullptr, &root, "q", QStringLiteral("q"), 1);
    QCOMPARE(root.childNode("q"), added);
}

// The target size must equal the size of the type, or the length for strings; only types 13 and 17
// are also shown to fill 8 bytes. The error line names both sizes.
void TestValueNode::moveValueIntoBuffer_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString mismatch =
        QStringLiteral("[ERROR] QZYVff::moveValue(/v) : size mismatch (source=%1,target=%2).");
    QTest::newRow("3 into 1") << 3 << "-2" << 1 << true << bytesOf<int8_t>(-2) << "";
    QTest::newRow("6 into 2") << 6 << "0x1234" << 2 << true << bytesOf<int16_t>(0x1234) << "";
    // A two-byte value is not widened to fill a larger target.
    QTest::newRow("6 into 4") << 6 << "1" << 4 << false << QByteArray() << mismatch.arg(2).arg(4);
    QTest::newRow("12 into 4") << 12 << "70000" << 4 << true << bytesOf<int32_t>(70000) << "";
    QTest::newRow("12 into 3") << 12 << "1" << 3 << false << QByteArray() << mismatch.arg(4).arg(3);
    QTest::newRow("13 into 8 sign-extended") << 13 << "-2" << 8 << true << bytesOf<int64_t>(-2)
                                             << "";
    // The same -2 as in the row above, but type 17 is unsigned: the upper four bytes are zero
    // instead of 0xFF.
    QTest::newRow("17 into 8 zero-extended") << 17 << "-2" << 8 << true
                                             << bytesOf<int64_t>(0xFFFFFFFEll) << "";
    QTest::newRow("18 float") << 18 << "1.5" << 4 << true << bytesOf<float>(1.5f) << "";
    QTest::newRow("19 double") << 19 << "0.1" << 8 << true << bytesOf<double>(0.1) << "";
    QTest::newRow("19 into 4") << 19 << "0.1" << 4 << false << QByteArray()
                               << mismatch.arg(8).arg(4);
    // The copy is Latin-1, one byte for each of the five characters. The expected literal is split
    // because the e would otherwise be read as part of the hexadecimal escape.
    QTest::newRow("1 text Latin-1") << 1 << "Grüße" << 5 << true << QByteArray("Gr\xfc\xdf" "e")
                                    << "";
    QTest::newRow("1 text wrong size") << 1 << "abc" << 4 << false << QByteArray()
                                       << mismatch.arg(3).arg(4);
    QTest::newRow("2 data zero-filled") << 2 << "ab" << 4 << true << QByteArray("ab\0\0", 4) << "";
    // The source size is the declared 4, not the two bytes actually present.
    QTest::newRow("2 into 5") << 2 << "ab" << 5 << false << QByteArray() << mismatch.arg(4).arg(5);
}

void TestValueNode::moveValueIntoBuffer()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(int, size);
    QFETCH(bool, ok);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    ValueTree tree([&](QZYVffNode *n) { return makeValue(n, type, false, value); });
    char buffer[16];
    // A fill pattern makes every byte that moveValue() leaves alone recognisable afterwards.
    std::memset(buffer, 0xAA, sizeof buffer);
    MessageCapture capture;
    QCOMPARE(QZYVff::moveValue(buffer, tree.value, size), ok);
    QCOMPARE(capture.lines(), message.isEmpty() ? QStringList() : QStringList(message));
    if (ok)
        QCOMPARE(QByteArray(buffer, size), bytes);
    // Nothing beyond the target size, and nothing at all on failure.
    const int from = ok ? size : 0;
    for (int k = from; k < int(sizeof buffer); ++k)
        QCOMPARE(uint8_t(buffer[k]), uint8_t(0xAA));
    // A null source counts as success here, whatever the size.
    QVERIFY(QZYVff::moveValue(buffer, nullptr, 3));
}

void TestValueNode::moveValueByteStringZeroFills()
{
    // A refill with more bytes than declared: only the declared length is
    // copied.
    QZYVffValue *b = nullptr;
    int round = 0;
    LoaderFile root(3, [&](LoaderFile *n) {
        // The second round offers six bytes, but the refilled node keeps its declared length of 4,
        // so a target of 4 still matches.
        b = round == 0 ? n->setByteStringChild("v", 4, "ab\0\0", 0)
                       : n->setByteStringChild("v", 6, "uvwxyz", 0);
    });
    root.prepareUpdate();
    char four[4];
    QVERIFY(QZYVff::moveValue(four, b, 4));
    QCOMPARE(QByteArray(four, 4), QByteArray("ab\0\0", 4));
    round = 1;
    root.prepareUpdate();
    // The fifth byte is a guard: it must still be a dash after each copy of four.
    char out[5] = {'-', '-', '-', '-', '-'};
    QVERIFY(QZYVff::moveValue(out, b, 4));
    QCOMPARE(QByteArray(out, 5), QByteArray("uvwx-"));
    // With no data at all the copy succeeds and writes four zero bytes, so nothing of the earlier
    // "uvwx" remains.
    b->assignData(nullptr, 0);
    QVERIFY(QZYVff::moveValue(out, b, 4));
    QCOMPARE(QByteArray(out, 5), QByteArray("\0\0\0\0-", 5));
}

// The overloads without a size copy the text form, so the value arrives as "0x1234", just as it is
// displayed.
void TestValueNode::moveValueTextForms()
{
    ValueTree tree([](QZYVffNode *n) { return new QZYVffValue(n, 6, 0x1234, true, "v", 0); });
    QString s;
    QVERIFY(QZYVff::moveValue(&s, tree.value));
    QCOMPARE(s, QStringLiteral("0x1234"));
    // For a QString target a null source is a failure, unlike the char pointer form below, which
    // returns true and leaves the string as it was.
    QVERIFY(!QZYVff::moveValue(&s, nullptr));
    QVERIFY(!QZYVff::moveValue(static_cast<QString *>(nullptr), tree.value));

    // The char pointer form replaces the string with a new one that the caller owns and releases
    // with free(). It is tried with an existing heap string and with a null pointer.
    char *c = strdup("old");
    QVERIFY(QZYVff::moveValue(&c, tree.value));
    QCOMPARE(QByteArray(c), QByteArray("0x1234"));
    QVERIFY(QZYVff::moveValue(&c, nullptr));
    QCOMPARE(QByteArray(c), QByteArray("0x1234"));
    std::free(c);
    char *none = nullptr;
    QVERIFY(QZYVff::moveValue(&none, tree.value));
    QCOMPARE(QByteArray(none), QByteArray("0x1234"));
    std::free(none);
    // A null target is refused in both text forms.
    QVERIFY(!QZYVff::moveValue(static_cast<char **>(nullptr), tree.value));
}

GW_QZYV_TEST_MAIN(TestValueNode)
#include "tst_valuenode.moc"
