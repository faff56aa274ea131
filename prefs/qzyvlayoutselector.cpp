/*
 * Lets the user pick an encoding table and one of its code columns, and remembers both. The path
 * comes from a collector chosen by the kind of widget passed in, and the columns come from reading
 * the table at that path. updateItem() ties the two together: it takes the path first, then
 * refills the column combo from it, so the stored copies follow what is shown. Each table read
 * pairs readTable() with chaFreeTable(), on failure as well as on success.
 */
#include "prefs/qzyvlayoutselector.h"

#include "app/qzyvsettingsstore.h"
#include "fontfiles/codes/cha_table.h"
#include "prefs/qzyvpathcolcombo.h"
#include "prefs/qzyvpathcoledit.h"
#include "prefs/qzyvpathcolmemory.h"
#include "prefs/qzyvpathselstandard.h"
#include "prefs/qzyvpathutils.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Each pair is a column keyword followed by its label. No text stands on both sides, which lets
// codeKeyLabel() translate in either direction without being told which; new pairs must keep to
// that.
const char *const kCodeKeys[][2] = {
    {"ANNum", "ANSI-Number"},        {"QDNum", "QuickDraw-Number"},
    {"PSNum", "PostScript-Number"},  {"ANNumLat1", "PC-West"},
    {"QDNumLat1", "MAC-West"},       {"ANNumLat2", "PC-East"},
    {"QDNumLat2", "MAC-East"},       {"ANNumGr", "PC-Greek"},
    {"QDNumGr", "MAC-Greek"},        {"ANNumTu", "PC-Turkish"},
    {"QDNumTu", "MAC-Turkish"},      {"ANNumCy", "PC-Cyrillic"},
    {"QDNumCy", "MAC-Cyrillic"},     {"ANNumHe", "PC-Hebrew"},
    {"QDNumHe", "MAC-Hebrew"},       {"ANNumBa", "PC-Baltic"},
    {"QDNumRo", "MAC-Romanian"},     {"ANNumSym", "PC-Symbol"},
    {"QDNumSym", "MAC-Symbol"},      {"ANNumKazahk", "PC-Kazahk"},
    {"QDNumKazahk", "MAC-Kazahk"},   {"ANNumUzbek", "PC-Uzbek"},
    {"QDNumUzbek", "MAC-Uzbek"}};

const char kDefaultCodeKey[] = "PSNum";

// Reads the table at path into a freshly cleared record; the caller frees
// it with chaFreeTable whatever the result.
int32_t readTable(const QString &path, ChaTable *table)
{
    // Clearing precedes the empty-path return because callers pass the record to chaFreeTable()
    // even then.
    chaInitTable(table);
    if (path.isEmpty())
        return CHA_NO_FILE;
    return chaReadTable(path.toLocal8Bit().constData(), table);
}

int findExact(const QComboBox *combo, const QString &text)
{
    return text.isEmpty() ? -1 : combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

} // namespace

// Tries both halves of each pair in one pass: "PSNum" gives "PostScript-Number", and
// "PostScript-Number" gives "PSNum".
QString codeKeyLabel(const QString &text)
{
    for (const auto &pair : kCodeKeys) {
        if (text == QLatin1String(pair[0]))
            return QString::fromLatin1(pair[1]);
        if (text == QLatin1String(pair[1]))
            return QString::fromLatin1(pair[0]);
    }
    return QString();
}

QString defaultCodeKey()
{
    return QString::fromLatin1(kDefaultCodeKey);
}

// Works in labels while searching the combo and turns the chosen label back into a keyword at the
// end. For a table with the columns QDNum and PSNum and a codeKey of "ANNum", the first search
// fails, codeKey becomes "PSNum", and entry 1 is selected.
void fillCodeKeyCombo(QComboBox *combo, const QString &path, QString &codeKey)
{
    if (!combo)
        return;
    combo->clear();
    ChaTable table;
    if (readTable(path, &table) != CHA_OK) {
        chaFreeTable(&table);
        codeKey.clear();
        return;
    }
    const int16_t columns = chaGetNoOfKeys(table);
    for (int16_t i = 0; i < columns; ++i) {
        // Columns whose keyword is missing from kCodeKeys are left out, so a combo index is not a
        // column index in the table.
        const char *keyword = chaGetKeyNameAt(table, i);
        const QString label = keyword ? codeKeyLabel(QString::fromLatin1(keyword)) : QString();
        if (!label.isEmpty())
            combo->addItem(label);
    }
    chaFreeTable(&table);

    // An empty or unknown codeKey has an empty label, which findExact() answers with -1, so it
    // takes the same fallback as a column the table lacks.
    int index = findExact(combo, codeKeyLabel(codeKey));
    if (index < 0) {
        codeKey = defaultCodeKey();
        index = findExact(combo, codeKeyLabel(codeKey));
    }
    if (index < 0 && combo->count() > 0)
        index = 0;
    if (index < 0) {
        codeKey.clear();
        return;
    }
    combo->setCurrentIndex(index);
    codeKey = codeKeyLabel(combo->itemText(index));
}

// The tests run from the file to the column, so the first failure decides the code. An empty
// codeKey skips the column test and a readable table then gives 0.
int checkEncodingFile(const QString &path, const QString &codeKey)
{
    if (!pathExists(path))
        return 1;
    ChaTable table;
    if (readTable(path, &table) != CHA_OK) {
        chaFreeTable(&table);
        return 2;
    }
    int result = 0;
    if (!codeKey.isEmpty() && chaGetKeyType(table, codeKey.toLatin1().constData()) < 0)
        result = 3;
    chaFreeTable(&table);
    return result;
}

// The type of pathWidget decides where paths are kept; a null or other widget falls through to
// memory mode. The collector must exist before the closing addPath() and updateItem(), which fill
// it and then load the columns.
QZYVLayoutSelector::QZYVLayoutSelector(QObject *parent, QWidget *pathWidget,
                                       QComboBox *codeKeyCombo, const QString &key,
                                       const QString &codeKey, const QString &encodingPath)
    : QZYVDialogItem(parent, key)
    , m_patterns{QStringLiteral("*.cha"), QStringLiteral("*")}
    , m_titles{tr("ZYV++ encoding files"), tr("All files")}
    , m_codeKeyCombo(codeKeyCombo)
    , m_codeKey(codeKey)
    , m_encodingPath(encodingPath)
{
    if (m_codeKeyCombo) {
        m_codeKeyCombo->setEditable(false);
        connect(m_codeKeyCombo, QOverload<int>::of(&QComboBox::activated), this,
                &QZYVDialogItem::triggered);
    }
    // The collector gets a key of its own below this item's, so its entries stay apart from
    // "/chapath" and "/codekey".
    const QString collectorKey = key + QStringLiteral("/chasel");
    if (QLineEdit *edit = qobject_cast<QLineEdit *>(pathWidget)) {
        m_collector = new QZYVPathColEdit(this, edit, m_patterns, m_titles, 0, collectorKey,
                                          encodingPath);
    } else if (QComboBox *combo = qobject_cast<QComboBox *>(pathWidget)) {
        m_collector = new QZYVPathColCombo(this, combo, m_patterns, m_titles, 0, collectorKey,
                                           encodingPath);
        connect(m_collector, &QZYVDialogItem::triggered, this, &QZYVDialogItem::OnSelect);
    } else {
        m_collector = new QZYVPathColMemory(this, m_patterns, m_titles,
                                            QZYVPathSelector::AllEntries, collectorKey,
                                            encodingPath);
        m_memoryMode = true;
    }
    m_collector->addPath(encodingPath, true);
    updateItem(true);
}

// Outside memory mode the collector is asked each time. An empty answer is returned as it is but
// leaves m_encodingPath alone, so storedChaPath() can still give the last path that was selected.
QString QZYVLayoutSelector::chaPath()
{
    if (m_memoryMode || !m_collector)
        return m_encodingPath;
    const QString path = m_collector->selectedPath();
    if (!path.isEmpty())
        m_encodingPath = path;
    return path;
}

// Without a combo the stored keyword is the answer. With one, an empty selection gives an empty
// string and m_codeKey keeps its value.
QString QZYVLayoutSelector::codeKey()
{
    if (!m_codeKeyCombo)
        return m_codeKey;
    if (m_codeKeyCombo->currentIndex() < 0)
        return QString();
    const QString key = codeKeyLabel(m_codeKeyCombo->currentText());
    if (!key.isEmpty())
        m_codeKey = key;
    return key;
}

void QZYVLayoutSelector::setChaPath(const QString &path, bool refresh)
{
    if (m_collector)
        m_collector->addPath(path, refresh);
    if (refresh)
        updateItem(true);
}

int QZYVLayoutSelector::pathCount()
{
    return m_collector ? m_collector->pathCount() : 0;
}

void QZYVLayoutSelector::updateItem(bool)
{
    // Called for its side effect of bringing m_encodingPath up to date, which is needed even when
    // there is no column combo.
    if (m_collector)
        chaPath();
    if (m_codeKeyCombo) {
        fillCodeKeyCombo(m_codeKeyCombo, chaPath(), m_codeKey);
        m_codeKey = codeKey();
    }
}

// The base class and then checkSettingsClass() come first; when the check refuses, neither the
// collector nor the two keys are touched.
void QZYVLayoutSelector::transferSettings(bool write)
{
    QZYVDialogItem::transferSettings(write);
    if (!checkSettingsClass(write))
        return;
    const QString pathKey = m_key + QStringLiteral("/chapath");
    const QString codeKeyKey = m_key + QStringLiteral("/codekey");
    if (write) {
        if (m_collector)
            m_collector->transferSettings(true);
        settingsStore.setValue(pathKey, m_encodingPath);
        settingsStore.setValue(codeKeyKey, codeKey());
        return;
    }
    if (m_collector)
        m_collector->transferSettings(false);
    updateItem(true);
    m_encodingPath = settingsStore.value(pathKey, m_encodingPath).toString();
    m_codeKey = settingsStore.value(codeKeyKey, m_codeKey).toString();
}

// Takes over the other selector's entries, then its current path, then its code column. The column
// comes last because the combo is filled from the table at the new path.
void QZYVLayoutSelector::assign(QZYVLayoutSelector &other)
{
    // Assigning to itself would empty the list before it could be copied.
    if (&other == this)
        return;
    if (m_collector && other.m_collector) {
        // With AllEntries the other collector's walk yields its whole list, not just the
        // selection. Its flags are put back before chaPath() asks it for the selected path.
        const unsigned oldFlags = other.m_collector->flags();
        other.m_collector->addFlags(QZYVPathSelector::AllEntries, false);
        m_collector->removePath(QZYVPathCollector::RemoveAll, QString(), true);
        m_collector->browsePaths(other.m_collector, true);
        other.m_collector->setFlags(oldFlags, false);
    }
    const QString path = other.chaPath();
    if (!m_collector || m_memoryMode) {
        m_encodingPath = path;
    } else {
        // Removing and adding the path again puts it last and selects it. With a combo, entries a,
        // b, c and b current in the other selector become a, c, b here, with b current.
        m_collector->removePath(QZYVPathCollector::RemoveGiven, path, false);
        m_collector->addPath(path, true);
        m_encodingPath = m_collector->selectedPath();
    }
    m_codeKey = other.codeKey();
    if (m_codeKeyCombo) {
        fillCodeKeyCombo(m_codeKeyCombo, m_encodingPath, m_codeKey);
        m_codeKey = codeKey();
    }
}

void QZYVLayoutSelector::removeEntry(int mode)
{
    if (m_collector) {
        m_collector->removePath(mode, QString(), true);
        // In memory mode chaPath() returns m_encodingPath without asking the collector, so the
        // remaining path is fetched here before updateItem() reads the table.
        if (m_memoryMode)
            m_encodingPath = m_collector->selectedPath();
    }
    updateItem(true);
}

void QZYVLayoutSelector::OnBrowse()
{
    if (m_collector) {
        // The chooser uses this selector's patterns and starts from the stored path. Being passed
        // as a source, its paths are checked against the collector's own filter as well.
        QZYVPathSelStandard chooser(nullptr, m_patterns, m_titles, QZYVPathSelector::SeveralPaths,
                                    QString(), m_encodingPath);
        m_collector->browsePaths(&chooser, true);
    } else {
        QZYVPathSelStandard chooser(nullptr, m_patterns, m_titles, 0, QString(), m_encodingPath);
        const QString path = chooser.selectedPath();
        if (!path.isEmpty())
            m_encodingPath = path;
    }
    updateItem(true);
    emit triggered();
}

void QZYVLayoutSelector::OnRemove()
{
    removeEntry(QZYVPathCollector::RemoveCurrent);
    emit triggered();
}

void QZYVLayoutSelector::OnClear()
{
    removeEntry(QZYVPathCollector::RemoveAll);
    emit triggered();
}
