// Tagged directory character file (JJ file): a 16-byte header, a directory
// of tables (FDBL, FOHD, SCAL, FINF, FORT, FOGL, VQDR, VQDT), the handle that
// holds them in memory, and the stream routine rwsjjc that opens, creates,
// saves, closes and removes a file.  Every number of the file goes through
// the handle's four byte-order accessors.
#pragma once

#include "fontfiles/charfiles/jj_char.h"

#include <cstdint>
#include <cstdio>

// Status codes of the JJ file and its character routines.
enum {
    JJ_OK = 0,
    JJ_NOT_FOUND_FILE = 2,
    JJ_SHORT_READ = 3,
    JJ_SHORT_WRITE = 4,
    JJ_OPEN_FAILED = 5,
    JJ_EXISTS = 6,
    JJ_NOT_WRITABLE = 7,
    JJ_NOT_READABLE = 8,
    JJ_REMOVE_FAILED = 9,
    JJ_RENAME_FAILED = 10,
    JJ_NOT_MEMORY_MODE = 16,
    JJ_NO_MEMORY = 17,
    JJ_NO_CHAR = 18,
    JJ_CHAR_EXISTS = 19,
    JJ_LAYOUT_FAILED = 20,
    JJ_EMPTY_PATH = 21,
    JJ_READ_ONLY = 22,
    JJ_SEEK_FAILED = 23,
    JJ_BAD_DIRECTORY = 24,
    JJ_ARRAY_TOO_SMALL = 30,
    JJ_EMPTY_DATA = 50,
    JJ_BAD_WIDTH = 60,
    JJ_BAD_CHAR_SIZE = 61,
    JJ_NO_NUMBER_LEFT = 62,
    JJ_DIFFERS = 9999,
};

// rwsjjc operations.
enum {
    JJ_OP_UPDATE = 1,
    JJ_OP_CREATE = 2,
    JJ_OP_SAVE = 3,
    JJ_OP_READ_ONLY = 4,
    JJ_OP_CLOSE = 6,
    JJ_OP_REMOVE = 7,
};

// Open modes.
enum { JJ_MODE_UPDATE = 1, JJ_MODE_CREATED = 2, JJ_MODE_READ_ONLY = 4 };

// Table slots of the handle: the directory itself, then the tables in
// directory order.
enum {
    JJ_DIR = 0,
    JJ_FDBL,
    JJ_FOHD,
    JJ_SCAL,
    JJ_FINF,
    JJ_FORT,
    JJ_FOGL,
    JJ_VQDR,
    JJ_VQDT,
    JJ_TABLE_SLOTS,
};

enum {
    JJ_HEADER_AND_DIRECTORY = 112,
    JJ_DIRECTORY_LENGTH = 96,
    JJ_FDBL_LENGTH = 8,
    JJ_FOHD_LENGTH = 132,
    JJ_SCAL_LENGTH = 16,
    JJ_FORMAT_VERSION = 259,
    JJ_INDEX_GROWTH = 1200,
    JJ_FINF_CODES = 309,
    JJ_DEFAULT_UNITS = 15000,
};

// FOHD fields.
enum {
    JJ_FOHD_CREATED = 80,
    JJ_FOHD_MODIFIED = 86,
    JJ_FOHD_UNITS = 92,
    JJ_FOHD_COUNT = 128,
};

struct JJTableEntry {
    uint32_t offset;
    uint32_t length;
    uint8_t *data;
    uint32_t capacity;
    uint32_t dir_pos;  // byte of the offset field in the directory
};

// One part of a character: header, contours, points or records.
struct JJPart {
    uint8_t *data;
    uint32_t length;
    uint32_t capacity;
};

enum { JJ_PART_HEADER, JJ_PART_CONTOURS, JJ_PART_POINTS, JJ_PART_RECORDS, JJ_PARTS };

struct JJPartBuffers {
    JJPart part[JJ_PARTS];
};

struct JJFinfItem {
    uint16_t code;
    uint16_t item_class;
    uint32_t value;  // class 0
    uint8_t *data;   // other classes, owned
    uint16_t length;
};

struct JJFontMetrics {
    int32_t units_per_em;
    int32_t line1;
    int32_t line2;
    int32_t line3;  // its FOGL line lies at minus this value
    int16_t value108;
    int16_t value110;
    int32_t xmin;
    int32_t xmax;
    int32_t ymin;
    int32_t ymax;
};

// Byte-order accessors: store or fetch one value at pos and give the
// position behind it.
typedef uint8_t *(*JJPut32Fn)(uint32_t value, uint8_t *pos);
typedef uint8_t *(*JJPut16Fn)(uint16_t value, uint8_t *pos);
typedef const uint8_t *(*JJGet32Fn)(uint32_t *dst, const uint8_t *pos);
typedef const uint8_t *(*JJGet16Fn)(uint16_t *dst, const uint8_t *pos);

struct JJFile {
    int32_t memory_mode;  // 1: the data area is held in table[JJ_VQDT].data
    int32_t open_mode;
    char *path;
    std::FILE *stream;
    uint32_t data_end;
    int32_t char_count;  // -1 while an existing file is being opened
    JJTableEntry table[JJ_TABLE_SLOTS];
    JJPartBuffers read;   // in memory mode these point into the data area
    JJPartBuffers write;
    uint16_t version;
    uint16_t number_width;
    uint16_t third_word;
    uint16_t header_size;
    JJPut32Fn put32;
    JJPut16Fn put16;
    JJGet32Fn get32;
    JJGet16Fn get16;
    JJChar work;
    JJWordArrays *words;  // [0] FORT pairs, [1] FOGL pairs
    JJFinfItem *finf;
    uint16_t finf_count;
    JJFontMetrics metrics;
};

// Value helpers over the accessors.
inline uint32_t JJRead32(const JJFile *f, const uint8_t *p)
{
    uint32_t v;
    f->get32(&v, p);
    return v;
}
inline uint16_t JJRead16(const JJFile *f, const uint8_t *p)
{
    uint16_t v;
    f->get16(&v, p);
    return v;
}

// Installs the accessors for the byte-order word as the host reads it:
// 257 little-endian, anything else big-endian.
void JJSetByteOrder(JJFile *f, uint16_t order_word);

// The date stamped into created and saved files.  Tests set a fixed clock;
// null goes back to the local date.
struct JJDate {
    int16_t day;
    int16_t month;  // 1-12
    int16_t year;   // minus 1900
};
typedef JJDate (*JJClock)();
void JJSetClock(JJClock clock);
// Today's date from the clock set, else the local date; false when the
// local time cannot be had (the date is then 1 January 1970).
bool JJToday(JJDate *date);
void JJStampDate(JJFile *f, uint32_t position);

// operation, memory size and status through pointers to 32-bit integers.
void rwsjjc(const int32_t *operation, JJFile **file, const char *path, const int32_t *memory_size,
            int32_t *status);

// Handle lifecycle.
JJFile *JJFileNew();
int32_t JJFileOpen(JJFile *f, int32_t mode, int32_t memory_size, const char *path);
int32_t JJFileCreate(JJFile *f, const char *path, int32_t memory_size);
// Closes the stream and frees everything the handle owns (not the handle).
void JJFileRelease(JJFile *f);

int32_t JJFileSave(JJFile *f);
int32_t JJLeaveMemoryMode(JJFile *f);

// Placing the tables: characters in front of `needed` move to the end of
// the data area, whose start then becomes the first character's place.
int32_t JJMakeRoomForTables(JJFile *f, uint32_t needed);
// FDBL to VQDR one after another from byte 112 of stream.
int32_t JJWriteTables(JJFile *f, std::FILE *stream);
// Layout check on opening for update, and the rewrites it may run.
int32_t JJCheckLayout(JJFile *f);
int32_t JJRearrange(JJFile *f);
int32_t JJReorganise(JJFile *f);
// Copies length bytes between streams (or within one) in chunks.
int32_t JJCopyBytes(std::FILE *from, uint64_t from_offset, std::FILE *to, uint64_t to_offset,
                    uint32_t length);

// Stream transfers.
int32_t JJWriteTable(const JJTableEntry *entry, std::FILE *stream);
int32_t JJReadBytes(void *buffer, uint32_t length, std::FILE *stream);
int32_t JJWriteBytes(const void *buffer, uint32_t length, std::FILE *stream);
int32_t JJSeek(std::FILE *stream, uint64_t offset);

// Directory and tables.
void JJPutDirectory32(JJFile *f, uint32_t position, uint32_t value);
void JJSetTableOffset(JJFile *f, int slot, uint32_t offset);
int32_t JJNextTable(const JJFile *f, uint32_t offset);
int32_t JJPreviousTable(const JJFile *f, uint32_t offset);
int32_t JJFindTable(const JJFile *f, uint32_t offset);

// Index entry: position in VQDR (0-based), data offset within VQDT, length.
struct JJIndexEntry {
    uint32_t index;
    uint32_t offset;
    uint32_t length;
};

// Reads and writes entry i of the VQDR buffer.
uint32_t JJEntryNumber(const JJFile *f, uint32_t i);
JJIndexEntry JJEntryAt(const JJFile *f, uint32_t i);
void JJSetEntryOffset(JJFile *f, uint32_t i, uint32_t offset);

JJIndexEntry JJFirstByOffset(const JJFile *f);
int32_t JJMoveChar(JJFile *f, JJIndexEntry *entry, uint32_t new_offset, std::FILE *stream);
void JJShiftOffsets(JJFile *f, uint32_t amount);

// Font tables in memory.
void JJSetGlobalLines(JJFile *f);
void JJReadMetrics(JJFile *f);
void JJWriteMetrics(JJFile *f);
void JJSetFdblDefaults(JJFile *f);
uint16_t JJFinfItemClass(uint16_t code);
int32_t JJGrowFinfItems(JJFile *f, uint32_t n);
int32_t JJParseFinf(JJFile *f);
int32_t JJBuildFinf(JJFile *f);
void JJFreeFinfItems(JJFile *f);
int32_t JJReadPairTables(JJFile *f);
int32_t JJBuildPairTables(JJFile *f);

// Character part buffers.
void JJClearPartBuffers(JJPartBuffers *b);
void JJFreePartBuffers(JJPartBuffers *b);
// Grows a part to at least n bytes; 0 or 17.
int32_t JJGrowPart(JJPart *p, uint32_t n);
