// Characters of an open JJ file: finding by number, stepping to the next or
// previous number, reading the four parts into the handle's read buffers,
// saving its write buffers as a character, deleting.  The parts are moved
// as opaque blocks; only the number, the total size and the box of a
// header are read here.
#pragma once

#include "fontfiles/charfiles/jj_file.h"

#include <cstdint>

// SaveJJChar operations.
enum { JJ_SAVE_REPLACE = 3, JJ_SAVE_NEW = 4, JJ_SAVE_NEXT_FREE = 5 };

// The first entry holding number; 0 or 18.
int32_t GetActJJChar(const JJFile *f, uint32_t number, JJIndexEntry *entry);
// The nearest stored number above (below) *number, which it replaces;
// 0 or 18.
int32_t JJNextChar(const JJFile *f, uint32_t *number, JJIndexEntry *entry);
int32_t JJPreviousChar(const JJFile *f, uint32_t *number, JJIndexEntry *entry);
// Reads the character's parts into f->read (in memory mode: points into
// the data area).  0, 3, 17, 18, 23, 50 or 61.
int32_t GetJJChar(JJFile *f, const JJIndexEntry *entry);
// Saves f->write as the character *number (operation 3 replace or add,
// 4 add only, 5 add under the next free number, handed back).
int32_t SaveJJChar(JJFile *f, int32_t operation, uint32_t *number);
int32_t JJDeleteChar(JJFile *f, uint32_t number);
// Largest stored number, 0 for an empty index.
uint32_t JJMaxNumber(const JJFile *f);
// 1-based index of the entry whose data follows *entry's most closely
// inside the data area (it replaces *entry), or 0.
int32_t JJNextByOffset(const JJFile *f, JJIndexEntry *entry);
// Widens the metrics' font box by the box of a character header.
void JJUpdateFontBox(const JJFile *f, const uint8_t *header, JJFontMetrics *metrics);
