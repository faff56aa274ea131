// Font-file handle: one handle over both kinds of character file, chosen by
// the two-letter type code ("be", "qq", "vq", "sc" block files; "jj",
// "jb", "jq" JJ files), with its characters read, written and deleted
// through the character object, a sorted list of its character numbers and
// the font-wide header values.
#pragma once

#include "fontfiles/charfiles/jj_file.h"
#include "outline/rws_char.h"

#include <cstdint>

struct rws_font {
    char mode;               // block files: ' ' none, "s"/"S" whole file, "b"/"B" block mode
    char type[3];            // two letters and a zero
    int32_t unit;            // 1..99 while open, 0 after close
    int16_t *buffer;         // block files: file image or header
    int32_t buffer_capacity; // words
    int16_t *work;           // block files: a record's point words
    int32_t work_capacity;   // words
    char *name;
    int32_t list_count;
    int32_t *list;           // character numbers, ascending; built on demand
    int32_t jj_memory;       // bytes asked for a JJ file's memory mode
    JJFile *jj;
    int32_t status;
};

enum { RWS_FONT_WORDS = 300000, RWS_FONT_JJ_MEMORY = 300000 };

// Statuses of the handle; those of the layers below pass through.
enum {
    RWS_FONT_NO_MEMORY = 100,
    RWS_FONT_BAD_ARGUMENT = 101,
    RWS_FONT_NO_HANDLE = 102,
    RWS_FONT_NO_CHAR = 103,
    RWS_FONT_NO_UNIT = 104,
    RWS_FONT_BAD_TYPE = 105,
};

// Open modes.
enum {
    RWS_OPEN_UPDATE = 0,
    RWS_OPEN_UPDATE_CREATE = 1,
    RWS_OPEN_READ_ONLY = 2,
    RWS_OPEN_READ_ONLY_CREATE = 3,
};

rws_font *rws_font_new(int32_t unit);
void rws_font_init(rws_font *f, int32_t unit);
void rws_font_delete(rws_font **f);
int32_t rws_font_open(rws_font *f, const char *name, const char *type, int32_t open_mode);
int32_t rws_font_save(rws_font *f);
int32_t rws_font_close(rws_font *f);
// A free file number: unit itself (1..99) when free, else 0; for 0 the
// highest free number.
int32_t rws_font_unit(int32_t unit);
// The type code from the name's extension ("be" without one); the handle's
// type field.
const char *rws_font_type_from_name(rws_font *f);

int32_t rws_font_is_open(const rws_font *f);
const char *rws_font_name(const rws_font *f);
int32_t rws_font_status(const rws_font *f);
JJFile *rws_font_jj(const rws_font *f);
int32_t rws_font_kind(const rws_font *f);
int32_t rws_font_is_be(const rws_font *f);
int32_t rws_font_is_qq(const rws_font *f);
int32_t rws_font_is_vq(const rws_font *f);
int32_t rws_font_is_sc(const rws_font *f);
int32_t rws_font_is_jj(const rws_font *f);
int32_t rws_font_is_jb(const rws_font *f);
int32_t rws_font_is_jq(const rws_font *f);
// A JJ type ("jj", "jb", "jq").
int32_t rws_font_is_jj_file(const rws_font *f);

// Characters.  Writing into a file opened read-only gives 22 at once.
int32_t rws_font_read_char(rws_font *f, rws_char *ch, int32_t number, int32_t next);
int32_t rws_font_write_char(rws_font *f, rws_char *ch);
int32_t rws_font_delete_char(rws_font *f, int32_t number);
int32_t rws_font_new_char(rws_font *f, rws_char *ch, int32_t number);
int32_t rws_font_char_count(const rws_font *f);
int32_t rws_font_char_index(const rws_font *f, int32_t number);
int32_t rws_font_char_number(const rws_font *f, int32_t position);
int32_t rws_font_contains(rws_font *f, int32_t number);
// A new array (free() it) of every character number, ascending when sort.
int32_t rws_font_char_numbers(rws_font *f, int32_t sort, int32_t **numbers, int32_t *count);
int32_t rws_font_valid_number(const rws_font *f, int32_t number);
int32_t rws_delete_obsolete(rws_font *f, const int32_t *keep, int32_t count);
const char *rws_char_name(const rws_char *ch);
int32_t rws_char_missing(const rws_char *ch);

// Header values, each optional (null when not wanted).  mode 0 reads, 1
// writes the values a copy carries (not the type code, the modification
// date, the character count, the scan orientation), 2 writes all.  Texts
// are read zero-terminated without outer blanks into fields of at least
// 15 (file name), 79 (font name) and 3 (type code) characters.  Dates are
// day, month, year.  Values 18 to 24 exist in "sc" files only.
void rws_font_header(rws_font *f, int32_t mode, int32_t *word3, char *file_name,
                     char *font_name, char *type, int32_t *created, int32_t *modified,
                     int32_t *word58, int32_t *count, int32_t *line1, int32_t *units,
                     int32_t *line2, int32_t *line3, int32_t *word64, int32_t *word65,
                     double *tenths, int32_t *word67, int32_t *word68, int32_t *sc1,
                     int32_t *sc2, int32_t *sc3, int32_t *sc4, int32_t *orientation,
                     int32_t *sc6, int32_t *sc7);
int32_t rws_font_units(rws_font *f);
int32_t rws_font_scan_orientation(rws_font *f);
// The header of a new block file from a base name and a type code.
void rws_font_new_header(int16_t *header, const char *base, const char *type,
                         int32_t name_length, int32_t type_length);
// Header values of source into target at units per em (0: 15000); all
// copies every value, else header word 3, the font name and values 9 to 24.
int32_t rws_font_copy_header(rws_font *target, rws_font *source, int32_t units, int32_t all);

void rws_text_pad(char *field, const char *text, int32_t width);
void rws_text_trim(const char *field, char *text, int32_t width);
