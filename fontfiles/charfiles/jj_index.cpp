// JJ file: the character index and single characters.
#include "fontfiles/charfiles/jj_index.h"

#include <cstdlib>
#include <cstring>

namespace {

// Finds, reads, saves and deletes single characters through the VQDR index, an unsorted array
// searched from end to end. Reading checks an entry against the data area and splits the character
// into a header and three parts. Saving takes the parts from the handle's write buffers, picks an
// index slot and a data place, and stores both in memory or in the file; if memory runs short it
// leaves memory mode and goes on in the file. Any move of the data area makes earlier entries
// stale, so saving works its entry out again before writing.
uint32_t entry_size(const JJFile *f)
{
    return f->number_width + 8u;
}

uint32_t part_sum(const JJPartBuffers &b)
{
    uint64_t n = 0;
    for (const JJPart &p : b.part)
        n += p.length;
    // Held at the maximum instead of wrapping, so an oversized sum cannot shrink to a small value
    // that matches the header.
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)n;
}

// The parts behind the header in the file: each length at least 4 and
// within what the entry leaves.
int32_t read_char_file(JJFile *f, const JJIndexEntry *e)
{
    JJPart *parts = f->read.part;
    for (JJPart &p : f->read.part)
        p.length = 0;
    if (e->length < f->header_size)
        return JJ_BAD_CHAR_SIZE;
    if (JJGrowPart(&parts[JJ_PART_HEADER], f->header_size))
        return JJ_NO_MEMORY;
    uint64_t at = (uint64_t)f->table[JJ_VQDT].offset + e->offset;
    if (JJSeek(f->stream, at))
        return JJ_SEEK_FAILED;
    if (JJReadBytes(parts[JJ_PART_HEADER].data, f->header_size, f->stream))
        return JJ_SHORT_READ;
    parts[JJ_PART_HEADER].length = f->header_size;
    // The header repeats the character's length behind its number, and it must agree with the
    // index.
    if (JJRead32(f, parts[JJ_PART_HEADER].data + f->number_width) != e->length)
        return JJ_BAD_CHAR_SIZE;
    uint32_t used = f->header_size;
    for (int k = JJ_PART_CONTOURS; k <= JJ_PART_RECORDS; ++k) {
        uint8_t b[4];
        if (e->length - used < 4)
            return JJ_BAD_CHAR_SIZE;
        if (JJReadBytes(b, 4, f->stream))
            return JJ_SHORT_READ;
        uint32_t n = JJRead32(f, b);
        // A part's length counts its own 4 bytes and may not pass what is left. With an entry of
        // 100 bytes and a header of 40, the first part can have 4 to 60 bytes. This also keeps
        // used from passing e->length.
        if (n < 4 || n > e->length - used)
            return JJ_BAD_CHAR_SIZE;
        if (JJGrowPart(&parts[k], n))
            return JJ_NO_MEMORY;
        // Steps back over the length word, because the part buffer holds the whole part including
        // that word.
        if (JJSeek(f->stream, at + used))
            return JJ_SEEK_FAILED;
        if (JJReadBytes(parts[k].data, n, f->stream))
            return JJ_SHORT_READ;
        parts[k].length = n;
        used += n;
    }
    return used == e->length ? 0 : JJ_BAD_CHAR_SIZE;
}

// Copies nothing: the parts point into the data area and hold only until it moves or is freed.
// GetJJChar has already checked that the entry lies inside it.
int32_t read_char_memory(JJFile *f, const JJIndexEntry *e)
{
    JJClearPartBuffers(&f->read);
    if (e->length < f->header_size)
        return JJ_BAD_CHAR_SIZE;
    uint8_t *base = f->table[JJ_VQDT].data + e->offset;
    if (JJRead32(f, base + f->number_width) != e->length)
        return JJ_BAD_CHAR_SIZE;
    JJPart *parts = f->read.part;
    parts[JJ_PART_HEADER].data = base;
    parts[JJ_PART_HEADER].length = f->header_size;
    uint32_t used = f->header_size;
    for (int k = JJ_PART_CONTOURS; k <= JJ_PART_RECORDS; ++k) {
        if (e->length - used < 4)
            return JJ_BAD_CHAR_SIZE;
        uint32_t n = JJRead32(f, base + used);
        if (n < 4 || n > e->length - used)
            return JJ_BAD_CHAR_SIZE;
        parts[k].data = base + used;
        parts[k].length = n;
        used += n;
    }
    return used == e->length ? 0 : JJ_BAD_CHAR_SIZE;
}

// Fills in the number, checks the write parts and chooses where the character goes, without
// touching the index or the data.
int32_t prepare_entry(JJFile *f, int32_t op, uint32_t *number, JJIndexEntry *entry)
{
    if (op == JJ_SAVE_NEXT_FREE) {
        // Takes one above the highest number and does not fill holes: 1, 2 and 7 give 8. With
        // 2-byte numbers 65535 is the last one given.
        uint32_t top = JJMaxNumber(f);
        if (top >= 4294967294u || (f->number_width == 2 && top >= 65535))
            return JJ_NO_NUMBER_LEFT;
        *number = top + 1;
    }
    JJPart &h = f->write.part[JJ_PART_HEADER];
    if (!h.data || h.length < f->header_size)
        return JJ_BAD_CHAR_SIZE;
    // The number goes into the header here; write_char later copies it from there into the index,
    // already in the file's byte order.
    if (f->number_width == 2)
        f->put16((uint16_t)*number, h.data);
    else
        f->put32(*number, h.data);
    uint32_t size = JJRead32(f, h.data + f->number_width);
    // The parts must be what the header says they are.
    if (size != part_sum(f->write))
        return JJ_BAD_CHAR_SIZE;
    JJIndexEntry found;
    if (op == JJ_SAVE_NEXT_FREE || GetActJJChar(f, *number, &found)) {
        entry->index = (uint32_t)f->char_count;
        entry->offset = f->table[JJ_VQDT].length;
    } else {
        if (op == JJ_SAVE_NEW)
            return JJ_CHAR_EXISTS;
        *entry = found;
        JJIndexEntry next = found;
        // A replacement stays in place unless it would run into the next character. With the old
        // one at 100 and the next at 150, 50 bytes fit, while 60 go to the end. The last character
        // by offset may grow where it is.
        if (JJNextByOffset(f, &next) && (uint64_t)found.offset + size > next.offset)
            entry->offset = f->table[JJ_VQDT].length;
    }
    entry->length = size;
    return 0;
}

// Grows in steps of 1200 bytes, which is 120 entries with 2-byte numbers or 100 with 4-byte ones.
// On failure the old buffer and capacity stay valid.
int32_t grow_index(JJFile *f)
{
    JJTableEntry &t = f->table[JJ_VQDR];
    uint64_t need = (uint64_t)(f->char_count + 1) * entry_size(f);
    uint64_t cap = t.capacity;
    while (cap < need)
        cap += JJ_INDEX_GROWTH;
    if (cap == t.capacity)
        return 0;
    if (cap > 0xFFFFFFFFu)
        return JJ_NO_MEMORY;
    uint8_t *d = static_cast<uint8_t *>(std::realloc(t.data, (size_t)cap));
    if (!d)
        return JJ_NO_MEMORY;
    std::memset(d + t.capacity, 0, (size_t)(cap - t.capacity));
    t.data = d;
    t.capacity = (uint32_t)cap;
    return 0;
}

// Expects room to be there already: a slot in the index buffer and, in memory mode, enough
// capacity in the data area.
int32_t write_char(JJFile *f, const JJIndexEntry *e)
{
    if (f->open_mode == JJ_MODE_READ_ONLY)
        return JJ_READ_ONLY;
    JJTableEntry &dt = f->table[JJ_VQDT];
    if (f->memory_mode) {
        uint8_t *p = dt.data + e->offset;
        for (const JJPart &part : f->write.part) {
            std::memcpy(p, part.data, part.length);
            p += part.length;
        }
    }
    uint32_t w = f->number_width;
    uint8_t *slot = f->table[JJ_VQDR].data + (size_t)e->index * entry_size(f);
    std::memcpy(slot, f->write.part[JJ_PART_HEADER].data, w);
    f->put32(e->length, f->put32(e->offset, slot + w));
    // An index equal to the count means a new character; a replacement leaves count and table
    // length alone.
    if (e->index == (uint32_t)f->char_count) {
        f->char_count++;
        f->table[JJ_VQDR].length += entry_size(f);
    }
    if (!f->memory_mode) {
        // The data goes to the file before the index entry that points at it.
        if (JJSeek(f->stream, (uint64_t)dt.offset + e->offset))
            return JJ_SEEK_FAILED;
        for (const JJPart &part : f->write.part)
            if (JJWriteBytes(part.data, part.length, f->stream))
                return JJ_SHORT_WRITE;
        if (JJSeek(f->stream, (uint64_t)f->table[JJ_VQDR].offset + (uint64_t)e->index * entry_size(f)))
            return JJ_SEEK_FAILED;
        if (JJWriteBytes(slot, entry_size(f), f->stream))
            return JJ_SHORT_WRITE;
    }
    // The area only grows here; a shorter replacement leaves unused bytes behind it.
    if ((uint64_t)e->offset + e->length > dt.length) {
        dt.length = e->offset + e->length;
        f->data_end = dt.offset + dt.length;
    }
    JJUpdateFontBox(f, f->write.part[JJ_PART_HEADER].data, &f->metrics);
    f->put32((uint32_t)f->char_count, f->table[JJ_FOHD].data + JJ_FOHD_COUNT);
    return 0;
}

// Updates the directory buffer only; the callers write it to the file.
void put_directory_lengths(JJFile *f)
{
    JJPutDirectory32(f, f->table[JJ_VQDR].dir_pos, f->table[JJ_VQDR].offset);
    JJPutDirectory32(f, f->table[JJ_VQDR].dir_pos + 4, f->table[JJ_VQDR].length);
    JJPutDirectory32(f, f->table[JJ_VQDT].dir_pos, f->table[JJ_VQDT].offset);
    JJPutDirectory32(f, f->table[JJ_VQDT].dir_pos + 4, f->table[JJ_VQDT].length);
    JJPutDirectory32(f, 8, f->data_end);
}

}  // namespace

int32_t GetActJJChar(const JJFile *f, uint32_t number, JJIndexEntry *entry)
{
    for (int32_t i = 0; i < f->char_count; ++i) {
        if (JJEntryNumber(f, (uint32_t)i) == number) {
            *entry = JJEntryAt(f, (uint32_t)i);
            return 0;
        }
    }
    return JJ_NO_CHAR;
}

// Looks for the smallest number above the given one; starting from 0 gives the first character. If
// there is none, number and entry stay unchanged.
int32_t JJNextChar(const JJFile *f, uint32_t *number, JJIndexEntry *entry)
{
    if (*number >= 4294967294u)
        return JJ_NO_CHAR;
    int32_t best = -1;
    uint32_t best_number = 0;
    for (int32_t i = 0; i < f->char_count; ++i) {
        uint32_t n = JJEntryNumber(f, (uint32_t)i);
        if (n > *number && (best < 0 || n < best_number)) {
            best = i;
            best_number = n;
            // No other number can lie closer, so the search can stop.
            if (n == *number + 1)
                break;
        }
    }
    if (best < 0)
        return JJ_NO_CHAR;
    *number = best_number;
    *entry = JJEntryAt(f, (uint32_t)best);
    return 0;
}

int32_t JJPreviousChar(const JJFile *f, uint32_t *number, JJIndexEntry *entry)
{
    // Number 0 is passed over in this direction, so nothing can come before 1.
    if (*number <= 1)
        return JJ_NO_CHAR;
    int32_t best = -1;
    uint32_t best_number = 0;
    for (int32_t i = 0; i < f->char_count; ++i) {
        uint32_t n = JJEntryNumber(f, (uint32_t)i);
        if (n < *number && n > 0 && (best < 0 || n > best_number)) {
            best = i;
            best_number = n;
            if (n == *number - 1)
                break;
        }
    }
    if (best < 0)
        return JJ_NO_CHAR;
    *number = best_number;
    *entry = JJEntryAt(f, (uint32_t)best);
    return 0;
}

// The sum is taken in 64 bits so that a large offset cannot wrap and pass the range check.
int32_t GetJJChar(JJFile *f, const JJIndexEntry *entry)
{
    const JJTableEntry &dt = f->table[JJ_VQDT];
    if (dt.length == 0)
        return JJ_EMPTY_DATA;
    if ((uint64_t)entry->offset + entry->length > dt.length)
        return JJ_NO_CHAR;
    return f->memory_mode ? read_char_memory(f, entry) : read_char_file(f, entry);
}

// Gives 0 for an empty index, so the first number handed out is 1.
uint32_t JJMaxNumber(const JJFile *f)
{
    uint32_t top = 0;
    for (int32_t i = 0; i < f->char_count; ++i) {
        uint32_t n = JJEntryNumber(f, (uint32_t)i);
        if (n > top)
            top = n;
    }
    return top;
}

// Returns the entry's index plus one, keeping 0 free for no successor. Entries at the same offset
// or outside the data area do not count.
int32_t JJNextByOffset(const JJFile *f, JJIndexEntry *entry)
{
    int32_t best = -1;
    JJIndexEntry found = *entry;
    for (int32_t i = 0; i < f->char_count; ++i) {
        JJIndexEntry e = JJEntryAt(f, (uint32_t)i);
        if (e.offset > entry->offset && e.offset < f->table[JJ_VQDT].length &&
            (best < 0 || e.offset < found.offset)) {
            best = i;
            found = e;
        }
    }
    if (best < 0)
        return 0;
    *entry = found;
    return best + 1;
}

// Signed 16-bit limits times an unsigned 16-bit factor: -120 with factor 25 gives -3000. Even the
// extreme products fit in 32 bits. The box only widens, so replacing or deleting a character does
// not shrink it.
void JJUpdateFontBox(const JJFile *f, const uint8_t *header, JJFontMetrics *m)
{
    const uint8_t *p = header + f->number_width;
    int32_t s = JJRead16(f, p + 22);
    int32_t xmin = (int16_t)JJRead16(f, p + 14) * s;
    int32_t xmax = (int16_t)JJRead16(f, p + 16) * s;
    int32_t ymin = (int16_t)JJRead16(f, p + 18) * s;
    int32_t ymax = (int16_t)JJRead16(f, p + 20) * s;
    if (xmin < m->xmin)
        m->xmin = xmin;
    if (xmax > m->xmax)
        m->xmax = xmax;
    if (ymin < m->ymin)
        m->ymin = ymin;
    if (ymax > m->ymax)
        m->ymax = ymax;
}

// Stays in memory mode while the data fits the capacity, and then writes nothing to the file.
// Otherwise the work continues in the file, with FOHD and the directory following the character.
int32_t SaveJJChar(JJFile *f, int32_t op, uint32_t *number)
{
    if (f->open_mode == JJ_MODE_READ_ONLY)
        return JJ_READ_ONLY;
    JJIndexEntry entry;
    int32_t st = prepare_entry(f, op, number, &entry);
    if (st)
        return st;
    if (entry.index == (uint32_t)f->char_count && grow_index(f)) {
        // Leaving memory mode saves the file and frees the data area, which may give the index the
        // memory it needs.
        if ((st = JJLeaveMemoryMode(f)))
            return st;
        if (grow_index(f))
            return JJ_NO_MEMORY;
    }
    JJTableEntry &dt = f->table[JJ_VQDT];
    if (f->memory_mode) {
        if ((uint64_t)dt.length + entry.length <= dt.capacity)
            return write_char(f, &entry);
        if ((st = JJLeaveMemoryMode(f)))
            return st;
    }
    // The new entry may reach into the data. With VQDR at 500, 50 entries of 10 bytes and data at
    // 1000, the index would end at 1010, so characters starting before 1010 must move.
    uint64_t index_end = (uint64_t)f->table[JJ_VQDR].offset +
                         (uint64_t)entry_size(f) * ((uint64_t)entry.index + 1);
    if (index_end > dt.offset) {
        if (index_end > 0xFFFFFFFFu)
            return JJ_NO_MEMORY;
        if ((st = JJMakeRoomForTables(f, (uint32_t)index_end)) ||
            (st = JJWriteTable(&f->table[JJ_VQDR], f->stream)))
            return st;
    }
    // Leaving memory mode or making room may have shifted offsets. The number is fixed by now, so
    // replacing is used here and a next-free request does not count up twice.
    if ((st = prepare_entry(f, JJ_SAVE_REPLACE, number, &entry)) || (st = write_char(f, &entry)))
        return st;
    JJWriteMetrics(f);
    if ((st = JJWriteTable(&f->table[JJ_FOHD], f->stream)))
        return st;
    put_directory_lengths(f);
    if ((st = JJWriteTable(&f->table[JJ_DIR], f->stream)))
        return st;
    return std::fflush(f->stream) == 0 ? 0 : JJ_SHORT_WRITE;
}

// The character's data stays in place as unused bytes; only its index entry goes.
int32_t JJDeleteChar(JJFile *f, uint32_t number)
{
    if (f->open_mode == JJ_MODE_READ_ONLY)
        return JJ_READ_ONLY;
    JJIndexEntry e;
    if (GetActJJChar(f, number, &e))
        return JJ_NO_CHAR;
    uint32_t es = entry_size(f);
    uint8_t *index = f->table[JJ_VQDR].data;
    uint32_t last = (uint32_t)f->char_count - 1;
    if (e.index != last) {
        // The last entry fills the hole, which keeps the index dense but changes its order.
        std::memcpy(index + (size_t)e.index * es, index + (size_t)last * es, es);
        if (!f->memory_mode) {
            if (JJSeek(f->stream, (uint64_t)f->table[JJ_VQDR].offset + (uint64_t)e.index * es))
                return JJ_SEEK_FAILED;
            if (JJWriteBytes(index + (size_t)e.index * es, es, f->stream))
                return JJ_SHORT_WRITE;
        }
    }
    f->char_count--;
    f->put32((uint32_t)f->char_count, f->table[JJ_FOHD].data + JJ_FOHD_COUNT);
    f->table[JJ_VQDR].length -= es;
    // Nothing reaches the file in memory mode until the next save, which writes all the tables.
    if (f->memory_mode)
        return 0;
    put_directory_lengths(f);
    int32_t st = JJWriteTable(&f->table[JJ_DIR], f->stream);
    if (st)
        return st;
    if (JJSeek(f->stream, (uint64_t)f->table[JJ_FOHD].offset + JJ_FOHD_COUNT))
        return JJ_SEEK_FAILED;
    if (JJWriteBytes(f->table[JJ_FOHD].data + JJ_FOHD_COUNT, 4, f->stream))
        return JJ_SHORT_WRITE;
    return std::fflush(f->stream) == 0 ? 0 : JJ_SHORT_WRITE;
}
