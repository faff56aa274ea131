// String-to-SID table.
#include "outline/sid_table.h"


#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kNotDefined[] = ".si.not.defined.";

int compare_entry_strings(const void *a, const void *b)
{
    return std::strcmp(static_cast<const sidtab_entry *>(a)->string,
                       static_cast<const sidtab_entry *>(b)->string);
}

char *copy_string(const char *s)
{
    size_t n = std::strlen(s) + 1;
    char *c = static_cast<char *>(std::malloc(n));
    if (c)
        std::memcpy(c, s, n);
    return c;
}

}  // namespace

int sidtab_compare_strings(const void *key, const void *entry)
{
    return std::strcmp(static_cast<const char *>(key),
                       static_cast<const sidtab_entry *>(entry)->string);
}

int sidtab_compare_entry_sids(const void *a, const void *b)
{
    // Compared rather than subtracted, because an unsigned difference squeezed into an int can get
    // the wrong sign: 0x80000001 minus 0 would come out negative although the first SID is larger.
    uint32_t x = static_cast<const sidtab_entry *>(a)->sid;
    uint32_t y = static_cast<const sidtab_entry *>(b)->sid;
    return x < y ? -1 : (x > y ? 1 : 0);
}

void sidtab_sort_entries(sidtab_entry *entries, size_t n)
{
    if (entries && n > 1)
        std::qsort(entries, n, sizeof *entries, compare_entry_strings);
}

sidtab *sidtab_new()
{
    // sidtab_init ignores null, so a failed allocation simply comes back as null.
    sidtab *t = static_cast<sidtab *>(std::malloc(sizeof(sidtab)));
    sidtab_init(t);
    return t;
}

void sidtab_init(sidtab *table)
{
    if (!table)
        return;
    table->pSIList = nullptr;
    table->pSIListR = nullptr;
    table->linfos = 0;
    table->ninfos = 0;
    table->nsorted = 0;
    table->sidnext = 1;
}

void sidtab_free(sidtab *table)
{
    if (!table)
        return;
    // Strings are freed through pSIList alone: the reverse list holds copies of the same pointers,
    // and freeing through it as well would release each string twice.
    if (table->pSIList)
        for (size_t i = 0; i < table->ninfos; ++i)
            std::free(table->pSIList[i].string);
    std::free(table->pSIList);
    std::free(table->pSIListR);
    // Back to the empty state, so the table can be filled again and SIDs restart at 1.
    sidtab_init(table);
}

void sidtab_delete(sidtab **table)
{
    if (!table || !*table)
        return;
    sidtab_free(*table);
    std::free(*table);
    *table = nullptr;
}

// Adds room for 16 entries at a time (0, 16, 32, ...). The first call passes a null list to
// realloc, which then acts as malloc. Returns 2 without a table and 1 without memory; in the
// latter case the old list and linfos stay as they were.
int sidtab_grow(sidtab *table)
{
    if (!table)
        return 2;
    size_t n = table->linfos + 16;
    void *p = std::realloc(table->pSIList, n * sizeof(sidtab_entry));
    if (!p)
        return 1;
    table->pSIList = static_cast<sidtab_entry *>(p);
    table->linfos = n;
    return 0;
}

// Appends to the unsorted tail, so the sorted front stays valid for binary search. Duplicates are
// not looked for here; sidtab_get_sid does that before calling.
int sidtab_add(sidtab *table, const char *string, uint32_t sid)
{
    if (!table || !string)
        return 2;
    while (table->ninfos >= table->linfos)
        if (sidtab_grow(table))
            return 1;
    // The copy is made before ninfos moves, so a failed allocation leaves no entry without a
    // string.
    char *copy = copy_string(string);
    if (!copy)
        return 1;
    table->pSIList[table->ninfos].string = copy;
    table->pSIList[table->ninfos].sid = sid;
    ++table->ninfos;
    return 0;
}

uint32_t sidtab_find_sid(const sidtab *table, const char *string)
{
    if (!table || !table->pSIList || !string)
        return SIDTAB_NONE;
    // Binary search covers just the sorted front; entries added since the last sort are found by
    // the linear scan behind it. The search must compare as the sort did, by strcmp.
    if (table->nsorted) {
        const void *e = std::bsearch(string, table->pSIList, table->nsorted, sizeof(sidtab_entry),
                                     sidtab_compare_strings);
        if (e)
            return static_cast<const sidtab_entry *>(e)->sid;
    }
    for (size_t i = table->nsorted; i < table->ninfos; ++i)
        if (std::strcmp(table->pSIList[i].string, string) == 0)
            return table->pSIList[i].sid;
    return SIDTAB_NONE;
}

const char *sidtab_find_string(const sidtab *table, uint32_t sid)
{
    if (!table)
        return kNotDefined;
    if (table->pSIListR && table->nsorted) {
        // The comparator reads the SID alone, so the key needs no string.
        sidtab_entry key = {nullptr, sid};
        const void *e = std::bsearch(&key, table->pSIListR, table->nsorted, sizeof(sidtab_entry),
                                     sidtab_compare_entry_sids);
        if (e)
            return static_cast<const sidtab_entry *>(e)->string;
    }
    // Entries past nsorted are not looked up in the reverse list, so they are scanned in pSIList
    // itself. The pointer returned is the table's own copy: sorting or growing moves entries but
    // not the text, so it holds until sidtab_free.
    if (table->pSIList)
        for (size_t i = table->nsorted; i < table->ninfos; ++i)
            if (table->pSIList[i].sid == sid)
                return table->pSIList[i].string;
    return kNotDefined;
}

// Returns the known SID or assigns the next one: in a new table "a", "b", "a" give 1, 2, 1. A null
// table or string gives SIDTAB_NONE.
uint32_t sidtab_get_sid(sidtab *table, const char *string)
{
    uint32_t sid = sidtab_find_sid(table, string);
    if (sid != SIDTAB_NONE)
        return sid;
    if (!table || !string)
        return SIDTAB_NONE;
    sid = table->sidnext;
    if (sidtab_add(table, string, sid))
        return SIDTAB_NONE;
    // Advanced after the add has succeeded, so a failed add uses up no SID.
    ++table->sidnext;
    // Keeps the linear scans short: the 257th unsorted entry triggers a sort of the whole list.
    if (table->ninfos - table->nsorted > 256)
        sidtab_sort(table);
    return sid;
}

const char *sidtab_intern(sidtab *table, const char *string)
{
    uint32_t sid = sidtab_get_sid(table, string);
    if (sid == SIDTAB_NONE)
        return kNotDefined;
    return sidtab_find_string(table, sid);
}

// Orders by text, not by number. Two SIDs without an entry both resolve to the placeholder and so
// compare equal.
int sidtab_compare_sids(const sidtab *table, uint32_t a, uint32_t b)
{
    return std::strcmp(sidtab_find_string(table, a), sidtab_find_string(table, b));
}

void sidtab_sort(sidtab *table)
{
    if (!table || !table->pSIList)
        return;
    if (table->ninfos > table->nsorted) {
        sidtab_sort_entries(table->pSIList, table->ninfos);
        table->nsorted = table->ninfos;
    }
    // Rebuilt after the string sort, when nsorted equals ninfos, so both lists cover the same
    // entries.
    sidtab_build_reverse(table);
}

void sidtab_build_reverse(sidtab *table)
{
    if (!table)
        return;
    std::free(table->pSIListR);
    table->pSIListR = nullptr;
    if (table->linfos == 0)
        return;
    // The copied entries share their string pointers with pSIList, which remains the owner.
    table->pSIListR = static_cast<sidtab_entry *>(std::malloc(table->linfos * sizeof(sidtab_entry)));
    if (!table->pSIListR)
        return;
    if (table->ninfos)
        std::memcpy(table->pSIListR, table->pSIList, table->ninfos * sizeof(sidtab_entry));
    std::qsort(table->pSIListR, table->ninfos, sizeof(sidtab_entry), sidtab_compare_entry_sids);
}

size_t sidtab_count(const sidtab *table)
{
    return table ? table->ninfos : 0;
}

void sidtab_dump(const sidtab *table)
{
    std::printf("Begin string to sid lookup table dump:\n");
    if (table) {
        std::printf("pSIList = 0x%08x\n", (unsigned)(uintptr_t)table->pSIList);
        std::printf("pSIListR = 0x%08x\n", (unsigned)(uintptr_t)table->pSIListR);
        std::printf("linfos = %u\n", (unsigned)table->linfos);
        std::printf("ninfos = %u\n", (unsigned)table->ninfos);
        std::printf("nsorted = %u\n", (unsigned)table->nsorted);
        std::printf("sidnext = %lu\n", (unsigned long)table->sidnext);
    }
    std::printf("Begin normal string to sid lookup list:\n");
    if (table && table->pSIList)
        for (size_t i = 0; i < table->ninfos; ++i)
            std::printf("#%u, sid = %lu, string = \"%s\"\n", (unsigned)i,
                        (unsigned long)table->pSIList[i].sid, table->pSIList[i].string);
    std::printf("End normal string to sid lookup list.\n");
    std::printf("Begin reverse string to sid lookup list:\n");
    if (table && table->pSIListR)
        for (size_t i = 0; i < table->nsorted; ++i)
            std::printf("#%u, sid = %lu, string = \"%s\"\n", (unsigned)i,
                        (unsigned long)table->pSIListR[i].sid, table->pSIListR[i].string);
    std::printf("End reverse string to sid lookup list.\n");
    std::printf("End string to sid lookup table dump.\n");
}
