// Settings records and their holder objects: defaults, equality, the keys
// they are stored under, and the change signals.
#include "app/qzyvsettingsstore.h"
#include "app/qzyvtestmain.h"
#include "prefs/qzyvcharviewsettings.h"
#include "prefs/qzyvfilesettingsobject.h"
#include "prefs/qzyvglypheditoruisettingsobject.h"
#include "prefs/qzyvtargetoutlinesettings.h"

#include <QSettings>
#include <QSignalSpy>

// Checks how settings records get their defaults, compare, and travel to and from the store, and
// how the holder objects report changes. A record's transfer() takes a key prefix and a direction,
// true to write and false to read; the holders reload their record from the store and emit signals
// when it differs. The global settingsStore is shared by all tests, so init() empties it before
// each test slot and each table row. Values must be put in the store after that and before the
// read that should see them.
class TestSettingsRecords : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void charViewSchemes_data();
    void charViewSchemes();
    void charViewPaleColor_data();
    void charViewPaleColor();
    void charViewWriteReadAndMissingKeys();
    void charViewTransferColorOutOfRange();

    void targetOutlineSetters();
    void targetOutlineRoundTripAndBadText();

    void uiSettingsSignals_data();
    void uiSettingsSignals();

    void fileSettingsReload();
    void fileSettingsKeysWritten();
    void staticObjectsStartUnloaded();

private:
    void clearStore();
};

void TestSettingsRecords::clearStore()
{
    // Empties the stored values first, then resets the wrapper that the records go through.
    // fileSettingsReload also calls this midway to drop its own keys.
    QSettings().clear();
    settingsStore.reset();
}

void TestSettingsRecords::init()
{
    clearStore();
}

// The number opening each row name is the scheme. Scheme 0 is the base, 1 changes one colour, 2
// uses pale opaque colours, and 7 shows that a number without a scheme of its own gives scheme 0.
// The u suffix on the flags matters, because Qt Test rejects a value whose type differs from the
// uint column.
void TestSettingsRecords::charViewSchemes_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<uint>("showFlags");
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("color");
    QTest::newRow("0 outline red") << 0 << 0x4a0c091u << 2 << QColor(255, 0, 0);
    QTest::newRow("0 control lighter red") << 0 << 0x4a0c091u << 6 << QColor(255, 127, 127);
    QTest::newRow("0 target image lighter blue") << 0 << 0x4a0c091u << 30 << QColor(127, 127, 255);
    QTest::newRow("0 selection") << 0 << 0x4a0c091u << 17 << QColor(255, 192, 0);
    QTest::newRow("0 grid translucent") << 0 << 0x4a0c091u << 21 << QColor(0, 0, 255, 32);
    QTest::newRow("1 image alpha 196") << 1 << 0x4a64307u << 1 << QColor(0, 0, 0, 196);
    QTest::newRow("1 others as 0") << 1 << 0x4a64307u << 21 << QColor(0, 0, 255, 32);
    QTest::newRow("2 pale outline") << 2 << 0x4a600a3u << 2 << QColor(255, 85, 85);
    QTest::newRow("2 pale grid opaque") << 2 << 0x4a600a3u << 21 << QColor(85, 85, 255);
    QTest::newRow("2 pale gray") << 2 << 0x4a600a3u << 10 << QColor(192, 192, 195);
    QTest::newRow("3 guides opaque") << 3 << 0x4a64022u << 22 << QColor(0, 0, 255);
    QTest::newRow("7 as 0") << 7 << 0x4a0c091u << 4 << QColor(128, 0, 0);
}

void TestSettingsRecords::charViewSchemes()
{
    QFETCH(int, scheme);
    QFETCH(uint, showFlags);
    QFETCH(int, index);
    QFETCH(QColor, color);
    const QZYVCharViewSettings s(scheme);
    QCOMPARE(s.showFlags, showFlags);
    QCOMPARE(s.guideFlags, 0u);
    // Brightened colours are held in HSV form, so compare the components.
    QCOMPARE(s.colors[index].rgba(), color.rgba());
    // The row itself looks at one colour only; this compares the whole record with scheme 0.
    if (scheme == 7)
        QVERIFY(s == QZYVCharViewSettings(0));
    // Index 1 is the one colour where scheme 1 may differ, so the loop skips it and holds the rest
    // equal to scheme 0.
    if (scheme == 1) {
        QZYVCharViewSettings zero(0);
        for (int i = 0; i < QZYVCharViewSettings::ColorCount; ++i)
            if (i != 1)
                QCOMPARE(s.colors[i], zero.colors[i]);
    }
}

// The rows fit a rule that keeps two thirds of each component's distance from 255, rounded down.
// Black: 255 - 170 = 85. For 0xa0, which is 160, the distance 95 shrinks to 63 and gives 192; for
// 0xa4 the distance 91 shrinks to 60 and gives 195. White has no distance and stays. Alpha is not
// carried over.
void TestSettingsRecords::charViewPaleColor_data()
{
    QTest::addColumn<QColor>("in");
    QTest::addColumn<QColor>("out");
    QTest::newRow("black") << QColor(0, 0, 0) << QColor(85, 85, 85);
    QTest::newRow("white") << QColor(255, 255, 255) << QColor(255, 255, 255);
    QTest::newRow("gray") << QColor(0xa0, 0xa0, 0xa4) << QColor(192, 192, 195);
    QTest::newRow("translucent becomes opaque") << QColor(0, 0, 255, 32) << QColor(85, 85, 255);
}

void TestSettingsRecords::charViewPaleColor()
{
    QFETCH(QColor, in);
    QFETCH(QColor, out);
    QCOMPARE(QZYVCharViewSettings::paleColor(in), out);
}

void TestSettingsRecords::charViewWriteReadAndMissingKeys()
{
    QZYVCharViewSettings pale(2);
    pale.transfer(QStringLiteral("/tool/gedt/bkg"), true);
    QCOMPARE(settingsStore.value(QStringLiteral("/tool/gedt/bkg/char/col/outline")).value<QColor>(),
             QColor(255, 85, 85));
    QCOMPARE(settingsStore.value(QStringLiteral("/tool/gedt/bkg/char/col/grid")).value<QColor>(),
             QColor(85, 85, 255));

    QZYVCharViewSettings read(0);
    // Makes sure the records differ beforehand, so the equality after reading must come from the
    // store.
    QVERIFY(read != pale);
    read.transfer(QStringLiteral("/tool/gedt/bkg"), false);
    QVERIFY(read == pale);

    // Nothing stored: nothing changes.
    QZYVCharViewSettings untouched(1);
    // A missing key keeps the value the record already has; it does not bring back a default.
    // Scheme 1 is used here so that a silent return to scheme 0 would show.
    untouched.transfer(QStringLiteral("/nothing/here"), false);
    QVERIFY(untouched == QZYVCharViewSettings(1));

    QZYVCharViewSettings other(1);
    other.guideFlags = 1;
    QVERIFY(!(other == QZYVCharViewSettings(1)));

    // A text that names a colour converts; one that does not reads as invalid.
    settingsStore.setValue(QStringLiteral("/p/char/col/image"), QStringLiteral("#00ff00"));
    // A key that is present but unusable is not treated like a missing one: this number overwrites
    // the outline colour with an invalid one, and the text "lots" below turns the flags into 0.
    settingsStore.setValue(QStringLiteral("/p/char/col/outline"), 17);
    settingsStore.setValue(QStringLiteral("/p/char/showflags"), QStringLiteral("lots"));
    QZYVCharViewSettings odd(0);
    odd.transfer(QStringLiteral("/p"), false);
    QCOMPARE(odd.colors[1], QColor(0, 255, 0));
    QVERIFY(!odd.colors[2].isValid());
    QCOMPARE(odd.showFlags, 0u);
}

// Index 40 lies outside the colour table. Writing then stores colour 0 under the key, while
// reading leaves the record as it was.
void TestSettingsRecords::charViewTransferColorOutOfRange()
{
    QZYVCharViewSettings s(0);
    s.transferColor(QStringLiteral("/x/col"), 40, true);
    QCOMPARE(settingsStore.value(QStringLiteral("/x/col")).value<QColor>(), s.colors[0]);
    settingsStore.setValue(QStringLiteral("/x/col"), QColor(1, 2, 3));
    const QZYVCharViewSettings before = s;
    s.transferColor(QStringLiteral("/x/col"), 40, false);
    QVERIFY(s == before);
}

// Each setter tested returns whether the value changed: 1000 over the default 1000 gives false,
// 999 gives true.
void TestSettingsRecords::targetOutlineSetters()
{
    QZYVTargetOutlineSettings t;
    QCOMPARE(t.format(), 14);
    QCOMPARE(t.grid(), 1000);
    QCOMPARE(t.tolerance(), 15.0f);
    QCOMPARE(t.showFlags(), 2);
    QVERIFY(!t.setGrid(1000));
    QVERIFY(t.setGrid(999));
    QCOMPARE(t.grid(), 999);
    QVERIFY(t.setTolerance(qQNaN()));
    QVERIFY(t.setTolerance(qQNaN()));  // NaN always differs
    // NaN is unequal even to itself, so a record holding it is not equal to itself until
    // setDefaults() replaces the value.
    QVERIFY(!(t == t));
    t.setDefaults();
    QVERIFY(t == QZYVTargetOutlineSettings());
}

void TestSettingsRecords::targetOutlineRoundTripAndBadText()
{
    QZYVTargetOutlineSettings t;
    t.setFormat(19);
    t.setTolerance(2.5f);
    t.transfer(QStringLiteral("/tool/gedt/func"), true);
    QZYVTargetOutlineSettings read;
    read.transfer(QStringLiteral("/tool/gedt/func"), false);
    QVERIFY(read == t);

    // Text that is not a number reads as 0, not as the default 1000.
    settingsStore.setValue(QStringLiteral("/tool/gedt/func/targetoutline/grid"), QStringLiteral("fine"));
    read.transfer(QStringLiteral("/tool/gedt/func"), false);
    QCOMPARE(read.grid(), 0);
}

// The general signal comes first, followed by the specific one if the key has one. The zoom rate
// has none.
void TestSettingsRecords::uiSettingsSignals_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("signalsSeen");
    QTest::newRow("icon size") << "/IconSize" << QVariant(48)
                               << QStringList{"prefsChanged", "iconChanged"};
    QTest::newRow("flags") << "/Flags" << QVariant(1) << QStringList{"prefsChanged", "markChanged"};
    QTest::newRow("zoom rate") << "/ZoomRate" << QVariant(400) << QStringList{"prefsChanged"};
    QTest::newRow("marker size not a number")
        << "/MarkerSize" << QVariant(QStringLiteral("big"))
        << QStringList{"prefsChanged", "markChanged"};
}

void TestSettingsRecords::uiSettingsSignals()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QStringList, signalsSeen);

    QZYVGlyphEditorUiSettingsObject object;
    // Both start as true so that the reload has to clear them itself. This first reload finds an
    // empty store, so it reports no change yet still marks the object as loaded.
    bool icon = true, mark = true;
    QVERIFY(!object.reloadPrefs(icon, mark));
    QVERIFY(!icon && !mark);
    QVERIFY(object.loaded);

    // Written only after the first reload, so that checkPrefs() has loaded values to compare with
    // and sees exactly one difference.
    settingsStore.setValue(QStringLiteral("/tool/gedt/ui") + key, value);
    QStringList seen;
    connect(&object, &QZYVGlyphEditorUiSettingsObject::prefsChanged, [&] { seen << "prefsChanged"; });
    connect(&object, &QZYVGlyphEditorUiSettingsObject::iconChanged, [&] { seen << "iconChanged"; });
    connect(&object, &QZYVGlyphEditorUiSettingsObject::markChanged, [&] { seen << "markChanged"; });
    object.checkPrefs();
    QCOMPARE(seen, signalsSeen);
    // "big" is read as 0, which differs from the default and so still counts as a change of the
    // marker.
    if (key == "/MarkerSize")
        QCOMPARE(object.prefs.MarkerSize, 0);
}

void TestSettingsRecords::fileSettingsReload()
{
    QZYVFileSettingsObject object;
    QSignalSpy spy(&object, &QZYVFileSettingsObject::prefsChanged);
    QVERIFY(!object.reloadPrefs());
    QVERIFY(object.loaded);
    QCOMPARE(object.prefs.flags, 2);
    QCOMPARE(object.prefs.autosaveTimeout, 300000);
    QVERIFY(object.prefs.chafile.isEmpty());
    QCOMPARE(object.prefs.ocp.tdo, 1.0f);
    QCOMPARE(object.prefs.ocp.tex, 30.0f);
    QCOMPARE(object.prefs.ocp.tol, 15.0f);

    settingsStore.setValue(QStringLiteral("/file/autosave_timeout"), 60000);
    object.checkPrefs();
    QCOMPARE(object.prefs.autosaveTimeout, 60000);
    // The store has not changed since the previous call, so no second signal may follow and the
    // spy stays at 1.
    object.checkPrefs();
    QCOMPARE(spy.count(), 1);

    settingsStore.setValue(QStringLiteral("/file/flags"), 7);
    QVERIFY(object.reloadPrefs());
    QCOMPARE(object.prefs.flags, 7);
    // Removing the key brings back the default 2 in place of the loaded 7. This differs from a
    // bare transfer(), which would keep 7, so the reload has to begin from defaults. QSettings
    // ignores the leading slash, hence the key spelled without it.
    QSettings().remove(QStringLiteral("file/flags"));
    QVERIFY(object.reloadPrefs());
    QCOMPARE(object.prefs.flags, 2);

    clearStore();
    // With a single ocp key stored, the other three fields must each keep their own default.
    settingsStore.setValue(QStringLiteral("/file/ocp_tol"), 20.5f);
    object.reloadPrefs();
    QCOMPARE(object.prefs.ocp.flags, 0u);
    QCOMPARE(object.prefs.ocp.tdo, 1.0f);
    QCOMPARE(object.prefs.ocp.tex, 30.0f);
    QCOMPARE(object.prefs.ocp.tol, 20.5f);
}

void TestSettingsRecords::fileSettingsKeysWritten()
{
    QZYVFileSettings s;
    s.transfer(QStringLiteral("/file"), true);
    QCOMPARE(settingsStore.value(QStringLiteral("/file/flags")).toInt(), 2);
    QCOMPARE(settingsStore.value(QStringLiteral("/file/autosave_timeout")).toInt(), 300000);
    // Needed before the next check, since reading a missing key as text would give an empty string
    // too.
    QVERIFY(settingsStore.contains(QStringLiteral("/file/chafile")));
    QCOMPARE(settingsStore.value(QStringLiteral("/file/chafile")).toString(), QString());
    QCOMPARE(settingsStore.value(QStringLiteral("/file/ocp_flags")).toInt(), 0);
    QCOMPARE(settingsStore.value(QStringLiteral("/file/ocp_tdo")).toFloat(), 1.0f);
    QCOMPARE(settingsStore.value(QStringLiteral("/file/ocp_tex")).toFloat(), 30.0f);
    QCOMPARE(settingsStore.value(QStringLiteral("/file/ocp_tol")).toFloat(), 15.0f);

    // Round trip of a changed record, read into defaults.
    s.flags = 5;
    s.chafile = QStringLiteral("/fonts/std.cha");
    s.ocp.tol = 4.25f;
    // A fresh prefix keeps the defaults written under "/file" out of this round trip.
    s.transfer(QStringLiteral("/other"), true);
    QZYVFileSettings back;
    back.transfer(QStringLiteral("/other"), false);
    QVERIFY(back == s);
}

void TestSettingsRecords::staticObjectsStartUnloaded()
{
    // Nothing before this test reloaded them.
    QVERIFY(!fileSettingsInstance.loaded);
    QVERIFY(!uiSettingsInstance.loaded);
    // The defaults are in place from construction, so the record can be read before any reload.
    QCOMPARE(uiSettingsInstance.prefs.IconSize, 32);
}

GW_QZYV_TEST_MAIN(TestSettingsRecords)
#include "tst_settingsrecords.moc"
