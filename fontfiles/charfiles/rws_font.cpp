// Font-file handle: life cycle, type codes, file numbers, opening (and
// creating), saving and closing either kind of character file.
#include "fontfiles/charfiles/rws_font.h"

#include "fontfiles/charfiles/blk_file.h"
#include "outline/zyvmalloc.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Opens, saves and closes a font file through one handle, sending each call to the block file
// layer (rwsblk) or the JJ layer (rwsjjc) by the row of kTypes that matches the handle's type
// code. rws_font_open puts name, type code and unit into the handle before it calls open_block or
// open_jj, since both read them from there. A name that is set marks the handle as open, and a
// failed open clears it again. The type code must stay unchanged until rws_font_close, which picks
// the layer by it once more.
struct TypeInfo {
    const char *code;
    bool jj;
    int32_t kind;
};

const TypeInfo kTypes[] = {
    {"be", false, RWS_KIND_CUBIC}, {"qq", false, RWS_KIND_QUADRATIC},
    {"vq", false, RWS_KIND_PELION}, {"sc", false, RWS_KIND_SCAN},
    {"jb", true, RWS_KIND_CUBIC},  {"jj", true, RWS_KIND_PELION},
    {"jq", true, RWS_KIND_QUADRATIC},
};

const TypeInfo *type_info(const rws_font *f)
{
    if (!f)
        return nullptr;
    // Two letters are compared and case does not matter, so "BE" finds the "be" row. The blanks
    // set by rws_font_init match no row, which gives kind 0 and counts as not JJ.
    for (const TypeInfo &t : kTypes)
        if (std::tolower((unsigned char)f->type[0]) == t.code[0] &&
            std::tolower((unsigned char)f->type[1]) == t.code[1])
            return &t;
    return nullptr;
}

bool is_type(const rws_font *f, const char *code)
{
    const TypeInfo *t = type_info(f);
    return t && std::strcmp(t->code, code) == 0;
}

int32_t store(rws_font *f, int32_t st)
{
    f->status = st;
    return st;
}

void free_buffers(rws_font *f)
{
    free_and_null(&f->buffer);
    free_and_null(&f->work);
    f->buffer_capacity = f->work_capacity = 0;
}

// Buffers left by an earlier open are reused but zeroed, so that no words of the former file
// remain. If either allocation fails both are given up, so the handle ends with two buffers or
// none.
int32_t block_buffers(rws_font *f)
{
    if (!f->buffer)
        f->buffer = static_cast<int16_t *>(zyvmalloc(2 * RWS_FONT_WORDS));
    if (!f->work)
        f->work = static_cast<int16_t *>(zyvmalloc(2 * RWS_FONT_WORDS));
    if (!f->buffer || !f->work) {
        free_buffers(f);
        return RWS_FONT_NO_MEMORY;
    }
    std::memset(f->buffer, 0, 2 * (size_t)RWS_FONT_WORDS);
    std::memset(f->work, 0, 2 * (size_t)RWS_FONT_WORDS);
    f->buffer_capacity = f->work_capacity = RWS_FONT_WORDS;
    return 0;
}

// The part of the name after its last "/" ("\", ":"), up to its last ".",
// at most 10 characters.
void base_name(const char *name, char out[11])
{
    // The separators are tried in turn, the next one only when the one before is absent.
    // "fonts/abcdefghijkl.be" gives "abcdefghij".
    const char *start = std::strrchr(name, '/');
    if (!start)
        start = std::strrchr(name, '\\');
    if (!start)
        start = std::strrchr(name, ':');
    start = start ? start + 1 : name;
    const char *dot = std::strrchr(start, '.');
    size_t n = dot ? (size_t)(dot - start) : std::strlen(start);
    if (n > 10)
        n = 10;
    std::memcpy(out, start, n);
    out[n] = '\0';
}

int32_t blk_call(rws_font *f, int32_t op)
{
    int32_t st = 0;
    // The two trailing numbers are the lengths of the text arguments, name and mode, as
    // Fortran-style calls pass them. strlen needs f->name to be set.
    rwsblk(&op, &f->unit, f->name, f->buffer, &f->buffer_capacity, &f->mode, &st,
           (int32_t)std::strlen(f->name), 1);
    return st;
}

int32_t open_block(rws_font *f, int32_t open_mode)
{
    int32_t st = block_buffers(f);
    if (st)
        return st;
    const bool read_only = open_mode == RWS_OPEN_READ_ONLY || open_mode == RWS_OPEN_READ_ONLY_CREATE;
    st = blk_call(f, read_only ? BLK_OP_READ_ONLY : BLK_OP_UPDATE);
    int16_t *h = f->buffer;
    if (st == 0) {
        // Units come first because both lines are derived from them: 15000 gives 10000 and 7500.
        // These values change the buffer alone, not the file.
        if (h[BLK_H_UNITS] <= 0)
            h[BLK_H_UNITS] = 15000;
        if (h[BLK_H_LINE1] == 0)
            h[BLK_H_LINE1] = (int16_t)(h[BLK_H_UNITS] * 2 / 3);
        if (h[BLK_H_LINE2] == 0)
            h[BLK_H_LINE2] = (int16_t)(h[BLK_H_UNITS] / 2);
        return 0;
    }
    // Only a missing file leads on to creating one; other errors go back to the caller in every
    // mode.
    if (st != BLK_NO_FILE ||
        (open_mode != RWS_OPEN_UPDATE_CREATE && open_mode != RWS_OPEN_READ_ONLY_CREATE))
        return st;
    if ((st = blk_call(f, BLK_OP_CREATE)))
        return st;
    char base[11];
    base_name(f->name, base);
    rws_font_new_header(h, base, f->type, (int32_t)std::strlen(base), 2);
    // An "sc" file starts with 48 units and lines at 32, 24 and 12, the other types with 15000
    // units and lines at 10000, 7500 and 3750.
    const int32_t units = is_type(f, "sc") ? 48 : 15000;
    h[BLK_H_LINE1] = (int16_t)(units * 2 / 3);
    h[BLK_H_UNITS] = (int16_t)units;
    h[BLK_H_LINE2] = (int16_t)(units / 2);
    h[BLK_H_LINE3] = (int16_t)(units / 4);
    if (is_type(f, "sc")) {
        const int16_t sc[7] = {353, 353, (int16_t)units, (int16_t)units, 21, (int16_t)units,
                               (int16_t)units};
        std::memcpy(h + BLK_H_SC, sc, sizeof sc);
    }
    return rws_font_save(f);
}

int32_t open_jj(rws_font *f, int32_t open_mode)
{
    const bool read_only = open_mode == RWS_OPEN_READ_ONLY || open_mode == RWS_OPEN_READ_ONLY_CREATE;
    int32_t op = read_only ? JJ_OP_READ_ONLY : JJ_OP_UPDATE, st = 0;
    f->jj_memory = RWS_FONT_JJ_MEMORY;
    rwsjjc(&op, &f->jj, f->name, &f->jj_memory, &st);
    if (st == JJ_NOT_FOUND_FILE &&
        (open_mode == RWS_OPEN_UPDATE_CREATE || open_mode == RWS_OPEN_READ_ONLY_CREATE)) {
        op = JJ_OP_CREATE;
        rwsjjc(&op, &f->jj, f->name, &f->jj_memory, &st);
    }
    // rwsjjc is not given the unit, so it is marked here to count as taken; rws_font_close
    // releases it for both kinds.
    if (st == 0)
        rwsblk_mark_unit(f->unit);
    return st;
}

}  // namespace

rws_font *rws_font_new(int32_t unit)
{
    rws_font *f = static_cast<rws_font *>(zyvmalloc((int32_t)sizeof(rws_font)));
    if (f)
        rws_font_init(f, unit);
    return f;
}

// Overwrites every field without freeing anything, so a handle that still owns a file or buffers
// must be closed and its buffers freed first.
void rws_font_init(rws_font *f, int32_t unit)
{
    if (!f)
        return;
    *f = rws_font{};
    f->mode = ' ';
    f->type[0] = f->type[1] = ' ';
    f->unit = unit;
}

void rws_font_delete(rws_font **f)
{
    if (!f || !*f)
        return;
    rws_font_close(*f);
    // rws_font_close frees the buffers only when a name is set, and a failed open can leave them
    // behind without one.
    free_buffers(*f);
    free_and_null(f);
}

int32_t rws_font_unit(int32_t unit)
{
    if (unit >= 1 && unit < BLK_UNITS)
        return rwsblk_unit_taken(unit) ? 0 : unit;
    if (unit == 0)
        for (int32_t u = BLK_UNITS - 1; u >= 1; --u)
            if (!rwsblk_unit_taken(u))
                return u;
    return 0;
}

const char *rws_font_type_from_name(rws_font *f)
{
    if (!f)
        return nullptr;
    // A name such as "a.jjx" gives "jj", "a.j" gives "j" and a blank, and "a." counts as having no
    // extension.
    const char *dot = f->name ? std::strrchr(f->name, '.') : nullptr;
    if (!dot || !dot[1]) {
        std::memcpy(f->type, "be", 3);
    } else {
        f->type[0] = dot[1];
        f->type[1] = dot[2] ? dot[2] : ' ';
        f->type[2] = '\0';
    }
    return f->type;
}

int32_t rws_font_open(rws_font *f, const char *name, const char *type, int32_t open_mode)
{
    if (!f)
        return RWS_FONT_NO_HANDLE;
    if (!name || !*name)
        return store(f, RWS_FONT_BAD_ARGUMENT);
    // The old file is closed while the type code still belongs to it. Closing also sets the unit
    // to 0, so a reopened handle gets the highest free number rather than its former one.
    if (f->name)
        rws_font_close(f);
    const size_t n = std::strlen(name) + 1;
    f->name = static_cast<char *>(std::malloc(n));
    if (!f->name)
        return store(f, RWS_FONT_NO_MEMORY);
    std::memcpy(f->name, name, n);
    if (type) {
        f->type[0] = type[0] ? type[0] : ' ';
        f->type[1] = type[0] && type[1] ? type[1] : ' ';
        f->type[2] = '\0';
    } else {
        rws_font_type_from_name(f);
    }
    // Kept so that a failed open can put back the number asked for, 0 meaning any, and the handle
    // can be tried again.
    const int32_t wish = f->unit;
    int32_t unit = rws_font_unit(f->unit);
    int32_t st = 0;
    const TypeInfo *t = type_info(f);
    if (!unit) {
        st = RWS_FONT_NO_UNIT;
    } else if (!t) {
        st = RWS_FONT_BAD_TYPE;
    } else {
        f->unit = unit;
        st = t->jj ? open_jj(f, open_mode) : open_block(f, open_mode);
        if (st && !t->jj) {
            // The stream of a half-opened file is not left behind.
            int32_t op = BLK_OP_CLOSE, ignored = 0;
            rwsblk(&op, &unit, nullptr, f->buffer, &f->buffer_capacity, &f->mode, &ignored, 0, 1);
            rwsblk_release_unit(unit);
        }
    }
    if (st) {
        free_and_null(&f->name);
        f->unit = wish;
    }
    return store(f, st);
}

int32_t rws_font_save(rws_font *f)
{
    if (!f)
        return RWS_FONT_NO_HANDLE;
    if (!f->name)
        return store(f, 0);
    int32_t st = 0;
    if (rws_font_is_jj_file(f)) {
        int32_t op = JJ_OP_SAVE;
        rwsjjc(&op, &f->jj, f->name, &f->jj_memory, &st);
    } else if (f->buffer) {
        // The count is worked out afresh from the directory's length word, which covers three
        // leading words and three for each character: 33 gives 10.
        int64_t di = blk_directory_index(f->buffer);
        if (di >= 0)
            f->buffer[BLK_H_CHAR_COUNT] = (int16_t)((blk_u16(f->buffer, di) - 3) / 3);
        st = blk_call(f, BLK_OP_SAVE);
    }
    return store(f, st);
}

int32_t rws_font_close(rws_font *f)
{
    if (!f)
        return RWS_FONT_NO_HANDLE;
    if (f->name) {
        if (rws_font_is_jj_file(f)) {
            int32_t op = JJ_OP_CLOSE, st = 0;
            rwsjjc(&op, &f->jj, f->name, &f->jj_memory, &st);
            f->jj = nullptr;
        } else {
            blk_call(f, BLK_OP_CLOSE);
            free_buffers(f);
        }
        rwsblk_release_unit(f->unit);
        f->unit = 0;
    }
    // The cached character numbers describe the file just closed and must not be searched for the
    // next one.
    free_and_null(&f->name);
    free_and_null(&f->list);
    f->list_count = 0;
    return store(f, 0);
}

int32_t rws_font_is_open(const rws_font *f)
{
    return f && f->name ? 1 : 0;
}

const char *rws_font_name(const rws_font *f)
{
    return f ? f->name : nullptr;
}

int32_t rws_font_status(const rws_font *f)
{
    return f ? f->status : -1;
}

JJFile *rws_font_jj(const rws_font *f)
{
    return f ? f->jj : nullptr;
}

int32_t rws_font_kind(const rws_font *f)
{
    const TypeInfo *t = type_info(f);
    return t ? t->kind : 0;
}

int32_t rws_font_is_jj_file(const rws_font *f)
{
    const TypeInfo *t = type_info(f);
    return t && t->jj ? 1 : 0;
}

int32_t rws_font_is_be(const rws_font *f) { return is_type(f, "be"); }
int32_t rws_font_is_qq(const rws_font *f) { return is_type(f, "qq"); }
int32_t rws_font_is_vq(const rws_font *f) { return is_type(f, "vq"); }
int32_t rws_font_is_sc(const rws_font *f) { return is_type(f, "sc"); }
int32_t rws_font_is_jj(const rws_font *f) { return is_type(f, "jj"); }
int32_t rws_font_is_jb(const rws_font *f) { return is_type(f, "jb"); }
int32_t rws_font_is_jq(const rws_font *f) { return is_type(f, "jq"); }
