// Font-file handle: characters read, written, deleted and prepared through
// the character object; the list of character numbers; names.
#include "fontfiles/charfiles/rws_font.h"

#include "fontfiles/charfiles/blk_cmd.h"
#include "fontfiles/charfiles/blk_records.h"
#include "fontfiles/charfiles/instr_block_file.h"
#include "fontfiles/charfiles/jj_index.h"
#include "fontfiles/charfiles/jj_pelion.h"
#include "outline/char_contours.h"
#include "outline/instr_block.h"
#include "outline/zyvmalloc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Reads, writes, deletes and prepares single characters of a font file, carried between the file
// and an rws_char. Reading, writing and preparing start with begin, which sees to the character's
// buffers; the file work then goes to the block file commands or the JJ calls by the handle's
// type. The handle caches a sorted list of character numbers: build_list fills it when
// rws_font_contains needs it, and forget_list drops it before a write that adds a number and after
// a delete. Results go into the handle's status and, for reads and writes, into the character's
// too.
int32_t store(rws_font *f, int32_t st)
{
    f->status = st;
    return st;
}

int32_t char_status(rws_char *ch, int32_t st)
{
    rws_char_set_status(ch, st);
    return st;
}

// The block file dispatcher of the handle's type on one command.
int32_t block_command(rws_font *f, rws_char *ch, const char *command, int32_t *number)
{
    char cmd[6];
    // The command is a blank-padded field of 5 characters with no zero at its end. The 5, 1 and 2
    // that close each call are the lengths of command, mode and type.
    rws_text_pad(cmd, command, 5);
    const char *type = f->type;
    int32_t st = 0;
    // "be" and "qq" share a dispatcher. "sc" passes scan words and longs where the others pass
    // point types and coordinates.
    if (rws_font_is_be(f) || rws_font_is_qq(f))
        rwscmd_be(cmd, &f->unit, number, &f->mode, type, f->buffer, &f->buffer_capacity,
                  ch->header, ch->directory, &ch->directory_capacity, f->work,
                  &f->work_capacity, ch->types, ch->xs, ch->ys, &ch->point_capacity, &st, 5, 1,
                  2);
    else if (rws_font_is_vq(f))
        rwscmd_vq(cmd, &f->unit, number, &f->mode, type, f->buffer, &f->buffer_capacity,
                  ch->header, ch->directory, &ch->directory_capacity, f->work,
                  &f->work_capacity, ch->types, ch->xs, ch->ys, &ch->point_capacity, &st, 5, 1,
                  2);
    else if (rws_font_is_sc(f))
        rwscmd_sc(cmd, &f->unit, number, &f->mode, type, f->buffer, &f->buffer_capacity,
                  ch->header, ch->directory, &ch->directory_capacity, f->work,
                  &f->work_capacity, ch->scan_words, &ch->scan_word_capacity, ch->scan_longs,
                  &ch->scan_long_capacity, &st, 5, 1, 2);
    else
        st = RWS_FONT_BAD_TYPE;
    return st;
}

int32_t read_block_char(rws_font *f, rws_char *ch, int32_t *number, int32_t next)
{
    if (!f->buffer)
        return BLK_BAD_UNIT;
    if (rws_font_is_sc(f))
        rws_char_set_kind(ch, RWS_KIND_SCAN);
    int32_t st = block_command(f, ch, next ? "next" : "read", number);
    if (st == RWS_FONT_BAD_TYPE) {
        rws_char_set_kind(ch, 0);
        return st;
    }
    rws_char_set_kind(ch, rws_font_kind(f));
    if (rws_font_is_sc(f)) {
        rws_char_set_scan_orientation(ch, rws_font_scan_orientation(f));
        // The point count of a scan character is the difference of its first two longs, so 120 and
        // 20 give 100, and the header slot is made to agree.
        float points = (float)(ch->scan_longs[0] - ch->scan_longs[1]);
        if (ch->header[RWS_H_POINT_COUNT] != points)
            ch->header[RWS_H_POINT_COUNT] = points;
    }
    rws_char_set_units(ch, f->buffer[BLK_H_UNITS]);
    return st;
}

int32_t read_jj_char(rws_font *f, rws_char *ch, int32_t *number, int32_t next)
{
    if (!f->jj)
        return JJ_NO_CHAR;
    int32_t op = next ? 2 : 1, st = 0;
    if (next && *number < 0)
        *number = 0;
    rwbjjc(&op, &f->jj, number, ch->header, ch->directory, &ch->directory_capacity, ch->types,
           ch->xs, ch->ys, &ch->point_capacity, &st);
    // The instructions are taken from the record just read, which is held in f->jj, so this step
    // must follow rwbjjc directly and is left out when the read failed.
    if (st == 0 &&
        InstrBlockReadFile(f->jj, f->jj->read.part[JJ_PART_RECORDS].data, &ch->instructions))
        st = RWS_FONT_NO_MEMORY;
    rws_char_set_kind(ch, rws_font_is_jb(f)   ? RWS_KIND_CUBIC
                          : rws_font_is_jq(f) ? RWS_KIND_QUADRATIC
                                              : RWS_KIND_PELION);
    rws_char_set_units(ch, rws_font_units(f));
    return st;
}

// Room for the next try after a read that found the arrays too small.
bool grow(rws_char *ch)
{
    // The status does not say which array was short, so both are enlarged up to their limits:
    // points go up by 30000 at a time while the capacity is below 300000. False, when neither
    // grew, ends the retry loop in rws_font_read_char.
    bool grown = false;
    if (ch->directory_capacity <= 60019 &&
        rws_char_resize_directory(ch, RWS_GROW, (ch->directory_capacity + 6005) / 6) == 0)
        grown = true;
    if (ch->point_capacity <= 299999 &&
        rws_char_resize(ch, RWS_GROW, ch->point_capacity + 30000) == 0)
        grown = true;
    return grown;
}

void build_list(rws_font *f)
{
    if (f->list)
        return;
    // After a failure the list stays null and the next call tries again. An empty file still gets
    // a list, because rws_font_char_numbers allocates at least one element, so it is not rebuilt
    // at each question.
    int32_t *numbers = nullptr, count = 0;
    if (rws_font_char_numbers(f, 1, &numbers, &count) == 0) {
        f->list = numbers;
        f->list_count = count;
    }
}

void forget_list(rws_font *f)
{
    free_and_null(&f->list);
    f->list_count = 0;
}

// Entries of a block file's directory, or null for a header that does not
// hold together.
const int16_t *block_entries(const rws_font *f, int64_t *n)
{
    *n = 0;
    if (!f || !f->buffer || !f->name || rws_font_is_jj_file(f) ||
        rwsblk_check_header(f->buffer, f->buffer_capacity))
        return nullptr;
    // Three words lead the directory and each entry takes three more, the first being the stored
    // character number: a length word of 33 means 10 entries.
    int64_t di = blk_directory_index(f->buffer);
    *n = (blk_u16(f->buffer, di) - 3) / 3;
    return f->buffer + di + 3;
}

// A handle and a character with its buffers, or the status for the handle.
int32_t begin(rws_font *f, rws_char *ch)
{
    if (!f)
        return RWS_FONT_NO_HANDLE;
    return store(f, ch ? rws_char_alloc(ch) : (int32_t)RWS_FONT_NO_CHAR);
}

}  // namespace

int32_t rws_font_read_char(rws_font *f, rws_char *ch, int32_t number, int32_t next)
{
    int32_t st = begin(f, ch);
    if (st)
        return st;
    const bool jj = rws_font_is_jj_file(f);
    int32_t found = number;
    for (;;) {
        // Each try starts again from the number asked for, because the read before it may have
        // changed found, as a "next" read does.
        found = number;
        st = jj ? read_jj_char(f, ch, &found, next) : read_block_char(f, ch, &found, next);
        const int32_t too_small = jj ? (int32_t)JJ_ARRAY_TOO_SMALL : (int32_t)BLK_FULL;
        if (st != too_small || !grow(ch))
            break;
    }
    float *h = ch->header;
    if (st) {
        // A failed read leaves an empty character with code -1, so that the values of an earlier
        // read cannot pass for this one.
        ch->code = -1;
        ch->point_count = 0;
        ch->advance_width = 0;
        ch->lsb = 0;
        if (rws_char_get_kind(ch) == RWS_KIND_SCAN)
            ch->scan_longs[0] = ch->scan_longs[1] = 0;
        rws_char_update_header(ch, 0, 0);
    } else {
        ch->code = found;
        ch->point_count = (int32_t)h[RWS_H_POINT_COUNT];
        ch->advance_width = h[RWS_H_WIDTH];
        ch->lsb = h[RWS_H_LSB];
    }
    int32_t line3 = 0;
    rws_font_header(f, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, &line3, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ch->vertical_advance = ch->units_per_em;
    // With 15000 units, a top at 11000 and line3 at 3750, tsb is 15000 - 11000 - 3750 = 250. This
    // runs after a failed read as well.
    ch->tsb = (double)ch->units_per_em - h[RWS_H_YMAX] - line3;
    InstrBlockDropEmpty(&ch->instructions);
    char_status(ch, st);
    return store(f, st);
}

int32_t rws_font_write_char(rws_font *f, rws_char *ch)
{
    int32_t st = begin(f, ch);
    if (st)
        return st;
    const bool jj = rws_font_is_jj_file(f);
    if (!f->name || (!jj && !f->buffer) || (jj && !f->jj))
        return store(f, char_status(ch, RWS_FONT_BAD_ARGUMENT));
    // A number outside the file's range would be stored as another one.
    if (!rws_font_valid_number(f, ch->code))
        return store(f, char_status(ch, RWS_FONT_BAD_ARGUMENT));
    if (jj ? f->jj->open_mode == JJ_MODE_READ_ONLY : rwsblk_unit_read_only(f->unit))
        return store(f, char_status(ch, BLK_READ_ONLY));
    // Replacing a character leaves the list right, while a new number makes it stale. Dropping it
    // before the write costs no more than a rebuild if the write then fails.
    if (!rws_font_contains(f, ch->code))
        forget_list(f);

    st = rws_char_update_header(ch, 1, !rws_font_is_sc(f));
    if (st)
        return store(f, st);
    float *h = ch->header;
    if (!jj) {
        // The exact metrics are saved here and put back after the write, so that writing to a
        // block file does not round the caller's character.
        float kept[4];
        std::memcpy(kept, h + RWS_H_WIDTH, sizeof kept);
        for (int k = RWS_H_WIDTH; k <= RWS_H_BOX_WIDTH; ++k)
            h[k] = (float)round_float_half_away(h[k]);
        // Computed from the rounded values so that the parts still add up to the width. Width
        // 500.6, lsb 20.2 and box 400.2 become 501, 20 and 400, which leaves 81, while the exact
        // 80.2 would have rounded to 80.
        h[RWS_H_RSB] = h[RWS_H_WIDTH] - h[RWS_H_LSB] - h[RWS_H_BOX_WIDTH];
        int32_t number = ch->code;
        st = block_command(f, ch, "write", &number);
        std::memcpy(h + RWS_H_WIDTH, kept, sizeof kept);
    } else if ((int32_t)h[RWS_H_POINT_COUNT] > ch->point_capacity) {
        st = JJ_ARRAY_TOO_SMALL;
    } else {
        uint32_t number = (uint32_t)ch->code;
        // The encoded record is held in f->jj until SaveJJChar stores it under the number, so no
        // other character may be encoded on the same JJ file in between.
        st = JJEncodePelionWithBlock(f->jj, number, h, ch->directory, ch->directory_capacity,
                                     ch->xs, ch->ys, ch->types, ch->instructions);
        if (st == 0)
            st = SaveJJChar(f->jj, JJ_SAVE_REPLACE, &number);
    }
    char_status(ch, st);
    return store(f, st);
}

int32_t rws_font_delete_char(rws_font *f, int32_t number)
{
    if (!f)
        return RWS_FONT_NO_HANDLE;
    int32_t st = 0;
    if (rws_font_is_jj_file(f)) {
        int32_t op = 6;
        if (!f->jj)
            st = JJ_NO_CHAR;
        else
            rwbjjc(&op, &f->jj, &number, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, &st);
    } else if (!f->buffer || !f->name) {
        st = BLK_NO_ENTRY;
    } else {
        // "del" runs no record writer: small arrays stand in for a character.
        float hv[RWS_HEADER_SLOTS] = {};
        int16_t dir[2] = {0, 2}, work[2] = {0, 2}, types[1] = {};
        float x[1] = {}, y[1] = {};
        const int32_t two = 2, one = 1;
        char cmd[6] = "del  ";
        // Every block type takes this route, not just "vq"; the handle's own type code is still
        // passed on.
        rwscmd_vq(cmd, &f->unit, &number, &f->mode, f->type, f->buffer, &f->buffer_capacity, hv,
                  dir, &two, work, &two, types, x, y, &one, &st, 5, 1, 2);
    }
    forget_list(f);
    return store(f, st);
}

// Nothing is written to the file: the character is emptied and given the font's kind and units,
// ready to be filled and passed to rws_font_write_char. At 15000 units its metrics are set from
// 15000 and 7500.
int32_t rws_font_new_char(rws_font *f, rws_char *ch, int32_t number)
{
    int32_t st = begin(f, ch);
    if (st)
        return st;
    uint32_t flags = (uint32_t)rws_font_kind(f);
    if (rws_font_is_sc(f))
        flags |= rws_orientation_to_flags(rws_font_scan_orientation(f));
    rws_char_set_flags(ch, flags);
    rws_char_set_selection(ch, nullptr, 0);
    InstrBlockFree(&ch->instructions);
    ch->point_count = 0;
    ch->scan_longs[0] = ch->scan_longs[1] = 0;
    const int32_t units = rws_font_units(f);
    rws_char_set_units(ch, units);
    rws_char_set_metrics(ch, number, units, units / 2, 0, 0);
    rws_char_update_header(ch, 0, 1);
    return store(f, rws_char_status(ch));
}

int32_t rws_font_char_count(const rws_font *f)
{
    if (rws_font_is_jj_file(f))
        return f->jj && f->jj->char_count > 0 ? f->jj->char_count : 0;
    int64_t n;
    block_entries(f, &n);
    return (int32_t)n;
}

// The result is the position in the file's own directory, not in the sorted list, or -1 when the
// number is absent. rws_font_char_number goes the other way.
int32_t rws_font_char_index(const rws_font *f, int32_t number)
{
    if (rws_font_is_jj_file(f)) {
        JJIndexEntry e;
        if (!f->jj || GetActJJChar(f->jj, (uint32_t)number, &e))
            return -1;
        return (int32_t)e.index;
    }
    int64_t n;
    const int16_t *e = block_entries(f, &n);
    for (int64_t i = 0; e && i < n; ++i)
        if (e[3 * i] == rwsblk_stored_number(number))
            return (int32_t)i;
    return -1;
}

int32_t rws_font_char_number(const rws_font *f, int32_t position)
{
    if (rws_font_is_jj_file(f)) {
        if (!f->jj || position < 0 || position >= f->jj->char_count)
            return -1;
        return (int32_t)JJEntryNumber(f->jj, (uint32_t)position);
    }
    int64_t n;
    const int16_t *e = block_entries(f, &n);
    if (!e || position < 0 || position >= n)
        return -1;
    return rwsblk_unsigned_number(e[3 * position]);
}

int32_t rws_font_char_numbers(rws_font *f, int32_t sort, int32_t **numbers, int32_t *count)
{
    if (!f)
        return RWS_FONT_NO_HANDLE;
    if (!numbers || !count)
        return store(f, RWS_FONT_BAD_ARGUMENT);
    const int32_t n = rws_font_char_count(f);
    int32_t *list = static_cast<int32_t *>(zyvmalloc(4 * (n > 0 ? n : 1)));
    if (!list)
        return store(f, RWS_FONT_NO_MEMORY);
    for (int32_t i = 0; i < n; ++i)
        list[i] = rws_font_char_number(f, i);
    if (sort && n > 1)
        std::qsort(list, (size_t)n, sizeof *list, rws_code_compare);
    *numbers = list;
    *count = n;
    return 0;
}

int32_t rws_font_contains(rws_font *f, int32_t number)
{
    if (!f)
        return 0;
    // The binary search relies on build_list asking for ascending order. If no list could be built
    // the answer is 0.
    build_list(f);
    return f->list && std::binary_search(f->list, f->list + f->list_count, number) ? 1 : 0;
}

int32_t rws_font_valid_number(const rws_font *f, int32_t number)
{
    return rws_code_valid(number, rws_font_is_jj_file(f));
}

int32_t rws_delete_obsolete(rws_font *f, const int32_t *keep, int32_t count)
{
    if (!f)
        return RWS_FONT_NO_HANDLE;
    if (count < 0 || (!keep && count > 0))
        return store(f, RWS_FONT_BAD_ARGUMENT);
    int32_t *numbers = nullptr, n = 0;
    // A separate copy of the numbers is walked, because each deletion changes the directory and
    // drops f->list.
    int32_t st = rws_font_char_numbers(f, 1, &numbers, &n);
    if (st)
        return store(f, st);
    int32_t kept = 0;
    // The first invalid number ends the keep list, and numbers after it are not kept. With a count
    // of 0 every character is removed. The deletions stop at the first failure, and those already
    // made stay.
    while (kept < count && rws_font_valid_number(f, keep[kept]))
        ++kept;
    for (int32_t i = 0; i < n && !st; ++i) {
        if (std::find(keep, keep + kept, numbers[i]) != keep + kept)
            continue;
        st = rws_font_delete_char(f, numbers[i]);
        if (!st)
            std::printf("rws_delete_obsolete() : character %d removed from font file \"%s\".\n",
                        numbers[i], f->name ? f->name : "");
    }
    std::free(numbers);
    return store(f, st);
}

const char *rws_char_name(const rws_char *ch)
{
    // One static buffer serves all calls, so a caller must copy the name before asking for the
    // next. Code 65 gives "ZYV65".
    static char name[32];
    if (!ch || ch->code < 0)
        std::strcpy(name, "ZYVNONAME");
    else
        std::snprintf(name, sizeof name, "ZYV%d", ch->code);
    return name;
}

int32_t rws_char_missing(const rws_char *ch)
{
    return ch && ch->status == BLK_NO_ENTRY ? 1 : 0;
}
