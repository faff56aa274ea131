// Path collectors on a real line edit, a real combo box and in memory:
// adding, finding, removing, walking, browsing and their settings.
#include "prefs/qzyvfilefilter.h"
#include "prefs/qzyvpathcolcombo.h"
#include "prefs/qzyvpathcoledit.h"
#include "prefs/qzyvpathcolmemory.h"
#include "prefs/qzyvpathselstandard.h"

#include "app/qzyvsettingsstore.h"
#include "app/qzyvtestmain.h"
#include "prefstesthelpers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

namespace {

// Patterns and titles pair up by position. A collector built from them starts on index 0, so
// "b.cha" is accepted while "d.smf" and "e.txt" are refused until the filter moves to index 1.
const QStringList kPatterns{"*.cha", "*.smf"};
const QStringList kTitles{"Encoding", "SMF file"};

// Records the removals the collector asks for, then does what the base does.
class RecordingCollector : public QZYVPathCollector
{
public:
    using QZYVPathCollector::QZYVPathCollector;
    // The call is logged before the base runs, so it is recorded although the base then removes
    // nothing. The arguments come as path and mode, the reverse of removePath, which takes the
    // mode first.
    void removeEntries(const QString &path, int mode) override
    {
        removals << qMakePair(path, mode);
        QZYVPathCollector::removeEntries(path, mode);
    }
    // Pairs in the order the calls arrived, so a test can compare order and number as well as
    // content.
    QList<QPair<QString, int>> removals;
};

} // namespace

// Qt Test runs initTestCase first and feeds each "_data" slot to the test of the same name. The
// tests share the files in m_tree and the global settingsStore, so a new test must leave
// "gone.cha" and "missing.cha" absent and use a settings key of its own, as "/t/edit", "/t/combo",
// "/t/memory" and "/t/gate" do.
class TestPathCollectors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lineEditHoldsOneExistingFile();
    void lineEditRemoval_data();
    void lineEditRemoval();
    void lineEditBrowse();
    void lineEditFitsPathToFilter();
    void lineEditSettingsKeepOnlyExistingFile();
    void comboAppendAndFind();
    void comboRemoval_data();
    void comboRemoval();
    void comboWalkByFlags_data();
    void comboWalkByFlags();
    void comboSettingsRoundTrip();
    void comboActivationTriggers();
    void comboWithGivenFilter();
    void baseCollectorKeepsOnlyTheStartPath();
    void memoryWalkAndRemoval();
    void memorySettingsRoundTrip();
    void browseFromSourceKeepsToFilter();
    void browseSavePath();
    void classGateWarnsPerLevel();

private:
    // Joins text without looking at the disk, so it serves equally for files that must be missing,
    // such as "gone.cha". An empty argument gives the folder with a trailing slash, not an empty
    // path.
    QString at(const QString &relative) const { return m_tree.path() + '/' + relative; }

    QTemporaryDir m_tree;
};

void TestPathCollectors::initTestCase()
{
    QVERIFY(m_tree.isValid());
    QVERIFY(QDir(m_tree.path()).mkpath(QStringLiteral("folder")));
    // The files stay empty, as the tests depend on names and existence alone. Three match the
    // first pattern, "d.smf" the second and "e.txt" neither.
    for (const char *name : {"a.cha", "b.cha", "c.cha", "d.smf", "e.txt"}) {
        QFile f(at(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

void TestPathCollectors::lineEditHoldsOneExistingFile()
{
    QLineEdit edit;
    // The path "a.cha" is only where browsing starts: it becomes the working path but not an
    // entry, so the line edit stays empty and the count is 0. Bit 0x200 turns on the alert checked
    // further down.
    QZYVPathColEdit c(nullptr, &edit, kPatterns, kTitles, 0x200, QString(), at("a.cha"));
    QVERIFY(!edit.isEnabled());
    QCOMPARE(c.workingPath(), at("a.cha"));
    QCOMPARE(c.pathCount(), 0);

    ScriptedDialogs dialogs;
    c.addPath(at("e.txt"), true); // not the current filter: silently left out
    QCOMPARE(edit.text(), QString());
    c.addPath(at("b.cha"), true);
    QCOMPARE(edit.text(), at("b.cha"));
    QCOMPARE(c.startPath(), at("b.cha"));
    QCOMPARE(c.pathCount(), 1);
    // The index is 0 when the text equals the path and -1 otherwise. "a.cha" exists on disk and
    // was the first start path, yet it is not found, because just the held entry counts.
    QCOMPARE(c.findPath(at("b.cha")), 0);
    QCOMPARE(c.findPath(at("a.cha")), -1);
    QCOMPARE(c.findPath(QString()), -1);
    QCOMPARE(c.selectedPath(), at("b.cha"));
    QCOMPARE(c.countPaths(), 1);
    QVERIFY(dialogs.calls.isEmpty());

    // The name matches *.cha, so adding succeeds. Existence is checked when the path is asked for:
    // selectedPath then gives an empty string and, with bit 0x200, shows one alert.
    c.addPath(at("missing.cha"), true);
    QCOMPARE(c.selectedPath(), QString());
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].text,
             QStringLiteral("Error, file \"%1\" does not exist.").arg(at("missing.cha")));

    // A refused path leaves the earlier entry in place, here even one whose file does not exist.
    c.addPath(at("folder"), true); // no suffix: not the current filter
    QCOMPARE(edit.text(), at("missing.cha"));
}

void TestPathCollectors::lineEditRemoval_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("cleared");

    // Modes: 0 removes the given path, 1 the current one, 2 all, and -1 all but the current one. A
    // line edit's single entry is also its current one, so -1 has nothing to take away. Mode 5 is
    // outside the range and is ignored.
    QTest::newRow("given-equal") << 0 << "a.cha" << true;
    QTest::newRow("given-other") << 0 << "b.cha" << false;
    QTest::newRow("current") << 1 << "" << true;
    QTest::newRow("all") << 2 << "" << true;
    QTest::newRow("all-but-current") << -1 << "" << false;
    QTest::newRow("unknown-mode") << 5 << "" << false;
}

void TestPathCollectors::lineEditRemoval()
{
    QFETCH(int, mode);
    QFETCH(QString, path);
    QFETCH(bool, cleared);
    QLineEdit edit;
    QZYVPathColEdit c(nullptr, &edit, kPatterns, kTitles, 0, QString(), QString());
    c.addPath(at("a.cha"), true);
    // An empty path has to stay empty. Passed through at() it would become the test folder with a
    // slash.
    c.removePath(mode, path.isEmpty() ? path : at(path), true);
    QCOMPARE(edit.text().isEmpty(), cleared);

    // A collector without a widget has to get through every mode of the table, and appending still
    // reports success because the start path moved.
    QZYVPathColEdit bare(nullptr, nullptr, kPatterns, kTitles, 0, QString(), QString());
    bare.removePath(mode, path, true);
    QVERIFY(bare.appendPath(at("a.cha"))); // without a line edit only the start path
    QCOMPARE(bare.startPath(), at("a.cha"));
    QCOMPARE(bare.pathCount(), 0);
    QCOMPARE(bare.selectedPath(), QString());
}

void TestPathCollectors::lineEditBrowse()
{
    QLineEdit edit;
    QZYVPathColEdit c(nullptr, &edit, kPatterns, kTitles, 0x001, QString(), at("a.cha"));
    QSignalSpy triggered(&c, &QZYVDialogItem::triggered);
    // A dialog with no answer queued in files behaves as cancelled. The dialogs are logged in
    // calls in the order they open.
    ScriptedDialogs dialogs;
    c.OnBrowse(); // cancelled
    QCOMPARE(edit.text(), QString());
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(dialogs.calls[0].kind, QStringLiteral("openMany")); // bit 0x001 handed on
    QCOMPARE(dialogs.calls[0].text, at("a.cha"));

    // Both files come from one dialog and are added one after the other, so "c.cha" replaces
    // "b.cha" in the line edit. The whole browse gives a single triggered signal.
    dialogs.files << QStringList{at("b.cha"), at("c.cha")};
    c.OnBrowse();
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(edit.text(), at("c.cha")); // one path: the last one chosen stays
    QCOMPARE(c.startPath(), at("c.cha"));
}

void TestPathCollectors::lineEditFitsPathToFilter()
{
    QZYVFileFilter filter(nullptr, QString());
    filter.setFilters(kPatterns, kTitles, 0);
    QLineEdit edit;
    // Bit 0x100 makes the collector fit its path to the shared filter. With index 1 current the
    // suffix becomes that of *.smf, so "p/font.cha" turns into "p/font.smf". The file need not
    // exist.
    QZYVPathColEdit c(nullptr, &edit, &filter, 0x100, QString(), QString());
    c.addPath(QStringLiteral("p/font.cha"), true);
    filter.setCurrentIndex(1);
    // The signal is emitted by hand after the index is set, so the collector sees the new filter
    // when it reacts.
    emit filter.triggered();
    QCOMPARE(edit.text(), QStringLiteral("p/font.smf"));

    QLineEdit other;
    // Same filter but without bit 0x100. The path has to be added while index 1 is current, since
    // "font.smf" would be refused under *.cha. When the filter goes back to 0, this text stays and
    // the first collector's changes back.
    QZYVPathColEdit off(nullptr, &other, &filter, 0, QString(), QString());
    off.addPath(QStringLiteral("p/font.smf"), true);
    filter.setCurrentIndex(0);
    emit filter.triggered();
    QCOMPARE(other.text(), QStringLiteral("p/font.smf"));
    QCOMPARE(edit.text(), QStringLiteral("p/font.cha"));
}

void TestPathCollectors::lineEditSettingsKeepOnlyExistingFile()
{
    const QString key = QStringLiteral("/t/edit");
    QLineEdit edit;
    QZYVPathColEdit c(nullptr, &edit, kPatterns, kTitles, 0x200, key, QString());
    ScriptedDialogs dialogs;
    // The missing file passes the name filter and sits in the line edit, but writeSettings leaves
    // it out: the stored list is empty and one alert appears.
    c.addPath(at("gone.cha"), true);
    c.writeSettings();
    QCOMPARE(settingsStore.value(key + "/paths").toStringList(), QStringList());
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("File Path Alert"));

    c.addPath(at("a.cha"), true);
    c.writeSettings();
    QCOMPARE(settingsStore.value(key + "/paths").toStringList(), QStringList{at("a.cha")});
    QCOMPARE(settingsStore.value(key + "/startpath").toString(), at("a.cha"));

    QLineEdit fresh;
    // The reader shares the key but not the flags or a start path, so the text it shows can come
    // from the settings alone.
    QZYVPathColEdit back(nullptr, &fresh, kPatterns, kTitles, 0, key, QString());
    back.readSettings();
    QCOMPARE(fresh.text(), at("a.cha"));
}

void TestPathCollectors::comboAppendAndFind()
{
    QComboBox combo;
    // Made editable first, so that the check below shows the constructor turning it off.
    combo.setEditable(true);
    QZYVPathColCombo c(nullptr, &combo, kPatterns, kTitles, 0, QString(), QString());
    QVERIFY(!combo.isEditable());
    QVERIFY(!c.appendPath(QString()));
    QVERIFY(c.appendPath(at("a.cha")));
    QVERIFY(c.appendPath(at("b.cha")));
    QVERIFY(c.appendPath(at("a.cha"))); // selects the entry, adds no duplicate
    QCOMPARE(items(combo), (QStringList{at("a.cha"), at("b.cha")}));
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(c.pathCount(), 2);
    QCOMPARE(c.findPath(at("b.cha")), 1);
    // The comparison is case-sensitive: "B.cha" is not "b.cha".
    QCOMPARE(c.findPath(at("B.cha")), -1);
    QCOMPARE(c.findPath(QString()), -1);
    // With flags 0 an ordinary walk gives just the current entry, whereas allPaths gives both,
    // which takes bit 0x002 for the time of the walk.
    QCOMPARE(c.allPaths(), items(combo));
    QCOMPARE(c.flags(), 0u); // the full walk sets its flags back

    QZYVPathColCombo bare(nullptr, nullptr, kPatterns, kTitles, 0, QString(), QString());
    // Without a combo box appending still succeeds, but there is no entry to count, find or walk.
    QVERIFY(bare.appendPath(at("a.cha")));
    QCOMPARE(bare.pathCount(), 0);
    QCOMPARE(bare.findPath(at("a.cha")), -1);
    QCOMPARE(bare.countPaths(), 0);
}

void TestPathCollectors::comboRemoval_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("currentAfter");

    // Removing "c" at index 2 leaves no entry there, so the current index falls back to 1, the new
    // last entry.
    QTest::newRow("current-last") << 2 << 1 << "" << QStringList{"a", "b"} << 1;
    // Removing "b" at index 1 moves "c" down into its place, and "c" becomes current at index 1.
    QTest::newRow("current-middle") << 1 << 1 << "" << QStringList{"a", "c"} << 1;
    // "c" was current, but the entry that slides into the removed place becomes current: after "a"
    // goes from index 0, that is "b", and not "c" at its new index 1.
    QTest::newRow("given-takes-its-place") << 2 << 0 << "a" << QStringList{"b", "c"} << 0;
    QTest::newRow("given-missing") << 2 << 0 << "x" << QStringList{"a", "b", "c"} << 2;
    QTest::newRow("all") << 1 << 2 << "" << QStringList() << -1;
    // The current entry "b" alone is kept, and its index drops from 1 to 0.
    QTest::newRow("all-but-current") << 1 << -1 << "" << QStringList{"b"} << 0;
    QTest::newRow("unknown-mode") << 1 << 3 << "" << QStringList{"a", "b", "c"} << 1;
}

void TestPathCollectors::comboRemoval()
{
    QFETCH(int, current);
    QFETCH(int, mode);
    QFETCH(QString, path);
    QFETCH(QStringList, left);
    QComboBox combo;
    // Empty pattern lists let bare names such as "a" through, so the table can stay short. None of
    // them has to exist.
    QZYVPathColCombo c(nullptr, &combo, QStringList(), QStringList(), 0, QString(), QString());
    for (const char *p : {"a", "b", "c"})
        c.addPath(QString::fromLatin1(p), false);
    // Set after the adds, because appending an entry also makes it the current one.
    combo.setCurrentIndex(current);
    c.removePath(mode, path, true);
    QCOMPARE(items(combo), left);
    QTEST(combo.currentIndex(), "currentAfter");
}

void TestPathCollectors::comboWalkByFlags_data()
{
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("walked");

    // The flags decide what is walked. With 0 it is the current entry if its file exists, with bit
    // 0x001 the current entry unchecked, and with bit 0x002 every entry unchecked. Index 2 is
    // "gone.cha", so it gives nothing under 0 but one path under 1.
    QTest::newRow("existing-current") << 0u << 0 << QStringList{"a.cha"};
    QTest::newRow("missing-current") << 0u << 2 << QStringList();
    QTest::newRow("several-takes-current-unchecked") << 1u << 2 << QStringList{"gone.cha"};
    QTest::newRow("all-entries") << 2u << 1 << QStringList{"a.cha", "b.cha", "gone.cha"};
    QTest::newRow("several-without-current") << 1u << -1 << QStringList();
}

void TestPathCollectors::comboWalkByFlags()
{
    QFETCH(unsigned, flags);
    QFETCH(int, current);
    QFETCH(QStringList, walked);
    QComboBox combo;
    QZYVPathColCombo c(nullptr, &combo, kPatterns, kTitles, flags, QString(), QString());
    for (const char *p : {"a.cha", "b.cha", "gone.cha"})
        c.addPath(at(QString::fromLatin1(p)), false);
    combo.setCurrentIndex(current);
    QStringList expected;
    for (const QString &p : walked)
        expected << at(p);
    QStringList got;
    // The order of a walk: firstPath starts it, hasPath tells whether there is a path to read,
    // currentPath reads it and loadPath steps on. Without loadPath the loop would not end.
    c.firstPath();
    while (c.hasPath()) {
        got << c.currentPath();
        c.loadPath();
    }
    QCOMPARE(got, expected);
    // Counting makes a walk of its own, so it has to agree with the finished walk above.
    QCOMPARE(c.countPaths(), walked.size());
}

void TestPathCollectors::comboSettingsRoundTrip()
{
    const QString key = QStringLiteral("/t/combo");
    {
        QComboBox combo;
        QZYVPathColCombo c(nullptr, &combo, kPatterns, kTitles, 0, key, QString());
        // The names are out of alphabetical order, so a sorted list would show up when read back.
        // Index 1 is "a.cha", and the "current" setting holds this path rather than the index.
        for (const char *p : {"c.cha", "a.cha", "b.cha"})
            c.addPath(at(QString::fromLatin1(p)), false);
        combo.setCurrentIndex(1);
        c.writeSettings();
    }
    QCOMPARE(settingsStore.value(key + "/current").toString(), at("a.cha"));
    QComboBox combo;
    // Reading must replace the list, not add to it: this entry has to be gone afterwards.
    combo.addItem(QStringLiteral("stale"));
    QZYVPathColCombo back(nullptr, &combo, kPatterns, kTitles, 0, key, QString());
    back.readSettings();
    QCOMPARE(items(combo), (QStringList{at("c.cha"), at("a.cha"), at("b.cha")}));
    QCOMPARE(combo.currentIndex(), 1);
    QCOMPARE(back.selectedPath(), at("a.cha"));
}

void TestPathCollectors::comboActivationTriggers()
{
    QComboBox combo;
    QZYVPathColCombo c(nullptr, &combo, kPatterns, kTitles, 0, QString(), QString());
    QSignalSpy triggered(&c, &QZYVDialogItem::triggered);
    // The signal is emitted by hand on an empty combo box, so triggered does not depend on an
    // entry being there.
    emit combo.activated(0);
    QCOMPARE(triggered.count(), 1);
}

// A given filter decides what is added, and stays its owner's.
void TestPathCollectors::comboWithGivenFilter()
{
    // The QPointer turns null if the filter is destroyed, which makes the check after deleting the
    // collector meaningful. The filter has no parent, so the test deletes it itself at the end.
    QPointer<QZYVFileFilter> filter = new QZYVFileFilter(nullptr, QString());
    filter->setFilters(kPatterns, kTitles, 0);
    QComboBox combo;
    combo.setEditable(true);
    auto *c = new QZYVPathColCombo(nullptr, &combo, filter, 0, QString(), at("a.cha"));
    QVERIFY(!combo.isEditable());
    QCOMPARE(c->filter(), filter.data());
    QCOMPARE(c->workingPath(), at("a.cha"));
    QCOMPARE(c->savePath(), at("a.cha"));
    c->addPath(at("e.txt"), true);
    QCOMPARE(c->pathCount(), 0);
    c->addPath(at("b.cha"), true);
    QCOMPARE(items(combo), QStringList{at("b.cha")});
    QCOMPARE(c->selectedPath(), at("b.cha"));
    QSignalSpy triggered(c, &QZYVDialogItem::triggered);
    emit combo.activated(0);
    QCOMPARE(triggered.count(), 1);
    delete c;
    QVERIFY(filter);
    delete filter;
}

// The base collector stores no list: appending only moves the start path,
// removing removes nothing, and removePath hands on only the four modes.
void TestPathCollectors::baseCollectorKeepsOnlyTheStartPath()
{
    RecordingCollector c(nullptr, kPatterns, kTitles, 0, QString(), QStringLiteral("s"));
    // Setting the start path in the constructor does not set the working path here. Later addPath
    // with true as second argument refreshes, and both become "a.cha".
    QCOMPARE(c.workingPath(), QString());
    QVERIFY(!c.appendPath(QString()));
    QCOMPARE(c.startPath(), QStringLiteral("s"));
    QVERIFY(c.appendPath(at("e.txt"))); // no filter check
    QCOMPARE(c.startPath(), at("e.txt"));
    c.addPath(at("d.smf"), true); // not the current filter
    QCOMPARE(c.startPath(), at("e.txt"));
    c.addPath(at("a.cha"), true);
    QCOMPARE(c.startPath(), at("a.cha"));
    QCOMPARE(c.workingPath(), at("a.cha"));
    // -1 means that there is no list at all, as opposed to 0 for an empty one.
    QCOMPARE(c.pathCount(), -1);
    QCOMPARE(c.countPaths(), 0);

    // -2 and 3 lie just outside the valid range of -1 to 2 and must not reach removeEntries. The
    // path is handed on unchanged even for modes that do not need one.
    for (int mode : {-2, -1, 0, 1, 2, 3})
        c.removePath(mode, QStringLiteral("x"), false);
    const QList<QPair<QString, int>> handedOn{
        {"x", -1}, {"x", 0}, {"x", 1}, {"x", 2}};
    QCOMPARE(c.removals, handedOn);
    QCOMPARE(c.startPath(), at("a.cha"));
}

void TestPathCollectors::memoryWalkAndRemoval()
{
    QZYVPathColMemory m(nullptr, kPatterns, kTitles, 0, QString(), QStringLiteral("s"));
    QCOMPARE(m.workingPath(), QStringLiteral("s"));
    QCOMPARE(m.savePath(), QStringLiteral("s"));
    m.addPath(at("a.cha"), true);
    m.addPath(at("b.cha"), true);
    // Adding "a.cha" again keeps the list at two entries but moves the start path back to it. The
    // refused "e.txt" after it changes neither.
    m.addPath(at("a.cha"), true);
    m.addPath(at("e.txt"), true);
    QCOMPARE(m.paths(), (QStringList{at("a.cha"), at("b.cha")}));
    QCOMPARE(m.pathCount(), 2);
    QCOMPARE(m.startPath(), at("a.cha"));
    QCOMPARE(m.countPaths(), 0); // a walk needs all entries selected
    QCOMPARE(m.findPath(at("b.cha")), 1);

    QSignalSpy triggered(&m, &QZYVDialogItem::triggered);
    m.OnRemove(); // nothing is selected: nothing to remove
    QCOMPARE(m.pathCount(), 2);
    // Mode -1 keeps what is selected. Nothing is selected here, so the list is emptied, while the
    // collector with bit 0x002 below keeps both entries.
    m.removePath(-1, QString(), true);
    QCOMPARE(m.pathCount(), 0);
    m.addPath(at("a.cha"), true);
    m.addPath(at("b.cha"), true);
    m.removePath(0, at("a.cha"), true);
    QCOMPARE(m.paths(), QStringList{at("b.cha")});
    m.OnClear();
    QCOMPARE(m.pathCount(), 0);
    // The count matches the two slots called, OnRemove and OnClear. OnRemove signals even though
    // it removed nothing, and the removePath and addPath calls in between add no signal.
    QCOMPARE(triggered.count(), 2);

    QZYVPathColMemory all(nullptr, kPatterns, kTitles, 0x002, QString(), QString());
    all.addPath(at("a.cha"), true);
    all.addPath(at("b.cha"), true);
    QCOMPARE(all.countPaths(), 2);
    QCOMPARE(all.selectedPath(), at("a.cha"));
    all.removePath(-1, QString(), true); // all are selected: the list stays
    QCOMPARE(all.pathCount(), 2);
    all.OnRemove();
    QCOMPARE(all.pathCount(), 0);
}

void TestPathCollectors::memorySettingsRoundTrip()
{
    const QString key = QStringLiteral("/t/memory");
    {
        QZYVPathColMemory m(nullptr, kPatterns, kTitles, 0x002, key, QString());
        m.addPath(at("b.cha"), true);
        m.addPath(at("a.cha"), true);
        m.writeSettings();
    }
    QZYVPathColMemory back(nullptr, kPatterns, kTitles, 0x002, key, QString());
    // This entry and the start path it set must both give way to what is read.
    back.addPath(at("c.cha"), true);
    back.readSettings();
    QCOMPARE(back.paths(), (QStringList{at("b.cha"), at("a.cha")}));
    QCOMPARE(back.startPath(), at("a.cha"));
}

void TestPathCollectors::browseFromSourceKeepsToFilter()
{
    // Without patterns the source also takes "e.txt", and bit 0x002 makes its walk give all three
    // paths. What is left out below is therefore refused by the combo's own filter.
    QZYVPathColMemory source(nullptr, QStringList(), QStringList(), 0x002, QString(), QString());
    for (const char *p : {"a.cha", "e.txt", "b.cha"})
        source.addPath(at(QString::fromLatin1(p)), false);
    QComboBox combo;
    QZYVPathColCombo c(nullptr, &combo, kPatterns, kTitles, 0, QString(), QString());
    // The result is true once a path got through. Two did, and the last one added, at index 1, is
    // current.
    QVERIFY(c.browsePaths(&source, true));
    QCOMPARE(items(combo), (QStringList{at("a.cha"), at("b.cha")}));
    QCOMPARE(combo.currentIndex(), 1);

    QZYVPathColMemory onlyText(nullptr, QStringList(), QStringList(), 0x002, QString(), QString());
    onlyText.addPath(at("e.txt"), false);
    QVERIFY(!c.browsePaths(&onlyText, true));
}

void TestPathCollectors::browseSavePath()
{
    QComboBox combo;
    QZYVPathColCombo c(nullptr, &combo, kPatterns, kTitles, 0x004, QString(), at("folder"));
    ScriptedDialogs dialogs;
    dialogs.files << QStringList{at("folder")};
    QSignalSpy triggered(&c, &QZYVDialogItem::triggered);
    c.browseSavePath();
    // The signal comes even though the chosen folder is refused afterwards.
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(dialogs.calls[0].kind, QStringLiteral("folder")); // bit 0x004 handed on
    // The own filter still wants *.cha: the folder is refused with an alert.
    QCOMPARE(dialogs.calls[1].title, QStringLiteral("Path Name Filter Alert"));
    QCOMPARE(combo.count(), 0);

    QZYVPathSelStandard source(nullptr, nullptr, 0, QString(), at("a.cha"));
    // One answer for each of the two calls. The source has no filter, so "n.txt" fails on the
    // combo's *.cha. "n.cha" passes although no such file exists, since a save path may be new.
    dialogs.files << QStringList{at("n.txt")} << QStringList{at("n.cha")};
    QVERIFY(!c.browseSavePath(&source, false, true));
    QCOMPARE(combo.count(), 0);
    QVERIFY(c.browseSavePath(&source, false, true));
    QCOMPARE(items(combo), QStringList{at("n.cha")});
}

void TestPathCollectors::classGateWarnsPerLevel()
{
    const QString key = QStringLiteral("/t/gate");
    {
        // The combo collector stores its class name with the settings. A collector of another
        // class then refuses to read from the same key.
        QComboBox combo;
        QZYVPathColCombo c(nullptr, &combo, kPatterns, kTitles, 0, key, QString());
        c.addPath(at("a.cha"), false);
        c.writeSettings();
    }
    MessageCapture capture;
    QZYVPathColMemory m(nullptr, kPatterns, kTitles, 0x002, key, QStringLiteral("kept"));
    // Gives the collector an entry and a start path to lose. Both must survive the refused read,
    // and "a.cha" from the settings must not appear.
    m.addPath(at("b.cha"), true);
    m.readSettings();
    QCOMPARE(m.paths(), QStringList{at("b.cha")});
    QCOMPARE(m.startPath(), at("b.cha"));
    const QString warning = QStringLiteral(
        "[WARNING] Failed to read QZYVPathColCombo settings with key /t/gate into "
        "QZYVPathColMemory object.");
    // A single readSettings call gives the same line twice, so the number of lines is checked
    // along with the text.
    QCOMPARE(capture.lines(), (QStringList{warning, warning}));
}

// The moc file is included below because the Q_OBJECT class is declared in a source file. Without
// it the class would lack its meta-object code and fail to link.
GW_QZYV_TEST_MAIN(TestPathCollectors)
#include "tst_pathcollectors.moc"
