// The four file settings pages: their forms, what load shows and what store
// writes back, each page touching only its own fields.
#include "prefs/qzyvautosavesettingssetup.h"
#include "prefs/qzyvconversionsettingssetup.h"
#include "prefs/qzyvencodingsettingssetup.h"
#include "prefs/qzyvfilesettingssetup.h"

#include "app/qzyvtestmain.h"
#include "prefstesthelpers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

// GW_TEST_DATA has to expand to a string literal, as it is joined to the rest of the path by the
// compiler.
const QString kPsNum = QStringLiteral(GW_TEST_DATA "/prefs/psnum.cha");
const QString kWestern = QStringLiteral(GW_TEST_DATA "/prefs/western.cha");

// One page behind a common face.
struct Page {
    // Owns the page. The two functions below hold a plain pointer to the same object, so they are
    // usable only as long as this widget lives.
    std::unique_ptr<QWidget> widget;
    std::function<void(const QZYVFileSettings &)> load;
    std::function<void(QZYVFileSettings &)> store;

    template <class T> QString text(const char *name) const
    {
        T *w = widget->findChild<T *>(QLatin1String(name));
        return w ? w->text() : QStringLiteral("<none>");
    }
    QString edit(const char *name) const { return text<QLineEdit>(name); }
    QString check(const char *name) const
    {
        QCheckBox *box = widget->findChild<QCheckBox *>(QLatin1String(name));
        // The state comes back as "1" or "0", so that one comparison covers checked, unchecked and
        // missing.
        return box ? QString::number(box->isChecked()) : QStringLiteral("<none>");
    }
    void setEdit(const char *name, const QString &text) const
    {
        widget->findChild<QLineEdit *>(QLatin1String(name))->setText(text);
    }
};

// T needs load() and store() but no common base class with them: the lambdas hide the type. Moving
// the Page is fine, because the unique_ptr hands on the pointer and the widget itself stays where
// it is.
template <class T> Page makePage()
{
    T *page = new T;
    Page p;
    p.widget.reset(page);
    p.load = [page](const QZYVFileSettings &s) { page->load(s); };
    p.store = [page](QZYVFileSettings &s) { page->store(s); };
    return p;
}

Page makePage(const QString &name)
{
    if (name == QLatin1String("QZYVFileSettingsSetup"))
        return makePage<QZYVFileSettingsSetup>();
    if (name == QLatin1String("QZYVAutosaveSettingsSetup"))
        return makePage<QZYVAutosaveSettingsSetup>();
    if (name == QLatin1String("QZYVConversionSettingsSetup"))
        return makePage<QZYVConversionSettingsSetup>();
    // Any other name ends here as well. forms() compares the object name with the requested one,
    // so a mistyped row would be noticed there.
    return makePage<QZYVEncodingSettingsSetup>();
}

// Field groups a page edits.
enum { Backup = 1, Conversion = 2, Encoding = 4, Subroutinize = 8, All = 15 };


// A record unlike the defaults in every field, with flag bits that no page
// edits.
QZYVFileSettings unusualRecord()
{
    QZYVFileSettings s;
    // The three lowest bits start at 0 and two flags are added by name. Autosave stays off, the
    // opposite of the default, and the high bits show whether a page keeps flags it does not know.
    s.flags = int(0xFFFFFFF8u) | QZYVFileSettings::Subroutinize | QZYVFileSettings::ImportEncoding;
    // A whole number of seconds, because the edit shows seconds: 42000 becomes "42" and returns as
    // 42000. A value such as 42500 would not survive the round trip.
    s.autosaveTimeout = 42000;
    s.chafile = kPsNum;
    s.ocp.flags = 3;
    // This value and the next two are exact in binary and short in decimal, so converting them to
    // text and back loses nothing.
    s.ocp.tol = 12.5f;
    s.ocp.tdo = 0.25f;
    s.ocp.tex = 45.0f;
    return s;
}

} // namespace

class TestFileSettingsPages : public QObject
{
    Q_OBJECT

private slots:
    void forms_data();
    void forms();
    void loadDefaults_data();
    void loadDefaults();
    void storeTouchesOwnFields_data();
    void storeTouchesOwnFields();
    void intervalStored_data();
    void intervalStored();
    void conversionKeepsFlagsWord();
    void toleranceOutOfRange_data();
    void toleranceOutOfRange();
    void emptyPathClearsChooser();
    void buttonsDriveChooser();
};

void TestFileSettingsPages::forms_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("tabOrder");

    QTest::newRow("all") << "QZYVFileSettingsSetup" << QSize(424, 430)
                         << QStringList{"m_autosave_checkbox", "m_timeout_edit", "m_cha_edit",
                                        "m_cha_browse_button", "m_cha_checkbox",
                                        "m_subrize_checkbox"};
    QTest::newRow("backup") << "QZYVAutosaveSettingsSetup" << QSize(433, 166)
                            << QStringList{"m_autosave_checkbox", "m_timeout_edit"};
    // The empty tab list means that the order is not checked for this page; the loop at the end of
    // forms() then does not run.
    QTest::newRow("conversion") << "QZYVConversionSettingsSetup" << QSize(430, 183)
                                << QStringList{};
    QTest::newRow("encoding") << "QZYVEncodingSettingsSetup" << QSize(420, 133) << QStringList{};
}

void TestFileSettingsPages::forms()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QStringList, tabOrder);

    Page page = makePage(name);
    QWidget *w = page.widget.get();
    QCOMPARE(w->objectName(), name);
    // QCOMPARE compares two const char pointers by their text, not by address.
    QCOMPARE(w->metaObject()->className(), name.toLatin1().constData());
    QCOMPARE(w->windowTitle(), QStringLiteral("Form"));
    QCOMPARE(w->size(), size);
    // The path edit is left out because it takes free text. The other edits hold numbers and need
    // right alignment and a validator.
    for (QLineEdit *edit : w->findChildren<QLineEdit *>()) {
        if (edit->objectName() == QLatin1String("m_cha_edit"))
            continue;
        QCOMPARE(edit->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        auto *validator = qobject_cast<const QZYVValidator *>(edit->validator());
        QVERIFY(validator);
        // The interval is a whole number and uses the unsigned type; the remaining edits hold
        // tolerances and use the single-precision one.
        QCOMPARE(validator->type, edit->objectName() == QLatin1String("m_timeout_edit")
                                      ? int(QZYVValidator::UInt32)
                                      : int(QZYVValidator::Real32));
    }
    // The box is missing on some pages, so the tool tip is checked only where it is found.
    if (QCheckBox *box = w->findChild<QCheckBox *>(QStringLiteral("m_cha_checkbox")))
        QCOMPARE(box->toolTip(), QStringLiteral("Automatically import this standard encoding "
                                                "file when opening a new font file."));
    for (int i = 1; i < tabOrder.size(); ++i) {
        QWidget *from = w->findChild<QWidget *>(tabOrder.at(i - 1));
        QWidget *to = w->findChild<QWidget *>(tabOrder.at(i));
        QVERIFY(from && to);
        QWidget *next = from->nextInFocusChain();
        // The focus chain also holds widgets that Tab skips, such as labels, so these are passed
        // over. Stopping at the start again keeps the loop finite if nothing else accepts Tab; the
        // comparison below then fails.
        while (next != from && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next->objectName(), to->objectName());
    }
}

void TestFileSettingsPages::loadDefaults_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("groups");

    // The cast is needed because the column was declared as int, and QtTest insists on the exact
    // type for each value.
    QTest::newRow("all") << "QZYVFileSettingsSetup" << int(All);
    QTest::newRow("backup") << "QZYVAutosaveSettingsSetup" << int(Backup);
    QTest::newRow("conversion") << "QZYVConversionSettingsSetup" << int(Conversion);
    QTest::newRow("encoding") << "QZYVEncodingSettingsSetup" << int(Encoding);
}

void TestFileSettingsPages::loadDefaults()
{
    QFETCH(QString, name);
    QFETCH(int, groups);

    Page page = makePage(name);
    // Something else first, so that every widget really changes.
    page.load(unusualRecord());
    // These are the defaults that have to replace the unusual values, including the path, which
    // must become empty again.
    page.load(QZYVFileSettings());
    const QString none = QStringLiteral("<none>");
    // Each line covers both cases: the page has the group and shows its default, or it lacks the
    // group and the widget must not exist.
    QCOMPARE(page.check("m_autosave_checkbox"), groups & Backup ? "1" : none);
    QCOMPARE(page.edit("m_timeout_edit"), groups & Backup ? "300" : none);
    QCOMPARE(page.edit("m_ocp_tol_edit"), groups & Conversion ? "15" : none);
    QCOMPARE(page.edit("m_ocp_tdo_edit"), groups & Conversion ? "1" : none);
    QCOMPARE(page.edit("m_ocp_tex_edit"), groups & Conversion ? "30" : none);
    QCOMPARE(page.edit("m_cha_edit"), groups & Encoding ? "" : none);
    QCOMPARE(page.check("m_cha_checkbox"), groups & Encoding ? "0" : none);
    QCOMPARE(page.check("m_subrize_checkbox"), groups & Subroutinize ? "0" : none);
}

void TestFileSettingsPages::storeTouchesOwnFields_data()
{
    // Uses the same rows, as both tests need only the page name and the groups it edits.
    loadDefaults_data();
}

void TestFileSettingsPages::storeTouchesOwnFields()
{
    QFETCH(QString, name);
    QFETCH(int, groups);

    const QZYVFileSettings source = unusualRecord();
    Page page = makePage(name);
    page.load(source);

    // Back into the record it came from: nothing changes.
    QZYVFileSettings same = source;
    page.store(same);
    // This also covers the high flag bits: a page that rebuilt the flags from its check boxes
    // would lose them.
    QVERIFY(same == source);

    // Into the defaults: exactly the page's fields come over.
    QZYVFileSettings target;
    page.store(target);
    QZYVFileSettings expected;
    if (groups & Backup) {
        // Autosave is on by default and off in the source, so storing has to clear a bit here,
        // while the other two flags have to be set.
        expected.flags &= ~QZYVFileSettings::Autosave;
        expected.autosaveTimeout = 42000;
    }
    if (groups & Conversion) {
        expected.ocp.tol = 12.5f;
        expected.ocp.tdo = 0.25f;
        expected.ocp.tex = 45.0f;
    }
    if (groups & Encoding) {
        expected.flags |= QZYVFileSettings::ImportEncoding;
        expected.chafile = kPsNum;
    }
    if (groups & Subroutinize)
        expected.flags |= QZYVFileSettings::Subroutinize;
    QCOMPARE(target.flags, expected.flags);
    QCOMPARE(target.autosaveTimeout, expected.autosaveTimeout);
    QCOMPARE(target.chafile, expected.chafile);
    // The source holds 3 here and the target its default. No page carries the value over, so the
    // default is expected for all of them.
    QCOMPARE(target.ocp.flags, expected.ocp.flags);
    QCOMPARE(target.ocp.tol, expected.ocp.tol);
    QCOMPARE(target.ocp.tdo, expected.ocp.tdo);
    QCOMPARE(target.ocp.tex, expected.ocp.tex);
}

void TestFileSettingsPages::intervalStored_data()
{
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");

    QTest::newRow("whole-seconds") << 300000 << "300" << "45" << 45000;
    // The edit shows 1500 / 1000 = 1, and storing writes 1 * 1000. The odd 500 ms are lost even
    // when nobody types anything.
    QTest::newRow("milliseconds-truncated") << 1500 << "1" << "" << 1000;
    QTest::newRow("below-a-second") << 999 << "0" << "" << 0;
    QTest::newRow("largest-that-fits") << 0 << "0" << "2147483" << 2147483000;
    // 2147484 * 1000 would exceed INT_MAX, 2147483647. The result is limited to the largest whole
    // second that fits, 2147483000, instead of wrapping to a negative number.
    QTest::newRow("one-more-is-limited") << 0 << "0" << "2147484" << 2147483000;
    // The largest 32-bit unsigned value, which has to end at the same limit.
    QTest::newRow("unsigned-top-is-limited") << 0 << "0" << "4294967295" << 2147483000;
    QTest::newRow("stored-maximum") << INT_MAX << "2147483" << "" << 2147483000;
    // "<empty>" clears the edit, while a plain empty entry in this column means that nothing is
    // typed. An empty edit stores 0 and does not keep the old 60000.
    QTest::newRow("empty-text") << 60000 << "60" << "<empty>" << 0;
}

void TestFileSettingsPages::intervalStored()
{
    QFETCH(int, timeout);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(int, stored);

    // Both pages with an interval edit have to convert it in the same way.
    for (const char *name : {"QZYVFileSettingsSetup", "QZYVAutosaveSettingsSetup"}) {
        Page page = makePage(QLatin1String(name));
        QZYVFileSettings record;
        record.autosaveTimeout = timeout;
        page.load(record);
        QCOMPARE(page.edit("m_timeout_edit"), shown);
        if (typed == QLatin1String("<empty>"))
            page.setEdit("m_timeout_edit", QString());
        else if (!typed.isEmpty())
            page.setEdit("m_timeout_edit", typed);
        page.store(record);
        QCOMPARE(record.autosaveTimeout, stored);
    }
}

void TestFileSettingsPages::conversionKeepsFlagsWord()
{
    for (const char *name : {"QZYVFileSettingsSetup", "QZYVConversionSettingsSetup"}) {
        Page page = makePage(QLatin1String(name));
        QZYVFileSettings record;
        // No widget shows this word, so storing has to leave the record's own value in place.
        record.ocp.flags = 3;
        page.load(record);
        page.store(record);
        QCOMPARE(record.ocp.flags, 3u);
        QCOMPARE(record.ocp.tol, 15.0f);

        page.setEdit("m_ocp_tol_edit", QStringLiteral("20.5"));
        // setText() puts the text in although it is no number. Unlike the rejected values in
        // toleranceOutOfRange(), such text is stored as 0.
        page.setEdit("m_ocp_tex_edit", QStringLiteral("not a number"));
        page.store(record);
        QCOMPARE(record.ocp.flags, 3u);
        QCOMPARE(record.ocp.tol, 20.5f);
        // Nothing was typed here, so the default comes back unchanged next to the two edited
        // fields.
        QCOMPARE(record.ocp.tdo, 1.0f);
        QCOMPARE(record.ocp.tex, 0.0f);
    }
}

void TestFileSettingsPages::toleranceOutOfRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("stored");

    // The largest single-precision value is about 3.4e38: 1e38 still fits, 1e39 would become
    // infinite.
    QTest::newRow("in-range") << "1e38" << 1e38f;
    // The result is 15, which is what the record held before and also the default, so a refused
    // value leaves no trace in it.
    QTest::newRow("beyond-single") << "1e39" << 15.0f;
    QTest::newRow("negative-beyond") << "-1e39" << 15.0f;
    QTest::newRow("infinite") << "inf" << 15.0f;
    QTest::newRow("not-a-number") << "nan" << 15.0f;
}

void TestFileSettingsPages::toleranceOutOfRange()
{
    QFETCH(QString, typed);
    QFETCH(float, stored);

    Page page = makePage(QStringLiteral("QZYVConversionSettingsSetup"));
    QZYVFileSettings record;
    page.load(record);
    page.setEdit("m_ocp_tol_edit", typed);
    page.store(record);
    QCOMPARE(record.ocp.tol, stored);
    // A refused tolerance must not stop the fields next to it from being stored.
    QCOMPARE(record.ocp.tdo, 1.0f);
}

void TestFileSettingsPages::emptyPathClearsChooser()
{
    for (const char *name : {"QZYVFileSettingsSetup", "QZYVEncodingSettingsSetup"}) {
        Page page = makePage(QLatin1String(name));
        QZYVFileSettings record = unusualRecord();
        page.load(record);
        QCOMPARE(page.edit("m_cha_edit"), kPsNum);
        // Loading a second path has to replace the first one in the edit, although the chooser
        // behind it may collect several.
        record.chafile = kWestern;
        page.load(record);
        QCOMPARE(page.edit("m_cha_edit"), kWestern);

        QZYVFileSettings empty;
        page.load(empty);
        QCOMPARE(page.edit("m_cha_edit"), QString());
        // The record gets a path again before storing, so that the empty result can only come from
        // the page.
        record.chafile = kPsNum;
        page.store(record);
        QCOMPARE(record.chafile, QString());
    }
}

void TestFileSettingsPages::buttonsDriveChooser()
{
    QZYVEncodingSettingsSetup page;
    ScriptedDialogs dialogs;
    // One answer for one click. The chooser asks for several files at once, so the entry is a list
    // even for a single path.
    dialogs.files << QStringList{kWestern};
    page.m_cha_browse_button->click();
    QCOMPARE(dialogs.kinds(), QStringList{"openMany"});
    QCOMPARE(page.m_cha_edit->text(), kWestern);
    QZYVFileSettings record;
    // The path reaches the record only through store(); the click alone changes nothing but the
    // page.
    page.store(record);
    QCOMPARE(record.chafile, kWestern);

    page.m_cha_clear_button->click();
    QCOMPARE(page.m_cha_edit->text(), QString());
    // Stores into the same record, which still holds the western path, to show that an empty
    // chooser overwrites it.
    page.store(record);
    QCOMPARE(record.chafile, QString());
}

GW_QZYV_TEST_MAIN(TestFileSettingsPages)
#include "tst_filesettingspages.moc"
