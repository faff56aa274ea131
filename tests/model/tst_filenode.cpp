// The file node: change notes and signals, the changed flag, the autosave
// timer, access flags, storing under a path; file kinds and access tests.
#include "app/qzyvtestmain.h"
#include "fakelist.h"
#include "model/nodes/qzyvfffile.h"
#include "model/nodes/qzyvfffilekinds.h"
#include "prefs/prefstesthelpers.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Succeeds only if the file opens and takes every byte. WriteOnly truncates, so a second call on
// the same path replaces the content, and f closes on return, before the caller looks at the file
// again.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An unopenable file reads as "<missing>" rather than as empty bytes, so a comparison can tell a
// lost file from an empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A file that writes its data when its children are flushed, to wherever
// it is bound at that moment; it can be told to fail half way.
class WritingFile : public QZYVffFile
{
public:
    using QZYVffFile::QZYVffFile;

    void prepareUpdate() override
    {
        // Counted before the base class loads, so the save tests can tell whether saveToPath
        // loaded the file by itself.
        ++loads;
        QZYVffFile::prepareUpdate();
    }
    void updateChildren() override
    {
        // Noted on each flush, even when writes is false. filePath is read at this moment, which
        // is how the tests learn the name the file is bound to in the middle of a save.
        writtenTo << filePath;
        if (writes) {
            QFile f(filePath);
            if (f.open(QIODevice::WriteOnly))
                f.write(failWrite ? "part" : "data");
        }
        // The failure is reported through status alone, as nothing is returned here.
        // failedWriteKeepsTarget expects saveToPath to hand back this same 3.
        if (failWrite)
            status = 3;
        QZYVffFile::updateChildren();
    }

    int loads = 0;
    bool writes = true;
    bool failWrite = false;
    QStringList writtenTo;
};

// A folder to save in: the file is read from in.fnt and saved as out.fnt.
struct SaveFolder {
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }
    // Must stay declared before source and target: members are initialised in declaration order,
    // and both paths are built from dir.
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("in.fnt"));
    QString target = dir.filePath(QStringLiteral("out.fnt"));
};

// The formatChanged(path) arguments as they were sent.
struct PathRecorder {
    // The lambda keeps this recorder's address and the connection has no context object, so it
    // lasts as long as file does. Nothing may send the signal once the recorder is gone.
    explicit PathRecorder(QZYVffFile *file)
    {
        // formatChanged has two overloads, so the one with the path has to be picked by its
        // argument type. The text is copied into a QByteArray because the pointer need not outlive
        // the emission.
        QObject::connect(file, QOverload<const char *>::of(&QZYVffFile::formatChanged),
                         [this](const char *p) { paths << QByteArray(p); });
    }
    QList<QByteArray> paths;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data function once per
// row. Tests on fontTree() check how changes climb to the root, those on WritingFile check one
// file's state and saving, and the file kind tests call free functions. Numbers recur throughout:
// access flags are 1 for reading and 2 for writing, while a status of 1 is good, 2 is a refused
// save and 3 a failed write.
class TestFileNode : public QObject
{
    Q_OBJECT

private slots:
    void constructedState();
    void changesNoteAndSignal();
    void blockedSignalsKeepRecord();
    void changedFlagToggles();
    void changeOnUnloadedFileKeepsNodes();
    void changeOnEmptyUnloadedFileLoadsIt();
    void autosaveTimer();
    void autosaveOffDeletesBackup();
    void accessFlagsFromFile();
    void resetDropsTree();

    void fileKinds_data();
    void fileKinds();
    void fileAccess_data();
    void fileAccess();
    void fileAccessDenied();
    void kindMessages_data();
    void kindMessages();
    void checkFileAccessReports_data();
    void checkFileAccessReports();

    void saveReplacesTargetAfterWrite();
    void failedWriteKeepsTarget();
    void saveToSamePath();
    void saveWithoutWriterKeepsTarget();
    void saveDeniedKeepsPath();

private:
    // Shared by the tests and by all rows of a data-driven test, so files made by one are still
    // there for the next. Tests that list a whole folder use a temporary folder of their own.
    QTemporaryDir m_dir;
    QString at(const QString &name) const { return m_dir.filePath(name); }
};

void TestFileNode::constructedState()
{
    WritingFile file(QStringLiteral("rel/font.fnt"), 3);
    // A relative path is made absolute against the current folder. The file need not exist for
    // that.
    QCOMPARE(file.filePath, QDir::current().absoluteFilePath(QStringLiteral("rel/font.fnt")));
    QCOMPARE(file.localPath, file.filePath.toLocal8Bit());
    QVERIFY(file.auxLocalPath.isEmpty());
    QCOMPARE(file.rootFile, &file);
    QCOMPARE(file.fileKind(), 0);
    QVERIFY(!file.changedFlag && !file.lastChange && !file.rootValueB() && !file.rootValueC());
    // -1 means autosave is off; setAutosaveTimeout relies on this value to tell a first switch-on
    // from a change of interval.
    QCOMPARE(file.autosaveTimeout, -1);
    QVERIFY(file.autosaveTimer.isSingleShot() && !file.autosaveTimer.isActive());
    QVERIFY(file.backupPath.isEmpty());
    QCOMPARE(file.status, 1);
    QCOMPARE(file.nodePath(), QByteArray("/"));
    // The setter must resolve relative paths just as the constructor does.
    file.setFilePath(QStringLiteral("other.fnt"));
    QCOMPARE(file.filePath, QDir::current().absoluteFilePath(QStringLiteral("other.fnt")));
}

void TestFileNode::changesNoteAndSignal()
{
    auto root = fontTree();
    QZYVffNode *a = root->findNode("/head/a", 3);
    QSignalSpy changed(root.get(), QOverload<>::of(&QZYVffFile::formatChanged));
    QSignalSpy flag(root.get(), &QZYVffFile::changedFlagChanged);
    QSignalSpy moved(root.get(), &QZYVffFile::filePathChanged);
    // Listens to the overload that carries the path, while the spy named changed counts the one
    // without arguments. Each change has to send both.
    PathRecorder paths(root.get());
    MessageCapture capture;
    a->setChanged("/head/a");
    root->findNode("/glyphs#2/value", 3)->setChanged("/glyphs#2/value");
    QCOMPARE(capture.lines(),
             QStringList({"[NOTE] \"loader.fnt\" has been changed at \"/head/a\".",
                          "[NOTE] \"loader.fnt\" has been changed at \"/glyphs#2/value\"."}));
    QCOMPARE(paths.paths, QList<QByteArray>({"/head/a", "/glyphs#2/value"}));
    QCOMPARE(changed.count(), 2);
    // Two changes but one flag signal: only the step from unchanged to changed is announced.
    QCOMPARE(flag.count(), 1);
    QCOMPARE(moved.count(), 0);
    QVERIFY(root->changedFlag && root->changed);
    // The record holds the latest change only, so the second path has replaced "/head/a".
    QCOMPARE(root->lastChange->path, QByteArray("/glyphs#2/value"));
    // A change given by path alone carries no ranges. The cast is needed because QCOMPARE wants
    // both sides to have the same type.
    QCOMPARE(root->lastChange->ranges.count(), std::size_t(0));
    // A node deep in the tree reaches the very record held by the root, not a copy, since the
    // pointers are compared.
    QCOMPARE(a->rootValueA(), root->lastChange);
}

void TestFileNode::blockedSignalsKeepRecord()
{
    auto root = fontTree();
    QSignalSpy changed(root.get(), QOverload<>::of(&QZYVffFile::formatChanged));
    QSignalSpy flag(root.get(), &QZYVffFile::changedFlagChanged);
    // Blocking silences the note as well as the signals, yet the flag and the record must still be
    // updated.
    root->blockSignals(true);
    MessageCapture capture;
    root->setChanged("/head");
    QVERIFY(capture.lines().isEmpty());
    QVERIFY(root->changedFlag);
    QCOMPARE(root->lastChange->path, QByteArray("/head"));
    // Counts are not negative, so a sum of zero proves that neither signal was sent.
    QCOMPARE(changed.count() + flag.count(), 0);
}

void TestFileNode::changedFlagToggles()
{
    WritingFile file(at(QStringLiteral("flag.fnt")), 3);
    QSignalSpy flag(&file, &QZYVffFile::changedFlagChanged);
    // Clearing a flag that is not set must stay silent.
    file.clearChangedFlag();
    QCOMPARE(flag.count(), 0);
    file.setChangedFlag();
    file.setChangedFlag();
    QCOMPARE(flag.count(), 1);
    QVERIFY(file.changedFlag);
    file.clearChangedFlag();
    file.clearChangedFlag();
    // One signal from the first set and one from the first clear; the repeated calls add nothing.
    QCOMPARE(flag.count(), 2);
    QVERIFY(!file.changedFlag);
}

void TestFileNode::changeOnUnloadedFileKeepsNodes()
{
    auto root = fontTree();
    // QPointer turns null when its node is deleted, so a node swept during the change shows up
    // below instead of leaving a dangling pointer.
    QPointer<QZYVffNode> head = root->findNode("/head", 3);
    QPointer<QZYVffValue> a = qobject_cast<QZYVffValue *>(root->findNode("/head/a", 3));
    QVERIFY(a);
    // Only the loaded mark is dropped and the nodes stay, unlike reset(), which deletes them as
    // well.
    root->markUnloaded();
    QVERIFY(!root->loaded);
    // The change climbs to the unloaded file, which must not sweep the
    // node that is reporting it.
    a->setText(QStringLiteral("changed"));
    QVERIFY(a && head);
    QVERIFY(root->loaded && root->changedFlag);
    QCOMPARE(a->text(), QStringLiteral("changed"));
    // Compares addresses: the old node must still be the child, not a new one of the same name
    // built by a reload.
    QCOMPARE(root->childNode("head"), head.data());
    QCOMPARE(root->changes, QList<QByteArray>({"/head/a"}));
}

void TestFileNode::changeOnEmptyUnloadedFileLoadsIt()
{
    auto root = fontTree();
    // Leaves the file unloaded and without children. There is no reporting node to protect here,
    // so the change is expected to load the tree afresh.
    root->reset();
    QVERIFY(!root->loaded && root->childOrder().isEmpty());
    root->setChanged("/");
    QVERIFY(root->loaded);
    QCOMPARE(childNames(root.get()), QByteArray("head,glyphs"));
}

void TestFileNode::autosaveTimer()
{
    WritingFile file(at(QStringLiteral("auto.fnt")), 3);
    {
        // The inner block destroys the capture once the line is checked, before the later calls to
        // setAutosaveTimeout.
        StreamCapture out(stdout);
        file.setAutosaveTimeout(5000);
        QCOMPARE(out.text(), "QZYVffFile::setAutosaveTimeout( 5000 ) -> " + file.localPath + "\n");
    }
    // A clean file only takes the interval.
    QVERIFY(!file.autosaveTimer.isActive());
    QCOMPARE(file.autosaveTimer.interval(), 5000);
    QCOMPARE(file.autosaveTimeout, 5000);
    // A changed file with autosave off until now starts it.
    file.setAutosaveTimeout(-1);
    // Set while the timeout is -1. The next call then sees both conditions for starting the timer:
    // the file is changed and autosave was off. No event loop runs in this test, so the timer can
    // be active without firing.
    file.setChangedFlag();
    file.setAutosaveTimeout(4000);
    QVERIFY(file.autosaveTimer.isActive());
    // A running timer is re-armed with the new interval.
    file.setAutosaveTimeout(3000);
    QVERIFY(file.autosaveTimer.isActive());
    QCOMPARE(file.autosaveTimer.interval(), 3000);
    // A stopped timer on a changed file stays stopped when autosave was on.
    file.autosaveTimer.stop();
    // The timeout before this call is 3000, not -1, so this is no switch-on, and with the timer
    // stopped there is nothing to re-arm.
    file.setAutosaveTimeout(2000);
    QVERIFY(!file.autosaveTimer.isActive());
    file.setAutosaveTimeout(-1);
    QVERIFY(!file.autosaveTimer.isActive());
    QCOMPARE(file.autosaveTimeout, -1);
}

void TestFileNode::autosaveOffDeletesBackup()
{
    WritingFile file(at(QStringLiteral("backed.fnt")), 3);
    const QString backup = at(QStringLiteral("backed.fnt.bak"));
    QVERIFY(writeFile(backup, "copy"));
    // Bound by hand, so the test needs no autosave to run first. Switching autosave on must leave
    // the copy alone; switching it off removes the file and then forgets its path.
    file.backupPath = backup;
    file.setAutosaveTimeout(1000);
    QVERIFY(QFile::exists(backup));
    file.setAutosaveTimeout(-1);
    QVERIFY(!QFile::exists(backup));
    QVERIFY(file.backupPath.isEmpty());
}

void TestFileNode::accessFlagsFromFile()
{
    const QString writable = at(QStringLiteral("rw.fnt"));
    QVERIFY(writeFile(writable, "x"));
    // Flags of 0 leave the answer to the file itself, and a writable one gives 2. Flags given to
    // the constructor win, so 1 on the same writable file stays 1.
    QCOMPARE(WritingFile(writable, 0).accessFlags(), 2);
    QCOMPARE(WritingFile(writable, 1).accessFlags(), 1);
    // A missing file in a writable folder counts as writable, because it can be created.
    QCOMPARE(WritingFile(at(QStringLiteral("missing.fnt")), 0).accessFlags(), 2);
    // Permission bits do not hold back a privileged user, so the checks below mean something only
    // for an ordinary one.
    GW_RUN_UNPRIVILEGED();
    const QString readOnly = at(QStringLiteral("ro.fnt"));
    QVERIFY(writeFile(readOnly, "x"));
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    QCOMPARE(WritingFile(readOnly, 0).accessFlags(), 1);
    const QString closed = at(QStringLiteral("closed"));
    QVERIFY(QDir().mkdir(closed));
    // Without write permission on the folder no file can be created in it, and there is none to
    // read, so the flags come out as 0.
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner);
    QCOMPARE(WritingFile(closed + QStringLiteral("/none.fnt"), 0).accessFlags(), 0);
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestFileNode::resetDropsTree()
{
    auto root = fontTree();
    QPointer<QZYVffNode> a = root->findNode("/head/a", 3);
    // Stands for an earlier refused save; reset() has to bring the status back to 1 along with
    // dropping the tree.
    root->status = 2;
    QVERIFY(root->reset());
    QVERIFY(!a && !root->loaded && root->childOrder().isEmpty());
    QCOMPARE(root->status, 1);
}

void TestFileNode::fileKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::newRow("empty path") << QString() << 0;
    // Existence is tested before the suffix: a .ttf name without a file is kind 1, not 13.
    QTest::newRow("missing") << "nothing.ttf" << 1;
    QTest::newRow("folder") << "folder" << 2;
    // The package suffix wins over being a folder, so this gives 24 where a plain folder gives 2.
    QTest::newRow("package folder") << "x.ufo" << 24;
    QTest::newRow("property list") << "a.plist" << 24;
    QTest::newRow("upper case suffix") << "a.WOFF2" << 23;
    QTest::newRow("woff") << "a.woff" << 22;
    QTest::newRow("text") << "a.txt" << 3;
    QTest::newRow("no suffix") << "plain" << 3;
    QTest::newRow("otf") << "FONT.OTF" << 13;
    QTest::newRow("ttf") << "b.ttf" << 13;
    QTest::newRow("ttc") << "c.ttc" << 17;
    QTest::newRow("features") << "d.fea" << 4;
    QTest::newRow("be") << "e.be" << 5;
    QTest::newRow("vq") << "e.vq" << 6;
    QTest::newRow("qq") << "e.qq" << 7;
    QTest::newRow("sc") << "e.sc" << 8;
    QTest::newRow("jb") << "e.jb" << 9;
    QTest::newRow("jj") << "e.jj" << 10;
    QTest::newRow("jq") << "e.jq" << 11;
    QTest::newRow("ka") << "e.ka" << 12;
    // Only the part after the last dot is looked at. It is "bak" here, so the ttf before it does
    // not count and the kind is 3.
    QTest::newRow("last dot counts") << "f.ttf.bak" << 3;
    // The link's own name has no suffix, so 13 can only come from the file it points to. The
    // dangling link below is the reverse case: its name ends in .ttf, but with the target gone it
    // is kind 1.
    QTest::newRow("link to ttf") << "link" << 13;
    QTest::newRow("link to package folder") << "folderlink" << 24;
    QTest::newRow("dangling link") << "dangling.ttf" << 1;
}

void TestFileNode::fileKinds()
{
    QFETCH(QString, name);
    QDir dir(m_dir.path());
    // The slot runs once per row in the same folder, so from the second row on these folders and
    // links already exist. Their results are ignored for that reason.
    for (const char *folder : {"folder", "x.ufo"})
        dir.mkdir(QString::fromLatin1(folder));
    for (const char *file : {"a.plist", "a.WOFF2", "a.woff", "a.txt", "plain", "FONT.OTF", "b.ttf",
                             "c.ttc", "d.fea", "e.be", "e.vq", "e.qq", "e.sc", "e.jb", "e.jj",
                             "e.jq", "e.ka", "f.ttf.bak"})
        writeFile(at(QString::fromLatin1(file)), "x");
    QFile::link(at(QStringLiteral("b.ttf")), at(QStringLiteral("link")));
    QFile::link(at(QStringLiteral("x.ufo")), at(QStringLiteral("folderlink")));
    // gone.txt is never created, which is what makes this link dangle.
    QFile::link(at(QStringLiteral("gone.txt")), at(QStringLiteral("dangling.ttf")));
    // at() with an empty name would give a path to the temporary folder, so the empty path has to
    // be passed on separately.
    const QString path = name.isEmpty() ? QString() : at(name);
    QTEST(fileKindOf(path), "kind");
    QFETCH(int, kind);
    QVERIFY(isFileKind(path, kind));
    // The match is exact: a path of kind 13 must be refused when 14 is asked for.
    QVERIFY(!isFileKind(path, kind + 1));
}

void TestFileNode::fileAccess_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("accessible");
    QTest::newRow("new file, write") << "new.fnt" << 2 << true;
    // Runs after the write row on the same name and expects no file, so asking for write access
    // must not leave one behind.
    QTest::newRow("new file, read") << "new.fnt" << 1 << false;
    // Once the write bit is set reading is not checked. Flags of 3 therefore pass on a file that
    // does not exist yet, although 1 alone fails.
    QTest::newRow("new file, both") << "new.fnt" << 3 << true;
    QTest::newRow("existing, read") << "there.fnt" << 1 << true;
    QTest::newRow("existing, write") << "there.fnt" << 2 << true;
    // With nothing asked even a missing file passes. The empty path in the last row fails with the
    // same flags, so it is refused before the flags matter.
    QTest::newRow("no flags") << "new.fnt" << 0 << true;
    QTest::newRow("in missing folder") << "none/new.fnt" << 2 << false;
    QTest::newRow("empty path") << QString() << 0 << false;
}

void TestFileNode::fileAccess()
{
    QFETCH(QString, name);
    QFETCH(int, flags);
    writeFile(at(QStringLiteral("there.fnt")), "x");
    QTEST(fileAccessible(name.isEmpty() ? QString() : at(name), flags), "accessible");
}

void TestFileNode::fileAccessDenied()
{
    GW_RUN_UNPRIVILEGED();
    // Needs a name of its own: mkdir fails on an existing folder, and accessFlagsFromFile has
    // already made "closed" in the shared folder.
    const QString closed = at(QStringLiteral("shut"));
    QVERIFY(QDir().mkdir(closed));
    const QString inside = closed + QStringLiteral("/new.fnt");
    const QString readOnly = at(QStringLiteral("locked.fnt"));
    QVERIFY(writeFile(readOnly, "x"));
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner);
    QVERIFY(!fileAccessible(inside, 2));
    QVERIFY(!fileAccessible(readOnly, 2));
    QVERIFY(!fileAccessible(readOnly, 3));  // writing is asked: reading is not looked at
    QVERIFY(fileAccessible(readOnly, 1));
    // Takes away the read permission too, so that the read check that passed just above now fails.
    QFile::setPermissions(readOnly, QFileDevice::Permissions());
    QVERIFY(!fileAccessible(readOnly, 1));
    MessageCapture capture;
    // The .fnt suffix is not a known one, so the file is kind 3 as asked. The kind check passes
    // and the error comes from the access check after it.
    QVERIFY(!checkFileAccess(readOnly, 3, 1));
    QCOMPARE(capture.lines(), QStringList({QStringLiteral("[ERROR] File \"%1\" access denied.")
                                               .arg(readOnly)}));
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner);
}

void TestFileNode::kindMessages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // An empty path leaves no name to quote, so this text is the only one without the path.
    QTest::newRow("0") << 0 << "File not specified.";
    QTest::newRow("1") << 1 << "File \"p.x\" does not exist.";
    QTest::newRow("2") << 2 << "File \"p.x\" is not a regular file.";
    QTest::newRow("3") << 3 << "Format of file \"p.x\" not supported.";
    // Kind 24 is a recognised format, yet it gets the same text as 3: the message is for a file
    // that is not of the kind wanted.
    QTest::newRow("24") << 24 << "Format of file \"p.x\" not supported.";
}

void TestFileNode::kindMessages()
{
    QFETCH(int, kind);
    QTEST(fileKindMessage(QStringLiteral("p.x"), kind), "text");
    QFETCH(QString, text);
    MessageCapture capture;
    reportFileKindError(QStringLiteral("p.x"), kind);
    // The reported line must be the text of fileKindMessage behind the error mark, and nothing
    // else.
    QCOMPARE(capture.lines(), QStringList({"[ERROR] " + text}));
}

void TestFileNode::checkFileAccessReports_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("line");
    // %1 is filled in by the test, since the temporary folder's path is not known while the rows
    // are built. An empty line means that no message is expected.
    QTest::newRow("missing") << "m.vq" << 6 << false << "[ERROR] File \"%1\" does not exist.";
    QTest::newRow("right kind") << "k.vq" << 6 << true << QString();
    QTest::newRow("wrong kind") << "k.txt" << 6 << false
                                << "[ERROR] Format of file \"%1\" not supported.";
    // The .vq suffix does not make a folder a file: it is kind 2, and the message follows the kind
    // found, not the one asked for.
    QTest::newRow("folder") << "dir.vq" << 6 << false
                            << "[ERROR] File \"%1\" is not a regular file.";
    // A missing file is kind 1, so the kind matches and no kind error is due. The read check then
    // fails, which gives a different message from the first row for the same file.
    QTest::newRow("kind 1 asked of a missing file") << "m.vq" << 1 << false
                                                    << "[ERROR] File \"%1\" access denied.";
}

void TestFileNode::checkFileAccessReports()
{
    QFETCH(QString, name);
    QFETCH(int, expected);
    QFETCH(QString, line);
    writeFile(at(QStringLiteral("k.vq")), "x");
    writeFile(at(QStringLiteral("k.txt")), "x");
    QDir(m_dir.path()).mkdir(QStringLiteral("dir.vq"));
    const QString path = at(name);
    MessageCapture capture;
    QTEST(checkFileAccess(path, expected, 1), "ok");
    QCOMPARE(capture.lines(), line.isEmpty() ? QStringList() : QStringList({line.arg(path)}));
}

void TestFileNode::saveReplacesTargetAfterWrite()
{
    SaveFolder folder;
    const QString &source = folder.source;
    const QString &target = folder.target;
    QVERIFY(writeFile(target, "old"));
    WritingFile file(source, 3);
    file.status = 2;  // an earlier save was refused
    QSignalSpy moved(&file, &QZYVffFile::filePathChanged);
    // The data goes to a temporary name first and takes the target's place only once it is
    // written. The file is bound to that name while it is flushed and to the target at the end.
    QCOMPARE(file.saveToPath(target), 1);
    QCOMPARE(file.status, 1);
    QCOMPARE(file.loads, 1);  // loaded before it was written
    QCOMPARE(readFile(target), QByteArray("data"));
    QCOMPARE(file.filePath, target);
    // The path changed twice inside the save, to the temporary name and on to the target, but
    // listeners may hear only of the final move.
    QCOMPARE(moved.count(), 1);
    // The write went to another name next to the target, which is gone.
    QCOMPARE(file.writtenTo.size(), 1);
    QVERIFY(file.writtenTo.at(0) != target);
    // Staying in the same folder keeps both names on one file system, where a finished file can be
    // renamed over the target.
    QCOMPARE(QFileInfo(file.writtenTo.at(0)).absolutePath(), QFileInfo(target).absolutePath());
    // in.fnt was never created on disk, so a second name here would be a temporary file left
    // behind.
    QCOMPARE(folder.files(), QStringList({"out.fnt"}));
}

void TestFileNode::failedWriteKeepsTarget()
{
    SaveFolder folder;
    const QString &source = folder.source;
    const QString &target = folder.target;
    QVERIFY(writeFile(target, "old"));
    WritingFile file(source, 3);
    file.prepareUpdate();
    // The flush now writes "part" and sets status to 3, like a write that breaks off after some
    // bytes have gone out.
    file.failWrite = true;
    QSignalSpy moved(&file, &QZYVffFile::filePathChanged);
    QCOMPARE(file.saveToPath(target), 3);
    QCOMPARE(readFile(target), QByteArray("old"));
    // The file was bound to the temporary name when the write failed, so it has to be bound back
    // to its source, without a signal.
    QCOMPARE(file.filePath, source);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(folder.files(), QStringList({"out.fnt"}));
    // The next save that succeeds clears the failure.
    file.failWrite = false;
    QCOMPARE(file.saveToPath(target), 1);
    QCOMPARE(readFile(target), QByteArray("data"));
}

void TestFileNode::saveToSamePath()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("same.fnt"));
    QVERIFY(writeFile(path, "old"));
    WritingFile file(path, 3);
    QSignalSpy moved(&file, &QZYVffFile::filePathChanged);
    // Unloaded: nothing to write.
    QCOMPARE(file.saveToPath(path), 1);
    QVERIFY(file.writtenTo.isEmpty() && file.loads == 0);
    QCOMPARE(readFile(path), QByteArray("old"));
    file.prepareUpdate();
    // Once loaded, the file is written even though nothing set its changed flag.
    QCOMPARE(file.saveToPath(path), 1);
    QCOMPARE(file.writtenTo.size(), 1);
    QCOMPARE(readFile(path), QByteArray("data"));
    QCOMPARE(file.filePath, path);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"same.fnt"}));
}

void TestFileNode::saveWithoutWriterKeepsTarget()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("kept.fnt"));
    QVERIFY(writeFile(target, "old"));
    WritingFile file(dir.filePath(QStringLiteral("in.fnt")), 3);
    // The flush succeeds but creates no file under the temporary name, so there is nothing to put
    // in place of the target.
    file.writes = false;
    QSignalSpy moved(&file, &QZYVffFile::filePathChanged);
    QCOMPARE(file.saveToPath(target), 1);
    QCOMPARE(readFile(target), QByteArray("old"));
    // The save still counts as done: the path moves and is announced although the old bytes stay.
    QCOMPARE(file.filePath, target);
    QCOMPARE(moved.count(), 1);
}

void TestFileNode::saveDeniedKeepsPath()
{
    GW_RUN_UNPRIVILEGED();
    QTemporaryDir dir;
    const QString closed = dir.filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkdir(closed));
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner);
    const QString source = dir.filePath(QStringLiteral("in.fnt"));
    WritingFile file(source, 3);
    QSignalSpy moved(&file, &QZYVffFile::filePathChanged);
    const QString target = closed + QStringLiteral("/out.fnt");
    MessageCapture capture;
    // The refusal comes before any flush, which the empty writtenTo below confirms. The result is
    // also kept in status, where it stays until a later save or reset() clears it.
    QCOMPARE(file.saveToPath(target), 2);
    QCOMPARE(file.status, 2);
    // The message names the target asked for, not a temporary name.
    QCOMPARE(capture.lines(),
             QStringList({QStringLiteral("[ERROR] File \"%1\" access denied.").arg(target)}));
    QCOMPARE(file.filePath, source);
    QVERIFY(file.writtenTo.isEmpty());
    QCOMPARE(moved.count(), 0);
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The test class with Q_OBJECT is defined in a source file, so its moc output has to be included
// at the end, after the class.
GW_QZYV_TEST_MAIN(TestFileNode)
#include "tst_filenode.moc"
