// Reading OpenType fonts with CFF outlines through the CFF reading kit: a
// context holds the kit's reader and writer, memory-backed streams, the
// font's dictionaries and the currently selected glyph.  Plain C++, no Qt.
//
// Module-level state: a shared default glyph info, a shared name buffer and a
// shared zero metrics record; the glyph-information calls are therefore not
// safe for two contexts at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cff/ck_reader.h"
#include "cff/ck_records.h"

struct rws_char;

// A stream over caller data (read in place) or over own, growable bytes; the
// first change copies caller data into own bytes.
struct CffBuffer {
    const char *source;  // caller's bytes, not owned; null once copied
    char *own;
    int32_t length;
    int32_t position;
    int32_t error;  // 0 good, -1 failed
};

enum { CFF_BUFFER_SOURCE = 0, CFF_BUFFER_COUNT = 5 };

struct CffContext {
    ck_mem_callbacks memory;
    ck_stream_callbacks streams;
    ck_glyph_callbacks glyph;
    ck_reader *reader;
    ck_writer *writer;
    ck_top_dict *readerTop;  // the reader's, owned by the kit
    ck_top_dict *top;        // own copy or a new default
    int32_t tag;             // current glyph, -1 none
    CffBuffer buffers[CFF_BUFFER_COUNT];  // source, then stream ids 11, 12, 6, 13
    ck_glyph_metrics metrics;
};

// ---- context ----
// 0 success; 1 no memory; 2 reader, 3 writer not created; 4 the font could
// not be begun; 5 copying, 6 creating the top dictionary failed.  No data
// (null or length <= 0) starts a new font.
int32_t openCffContext(const void *data, int32_t length, CffContext **out);
void closeCffContext(CffContext **ctx);
void freeCffBuffer(CffBuffer *buf);
void freeCffTopDict(ck_top_dict **top);

ck_top_dict *cffContextTopDict(const CffContext *ctx);
ck_reader *cffContextReader(const CffContext *ctx);
ck_writer *cffContextWriter(const CffContext *ctx);
CffBuffer *cffContextSource(CffContext *ctx);
CffBuffer *cffContextOutput(CffContext *ctx);
ck_glyph_callbacks *cffContextGlyphCallbacks(CffContext *ctx);

// ---- dictionaries ----
bool isCffTopDictEmpty(const CffContext *ctx);
bool isCffCidFont(const CffContext *ctx);
bool isCffNameKeyed(const CffContext *ctx);
int32_t cffGlyphCount(const CffContext *ctx);
int32_t cffFontDictCount(const CffContext *ctx);
ck_font_dict *cffFontDict(const CffContext *ctx, int32_t index);
int32_t cffUnitsPerEm(const CffContext *ctx, int32_t index);
int32_t cffMatrixUnitsPerEm(const ck_matrix *matrix);
void setCffMatrixUnitsPerEm(ck_matrix *matrix, int32_t unitsPerEm);
// The changed font dictionary; null without context or dictionary.
ck_font_dict *setCffFontDictUnitsPerEm(CffContext *ctx, int32_t index, int32_t unitsPerEm);
// 0 success, 1 no memory, 3 a top-dictionary string, 4 a FontName failed.
int32_t copyCffTopDict(ck_top_dict **out, const ck_top_dict *source);
int32_t newCffTopDict(ck_top_dict **out);
int32_t copyCffString(ck_string *target, const ck_string *source);
// Font values by keyword (without the slash), truncated to integers; at most
// capacity values are stored and counted.  0, or 1 for an unknown keyword.
int32_t FindOTFVals(const ck_top_dict *top, const char *keyword, int32_t *values,
                    int32_t capacity, int32_t *count);

// ---- glyphs ----
// 0 when the glyph is current, 31 no such glyph, another kit status, -1
// without context.
int32_t selectCffGlyph(CffContext *ctx, int32_t tag);
void clearCffGlyph(CffContext *ctx);
const ck_glyph_info *cffGlyphInfo(const CffContext *ctx);
int32_t cffGlyphCid(const CffContext *ctx);
const char *cffGlyphName(const CffContext *ctx);
int32_t cffGlyphFontDict(const CffContext *ctx);
const ck_glyph_metrics *cffGlyphMetrics(const CffContext *ctx);
int32_t cffCidOfTag(CffContext *ctx, int32_t tag);
const char *cffNameOfTag(CffContext *ctx, int32_t tag);
void setCffGlyphCallbacks(CffContext *ctx, const ck_glyph_callbacks *callbacks);
// The glyph's outline and width appended to ch; the kit's status.
int32_t getCffGlyphOutline(CffContext *ctx, int32_t tag, rws_char *ch);

// ---- streams and buffers (the callbacks handed to the kit) ----
void *cffMemoryManage(ck_mem_callbacks *cb, void *old, size_t size);
void *cffStreamOpen(ck_stream_callbacks *cb, int32_t id, size_t size);
int32_t cffStreamSeek(ck_stream_callbacks *cb, void *stream, int32_t offset);
int32_t cffStreamTell(ck_stream_callbacks *cb, void *stream);
size_t cffStreamRead(ck_stream_callbacks *cb, void *stream, char **ptr);
size_t cffStreamWrite(ck_stream_callbacks *cb, void *stream, size_t count, const char *ptr);
int32_t cffStreamStatus(ck_stream_callbacks *cb, void *stream);
int32_t cffStreamClose(ck_stream_callbacks *cb, void *stream);
int32_t cffBufferResize(CffBuffer *buf, int32_t size);
int32_t cffBufferPosition(CffBuffer *buf);
int32_t cffBufferSeek(CffBuffer *buf, int32_t offset);
size_t cffBufferWrite(CffBuffer *buf, size_t count, const char *bytes);
// Hands out the buffer's bytes (the own bytes then belong to the caller) and
// empties the record.
void cffBufferTake(CffBuffer *buf, const char **source, char **own, int32_t *length);

// ---- small accessors (0 or null for null) ----
int32_t cffBluesCount(const ck_blues *a);
float *cffBluesValues(ck_blues *a);
int32_t cffOtherBluesCount(const ck_other_blues *a);
float *cffOtherBluesValues(ck_other_blues *a);
int32_t cffStemSnapCount(const ck_stem_snap *a);
float *cffStemSnapValues(ck_stem_snap *a);
int32_t cffRecordField0(const void *record);
int32_t cffRecordField1(const void *record);
int32_t cffRecordField2(const void *record);
// 0 for a count of at most 48, else (or for a null field) 1.
int32_t setCffCount(int32_t *field, int32_t count);
// With flag set a zero-filled 44-byte block (1 when that fails); else null.
int32_t newCffBlock(void **out, int32_t flag);
