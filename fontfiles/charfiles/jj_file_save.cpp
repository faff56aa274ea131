// JJ file: saving, memory mode, the layout check and the rewrites that put
// the tables in order, and moving characters inside the data area.
#include "fontfiles/charfiles/jj_file.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Writes a font file's tables and data area from the handle and keeps them in order: directory,
// FDBL to VQDR from byte 112, then VQDT. Saving takes one of two paths. In memory mode the whole
// data area is written behind the tables; otherwise characters standing in the way are moved
// within the file first. The layout check sends a file that is out of order to an in-place rewrite
// or to a full copy under a temporary name. These paths share the handle's table offsets, which
// must be final before the directory is written, so the directory goes out last.
const uint32_t kMinChunk = 4096;
// The first chunk tried; halved down to kMinChunk when memory is short.
const uint32_t kMaxChunk = 1u << 24;

uint32_t entry_size(const JJFile *f)
{
    return f->number_width + 8u;
}

int32_t write_directory(JJFile *f, std::FILE *stream)
{
    return JJWriteTable(&f->table[JJ_DIR], stream);
}

void put_table_in_directory(JJFile *f, int slot)
{
    JJPutDirectory32(f, f->table[slot].dir_pos, f->table[slot].offset);
    JJPutDirectory32(f, f->table[slot].dir_pos + 4, f->table[slot].length);
}

// Needs the final offset and length of VQDT. The end of the data is kept twice, in the handle and
// at byte 8 of the directory, and both are set here.
void set_data_end(JJFile *f)
{
    f->data_end = f->table[JJ_VQDT].offset + f->table[JJ_VQDT].length;
    JJPutDirectory32(f, 8, f->data_end);
}

int32_t save_memory_mode(JJFile *f)
{
    JJTableEntry &dt = f->table[JJ_VQDT];
    if (f->char_count > 0) {
        JJIndexEntry first = JJFirstByOffset(f);
        if (first.offset != 0 && first.offset <= dt.length) {
            // Closes the gap in front of the first character. With the first one at 40 and a
            // length of 500, 460 bytes move to the front and every offset drops by 40.
            std::memmove(dt.data, dt.data + first.offset, dt.length - first.offset);
            dt.length -= first.offset;
            JJShiftOffsets(f, first.offset);
            // The read parts pointed at the old places.
            JJClearPartBuffers(&f->read);
        }
    }
    int32_t st = JJWriteTables(f, f->stream);
    if (st)
        return st;
    // VQDT can only be placed now, because JJWriteTables has just settled where VQDR ends.
    dt.offset = f->table[JJ_VQDR].offset + f->table[JJ_VQDR].length;
    put_table_in_directory(f, JJ_VQDT);
    if (JJSeek(f->stream, dt.offset))
        return JJ_SEEK_FAILED;
    if ((st = JJWriteBytes(dt.data, dt.length, f->stream)))
        return st;
    set_data_end(f);
    return write_directory(f, f->stream);
}

// The length stays, so the table's extent in the file is still known once its buffer is gone.
void drop_buffer(JJTableEntry *t)
{
    std::free(t->data);
    t->data = nullptr;
    t->capacity = 0;
}

// End of table slot k.
uint64_t table_end(const JJFile *f, int k)
{
    return (uint64_t)f->table[k].offset + f->table[k].length;
}

}  // namespace

// An entry is the number (2 or 4 bytes), then offset and length of 4 bytes each. With 2-byte
// numbers entry 3 starts at byte 30, its offset at 32 and its length at 36.
uint32_t JJEntryNumber(const JJFile *f, uint32_t i)
{
    const uint8_t *p = f->table[JJ_VQDR].data + (size_t)i * entry_size(f);
    return f->number_width == 2 ? JJRead16(f, p) : JJRead32(f, p);
}

JJIndexEntry JJEntryAt(const JJFile *f, uint32_t i)
{
    const uint8_t *p = f->table[JJ_VQDR].data + (size_t)i * entry_size(f) + f->number_width;
    JJIndexEntry e = {i, JJRead32(f, p), JJRead32(f, p + 4)};
    return e;
}

void JJSetEntryOffset(JJFile *f, uint32_t i, uint32_t offset)
{
    uint8_t *p = f->table[JJ_VQDR].data + (size_t)i * entry_size(f) + f->number_width;
    f->put32(offset, p);
}

// Scans the whole index, which is not kept in offset order. An empty index gives all zeros, so
// callers test char_count first.
JJIndexEntry JJFirstByOffset(const JJFile *f)
{
    JJIndexEntry best = {0, 0, 0};
    for (int32_t i = 0; i < f->char_count; ++i) {
        JJIndexEntry e = JJEntryAt(f, (uint32_t)i);
        if (i == 0 || e.offset < best.offset)
            best = e;
    }
    return best;
}

// Changes the buffer only; VQDR must be written afterwards. The amount must not exceed the
// smallest offset, or the unsigned subtraction wraps.
void JJShiftOffsets(JJFile *f, uint32_t amount)
{
    for (int32_t i = 0; i < f->char_count; ++i) {
        JJIndexEntry e = JJEntryAt(f, (uint32_t)i);
        JJSetEntryOffset(f, (uint32_t)i, e.offset - amount);
    }
}

// Copies front to back, so within one stream the target must not begin inside a source range
// longer than one chunk: later chunks would read bytes already overwritten.
int32_t JJCopyBytes(std::FILE *from, uint64_t from_offset, std::FILE *to, uint64_t to_offset,
                    uint32_t length)
{
    if (!length)
        return 0;
    uint32_t chunk = length < kMaxChunk ? length : kMaxChunk;
    uint8_t *buf = nullptr;
    for (;;) {
        buf = static_cast<uint8_t *>(std::malloc(chunk));
        if (buf)
            break;
        chunk /= 2;
        if (chunk < kMinChunk)
            return JJ_NO_MEMORY;
    }
    int32_t st = 0;
    for (uint32_t done = 0; done < length && !st;) {
        uint32_t n = length - done < chunk ? length - done : chunk;
        // Seeking before each read and each write also meets the C rule that a stream open for
        // both must be repositioned when it changes direction.
        if (JJSeek(from, from_offset + done))
            st = JJ_SEEK_FAILED;
        else if (JJReadBytes(buf, n, from))
            st = JJ_SHORT_READ;
        else if (JJSeek(to, to_offset + done))
            st = JJ_SEEK_FAILED;
        else if (JJWriteBytes(buf, n, to))
            st = JJ_SHORT_WRITE;
        done += n;
    }
    std::free(buf);
    return st;
}

// Copies the data first and only then points the entry at it, in the buffer and in the file. The
// old bytes stay where they were.
int32_t JJMoveChar(JJFile *f, JJIndexEntry *entry, uint32_t new_offset, std::FILE *stream)
{
    uint64_t base = f->table[JJ_VQDT].offset;
    int32_t st = JJCopyBytes(stream, base + entry->offset, stream, base + new_offset,
                             entry->length);
    if (st)
        return st;
    entry->offset = new_offset;
    JJSetEntryOffset(f, entry->index, new_offset);
    uint64_t at = (uint64_t)f->table[JJ_VQDR].offset + (uint64_t)entry->index * entry_size(f) +
                  f->number_width;
    if (JJSeek(stream, at))
        return JJ_SEEK_FAILED;
    uint8_t b[4];
    f->put32(new_offset, b);
    return JJWriteBytes(b, 4, stream);
}

// Example: data at 1000 with length 500, characters at 0 (300 bytes) and 300 (200 bytes), needed
// 1200. The first moves to 500 and the length becomes 800; the second lies at 1300 and stays. The
// area then starts at 1300 with length 500, and the offsets become 200 and 0. Shifted offsets
// exist only in the buffer, so the caller has to write VQDR.
int32_t JJMakeRoomForTables(JJFile *f, uint32_t needed)
{
    JJTableEntry &dt = f->table[JJ_VQDT];
    if (f->char_count <= 0) {
        // Nothing reachable in the data area: it starts where the tables end.
        dt.offset = needed;
        dt.length = 0;
    } else {
        // Each character moves at most once: afterwards it lies behind needed.
        for (int32_t moves = 0; moves <= f->char_count; ++moves) {
            JJIndexEntry e = JJFirstByOffset(f);
            if ((uint64_t)dt.offset + e.offset >= needed)
                break;
            uint32_t target = dt.length;
            // When even the end of the data lies in front of needed, the character goes straight
            // to needed, leaving a gap.
            if ((uint64_t)dt.offset + target < needed)
                target = needed - dt.offset;
            int32_t st = JJMoveChar(f, &e, target, f->stream);
            if (st)
                return st;
            dt.length = target + e.length;
        }
        set_data_end(f);
        uint32_t first = JJFirstByOffset(f).offset;
        if (first > dt.length)
            first = dt.length;
        dt.offset += first;
        dt.length = f->data_end - dt.offset;
        JJShiftOffsets(f, first);
    }
    set_data_end(f);
    put_table_in_directory(f, JJ_VQDT);
    return 0;
}

int32_t JJWriteTables(JJFile *f, std::FILE *stream)
{
    uint32_t pos = JJ_HEADER_AND_DIRECTORY;
    for (int k = JJ_FDBL; k <= JJ_VQDR; ++k) {
        JJTableEntry &t = f->table[k];
        t.offset = pos;
        put_table_in_directory(f, k);
        int32_t st = JJWriteTable(&t, stream);
        if (st)
            return st;
        pos += t.length;
    }
    return 0;
}

// The date, metrics and rebuilt tables must be in place before the layout is worked out, since the
// room needed is the sum of the table lengths.
int32_t JJFileSave(JJFile *f)
{
    if (f->open_mode == JJ_MODE_READ_ONLY)
        return JJ_READ_ONLY;
    JJStampDate(f, JJ_FOHD_MODIFIED);
    JJWriteMetrics(f);
    int32_t st = JJBuildFinf(f);
    if (!st)
        st = JJBuildPairTables(f);
    if (!st) {
        if (f->memory_mode) {
            st = save_memory_mode(f);
        } else {
            uint64_t needed = JJ_HEADER_AND_DIRECTORY;
            for (int k = JJ_FDBL; k <= JJ_VQDR; ++k)
                needed += f->table[k].length;
            if (needed > 0xFFFFFFFFu)
                st = JJ_NO_MEMORY;
            if (!st)
                st = JJMakeRoomForTables(f, (uint32_t)needed);
            if (!st)
                st = JJWriteTables(f, f->stream);
            if (!st)
                st = write_directory(f, f->stream);
        }
    }
    // Flushes even after a failure, but the first error is the one reported.
    if (std::fflush(f->stream) != 0 && !st)
        st = JJ_SHORT_WRITE;
    drop_buffer(&f->table[JJ_FINF]);
    drop_buffer(&f->table[JJ_FORT]);
    drop_buffer(&f->table[JJ_FOGL]);
    return st;
}

int32_t JJLeaveMemoryMode(JJFile *f)
{
    if (!f->memory_mode)
        return JJ_NOT_MEMORY_MODE;
    int32_t st = JJFileSave(f);
    if (!st) {
        f->memory_mode = 0;
        // The read parts point into the buffer freed next. This happens only after a successful
        // save, as until then that buffer holds the data.
        JJClearPartBuffers(&f->read);
        drop_buffer(&f->table[JJ_VQDT]);
    }
    return st;
}

int32_t JJReorganise(JJFile *f)
{
    size_t n = std::strlen(f->path);
    char *temp = static_cast<char *>(std::malloc(n + 5));
    if (!temp)
        return JJ_NO_MEMORY;
    std::memcpy(temp, f->path, n);
    std::memcpy(temp + n, "_REO", 5);
    std::FILE *copy = std::fopen(temp, "w+b");
    if (!copy) {
        std::free(temp);
        return JJ_OPEN_FAILED;
    }
    JJTableEntry &dt = f->table[JJ_VQDT];
    // Taken before dt.offset changes, because the data is still read from its old place in the old
    // stream.
    uint32_t old_data = dt.offset;
    // Fills the space in front of byte 112 for now; the directory is written again once the
    // offsets are final.
    int32_t st = write_directory(f, copy);
    if (!st)
        st = JJWriteTables(f, copy);
    if (!st) {
        dt.offset = f->table[JJ_VQDR].offset + f->table[JJ_VQDR].length;
        put_table_in_directory(f, JJ_VQDT);
        set_data_end(f);
        st = JJCopyBytes(f->stream, old_data, copy, dt.offset, dt.length);
    }
    if (!st)
        st = write_directory(f, copy);
    if (!st && std::fflush(copy) != 0)
        st = JJ_SHORT_WRITE;
    // The copy replaces the file only once it is complete, by a rename that
    // swaps the names in one step; until then the file stays as it was.
    if (!st && std::rename(temp, f->path) != 0)
        st = JJ_REMOVE_FAILED;
    if (st) {
        std::fclose(copy);
        std::remove(temp);
    } else {
        std::fclose(f->stream);
        f->stream = copy;
    }
    std::free(temp);
    return st;
}

// Files with fewer than 5 characters or under 10000 bytes are copied whole; larger ones are
// rewritten in place, moving only the characters in the way.
int32_t JJRearrange(JJFile *f)
{
    if (f->char_count < 5 || f->data_end < 10000)
        return JJReorganise(f);
    uint64_t needed = JJ_HEADER_AND_DIRECTORY;
    for (int k = JJ_FDBL; k <= JJ_VQDR; ++k)
        needed += f->table[k].length;
    if (needed > 0xFFFFFFFFu)
        return JJ_NO_MEMORY;
    int32_t st = JJMakeRoomForTables(f, (uint32_t)needed);
    if (!st)
        st = JJWriteTables(f, f->stream);
    if (!st)
        st = write_directory(f, f->stream);
    return st;
}

int32_t JJCheckLayout(JJFile *f)
{
    const JJTableEntry *t = f->table;
    // The in-place rewrite appends characters at the end of VQDT, so it needs VQDT last and VQDR
    // just before it. Any other order takes the full copy.
    int32_t before = JJPreviousTable(f, t[JJ_VQDT].offset);
    if (before < 0 || before != JJ_VQDR || JJNextTable(f, t[JJ_VQDT].offset) >= 0)
        return JJReorganise(f);

    int q = t[JJ_FOHD].offset < t[JJ_FDBL].offset ? JJ_FDBL : JJ_FOHD;
    if (t[JJ_SCAL].offset > t[q].offset)
        q = JJ_SCAL;
    else if (t[JJ_SCAL].length == 0)
        JJSetTableOffset(f, JJ_SCAL, t[q].offset);
    uint64_t end1 = table_end(f, q);

    int r = JJ_FORT;
    if (t[JJ_FORT].offset < t[JJ_FINF].offset)
        r = JJ_FINF;
    else if (t[JJ_FORT].offset < t[JJ_FOGL].offset)
        r = JJ_FOGL;
    uint64_t end2 = t[r].offset ? table_end(f, r) : end1;

    if (t[JJ_VQDR].offset < end2)
        return JJRearrange(f);
    bool below = false;
    // A table without an offset is placed at end2. One that starts in front of end1 reaches into
    // the first group and forces a rewrite.
    for (int k : {JJ_FINF, JJ_FORT, JJ_FOGL}) {
        if (t[k].offset == 0)
            JJSetTableOffset(f, k, (uint32_t)end2);
        if (t[k].offset < end1)
            below = true;
    }
    if (below)
        return JJRearrange(f);

    // Walks back from VQDR through each predecessor; a table that ends behind the start of its
    // successor overlaps it.
    for (int k = JJ_VQDR;;) {
        int p = JJPreviousTable(f, t[k].offset);
        if (p < 0)
            break;
        if (table_end(f, p) > t[k].offset)
            return JJRearrange(f);
        k = p;
    }
    // Offsets may have been filled in above, so the directory is written even when nothing had to
    // move.
    return write_directory(f, f->stream);
}
