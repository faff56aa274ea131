// Block character file: the file number table, block transfers with their
// byte order, the header check, and rwsblk (open, create, write back, close).
#include "fontfiles/charfiles/blk_file.h"

#include "fontfiles/charfiles/jj_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Keeps the open streams of numbered files and moves 2048-word blocks between them and a caller's
// buffer. Opening reads block 1 first, learns the byte order from its mark and the amount to load
// from its end position, and only then fetches further blocks. Saving goes back through the same
// seek and swap helpers. The table does not hold the byte order: it is returned in the caller's
// mode character, which must be handed in again when saving. The unit table and the scratch block
// are unlocked globals, so calls must not overlap.
struct Unit {
    std::FILE *stream;
    bool jj_marker;
    bool read_only;
};

Unit g_units[BLK_UNITS];
int16_t g_scratch[BLK_WORDS];

bool unit_ok(int32_t unit)
{
    return unit >= 1 && unit < BLK_UNITS;
}

int32_t seek_block(std::FILE *s, int32_t block)
{
    if (!s || block < 1)
        return 1;
    // The product is taken in 64 bits; block 3 starts at byte 8192. save_file reads and writes on
    // one stream, and C streams need a reposition between the two, so consecutive blocks need the
    // seek as well.
    return JJSeek(s, (uint64_t)(block - 1) * BLK_BYTES) ? 1 : 0;
}

void swap_for_block(int16_t *words, int32_t n, int32_t block)
{
    // All words are swapped, then the text words a second time, which puts them back in file
    // order: 47 words from index 3 for a full block, 7 for n = 10. Running it twice restores the
    // input, which rwsblk_write_block relies on.
    swap_words(words, n);
    if (block == 1 && n >= BLK_TEXT_FIRST)
        swap_words(words + BLK_TEXT_FIRST - 1, std::min(n, (int32_t)BLK_TEXT_LAST) - 3);
}

// Blocks and last-block length of a transfer: the image up to the end
// position (whole-file mode) or the header (block mode).
struct Transfer {
    int32_t blocks;
    int32_t last_words;
};

int32_t end_position(int16_t *buffer, int32_t *block, int32_t *word)
{
    int32_t op = BLK_DIR_GET_END, number = 0, st = 0;
    rwsblkdir(&op, &number, block, word, buffer, nullptr, &st);
    return st;
}

Transfer transfer_of(const int16_t *buffer, bool whole, int32_t end_block, int32_t end_word)
{
    if (whole)
        return {end_block, end_word};
    int32_t L = blk_u16(buffer, 0);
    // Rounds up: L = 2100 gives 2 blocks with 52 words in the last, L = 2048 gives one full block.
    // L = 0 gives 0 blocks, which the callers refuse.
    int32_t blocks = (L + BLK_WORDS - 1) / BLK_WORDS;
    return {blocks, L - BLK_WORDS * (blocks - 1)};
}

std::string field_text(const char *name, int32_t length)
{
    if (!name || length <= 0)
        return std::string();
    int32_t n = 0;
    while (n < length && n < 255 && name[n])
        ++n;
    std::string s(name, (size_t)n);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

int32_t open_file(int32_t op, int32_t unit, const std::string &path, int16_t *buffer,
                  int32_t capacity, char *mode)
{
    std::FILE *probe = std::fopen(path.c_str(), "rb");
    if (!probe)
        return errno == ENOENT || path.empty() ? BLK_NO_FILE : BLK_NOT_ACCESSIBLE;
    std::fclose(probe);
    if (op == BLK_OP_UPDATE) {
        // Tried on its own so that a file that exists but cannot be written reports
        // BLK_NOT_ACCESSIBLE; a failure of the open below reports BLK_NO_FILE.
        probe = std::fopen(path.c_str(), "r+b");
        if (!probe)
            return BLK_NOT_ACCESSIBLE;
        std::fclose(probe);
    }
    const char *how = op == BLK_OP_UPDATE ? "r+b" : op == BLK_OP_READ_ONLY ? "rb" : nullptr;
    std::FILE *s = how ? std::fopen(path.c_str(), how) : nullptr;
    if (!s)
        return BLK_NO_FILE;
    // Registered before the first read, so the error returns further down leave the stream in the
    // table and the number stays in use until it is closed.
    g_units[unit] = Unit{s, false, op == BLK_OP_READ_ONLY};

    // Mode 's' brings the words in unswapped, as the byte order is not known before the mark has
    // been looked at.
    if (rwsblk_read_block(s, 1, buffer, 's'))
        return BLK_READ_FAILED;
    bool swapped = (uint16_t)buffer[BLK_H_MARK] == BLK_SWAPPED_MARK;
    if (swapped)
        swap_for_block(buffer, BLK_WORDS, 1);
    // The end position must be readable from block 1 before it steers the
    // transfer; the whole header is checked once it is in.
    int64_t d = blk_directory_index(buffer);
    if (buffer[BLK_H_MARK] != BLK_PART1 || d < 0 || d + 2 >= BLK_WORDS)
        return BLK_READ_FAILED;
    int32_t end_block = 0, end_word = 0;
    if (end_position(buffer, &end_block, &end_word))
        return BLK_READ_FAILED;
    if (end_block < 1 || end_word < 1 || end_word > BLK_WORDS)
        return BLK_READ_FAILED;
    char preset = mode ? *mode : ' ';
    // Strictly less: an image ending in block 3 needs a capacity above 6144 words, otherwise only
    // the header is loaded. A caller can force that by presetting 'b' or 'B'.
    bool whole = (int64_t)BLK_WORDS * end_block < capacity && preset != 'b' && preset != 'B';
    char m = whole ? (swapped ? 'S' : 's') : (swapped ? 'B' : 'b');
    if (mode)
        *mode = m;
    Transfer t = transfer_of(buffer, whole, end_block, end_word);
    if (t.blocks < 1)
        return BLK_READ_FAILED;
    if (!whole && blk_u16(buffer, 0) > capacity)
        return BLK_FULL;
    for (int32_t k = 2; k <= t.blocks; ++k) {
        int32_t n = k == t.blocks ? t.last_words : BLK_WORDS;
        if (rwsblk_read_words(s, k, buffer + (int64_t)(k - 1) * BLK_WORDS, n, m))
            return BLK_READ_FAILED;
    }
    // The last block is read only up to its last word, so the check must stop there too: end block
    // 3, end word 10 makes 4106 words.
    int64_t available = whole ? (int64_t)(end_block - 1) * BLK_WORDS + end_word
                              : (int64_t)blk_u16(buffer, 0);
    return rwsblk_check_header(buffer, std::min(available, (int64_t)capacity));
}

int32_t save_file(int32_t unit, int16_t *buffer, int32_t capacity, char mode)
{
    Unit &u = g_units[unit];
    if (!u.stream)
        return BLK_WRITE_FAILED;
    if (u.read_only)
        return BLK_READ_ONLY;
    if (rwsblk_check_header(buffer, capacity))
        return BLK_READ_FAILED;
    int32_t day, month, year;
    rws_date_today(&day, &month, &year);
    buffer[BLK_H_MODIFIED] = (int16_t)day;
    buffer[BLK_H_MODIFIED + 1] = (int16_t)month;
    buffer[BLK_H_MODIFIED + 2] = (int16_t)year;

    int32_t end_block = 0, end_word = 0;
    if (end_position(buffer, &end_block, &end_word))
        return BLK_READ_FAILED;
    bool whole = blk_whole_file(mode);
    Transfer t = transfer_of(buffer, whole, end_block, end_word);
    if (t.blocks < 1 || (int64_t)(t.blocks - 1) * BLK_WORDS + t.last_words > capacity)
        return BLK_FULL;

    std::FILE *s = u.stream;
    // A block 1 that cannot be read in full counts as a new file, as after a create; there is then
    // no old end to look up.
    bool fresh = rwsblk_read_block(s, 1, g_scratch, mode) != 0;
    int32_t first = 1;
    if (!fresh) {
        // The on-disk header is as untrusted as any file data.
        int64_t d = blk_directory_index(g_scratch);
        int32_t old_end = d >= 0 && d + 1 < BLK_WORDS ? blk_u16(g_scratch, d + 1) : 0;
        // Blocks beyond the old end go out first: with old end 3 and 5 blocks to write, the order
        // is 4, 5, then 1 to 3. A failed write among the new blocks thus returns before the old
        // header is overwritten. Without growth the order is simply 1 upwards.
        first = old_end >= 1 && old_end + 1 <= t.blocks ? old_end + 1 : 1;
    }
    auto failed_write = [&]() {
        if (fresh) {
            std::fclose(u.stream);
            u = Unit{};
        }
        return (int32_t)BLK_WRITE_FAILED;
    };
    for (int32_t k = first; k <= t.blocks; ++k) {
        int32_t n = k == t.blocks ? t.last_words : BLK_WORDS;
        std::memset(g_scratch, 0, sizeof g_scratch);
        // A header block shared with character data keeps that data.
        if (!whole && n < BLK_WORDS && rwsblk_read_block(s, k, g_scratch, mode))
            return BLK_READ_FAILED;
        // In block mode with L = 300 the read above has supplied words 301 to 2048 and only the
        // first 300 are replaced; in whole-file mode the rest of the last block stays zero.
        std::memcpy(g_scratch, buffer + (int64_t)(k - 1) * BLK_WORDS, 2 * (size_t)n);
        if (rwsblk_write_block(s, k, g_scratch, mode))
            return failed_write();
    }
    for (int32_t k = 1; k < first; ++k)
        if (rwsblk_write_block(s, k, buffer + (int64_t)(k - 1) * BLK_WORDS, mode))
            return failed_write();
    std::fflush(s);
    return 0;
}

}  // namespace

void swap_words(int16_t *words, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint16_t w = (uint16_t)words[i];
        words[i] = (int16_t)(uint16_t)(w << 8 | w >> 8);
    }
}

int32_t rwsblk_read_words(std::FILE *stream, int32_t block, int16_t *buffer, int32_t n, char mode)
{
    if (n < 0 || n > BLK_WORDS || seek_block(stream, block))
        return 1;
    if (std::fread(buffer, 2, (size_t)n, stream) != (size_t)n)
        return 1;
    if (blk_swapped(mode))
        swap_for_block(buffer, n, block);
    return 0;
}

int32_t rwsblk_read_block(std::FILE *stream, int32_t block, int16_t *buffer, char mode)
{
    return rwsblk_read_words(stream, block, buffer, BLK_WORDS, mode);
}

int32_t rwsblk_write_block(std::FILE *stream, int32_t block, int16_t *buffer, char mode)
{
    if (seek_block(stream, block))
        return 1;
    bool swap = blk_swapped(mode);
    if (swap)
        swap_for_block(buffer, BLK_WORDS, block);
    bool ok = std::fwrite(buffer, 2, BLK_WORDS, stream) == BLK_WORDS;
    if (swap)
        swap_for_block(buffer, BLK_WORDS, block);
    return ok ? 0 : 1;
}

void rws_date_today(int32_t *day, int32_t *month, int32_t *year)
{
    JJDate d;
    bool ok = JJToday(&d);
    if (day)
        *day = ok ? d.day : 1;
    if (month)
        *month = ok ? d.month : 1;
    if (year)
        *year = ok ? d.year + 1900 : 1900;
}

std::FILE *rwsblk_stream(int32_t unit)
{
    return unit_ok(unit) ? g_units[unit].stream : nullptr;
}

int32_t rwsblk_unit_taken(int32_t unit)
{
    return unit_ok(unit) && (g_units[unit].stream || g_units[unit].jj_marker) ? 1 : 0;
}

int32_t rwsblk_unit_read_only(int32_t unit)
{
    return unit_ok(unit) && g_units[unit].read_only ? 1 : 0;
}

void rwsblk_mark_unit(int32_t unit)
{
    if (unit_ok(unit))
        g_units[unit] = Unit{nullptr, true, false};
}

void rwsblk_release_unit(int32_t unit)
{
    if (unit_ok(unit))
        g_units[unit] = Unit{};
}

int32_t rwsblk_stored_number(int32_t number)
{
    // The offset is 65535, not 65536, so a plain cast would not do: 40000 is stored as -25535 and
    // 65534 as -1.
    return number > 32767 ? number - 65535 : number;
}

int32_t rwsblk_unsigned_number(int32_t stored)
{
    return stored < 0 ? stored + 65535 : stored;
}

int64_t blk_directory_index(const int16_t *h)
{
    int64_t L = blk_u16(h, 0);
    int64_t a = h[BLK_H_MARK];
    // Each part begins with its own length, so the walk hops from one to the next, and each length
    // is tested against L before it serves as an index. With a = 55, b = 12, c = 1 the parts start
    // at indices 1, 56 and 68, and the directory at 69.
    if (a < 1 || a + 1 >= L)
        return -1;
    int64_t b = h[a + 1];
    if (b < 1 || a + b + 1 >= L)
        return -1;
    int64_t c = h[a + b + 1];
    if (c < 1 || a + b + c + 1 >= L)
        return -1;
    return a + b + c + 1;
}

int32_t rwsblk_check_header(const int16_t *h, int64_t available)
{
    if (available < 3)
        return BLK_READ_FAILED;
    int64_t L = blk_u16(h, 0);
    if (L > available || h[BLK_H_MARK] != BLK_PART1 || L < BLK_PART1 + 2)
        return BLK_READ_FAILED;
    int64_t di = blk_directory_index(h);
    if (di < 0 || h[BLK_PART1 + 1] < 12)
        return BLK_READ_FAILED;
    int64_t d = blk_u16(h, di);
    // Three words for the directory's own length and end position, then three per character, and
    // nothing may follow: with the directory at 69 and two characters, d is 9 and L must be 78.
    if (d < 3 || (d - 3) % 3 != 0 || di + d != L)
        return BLK_READ_FAILED;
    int64_t end_block = h[di + 1], end_word = h[di + 2];
    if (end_block < 1 || end_word < 1 || end_word > BLK_WORDS)
        return BLK_READ_FAILED;
    int64_t end = (end_block - 1) * BLK_WORDS + end_word;
    if (end < L)
        return BLK_READ_FAILED;
    for (int64_t e = di + 3; e + 2 < L; e += 3) {
        int64_t block = h[e + 1], word = h[e + 2];
        if (block < 1 || word < 1 || word > BLK_WORDS)
            return BLK_READ_FAILED;
        int64_t at = (block - 1) * BLK_WORDS + word;
        // Positions count from 1, so a record may start at word L + 1 at the earliest and at the
        // end position at the latest.
        if (at <= L || at > end)
            return BLK_READ_FAILED;
    }
    return 0;
}

void rwsblk(const int32_t *operation, const int32_t *unit, const char *name, int16_t *buffer,
            const int32_t *capacity, char *mode, int32_t *status, int32_t name_length,
            int32_t mode_length)
{
    int32_t st = 0;
    const int32_t op = operation ? *operation : 0;
    const int32_t u = unit ? *unit : 0;
    const int32_t cap = capacity ? *capacity : 0;
    char *m = mode && mode_length > 0 ? mode : nullptr;
    // Null arguments have become 0 and fail here or in the next test. Both tests apply to closing
    // as well, which therefore also needs a buffer of at least one block.
    if (!unit_ok(u))
        st = BLK_BAD_UNIT;
    else if (cap < BLK_WORDS || !buffer)
        st = BLK_FULL;
    else if (op == BLK_OP_SAVE)
        st = save_file(u, buffer, cap, m ? *m : ' ');
    else if (op == BLK_OP_CLOSE) {
        if (g_units[u].stream)
            std::fclose(g_units[u].stream);
        g_units[u].stream = nullptr;
    } else if (g_units[u].stream) {
        // The number is in use: its stream is neither lost nor closed here.
        st = BLK_BAD_UNIT;
    } else if (op == BLK_OP_CREATE) {
        std::string path = field_text(name, name_length);
        // "w+b" empties an existing file and also permits reading, which save_file needs for its
        // look at block 1. Nothing is written until the first save.
        std::FILE *s = path.empty() ? nullptr : std::fopen(path.c_str(), "w+b");
        if (!s) {
            st = BLK_BAD_UNIT;
        } else {
            g_units[u] = Unit{s, false, false};
            if (m)
                *m = 's';
        }
    } else {
        st = open_file(op, u, field_text(name, name_length), buffer, cap, m);
    }
    if (status)
        *status = st;
}
