// The reader's parsed font, shared by the reader and the charstring
// interpreter (not for clients).
#pragma once

#include <cstdint>

#include "cff/ck_parse.h"
#include "cff/ck_records.h"

struct ck_fd_data {
    ck_index subrs;  // local subroutines (count 0 when none)
    float default_width;
    float nominal_width;
};

struct ck_reader {
    ck_mem_callbacks mem;
    ck_stream_callbacks stm;
    void *src;         // the source stream
    uint8_t *gathered; // own copy when the stream gave its bytes in pieces
    ck_bytes file;     // the whole source
    ck_bytes cff;      // the CFF table
    int32_t begun;
    ck_index strings;
    ck_index gsubrs;
    ck_index charstrings;
    int32_t n_glyphs;
    uint16_t *charset;  // n_glyphs string ids or CIDs
    uint8_t *fd_select; // n_glyphs font-dictionary indexes (CID fonts)
    ck_fd_data *fd_data;
    ck_top_dict top;
    char **owned_strings;  // texts duplicated for the top dictionary
    int32_t n_owned;
    ck_glyph_info info;
    char name[256];
};

// The record sizes a caller was built with against this build's.
bool ck_type_sizes_match(int32_t s_short, int32_t s_int, int32_t s_float, int32_t s_fixed,
                         int32_t s_double, int32_t s_matrix);

void *ck_alloc(ck_reader *r, size_t size);  // zero-filled
void ck_free(ck_reader *r, void *p);

// The text of a string id into buf (at most size - 1 bytes, zero-ended);
// false for an id that names no string.
bool ck_sid_text(const ck_reader *r, int32_t sid, char *buf, int32_t size);

// Parses the font's dictionaries, charset and FDSelect into r.
int32_t ck_parse_font(ck_reader *r, int32_t font_index);
void ck_release_font(ck_reader *r);

// Runs glyph gid's charstring through cb (beg and end are the caller's).
int32_t ck_run_charstring(ck_reader *r, int32_t gid, ck_glyph_callbacks *cb);
