// Path checks, path calculations, temporary paths and the standard boxes.
#include "prefs/qzyvmessageboxes.h"
#include "prefs/qzyvpathutils.h"

#include "app/qzyvtestmain.h"
#include "prefstesthelpers.h"
#include "unprivileged.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

// Runs the path helpers and message box helpers against a real temporary tree and scripted
// dialogs. Qt Test calls initTestCase first, which builds the tree that later slots reach through
// at(). A slot ending in _data fills a table, and the slot named like it without the ending runs
// once per row. The tree is shared by all slots and the tables rely on its contents, so a new test
// must leave the entries made in initTestCase as they are. Tests of boxes put a ScriptedDialogs on
// the stack, queue the answers where these matter, and then look at the calls it recorded.
class TestPathUtils : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pathKindCode_data();
    void pathKindCode();
    void pathKindMessage_data();
    void pathKindMessage();
    void replaceSuffix_data();
    void replaceSuffix();
    void splitPath_data();
    void splitPath();
    void startFolder_data();
    void startFolder();
    void placedPaths_data();
    void placedPaths();
    void comboText();
    void temporaryPathsAndFolders();
    void overwriteConfirmations_data();
    void overwriteConfirmations();
    void questions();
    void alerts();
    void dialogParentPicksVisibleWindow();

private:
    // Joins with exactly one slash, so relative must not begin with one. An empty argument would
    // give the root with a trailing slash, which is an existing folder; tests with empty paths
    // therefore bypass this method.
    QString at(const QString &relative) const { return m_tree.path() + '/' + relative; }

    // The folder exists as soon as the test object is constructed and is deleted with its contents
    // when that object is destroyed.
    QTemporaryDir m_tree;
};

// A failed check in here makes Qt Test skip all the test slots, so a broken tree shows up once and
// not as many misleading failures.
void TestPathUtils::initTestCase()
{
    QVERIFY(m_tree.isValid());
    QVERIFY(QDir(m_tree.path()).mkpath(QStringLiteral("folder")));
    QVERIFY(QDir(m_tree.path()).mkpath(QStringLiteral("locked")));
    // Opening for writing creates the file, and f closes it at the end of each pass, so both files
    // exist with size zero before the permissions are touched.
    for (const char *name : {"file.txt", "locked.txt"}) {
        QFile f(at(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Must come after the loop, because a read-only file could not be opened for writing. The
    // folder keeps its execute bit so that it can still be entered and only writing to it is
    // refused.
    QFile(at("locked.txt")).setPermissions(QFile::ReadOwner);
    QFile(at("locked")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
}

// The rows fix the codes: 0 accepted, 1 empty path, 2 missing file, 3 missing folder, 4 folder
// where a file is wanted, 5 file where a folder is wanted, 6 not writable. An empty path gives 1
// whatever the other three arguments ask for.
void TestPathUtils::pathKindCode_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("mustExist");
    QTest::addColumn<bool>("wantFolder");
    QTest::addColumn<bool>("checkWritable");
    QTest::addColumn<int>("code");

    QTest::newRow("empty") << "" << false << false << false << 1;
    QTest::newRow("empty-folder") << "" << true << true << true << 1;
    QTest::newRow("missing-may-be-missing-file") << "missing" << false << false << false << 0;
    // A path that may be missing passes even with checkWritable set: the write check does not turn
    // a permitted absence into code 6.
    QTest::newRow("missing-may-be-missing-folder") << "missing" << false << true << true << 0;
    QTest::newRow("missing-file-must-exist") << "missing" << true << false << false << 2;
    QTest::newRow("missing-folder-must-exist") << "missing/deeper" << true << true << false << 3;
    QTest::newRow("file") << "file.txt" << true << false << true << 0;
    QTest::newRow("folder") << "folder" << true << true << true << 0;
    QTest::newRow("folder-as-file") << "folder" << false << false << false << 4;
    QTest::newRow("file-as-folder") << "file.txt" << false << true << false << 5;
    // This row and the next differ only in checkWritable, which alone moves the result from 0 to
    // 6.
    QTest::newRow("locked-file-unchecked") << "locked.txt" << true << false << false << 0;
    QTest::newRow("locked-file-writable") << "locked.txt" << true << false << true << 6;
    QTest::newRow("locked-folder-writable") << "locked" << true << true << true << 6;
}

void TestPathUtils::pathKindCode()
{
    QFETCH(QString, path);
    QFETCH(bool, mustExist);
    QFETCH(bool, wantFolder);
    QFETCH(bool, checkWritable);
    QFETCH(int, code);
    // Code 6 rests on permission bits, which a superuser on Unix bypasses. Under such an account
    // the locked entries would count as writable and these rows would fail; the other rows do not
    // depend on it.
    if (code == 6)
        GW_RUN_UNPRIVILEGED();
    const QString full = path.isEmpty() ? path : at(path);
    // The leading :: is needed because the slot of the same name hides the free function inside
    // this class. The same holds for the other slots named after the function they test.
    QCOMPARE(::pathKindCode(full, mustExist, wantFolder, checkWritable), code);
}

// Code 0 gives no text. Codes without wording of their own, here 6, 9 and -1, fall back to the
// text of code 1, so a path that is merely not writable is also reported as an invalid name.
void TestPathUtils::pathKindMessage_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << 0 << "";
    QTest::newRow("1") << 1 << "\"p/x\" is not a valid path name";
    QTest::newRow("2") << 2 << "file \"p/x\" does not exist";
    QTest::newRow("3") << 3 << "folder \"p/x\" does not exist";
    QTest::newRow("4") << 4 << "\"p/x\" is a folder but should be a file";
    QTest::newRow("5") << 5 << "\"p/x\" is a file but should be a folder";
    QTest::newRow("6") << 6 << "\"p/x\" is not a valid path name";
    QTest::newRow("9") << 9 << "\"p/x\" is not a valid path name";
    QTest::newRow("-1") << -1 << "\"p/x\" is not a valid path name";
}

void TestPathUtils::pathKindMessage()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    // The same path is used for contradictory codes, so the text has to follow from the code alone
    // and not from a look at the disk.
    QCOMPARE(::pathKindMessage(QStringLiteral("p/x"), code), text);
}

// The pattern guards the old suffix: empty accepts anything, otherwise it must match the whole
// suffix, ignoring case. A refusal returns the empty string, not the unchanged path, so callers
// can tell it from success.
void TestPathUtils::replaceSuffix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("result");

    QTest::newRow("plain") << "a/b.txt" << "smf" << "" << "a/b.smf";
    QTest::newRow("pattern-matches") << "a/b.txt" << "smf" << "txt|text" << "a/b.smf";
    QTest::newRow("pattern-ignores-case") << "a/b.TXT" << "smf" << "txt" << "a/b.smf";
    QTest::newRow("pattern-misses") << "a/b.txt" << "smf" << "doc" << "";
    // "tx" matches only the first two letters of "txt", which is not enough.
    QTest::newRow("pattern-must-match-whole") << "a/b.txt" << "smf" << "tx" << "";
    // The unclosed bracket makes the pattern invalid as a regular expression. It then counts as no
    // pattern, so the suffix is replaced and not refused.
    QTest::newRow("invalid-pattern-ignored") << "a/b.txt" << "smf" << "(txt" << "a/b.smf";
    QTest::newRow("no-suffix") << "a/b" << "smf" << "" << "a/b.smf";
    QTest::newRow("trailing-dot") << "a/b." << "smf" << "" << "a/b.smf";
    QTest::newRow("only-last-suffix") << "a/b.c.d" << "smf" << "" << "a/b.c.smf";
    // Only the file name is searched for a dot; cutting at the last dot of the whole path would
    // give "a.smf" and lose the file.
    QTest::newRow("dot-in-folder-only") << "a.d/b" << "smf" << "" << "a.d/b.smf";
    // The dot is written even when nothing follows it. pathInDirectory differs here and drops the
    // dot for an empty suffix.
    QTest::newRow("empty-new-suffix") << "a/b.txt" << "" << "" << "a/b.";
    QTest::newRow("empty-path") << "" << "smf" << "" << "";
}

void TestPathUtils::replaceSuffix()
{
    QFETCH(QString, path);
    QFETCH(QString, suffix);
    QFETCH(QString, pattern);
    QFETCH(QString, result);
    QCOMPARE(::replaceSuffix(path, suffix, pattern), result);
}

// The base name ends at the first dot and the suffix starts after the last one. For "b.c.d" the
// middle "c" lands in neither part, so the three parts cannot always be joined back into the path.
void TestPathUtils::splitPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("suffix");

    QTest::newRow("several-dots") << "a/b.c.d" << "a" << "b" << "d";
    QTest::newRow("bare-name") << "b.c" << "" << "b" << "c";
    QTest::newRow("absolute-no-suffix") << "/x/y" << "/x" << "y" << "";
    QTest::newRow("trailing-dot") << "a/b." << "a" << "b" << "";
    QTest::newRow("empty") << "" << "" << "" << "";
}

void TestPathUtils::splitPath()
{
    QFETCH(QString, path);
    const QZYVPathParts parts = ::splitPath(path);
    // QTEST compares with the column of that name in the current row, so these columns need no
    // QFETCH.
    QTEST(parts.folder, "folder");
    QTEST(parts.baseName, "baseName");
    QTEST(parts.suffix, "suffix");
}

// "~" is a marker of this table for the home folder; the test translates it before comparing.
void TestPathUtils::startFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("exists");

    QTest::newRow("folder") << "folder" << "folder" << true;
    // The file itself does not exist. Its existing parent is enough for the folder to be returned
    // and reported as found.
    QTest::newRow("file-in-folder") << "folder/new.cha" << "folder" << true;
    QTest::newRow("missing-folder") << "nowhere/new.cha" << "~" << false;
    QTest::newRow("empty") << "" << "~" << false;
}

void TestPathUtils::startFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(bool, exists);
    // Starts as the opposite of the expected value, so a call that never writes through the
    // pointer fails the last check.
    bool found = !exists;
    const QString full = path.isEmpty() ? path : at(path);
    const QString expected = folder == QLatin1String("~") ? QDir::homePath() : at(folder);
    QCOMPARE(::startFolder(full, &found), expected);
    QCOMPARE(found, exists);
}

// The helpers are called while the table is filled, and the test slot only compares the two
// strings. Numeric results are turned into text to fit the columns.
void TestPathUtils::placedPaths_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("expected");

    const QString root = m_tree.path();
    QTest::newRow("in-directory") << pathInDirectory("x/a.b.c", "/f", "smf") << "/f/a.smf";
    // The fourth argument replaces the dot between base name and suffix.
    QTest::newRow("in-directory-separator") << pathInDirectory("x/a.b", "/f", "smf", "_")
                                            << "/f/a_smf";
    QTest::newRow("in-directory-no-suffix") << pathInDirectory("x/a.b", "/f", "") << "/f/a";
    // With 1 the file name of the second path moves into the folder of the first; with 2, in the
    // next row, the second path comes back unaltered, folder included.
    QTest::newRow("beside") << pathBeside(root + "/folder/r.cha", "q/n.smf", 1)
                            << root + "/folder/n.smf";
    QTest::newRow("beside-off") << pathBeside(root + "/folder/r.cha", "q/n.smf", 2) << "q/n.smf";
    // The base name comes from the first path; the folder and everything after the first dot come
    // from the second, hence "tar.gz" and not just "gz".
    QTest::newRow("with-suffix-of") << pathWithSuffixOf("x/a.b", root + "/z.tar.gz")
                                    << root + "/a.tar.gz";
    // The third argument is what comes back on a match, here 7; a mismatch gives 0. The detour
    // through ".." shows that folders are resolved before comparing, while the files a and b need
    // not exist.
    QTest::newRow("same-directory") << QString::number(sameDirectory(
        root + "/folder/a", root + "/folder/../folder/b", 7)) << "7";
    QTest::newRow("other-directory") << QString::number(sameDirectory(
        root + "/folder/a", root + "/b", 7)) << "0";
    QTest::newRow("home") << homeRelativePath("") << QDir::homePath();
    QTest::newRow("in-home") << homeRelativePath("a/b") << QDir::homePath() + "/a/b";
    // The program file's folder, from the path it was started with.
    const QString program = QFileInfo(QCoreApplication::arguments().constFirst()).canonicalPath();
    // Both sides are made canonical, so a symbolic link in one spelling of the path does not fail
    // the row.
    QTest::newRow("application") << QFileInfo(applicationRelativePath("")).canonicalFilePath()
                                 << program;
    QTest::newRow("in-application") << applicationRelativePath("a/b")
                                    << applicationRelativePath("") + "/a/b";
    QTest::newRow("exists") << QString::number(pathExists(root + "/file.txt")) << "1";
    QTest::newRow("not-exists") << QString::number(pathExists(root + "/nix")) << "0";
    QTest::newRow("empty-not-exists") << QString::number(pathExists("")) << "0";
}

void TestPathUtils::placedPaths()
{
    QFETCH(QString, result);
    QFETCH(QString, expected);
    QCOMPARE(result, expected);
}

void TestPathUtils::comboText()
{
    QComboBox combo;
    combo.addItems({QStringLiteral("one"), QStringLiteral("two")});
    combo.setCurrentIndex(1);
    QCOMPARE(::comboText(&combo), QStringLiteral("two"));
    combo.setEditable(true);
    // The typed text is not in the list, so it can only come from the line edit. Once the box is
    // editable, that text wins over the selected item "two".
    combo.lineEdit()->setText(QStringLiteral("typed"));
    QCOMPARE(::comboText(&combo), QStringLiteral("typed"));
    QCOMPARE(::comboText(nullptr), QString());
}

void TestPathUtils::temporaryPathsAndFolders()
{
    // The call leaves an empty file behind that reserves the name, and the caller has to delete
    // it. Since the first file still exists during the second call, the two paths must differ.
    const QString a = uniqueTempPath(QStringLiteral(".tmp"));
    const QString b = uniqueTempPath(QStringLiteral(".tmp"));
    QVERIFY(!a.isEmpty());
    QVERIFY(a != b);
    for (const QString &p : {a, b}) {
        const QFileInfo info(p);
        QVERIFY(info.isFile());
        QCOMPARE(info.size(), qint64(0));
        QCOMPARE(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QVERIFY(info.fileName().startsWith(QLatin1String("qzyvpath")));
        QVERIFY(info.fileName().endsWith(QLatin1String(".tmp")));
        // Eight characters of "qzyvpath", six filled in to make the name unique and four of
        // ".tmp", 18 in all.
        QCOMPARE(info.fileName().size(), 8 + 6 + 4);
        QVERIFY(QFile::remove(p));
    }

    const QString dir = uniqueTempDir();
    QVERIFY(!dir.isEmpty());
    QVERIFY(QFileInfo(dir).fileName().startsWith(QLatin1String("qzyvpath")));
    QVERIFY(isEmptyFolder(dir));
    // A file or a missing path counts as not empty, so a false result does not prove that the
    // folder has entries.
    QVERIFY(!isEmptyFolder(at("file.txt")));
    QVERIFY(!isEmptyFolder(at("missing")));
    {
        QFile hidden(dir + QStringLiteral("/.hidden"));
        QVERIFY(hidden.open(QIODevice::WriteOnly));
    }
    QVERIFY(!isEmptyFolder(dir)); // hidden entries count
    // Called twice on purpose: the first call finds .hidden inside and must leave the folder, the
    // second comes after that file is gone and must delete it.
    removeDirectory(dir);
    QVERIFY(QFileInfo(dir).isDir()); // only an empty folder goes
    QVERIFY(QFile::remove(dir + QStringLiteral("/.hidden")));
    removeDirectory(dir);
    QVERIFY(!QFileInfo::exists(dir));

    // A template that cannot be created gives the empty string.
    QCOMPARE(uniqueTempPath(QStringLiteral("/no/such/folder/x")), QString());
}

void TestPathUtils::overwriteConfirmations_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("text"); // empty: no box

    QTest::newRow("none") << QStringList() << "";
    QTest::newRow("one") << QStringList{"a/x"} << "Overwrite existing file or folder \"a/x\"?";
    QTest::newRow("three") << QStringList{"a", "b c", "d"}
                           << "Overwrite existing files or folders \"a\", \"b c\", \"d\"?";
}

void TestPathUtils::overwriteConfirmations()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, text);
    ScriptedDialogs dialogs;
    // Cancel is queued even for the row without a box. If a box did appear there, the answer would
    // be Cancel and not the expected Ok.
    dialogs.buttons << QMessageBox::Cancel;
    const QMessageBox::StandardButton answer = confirmOverwriteList(paths);
    // With nothing to overwrite the function answers Ok without asking, so callers can treat an
    // empty list as consent.
    if (text.isEmpty()) {
        QCOMPARE(answer, QMessageBox::Ok);
        QVERIFY(dialogs.calls.isEmpty());
        return;
    }
    QCOMPARE(answer, QMessageBox::Cancel);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].text, text);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("Confirm Overwrite"));
    QCOMPARE(dialogs.calls[0].buttons, int(QMessageBox::Ok | QMessageBox::Cancel));
    QCOMPARE(dialogs.calls[0].icon, int(QMessageBox::Question));
}

void TestPathUtils::questions()
{
    ScriptedDialogs dialogs;
    // Answers are used up in this order, one per box: Yes goes to q1, No to q2, and the last No to
    // q5. Adding a question in the middle shifts all the later ones.
    dialogs.buttons << QMessageBox::Yes << QMessageBox::No << QMessageBox::Ok
                    << QMessageBox::Cancel << QMessageBox::No;
    QVERIFY(askYesNo(QStringLiteral("q1")));
    QVERIFY(!askYesNo(QStringLiteral("q2"), QStringLiteral("Own title")));
    QVERIFY(askOkCancel(QStringLiteral("q3")));
    QVERIFY(!askOkCancel(QStringLiteral("q4")));
    // Returns the button itself, since a bool could not keep No and Cancel apart.
    QCOMPARE(askYesNoCancel(QStringLiteral("q5")), QMessageBox::No);

    const QStringList titles{"yes or no question", "Own title", "ok or cancel question",
                             "ok or cancel question", "yes or no or cancel question"};
    const QList<int> buttons{int(QMessageBox::Yes | QMessageBox::No),
                             int(QMessageBox::Yes | QMessageBox::No),
                             int(QMessageBox::Ok | QMessageBox::Cancel),
                             int(QMessageBox::Ok | QMessageBox::Cancel),
                             int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)};
    QCOMPARE(dialogs.calls.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(dialogs.calls[i].title, titles[i]);
        QCOMPARE(dialogs.calls[i].text, QStringLiteral("q%1").arg(i + 1));
        QCOMPARE(dialogs.calls[i].buttons, buttons[i]);
    }
}

void TestPathUtils::alerts()
{
    ScriptedDialogs dialogs;
    alertBox(QStringLiteral("careful"));
    alertBox(QStringLiteral("careful"), QStringLiteral("Mine"));
    filePathAlert(QStringLiteral("p/x"), 0, true);
    filePathAlert(QStringLiteral("p/x"), 5, false);
    filePathAlert(QStringLiteral("p/x"), 5, true);

    // Five calls but three boxes: filePathAlert stays silent for code 0 and also for code 5 when
    // its last argument is false.
    QCOMPARE(dialogs.calls.size(), 3);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("alert"));
    QCOMPARE(dialogs.calls[0].icon, int(QMessageBox::Warning));
    QCOMPARE(dialogs.calls[0].buttons, int(QMessageBox::Ok));
    QCOMPARE(dialogs.calls[1].title, QStringLiteral("Mine"));
    QCOMPARE(dialogs.calls[2].title, QStringLiteral("File Path Alert"));
    QCOMPARE(dialogs.calls[2].text,
             QStringLiteral("Error, \"p/x\" is a file but should be a folder."));
    QCOMPARE(dialogs.calls[2].parent, nullptr); // no window is open
}

void TestPathUtils::dialogParentPicksVisibleWindow()
{
    // Holds only while no window is visible, so it must run before shown.show().
    QCOMPARE(dialogParent(), nullptr);
    QWidget hidden;
    QWidget shown;
    hidden.hide();
    shown.show();
    QCOMPARE(dialogParent(), &shown);

    ScriptedDialogs dialogs;
    // Declared after its parent so that it is destroyed first and detaches itself. In the reverse
    // order the parent would delete an object that lives on the stack.
    QLineEdit child(&shown);
    // A parent passed in is used as it is, even a child widget; the next call passes none and
    // falls back to the visible window.
    confirmOverwrite(QStringLiteral("a"), &child);
    confirmOverwrite(QStringLiteral("a"));
    QCOMPARE(dialogs.calls[0].parent, &child);
    QCOMPARE(dialogs.calls[1].parent, &shown);
}

GW_QZYV_TEST_MAIN(TestPathUtils)
#include "tst_pathutils.moc"
