// String-to-SID table: one owned copy of each distinct string, identified by
// a SID counted from 1 in order of first sight; lookups both ways.
#pragma once

#include <cstddef>
#include <cstdint>

struct sidtab_entry {
    char *string;   // the table's own copy
    uint32_t sid;
};

struct sidtab {
    sidtab_entry *pSIList;   // first nsorted sorted by string, then the tail
    sidtab_entry *pSIListR;  // the sorted front ordered by SID
    size_t linfos;           // entries allocated
    size_t ninfos;           // entries in use
    size_t nsorted;          // sorted front (and reverse list) length
    uint32_t sidnext;        // SID of the next new string
};

// No SID.
const uint32_t SIDTAB_NONE = 0xFFFFFFFFu;

sidtab *sidtab_new();
void sidtab_init(sidtab *table);
void sidtab_free(sidtab *table);
void sidtab_delete(sidtab **table);
int sidtab_grow(sidtab *table);
int sidtab_add(sidtab *table, const char *string, uint32_t sid);
uint32_t sidtab_find_sid(const sidtab *table, const char *string);
const char *sidtab_find_string(const sidtab *table, uint32_t sid);
uint32_t sidtab_get_sid(sidtab *table, const char *string);
const char *sidtab_intern(sidtab *table, const char *string);
int sidtab_compare_sids(const sidtab *table, uint32_t a, uint32_t b);
void sidtab_sort(sidtab *table);
void sidtab_build_reverse(sidtab *table);
size_t sidtab_count(const sidtab *table);
void sidtab_dump(const sidtab *table);

// Entry comparators: a key string (the const char * itself) against
// an entry, and two entries by SID; the sort of an entry list by string.
int sidtab_compare_strings(const void *key, const void *entry);
int sidtab_compare_entry_sids(const void *a, const void *b);
void sidtab_sort_entries(sidtab_entry *entries, size_t n);
