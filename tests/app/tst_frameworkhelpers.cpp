// The framework's small helpers: times, value types, transforms, glyph
// names, file names, tooltips, item-model drag data and code-list text.
#include "app/qzyvhelpers.h"
#include "fontfiles/codes/ucl_list.h"

#include "qzyvtestmain.h"

#include <QAction>
#include <QDataStream>
#include <QDateTime>
#include <QMimeData>
#include <QPolygon>
#include <QStandardItemModel>
#include <QTransform>
#include <QtTest>

#include <cmath>

// Checks each helper against tables of inputs and exact results, with the weight on the edges:
// clamped times, failed parses, null pointers and truncated data. Slots whose name ends in _data
// fill the rows for the slot of the same name without that ending, which Qt Test then runs once
// per row; the other slots loop over a local array or spell their cases out. Output arguments
// often start with a wrong value, so that a helper which fails to write them is noticed. The
// signal and slot pair with its counter serves the connection test alone.
class TestFrameworkHelpers : public QObject
{
    Q_OBJECT

signals:
    void ping();

public slots:
    // Counts deliveries, so a doubled connection would show up as two for a single ping.
    void pong() { ++m_pongs; }

private slots:
    void times();
    void valueTypes();
    void uniqueConnections();
    void shear();
    void matrices_data();
    void matrices();
    void rotations();
    void polygon();
    void glyphNameChars_data();
    void glyphNameChars();
    void glyphNameNumbers();
    void glyphNames();
    void fileNames_data();
    void fileNames();
    void toolTips();
    void itemModelData();
    void codeListText_data();
    void codeListText();

private:
    int m_pongs = 0;
};

void TestFrameworkHelpers::times()
{
    // The two clocks differ by 2082844800 seconds. Earlier Mac times clamp to 0 instead of
    // wrapping around, and the largest one gives 4294967295 - 2082844800 = 2212122495.
    const struct { quint32 mac, unix; } toUnix[] = {
        {2082844799u, 0}, {2082844800u, 0}, {2082844801u, 1}, {0xFFFFFFFFu, 2212122495u}};
    for (auto c : toUnix)
        QCOMPARE(macTimeToUnix(c.mac), c.unix);
    // The opposite direction saturates at the top: 2212122496 + 2082844800 is exactly 2^32, which
    // would wrap to 0 in 32 bits, so the result stays at 0xFFFFFFFF.
    const struct { quint32 unix, mac; } toMac[] = {
        {0, 2082844800u}, {2212122495u, 0xFFFFFFFFu}, {2212122496u, 0xFFFFFFFFu},
        {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (auto c : toMac)
        QCOMPARE(unixTimeToMac(c.unix), c.mac);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 mac = currentMacTime();
    // The clock is read twice, so a second may tick over in between; the tolerance of 2 absorbs
    // that.
    QVERIFY(qAbs(mac - 2082844800LL - now) <= 2);
}

void TestFrameworkHelpers::valueTypes()
{
    // Indexed by type code: 3 to 5 take one byte, 6 to 11 two, 12 three and 13 to 17 four. Codes
    // without a fixed size, and those out of range, give -1.
    const int widths[] = {-1, -1, -1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 4, 4, 4, 4, 4, -1};
    for (int t = 0; t <= 18; ++t)
        QCOMPARE(valueTypeSize(t), widths[t]);
    QCOMPARE(valueTypeSize(-5), -1);
    // Type 0 means that no integer type fits, as for a signed width of 3 or for the widths 0 and
    // 8.
    const struct { int width; bool isSigned; int type; } types[] = {
        {1, true, 3}, {1, false, 5}, {2, true, 6}, {2, false, 10}, {3, true, 0},
        {3, false, 12}, {4, true, 13}, {4, false, 17}, {0, false, 0}, {8, true, 0}};
    for (auto c : types) {
        QCOMPARE(integerValueType(c.width, c.isSigned), c.type);
        // Type 0 has size -1 rather than the width asked for, so the way back is checked for real
        // types alone.
        if (c.type)
            QCOMPARE(valueTypeSize(c.type), c.width);
    }
}

// The last argument chooses between connecting (true) and disconnecting (false). Connecting twice
// succeeds both times but leaves one connection, while a second disconnect fails because nothing
// is left to remove.
void TestFrameworkHelpers::uniqueConnections()
{
    m_pongs = 0;
    QVERIFY(connectUnique(this, SIGNAL(ping()), this, SLOT(pong()), true));
    QVERIFY(connectUnique(this, SIGNAL(ping()), this, SLOT(pong()), true)); // exists already
    emit ping();
    QCOMPARE(m_pongs, 1);
    QVERIFY(connectUnique(this, SIGNAL(ping()), this, SLOT(pong()), false));
    QVERIFY(!connectUnique(this, SIGNAL(ping()), this, SLOT(pong()), false));
    emit ping();
    // Still 1 from the first ping: the second one reached nobody.
    QCOMPARE(m_pongs, 1);
    // Each call swallows one warning, and an expected warning that does not arrive fails the test.
    // The failing connect below must therefore warn exactly twice.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such slot"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such slot"));
    QVERIFY(!connectUnique(this, SIGNAL(ping()), this, SLOT(nothing()), true));
}

void TestFrameworkHelpers::shear()
{
    // The entry with the smaller magnitude becomes 0, whatever its sign: of 0.1 and -0.5 the -0.5
    // survives. On a tie the first one is kept.
    const struct { double a, b, ra, rb; } cases[] = {
        {0.1, -0.5, 0.0, -0.5}, {-0.5, 0.1, -0.5, 0.0}, {0.3, -0.3, 0.3, 0.0}};
    for (auto c : cases) {
        QPair<double, double> p(c.a, c.b);
        // Comparing addresses shows that the helper changes the pair in place and returns a
        // reference to it, not a copy.
        QCOMPARE(&dropSmallerShear(p), &p);
        QCOMPARE(p.first, c.ra);
        QCOMPARE(p.second, c.rb);
    }
}

void TestFrameworkHelpers::matrices_data()
{
    // The matrix column feeds three helpers: normaliseMatrix gives normalised and cleaned,
    // decomposeMatrix gives decomposes and parts, and matrixTranslation gives the last column. A
    // matrix with real shear is left unchanged by the first and yields the identity's parts from
    // the second.
    QTest::addColumn<QTransform>("matrix");
    QTest::addColumn<bool>("normalised");
    QTest::addColumn<QTransform>("cleaned");
    QTest::addColumn<bool>("decomposes");
    QTest::addColumn<QVector<double>>("parts"); // sx, sy, dx, dy, cx, cy
    QTest::addColumn<bool>("translation");

    QTest::newRow("identity") << QTransform() << true << QTransform() << true
                              << QVector<double>{1, 1, 0, 0, 0, 0} << true;
    QTest::newRow("far from identity")
        << QTransform(2, 0.5, 0.25, 3, 4, 5) << false << QTransform(2, 0.5, 0.25, 3, 4, 5)
        << false << QVector<double>{1, 1, 0, 0, 0, 0} << false;
    // Deviations of about 1e-12 are snapped to 0 or 1. The x scale is then 1, for which no fixed
    // centre exists, so the shift of 10 stays in dx and cx is 0.
    QTest::newRow("noise cleaned")
        << QTransform(1 + 1e-12, 1e-13, -1e-12, 2, 10, 1e-12) << true
        << QTransform(1, 0, 0, 2, 10, 0) << true << QVector<double>{1, 2, 10, 0, 0, 0} << false;
    // The centre is the point that the scaling leaves in place, d / (1 - s): -10 / (1 - 2) = 10
    // and -40 / (1 - 3) = 20.
    QTest::newRow("scale about a centre")
        << QTransform(2, 0, 0, 3, -10, -40) << true << QTransform(2, 0, 0, 3, -10, -40) << true
        << QVector<double>{2, 3, -10, -40, 10, 20} << false;
    QTest::newRow("translation") << QTransform::fromTranslate(7, -3) << true
                                 << QTransform::fromTranslate(7, -3) << true
                                 << QVector<double>{1, 1, 7, -3, 0, 0} << true;
}

void TestFrameworkHelpers::matrices()
{
    QFETCH(QTransform, matrix);
    QFETCH(bool, normalised);
    QFETCH(QTransform, cleaned);
    QFETCH(bool, decomposes);
    QFETCH(QVector<double>, parts);
    QFETCH(bool, translation);
    QTransform m = matrix;
    QCOMPARE(normaliseMatrix(m), normalised);
    QCOMPARE(m, cleaned);
    double sx, sy, dx, dy, cx, cy;
    // Takes the raw matrix, not the cleaned m, so the noise row also shows that decomposing
    // removes the noise by itself.
    QCOMPARE(decomposeMatrix(matrix, sx, sy, dx, dy, cx, cy), decomposes);
    QCOMPARE((QVector<double>{sx, sy, dx, dy, cx, cy}), parts);
    // Starting from 9 proves that both outputs are set to 0 when the matrix is no pure
    // translation.
    double tx = 9, ty = 9;
    QCOMPARE(matrixTranslation(matrix, tx, ty), translation);
    QCOMPARE(tx, translation ? parts[2] : 0.0);
    QCOMPARE(ty, translation ? parts[3] : 0.0);
}

// QTransform applies the operation written last first, so each matrix moves the centre to the
// origin, rotates and moves back. The recovered angle is in radians, although rotate() takes
// degrees.
void TestFrameworkHelpers::rotations()
{
    // 90 degrees about (10, 0).
    QTransform r = QTransform::fromTranslate(10, 0).rotate(90).translate(-10, 0);
    double angle, cx, cy;
    QVERIFY(matrixRotation(r, angle, cx, cy));
    QVERIFY(std::fabs(angle - M_PI / 2) < 1e-12);
    QVERIFY(std::fabs(cx - 10) < 1e-9);
    QVERIFY(std::fabs(cy) < 1e-9);
    // 30 degrees about (3, -4).
    r = QTransform::fromTranslate(3, -4).rotate(30).translate(-3, 4);
    QVERIFY(matrixRotation(r, angle, cx, cy));
    QVERIFY(std::fabs(angle - M_PI / 6) < 1e-12);
    QVERIFY(std::fabs(cx - 3) < 1e-9);
    QVERIFY(std::fabs(cy + 4) < 1e-9);
    // No rotation: angle 0, the centre stays 0.
    QVERIFY(matrixRotation(QTransform::fromTranslate(5, 5), angle, cx, cy));
    QCOMPARE(angle, 0.0);
    QCOMPARE(cx, 0.0);
    // A scaled or sheared transform is no rotation.
    QVERIFY(!matrixRotation(QTransform::fromScale(2, 2), angle, cx, cy));
    QVERIFY(!matrixRotation(QTransform(1, 0.2, 0, 1, 0, 0), angle, cx, cy));
    QCOMPARE(angle, 0.0);
}

// The result is true for a clockwise outline, with y pointing up, and false for the opposite turn
// or an empty polygon.
void TestFrameworkHelpers::polygon()
{
    QPolygon ccw({QPoint(0, 0), QPoint(10, 0), QPoint(10, 10)});
    QPolygon cw({QPoint(0, 0), QPoint(10, 10), QPoint(10, 0)});
    QVERIFY(!polygonOrientation(ccw));
    QVERIFY(polygonOrientation(cw));
    QVERIFY(!polygonOrientation(QPolygon()));
    // Coordinates whose products do not fit 32 bits.
    QPolygon big({QPoint(0, 0), QPoint(2000000000, 2000000000), QPoint(2000000000, 0)});
    // Twice the signed area is -4e18 here, which fits 64 bits; arithmetic in 32 bits could lose
    // the sign that decides the answer.
    QVERIFY(polygonOrientation(big));
}

void TestFrameworkHelpers::glyphNameChars_data()
{
    // The result is 1 for an escape, 0 for a single character and 2 when the position lies outside
    // the text. Mode 1 accepts the form \(name), mode 2 a backslash with four hex digits, and mode
    // 0 neither.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("after");
    // The backslash sits at index 1 and the escape is four characters long, so parsing resumes at
    // 5.
    QTest::newRow("name escape") << "a\\(b)c" << 1 << 1 << 1 << "b" << 5;
    QTest::newRow("hex escape") << "a\\00e9" << 1 << 2 << 1 << "00e9" << 6;
    // Three digits do not make an escape, so the backslash counts as an ordinary character and the
    // position moves on by one.
    QTest::newRow("hex escape too short") << "a\\0e9" << 1 << 2 << 0 << "\\" << 2;
    QTest::newRow("name escape in mode 2") << "a\\(b)c" << 1 << 2 << 0 << "\\" << 2;
    QTest::newRow("no escapes in mode 0") << "\\(b)" << 0 << 0 << 0 << "\\" << 1;
    QTest::newRow("plain") << "abc" << 2 << 1 << 0 << "c" << 3;
    QTest::newRow("end") << "abc" << 3 << 1 << 2 << "" << 3;
    // A negative position is moved to the end of the text, just as if parsing had finished.
    QTest::newRow("before the start") << "abc" << -1 << 1 << 2 << "" << 3;
}

void TestFrameworkHelpers::glyphNameChars()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, mode);
    QFETCH(int, result);
    QFETCH(QString, out);
    QFETCH(int, after);
    // The filler shows that the output is emptied when there is nothing to read.
    QString got = QStringLiteral("x");
    QCOMPARE(parseGlyphNameChar(text, position, got, mode), result);
    QCOMPARE(got, out);
    QCOMPARE(position, after);
}

// The three parsers differ in strictness: the uni form reads hex digits in either case and allows
// a suffix, the CID form rejects trailing text, and the GID form takes a sign and ignores what
// follows the number. A failure returns 0.
void TestFrameworkHelpers::glyphNameNumbers()
{
    const struct { const char *name; uint uni; bool uniOk; uint cid; bool cidOk; int gid; bool gidOk; }
        cases[] = {
            {"uni00E9", 0xE9, true, 0, false, 0, false},
            {"uni00e9.sc", 0xE9, true, 0, false, 0, false},
            {"uniXYZ", 0, false, 0, false, 0, false},
            {"CID123", 0, false, 123, true, 0, false},
            {"CID123a", 0, false, 0, false, 0, false},
            {"CID99999999999", 0, false, 0, false, 0, false}, // the toolkit's overflow
            {"GID-7", 0, false, 0, false, -7, true},
            {"GID42x", 0, false, 0, false, 42, true},
            {"gid42", 0, false, 0, false, 0, false},
        };
    for (auto c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // The flag starts as the opposite of the expected value, so a parser that leaves it alone
        // fails the check.
        bool ok = !c.uniOk;
        QCOMPARE(parseUniName(name, &ok), c.uni);
        QCOMPARE(ok, c.uniOk);
        ok = !c.cidOk;
        QCOMPARE(parseCidName(name, &ok), c.cid);
        QCOMPARE(ok, c.cidOk);
        ok = !c.gidOk;
        QCOMPARE(parseGidName(name, &ok), c.gid);
        QCOMPARE(ok, c.gidOk);
    }
}

void TestFrameworkHelpers::glyphNames()
{
    // A name starts with a letter or underscore; .notdef is the exception that may start with a
    // dot. The last row is a letter outside ASCII and is refused.
    const struct { const char *name; bool valid; } cases[] = {
        {"A_1", true}, {"1A", false}, {".x", false}, {".notdef", true}, {"a.sc", true},
        {"_x", true}, {"a-b", false}, {"", false}, {"\xe9", false}};
    for (auto c : cases)
        QVERIFY2(isValidGlyphName(QString::fromLatin1(c.name)) == c.valid, c.name);
    QString text;
    appendLine(text, QStringLiteral("one"));
    // The line feed goes between lines, so the first append to an empty text adds none.
    QCOMPARE(appendLine(text, QStringLiteral("two")), QStringLiteral("one\ntwo"));
}

void TestFrameworkHelpers::fileNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extensions");
    QTest::addColumn<QString>("message");
    // Messages are compared in whole, so these templates repeat the helper's wording; an empty
    // message means that the name is accepted. The name is quoted without its directory.
    const QString charset =
        QStringLiteral("Invalid file name \"%1\", please keep to character set \"A-Za-z0-9_+-\".");
    const QString extset =
        QStringLiteral("Invalid file name \"%1\", please keep to extension set \"%2\".");
    QTest::newRow("extension in another case") << "/fonts/font.PFB" << "pfb,afm" << "";
    QTest::newRow("wrong extension") << "font.ttf" << "pfb,afm"
                                     << extset.arg("font.ttf", "pfb,afm");
    // A null string means that no extension list was given: the entire name must then keep to the
    // character set, which has no dot.
    QTest::newRow("dot without a list") << "dir/a.b" << QString() << charset.arg("a.b");
    QTest::newRow("plain name without a list") << "dir/a_b+c-1" << QString() << "";
    QTest::newRow("complete suffix") << "x.tar.gz" << "gz,,tar.gz" << "";
    QTest::newRow("empty list: base name only") << "x.any" << "" << "";
    QTest::newRow("blank in the base name") << "my font.pfb" << "pfb"
                                            << charset.arg("my font.pfb");
    // The extension is in the list, but nothing stands before the dot, and that is reported as a
    // character set error.
    QTest::newRow("no base name") << ".pfb" << "pfb" << charset.arg(".pfb");
}

void TestFrameworkHelpers::fileNames()
{
    QFETCH(QString, path);
    QFETCH(QString, extensions);
    QFETCH(QString, message);
    QCOMPARE(checkFileName(path, extensions), message);
}

void TestFrameworkHelpers::toolTips()
{
    QAction plain(QStringLiteral("&Open && Save"), nullptr);
    actionToolTip(&plain);
    // The second '&' of "&&" is followed by a blank: it goes as well.
    QCOMPARE(plain.toolTip(), QStringLiteral("Open & Save"));
    QAction keyed(QStringLiteral("&Copy"), nullptr);
    keyed.setShortcuts({QKeySequence(Qt::CTRL + Qt::Key_C), QKeySequence(Qt::CTRL + Qt::Key_Insert)});
    actionToolTip(&keyed);
    // The shortcuts follow the text after a colon and are joined by semicolons. The first one is
    // taken from the action, as its native spelling can vary.
    QCOMPARE(keyed.toolTip(),
             QStringLiteral("Copy: ") + keyed.shortcuts().at(0).toString(QKeySequence::NativeText)
                 + QStringLiteral("; Ctrl+Ins"));
    // A null action is accepted; the call merely has to return.
    actionToolTip(nullptr);
}

void TestFrameworkHelpers::itemModelData()
{
    QStandardItemModel model(4, 3);
    QMimeData *mime = model.mimeData({model.index(2, 1), model.index(0, 2)});
    QList<int> rows, columns;
    QVERIFY(decodeItemModelData(mime, rows, columns));
    // Cells come back in the order in which they were passed, not sorted, which is why the first
    // cell below is (2, 1).
    QCOMPARE(rows, (QList<int>{2, 0}));
    QCOMPARE(columns, (QList<int>{1, 2}));
    int row, column;
    QVERIFY(firstItemModelCell(mime, row, column));
    QCOMPARE(row, 2);
    QCOMPARE(column, 1);
    // mimeData() hands its result over to the caller.
    delete mime;

    // Negative cells are skipped; a record cut short ends the data.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Written by hand in Qt's own layout: row, column, then the map of roles for each cell.
        out << qint32(-1) << qint32(0) << QMap<int, QVariant>();
        out << qint32(5) << qint32(6) << QMap<int, QVariant>{{0, QStringLiteral("x")}};
        out << qint32(7) << qint32(8) << quint32(1000); // a map of 1000 roles that is not there
    }
    QMimeData hand;
    hand.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), bytes);
    // One complete record is enough for success: (5, 6) is kept although the record after it
    // breaks off.
    QVERIFY(decodeItemModelData(&hand, rows, columns));
    QCOMPARE(rows, (QList<int>{5}));
    QCOMPARE(columns, (QList<int>{6}));

    // Two bytes cannot hold even one row number. The lists still carry 5 and 6 from before, so
    // finding them empty shows that a failure clears them.
    hand.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray("\x01\x02"));
    QVERIFY(!decodeItemModelData(&hand, rows, columns));
    QVERIFY(rows.isEmpty());
    QVERIFY(!firstItemModelCell(&hand, row, column));
    QCOMPARE(row, -1);
    QCOMPARE(column, -1);
    QVERIFY(!decodeItemModelData(nullptr, rows, columns));
}

void TestFrameworkHelpers::codeListText_data()
{
    QTest::addColumn<QStringList>("codes"); // a number, a name with a leading '/', or '-'
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("text");
    // Numbers are sorted first and neighbours are then joined, so 3, 1, 2, 7 becomes one range and
    // a single number.
    QTest::newRow("decimal") << QStringList{"3", "1", "2", "7"} << false << "1 - 3, 7";
    QTest::newRow("hexadecimal") << QStringList{"3", "1", "2", "7"} << true
                                 << "0x0001 - 0x0003, 0x0007";
    // As soon as one code has a name, the plain numbers are left out of the text.
    QTest::newRow("names win") << QStringList{"3", "/A", "1", "/B"} << false << "A, B";
    // The second 5 is dropped and the code without a value is skipped. The last number is the
    // largest that 32 bits hold, so adding one to it would wrap to 0.
    QTest::newRow("repeats and no code") << QStringList{"5", "-", "5", "6", "4294967295"} << false
                                         << "5 - 6, 4294967295";
    QTest::newRow("empty") << QStringList{} << true << "";
}

void TestFrameworkHelpers::codeListText()
{
    QFETCH(QStringList, codes);
    QFETCH(bool, hex);
    QFETCH(QString, text);
    UCLCodeList list;
    uclCodeListInit(&list);
    QList<QByteArray> names;
    // Numbers get an entry too, which keeps both lists on the same index. The byte arrays outlive
    // the code list, so the pointers passed on below stay valid until it is freed.
    for (const QString &c : codes)
        names.append(c.toLatin1().mid(1));
    for (int i = 0; i < codes.size(); ++i) {
        // An entry for '-' is appended but gets neither name nor number.
        UCLCode *code = uclCodeListAppend(&list);
        if (codes[i].startsWith('/'))
            uclCodeSetName(code, names[i].constData());
        else if (codes[i] != QLatin1String("-"))
            uclCodeSetNum(code, codes[i].toUInt());
    }
    QCOMPARE(indexSetToText(&list, hex), text);
    uclCodeListFree(&list);
    QCOMPARE(indexSetToText(nullptr, false), QString());
}

GW_QZYV_TEST_MAIN(TestFrameworkHelpers)
#include "tst_frameworkhelpers.moc"
