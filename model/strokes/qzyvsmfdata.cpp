/*
 * Keeps one element and stroke file pair open and turns its element table into code lists,
 * neighbour codes and characters. Queries call isOpen(true), which opens the files from the
 * settings when none are open. Lists take two walks over the same table: a counting callback gives
 * the size, then an adding callback fills the entries. The callbacks get their state through a
 * void pointer and end a walk by answering non-zero.
 */
#include "model/strokes/qzyvsmfdata.h"

#include "app/qzyvapplication.h"

#include <QFileInfo>

#include <cstdio>

namespace {

const char kSettingsPrefix[] = "/tool/gedt/func";

QZYVSmfData theSmfData;

// Shared by both passes; count is used only by the counting one.
struct EntryFill {
    UCLList *list;
    const zyvselection<unsigned int> *elements;  // null: characters, not references
    uint32_t count;
};

int countCharacter(void *context, int32_t)
{
    ++static_cast<EntryFill *>(context)->count;
    return 0;
}

int countReference(void *context, int32_t, int32_t element)
{
    EntryFill *fill = static_cast<EntryFill *>(context);
    // This test must match the one in addReference, or the list would be sized for a different
    // number of entries.
    if (fill->elements->contains(uint32_t(element)))
        ++fill->count;
    return 0;
}

int addCharacter(void *context, int32_t code)
{
    UCLEntry *e = uclNext(static_cast<EntryFill *>(context)->list);
    // No entry left ends the walk early.
    if (!e)
        return 1;
    uclCodeSetNum(&e->code, uint32_t(code));
    uclGidSetNum(&e->gid, uint32_t(code));
    return 0;
}

int addReference(void *context, int32_t code, int32_t element)
{
    EntryFill *fill = static_cast<EntryFill *>(context);
    if (!fill->elements->contains(uint32_t(element)))
        return 0;
    // A character that refers to the same element twice gets two entries, just as it was counted
    // twice.
    UCLEntry *e = uclNext(fill->list);
    if (!e)
        return 1;
    uclCodeSetNum(&e->code, uint32_t(element));
    uclGidSetNum(&e->gid, uint32_t(code));
    return 0;
}

struct Neighbours {
    int code;
    int previous = -1;
    int next = -1;
};

// Looks for the codes on either side of one that need not be in the table itself. With 10, 20, 30,
// 40 and code 25, previous becomes 10, then 20, and 30 becomes next and stops the walk. The first
// larger code is the nearest only if the table is in ascending order.
int findNeighbours(void *context, int32_t code)
{
    Neighbours *n = static_cast<Neighbours *>(context);
    if (code < n->code) {
        if (n->previous == -1 || n->previous < code)
            n->previous = code;
    } else if (code > n->code) {
        n->next = code;
        return 1;
    }
    return 0;
}

} // namespace

QZYVSmfData::~QZYVSmfData()
{
    close();
}

QZYVSmfData &QZYVSmfData::instance()
{
    return theSmfData;
}

bool QZYVSmfData::readSettings()
{
    QZYVSmfSettings fresh;
    fresh.transfer(QLatin1String(kSettingsPrefix), false);
    // True is returned only for a real change; files already open are not touched here.
    if (fresh == settings)
        return false;
    settings = fresh;
    return true;
}

void QZYVSmfData::checkPrefs()
{
    if (!readSettings())
        return;
    // Closing before the signal means that a receiver asking for data reopens the files with the
    // new settings.
    close();
    emit prefsChanged();
}

bool QZYVSmfData::open(const char *elementPath, const char *strokePath)
{
    // The old pair goes first, so a failed open leaves nothing open. An empty error string marks
    // success further down.
    close();
    QString error;
    if (!elementPath || !*elementPath) {
        error = tr("SMF element file not specified");
    } else if (!strokePath || !*strokePath) {
        error = tr("SMF stroke file not specified");
    } else {
        std::printf("open SMF files \"%s\" and \"%s\"\n", elementPath, strokePath);
        std::fflush(stdout);
        smfFiles = smf_open(elementPath, strokePath);
        if (!smfFiles)
            error = tr("Failed to open SMF files \"%1\" and \"%2\"")
                        .arg(QString::fromLocal8Bit(elementPath),
                             QString::fromLocal8Bit(strokePath));
    }
    if (!error.isEmpty())
        QZYVApplication::message(QStringLiteral("[ERROR] %1.").arg(error), true);
    return smfFiles != nullptr;
}

void QZYVSmfData::close()
{
    if (!smfFiles)
        return;
    // The paths belong to the open pair, so they are printed before it is closed.
    std::printf("close SMF files \"%s\" and \"%s\"\n",
                smfFiles->elem_path ? smfFiles->elem_path : "",
                smfFiles->stroke_path ? smfFiles->stroke_path : "");
    std::fflush(stdout);
    smf_close(&smfFiles);
    smfFiles = nullptr;
}

bool QZYVSmfData::openFromSettings()
{
    readSettings();
    return open(settings.elementFile(), settings.strokeFile());
}

bool QZYVSmfData::isOpen(bool openNow)
{
    // After a failed open the pointer stays null, so each later call with openNow tries again and
    // reports the error again.
    if (!smfFiles && openNow)
        openFromSettings();
    return smfFiles != nullptr;
}

bool QZYVSmfData::isActive()
{
    readSettings();
    return (settings.flags() & QZYVSmfSettings::smfActive) != 0;
}

QString QZYVSmfData::description(int sortFlags)
{
    readSettings();
    return QFileInfo(QString::fromLocal8Bit(settings.elementFile())).fileName() +
           ((sortFlags & 2) ? tr("; sorted by glyph") : tr("; sorted by element"));
}

int QZYVSmfData::forEachCharacter(const smf_data *smf, void *context, CharacterFunction function)
{
    // Null data counts as an empty table, which lets callers walk without checking whether the
    // open succeeded.
    if (!smf || !smf->elems)
        return 0;
    for (int32_t i = 0; i < smf->nelem; ++i)
        if (int answer = function(context, smf->elems[i].code))
            return answer;
    return 0;
}

int QZYVSmfData::forEachElementRef(const smf_data *smf, void *context,
                                   ElementRefFunction function)
{
    if (!smf || !smf->elems)
        return 0;
    for (int32_t i = 0; i < smf->nelem; ++i) {
        const smf_element &e = smf->elems[i];
        // An element without references is skipped, and a non-zero answer leaves both loops at
        // once.
        for (int32_t r = 0; e.refs && r < e.nrefs; ++r)
            if (int answer = function(context, e.code, e.refs[r].stroke_id))
                return answer;
    }
    return 0;
}

void QZYVSmfData::fillEntries(UCLList *list, uint32_t count, int sortFlags,
                              const zyvselection<unsigned int> *elements)
{
    // With nothing to add, or when the count cannot be set, the list is left without filling or
    // sorting.
    if (count == 0 || uclSetCount(list, count) != 0)
        return;
    EntryFill fill{list, elements, 0};
    uclRewind(list);
    // The walk chosen here must be the one that produced count.
    if (elements)
        forEachElementRef(smfFiles, &fill, addReference);
    else
        forEachCharacter(smfFiles, &fill, addCharacter);
    uclTruncate(list);
    uclSetCodeType(list, UCLNumType, 4);
    uclSetGidType(list, UCLNumType, 4);
    uclSetFlags(list, UCL_FILLED, 2);
    uclSort(list, uint32_t(sortFlags));
}

void QZYVSmfData::fillElementCodes(UCLList *list, int sortFlags)
{
    if (!list)
        return;
    uclFree(list);
    // The answer can be ignored: after a failed open the walk counts 0 and fillEntries returns at
    // once.
    isOpen(true);
    EntryFill counter{list, nullptr, 0};
    forEachCharacter(smfFiles, &counter, countCharacter);
    fillEntries(list, counter.count, sortFlags, nullptr);
}

void QZYVSmfData::fillElementGlyphs(UCLList *list, const zyvselection<unsigned int> &elements,
                                    int sortFlags)
{
    if (!list)
        return;
    uclFree(list);
    isOpen(true);
    EntryFill counter{list, &elements, 0};
    forEachElementRef(smfFiles, &counter, countReference);
    fillEntries(list, counter.count, sortFlags, &elements);
}

void QZYVSmfData::neighbourCodes(int code, int *previous, int *next)
{
    Neighbours n;
    n.code = code;
    // A negative code, or files that cannot be opened, leaves both neighbours at -1.
    if (code >= 0 && isOpen(true))
        forEachCharacter(smfFiles, &n, findNeighbours);
    if (previous)
        *previous = n.previous;
    if (next)
        *next = n.next;
}

smf_char *QZYVSmfData::loadCharacter(int code)
{
    // The code is tested first, so a negative one never opens the files.
    if (code < 0 || !isOpen(true))
        return nullptr;
    int32_t status = 0;
    return smf_char_new(smfFiles, code, &status);
}
