// Records of the CFF reading kit: the callbacks a client hands in (memory,
// streams, glyph drawing), the font dictionaries the reader delivers, the
// glyph info handed to each glyph's beg callback and the glyph-metrics record.
#pragma once

#include <cstddef>
#include <cstdint>

// Status codes of the kit (0 success).
enum {
    CK_OK = 0,
    CK_ERR_MEMORY = 1,
    CK_ERR_STREAM = 2,
    CK_ERR_NO_CFF = 3,        // not an sfnt with a CFF table, nor a bare CFF
    CK_ERR_FORMAT = 4,        // header, INDEX, DICT, charset or FDSelect out of bounds
    CK_ERR_UNSUPPORTED = 5,   // charstring type, predefined expert charsets
    CK_ERR_FONT_INDEX = 6,
    CK_ERR_CHARSTRING = 7,    // stack, nesting, subroutine number, budget, missing endchar
    CK_ERR_NOT_BEGUN = 8,
    CK_ERR_ARGS = 9,
    CK_ERR_NO_GLYPH = 31,
};

// Stream ids a client's open callback is asked for.
enum {
    CK_STREAM_SOURCE = 5,
    CK_STREAM_OUTPUT = 11,
    CK_STREAM_TEMP = 12,
    CK_STREAM_DEBUG = 6,
    CK_STREAM_TEMP2 = 13,
};

// Values a dictionary holds for fields the font does not set.
const int32_t CK_UNSET_INT = -2000000000;
const float CK_UNSET_REAL = -2000000000.0f;

struct ck_mem_callbacks {
    void *ctx;
    // size 0 frees old and gives null; otherwise resizes old (or allocates).
    void *(*manage)(ck_mem_callbacks *cb, void *old, size_t size);
};

struct ck_stream_callbacks {
    void *direct_ctx;
    void *indirect_ctx;
    const char *client_file_name;
    void *(*open)(ck_stream_callbacks *cb, int32_t id, size_t size);
    int32_t (*seek)(ck_stream_callbacks *cb, void *stream, int32_t offset);
    int32_t (*tell)(ck_stream_callbacks *cb, void *stream);
    // Points *ptr at the next bytes and gives their number (0 at the end).
    size_t (*read)(ck_stream_callbacks *cb, void *stream, char **ptr);
    size_t (*write)(ck_stream_callbacks *cb, void *stream, size_t count, const char *ptr);
    // 0 bytes remain, 1 error, 2 end reached.
    int32_t (*status)(ck_stream_callbacks *cb, void *stream);
    int32_t (*close)(ck_stream_callbacks *cb, void *stream);
};

// A text and the kit's own value for it (the string id, -1 for client copies).
struct ck_string {
    char *ptr;
    int32_t impl;
};

struct ck_blues { int32_t cnt; float array[14]; };
struct ck_other_blues { int32_t cnt; float array[10]; };
struct ck_stem_snap { int32_t cnt; float array[12]; };
struct ck_matrix { int32_t cnt; float array[6]; };
struct ck_xuid { int32_t cnt; int32_t array[16]; };

struct ck_private {
    ck_blues BlueValues;
    ck_other_blues OtherBlues;
    ck_blues FamilyBlues;
    ck_other_blues FamilyOtherBlues;
    float BlueScale;
    float BlueShift;
    float BlueFuzz;
    float StdHW;
    float StdVW;
    ck_stem_snap StemSnapH;
    ck_stem_snap StemSnapV;
    int32_t ForceBold;
    int32_t LanguageGroup;
    float ExpansionFactor;
    float initialRandomSeed;
    float defaultWidthX;
    float nominalWidthX;
};

struct ck_font_dict {
    ck_string FontName;
    int32_t PaintType;
    ck_matrix FontMatrix;  // cnt 0: the default 0.001 scale
    ck_private Private;
};

enum { CK_SUP_CID = 1 };  // top dictionary sup.flags bit 0

struct ck_top_dict {
    // Descriptive strings in Top DICT order.
    ck_string version;
    ck_string Notice;
    ck_string Copyright;
    ck_string FullName;
    ck_string FamilyName;
    ck_string Weight;
    int32_t isFixedPitch;
    float ItalicAngle;
    float UnderlinePosition;
    float UnderlineThickness;
    int32_t UniqueID;
    float FontBBox[4];
    float StrokeWidth;
    ck_xuid XUID;
    ck_string PostScript;
    ck_string BaseFontName;
    struct {
        ck_string CIDFontName;
        ck_string Registry;
        ck_string Ordering;
        int32_t Supplement;
        float CIDFontVersion;
        int32_t CIDFontRevision;
        int32_t CIDCount;
        int32_t UIDBase;
        ck_matrix FontMatrix;  // the Top DICT's own matrix of a CID font
    } cid;
    struct {
        int32_t flags;  // CK_SUP_CID
        ck_string filename;
        int32_t UnitsPerEm;
        int32_t nGlyphs;  // -1 unset
        int32_t srcFontType;
    } sup;
    struct {
        int32_t cnt;
        ck_font_dict *array;
    } FDArray;
};

enum { CK_GLYPH_CID = 1 };  // glyph info flags bit 0

struct ck_glyph_info {
    uint16_t flags;
    uint16_t tag;  // glyph index
    ck_string gname;
    uint16_t cid;
    uint16_t iFD;
};

// A blended argument: its value and, when it carries them, blend deltas.
struct ck_blend_arg {
    float value;
    int32_t has_blend;
    int32_t num_blends;
    float blend_values[15];
};

// Stem flags.
enum {
    CK_STEM_VERT = 1,   // a vertical stem (edges are x), else horizontal
    CK_STEM_CNTR = 2,   // counter control: a stem selected by cntrmask
    CK_STEM_STEM3 = 4,
};

// beg's answers.
enum { CK_GLYPH_CONTINUE = 0, CK_GLYPH_SKIP = 1 };

// A null function is skipped; move, line and curve give absolute positions.
struct ck_glyph_callbacks {
    void *direct_ctx;
    void *indirect_ctx;
    ck_glyph_info *info;
    int32_t (*beg)(ck_glyph_callbacks *cb, ck_glyph_info *info);
    void (*width)(ck_glyph_callbacks *cb, float hAdv);
    void (*move)(ck_glyph_callbacks *cb, float x0, float y0);
    void (*line)(ck_glyph_callbacks *cb, float x1, float y1);
    void (*curve)(ck_glyph_callbacks *cb, float x1, float y1, float x2, float y2, float x3,
                  float y3);
    void (*stem)(ck_glyph_callbacks *cb, int32_t flags, float edge0, float edge1);
    // Without a flex function the kit draws the two curves through curve.
    void (*flex)(ck_glyph_callbacks *cb, float depth, float x1, float y1, float x2, float y2,
                 float x3, float y3, float x4, float y4, float x5, float y5, float x6, float y6);
    // Operators delivered as they stand: hintmask (19) and cntrmask (20) with
    // their mask bytes as arguments.
    void (*genop)(ck_glyph_callbacks *cb, int32_t cnt, const float *args, int32_t op);
    // Without a seac function the kit draws base and accent itself.
    void (*seac)(ck_glyph_callbacks *cb, float adx, float ady, int32_t bchar, int32_t achar);
    void (*end)(ck_glyph_callbacks *cb);
    void (*cubeBlend)(ck_glyph_callbacks *cb, uint32_t nBlends, uint32_t numVals,
                      const float *blendVals);
    void (*cubeSetwv)(ck_glyph_callbacks *cb, uint32_t numDV);
    void (*cubeCompose)(ck_glyph_callbacks *cb, int32_t cubeLEIndex, float x0, float y0,
                        int32_t numDV, const float *ndv);
    void (*cubeTransform)(ck_glyph_callbacks *cb, float rotate, float scaleX, float scaleY,
                          float skewX, float skewY);
    void (*moveVF)(ck_glyph_callbacks *cb, const ck_blend_arg *x0, const ck_blend_arg *y0);
    void (*lineVF)(ck_glyph_callbacks *cb, const ck_blend_arg *x1, const ck_blend_arg *y1);
    void (*curveVF)(ck_glyph_callbacks *cb, const ck_blend_arg *x1, const ck_blend_arg *y1,
                    const ck_blend_arg *x2, const ck_blend_arg *y2, const ck_blend_arg *x3,
                    const ck_blend_arg *y3);
    void (*stemVF)(ck_glyph_callbacks *cb, int32_t flags, const ck_blend_arg *edge0,
                   const ck_blend_arg *edge1);
};

// Bounds and advance of one glyph, filled by the glyph-metrics callbacks.
struct ck_glyph_metrics {
    int32_t flags;  // bit 0: at least one point seen
    float left, bottom, right, top;
    float hAdv;
    float cx, cy;  // current point
};
