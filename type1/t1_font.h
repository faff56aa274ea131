// Type 1 font reader: loads a PFB, PFA or raw binary font into one buffer,
// joins PFB segments, converts a hexadecimal eexec part, decrypts in place
// and builds the subroutine and glyph tables that point into the buffer.
// Plain functions over plain records; statuses are small integers, 0 = ok.
#ifndef GW_TYPE1_T1_FONT_H
#define GW_TYPE1_T1_FONT_H

#include <cstdint>

#include "outline/mem_pool.h"

// Load statuses.
enum {
    T1_LOAD_OPEN = 1,       // file cannot be opened, or broken PFB structure
    T1_LOAD_NOMEM = 2,      // no memory for the buffer
    T1_LOAD_READ_BLOCK = 3, // block read fell short
    T1_LOAD_READ_REST = 4,  // read of the remainder fell short
    T1_LOAD_CLOSE = 5,      // closing the file failed
    T1_LOAD_TOO_SHORT = 6,  // empty file, or fewer than T1_MIN_FILE_SIZE bytes
};
enum { T1_MIN_FILE_SIZE = 8 };

// Parse statuses.
enum {
    T1_PARSE_NO_COUNT = 2002,        // no byte count before a binary data token
    T1_PARSE_SUBRS_UNREADABLE = 2004,
    T1_PARSE_SUBRS_RANGE = 2005,     // /Subrs count 0 or above 20000
    T1_PARSE_GLYPHS_UNREADABLE = 2006,
    T1_PARSE_GLYPHS_RANGE = 2007,    // /CharStrings count 0 or above 20000
    T1_PARSE_BAD_LENGTH = 2008,      // byte count below lenIV or past the end of the eexec part
    T1_PARSE_BAD_SUBR_NUMBER = 2009, // "dup" number unreadable, negative or not below the count
    T1_MATRIX_NO_TOKEN = 2015,
    T1_MATRIX_NO_BRACKET = 2016,
    T1_MATRIX_TOO_FEW = 2017,
    T1_PARSE_NOMEM_SUBRS = 3001,
    T1_PARSE_NOMEM_GLYPHS = 3002,
    T1_PARSE_NOMEM_NAMES = 3003,
    T1_HEX_INVALID = 5208, // invalid character, or no trailer of 512 zero digits
};

enum { T1_MAX_COUNT = 20000, T1_NAME_SIZE = 80, T1_EXTRA_NAMES = 40 };
// Entries of t1_font::glyph_first: one for each code -1..255.
enum { T1_CODE_SLOTS = 257 };

// Load request.  An empty path selects memory mode: length bytes at data.
struct t1_source {
    const char *path; // Latin-1
    int32_t length;
    const unsigned char *data;
};

struct t1_subr {
    unsigned char *data; // decrypted bytes after the lead bytes (/lenIV, 4 by default)
    int32_t number;      // the index written after "dup"
    int32_t length;      // bytes at data
};

struct t1_glyph {
    unsigned char *data; // decrypted charstring after the lead bytes
    char name[T1_NAME_SIZE]; // without the slash; longer names are cut to 79
    int32_t length;
    int16_t flag;     // 1 for a stored entry
    int16_t std_code; // StandardEncoding code 32..255, -1 for none or ".notdef"
};

// One point of the interpreter's point buffer.  Types (outline/point_types.h):
// kStart contour start, kCorner line end, kCurve curve control point, kTangent
// a curve's end point.
struct t1_point {
    int32_t x;
    int32_t y;
    int32_t type;
};

// The caller zero-fills it; the parse and the interpreter fill it.
struct t1_font {
    int32_t subr_count; // entries of subrs: the declared /Subrs count, at least 3
    t1_subr *subrs;
    int32_t glyph_count; // entries of glyphs: the declared /CharStrings count
    t1_glyph *glyphs;
    t1_point *points;   // point buffer supplied by the caller
    char *extra_names;  // 40 zero-filled slots of 80 bytes; freed by the caller
    int32_t point_count; // points of the last decoded glyph (32 bits: the buffer may hold more than 32767)
    int16_t contour_count;
    int32_t point_capacity; // entries in points
    int16_t named_glyph_count;  // declared /CharStrings count minus the dotted names
    int16_t stored_glyph_count; // valid prefix of glyphs
    int16_t extra_name_count;   // always 0
    // Subroutine number -> index + 1 of the first subrs entry with that
    // number, 0 for none; subr_first_count entries.  The parse keeps it in
    // the subrs block, so it is freed with subrs.  Null for a table built
    // otherwise: callsubr then searches subrs in table order.
    int32_t *subr_first;
    int32_t subr_first_count;
    // StandardEncoding code + 1 -> index + 1 of the first stored glyph with
    // that code, 0 for none; T1_CODE_SLOTS entries.  The parse keeps it in
    // the glyphs block, so it is freed with glyphs.  Null for a table built
    // otherwise: seac then searches glyphs in table order.
    int32_t *glyph_first;
};

// Reads the font into a new buffer (path mode) or a copy of the request's
// bytes (memory mode), then joins PFB segments.  The buffer holds the data
// followed by one NUL byte, and *length counts that NUL: buffer[*length - 1]
// is 0, so a caller that overwrites the last byte with NUL changes nothing.
// On success, and on the failures after allocation (3, 4, 5 and a broken PFB
// structure), the buffer is the caller's to free; with a pool, the buffer
// is the pool's and goes with it.
int t1_load_file(const t1_source *source, unsigned char **buffer, int32_t *length,
                 mem_pool *pool = nullptr);

// Joins PFB segments in place; 0 usable (or not a PFB), 1 broken structure.
int t1_check_format(unsigned char *buffer, int32_t length);

// Finds each eexec part, decrypts it and fills the tables and counts of font.
// length is the buffer length as loaded; the last byte is the terminating
// NUL and is never changed.  *count receives 0.  On failure the tables
// allocated so far stay in font and belong to the caller (to the pool when
// one is given: the tables then come from it).
int t1_parse_private(unsigned char *buffer, int32_t length, t1_font *font, int16_t *count,
                     mem_pool *pool = nullptr);

// Converts a hexadecimal eexec part of length bytes to binary in place;
// a part that is binary already is left alone (*new_length = length).
int t1_pfa_to_binary(unsigned char *start, int32_t length, int32_t *new_length);

// Reads the six numbers of /FontMatrix from NUL-terminated text.
int t1_read_fontmatrix(const unsigned char *buffer, double *a, double *b, double *c, double *d,
                       double *e, double *f);

// First occurrence of keyword in data[0, data_length), or null.
const unsigned char *find_keyword(const unsigned char *data, int32_t data_length,
                                  const char *keyword, int32_t keyword_length);

// Length of token when it occurs in text with at least one character after
// it, else 0.  *position receives the match, or text when none.
int find_token(const char *text, const char *token, const char **position);

// Splits path into directory (with its trailing separator), name and
// extension (with its dot); each buffer at least strlen(path) + 1 bytes.
// style: 0 "/", 1 "\", 2 ":".
void split_path(int style, const char *path, char *directory, char *name, char *extension);

// StandardEncoding code of a glyph name (32..255), -1 for ".notdef" or none.
int16_t t1_std_code(const char *name);

// Name list record released by free_name_list.
struct t1_name_item {
    void *block;
    int32_t fields[4];
};
struct t1_name_sub {
    t1_name_item *items;
    int32_t reserved;
    int16_t item_count;
};
struct t1_name_list {
    void *block;
    int32_t reserved;
    t1_name_sub *sub;
    void *block2;
};

// Frees the list with its items and blocks and sets *list to null; gives
// list, or null when *list was null already.
t1_name_list **free_name_list(t1_name_list **list);

#endif
