// Path selectors: start, working and save paths, flags, the walk, the
// save-path check, the standard dialogs and removing the walked files.
#include "prefs/qzyvpathcoledit.h"
#include "prefs/qzyvpathcolmemory.h"
#include "prefs/qzyvpathselector.h"
#include "prefs/qzyvpathselstandard.h"

#include "app/qzyvsettingsstore.h"
#include "app/qzyvtestmain.h"
#include "prefstesthelpers.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// Counts the refreshes of a selector through updateItem, the virtual method that a refresh
// reaches. The base is still called, because it is what brings the working path up to date.
class CountingSelector : public QZYVPathSelector
{
public:
    using QZYVPathSelector::QZYVPathSelector;
    void updateItem(bool fromSettings) override
    {
        ++updates;
        QZYVPathSelector::updateItem(fromSettings);
    }
    // Tests set it back to 0 after their setup, so that just the calls under test count.
    int updates = 0;
};

// Index 0 restricts names to *.cha and index 1 lets any name pass. Tests use the pair to see both
// a refusal and a change of filter.
const QStringList kChaPatterns{"*.cha", "*"};
const QStringList kChaTitles{"Encoding", "All files"};

} // namespace

// The tests share "file.cha" and "folder" in m_tree, so a test that deletes files makes its own.
// Dialogs are answered from ScriptedDialogs, and the files named in the answers need not exist.
class TestPathSelector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startPathAndFlags();
    void baseSelectsNothing();
    void baseAddAndRemoveOnlyRefresh();
    void selectAll_data();
    void selectAll();
    void checkedPath_data();
    void checkedPath();
    void openDialogWalk();
    void openDialogSingleAndCancelled();
    void saveDialog_data();
    void saveDialog();
    void onSave_data();
    void onSave();
    void filterPathPerFilter();
    void ownedFilterAndSettings();
    void removePathFiles();
    void alertPathPutsOldPathBack();

private:
    // Plain joining without a check, so it also names files that must be missing. An empty
    // argument gives the folder with a slash.
    QString at(const QString &relative) const { return m_tree.path() + '/' + relative; }
    // Opening for writing creates the file empty, and the QFile closes it on return. The full path
    // is returned for later checks.
    QString touch(const QString &relative) const
    {
        QFile f(at(relative));
        f.open(QIODevice::WriteOnly);
        return f.fileName();
    }

    QTemporaryDir m_tree;
};

void TestPathSelector::initTestCase()
{
    QVERIFY(m_tree.isValid());
    QVERIFY(QDir(m_tree.path()).mkpath(QStringLiteral("folder")));
    touch(QStringLiteral("file.cha"));
}

void TestPathSelector::startPathAndFlags()
{
    // The constructor sets the start path alone. The working path stays empty until refresh is
    // called.
    CountingSelector s(nullptr, nullptr, 0x001, QString(), QStringLiteral("s"));
    QCOMPARE(s.startPath(), QStringLiteral("s"));
    QCOMPARE(s.workingPath(), QString());
    s.refresh();
    QCOMPARE(s.savePath(), QStringLiteral("s"));

    // An empty path does not replace the start path but does empty the save path. Clearing the
    // start path takes clearStartPath, tested at the end.
    s.setStartPath(QString());
    QCOMPARE(s.startPath(), QStringLiteral("s"));
    QCOMPARE(s.savePath(), QString());
    // A path that is not empty sets start, working and save path at once, without a separate
    // refresh.
    s.setStartPath(QStringLiteral("t"));
    QCOMPARE(s.workingPath(), QStringLiteral("t"));
    QCOMPARE(s.savePath(), QStringLiteral("t"));

    s.updates = 0;
    // The first three calls ask for a refresh but change nothing: 0x001 is already set and 0x004
    // is not there to remove. The fourth changes the flags without asking for one. So the count
    // stays 0, and as setFlags replaces the old bits, 0x004 alone is left.
    s.setFlags(0x001, true);
    s.addFlags(0x001, true);
    s.removeFlags(0x004, true);
    s.setFlags(0x004, false);
    QCOMPARE(s.updates, 0);
    QCOMPARE(s.flags(), 0x004u);
    s.selectAll(); // not allowed without bit 0 or 1
    QVERIFY(!s.isSelectAll());
    s.addFlags(0x002, true);
    // The count covers the refused selectAll above as well as the added bit, two refreshes in all.
    QCOMPARE(s.updates, 2);
    s.selectAll();
    QVERIFY(s.isSelectAll());
    // The flags go from 0x006 to 0x002. Bit 0x002 would still allow the selection, but the change
    // itself drops it.
    s.removeFlags(0x004, true); // a change drops the selection
    QVERIFY(!s.isSelectAll());
    QCOMPARE(s.flags(), 0x002u);

    s.clearStartPath();
    QCOMPARE(s.startPath(), QString());
    QCOMPARE(s.workingPath(), QString());
}

void TestPathSelector::baseSelectsNothing()
{
    // Bit 0x002 and a start path are both given, to show that neither makes the base offer a path.
    // Its pathCount is -1, for no list, and a null source is answered with false.
    QZYVPathSelector s(nullptr, nullptr, 0x002, QString(), QStringLiteral("x"));
    QCOMPARE(s.hasPath(), 0);
    QCOMPARE(s.countPaths(), 0);
    QCOMPARE(s.selectedPath(), QString());
    QCOMPARE(s.pathCount(), -1);
    QVERIFY(!s.browsePaths(nullptr, true));
    QVERIFY(!s.browseSavePath(nullptr, false, true));
    QVERIFY(!s.hasDialog(0, nullptr));
}

// The base keeps no paths: adding and removing only refresh when asked.
void TestPathSelector::baseAddAndRemoveOnlyRefresh()
{
    CountingSelector s(nullptr, nullptr, 0x002, QString(), QStringLiteral("s"));
    s.addPath(QStringLiteral("p"), false);
    s.removePath(2, QString(), false);
    QCOMPARE(s.updates, 0);
    QCOMPARE(s.workingPath(), QString());
    s.addPath(QStringLiteral("p"), true);
    QCOMPARE(s.updates, 1);
    // The refresh takes the working path from the start path "s". The added "p" is kept nowhere.
    QCOMPARE(s.workingPath(), QStringLiteral("s"));
    QCOMPARE(s.savePath(), QStringLiteral("s"));
    // Mode 1 with the start path itself as argument: even this leaves the start path alone and
    // just refreshes.
    s.removePath(1, QStringLiteral("s"), true);
    QCOMPARE(s.updates, 2);
    QCOMPARE(s.startPath(), QStringLiteral("s"));
    QCOMPARE(s.countPaths(), 0);
}

void TestPathSelector::selectAll_data()
{
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("selected");

    // Bits 0x001 and 0x002 each allow selecting everything, and without them the request has no
    // effect. Under 0x002 the selection cannot be taken back by deselectAll.
    QTest::newRow("select-without-bits") << 0u << "select" << false;
    QTest::newRow("select-several") << 1u << "select" << true;
    QTest::newRow("select-all-entries") << 2u << "select" << true;
    QTest::newRow("deselect-several") << 1u << "deselect" << false;
    QTest::newRow("deselect-kept-with-all-entries") << 2u << "deselect" << true;
    // The second argument of setSelectAll is a reason, and values above 1 are ignored. The request
    // to deselect with reason 2 therefore leaves the selection on.
    QTest::newRow("reason-above-one-ignored") << 1u << "reason2" << true;
}

void TestPathSelector::selectAll()
{
    QFETCH(unsigned, flags);
    QFETCH(QString, operation);
    QZYVPathSelector s(nullptr, nullptr, flags, QString(), QString());
    // Starts from a selected state where the flags allow it, so that the deselect rows have
    // something to clear.
    s.setSelectAll(true, 0);
    if (operation == QLatin1String("select"))
        s.selectAll();
    else if (operation == QLatin1String("deselect"))
        s.deselectAll();
    else
        s.setSelectAll(false, 2);
    QTEST(s.isSelectAll(), "selected");
}

void TestPathSelector::checkedPath_data()
{
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("result"); // "=" the path itself, "-" one separator less
    QTest::addColumn<QString>("alert");

    // Without folder bits the path must not be a folder, but it may name a file that does not
    // exist yet. Bits 0x001, 0x002 and 0x004 each make a folder the wanted kind. Bit 0x200 adds an
    // alert to a refusal.
    QTest::newRow("file") << 0u << "file.cha" << "=" << "";
    QTest::newRow("missing-file-may-be-new") << 0u << "new.cha" << "=" << "";
    QTest::newRow("folder-as-file") << 0x200u << "folder" << ""
        << "\"%1\" is a folder but should be a file";
    QTest::newRow("folder-wanted") << 0x004u << "folder" << "=" << "";
    // The trailing slash is cut, so "folder/" comes back as "folder", one character shorter.
    QTest::newRow("folder-slash-cut") << 0x004u << "folder/" << "-" << "";
    QTest::newRow("file-as-folder") << 0x204u << "file.cha" << ""
        << "\"%1\" is a file but should be a folder";
    QTest::newRow("several-need-folder") << 0x201u << "file.cha" << ""
        << "\"%1\" is a file but should be a folder";
    // 0x201 is 0x200 and 0x001 together. The quiet row further down has the same missing folder
    // without 0x200: the result is just as empty, but no dialog appears.
    QTest::newRow("several-need-existing") << 0x201u << "nowhere" << ""
        << "folder \"%1\" does not exist";
    QTest::newRow("all-entries-folder") << 0x002u << "folder" << "=" << "";
    QTest::newRow("quiet-without-0x200") << 0x001u << "nowhere" << "" << "";
    // An empty path is no error: it gives an empty result without an alert, even with bit 0x200.
    QTest::newRow("empty") << 0x201u << "" << "" << "";
}

void TestPathSelector::checkedPath()
{
    QFETCH(unsigned, flags);
    QFETCH(QString, path);
    QFETCH(QString, result);
    QFETCH(QString, alert);
    // An empty path must stay empty here, because at() would turn it into the existing test
    // folder.
    const QString full = path.isEmpty() ? path : at(path);
    QZYVPathSelector s(nullptr, nullptr, flags, QString(), full);
    // Brings the path given to the constructor into effect. Without it checkedPath would have no
    // path to check.
    s.refresh();
    ScriptedDialogs dialogs;
    const QString expected = result == QLatin1String("=") ? full
        : result == QLatin1String("-")                    ? full.chopped(1)
                                                          : result;
    QCOMPARE(s.checkedPath(false), expected);
    if (alert.isEmpty()) {
        QVERIFY(dialogs.calls.isEmpty());
    } else {
        QCOMPARE(dialogs.calls.size(), 1);
        QCOMPARE(dialogs.calls[0].title, QStringLiteral("File Path Alert"));
        // The full path is put into the row's text first and the result into the frame, so
        // "folder" as a file reads: Error, "<full path>" is a folder but should be a file.
        QCOMPARE(dialogs.calls[0].text, QStringLiteral("Error, %1.").arg(alert.arg(full)));
    }
}

void TestPathSelector::openDialogWalk()
{
    QZYVPathSelStandard s(nullptr, kChaPatterns, kChaTitles, 0x001, QString(),
                          at("folder/x.cha"));
    ScriptedDialogs dialogs;
    // Two answers, one for each walk that opens a dialog. Bit 0x001 lets the first one hold two
    // files.
    dialogs.files << QStringList{at("a.cha"), at("b.txt")} << QStringList{at("c.cha")};
    dialogs.chosenFilter = QStringLiteral("All files (*)");
    // Counting makes a walk, and the walk opens the dialog. Choosing "All files (*)" in it also
    // moves the selector's filter to index 1.
    QCOMPARE(s.countPaths(), 2);
    QCOMPARE(s.startPath(), at("a.cha"));
    QCOMPARE(s.filter()->currentIndex(), 1);
    // Gives the paths of the walk just counted without asking again, which is why there is still a
    // single dialog afterwards.
    QCOMPARE(s.selectedPaths(), (QStringList{at("a.cha"), at("b.txt")}));

    QCOMPARE(dialogs.calls.size(), 1);
    // The reference is used up before the next dialog opens, since a new record may move the
    // list's storage.
    const DialogCall &c = dialogs.calls[0];
    QCOMPARE(c.kind, QStringLiteral("openMany"));
    QCOMPARE(c.text, at("folder/x.cha")); // the named file in an existing folder
    QCOMPARE(c.filter, QStringLiteral("Encoding (*.cha);;All files (*)"));
    // The record shows the filter that was current when the dialog opened, index 0, not the one
    // chosen in it.
    QCOMPARE(c.selectedFilter, QStringLiteral("Encoding (*.cha)"));

    // Every walk asks again, starting at the path chosen last.
    QCOMPARE(s.selectedPath(), at("c.cha"));
    QCOMPARE(dialogs.calls.size(), 2);
    // After a choice of several files the start path is the first of them, "a.cha" and not
    // "b.txt".
    QCOMPARE(dialogs.calls[1].text, at("a.cha"));
    QCOMPARE(dialogs.calls[1].selectedFilter, QStringLiteral("All files (*)"));
}

void TestPathSelector::openDialogSingleAndCancelled()
{
    QZYVPathSelStandard s(nullptr, nullptr, 0, QString(), at("nowhere/x.cha"));
    ScriptedDialogs dialogs;
    // An empty answer counts as cancelled: no path is walked and the start path stays, even though
    // its folder does not exist.
    dialogs.files << QStringList();
    QCOMPARE(s.countPaths(), 0);
    QCOMPARE(s.startPath(), at("nowhere/x.cha"));
    QCOMPARE(dialogs.calls[0].kind, QStringLiteral("open"));
    // The folder of the start path is missing, so the dialog falls back to the home folder.
    QCOMPARE(dialogs.calls[0].text, QDir::homePath());
    QCOMPARE(dialogs.calls[0].filter, QString());

    dialogs.files << QStringList{at("file.cha")};
    QCOMPARE(s.selectedPath(), at("file.cha"));
    QCOMPARE(s.workingPath(), at("file.cha"));
}

void TestPathSelector::saveDialog_data()
{
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<bool>("withFilter");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("working");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("kind");
    // The start folder in short form: "~" is the home folder, "." the test folder, and anything
    // else a path below the test folder.
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("alertTitle");

    const int dont = int(QFileDialog::DontConfirmOverwrite);
    const int dirs = int(QFileDialog::ShowDirsOnly);
    QTest::newRow("file-no-confirm") << 0u << true << false << "folder/x.cha" << "folder/n.cha"
                                     << "save" << "folder/x.cha" << dont << "folder/n.cha" << "";
    // Confirming means that DontConfirmOverwrite is not set, so the options are 0. The working
    // path lies in a missing folder, hence the start at home.
    QTest::newRow("file-confirm") << 0u << true << true << "nowhere/x.cha" << "folder/n.cha"
                                  << "save" << "~" << 0 << "folder/n.cha" << "";
    // A name refused by the filter is alerted without bit 0x200, unlike the file path alerts.
    QTest::newRow("file-fails-filter") << 0u << true << false << "folder/x.cha" << "folder/n.txt"
                                       << "save" << "folder/x.cha" << dont << ""
                                       << "Path Name Filter Alert";
    QTest::newRow("file-is-folder") << 0x200u << false << false << "folder" << "folder"
                                    << "save" << "folder" << dont << "" << "File Path Alert";
    QTest::newRow("cancelled") << 0u << true << false << "folder/x.cha" << ""
                               << "save" << "folder/x.cha" << dont << "" << "";
    // With bit 0x004 an existing folder is offered from its parent. With bit 0x001, in the next
    // row, the dialog starts in the folder itself, and "folder/x.cha" is first cut to "folder".
    QTest::newRow("folder-starts-in-parent") << 0x004u << false << false << "folder" << "folder"
                                             << "folder" << "." << dirs << "folder" << "";
    QTest::newRow("several-starts-in-folder") << 0x001u << false << false << "folder/x.cha"
                                              << "folder" << "folder" << "folder" << dirs
                                              << "folder" << "";
    // The filter is applied to folder names too: "folder" does not match *.cha and is refused,
    // although it exists and a folder is wanted.
    QTest::newRow("folder-fails-filter") << 0x001u << true << false << "folder" << "folder"
                                         << "folder" << "folder" << dirs << ""
                                         << "Path Name Filter Alert";
    QTest::newRow("several-need-folder") << 0x201u << false << false << "folder" << "file.cha"
                                         << "folder" << "folder" << dirs << ""
                                         << "File Path Alert";
}

void TestPathSelector::saveDialog()
{
    QFETCH(unsigned, flags);
    QFETCH(bool, withFilter);
    QFETCH(bool, confirm);
    QFETCH(QString, working);
    QFETCH(QString, answer);
    QFETCH(QString, start);
    QFETCH(QString, result);
    QFETCH(QString, alertTitle);

    // Declared before the selector, so that it outlives the selector pointing to it.
    QZYVFileFilter filter(nullptr, QString());
    filter.setFilters(kChaPatterns, kChaTitles, 0);
    QZYVPathSelStandard s(nullptr, withFilter ? &filter : nullptr, flags, QString(), at(working));
    ScriptedDialogs dialogs;
    if (!answer.isEmpty())
        dialogs.files << QStringList{at(answer)};
    const QString expected = result.isEmpty() ? result : at(result);
    // For this class checking the path first asks for it. The dialog is call 0, and an alert, if
    // one follows, is call 1.
    QCOMPARE(s.checkedPath(confirm), expected);

    QVERIFY(!dialogs.calls.isEmpty());
    const DialogCall &c = dialogs.calls[0];
    QTEST(c.kind, "kind");
    QTEST(c.options, "options");
    const QString startDir = start == QLatin1String("~") ? QDir::homePath()
        : start == QLatin1String(".")                    ? m_tree.path()
                                                         : at(start);
    QCOMPARE(c.text, startDir);
    if (c.kind == QLatin1String("save"))
        QCOMPARE(c.filter, withFilter ? filter.dialogFilter() : QString());
    if (alertTitle.isEmpty()) {
        QCOMPARE(dialogs.calls.size(), 1);
    } else {
        QCOMPARE(dialogs.calls.size(), 2);
        QCOMPARE(dialogs.calls[1].title, alertTitle);
    }
    // The start path follows the answer even when the result is refused as the wrong kind: in
    // "several-need-folder" it becomes "file.cha" while the result is empty. A refusal by the
    // filter is left out of this check.
    if (!answer.isEmpty() && (alertTitle != QLatin1String("Path Name Filter Alert")))
        QCOMPARE(s.startPath(), at(answer));
}

void TestPathSelector::onSave_data()
{
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("options");

    const int dont = int(QFileDialog::DontConfirmOverwrite);
    // Bit 0x004 would make checkedPath want a folder, but OnSave still opens a file dialog.
    QTest::newRow("folder-bit-not-handed-on") << 0x004u << "folder/n.cha" << "save" << dont;
    // 0x404 is the row above plus bit 0x400, which takes DontConfirmOverwrite out of the options.
    QTest::newRow("confirm-overwrite") << 0x404u << "folder/n.cha" << "save" << 0;
    QTest::newRow("several-paths-folder") << 0x001u << "folder" << "folder"
                                          << int(QFileDialog::ShowDirsOnly);
    QTest::newRow("cancelled") << 0x000u << "" << "save" << dont;
}

void TestPathSelector::onSave()
{
    QFETCH(unsigned, flags);
    QFETCH(QString, answer);
    QZYVFileFilter filter(nullptr, QString());
    // The pattern lets any name pass, "folder" included, so a filter alert cannot add a second
    // dialog to the count.
    filter.setFilters({QStringLiteral("*")}, {}, 0);
    QZYVPathSelector s(nullptr, &filter, flags, QString(), at("file.cha"));
    s.refresh();
    s.setSaveCaption(QStringLiteral("Save as"));
    QSignalSpy triggered(&s, &QZYVDialogItem::triggered);
    ScriptedDialogs dialogs;
    if (!answer.isEmpty())
        dialogs.files << QStringList{at(answer)};
    s.OnSave();
    // The signal comes after a cancelled dialog as well.
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(dialogs.calls.size(), 1);
    QTEST(dialogs.calls[0].kind, "kind");
    QTEST(dialogs.calls[0].options, "options");
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("Save as"));
    // Cancelling keeps the start path but empties the save path, so a receiver of triggered can
    // tell that nothing was chosen. An answer sets both.
    if (answer.isEmpty()) {
        QCOMPARE(s.startPath(), at("file.cha"));
        QCOMPARE(s.savePath(), QString());
    } else {
        QCOMPARE(s.startPath(), at(answer));
        QCOMPARE(s.savePath(), at(answer));
    }
}

void TestPathSelector::filterPathPerFilter()
{
    QZYVFileFilter filter(nullptr, QString());
    filter.setFilters(kChaPatterns, kChaTitles, 1);
    // Without bit 0x080 the selector does not store its path in the filter. This runs first, while
    // the slot at index 1 is still empty.
    QZYVPathSelector plain(nullptr, &filter, 0, QString(), QString());
    plain.setStartPath(QStringLiteral("p/a.cha"));
    QCOMPARE(filter.pathAt(1), QString());

    // With bit 0x080 the start path is remembered in the slot of the current filter, index 1, and
    // the slot at index 0 stays empty.
    QZYVPathSelector s(nullptr, &filter, 0x080, QString(), QString());
    s.setStartPath(QStringLiteral("p/a.cha"));
    QCOMPARE(filter.pathAt(1), QStringLiteral("p/a.cha"));
    QCOMPARE(filter.pathAt(0), QString());

    filter.setCurrentIndex(0);
    s.syncFilterPath(true); // nothing remembered: the start path stays
    QCOMPARE(s.startPath(), QStringLiteral("p/a.cha"));
    // Filled by hand for index 0, the current filter now, so the next sync has a path to take
    // over.
    filter.setPathAt(QStringLiteral("q/b.cha"), 0);
    s.syncFilterPath(true);
    QCOMPARE(s.startPath(), QStringLiteral("q/b.cha"));
}

void TestPathSelector::ownedFilterAndSettings()
{
    const QString key = QStringLiteral("/t/selector");
    // The parent outlives the block below. The filter is its child, so it can be gone afterwards
    // just because the selector deleted it.
    QObject parent;
    QPointer<QZYVFileFilter> own;
    {
        QZYVPathSelStandard s(&parent, kChaPatterns, kChaTitles, 0, key, QStringLiteral("p/a"));
        own = s.filter();
        QVERIFY(own);
        QCOMPARE(own->parent(), &parent);
        // The owned filter gets a key below the selector's. Writing the selector therefore also
        // stores the filter's class and its index 1.
        QCOMPARE(own->key(), key + QStringLiteral("/filter"));
        own->setCurrentIndex(1);
        s.writeSettings();
    }
    QVERIFY(!own); // went with its selector
    QCOMPARE(settingsStore.value(key + "/class").toString(), QStringLiteral("QZYVPathSelStandard"));
    QCOMPARE(settingsStore.value(key + "/startpath").toString(), QStringLiteral("p/a"));
    QCOMPARE(settingsStore.value(key + "/filter/class").toString(),
             QStringLiteral("QZYVFileFilter"));

    // Built with an empty start path and the filter on index 0, so the values checked below come
    // from the settings.
    QZYVPathSelStandard back(nullptr, kChaPatterns, kChaTitles, 0, key, QString());
    back.readSettings();
    QCOMPARE(back.startPath(), QStringLiteral("p/a"));
    QCOMPARE(back.workingPath(), QStringLiteral("p/a"));
    QCOMPARE(back.filter()->currentIndex(), 1);

    // The filter lives on the stack, so a selector that deleted it would break the test. Its count
    // is 0 because no patterns were set.
    QZYVFileFilter given(nullptr, QString());
    {
        QZYVPathSelStandard s(nullptr, &given, 0, QString(), QString());
    }
    QCOMPARE(given.count(), 0); // a given filter survives its selector
}

void TestPathSelector::removePathFiles()
{
    // Made here and not in initTestCase, because this test deletes them.
    const QString a = touch(QStringLiteral("del-a.cha"));
    const QString b = touch(QStringLiteral("del-b.cha"));
    const QString gone = at(QStringLiteral("del-gone.cha"));
    QZYVPathColMemory memory(nullptr, kChaPatterns, kChaTitles, 0x002, QString(), QString());
    // The missing file stands between the two real ones, so a failure that stopped the run would
    // leave the last one on disk.
    for (const QString &p : {a, gone, b})
        memory.addPath(p, false);

    ScriptedDialogs dialogs;
    MessageCapture capture;
    // Cancelling the question gives false and leaves both the files and the list as they were.
    dialogs.buttons << QMessageBox::Cancel;
    QVERIFY(!memory.removePathFiles(true));
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].text,
             QStringLiteral("Delete the files \"%1\", \"%2\", \"%3\"?").arg(a, gone, b));
    QVERIFY(QFile::exists(a) && QFile::exists(b));
    QCOMPARE(memory.paths().size(), 3);

    dialogs.buttons << QMessageBox::Ok;
    // One failed deletion makes the result false, but the other two files still go.
    QVERIFY(!memory.removePathFiles(true));
    QVERIFY(!QFile::exists(a) && !QFile::exists(b));
    QCOMPARE(capture.lines().size(), 1);
    QVERIFY(capture.lines()[0].startsWith(
        QStringLiteral("[ERROR] Failed to delete file \"%1\"").arg(gone)));
    // The list is emptied completely, including the entry whose file could not be deleted, and the
    // start path is cleared with it.
    QCOMPARE(memory.paths(), QStringList());
    QCOMPARE(memory.startPath(), QString());

    // Nothing to delete: no question.
    QVERIFY(memory.removePathFiles(true));
    // Still the two questions from before: with an empty list the call returns true without
    // asking.
    QCOMPARE(dialogs.calls.size(), 2);
}

void TestPathSelector::alertPathPutsOldPathBack()
{
    const QString old = at(QStringLiteral("file.cha"));
    QLineEdit edit;
    QZYVPathColEdit s(nullptr, &edit, kChaPatterns, kChaTitles, 0, QString(), QString());
    s.addPath(old, true);
    ScriptedDialogs dialogs;
    MessageCapture capture;
    QSignalSpy triggered(&s, &QZYVDialogItem::triggered);

    // The blank is outside the allowed character set, so the answer is refused by its name. The
    // dialog comes first and the error box second.
    dialogs.files << QStringList{at(QStringLiteral("bad name.cha"))};
    QVERIFY(!alertPath(&s, nullptr, nullptr, QStringLiteral("Rename")));
    const QString answer = QStringLiteral(
        "Invalid file name \"bad name.cha\", please keep to character set \"A-Za-z0-9_+-\".");
    QCOMPARE(dialogs.kinds(), (QStringList{"save", "box"}));
    QCOMPARE(dialogs.calls[1].title, QStringLiteral("Rename"));
    QCOMPARE(dialogs.calls[1].text, answer);
    // The same text goes to the log with a prefix, besides being shown in the box.
    QCOMPARE(capture.lines(), QStringList{QStringLiteral("[ERROR] ") + answer});
    // The refused answer is undone in the line edit. The triggered signal comes once all the same.
    QCOMPARE(edit.text(), old);
    QCOMPARE(triggered.count(), 1);

    dialogs.files << QStringList{at(QStringLiteral("good.cha"))};
    // A valid name is kept although no such file exists.
    QVERIFY(alertPath(&s, "cha", nullptr, QStringLiteral("Rename")));
    QCOMPARE(edit.text(), at(QStringLiteral("good.cha")));
}

GW_QZYV_TEST_MAIN(TestPathSelector)
#include "tst_pathselector.moc"
