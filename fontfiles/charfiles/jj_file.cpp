// JJ file: byte order, handle lifecycle, opening, creating and rwsjjc.
#include "fontfiles/charfiles/jj_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Opens, creates and releases JJ files behind a JJFile handle, with rwsjjc choosing the action by
// operation code. Opening picks the byte order, checks the directory against the file size,
// rebuilds it in a fixed 112-byte form, then loads the tables and unpacks them into the handle.
// Creating lays out minimal tables and saves them at once. The order matters: words can be decoded
// only after the byte order is set, and buffers are sized from the parsed directory. A step that
// fails may leave the handle partly filled, and rwsjjc then releases it.
uint8_t *put32_le(uint32_t v, uint8_t *p)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
    return p + 4;
}

uint8_t *put16_le(uint16_t v, uint8_t *p)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    return p + 2;
}

const uint8_t *get32_le(uint32_t *d, const uint8_t *p)
{
    *d = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    return p + 4;
}

const uint8_t *get16_le(uint16_t *d, const uint8_t *p)
{
    *d = (uint16_t)(p[0] | p[1] << 8);
    return p + 2;
}

uint8_t *put32_be(uint32_t v, uint8_t *p)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
    return p + 4;
}

uint8_t *put16_be(uint16_t v, uint8_t *p)
{
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
    return p + 2;
}

const uint8_t *get32_be(uint32_t *d, const uint8_t *p)
{
    *d = (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
    return p + 4;
}

const uint8_t *get16_be(uint16_t *d, const uint8_t *p)
{
    *d = (uint16_t)(p[0] << 8 | p[1]);
    return p + 2;
}

// Shared by all handles; while it is null, dates come from the system clock.
JJClock g_clock = nullptr;

// The order must match the table slots from JJ_FDBL to JJ_VQDT, because tag k is paired with slot
// JJ_FDBL + k. Only four bytes are compared or written; the fifth is the string's terminator.
const char kTags[8][5] = {"FDBL", "FOHD", "SCAL", "FINF", "FORT", "FOGL", "VQDR", "VQDT"};

// Size of the open stream, or -1.
int64_t stream_size(std::FILE *s)
{
    if (std::fseek(s, 0, SEEK_END) != 0)
        return -1;
    long n = std::ftell(s);
    return n < 0 ? -1 : (int64_t)n;
}

// Opens the stream and sets the byte order. Trial opens come first so that an existing, missing,
// unreadable or unwritable file each gets its own status. Once path and stream are stored the
// handle owns them, so a later failure here leaves them for JJFileRelease.
int32_t open_stream(JJFile *f, int32_t mode, const char *path)
{
    if (!path || !*path)
        return JJ_EMPTY_PATH;
    std::FILE *probe = std::fopen(path, "rb");
    if (mode == JJ_MODE_CREATED) {
        if (probe) {
            std::fclose(probe);
            return JJ_EXISTS;
        }
    } else {
        if (!probe)
            return errno == ENOENT ? JJ_NOT_FOUND_FILE : JJ_NOT_READABLE;
        std::fclose(probe);
        if (mode == JJ_MODE_UPDATE) {
            probe = std::fopen(path, "r+b");
            if (!probe)
                return JJ_NOT_WRITABLE;
            std::fclose(probe);
        }
    }
    const char *how = mode == JJ_MODE_CREATED     ? "w+b"
                      : mode == JJ_MODE_READ_ONLY ? "rb"
                      : mode == JJ_MODE_UPDATE    ? "r+b"
                                                  : nullptr;
    std::FILE *s = how ? std::fopen(path, how) : nullptr;
    if (!s)
        return JJ_OPEN_FAILED;
    size_t n = std::strlen(path) + 1;
    char *copy = static_cast<char *>(std::malloc(n));
    if (!copy) {
        std::fclose(s);
        return JJ_NO_MEMORY;
    }
    std::memcpy(copy, path, n);
    f->memory_mode = 0;
    f->open_mode = mode;
    f->path = copy;
    f->stream = s;
    // 257 is 0x0101, two equal bytes, so copying the word in the host's own order gives the same
    // value on any machine. A new file keeps this default.
    uint16_t order = 257;
    if (mode != JJ_MODE_CREATED) {
        uint8_t b[2];
        if (JJSeek(s, 2))
            return JJ_SEEK_FAILED;
        if (JJReadBytes(b, 2, s))
            return JJ_SHORT_READ;
        std::memcpy(&order, b, 2);
    }
    JJSetByteOrder(f, order);
    return 0;
}

// Entries of the directory as read, into the table slots.  A file is
// untrusted: FDBL, FOHD, VQDR and VQDT must lie behind the directory and
// every table inside the file.
int32_t parse_directory(JJFile *f, const uint8_t *dir, uint32_t dir_len, int64_t file_size)
{
    // Entries of 12 bytes (tag, offset, length) start at byte 16. Unknown tags are passed over,
    // and a repeated tag overwrites the earlier entry. A table that is not listed keeps the
    // handle's zero offset, which fails the checks below if the table is required.
    for (uint32_t p = 16; p + 12 <= dir_len; p += 12) {
        for (int k = 0; k < 8; ++k) {
            if (std::memcmp(dir + p, kTags[k], 4) == 0) {
                JJTableEntry &t = f->table[JJ_FDBL + k];
                t.offset = JJRead32(f, dir + p + 4);
                t.length = JJRead32(f, dir + p + 8);
            }
        }
    }
    const JJTableEntry *t = f->table;
    if (t[JJ_FDBL].offset < dir_len || t[JJ_FDBL].length < JJ_FDBL_LENGTH ||
        t[JJ_FOHD].offset < dir_len || t[JJ_FOHD].length < JJ_FOHD_LENGTH ||
        t[JJ_VQDR].offset < dir_len || t[JJ_VQDT].offset < dir_len)
        return JJ_BAD_DIRECTORY;
    // The sum is taken in 64 bits so that a large offset plus length cannot wrap round and pass.
    // Empty tables may have any offset here.
    for (int k = JJ_FDBL; k <= JJ_VQDT; ++k)
        if (t[k].length && (uint64_t)t[k].offset + t[k].length > (uint64_t)file_size)
            return JJ_BAD_DIRECTORY;
    // Pair tables must fit the 16-bit capacity of the word arrays.
    if (t[JJ_FORT].length / 4 > 32767 || t[JJ_FOGL].length / 4 > 32767)
        return JJ_BAD_DIRECTORY;
    return 0;
}

// The handle's own 112-byte directory: the first 12 bytes of the read one
// (or a fresh head), 96, then the eight entries in fixed order.
int32_t build_directory(JJFile *f, const uint8_t *head)
{
    uint8_t *d = static_cast<uint8_t *>(std::calloc(1, JJ_HEADER_AND_DIRECTORY));
    if (!d)
        return JJ_NO_MEMORY;
    // Copying the old head keeps its order word, which must agree with the put functions used for
    // the entries below.
    if (head) {
        std::memcpy(d, head, 12);
    } else {
        d[0] = 'J';
        d[1] = 'J';
        f->put16(257, d + 2);
        f->put32(0, d + 4);
        f->put32(f->data_end, d + 8);
    }
    f->put32(JJ_DIRECTORY_LENGTH, d + 12);
    for (int k = 0; k < 8; ++k) {
        uint8_t *e = d + 16 + 12 * k;
        std::memcpy(e, kTags[k], 4);
        JJTableEntry &t = f->table[JJ_FDBL + k];
        f->put32(t.offset, e + 4);
        f->put32(t.length, e + 8);
        // Points at the entry's offset field, where JJSetTableOffset patches it later. For FORT, k
        // is 4, so the field is at 16 + 48 + 4 = 68.
        t.dir_pos = 16 + 12 * k + 4;
    }
    std::free(f->table[JJ_DIR].data);
    f->table[JJ_DIR].data = d;
    f->table[JJ_DIR].offset = 0;
    f->table[JJ_DIR].length = JJ_HEADER_AND_DIRECTORY;
    f->table[JJ_DIR].capacity = JJ_HEADER_AND_DIRECTORY;
    return 0;
}

int32_t alloc_tables(JJFile *f)
{
    // The loop stops before JJ_VQDT: character data stays in the file unless a memory size was
    // asked for.
    for (int k = JJ_FDBL; k < JJ_VQDT; ++k) {
        JJTableEntry &t = f->table[k];
        if (!t.length)
            continue;
        // The index gets spare room beyond its length. If the sum wraps round 32 bits it comes out
        // smaller than the length, which the next test catches.
        uint32_t size = t.length + (k == JJ_VQDR ? JJ_INDEX_GROWTH : 0);
        if (size < t.length)
            return JJ_NO_MEMORY;
        std::free(t.data);
        t.data = static_cast<uint8_t *>(std::calloc(1, size));
        t.capacity = t.data ? size : 0;
        if (!t.data)
            return JJ_NO_MEMORY;
        // These defaults survive only in a new file; on opening, read_tables overwrites the
        // table's bytes.
        if (k == JJ_SCAL) {
            if (size >= 6)
                f->put16(15000, t.data + 4);
            if (size >= 8)
                f->put16(15000, t.data + 6);
        }
    }
    return 0;
}

int32_t read_tables(JJFile *f)
{
    for (int k = JJ_FDBL; k < JJ_VQDT; ++k) {
        JJTableEntry &t = f->table[k];
        if (!t.length)
            continue;
        if (JJSeek(f->stream, t.offset))
            return JJ_SEEK_FAILED;
        if (JJReadBytes(t.data, t.length, f->stream))
            return JJ_SHORT_READ;
    }
    return 0;
}

// The offset is kept, so the slot still counts when tables are searched by position.
void drop_table(JJTableEntry *t)
{
    std::free(t->data);
    t->data = nullptr;
    t->length = 0;
    t->capacity = 0;
}

// Holding the data area in memory is optional. With a size of 1000 and a table of 4000 bytes, or
// when the allocation fails, the result is still 0, memory_mode stays off and the data stays in
// the file. Only a failed seek or read is reported.
int32_t load_data_area(JJFile *f, int32_t size)
{
    JJTableEntry &t = f->table[JJ_VQDT];
    if (size <= 0 || (uint32_t)size < t.length)
        return 0;
    uint8_t *area = static_cast<uint8_t *>(std::calloc(1, (size_t)size));
    if (!area)
        return 0;
    int32_t st = 0;
    if (t.length) {
        if (JJSeek(f->stream, t.offset))
            st = JJ_SEEK_FAILED;
        else if (JJReadBytes(area, t.length, f->stream))
            st = JJ_SHORT_READ;
    }
    if (st) {
        std::free(area);
        return st;
    }
    // The handle takes the buffer and switches to memory mode only after the whole table has been
    // read.
    t.data = area;
    t.capacity = (uint32_t)size;
    f->memory_mode = 1;
    return 0;
}

}  // namespace

// 257 selects little-endian and any other value big-endian. The setting affects later conversions
// only; bytes already in the tables are not converted.
void JJSetByteOrder(JJFile *f, uint16_t order_word)
{
    if (order_word == 257) {
        f->put32 = put32_le;
        f->put16 = put16_le;
        f->get32 = get32_le;
        f->get16 = get16_le;
    } else {
        f->put32 = put32_be;
        f->put16 = put16_be;
        f->get32 = get32_be;
        f->get16 = get16_be;
    }
}

void JJSetClock(JJClock clock)
{
    g_clock = clock;
}

// When no local time is available, date still holds the fallback of 1 January 70, so a caller that
// ignores the result has a defined value.
bool JJToday(JJDate *date)
{
    if (g_clock) {
        *date = g_clock();
        return true;
    }
    std::time_t now = std::time(nullptr);
    std::tm *t = std::localtime(&now);
    *date = JJDate{1, 1, 70};
    if (!t)
        return false;
    date->day = (int16_t)t->tm_mday;
    // tm counts months from 0 and years from 1900: March 2024 arrives as 2 and 124, and is stored
    // as 3 and 124.
    date->month = (int16_t)(t->tm_mon + 1);
    date->year = (int16_t)t->tm_year;
    return true;
}

// Writes day, month and year as three words, six bytes in all, into the FOHD table in memory.
// Nothing is written when the table is absent or too short.
void JJStampDate(JJFile *f, uint32_t position)
{
    JJTableEntry &t = f->table[JJ_FOHD];
    if (!t.data || position + 6 > t.length)
        return;
    JJDate d;
    JJToday(&d);
    uint8_t *p = t.data + position;
    p = f->put16((uint16_t)d.day, p);
    p = f->put16((uint16_t)d.month, p);
    f->put16((uint16_t)d.year, p);
}

int32_t JJSeek(std::FILE *stream, uint64_t offset)
{
    // fseek takes a long, which is 32 bits on some platforms; a larger offset would change its
    // value in the cast.
    if (!stream || offset > (uint64_t)LONG_MAX)
        return JJ_SEEK_FAILED;
    return std::fseek(stream, (long)offset, SEEK_SET) == 0 ? 0 : JJ_SEEK_FAILED;
}

int32_t JJReadBytes(void *buffer, uint32_t length, std::FILE *stream)
{
    uint8_t *p = static_cast<uint8_t *>(buffer);
    while (length > 0) {
        // Pieces stay within 2^31 - 1 bytes. A length of 3000000000 is read as 2147483647 and then
        // 852516353 bytes. Length 0 reads nothing and succeeds.
        size_t piece = length > 2147483647u ? 2147483647u : length;
        if (std::fread(p, 1, piece, stream) != piece)
            return JJ_SHORT_READ;
        p += piece;
        length -= (uint32_t)piece;
    }
    return 0;
}

int32_t JJWriteBytes(const void *buffer, uint32_t length, std::FILE *stream)
{
    const uint8_t *p = static_cast<const uint8_t *>(buffer);
    while (length > 0) {
        size_t piece = length > 2147483647u ? 2147483647u : length;
        if (std::fwrite(p, 1, piece, stream) != piece)
            return JJ_SHORT_WRITE;
        p += piece;
        length -= (uint32_t)piece;
    }
    return 0;
}

// A table of length 0 may have null data; it only moves the stream position. Otherwise the buffer
// must hold the full length.
int32_t JJWriteTable(const JJTableEntry *entry, std::FILE *stream)
{
    if (JJSeek(stream, entry->offset))
        return JJ_SEEK_FAILED;
    if (entry->length && (!entry->data || entry->capacity < entry->length))
        return JJ_SHORT_WRITE;
    return JJWriteBytes(entry->data, entry->length, stream);
}

// Changes only the directory in memory; the file gets it when that table is written. Positions
// outside the directory are ignored.
void JJPutDirectory32(JJFile *f, uint32_t position, uint32_t value)
{
    if (f->table[JJ_DIR].data && position + 4 <= f->table[JJ_DIR].length)
        f->put32(value, f->table[JJ_DIR].data + position);
}

// Keeps the slot and its directory entry in step, so offsets should be moved through here. It
// needs dir_pos, which build_directory sets.
void JJSetTableOffset(JJFile *f, int slot, uint32_t offset)
{
    f->table[slot].offset = offset;
    JJPutDirectory32(f, f->table[slot].dir_pos, offset);
}

// Finds the lowest offset above the given one and below data_end, or -1. On a tie the first slot
// wins: in a new file FINF, FORT and FOGL all start at 268, so searching from 252 gives FINF.
int32_t JJNextTable(const JJFile *f, uint32_t offset)
{
    int32_t best = -1;
    for (int k = JJ_FDBL; k <= JJ_VQDT; ++k) {
        uint32_t o = f->table[k].offset;
        if (o > offset && o < f->data_end && (best < 0 || o < f->table[best].offset))
            best = k;
    }
    return best;
}

// Finds the highest offset below the given one, or -1. Here the last slot wins a tie, the reverse
// of JJNextTable: in a new file, searching from 284 gives FOGL, the one of the three at 268 that
// has bytes.
int32_t JJPreviousTable(const JJFile *f, uint32_t offset)
{
    int32_t best = -1;
    for (int k = JJ_FDBL; k <= JJ_VQDT; ++k) {
        uint32_t o = f->table[k].offset;
        if (o >= 27 && o < offset && (best < 0 || o >= f->table[best].offset))
            best = k;
    }
    return best;
}

int32_t JJFindTable(const JJFile *f, uint32_t offset)
{
    for (int k = JJ_FDBL; k <= JJ_VQDT; ++k)
        if (f->table[k].offset == offset)
            return k;
    return -1;
}

JJFile *JJFileNew()
{
    // Zeroed memory lets JJFileRelease run on a handle that is only partly built.
    JJFile *f = static_cast<JJFile *>(std::calloc(1, sizeof(JJFile)));
    if (!f)
        return nullptr;
    f->metrics.units_per_em = JJ_DEFAULT_UNITS;
    f->metrics.line1 = 10000;
    f->metrics.line2 = 7000;
    f->metrics.line3 = 3750;
    f->words = NewJJWordArrays();
    if (!f->words || GrowJJWordArrays(&f->words[1], 4)) {
        JJFileRelease(f);
        std::free(f);
        return nullptr;
    }
    JJSetByteOrder(f, 257);
    return f;
}

// Frees what the handle owns but not the handle itself, which the caller frees. Nothing is saved
// first.
void JJFileRelease(JJFile *f)
{
    if (!f)
        return;
    if (f->stream)
        std::fclose(f->stream);
    f->stream = nullptr;
    std::free(f->path);
    f->path = nullptr;
    for (int k = 0; k < JJ_TABLE_SLOTS; ++k)
        drop_table(&f->table[k]);
    // In memory mode the read buffers are cleared rather than freed, so memory_mode must keep its
    // value until this choice is made.
    if (f->memory_mode)
        JJClearPartBuffers(&f->read);
    else
        JJFreePartBuffers(&f->read);
    JJFreePartBuffers(&f->write);
    FreeJJChar(&f->work);
    JJFreeFinfItems(f);
    if (f->words) {
        FreeJJWordArrays(f->words);
        std::free(f->words);
        f->words = nullptr;
    }
    f->memory_mode = 0;
}

int32_t JJFileOpen(JJFile *f, int32_t mode, int32_t memory_size, const char *path)
{
    // Stays -1 until the index has been checked against the count.
    f->char_count = -1;
    int32_t st = open_stream(f, mode, path);
    if (st)
        return st;
    int64_t size = stream_size(f->stream);
    if (size < 0)
        return JJ_SEEK_FAILED;
    uint8_t b[4];
    if (JJSeek(f->stream, 12))
        return JJ_SEEK_FAILED;
    if (JJReadBytes(b, 4, f->stream))
        return JJ_SHORT_READ;
    // The word at byte 12 is the length of the entries alone, so 96 gives 96 + 16 = 112. The
    // 64-bit sum cannot wrap, and the file size bounds the allocation.
    uint64_t dir_len = (uint64_t)JJRead32(f, b) + 16;
    if (dir_len > (uint64_t)size)
        return JJ_SHORT_READ;
    uint8_t *dir = static_cast<uint8_t *>(std::malloc((size_t)dir_len));
    if (!dir)
        return JJ_NO_MEMORY;
    st = JJSeek(f->stream, 0);
    if (!st && JJReadBytes(dir, (uint32_t)dir_len, f->stream))
        st = JJ_SHORT_READ;
    if (!st)
        st = parse_directory(f, dir, (uint32_t)dir_len, size);
    if (!st) {
        // Read before the temporary directory is freed, and needed by JJNextTable as its upper
        // limit.
        f->data_end = JJRead32(f, dir + 8);
        st = build_directory(f, dir);
    }
    std::free(dir);
    if (st)
        return st;
    if ((st = alloc_tables(f)) || (st = read_tables(f)))
        return st;

    const uint8_t *fdbl = f->table[JJ_FDBL].data;
    f->version = JJRead16(f, fdbl);
    f->number_width = JJRead16(f, fdbl + 2);
    f->third_word = JJRead16(f, fdbl + 4);
    f->header_size = JJRead16(f, fdbl + 6);
    if (f->number_width != 4 && f->number_width != 2)
        return JJ_BAD_WIDTH;
    // A character header is read as header_size bytes and decoded up to
    // number width + 24.
    if (f->header_size < f->number_width + 24)
        return JJ_BAD_DIRECTORY;
    uint32_t count = JJRead32(f, f->table[JJ_FOHD].data + JJ_FOHD_COUNT);
    // Each index entry takes number_width + 8 bytes: with a width of 4, 100 characters need 1200
    // bytes. The product is taken in 64 bits so that a huge count cannot wrap.
    if ((uint64_t)count * (f->number_width + 8u) > f->table[JJ_VQDR].length)
        return JJ_BAD_DIRECTORY;
    f->char_count = (int32_t)count;
    JJReadMetrics(f);

    if (mode == JJ_MODE_UPDATE) {
        JJStampDate(f, JJ_FOHD_MODIFIED);
        if (JJCheckLayout(f))
            return JJ_LAYOUT_FAILED;
        std::fflush(f->stream);
    }
    // Fewer than 5 bytes count as no FINF table, and the parsing is skipped.
    if (f->table[JJ_FINF].length < 5) {
        drop_table(&f->table[JJ_FINF]);
    } else {
        if ((st = JJGrowFinfItems(f, JJ_FINF_CODES)) || (st = JJParseFinf(f)))
            return st;
    }
    if (f->table[JJ_FORT].length < 4)
        drop_table(&f->table[JJ_FORT]);
    if (f->table[JJ_FOGL].length < 4)
        drop_table(&f->table[JJ_FOGL]);
    if ((st = JJReadPairTables(f)))
        return st;
    // The fixed lines follow the metrics whatever the table held.
    JJSetGlobalLines(f);
    // The raw pair tables are let go only after JJReadPairTables has run; their lengths become 0
    // while their offsets stay.
    drop_table(&f->table[JJ_FORT]);
    drop_table(&f->table[JJ_FOGL]);
    if (memory_size > 0)
        return load_data_area(f, memory_size);
    return 0;
}

int32_t JJFileCreate(JJFile *f, const char *path, int32_t memory_size)
{
    int32_t st = open_stream(f, JJ_MODE_CREATED, path);
    if (st)
        return st;
    // Offset and length of each table in tag order, packed without gaps after the 112-byte
    // directory: 112 + 8 = 120, 120 + 132 = 252, and so on up to 296, which is also data_end.
    static const uint32_t layout[8][2] = {{112, 8},  {120, 132}, {252, 16}, {268, 0},
                                          {268, 0},  {268, 16},  {284, 12}, {296, 0}};
    for (int k = 0; k < 8; ++k) {
        f->table[JJ_FDBL + k].offset = layout[k][0];
        f->table[JJ_FDBL + k].length = layout[k][1];
    }
    f->data_end = 296;
    f->char_count = 0;
    if ((st = build_directory(f, nullptr)) || (st = alloc_tables(f)))
        return st;
    if (memory_size > 0) {
        uint8_t *area = static_cast<uint8_t *>(std::calloc(1, (size_t)memory_size));
        // Without the area the file is still created, with its data kept on disk.
        if (area) {
            f->table[JJ_VQDT].data = area;
            f->table[JJ_VQDT].capacity = (uint32_t)memory_size;
            f->memory_mode = 1;
        }
    }
    std::memset(f->table[JJ_FOHD].data, ' ', 80);
    JJStampDate(f, JJ_FOHD_CREATED);
    JJSetGlobalLines(f);
    JJSetFdblDefaults(f);
    std::memset(f->table[JJ_VQDR].data, 0, 12);
    if ((st = JJWriteTable(&f->table[JJ_DIR], f->stream)) || (st = JJFileSave(f)))
        return st;
    // The index was given 12 bytes so that it would be allocated and saved. With no characters its
    // length in use goes back to 0, while the buffer and its capacity remain.
    f->table[JJ_VQDR].length = 0;
    return 0;
}

// Single entry point for handles. A null operation or file returns without setting status. Opening
// and creating overwrite *file, so a handle already held there must be closed first.
void rwsjjc(const int32_t *operation, JJFile **file, const char *path, const int32_t *memory_size,
            int32_t *status)
{
    if (!operation || !file)
        return;
    int32_t op = *operation;
    int32_t size = memory_size ? *memory_size : 0;
    switch (op) {
    case JJ_OP_UPDATE:
    case JJ_OP_READ_ONLY:
    case JJ_OP_CREATE: {
        JJFile *f = JJFileNew();
        *file = f;
        int32_t st;
        if (!f)
            st = JJ_NO_MEMORY;
        else if (op == JJ_OP_CREATE)
            st = JJFileCreate(f, path, size);
        else
            st = JJFileOpen(f, op == JJ_OP_UPDATE ? JJ_MODE_UPDATE : JJ_MODE_READ_ONLY, size,
                            path);
        // A failed open or create frees the handle and nulls the caller's pointer, so there is
        // nothing left to close.
        if (st && f) {
            JJFileRelease(f);
            std::free(f);
            *file = nullptr;
        }
        if (status)
            *status = st;
        break;
    }
    case JJ_OP_SAVE:
        // With a null handle, status keeps its earlier value.
        if (*file && status)
            *status = JJFileSave(*file);
        else if (*file)
            JJFileSave(*file);
        break;
    case JJ_OP_CLOSE:
    case JJ_OP_REMOVE: {
        JJFile *f = *file;
        if (f) {
            // The stream is closed before the file is removed, since some platforms refuse to
            // delete an open file, and nulled so that JJFileRelease does not close it again. The
            // path must be used before that call frees it. Table changes held in memory need
            // JJ_OP_SAVE beforehand, as closing does not write them.
            if (f->stream)
                std::fclose(f->stream);
            f->stream = nullptr;
            if (op == JJ_OP_REMOVE && f->open_mode != JJ_MODE_READ_ONLY && f->path)
                std::remove(f->path);
            JJFileRelease(f);
            std::free(f);
            *file = nullptr;
        }
        if (status)
            *status = 0;
        break;
    }
    // An unknown operation leaves both the handle and status unchanged.
    default:
        break;
    }
}
