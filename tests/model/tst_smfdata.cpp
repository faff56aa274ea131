// The stroke/element data object over a tiny file pair: settings, opening
// and its errors, code lists, neighbours, the element cursor, and its
// preferences page offscreen.
#include "app/qzyvtestmain.h"
#include "../prefs/prefstesthelpers.h"
#include "fakefont.h"
#include "model/strokes/qzyvsmfdata.h"
#include "model/strokes/qzyvsmfelementcursor.h"
#include "model/strokes/qzyvsmfpreferencessetup.h"
#include "model/paint/qzyvpaintcontext.h"
#include "prefs/qzyvpathcoledit.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

// Qt Test calls init() before each test function and each data row, and it stores an active
// settings record naming both fixture files. A data object made afterwards takes its paths from
// that record and opens the pair when it is first asked for codes or a character. Tests that need
// other settings overwrite the record, either before making the object or before calling
// checkPrefs() on one that is already open. The cursor loads its characters through such an
// object, while the preferences page tests pass settings records to the page directly and check
// what comes back. The declaration here lets a selection serve as a data table column.
Q_DECLARE_METATYPE(zyvselection<unsigned int>)

namespace {

// The pair holds codes 10, 20 and 30. Code 10 has element 7, code 20 has 7, 8, 9 in that order,
// and code 30 has 9 before 8. The expected indexes further down rest on these orders.
const QByteArray kElements = GW_TEST_DATA "/smf/three_codes_elements.smf";
const QByteArray kStrokes = GW_TEST_DATA "/smf/several_strokes_strokes.smf";
const QString kPrefix = QStringLiteral("/tool/gedt/func");

// Writes the record under the tool's settings prefix, where data objects look for it. A null
// QByteArray still yields a pointer to an empty string, so a path left out is stored as empty
// text, not passed as nullptr.
void saveSettings(int flags, const QByteArray &element, const QByteArray &stroke)
{
    QZYVSmfSettings s;
    s.setFlags(flags);
    s.setElementFile(element.constData());
    s.setStrokeFile(stroke.constData());
    s.transfer(kPrefix, true);
}

zyvselection<unsigned int> everything()
{
    // The complement of an empty selection, so it holds any element number without listing them.
    return zyvselection<unsigned int>(zyvselection<unsigned int>::Complement(),
                                      zyvselection<unsigned int>());
}

zyvselection<unsigned int> only(unsigned a)
{
    // Ranges include both ends, so {a, a} holds exactly one element.
    zyvselection<unsigned int> s;
    s.addRange({a, a});
    return s;
}

} // namespace

class TestSmfData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // StreamCapture reads stdout, so the application's messages must go there or the tests on
        // log text would find nothing. The unchecked cast relies on the test main having created a
        // QZYVApplication.
        static_cast<QZYVApplication *>(QCoreApplication::instance())->setLogStream(stdout);
    }
    void init() { saveSettings(1, kElements, kStrokes); }

    void settingsRecord()
    {
        QZYVSmfSettings a;
        // The setters answer whether the value changed: a null path on a fresh record is no
        // change, nor is the same path given twice.
        QVERIFY(!a.setElementFile(nullptr));
        QVERIFY(a.setElementFile("e.smf"));
        QVERIFY(!a.setElementFile("e.smf"));
        QZYVSmfSettings b;
        QVERIFY(!(a == b));
        b.setElementFile("e.smf");
        QVERIFY(a == b);
        QVERIFY(a.setFlags(2));
        a.clear();
        // A null and an empty QByteArray compare equal, so this holds whether clear() leaves a
        // null pointer or an empty string.
        QCOMPARE(QByteArray(a.elementFile()), QByteArray());
        QCOMPARE(a.flags(), 0);
    }

    void isActiveFollowsFlagBit0_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("active");
        QTest::newRow("off") << 0 << false;
        QTest::newRow("on") << 1 << true;
        // Only the lowest bit decides: 3 is binary 11 and active, 2 is binary 10 and not.
        QTest::newRow("on with more bits") << 3 << true;
        QTest::newRow("other bit only") << 2 << false;
    }
    void isActiveFollowsFlagBit0()
    {
        QFETCH(int, flags);
        QFETCH(bool, active);
        saveSettings(flags, kElements, kStrokes);
        QZYVSmfData data;
        QCOMPARE(data.isActive(), active);
    }

    void openReportsOneErrorLine_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QByteArray>("stroke");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("line");
        // Both paths are missing here, yet only the element file is reported: the check stops at
        // the first one.
        QTest::newRow("no element path, stroke not looked at")
            << QByteArray() << QByteArray() << false
            << "[ERROR] SMF element file not specified.";
        QTest::newRow("no stroke path") << kElements << QByteArray() << false
                                        << "[ERROR] SMF stroke file not specified.";
        // Two missing files still make one message, which names both.
        QTest::newRow("missing files")
            << QByteArray("/nonexistent/e.smf") << QByteArray("/nonexistent/s.smf") << false
            << "[ERROR] Failed to open SMF files \"/nonexistent/e.smf\" and "
               "\"/nonexistent/s.smf\".";
        QTest::newRow("pair opens") << kElements << kStrokes << true << QString();
    }
    void openReportsOneErrorLine()
    {
        QFETCH(QByteArray, element);
        QFETCH(QByteArray, stroke);
        QFETCH(bool, opened);
        QFETCH(QString, line);
        QZYVSmfData data;
        StreamCapture out(stdout);
        // A null element path goes in as nullptr, a null stroke path as an empty string, so the
        // rows cover both forms of "not specified".
        const bool result = data.open(element.isNull() ? nullptr : element.constData(),
                                      stroke.constData());
        const QString text = QString::fromLocal8Bit(out.text());
        QCOMPARE(result, opened);
        // isOpen(false) only asks. In the failing rows the stored settings still name a good pair,
        // so an answer of false also shows that the question did not open it.
        QCOMPARE(data.isOpen(false), opened);
        QCOMPARE(text.count(QStringLiteral("[ERROR]")), line.isEmpty() ? 0 : 1);
        if (!line.isEmpty())
            QVERIFY2(text.contains(line), qPrintable(text));
        else
            QVERIFY(text.contains(QStringLiteral("open SMF files \"%1\"")
                                      .arg(QString::fromLocal8Bit(element))));
    }

    void closedDataAnswersEmpty()
    {
        saveSettings(1, QByteArray(), QByteArray());
        QZYVSmfData data;
        StreamCapture out(stdout);
        // Starting from 0 shows that both outputs are really set to -1. Code 20 has neighbours in
        // the fixture, so the -1 comes from the failed opening.
        int previous = 0, next = 0;
        data.neighbourCodes(20, &previous, &next);
        UCLList list;
        uclInit(&list);
        data.fillElementCodes(&list, 1);
        QCOMPARE(previous, -1);
        QCOMPARE(next, -1);
        QCOMPARE(uclGetCount(&list), 0u);
        // The list is not marked as filled, so a failed opening differs from a list that was
        // filled with no entries.
        QCOMPARE(uclTestFlags(&list, UCL_FILLED), 0u);
        QVERIFY(!data.loadCharacter(10));
        uclFree(&list);
        // Each attempt reports once.
        QCOMPARE(QString::fromLocal8Bit(out.text()).count(QStringLiteral("not specified")), 3);
    }

    void checkPrefsEmitsOnlyOnChange()
    {
        QZYVSmfData data;
        // With true the call opens the files named in the stored settings if needed.
        QVERIFY(data.isOpen(true));
        QSignalSpy spy(&data, &QZYVSmfData::prefsChanged);
        // Saving equal values again must not count as a change: no signal, and the files stay
        // open.
        saveSettings(1, kElements, kStrokes);
        data.checkPrefs();
        QCOMPARE(spy.count(), 0);
        QVERIFY(data.isOpen(false));
        // Only the stroke path differs now, which is enough for one signal and for closing the
        // pair.
        saveSettings(1, kElements, kElements);
        StreamCapture out(stdout);
        data.checkPrefs();
        QCOMPARE(spy.count(), 1);
        QVERIFY(!data.isOpen(false));
        QVERIFY(out.text().contains("close SMF files"));
    }

    // The code asked for need not exist: 25 lies between 20 and 30 and gets both. -1 stands for no
    // neighbour on that side, and a negative code gets none at all, although 10 lies above it.
    void neighbourCodesTable_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("next");
        QTest::newRow("middle") << 20 << 10 << 30;
        QTest::newRow("below all") << 5 << -1 << 10;
        QTest::newRow("above all") << 35 << 30 << -1;
        QTest::newRow("first") << 10 << -1 << 20;
        QTest::newRow("between") << 25 << 20 << 30;
        QTest::newRow("negative") << -1 << -1 << -1;
    }
    void neighbourCodesTable()
    {
        QFETCH(int, code);
        QZYVSmfData data;
        // 7 is neither a code of the fixture nor -1, so an output left unwritten fails the
        // comparison.
        int previous = 7, next = 7;
        data.neighbourCodes(code, &previous, &next);
        QTEST(previous, "previous");
        QTEST(next, "next");
    }

    void fillListsTable_data()
    {
        QTest::addColumn<int>("kind");  // 0 codes, 1 element refs
        QTest::addColumn<zyvselection<unsigned int>>("elements");
        QTest::addColumn<int>("sortFlags");
        QTest::addColumn<QString>("entries");
        QTest::newRow("codes") << 0 << zyvselection<unsigned int>() << 1 << "10->10 20->20 30->30";
        // Entries read element->code. Flag value 2 puts the code first in the order: with 1, 8->30
        // comes before 9->20, with 3 it comes after.
        QTest::newRow("elements by element")
            << 1 << everything() << 1 << "7->10 7->20 8->20 8->30 9->20 9->30";
        QTest::newRow("elements by glyph")
            << 1 << everything() << 3 << "7->10 7->20 8->20 9->20 8->30 9->30";
        QTest::newRow("one element") << 1 << only(8) << 1 << "8->20 8->30";
        QTest::newRow("empty selection") << 1 << zyvselection<unsigned int>() << 1 << "";
    }
    void fillListsTable()
    {
        QFETCH(int, kind);
        QFETCH(zyvselection<unsigned int>, elements);
        QFETCH(int, sortFlags);
        QZYVSmfData data;
        UCLList list;
        uclInit(&list);
        // The code list takes no element selection, so the empty one in its row has no effect.
        if (kind == 0)
            data.fillElementCodes(&list, sortFlags);
        else
            data.fillElementGlyphs(&list, elements, sortFlags);
        QTEST(entriesText(&list), "entries");
        // The list's attributes are checked only when it has entries; the empty selection row ends
        // with the text comparison.
        if (uclGetCount(&list)) {
            QCOMPARE(list.flags, 1u);
            QCOMPARE(uclGetCodeType(&list), int(UCLNumType));
            QCOMPARE(uclGetCodeSize(&list), 4);
        }
        uclFree(&list);
    }

    void descriptionTable_data()
    {
        QTest::addColumn<int>("sortFlags");
        QTest::addColumn<QString>("text");
        QTest::newRow("by glyph") << 3 << "kanji.smf; sorted by glyph";
        QTest::newRow("by element") << 1 << "kanji.smf; sorted by element";
    }
    void descriptionTable()
    {
        // The text needs just the stored path: the directory is dropped and the file name kept.
        saveSettings(1, "/some/dir/kanji.smf", kStrokes);
        QZYVSmfData data;
        QFETCH(int, sortFlags);
        QTEST(data.description(sortFlags), "text");
    }

    // Steps: "f"/"b" asks, "F"/"B" moves; each gives answer and index.
    void cursorSteps_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("results");
        QTest::newRow("one element") << 10 << "f b F B" << "0@0 0@0 0@0 0@0";
        // Three elements give indexes 0 to 2. After a move the answer tells whether another step
        // the same way is possible: the first F lands on 1 and answers 1, the second lands on 2
        // and answers 0, the third stays on 2. B then returns to 1 and answers 1, since 0 is still
        // before it.
        QTest::newRow("three elements") << 20 << "b f F F F B b"
                                        << "0@0 1@0 1@1 0@2 0@2 1@1 1@1";
        // A code without elements leaves the cursor at index 0 with nowhere to go.
        QTest::newRow("unknown code") << 15 << "f F" << "0@0 0@0";
    }
    void cursorSteps()
    {
        QFETCH(int, code);
        QFETCH(QString, steps);
        QZYVSmfData data;
        QZYVSmfElementCursor cursor;
        StreamCapture quiet(stdout);
        cursor.load(data, code);
        QStringList results;
        for (const QString &s : steps.split(QLatin1Char(' '))) {
            // The letter gives the direction and its case the move, so lower case must leave the
            // index as it was.
            const bool backward = s.toLower() == QLatin1String("b");
            const bool move = s.at(0).isUpper();
            const bool answer = cursor.step(backward, move);
            results << QStringLiteral("%1@%2").arg(int(answer)).arg(cursor.index());
        }
        QTEST(results.join(QLatin1Char(' ')), "results");
    }

    void cursorCurrentRememberAndPreferred()
    {
        QZYVSmfData data;
        QZYVSmfElementCursor cursor;
        // The number and both flags start out different from what an empty cursor must report, so
        // outputs left unwritten are noticed.
        int element = 0;
        const char *name = nullptr;
        bool hasPrevious = true, hasNext = true;
        QVERIFY(!cursor.current(&element, &name, &hasPrevious, &hasNext));
        QCOMPARE(element, -1);
        QVERIFY(!name && !hasPrevious && !hasNext);

        QVERIFY(cursor.load(data, 20));
        cursor.step(false, true);
        cursor.step(false, true);
        QVERIFY(cursor.current(&element, &name, &hasPrevious, &hasNext));
        // Two steps from index 0 reach index 2, the last of code 20, hence no next element.
        QCOMPARE(element, 9);
        QCOMPARE(QByteArray(name), QByteArray("line"));
        QVERIFY(hasPrevious && !hasNext);
        QCOMPARE(cursor.bounds(), QRectF(0, 0, 255, 255));

        // The element in view stays in view on the next character.
        QVERIFY(cursor.load(data, 30));
        // Element 9 was at index 2 in code 20 but comes first in code 30, so the cursor follows
        // the element, not the index.
        QCOMPARE(cursor.index(), 0);
        cursor.step(false, true);  // element 8
        // A remembered element wins over the pending one.
        data.preferredElement = 9;
        QVERIFY(cursor.load(data, 20));
        // The remembered element is the one last in view, here 8, and the pending one is
        // preferredElement, here 9. Index 1 is element 8; the pending 9 would have given 2. As it
        // was not needed, it stays set.
        QCOMPARE(cursor.index(), 1);
        QCOMPARE(data.preferredElement, 9);
        // Not found in the new character: kept, and the cursor starts at 0.
        QVERIFY(cursor.load(data, 10));
        // Code 10 has neither 8 nor 9. The cursor falls back to its first element, 7, which
        // becomes the remembered one for the next load.
        QCOMPARE(cursor.index(), 0);
        QCOMPARE(data.preferredElement, 9);
        // The remembered element 7 is not in code 30: the pending one is used once.
        QVERIFY(cursor.load(data, 30));
        // Index 0 is element 9 here. Using the pending element resets it to -1, so it cannot steer
        // later loads.
        QCOMPARE(cursor.index(), 0);
        QCOMPARE(data.preferredElement, -1);
        QCOMPARE(cursor.bounds(), QRectF(10, 20, 60, 60));
        QCOMPARE(cursor.indexOf(8), 1);
        QCOMPARE(cursor.indexOf(7), -1);
        QCOMPARE(cursor.indexOf(-1), -1);
        cursor.release();
        QCOMPARE(cursor.bounds(), QRectF());
    }

    void cursorPaintsCurrentElementRed()
    {
        QZYVSmfData data;
        QZYVSmfElementCursor cursor;
        // Code 30 has two elements, so there is one to paint as current and one to paint
        // otherwise.
        QVERIFY(cursor.load(data, 30));
        QImage image(300, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QZYVPaintContext pc;
        pc.penWidth = 1;
        pc.painter = &painter;
        cursor.paint(&painter, pc);
        // Painting must end before the pixels are read from the image.
        painter.end();
        int red = 0, black = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Only pure opaque red and black are counted; blended edge pixels match neither.
                red += p == qRgb(255, 0, 0);
                black += p == qRgb(0, 0, 0);
            }
        QVERIFY(red > 0);
        QVERIFY(black > 0);
    }

    void preferencesPageForm()
    {
        QZYVSmfPreferencesSetup page;
        QCOMPARE(page.objectName(), QStringLiteral("QZYVSmfPreferencesSetup"));
        QCOMPARE(page.size(), QSize(412, 267));
        QCOMPARE(page.windowTitle(), QStringLiteral("Form"));
        QCOMPARE(page.m_activate_checkbox->text(), QStringLiteral(" Activate SMF Tool"));
        QCOMPARE(page.m_element_label->text(), QStringLiteral("Element file path:"));
        QCOMPARE(page.m_stroke_label->text(), QStringLiteral("Stroke file path:"));
        QCOMPARE(page.m_element_button->text(), QStringLiteral("Browse ..."));
        // The fields cannot be typed into, so paths enter through the browse buttons or load().
        QVERIFY(page.m_element_edit->isReadOnly() && page.m_stroke_edit->isReadOnly());
        QCOMPARE(page.verticalLayout->spacing(), 2);
        // As a child of the page, the path item is deleted with it by Qt.
        QCOMPARE(page.elementPathItem->parent(), &page);
        QCOMPARE(page.elementPathItem->lineEdit(), page.m_element_edit);
        QCOMPARE(page.strokePathItem->lineEdit(), page.m_stroke_edit);
    }

    void preferencesPageLoadAndStore_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("storedFlags");
        QTest::newRow("on, paths") << 3 << kElements << true << 1;
        // 6 is binary 110: bit 0 is clear, so the box stays unchecked and 0 is stored.
        QTest::newRow("other bits dropped") << 6 << kElements << false << 0;
        QTest::newRow("no element path") << 1 << QByteArray() << true << 1;
    }
    void preferencesPageLoadAndStore()
    {
        QFETCH(int, flags);
        QFETCH(QByteArray, element);
        QFETCH(bool, checked);
        QZYVSmfPreferencesSetup page;
        // Old text must give way even to an empty path, as the last row checks.
        page.m_element_edit->setText(QStringLiteral("stale"));
        QZYVSmfSettings in;
        in.setFlags(flags);
        in.setElementFile(element.constData());
        in.setStrokeFile(kStrokes.constData());
        page.load(in);
        QCOMPARE(page.m_activate_checkbox->isChecked(), checked);
        QCOMPARE(page.m_element_edit->text(), QString::fromLocal8Bit(element));
        QCOMPARE(page.m_stroke_edit->text(), QString::fromLocal8Bit(kStrokes));
        QZYVSmfSettings out;
        // The target starts with other values, so store() has to overwrite both rather than leave
        // or merge them.
        out.setFlags(6);
        out.setElementFile("old");
        page.store(out);
        QTEST(int(out.flags()), "storedFlags");
        QCOMPARE(QByteArray(out.elementFile()), element.isNull() ? QByteArray("") : element);
        QCOMPARE(QByteArray(out.strokeFile()), kStrokes);
    }

    void preferencesPageStoreKeepsCheckedBitOnly()
    {
        QZYVSmfPreferencesSetup page;
        page.m_activate_checkbox->setChecked(true);
        QZYVSmfSettings out;
        out.setFlags(6);
        page.store(out);
        // The flags are replaced, not combined: merging the box into 6 would give 7.
        QCOMPARE(out.flags(), 1);
    }

    void browseButtonsGoThroughTheDialogProvider()
    {
        ScriptedDialogs dialogs;
        // One answer is queued, for the stroke button; the later click finds none left and counts
        // as cancelled.
        dialogs.files << QStringList{QString::fromLocal8Bit(kStrokes)};
        QZYVSmfPreferencesSetup page;
        page.m_stroke_button->click();
        QCOMPARE(dialogs.calls.size(), 1);
        QCOMPARE(dialogs.calls.at(0).kind, QStringLiteral("open"));
        QVERIFY2(dialogs.calls.at(0).filter.contains(QStringLiteral("SMF file")),
                 qPrintable(dialogs.calls.at(0).filter));
        QCOMPARE(page.m_stroke_edit->text(), QString::fromLocal8Bit(kStrokes));
        QCOMPARE(page.m_element_edit->text(), QString());
        page.m_element_button->click();  // cancelled: nothing changes
        // The second call was recorded, so the element button did ask for a file and the empty
        // field comes from the cancelling.
        QCOMPARE(dialogs.calls.size(), 2);
        QCOMPARE(page.m_element_edit->text(), QString());
    }
};

// The class is defined in a .cpp file, so its moc output has to be included after it for the test
// slots to be found.
GW_QZYV_TEST_MAIN(TestSmfData)
#include "tst_smfdata.moc"
