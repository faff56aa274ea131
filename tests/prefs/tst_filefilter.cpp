// Dialog item base and file filters: index rules, filter texts, matching,
// remembered paths, settings and the class gate, and the combo-box filter.
#include "prefs/qzyvfilefilter.h"
#include "prefs/qzyvfilefltcombo.h"

#include "app/qzyvsettingsstore.h"
#include "app/qzyvtestmain.h"
#include "prefstesthelpers.h"

#include <QComboBox>
#include <QSignalSpy>

namespace {

// The three lists belong together by position: entry i of the titles names entry i of the
// patterns, and kThreeFilter joins them as "title (pattern)" with ";;" between.
const QStringList kThree{"*.cha *.CHA", "*.smf", "*"};
const QStringList kThreeTitles{"Encoding", "SMF file", "All files"};
const QString kThreeFilter =
    QStringLiteral("Encoding (*.cha *.CHA);;SMF file (*.smf);;All files (*)");

} // namespace

class TestFileFilter : public QObject
{
    Q_OBJECT

private slots:
    void setFilters_data();
    void setFilters();
    void setCurrentIndex_data();
    void setCurrentIndex();
    void filterTexts();
    void checkPathFilter_data();
    void checkPathFilter();
    void mismatchAlertNamesTheFilter();
    void adaptPathToFilter_data();
    void adaptPathToFilter();
    void rememberedPaths();
    void settingsRoundTrip();
    void classGate_data();
    void classGate();
    void comboShowsFilters();
    void comboSelectionIsTakenOver();
};

void TestFileFilter::setFilters_data()
{
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("dialogFilter");

    // There is one title but no pattern: the surplus title has to go, and the current index
    // becomes -1 although 0 was asked for.
    QTest::newRow("empty") << QStringList() << QStringList{"x"} << 0 << -1 << "";
    QTest::newRow("first") << kThree << kThreeTitles << 0 << 0 << kThreeFilter;
    // Any index outside 0 to 2 selects the last of the three filters, so both -1 and 3 end at 2.
    QTest::newRow("negative-takes-last") << kThree << kThreeTitles << -1 << 2 << kThreeFilter;
    QTest::newRow("too-large-takes-last") << kThree << kThreeTitles << 3 << 2 << kThreeFilter;
    // Only the first pattern has a title; the other two are filled up with "Unknown", so that the
    // lists keep equal length.
    QTest::newRow("short-titles") << kThree << QStringList{"Encoding"} << 1 << 1
                                  << "Encoding (*.cha *.CHA);;Unknown (*.smf);;Unknown (*)";
}

void TestFileFilter::setFilters()
{
    QFETCH(QStringList, patterns);
    QFETCH(QStringList, titles);
    QFETCH(int, index);
    QZYVFileFilter filter(nullptr, QString());
    // Index -2 addresses all entries, but there are none yet, so this text must not turn up once
    // filters exist.
    filter.setPathAt(QStringLiteral("stale"), -2);
    filter.setFilters(patterns, titles, index);
    QTEST(filter.currentIndex(), "current");
    QTEST(filter.dialogFilter(), "dialogFilter");
    QCOMPARE(filter.titles().size(), patterns.size());
    // New filters start without remembered paths. Code that wants to restore paths has to do so
    // after setFilters().
    for (int i = 0; i < patterns.size(); ++i)
        QCOMPARE(filter.pathAt(i), QString());
    // Without filters, -1 has no current entry to refer to. Texts and paths come back empty, and
    // each path counts as matching, even with the alert turned on.
    if (patterns.isEmpty()) {
        QCOMPARE(filter.filterText(-1), QString());
        QCOMPARE(filter.pathAt(-1), QString());
        QVERIFY(filter.checkPathFilter(QStringLiteral("any.thing"), true));
    }
}

void TestFileFilter::setCurrentIndex_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("after");

    QTest::newRow("inside") << 3 << 0 << 1 << 1;
    QTest::newRow("clamped") << 3 << 0 << 7 << 2;
    // A negative index asks to keep the current one if it is valid. Here 1 stays 1; in the next
    // two rows the current index is -1 or 5, neither of which fits three filters, so the last one,
    // 2, is taken.
    QTest::newRow("negative-keeps") << 3 << 1 << -1 << 1;
    QTest::newRow("negative-from-none") << 3 << -1 << -1 << 2;
    QTest::newRow("negative-clamps-stale") << 3 << 5 << -1 << 2;
    // With no filters even a positive request gives -1, as there is no last entry to clamp to.
    QTest::newRow("no-filters") << 0 << -1 << 4 << -1;
}

void TestFileFilter::setCurrentIndex()
{
    QFETCH(int, count);
    QFETCH(int, before);
    QFETCH(int, index);
    QZYVFileFilter filter(nullptr, QStringLiteral("/t/index"));
    // The title list is always full length; with a count of 0 it is the empty pattern list that
    // decides.
    filter.setFilters(kThree.mid(0, count), kThreeTitles, 0);
    // A stale index can only come from the settings.
    settingsStore.setValue(QStringLiteral("/t/index/class"), QStringLiteral("QZYVFileFilter"));
    settingsStore.setValue(QStringLiteral("/t/index/index"), before);
    // Passing false reads. The class key written above is needed, because without a matching class
    // the stored index would be ignored and before would never arrive.
    filter.transferSettings(false);
    // Reading takes the index over unclamped, even 5 with three filters. This makes sure that the
    // clamping seen below is done by setCurrentIndex().
    QCOMPARE(filter.currentIndex(), before);
    filter.setCurrentIndex(index);
    QTEST(filter.currentIndex(), "after");
}

void TestFileFilter::filterTexts()
{
    QZYVFileFilter filter(nullptr, QString());
    filter.setFilters(kThree, kThreeTitles, 1);
    // -1 stands for the current filter, here 1, while 3 is one past the end and gives an empty
    // text instead of being clamped.
    QCOMPARE(filter.filterText(-1), QStringLiteral("SMF file (*.smf)"));
    QCOMPARE(filter.filterText(0), QStringLiteral("Encoding (*.cha *.CHA)"));
    QCOMPARE(filter.filterText(3), QString());
    QCOMPARE(filter.indexOfFilterText(QStringLiteral("All files (*)")), 2);
    // The text is compared with case, unlike the matching of path suffixes.
    QCOMPARE(filter.indexOfFilterText(QStringLiteral("all files (*)")), -1);
    QCOMPARE(filter.indexOfFilterText(QStringLiteral("Nothing (*.x)")), -1);
    // An empty text is not an unknown one: it gives the current index, 1, and not -1.
    QCOMPARE(filter.indexOfFilterText(QString()), 1);
}

void TestFileFilter::checkPathFilter_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("matches");

    QTest::newRow("same-case") << "*.cha" << "a/font.cha" << true;
    // Suffixes are compared without case, whichever side has the capitals. The second pattern in
    // "*.cha *.CHA" therefore adds nothing to the match.
    QTest::newRow("other-case") << "*.cha" << "a/font.CHA" << true;
    QTest::newRow("pattern-upper") << "*.CHA" << "font.cha" << true;
    QTest::newRow("two-patterns") << "*.cha *.CHA" << "font.Cha" << true;
    QTest::newRow("no-suffix") << "*.cha *.CHA" << "font" << false;
    // Only the part after the last dot counts: for "a.cha.bak" that is "bak".
    QTest::newRow("last-suffix-counts") << "*.cha" << "a.cha.bak" << false;
    // Patterns may be separated by several spaces or a tab, and a match with any one of them is
    // enough.
    QTest::newRow("second-of-list") << "*.pfa  *.pfb\t*.afm" << "x.PFB" << true;
    // The dot is looked for in the file name alone, so "d.cha/font" has no suffix.
    QTest::newRow("dot-in-folder") << "*.cha" << "d.cha/font" << false;
    QTest::newRow("star") << "*" << "anything.x" << true;
    // "*.*" accepts names without a dot as well, so it means the same as "*".
    QTest::newRow("star-dot-star") << "*.*" << "noext" << true;
    // A pattern of blanks only sets no condition and lets everything through.
    QTest::newRow("blank-entry") << "   " << "x.y" << true;
    QTest::newRow("empty-path") << "*.smf" << "" << false;
}

void TestFileFilter::checkPathFilter()
{
    QFETCH(QString, pattern);
    QFETCH(QString, path);
    QFETCH(bool, matches);
    QZYVFileFilter filter(nullptr, QString());
    // The second filter must play no part, since only the current one, 0, is checked. It also has
    // no title, which must not matter for matching.
    filter.setFilters({pattern, QStringLiteral("*.zzz")}, {QStringLiteral("T")}, 0);
    ScriptedDialogs dialogs;
    QCOMPARE(filter.checkPathFilter(path, false), matches);
    // The first call asks quietly, so even a mismatch must not open a box. The second one may open
    // exactly one, and only for a mismatch; its result stays the same.
    QVERIFY(dialogs.calls.isEmpty());
    QCOMPARE(filter.checkPathFilter(path, true), matches);
    QCOMPARE(dialogs.calls.size(), matches ? 0 : 1);
}

void TestFileFilter::mismatchAlertNamesTheFilter()
{
    QZYVFileFilter filter(nullptr, QString());
    filter.setFilters(kThree, kThreeTitles, 0);
    ScriptedDialogs dialogs;
    // No button is scripted, so the box is answered with Cancel; the check still returns false.
    QVERIFY(!filter.checkPathFilter(QStringLiteral("a/font"), true));
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("Path Name Filter Alert"));
    // The alert quotes the whole filter text with its title, not the bare pattern.
    QCOMPARE(dialogs.calls[0].text,
             QStringLiteral("Path name \"a/font\" does not match filter "
                            "\"Encoding (*.cha *.CHA)\"."));
}

void TestFileFilter::adaptPathToFilter_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("adapted");

    QTest::newRow("other-suffix") << "*.smf" << "a/b.txt" << "a/b.smf";
    QTest::newRow("no-suffix") << "*.smf" << "a/b" << "a/b.smf";
    // The trailing dot is taken as an empty suffix and replaced, so the result is "b.smf" and not
    // "b..smf".
    QTest::newRow("trailing-dot") << "*.smf" << "a/b." << "a/b.smf";
    // A path that already matches is returned untouched, capitals included.
    QTest::newRow("matching-kept") << "*.smf" << "a/b.SMF" << "a/b.SMF";
    // Neither pattern matches "afm", so the first extension is used, in lower case: "*.PFB" gives
    // ".pfb".
    QTest::newRow("first-extension") << "*.PFB *.pfa" << "a/b.afm" << "a/b.pfb";
    QTest::newRow("star-keeps-all") << "*" << "a/b.txt" << "a/b.txt";
    // An empty path does not match "*.smf" either, but it stays empty and does not become a bare
    // ".smf".
    QTest::newRow("empty-path") << "*.smf" << "" << "";
}

void TestFileFilter::adaptPathToFilter()
{
    QFETCH(QString, pattern);
    QFETCH(QString, path);
    QZYVFileFilter filter(nullptr, QString());
    filter.setFilters({pattern}, {}, 0);
    QTEST(filter.adaptPathToFilter(path), "adapted");
}

void TestFileFilter::rememberedPaths()
{
    QZYVFileFilter filter(nullptr, QString());
    filter.setFilters(kThree, kThreeTitles, 1);
    // -2 writes to all three entries, -1 below only to the current one, which is 1.
    filter.setPathAt(QStringLiteral("all"), -2);
    QCOMPARE(filter.pathAt(0), QStringLiteral("all"));
    QCOMPARE(filter.pathAt(2), QStringLiteral("all"));
    filter.setPathAt(QStringLiteral("cur"), -1);
    QCOMPARE(filter.pathAt(-1), QStringLiteral("cur"));
    QCOMPARE(filter.pathAt(1), QStringLiteral("cur"));
    // Indexes outside the list are ignored, both 3 and -3. The entries keep their values, and
    // reading at 3 gives an empty path.
    filter.setPathAt(QStringLiteral("lost"), 3);
    filter.setPathAt(QStringLiteral("lost"), -3);
    QCOMPARE(filter.pathAt(0), QStringLiteral("all"));
    QCOMPARE(filter.pathAt(3), QString());
}

void TestFileFilter::settingsRoundTrip()
{
    const QString key = QStringLiteral("/t/trip");
    {
        QZYVFileFilter filter(nullptr, key);
        filter.setFilters(kThree, kThreeTitles, 2);
        // Entry 1 is left without a path on purpose: the gap has to survive storing, or "b/y"
        // would come back at the wrong index.
        filter.setPathAt(QStringLiteral("a/x.cha"), 0);
        filter.setPathAt(QStringLiteral("b/y"), 2);
        filter.writeSettings();
    }
    QCOMPARE(settingsStore.value(key + "/class").toString(), QStringLiteral("QZYVFileFilter"));
    QCOMPARE(settingsStore.value(key + "/index").toInt(), 2);

    QZYVFileFilter same(nullptr, key);
    // Starts at index 0 so that the 2 from the settings shows. The filters have to be set before
    // reading, as setFilters() empties the remembered paths.
    same.setFilters(kThree, kThreeTitles, 0);
    same.readSettings();
    QCOMPARE(same.currentIndex(), 2);
    QCOMPARE(same.pathAt(0), QStringLiteral("a/x.cha"));
    QCOMPARE(same.pathAt(1), QString());
    QCOMPARE(same.pathAt(2), QStringLiteral("b/y"));

    // Fewer filters than stored paths: the list is cut to fit, the stored
    // index stays until the next setCurrentIndex clamps it.
    QZYVFileFilter fewer(nullptr, key);
    fewer.setFilters(kThree.mid(0, 1), kThreeTitles, 0);
    fewer.readSettings();
    QCOMPARE(fewer.currentIndex(), 2);
    // Index 2 points past the single filter, so there is no current text and the path check lets
    // "x.txt" through, although filter 0 would refuse it.
    QCOMPARE(fewer.filterText(-1), QString());
    QVERIFY(fewer.checkPathFilter(QStringLiteral("x.txt"), false));
    QCOMPARE(fewer.pathAt(0), QStringLiteral("a/x.cha"));
    QCOMPARE(fewer.pathAt(1), QString());
    fewer.setCurrentIndex(-1);
    QCOMPARE(fewer.currentIndex(), 0);
}

void TestFileFilter::classGate_data()
{
    QTest::addColumn<QString>("storedClass"); // empty: no class key
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("same-class") << "QZYVFileFilter" << "/t/gate1" << true << QStringList();
    // A missing class key blocks reading just as a wrong one does, but without a warning, since
    // nothing may have been stored yet.
    QTest::newRow("no-class-key") << "" << "/t/gate2" << false << QStringList();
    QTest::newRow("empty-key") << "QZYVFileFilter" << "" << false << QStringList();
    QTest::newRow("other-class")
        << "QZYVFileFltCombo" << "/t/gate3" << false
        << QStringList{"[WARNING] Failed to read QZYVFileFltCombo settings with key /t/gate3 "
                       "into QZYVFileFilter object."};
}

void TestFileFilter::classGate()
{
    QFETCH(QString, storedClass);
    QFETCH(QString, key);
    QFETCH(bool, reads);
    // Each row that stores anything has its own key, so no row sees the values of another. With an
    // empty key nothing is stored at all.
    if (!key.isEmpty()) {
        if (!storedClass.isEmpty())
            settingsStore.setValue(key + "/class", storedClass);
        settingsStore.setValue(key + "/index", 1);
        settingsStore.setValue(key + "/paths", QStringList{"p0", "p1", "p2"});
    }
    QZYVFileFilter filter(nullptr, key);
    filter.setFilters(kThree, kThreeTitles, 0);
    MessageCapture capture;
    // For writing, a key is enough and the stored class does not matter. The call must not change
    // the stored class either, or the read check after it would pass in the "other-class" row.
    QCOMPARE(filter.checkSettingsClass(true), !key.isEmpty());
    QCOMPARE(filter.checkSettingsClass(false), reads);
    // Checked before readSettings(), so the lines come from the two direct calls alone.
    QTEST(capture.lines(), "messages");
    filter.readSettings();
    // A refused read leaves the filter as it was: index 0 and no paths, not half of the stored
    // values.
    QCOMPARE(filter.currentIndex(), reads ? 1 : 0);
    QCOMPARE(filter.pathAt(1), reads ? QStringLiteral("p1") : QString());
}

void TestFileFilter::comboShowsFilters()
{
    QComboBox combo;
    combo.setEditable(true);
    QZYVFileFltCombo one(nullptr, &combo, QString());
    one.setFilters({QStringLiteral("*.smf")}, {QStringLiteral("SMF file")}, 0);
    one.fillCombo();
    QVERIFY(!combo.isEditable());
    QCOMPARE(combo.count(), 1);
    // With a single filter there is nothing to choose, so the box is disabled.
    QVERIFY(!combo.isEnabled());

    // A second filter object takes over the same combo box. It must replace the old entry and
    // enable the box again.
    QZYVFileFltCombo three(nullptr, &combo, QString());
    three.setFilters(kThree, kThreeTitles, 1);
    QSignalSpy changed(&combo, SIGNAL(currentIndexChanged(int)));
    three.fillCombo();
    QCOMPARE(changed.count(), 0); // signals blocked while filling
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemText(2), QStringLiteral("All files (*)"));
    QCOMPARE(combo.currentIndex(), 1);
    QVERIFY(combo.isEnabled());

    // The index is clamped from 9 to 2 first, and the combo box then follows without a signal, so
    // the change does not come back as a selection by the user.
    three.setCurrentIndex(9);
    QCOMPARE(three.currentIndex(), 2);
    QCOMPARE(combo.currentIndex(), 2);
    QCOMPARE(changed.count(), 0);

    // Without a combo box it is a plain filter.
    QZYVFileFltCombo bare(nullptr, nullptr, QString());
    bare.setFilters(kThree, kThreeTitles, 0);
    bare.fillCombo();
    // Both calls have to cope with the null combo box; -1 keeps the valid index 0.
    bare.setCurrentIndex(-1);
    QCOMPARE(bare.currentIndex(), 0);
}

void TestFileFilter::comboSelectionIsTakenOver()
{
    QComboBox combo;
    QZYVFileFltCombo filter(nullptr, &combo, QString());
    filter.setFilters(kThree, kThreeTitles, 0);
    filter.fillCombo();
    filter.fillCombo(); // connects once only
    QSignalSpy triggered(&filter, &QZYVDialogItem::triggered);
    // Setting the index from code does not emit activated(), so the user's choice is imitated by
    // emitting it by hand.
    combo.setCurrentIndex(2);
    emit combo.activated(2);
    // A count of 2 would mean that the second fillCombo() had connected the signal again.
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(filter.currentIndex(), 2);

    // A refresh shows the filter's own index again.
    combo.setCurrentIndex(0);
    // The combo box was moved without activated(), so the filter still holds 2 and puts it back.
    filter.updateItem(true);
    QCOMPARE(combo.currentIndex(), 2);
}

// The class with Q_OBJECT lives in this source file, so its moc output has to be included here;
// otherwise its meta-object code would be missing at link time.
GW_QZYV_TEST_MAIN(TestFileFilter)
#include "tst_filefilter.moc"
