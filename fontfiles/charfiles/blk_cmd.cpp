// Character-file command layer: dispatch, reading and storing records,
// room for a growing header, the identity test and compaction.
#include "fontfiles/charfiles/blk_cmd.h"

#include "fontfiles/charfiles/blk_records.h"
#include "fontfiles/text/f2c_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// These scratch blocks are shared by all commands, whatever the unit, so two commands must not run
// at the same time. A helper that fills g_block has to finish with it before another block helper
// is called.
int16_t g_block[BLK_WORDS];
int16_t g_carry[BLK_WORDS];
int16_t g_next_carry[BLK_WORDS];

// Turns a block and word, both counted from 1, into one running word number that also starts at 1.
// Block 2, word 1 gives BLK_WORDS + 1, and to_position reverses this. Code that indexes a buffer
// with the result has to subtract 1.
int64_t running(int64_t block, int64_t word)
{
    return (block - 1) * BLK_WORDS + word;
}

void to_position(int64_t r, int32_t *block, int32_t *word)
{
    *block = (int32_t)((r - 1) / BLK_WORDS + 1);
    *word = (int32_t)((r - 1) % BLK_WORDS + 1);
}

int32_t dir_op(int32_t op, int32_t *number, int32_t *block, int32_t *word, int16_t *header,
               int32_t shift = 0)
{
    // Arguments passed as null go in as 0 and their results are dropped. The others are copied
    // back even when the status is not 0, so callers that must keep a number pass a copy.
    int32_t st = 0, n = number ? *number : 0, b = block ? *block : 0, w = word ? *word : 0;
    rwsblkdir(&op, &n, &b, &w, header, &shift, &st);
    if (number)
        *number = n;
    if (block)
        *block = b;
    if (word)
        *word = w;
    return st;
}

// Gives the running number of the last used word, so the next record starts one behind it. The
// status is not looked at, which is why the entry points check the header first.
int64_t end_running(int16_t *header)
{
    int32_t b = 0, w = 0;
    dir_op(BLK_DIR_GET_END, nullptr, &b, &w, header);
    return running(b, w);
}

// Shape of a record: its length and parts, each checked against what the
// record and the 100-value header allow.
struct Shape {
    // The total n equals head + cl + pl; cl and pl each include the two length words that open
    // their part.
    int64_t n, head, cl, pl;
};

// Walks the length fields, testing each bound before the next field is read. With h = 12 and g =
// 20, g sits at index 14 and head is 12 + 20 + 2 = 34. If cl is 10, the last part starts at index
// 44, and pl must then be exactly n - 44. Any mismatch rejects the record, and s is filled only on
// success.
bool record_shape(const int16_t *rec, int64_t available, Shape *s)
{
    if (available < 3)
        return false;
    int64_t n = blk_joined(rec);
    if (n < 3 || n > available)
        return false;
    int64_t h = rec[2];
    if (h < 1 || h + 3 > n)
        return false;
    int64_t g = rec[h + 2];
    int64_t head = h + g + 2;
    if (g < 1 || head > 100 || head + 4 > n)
        return false;
    int64_t cl = blk_joined(rec + head);
    if (cl < 2 || head + cl + 2 > n)
        return false;
    int64_t pl = blk_joined(rec + head + cl);
    if (pl < 2 || head + cl + pl != n)
        return false;
    *s = Shape{n, head, cl, pl};
    return true;
}

// The record word that a header value gives: truncated, the number in its
// stored form.
int32_t header_word(const float *hv, int64_t k)
{
    const int32_t w = blk_truncated(hv[k]);
    return k == RWS_H_CODE ? rwsblk_stored_number(w) : w;
}

// Shape of the caller's record: h and g from the header values, the part
// lengths from the arrays' own first words.
int32_t given_shape(const float *hv, const int16_t *dir, int32_t dir_cap, const int16_t *points,
                    int32_t point_cap, Shape *s)
{
    int32_t h = header_word(hv, RWS_H_SLOT2);
    // The head is h + g + 2 words, at most 100, and g is at least 1, so h cannot exceed 97.
    if (h < 1 || h > 97)
        return BLK_READ_FAILED;
    int32_t g = header_word(hv, h - 1 + BLK_V_PART2);
    int64_t head = (int64_t)h + g + 2;
    if (g < 1 || head > 100)
        return BLK_READ_FAILED;
    if (dir_cap < 2 || point_cap < 2)
        return BLK_FULL;
    int64_t cl = blk_joined(dir), pl = blk_joined(points);
    if (cl < 2 || pl < 2)
        return BLK_READ_FAILED;
    if (cl > dir_cap || pl > point_cap)
        return BLK_FULL;
    int64_t n = (int64_t)header_word(hv, RWS_H_SLOT0) * BLK_WORDS +
                header_word(hv, RWS_H_SLOT1);
    // The total in the header values must agree with the lengths in the arrays. A caller that
    // changes the size of either array has to update both slots of the total as well.
    if (n != head + cl + pl)
        return BLK_READ_FAILED;
    *s = Shape{n, head, cl, pl};
    return 0;
}

// Looks at bytes 98 and 99 of the header, in memory order and without regard to case. The identity
// test uses the answer to leave two header slots out.
bool type_is_vq_or_sc(const int16_t *header)
{
    const unsigned char *t = reinterpret_cast<const unsigned char *>(header) + 98;
    char a = (char)std::tolower(t[0]), b = (char)std::tolower(t[1]);
    return (a == 'v' && b == 'q') || (a == 's' && b == 'c');
}

// The arguments of one command, all borrowed from the caller. The mode is a pointer because
// save_whole can switch the caller from whole-file to block mode in the middle of a command, so
// whole() has to be asked again after such a step.
struct Ctx {
    int32_t unit;
    char *mode;
    int16_t *buf;
    int32_t cap;
    float *hv;
    int16_t *dir;
    int32_t dir_cap;
    int16_t *points;
    int32_t point_cap;

    // The header length in words, read afresh from the first word each time because the header can
    // grow during a command.
    int64_t L() const { return blk_u16(buf, 0); }
    bool whole() const { return blk_whole_file(*mode); }
    char block_mode() const { return blk_swapped(*mode) ? 'B' : 'b'; }
};

int32_t save_whole(Ctx &c)
{
    int32_t op = BLK_OP_SAVE, st = 0;
    rwsblk(&op, &c.unit, nullptr, c.buf, &c.cap, c.mode, &st, 0, 1);
    // The mode changes only after a successful save. From then on the records are reached on disk,
    // and the letter keeps the byte order of the former mode.
    if (!st)
        *c.mode = c.block_mode();
    return st;
}

// Block mode: the record at (block, word) read behind the header.
int32_t stage_record(Ctx &c, int32_t block, int32_t word, int16_t **rec, int64_t *available)
{
    std::FILE *s = rwsblk_stream(c.unit);
    const int64_t L = c.L();
    if (!s || word < 1 || word > BLK_WORDS)
        return BLK_READ_FAILED;
    if (rwsblk_read_block(s, block, g_block, *c.mode))
        return BLK_READ_FAILED;
    int16_t lead[2] = {g_block[word - 1], 0};
    // The two length words may straddle a block boundary; the second one is then the first word of
    // the next block.
    if (word == BLK_WORDS) {
        if (rwsblk_read_words(s, block + 1, g_carry, 1, *c.mode))
            return BLK_READ_FAILED;
        lead[1] = g_carry[0];
    } else {
        lead[1] = g_block[word];
    }
    int64_t n = blk_joined(lead);
    if (n < 3)
        return BLK_READ_FAILED;
    if (L + n > c.cap)
        return BLK_FULL;
    int16_t *stage = c.buf + L;
    // The first piece is what is left of the starting block. A record of 3 words that starts at
    // word BLK_WORDS takes 1 word here and 2 from the next block.
    int64_t first = std::min<int64_t>(n, BLK_WORDS - word + 1);
    std::memcpy(stage, g_block + word - 1, 2 * (size_t)first);
    int64_t done = first;
    for (int32_t k = block + 1; done < n; ++k) {
        int32_t piece = (int32_t)std::min<int64_t>(n - done, BLK_WORDS);
        if (rwsblk_read_words(s, k, stage + done, piece, *c.mode))
            return BLK_READ_FAILED;
        done += piece;
    }
    *rec = stage;
    *available = n;
    return 0;
}

int32_t read_record(Ctx &c, int32_t block, int32_t word)
{
    int16_t *rec = nullptr;
    int64_t available = 0;
    if (c.whole()) {
        int64_t at = running(block, word);
        int64_t limit = std::min<int64_t>(end_running(c.buf), c.cap);
        // A record must start behind the header and no later than the end position or the
        // capacity, whichever comes first.
        if (at <= c.L() || at > limit)
            return BLK_READ_FAILED;
        rec = c.buf + at - 1;
        available = limit - at + 1;
    } else {
        int32_t st = stage_record(c, block, word, &rec, &available);
        if (st)
            return st;
    }
    Shape s;
    if (!record_shape(rec, available, &s))
        return BLK_READ_FAILED;
    // Shape and room are settled before anything is copied, so a failed read leaves the caller's
    // three arrays unchanged.
    if (s.cl > c.dir_cap || s.pl > c.point_cap)
        return BLK_FULL;
    for (int64_t k = 0; k < s.head; ++k)
        c.hv[k] = (float)rec[k];
    // Record words are signed, so a large number arrives negative: a stored -1 becomes 65534.
    if (c.hv[RWS_H_CODE] < 0)
        c.hv[RWS_H_CODE] += 65535;
    std::memcpy(c.dir, rec + s.head, 2 * (size_t)s.cl);
    std::memcpy(c.points, rec + s.head + s.cl, 2 * (size_t)s.pl);
    return 0;
}

// Moves the records from (first block, first word) to the end position up
// by shift words on disk, block by block.
int32_t move_on_disk(Ctx &c, int32_t fb, int32_t fw, int32_t shift)
{
    std::FILE *s = rwsblk_stream(c.unit);
    int32_t eb = 0, ew = 0;
    dir_op(BLK_DIR_GET_END, nullptr, &eb, &ew, c.buf);
    if (!s)
        return BLK_WRITE_FAILED;
    const size_t sb = 2 * (size_t)shift;
    std::memset(g_carry, 0, sizeof g_carry);
    for (int32_t k = fb; k <= eb; ++k) {
        if (rwsblk_read_block(s, k, g_block, *c.mode))
            return BLK_READ_FAILED;
        // The last shift words of the block are saved before the move overwrites them, since they
        // belong at the start of the next block. Two carry buffers are needed because the carry
        // from the previous block is still in use here. The shift must not exceed BLK_WORDS.
        std::memcpy(g_next_carry, g_block + BLK_WORDS - shift, sb);
        if (k == fb) {
            // Header words in front of the first record stay.
            int32_t w0 = fw - 1;
            if (w0 + shift < BLK_WORDS)
                std::memmove(g_block + w0 + shift, g_block + w0,
                             2 * (size_t)(BLK_WORDS - w0 - shift));
            std::memset(g_block + w0, 0, 2 * (size_t)std::min(shift, BLK_WORDS - w0));
        } else {
            std::memmove(g_block + shift, g_block, 2 * (size_t)(BLK_WORDS - shift));
            std::memcpy(g_block, g_carry, sb);
        }
        if (rwsblk_write_block(s, k, g_block, *c.mode))
            return BLK_WRITE_FAILED;
        std::memcpy(g_carry, g_next_carry, sb);
    }
    // The carried words hold records when the end moves into the next block.
    if (ew + shift > BLK_WORDS) {
        // With ew = 10 and a shift of BLK_WORDS, the last ten words exist only in the carry and
        // need a block of their own. Otherwise the carry holds nothing but words from behind the
        // end.
        std::memset(g_block, 0, sizeof g_block);
        std::memcpy(g_block, g_carry, sb);
        if (rwsblk_write_block(s, eb + 1, g_block, *c.mode))
            return BLK_WRITE_FAILED;
    }
    return 0;
}

// Room for one more directory entry: records that the grown header would
// reach move back.
int32_t make_room(Ctx &c)
{
    const int64_t L = c.L();
    // An entry takes 3 words, and the header length has to stay within an unsigned 16-bit word as
    // well as within the buffer.
    if (L + 3 >= 65536 || L + 3 > c.cap)
        return BLK_FULL;
    int32_t num = 0, fb = 0, fw = 0;
    if (dir_op(BLK_DIR_FIRST_BY_POSITION, &num, &fb, &fw, c.buf))
        return 0;
    const int64_t first = running(fb, fw);
    // The new entry covers words L + 1 to L + 3. With L = 40, a first record at 44 can stay, while
    // one at 43 has to move.
    if (first > L + 3)
        return 0;
    int32_t shift = BLK_WORDS;
    const int64_t end = end_running(c.buf);
    if (c.whole()) {
        // The gap need not reach beyond the largest possible header. It is still at least 4 words,
        // because L + 3 is known to be below 65536.
        shift = (int32_t)std::min<int64_t>(BLK_WORDS, 65536 - L);
        if (end + shift <= c.cap) {
            std::memmove(c.buf + first - 1 + shift, c.buf + first - 1,
                         2 * (size_t)(end - first + 1));
            std::memset(c.buf + first - 1, 0, 2 * (size_t)shift);
            return dir_op(BLK_DIR_SHIFT, nullptr, nullptr, nullptr, c.buf, shift);
        }
        // The shifted image would not fit in memory, so it is saved as it is and the move is done
        // on disk in block mode.
        int32_t st = save_whole(c);
        if (st)
            return st;
    }
    int32_t st = move_on_disk(c, fb, fw, shift);
    if (st)
        return st;
    // Whatever lies behind the header in memory no longer matches the disk after the move. The
    // directory is shifted last, once the records really are at their new places.
    std::memset(c.buf + L, 0, 2 * (size_t)(c.cap - L));
    return dir_op(BLK_DIR_SHIFT, nullptr, nullptr, nullptr, c.buf, shift);
}

// Lays out head, directory part and point part without a gap. The lengths must come from
// given_shape, and rec needs room for s.n words.
void assemble(const Ctx &c, const Shape &s, int16_t *rec)
{
    for (int64_t k = 0; k < s.head; ++k)
        rec[k] = (int16_t)header_word(c.hv, k);
    std::memcpy(rec + s.head, c.dir, 2 * (size_t)s.cl);
    std::memcpy(rec + s.head + s.cl, c.points, 2 * (size_t)s.pl);
}

int32_t write_record_blocks(Ctx &c, const int16_t *rec, int64_t n, int32_t block, int32_t word)
{
    std::FILE *s = rwsblk_stream(c.unit);
    if (!s)
        return BLK_WRITE_FAILED;
    int64_t done = 0;
    for (int32_t k = block; done < n; ++k) {
        int32_t from = k == block ? word - 1 : 0;
        std::memset(g_block, 0, sizeof g_block);
        // Words in front of the record in its first block belong to earlier data and are read back
        // first; a start at word 11 keeps 10 of them. The rest of the last block becomes zero,
        // which is right only because records are appended at the end.
        if (from > 0 && rwsblk_read_words(s, k, g_block, from, *c.mode))
            return BLK_READ_FAILED;
        int32_t piece = (int32_t)std::min<int64_t>(n - done, BLK_WORDS - from);
        std::memcpy(g_block + from, rec + done, 2 * (size_t)piece);
        if (rwsblk_write_block(s, k, g_block, *c.mode))
            return BLK_WRITE_FAILED;
        done += piece;
    }
    return 0;
}

// Writes the record behind the current end, even when it replaces an older one. The old words stay
// where they are, without a directory entry, until rwscmd_compact closes the gap.
int32_t store_record(Ctx &c, int32_t number, bool is_new)
{
    Shape s;
    int32_t st = given_shape(c.hv, c.dir, c.dir_cap, c.points, c.point_cap, &s);
    if (st)
        return st;
    if (is_new && (st = make_room(c)))
        return st;
    // This has to follow make_room, which may have moved the records.
    int64_t start = end_running(c.buf) + 1;
    if (c.whole() && start + s.n - 1 > c.cap) {
        // Compaction is tried first. If the record still does not fit, the image is saved and the
        // command goes on in block mode, which needs room only for the header and this one record.
        rwscmd_compact(c.buf, &c.cap, &st);
        if (st)
            return st;
        start = end_running(c.buf) + 1;
        if (start + s.n - 1 > c.cap && (st = save_whole(c)))
            return st;
    }
    int32_t block, word;
    to_position(start, &block, &word);
    if (c.whole()) {
        assemble(c, s, c.buf + start - 1);
    } else {
        if (c.L() + s.n > c.cap)
            return BLK_FULL;
        assemble(c, s, c.buf + c.L());
        if ((st = write_record_blocks(c, c.buf + c.L(), s.n, block, word)))
            return st;
    }
    int32_t eb, ew;
    to_position(start + s.n - 1, &eb, &ew);
    // End and directory change only after the record is written, so a failed write leaves the
    // entry pointing to the previous copy.
    dir_op(BLK_DIR_SET_END, nullptr, &eb, &ew, c.buf);
    return dir_op(BLK_DIR_STORE, &number, &block, &word, c.buf);
}

int32_t command(Ctx &c, const char *cmd, int32_t len, int32_t *number)
{
    const bool read_only = rwsblk_unit_read_only(c.unit) != 0;
    const bool is_read = blk_command_is(cmd, len, "READ", "read"),
               is_next = blk_command_is(cmd, len, "NEXT", "next"),
               is_prev = blk_command_is(cmd, len, "PREV", "prev"),
               is_write = blk_command_is(cmd, len, "WRITE", "write"),
               is_over = blk_command_is(cmd, len, "OVER", "over"),
               is_new = blk_command_is(cmd, len, "NEW", "new"),
               is_app = blk_command_is(cmd, len, "APP", "app"),
               is_del = blk_command_is(cmd, len, "DEL", "del");
    const bool reads = is_read || is_next || is_prev;
    if (read_only && (is_write || is_over || is_new || is_app || is_del))
        return BLK_READ_ONLY;
    if (is_del) {
        int32_t b = 0, w = 0;
        return dir_op(BLK_DIR_REMOVE, number, &b, &w, c.buf);
    }
    if (is_write) {
        int32_t st = 0;
        // An identical record ends WRITE without any output. In block mode the comparison uses the
        // words staged behind the header, not the disk. A missing entry or a difference goes on to
        // the store below.
        rwscmd_unchanged(number, c.mode, c.buf, &c.cap, c.hv, c.dir, c.points, &st, 1);
        if (st == 0)
            return 0;
    }
    int32_t num = *number, block = 0, word = 0, st;
    if (is_next || is_prev) {
        // The number -1 asks for a walk from the start: NEXT searches upward from 0 and PREV
        // downward from 65535.
        if (num == -1)
            num = is_next ? 0 : 65535;
        st = dir_op(is_next ? BLK_DIR_NEXT : BLK_DIR_PREVIOUS, &num, &block, &word, c.buf);
    } else {
        if (is_app) {
            if ((st = dir_op(BLK_DIR_NEW_NUMBER, &num, nullptr, nullptr, c.buf)))
                return st;
            // The new number goes into the header values as well, so the stored record and its
            // directory entry agree.
            c.hv[RWS_H_CODE] = (float)num;
            *number = num;
        }
        st = dir_op(BLK_DIR_FIND, &num, &block, &word, c.buf);
    }
    if (st == 0 && is_new)
        return BLK_EXISTS;
    if (st && reads)
        return st;
    // A command that matches none of the known words also reads when the number exists; for a
    // missing number it goes on to the store.
    if (st == 0 && !is_write && !is_over && !is_app) {
        if ((st = read_record(c, block, word)))
            return st;
        if (is_next || is_prev)
            *number = num;
        return 0;
    }
    if (read_only)
        return BLK_READ_ONLY;
    return store_record(c, is_app ? num : *number, st != 0);
}

}  // namespace

// Drops the fraction and keeps the result within plus or minus 2147483647, because converting a
// float outside the int32 range is undefined. NaN gives 0, and -3.9 gives -3.
int32_t blk_truncated(float value)
{
    const double t = std::trunc((double)value);
    if (!(t == t))
        return 0;
    return t > 2147483647.0 ? 2147483647 : t < -2147483647.0 ? -2147483647 : (int32_t)t;
}

int32_t blk_record_head(const float *hv)
{
    const int32_t h = header_word(hv, RWS_H_SLOT2);
    if (h < 1 || h > 97)
        return 0;
    const int32_t g = header_word(hv, h - 1 + BLK_V_PART2);
    // Here g must be at least 12, stricter than the 1 that given_shape accepts. With h = 12 and g
    // = 20 the result is 34; with h = 80 and g = 20 the sum of 102 is too long and gives 0.
    return g >= 12 && h + g + 2 <= 100 ? h + g + 2 : 0;
}

bool blk_command_is(const char *command, int32_t length, const char *word)
{
    int32_t k = (int32_t)std::strlen(word);
    // Only as many characters as word has are compared, so "APPEND" matches "APP", while "AP" does
    // not because s_cmp pads the shorter text with blanks.
    int32_t n = std::min(length, k);
    return command && n > 0 && s_cmp(command, word, n, k) == 0;
}

void rwscmd(const char *cmd, const int32_t *unit, int32_t *number, char *mode, int16_t *buffer,
            const int32_t *capacity, float *hv, int16_t *dir, const int32_t *dir_cap,
            int16_t *points, const int32_t *point_cap, int32_t *status, int32_t command_length,
            int32_t mode_length)
{
    int32_t st = 0;
    const int32_t u = unit ? *unit : 0;
    const int32_t cap = capacity ? *capacity : 0;
    if (u < 1 || u >= BLK_UNITS)
        st = BLK_BAD_UNIT;
    else if (!number || !mode || mode_length < 1 || !buffer || !hv || !dir || !points ||
             !dir_cap || !point_cap)
        st = BLK_READ_FAILED;
    else if (rwsblk_check_header(buffer, cap))
        st = BLK_READ_FAILED;
    else if (blk_whole_file(*mode) && end_running(buffer) > cap)
        st = BLK_READ_FAILED;
    else {
        Ctx c{u, mode, buffer, cap, hv, dir, *dir_cap, points, *point_cap};
        st = command(c, cmd, command_length, number);
    }
    if (status)
        *status = st;
}

// The status is 0 when the stored record equals the caller's, 1 when it differs or cannot be
// compared, and BLK_NO_ENTRY when the number is not in the directory.
void rwscmd_unchanged(const int32_t *number, const char *mode, const int16_t *buffer,
                      const int32_t *capacity, const float *hv, const int16_t *dir,
                      const int16_t *points, int32_t *status, int32_t mode_length)
{
    int32_t st = 1;
    int16_t *h = const_cast<int16_t *>(buffer);
    const int32_t cap = capacity ? *capacity : 0;
    int32_t num = number ? *number : 0, block = 0, word = 0;
    if (!mode || mode_length < 1 || !hv || !dir || !points || rwsblk_check_header(h, cap)) {
        st = 1;
    } else if (dir_op(BLK_DIR_FIND, &num, &block, &word, h)) {
        st = BLK_NO_ENTRY;
    } else {
        const int16_t *rec;
        int64_t available;
        if (blk_whole_file(*mode)) {
            int64_t at = running(block, word);
            available = std::min<int64_t>(end_running(h), cap) - at + 1;
            rec = buffer + at - 1;
        } else {
            available = cap - blk_u16(buffer, 0);
            rec = buffer + blk_u16(buffer, 0);
        }
        Shape s;
        if (record_shape(rec, available, &s) && blk_joined(dir) == s.cl &&
            blk_joined(points) == s.pl) {
            const bool skip = type_is_vq_or_sc(buffer);
            st = 0;
            for (int64_t k = 0; k < s.head && !st; ++k) {
                if (skip && (k == RWS_H_SLOT4 || k == RWS_H_SLOT6))
                    continue;
                // The number is compared in its stored form, the other values without truncation.
                // A value of 3.5 therefore counts as a change against a stored 3, although writing
                // it would store 3 again.
                double expected = k == RWS_H_CODE ? header_word(hv, RWS_H_CODE) : hv[k];
                if ((double)rec[k] != expected)
                    st = 1;
            }
            if (!st && (std::memcmp(rec + s.head, dir, 2 * (size_t)s.cl) ||
                        std::memcmp(rec + s.head + s.cl, points, 2 * (size_t)s.pl)))
                st = 1;
        }
    }
    if (status)
        *status = st;
}

// Closes the gaps between the records of a whole-file image in place. The first pass only checks,
// so a damaged record or an overlap leaves the image unmoved. Then the entries are sorted by
// number and the records slide towards the header in order of position.
void rwscmd_compact(int16_t *buffer, const int32_t *capacity, int32_t *status)
{
    const int32_t cap = capacity ? *capacity : 0;
    int32_t st = 0;
    if (!buffer || rwsblk_check_header(buffer, cap) || end_running(buffer) > cap) {
        if (status)
            *status = BLK_READ_FAILED;
        return;
    }
    const int64_t L = blk_u16(buffer, 0);
    const int64_t di = blk_directory_index(buffer);
    // The directory's length word counts 3 leading words and 3 per entry, so a length of 15 means
    // 4 entries.
    const int64_t n = (blk_u16(buffer, di) - 3) / 3;
    const int64_t end = end_running(buffer);
    int16_t *entries = buffer + di + 3;

    // Every record must lie inside the image and apart from the others
    // before anything moves.
    std::vector<std::pair<int64_t, int64_t>> spans;
    spans.reserve((size_t)n);
    for (int64_t i = 0; i < n; ++i) {
        int64_t at = running(entries[3 * i + 1], entries[3 * i + 2]);
        Shape s;
        if (!record_shape(buffer + at - 1, end - at + 1, &s)) {
            st = BLK_READ_FAILED;
            break;
        }
        spans.emplace_back(at, s.n);
    }
    std::sort(spans.begin(), spans.end());
    // The spans are in order of position, so comparing neighbours is enough to find an overlap.
    for (size_t i = 1; i < spans.size() && !st; ++i)
        if (spans[i - 1].first + spans[i - 1].second > spans[i].first)
            st = BLK_READ_FAILED;
    if (st || n == 0) {
        if (status)
            *status = st;
        return;
    }

    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int64_t i = n - 1; i > 0; --i) {
            int16_t *a = entries + 3 * (i - 1), *b = entries + 3 * i;
            if (a[0] > b[0]) {
                for (int k = 0; k < 3; ++k)
                    std::swap(a[k], b[k]);
                swapped = true;
            }
        }
    }

    int32_t num = 0, block = 0, word = 0;
    dir_op(BLK_DIR_FIRST_BY_POSITION, &num, &block, &word, buffer);
    int64_t at = running(block, word);
    std::memset(buffer + L, 0, 2 * (size_t)(at - 1 - L));
    // The first record goes to L + 4 at the lowest, which leaves exactly the 3 words that
    // make_room needs for one more entry. With L = 40 that is word 44.
    int64_t target = L + 4, last_end = at - 1;
    for (;;) {
        int64_t len = blk_joined(buffer + at - 1);
        int64_t placed = at;
        if (at > target) {
            // Source and target may overlap, hence memmove. Going upward by position, a record
            // lands only on words that earlier records have already left or that were free.
            std::memmove(buffer + target - 1, buffer + at - 1, 2 * (size_t)len);
            placed = target;
            int32_t nb, nw;
            to_position(placed, &nb, &nw);
            dir_op(BLK_DIR_STORE, &num, &nb, &nw, buffer);
        }
        last_end = placed + len - 1;
        target += len;
        // The variables block and word still hold the old position of the record just handled, so
        // the search continues from there, not from the new place.
        if (dir_op(BLK_DIR_NEXT_BY_POSITION, &num, &block, &word, buffer))
            break;
        at = running(block, word);
    }
    int32_t eb, ew;
    to_position(last_end, &eb, &ew);
    dir_op(BLK_DIR_SET_END, nullptr, &eb, &ew, buffer);
    if (status)
        *status = 0;
}
