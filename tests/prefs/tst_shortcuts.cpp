// The shortcut table: defaults on this platform, reading and writing under
// "/shortcuts" through the store's file, the joined text form, putting
// entries on actions and the dumps.
#include "prefs/qzyvshortcutobject.h"
#include "prefs/qzyvshortcutsettings.h"

#include "app/qzyvsettingsstore.h"
#include "app/qzyvtestmain.h"
#include "app/stdoutcapture.h"

#include <QAction>
#include <QSettings>
#include <QSignalSpy>
#include <QWidget>

namespace {

using Keys = QList<QKeySequence>;

// The name from keyName() brings its own leading slash, so key(24) is "/shortcuts/appquit".
QString key(uint index)
{
    return QStringLiteral("/shortcuts") + QZYVShortcutSettings::keyName(index);
}

// '|' separates the sequences here because a comma already separates the key presses inside one
// sequence: "Backspace|Del" gives two entries, "0, D" a single one. Empty parts are skipped, so ""
// gives an empty list, and so does a lone "|", which is why textDefaults() builds the bar key by
// hand.
Keys seq(const QString &portable)
{
    Keys list;
    for (const QString &t : portable.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        list << QKeySequence::fromString(t, QKeySequence::PortableText);
    return list;
}

// The first binding of a standard key, as one sequence (empty when the
// platform has none).
QKeySequence standard(QKeySequence::StandardKey k)
{
    // value(0) yields an empty sequence for an empty list, where first() or at(0) would need an
    // element to be there.
    return QKeySequence::keyBindings(k).value(0);
}

// The defaults as they come back from their own text: empty sequences go.
QZYVShortcutSettings defaultsAsRead()
{
    // setDefaults() keeps one empty sequence for a standard key without a binding, but
    // splitSequences() drops empty parts. Expectations about a table that was read from the store
    // therefore need this form, not the plain defaults.
    QZYVShortcutSettings s;
    s.setDefaults();
    for (Keys &list : s.entries)
        list.removeAll(QKeySequence());
    return s;
}

} // namespace

// Lets the enum serve as a test data column in standardDefaults_data(). The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(QKeySequence::StandardKey)

class TestShortcuts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void keyNames();
    void textDefaults_data();
    void textDefaults();
    void standardDefaults_data();
    void standardDefaults();
    void joinAndSplit_data();
    void joinAndSplit();
    void firstReadOnEmptyStore();
    void storedTextChangesEntry_data();
    void storedTextChangesEntry();
    void writeDefaults();
    void iniRoundTrip_data();
    void iniRoundTrip();
    void wholeTableRoundTrip();
    void setActionShortcuts_data();
    void setActionShortcuts();
    void staticInstance();
    void dumps();
};

// Qt Test runs this before each test function and again for each data row, so no row sees what an
// earlier one stored.
void TestShortcuts::init()
{
    // Each case starts from a store without shortcuts.
    settingsStore.reset();
    // Removing a group name removes every key below it. The leading slash that key() uses makes no
    // difference to QSettings.
    QSettings().remove(QStringLiteral("shortcuts"));
}

void TestShortcuts::keyNames()
{
    // Indices run from 0 to 107, but 0 names no entry, which leaves 107 real ones. An index past
    // the end gets an empty name, just as 0 does.
    QCOMPARE(int(QZYVShortcutSettings::EntryCount), 108);
    QCOMPARE(QZYVShortcutSettings::keyName(0), QString());
    QCOMPARE(QZYVShortcutSettings::keyName(1), QStringLiteral("/revert"));
    QCOMPARE(QZYVShortcutSettings::keyName(24), QStringLiteral("/appquit"));
    QCOMPARE(QZYVShortcutSettings::keyName(107), QStringLiteral("/osxwindowclose"));
    QCOMPARE(QZYVShortcutSettings::keyName(108), QString());
    // A set drops duplicates, so 107 names in it prove that no two entries would share one stored
    // value.
    QSet<QString> names;
    for (uint i = 1; i <= 107; ++i)
        names << QZYVShortcutSettings::keyName(i);
    QCOMPARE(names.size(), 107);
}

void TestShortcuts::textDefaults_data()
{
    QTest::addColumn<uint>("index");
    QTest::addColumn<QString>("portable"); // sequences split by '|'

    // The u suffix matters: the streamed type has to match the uint column exactly, and a plain 1
    // would be an int.
    QTest::newRow("revert") << 1u << "Ctrl+Alt+Z";
    QTest::newRow("delete-two") << 4u << "Backspace|Del";
    QTest::newRow("reset-two") << 17u << "F5|Ctrl+R";
    QTest::newRow("prefs-ctrl-comma") << 21u << "Ctrl+,";
    // A single sequence of two key presses, 0 and then D, not two alternatives.
    QTest::newRow("number-two-keys") << 32u << "0, D";
    QTest::newRow("number-fit") << 35u << "0, 0";
    QTest::newRow("slash") << 43u << "/";
    QTest::newRow("scroll-ctrl-blank") << 45u << "Ctrl+Space";
    QTest::newRow("measure-two") << 46u << "=|Enter";
    QTest::newRow("shift-s") << 48u << "Shift+S";
    QTest::newRow("h-l") << 53u << "H, L";
    QTest::newRow("dollar") << 58u << "$";
    QTest::newRow("caret") << 69u << "^";
    QTest::newRow("bar") << 73u << "|"; // one sequence: handled below
    // The first comma is the key itself, the second separates it from the next key press: comma,
    // then I.
    QTest::newRow("comma-i") << 81u << ",, I";
    QTest::newRow("comma-9") << 96u << ",, 9";
    QTest::newRow("comma-f") << 105u << ",, F";
    QTest::newRow("plus") << 106u << "+";
    QTest::newRow("last") << 107u << "Ctrl+W";
}

void TestShortcuts::textDefaults()
{
    QFETCH(uint, index);
    QFETCH(QString, portable);

    QZYVShortcutSettings s;
    // A new record holds no sequences at all until setDefaults() fills it.
    QVERIFY(s.entry(index).isEmpty());
    s.setDefaults();
    const Keys expected = portable == QLatin1String("|")
                              ? Keys{QKeySequence(Qt::Key_Bar)}
                              : seq(portable);
    QCOMPARE(s.entry(index), expected);
    // Text that cannot be parsed becomes Key_unknown. If expected and actual value both came from
    // the same bad text they would compare equal, so this check is what catches a misspelt key
    // name.
    QVERIFY(s.entry(index).value(0)[0] != Qt::Key_unknown);
    QVERIFY(s.entry(0).isEmpty());
}

void TestShortcuts::standardDefaults_data()
{
    QTest::addColumn<uint>("index");
    QTest::addColumn<QKeySequence::StandardKey>("key");

    QTest::newRow("undo") << 2u << QKeySequence::Undo;
    QTest::newRow("redo") << 3u << QKeySequence::Redo;
    QTest::newRow("cut") << 5u << QKeySequence::Cut;
    QTest::newRow("copy") << 6u << QKeySequence::Copy;
    QTest::newRow("paste") << 7u << QKeySequence::Paste;
    QTest::newRow("selectall") << 14u << QKeySequence::SelectAll;
    QTest::newRow("print") << 20u << QKeySequence::Print;
    QTest::newRow("quit") << 24u << QKeySequence::Quit;
    QTest::newRow("new") << 25u << QKeySequence::New;
    QTest::newRow("open") << 26u << QKeySequence::Open;
    QTest::newRow("save") << 29u << QKeySequence::Save;
    // Entry 41 shares its standard key with entry 25; the table accepts the same sequence in two
    // entries.
    QTest::newRow("char-new") << 41u << QKeySequence::New;
    QTest::newRow("italic") << 51u << QKeySequence::Italic;
    QTest::newRow("bold") << 60u << QKeySequence::Bold;
}

void TestShortcuts::standardDefaults()
{
    QFETCH(uint, index);
    QFETCH(QKeySequence::StandardKey, key);

    QZYVShortcutSettings s;
    s.setDefaults();
    // Only the first binding of the standard key is taken, even when the platform offers several.
    // Without a binding the entry still has one element, an empty sequence.
    QCOMPARE(s.entry(index), Keys{standard(key)});
    // As read back, a key without a binding here leaves the entry empty.
    QCOMPARE(defaultsAsRead().entry(index).size(), standard(key).isEmpty() ? 0 : 1);
    // Needs to run just once, so it is tied to the "undo" row. Entry 44 mixes a fixed Ctrl+U with
    // a standard key; without a ZoomIn binding value(1) is empty on both sides and the comparison
    // still holds.
    if (index == 2) {
        const Keys zoom = defaultsAsRead().entry(44);
        QCOMPARE(zoom.value(0), QKeySequence(Qt::CTRL | Qt::Key_U));
        QCOMPARE(zoom.value(1), standard(QKeySequence::ZoomIn));
    }
}

void TestShortcuts::joinAndSplit_data()
{
    // "back" differs from "list" wherever the list has empty sequences, since these do not survive
    // the way through text.
    QTest::addColumn<Keys>("list");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Keys>("back");

    const QKeySequence x(Qt::Key_X), f4(Qt::Key_F4), ctrlQ(Qt::CTRL | Qt::Key_Q);
    QTest::newRow("empty") << Keys{} << "" << Keys{};
    QTest::newRow("one") << Keys{ctrlQ} << "Ctrl+Q" << Keys{ctrlQ};
    QTest::newRow("two") << Keys{ctrlQ, f4} << "Ctrl+Q; F4" << Keys{ctrlQ, f4};
    // A leading empty sequence still leaves its separator, so the text begins with "; ". Splitting
    // then drops the blank part and only X returns.
    QTest::newRow("empty-first") << Keys{QKeySequence(), x} << "; X" << Keys{x};
    // In the middle an empty sequence leaves no trace: a single separator stands between X and F4.
    QTest::newRow("empty-middle") << Keys{x, QKeySequence(), f4} << "X; F4" << Keys{x, f4};
    QTest::newRow("only-empty") << Keys{QKeySequence()} << "" << Keys{};
    // Only "; " splits the list, so a comma may be a key or part of a sequence without being taken
    // for a separator.
    QTest::newRow("ctrl-comma") << Keys{QKeySequence(Qt::CTRL | Qt::Key_Comma)} << "Ctrl+,"
                                << Keys{QKeySequence(Qt::CTRL | Qt::Key_Comma)};
    QTest::newRow("comma-then-key") << Keys{QKeySequence(Qt::Key_Comma, Qt::Key_I), x}
                                    << ",, I; X" << Keys{QKeySequence(Qt::Key_Comma, Qt::Key_I), x};
}

void TestShortcuts::joinAndSplit()
{
    QFETCH(Keys, list);
    QFETCH(QString, text);
    QFETCH(Keys, back);

    QCOMPARE(QZYVShortcutSettings::joinSequences(list, false), text);
    QCOMPARE(QZYVShortcutSettings::splitSequences(text), back);
}

void TestShortcuts::firstReadOnEmptyStore()
{
    QZYVShortcutObject object;
    // The table is created by the first use, not by the constructor.
    QVERIFY(!object.table);
    QSignalSpy spy(&object, &QZYVShortcutObject::prefsChanged);
    const QZYVShortcutSettings &table = object.shortcuts();
    QVERIFY(table == defaultsAsRead());
    // The store has not changed since the table was read, so the check must stay silent.
    object.checkPrefs();
    QCOMPARE(spy.count(), 0);

    // The first reading is a change exactly when a standard key has no
    // binding on this platform.
    QZYVShortcutSettings defaults;
    defaults.setDefaults();
    QZYVShortcutObject fresh;
    // An unbound standard key has a list with one empty sequence in the defaults but an empty list
    // after reading. That difference alone makes the first reload report a change; the second
    // finds the table already in its read form.
    QCOMPARE(fresh.reloadPrefs(), !(defaults == defaultsAsRead()));
    QVERIFY(!fresh.reloadPrefs());
}

void TestShortcuts::storedTextChangesEntry_data()
{
    QTest::addColumn<uint>("index");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Keys>("entry");

    QTest::newRow("two-for-quit") << 24u << "Ctrl+Q; F4"
                                  << Keys{QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::Key_F4)};
    // An empty text that is present in the store counts as a value: entry 4 loses Backspace and
    // Del instead of falling back to them.
    QTest::newRow("empty-text-empties") << 4u << "" << Keys{};
    QTest::newRow("separator-only-empties") << 1u << "; " << Keys{};
    // The trailing blank is the key, so the text must not be trimmed before it is parsed.
    QTest::newRow("ctrl-blank") << 15u << "Ctrl+ " << Keys{QKeySequence(Qt::CTRL | Qt::Key_Space)};
}

void TestShortcuts::storedTextChangesEntry()
{
    QFETCH(uint, index);
    QFETCH(QString, stored);
    QFETCH(Keys, entry);

    QZYVShortcutObject object;
    // Loads the table before the spy exists and before the store changes, so the one counted
    // signal belongs to the stored text and not to the first reading.
    object.shortcuts();
    QSignalSpy spy(&object, &QZYVShortcutObject::prefsChanged);
    settingsStore.setValue(key(index), stored);
    object.checkPrefs();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(object.table->entry(index), entry);
    // A change is told once; checking again with the same stored text adds no signal.
    object.checkPrefs();
    QCOMPARE(spy.count(), 1);
    // The other entries keep their defaults.
    QZYVShortcutSettings others = defaultsAsRead();
    others.entry(index) = entry;
    QVERIFY(*object.table == others);
}

void TestShortcuts::writeDefaults()
{
    QZYVShortcutSettings s;
    // true writes the record to the store, false, as in iniRoundTrip(), reads it.
    s.setDefaults().transfer(QStringLiteral("/shortcuts"), true);
    QCOMPARE(settingsStore.value(key(4)).toString(), QStringLiteral("Backspace; Del"));
    const QString zoomIn = standard(QKeySequence::ZoomIn).toString(QKeySequence::PortableText);
    // Without a ZoomIn binding the list ends in an empty sequence, and the text is then plain
    // "Ctrl+U" with no separator after it.
    QCOMPARE(settingsStore.value(key(44)).toString(),
             zoomIn.isEmpty() ? QStringLiteral("Ctrl+U") : QStringLiteral("Ctrl+U; ") + zoomIn);
    QCOMPARE(settingsStore.value(key(21)).toString(), QStringLiteral("Ctrl+,"));
    QCOMPARE(settingsStore.value(key(45)).toString(), QStringLiteral("Ctrl+Space"));
    QCOMPARE(settingsStore.value(key(81)).toString(), QStringLiteral(",, I"));
    QCOMPARE(settingsStore.value(key(24)).toString(),
             standard(QKeySequence::Quit).toString(QKeySequence::PortableText));
}

void TestShortcuts::iniRoundTrip_data()
{
    // The texts use characters that mean something in an ini file: an unquoted comma makes a list,
    // a semicolon starts a comment and blanks at the end get lost. All of them have to come back
    // unchanged.
    QTest::addColumn<QString>("text");
    QTest::addColumn<Keys>("entry");

    QTest::newRow("ctrl-comma") << "Ctrl+," << Keys{QKeySequence(Qt::CTRL | Qt::Key_Comma)};
    QTest::newRow("ctrl-blank") << "Ctrl+ " << Keys{QKeySequence(Qt::CTRL | Qt::Key_Space)};
    QTest::newRow("separator") << "; " << Keys{};
    QTest::newRow("comma-keys-and-list") << ",, I; Ctrl+," << Keys{QKeySequence(Qt::Key_Comma, Qt::Key_I), QKeySequence(Qt::CTRL | Qt::Key_Comma)};
    // Without the blank after it a semicolon is a key, not the list separator.
    QTest::newRow("semicolon-key") << ";" << Keys{QKeySequence(Qt::Key_Semicolon)};
}

void TestShortcuts::iniRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(Keys, entry);

    settingsStore.setValue(key(30), text);
    settingsStore.reset(); // through the file
    // Confirms that the settings live in a text file in ini style, without which the special
    // characters in the rows would prove little.
    QVERIFY(QSettings().fileName().endsWith(QLatin1String(".conf")));
    QCOMPARE(settingsStore.value(key(30)).toString(), text);

    QZYVShortcutSettings read;
    // The defaults are set first, so this also shows that stored text replaces the default of
    // entry 30 rather than adding to it.
    read.setDefaults().transfer(QStringLiteral("/shortcuts"), false);
    QCOMPARE(read.entry(30), entry);
}

void TestShortcuts::wholeTableRoundTrip()
{
    QZYVShortcutSettings defaults;
    defaults.setDefaults().transfer(QStringLiteral("/shortcuts"), true);
    settingsStore.reset();
    // From an empty record: every entry comes from the file.
    QZYVShortcutSettings read;
    read.transfer(QStringLiteral("/shortcuts"), false);
    // Compared with the defaults as read, because the empty sequences of unbound standard keys are
    // not expected back from the file.
    for (uint i = 1; i <= 107; ++i)
        QCOMPARE(read.entry(i), defaultsAsRead().entry(i));
}

void TestShortcuts::setActionShortcuts_data()
{
    QTest::addColumn<uint>("index");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("tip");

    QTest::newRow("revert") << 1u << seq("Ctrl+Alt+Z") << "Delete it: Ctrl+Alt+Z";
    QTest::newRow("two") << 4u << seq("Backspace|Del") << "Delete it: Backspace; Del";
    QTest::newRow("last") << 107u << seq("Ctrl+W") << "Delete it: Ctrl+W";
    QTest::newRow("entry-0") << 0u << Keys{} << "Delete it";
    QTest::newRow("108-clears") << 108u << Keys{} << "Delete it";
    // Wraps round to the largest uint and so lies past the end like 108; such an index clears the
    // action instead of leaving its old shortcuts.
    QTest::newRow("minus-1-clears") << uint(-1) << Keys{} << "Delete it";
}

void TestShortcuts::setActionShortcuts()
{
    QFETCH(uint, index);
    QFETCH(Keys, keys);
    QFETCH(QString, tip);

    QZYVShortcutObject object;
    // The ampersand marks the mnemonic and must not show up in the tip, which starts with "Delete
    // it".
    QAction action(QStringLiteral("&Delete it"));
    // Gives the action a shortcut to lose. Without it the rows that expect an empty list would
    // pass even if nothing were done.
    action.setShortcut(QKeySequence(Qt::Key_F1));
    object.setActionShortcuts(&action, index);
    // No call to shortcuts() came before: putting shortcuts on an action loads the table by
    // itself.
    QVERIFY(object.table);
    QCOMPARE(action.shortcuts(), keys);

    action.setShortcut(QKeySequence(Qt::Key_F1));
    object.setActionShortcutsAndTip(&action, index);
    QCOMPARE(action.shortcuts(), keys);
    QCOMPARE(action.toolTip(), tip);

    // A null action has to be accepted by both calls.
    object.setActionShortcuts(nullptr, index);
    object.setActionShortcutsAndTip(nullptr, index);
}

void TestShortcuts::staticInstance()
{
    QSignalSpy spy(&shortcutSettingsInstance, &QZYVShortcutObject::prefsChanged);
    // Holds only while no earlier test uses the shared instance; the others work on objects of
    // their own for that reason.
    QVERIFY(!shortcutSettingsInstance.table); // nothing read before first use
    // tellPrefs() sends the signal without any change and without a table having been read.
    shortcutSettingsInstance.tellPrefs();
    QCOMPARE(spy.count(), 1);
    QVERIFY(shortcutSettingsInstance.shortcuts() == defaultsAsRead());
}

void TestShortcuts::dumps()
{
    QWidget parent;
    parent.setObjectName(QStringLiteral("editor"));
    parent.setWindowTitle(QStringLiteral("Glyph"));
    QWidget bare;
    // The parent owns the action but does not list it among its own; only addAction() below makes
    // it count as a widget the action was added to.
    QAction *action = new QAction(QStringLiteral("Cut"), &parent);
    action->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::Key_F2)});
    parent.addAction(action);
    bare.addAction(action);
    QCOMPARE(captureStdout([&] { QZYVShortcutSettings::dumpActionWidgets(action); }),
             QByteArray("QAction \"Cut\" (Ctrl+X; F2) added to 2 widgets:\n"
                        " QWidget \"editor\" \"Glyph\"\n"
                        " QWidget \"<no_object_name>\" \"<no_window_title>\"\n"
                        "parent widget: QWidget \"editor\" \"Glyph\"\n"));
    // With no parent the last line of the listing is left out, and with no shortcuts the
    // parentheses stay empty.
    QAction loose(QStringLiteral("Loose"));
    QCOMPARE(captureStdout([&] { QZYVShortcutSettings::dumpActionWidgets(&loose); }),
             QByteArray("QAction \"Loose\" () added to 0 widgets:\n"));
}

GW_QZYV_TEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
