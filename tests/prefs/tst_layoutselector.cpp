// The encoding-file chooser on two small encoding tables: code-key labels,
// the code-key combo box, the file check, the three path widgets, settings
// and copying one chooser into another.
#include "prefs/qzyvlayoutselector.h"
#include "prefs/qzyvpathcollector.h"

#include "app/qzyvsettingsstore.h"
#include "app/qzyvtestmain.h"
#include "prefstesthelpers.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// Columns PSNum and PSName.
const QString kPsNum = QStringLiteral(GW_TEST_DATA "/prefs/psnum.cha");
// Columns PSName, ANNumLat1, QDNumLat1 and ANNumGr.
const QString kWestern = QStringLiteral(GW_TEST_DATA "/prefs/western.cha");
// Three labels for four columns: PSName has no label and is left out. The others follow the column
// order, ANNumLat1, QDNumLat1, ANNumGr.
const QStringList kWesternLabels{"PC-West", "MAC-West", "PC-Greek"};

} // namespace

class TestLayoutSelector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void codeKeyLabel_data();
    void codeKeyLabel();
    void fillCodeKeyCombo_data();
    void fillCodeKeyCombo();
    void checkEncodingFile_data();
    void checkEncodingFile();
    void chooserOnLineEdit();
    void chooserOnComboBrowsesSeveral();
    void chooserInMemory();
    void settingsRoundTrip();
    void assignCopiesPathsAndKey();

private:
    // Removed with its contents when the test object is destroyed, so m_notTable is valid for the
    // whole run.
    QTemporaryDir m_tree;
    QString m_notTable;
};

void TestLayoutSelector::initTestCase()
{
    // Checked first because a failure in initTestCase() keeps the tests from running, instead of
    // letting each one fail on a missing table.
    QVERIFY(QFile::exists(kPsNum));
    QVERIFY(QFile::exists(kWestern));
    QVERIFY(m_tree.isValid());
    m_notTable = m_tree.path() + QStringLiteral("/plain.cha");
    // The file is closed and flushed at the end of this function, so the text is on disk before
    // the first test reads it.
    QFile f(m_notTable);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("just some text\n");
}

void TestLayoutSelector::codeKeyLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("other");

    QTest::newRow("first") << "ANNum" << "ANSI-Number";
    QTest::newRow("default") << "PSNum" << "PostScript-Number";
    // The lookup works in both directions: a label gives its keyword and a keyword gives its
    // label.
    QTest::newRow("label-to-keyword") << "PC-West" << "ANNumLat1";
    QTest::newRow("keyword-to-label") << "ANNumLat1" << "PC-West";
    QTest::newRow("romanian-mac-only") << "QDNumRo" << "MAC-Romanian";
    QTest::newRow("last") << "MAC-Uzbek" << "QDNumUzbek";
    QTest::newRow("case-matters") << "psnum" << "";
    // PSName is a real column of both tables but has no label, so the answer is empty, just as for
    // an unknown text.
    QTest::newRow("table-keyword-without-label") << "PSName" << "";
    QTest::newRow("index") << "INDEX" << "";
    QTest::newRow("empty") << "" << "";
}

void TestLayoutSelector::codeKeyLabel()
{
    QFETCH(QString, text);
    QFETCH(QString, other);
    // The leading colons are needed because the test slot of the same name hides the free function
    // inside this class.
    QCOMPARE(::codeKeyLabel(text), other);
    // Looking up the answer has to lead back to the start, so no label or keyword may be shared by
    // two pairs.
    if (!other.isEmpty())
        QCOMPARE(::codeKeyLabel(other), text);
    QCOMPARE(defaultCodeKey(), QStringLiteral("PSNum"));
}

void TestLayoutSelector::fillCodeKeyCombo_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("keyIn");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("keyOut");

    const QStringList ps{"PostScript-Number"};
    QTest::newRow("ps-given") << kPsNum << "PSNum" << ps << "PSNum";
    // QDNum is not a column of this table, so the key is replaced by the default, PSNum.
    QTest::newRow("ps-missing-key-falls-back") << kPsNum << "QDNum" << ps << "PSNum";
    // The label is shown in the combo box, but it is not accepted as a key. The result looks the
    // same only because the fallback is that very column.
    QTest::newRow("ps-label-is-no-key") << kPsNum << "PostScript-Number" << ps << "PSNum";
    QTest::newRow("western-given") << kWestern << "QDNumLat1" << kWesternLabels << "QDNumLat1";
    // The table has no PSNum to fall back to, so the first labelled column is taken, ANNumLat1.
    QTest::newRow("western-first-without-ps") << kWestern << "QDNum" << kWesternLabels
                                              << "ANNumLat1";
    QTest::newRow("western-empty-key") << kWestern << "" << kWesternLabels << "ANNumLat1";
    // When no table can be read, the key is emptied as well, so no key is left that belongs to a
    // file without columns.
    QTest::newRow("not-a-table") << "<plain>" << "PSNum" << QStringList() << "";
    QTest::newRow("missing-file") << "/no/such/file.cha" << "PSNum" << QStringList() << "";
    QTest::newRow("empty-path") << "" << "PSNum" << QStringList() << "";
}

void TestLayoutSelector::fillCodeKeyCombo()
{
    QFETCH(QString, path);
    QFETCH(QString, keyIn);
    QFETCH(QStringList, entries);
    QFETCH(QString, keyOut);
    // The row holds a placeholder for the file that initTestCase() wrote to the temporary folder.
    if (path == QLatin1String("<plain>"))
        path = m_notTable;
    QComboBox combo;
    // An old entry that has to disappear in each row, also when the file cannot be read and
    // nothing replaces it.
    combo.addItem(QStringLiteral("old entry"));
    // The key is passed in and out, so a copy is used and the fetched value stays as it was.
    QString key = keyIn;
    ::fillCodeKeyCombo(&combo, path, key);
    QCOMPARE(items(combo), entries);
    QCOMPARE(key, keyOut);
    // The entry shown has to agree with the returned key. Without a current entry both have to be
    // empty.
    QCOMPARE(combo.currentIndex() >= 0 ? ::codeKeyLabel(combo.currentText()) : QString(), keyOut);
    // The same combo box filled again gives the same result.
    ::fillCodeKeyCombo(&combo, path, key);
    QCOMPARE(items(combo), entries);
    QCOMPARE(key, keyOut);
}

void TestLayoutSelector::checkEncodingFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("result");

    QTest::newRow("usable") << kPsNum << "PSNum" << 0;
    // An empty key skips the column check, so a readable table is enough.
    QTest::newRow("no-key") << kPsNum << "" << 0;
    // INDEX passes although it is not among the columns of the file.
    QTest::newRow("index-always-there") << kPsNum << "INDEX" << 0;
    // The results tell the causes apart: 1 when the file cannot be found, 2 when it is no encoding
    // table, 3 when the table lacks the column.
    QTest::newRow("no-such-column") << kPsNum << "QDNum" << 3;
    QTest::newRow("labelled-column") << kWestern << "QDNumLat1" << 0;
    QTest::newRow("not-a-table") << "<plain>" << "PSNum" << 2;
    QTest::newRow("missing") << "/no/such/file.cha" << "" << 1;
    QTest::newRow("empty") << "" << "" << 1;
}

void TestLayoutSelector::checkEncodingFile()
{
    QFETCH(QString, path);
    QFETCH(QString, key);
    if (path == QLatin1String("<plain>"))
        path = m_notTable;
    QTEST(::checkEncodingFile(path, key), "result");
}

void TestLayoutSelector::chooserOnLineEdit()
{
    QLineEdit edit;
    QComboBox codes;
    codes.setEditable(true);
    // The requested QDNum is not in this table, so the constructor already has to correct the key
    // to PSNum while filling the combo box.
    QZYVLayoutSelector chooser(nullptr, &edit, &codes, QString(), QStringLiteral("QDNum"), kPsNum);
    QVERIFY(!chooser.isMemoryMode());
    QVERIFY(qobject_cast<QZYVPathCollector *>(chooser.collector()));
    QCOMPARE(QString::fromLatin1(chooser.collector()->metaObject()->className()),
             QStringLiteral("QZYVPathColEdit"));
    // The collector's key is the chooser's own key with "/chasel" added; here the chooser's key is
    // empty.
    QCOMPARE(chooser.collector()->key(), QStringLiteral("/chasel"));
    QCOMPARE(chooser.collector()->filter()->dialogFilter(),
             QStringLiteral("ZYV++ encoding files (*.cha);;All files (*)"));
    // The path can be changed only through the chooser, not by typing, so the path and the list of
    // code keys cannot drift apart.
    QVERIFY(!edit.isEnabled());
    QVERIFY(!codes.isEditable());
    QCOMPARE(edit.text(), kPsNum);
    QCOMPARE(items(codes), QStringList{"PostScript-Number"});
    QCOMPARE(chooser.codeKey(), QStringLiteral("PSNum"));
    QCOMPARE(chooser.chaPath(), kPsNum);
    QCOMPARE(chooser.pathCount(), 1);

    QSignalSpy triggered(&chooser, &QZYVDialogItem::triggered);
    // Emitted by hand, as only a choice by the user sends activated().
    emit codes.activated(0);
    QCOMPARE(triggered.count(), 1);

    chooser.setChaPath(kWestern, true);
    QCOMPARE(edit.text(), kWestern);
    QCOMPARE(items(codes), kWesternLabels);
    // PSNum does not exist in the new table, so the key moves on to the first labelled column.
    QCOMPARE(chooser.codeKey(), QStringLiteral("ANNumLat1"));
    codes.setCurrentIndex(1);
    // The key is read from the combo box itself, so this works without activated().
    QCOMPARE(chooser.codeKey(), QStringLiteral("QDNumLat1"));
    QCOMPARE(chooser.storedCodeKey(), QStringLiteral("QDNumLat1"));

    chooser.OnClear();
    // Only the activation and this clearing are counted: setting a path from code does not
    // trigger.
    QCOMPARE(triggered.count(), 2);
    QCOMPARE(edit.text(), QString());
    QCOMPARE(chooser.chaPath(), QString());
    // The stored path still names the last file, while chaPath() answers from the now empty edit.
    // The two must not be used as if they were the same.
    QCOMPARE(chooser.storedChaPath(), kWestern);
    QCOMPARE(codes.count(), 0);
    QCOMPARE(chooser.codeKey(), QString());
}

void TestLayoutSelector::chooserOnComboBrowsesSeveral()
{
    QComboBox paths;
    QComboBox codes;
    QZYVLayoutSelector chooser(nullptr, &paths, &codes, QString(), QStringLiteral("PSNum"), kPsNum);
    QCOMPARE(QString::fromLatin1(chooser.collector()->metaObject()->className()),
             QStringLiteral("QZYVPathColCombo"));
    QCOMPARE(items(paths), QStringList{kPsNum});

    ScriptedDialogs dialogs;
    // The answer mixes three cases: a path that is already listed, one that neither exists nor
    // ends in .cha, and a new table.
    dialogs.files << QStringList{kPsNum, m_tree.path() + QStringLiteral("/other.txt"), kWestern};
    QSignalSpy triggered(&chooser, &QZYVDialogItem::triggered);
    chooser.OnBrowse();
    // One trigger for the whole dialog, not one for each file.
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].kind, QStringLiteral("openMany"));
    // The dialog starts at the path that is current at that moment.
    QCOMPARE(dialogs.calls[0].text, kPsNum);
    QCOMPARE(dialogs.calls[0].filter,
             QStringLiteral("ZYV++ encoding files (*.cha);;All files (*)"));
    // The known path is not entered twice and the text file is left out. The last accepted path
    // becomes the current one.
    QCOMPARE(items(paths), (QStringList{kPsNum, kWestern}));
    QCOMPARE(paths.currentIndex(), 1);
    QCOMPARE(chooser.chaPath(), kWestern);
    QCOMPARE(items(codes), kWesternLabels);

    // Picking another entry refreshes the code keys and triggers.
    paths.setCurrentIndex(0);
    emit paths.activated(0);
    QCOMPARE(triggered.count(), 2);
    QCOMPARE(items(codes), QStringList{"PostScript-Number"});

    // Removes the entry shown, psnum. The western table moves up, and since it has no PSNum column
    // the key changes with it.
    chooser.OnRemove();
    QCOMPARE(items(paths), QStringList{kWestern});
    QCOMPARE(chooser.codeKey(), QStringLiteral("ANNumLat1"));
}

void TestLayoutSelector::chooserInMemory()
{
    // Without any widgets the chooser keeps its paths and key in memory.
    QZYVLayoutSelector chooser(nullptr, nullptr, nullptr, QString(), QStringLiteral("QDNum"),
                               kPsNum);
    QVERIFY(chooser.isMemoryMode());
    QCOMPARE(chooser.collector()->flags(), 0x002u);
    QCOMPARE(chooser.chaPath(), kPsNum);
    QCOMPARE(chooser.codeKey(), QStringLiteral("QDNum")); // no combo box: kept as given
    chooser.setChaPath(kWestern, true);
    // The new path is added to the list and does not replace the first one.
    QCOMPARE(chooser.pathCount(), 2);
    QCOMPARE(chooser.chaPath(), kPsNum); // memory answers from the stored path
    chooser.OnClear();
    QCOMPARE(chooser.pathCount(), 0);
    QCOMPARE(chooser.chaPath(), QString());
}

void TestLayoutSelector::settingsRoundTrip()
{
    const QString key = QStringLiteral("/t/layout");
    {
        QLineEdit edit;
        QComboBox codes;
        QZYVLayoutSelector chooser(nullptr, &edit, &codes, key, QStringLiteral("QDNumLat1"),
                                   kWestern);
        // Called explicitly, and the chooser is gone before the values are read back, so nothing
        // can come from the live widgets.
        chooser.writeSettings();
    }
    QCOMPARE(settingsStore.value(key + "/class").toString(), QStringLiteral("QZYVLayoutSelector"));
    QCOMPARE(settingsStore.value(key + "/chapath").toString(), kWestern);
    QCOMPARE(settingsStore.value(key + "/codekey").toString(), QStringLiteral("QDNumLat1"));
    // The collector and its filter store under nested keys, each with its own class name, so each
    // level can check its class when reading.
    QCOMPARE(settingsStore.value(key + "/chasel/class").toString(),
             QStringLiteral("QZYVPathColEdit"));
    QCOMPARE(settingsStore.value(key + "/chasel/paths").toStringList(), QStringList{kWestern});
    QCOMPARE(settingsStore.value(key + "/chasel/filter/class").toString(),
             QStringLiteral("QZYVFileFilter"));

    QLineEdit edit;
    QComboBox codes;
    // Built without a path or code key, so whatever appears after readSettings() comes from the
    // store.
    QZYVLayoutSelector back(nullptr, &edit, &codes, key, QString(), QString());
    QCOMPARE(codes.count(), 0);
    back.readSettings();
    QCOMPARE(edit.text(), kWestern);
    QCOMPARE(back.chaPath(), kWestern);
    // The combo box shows the label, while the settings and codeKey() use the keyword, here
    // QDNumLat1.
    QCOMPARE(codes.currentText(), QStringLiteral("MAC-West"));
    QCOMPARE(back.codeKey(), QStringLiteral("QDNumLat1"));
}

void TestLayoutSelector::assignCopiesPathsAndKey()
{
    QComboBox fromPaths;
    QComboBox fromCodes;
    QZYVLayoutSelector from(nullptr, &fromPaths, &fromCodes, QString(), QString(), kWestern);
    // The list is now western, psnum, with the added path after the first one.
    from.setChaPath(kPsNum, true);
    fromPaths.setCurrentIndex(0);
    // Moving the combo box from code does not refresh the code keys. Without this call they would
    // still be those of psnum, which has no third entry to select below.
    from.updateItem(true);
    fromCodes.setCurrentIndex(2);
    QCOMPARE(from.codeKey(), QStringLiteral("ANNumGr"));

    QComboBox toPaths;
    // An entry that the copy must not keep.
    toPaths.addItem(QStringLiteral("stale.cha"));
    QComboBox toCodes;
    QZYVLayoutSelector to(nullptr, &toPaths, &toCodes, QString(), QString(), QString());
    to.assign(from);
    // The order differs from the source: the selected western path comes last, which makes it the
    // current one in the copy.
    QCOMPARE(items(toPaths), (QStringList{kPsNum, kWestern}));
    QCOMPARE(toPaths.currentText(), kWestern);
    QCOMPARE(to.storedChaPath(), kWestern);
    QCOMPARE(toCodes.currentText(), QStringLiteral("PC-Greek"));
    QCOMPARE(to.codeKey(), QStringLiteral("ANNumGr"));
    // Copying must leave the flags of the source's collector as they were.
    QCOMPARE(from.collector()->flags(), 0u);

    // The same copy without widgets: both paths arrive, and the current path and key come from
    // what is stored.
    QZYVLayoutSelector memory(nullptr, nullptr, nullptr, QString(), QString(), QString());
    memory.assign(from);
    QCOMPARE(memory.chaPath(), kWestern);
    QCOMPARE(memory.pathCount(), 2);
    QCOMPARE(memory.codeKey(), QStringLiteral("ANNumGr"));
}

GW_QZYV_TEST_MAIN(TestLayoutSelector)
#include "tst_layoutselector.moc"
