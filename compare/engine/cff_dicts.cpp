// Top and font dictionaries of a CFF context: copies, defaults, units per em
// and the font values of FindOTFVals.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cff/ck_dicts.h"
#include "cff/ck_matrix.h"
#include "compare/engine/cff_context.h"

namespace {

// The reader's top dictionary, or the own one when no font was read.
const ck_top_dict *shown_top(const CffContext *ctx)
{
    if (ctx == nullptr)
        return nullptr;
    return ctx->readerTop != nullptr ? ctx->readerTop : ctx->top;
}

// The twelve strings of a top dictionary.
int strings_of(ck_top_dict *t, ck_string *out[12])
{
    // copyCffTopDict pairs the entries of two dictionaries by index, and freeCffTopDict frees each
    // one. A string missing from this list would stay shared with the source after the struct copy
    // there.
    ck_string *s[12] = {&t->version,         &t->Notice,       &t->Copyright,
                        &t->FullName,        &t->FamilyName,   &t->Weight,
                        &t->PostScript,      &t->BaseFontName, &t->cid.CIDFontName,
                        &t->cid.Registry,    &t->cid.Ordering, &t->sup.filename};
    std::memcpy(out, s, sizeof s);
    return 12;
}

// A font value truncated to int32; out-of-range values of a hostile font are
// held at the range's ends.
int32_t truncated(float v)
{
    // The negated comparison is also true for NaN, which thus becomes INT32_MIN. In range, the
    // cast drops the fraction: 3.9 gives 3 and -3.9 gives -3.
    if (!(v > -2147483648.0f))
        return INT32_MIN;
    if (!(v < 2147483648.0f))
        return INT32_MAX;
    return static_cast<int32_t>(v);
}

// Three bounds apply: the record's own count, the limit of its array and the caller's capacity.
// With n = 20, limit = 14 and capacity = 10, ten values are stored; a negative n stores none.
int32_t store(const float *v, int32_t n, int32_t limit, int32_t *values, int32_t capacity,
              int32_t *count)
{
    if (n > limit)
        n = limit;
    for (int32_t i = 0; i < n && *count < capacity; ++i)
        values[(*count)++] = truncated(v[i]);
    return 0;
}

}  // namespace

// Meant for dictionaries built by copyCffTopDict, whose strings and array are separate heap
// blocks. The reader's dictionary belongs to the kit and must not come here.
void freeCffTopDict(ck_top_dict **pt)
{
    if (pt == nullptr || *pt == nullptr)
        return;
    ck_top_dict *t = *pt;
    ck_string *s[12];
    for (int i = 0, n = strings_of(t, s); i < n; ++i)
        std::free(s[i]->ptr);
    for (int32_t i = 0; t->FDArray.array != nullptr && i < t->FDArray.cnt; ++i)
        std::free(t->FDArray.array[i].FontName.ptr);
    std::free(t->FDArray.array);
    std::free(t);
    *pt = nullptr;
}

int32_t copyCffString(ck_string *target, const ck_string *source)
{
    // The old pointer is overwritten without being freed, so the target must not own a string at
    // this point. A null source text is a success and leaves null, while an empty text still gets
    // its own one-byte block.
    target->ptr = nullptr;
    target->impl = -1;
    if (source == nullptr || source->ptr == nullptr)
        return 0;
    const size_t n = std::strlen(source->ptr) + 1;
    target->ptr = static_cast<char *>(std::malloc(n));
    if (target->ptr == nullptr)
        return 1;
    std::memcpy(target->ptr, source->ptr, n);
    return 0;
}

int32_t copyCffTopDict(ck_top_dict **out, const ck_top_dict *src)
{
    if (out == nullptr)
        return 1;
    *out = nullptr;
    if (src == nullptr)
        return 1;
    const int32_t n = src->FDArray.cnt > 0 && src->FDArray.array != nullptr ? src->FDArray.cnt : 0;
    ck_top_dict *t = static_cast<ck_top_dict *>(std::calloc(1, sizeof(ck_top_dict)));
    // At least one element is requested, because calloc may return null for zero elements and that
    // would look like a failure.
    ck_font_dict *fds =
        static_cast<ck_font_dict *>(std::calloc(n > 0 ? n : 1, sizeof(ck_font_dict)));
    if (t == nullptr || fds == nullptr) {
        std::free(t);
        std::free(fds);
        return 1;
    }
    t->FDArray.cnt = n;
    t->FDArray.array = fds;
    ck_init_top_dict(t);
    // Numbers and arrays by value; texts and the dictionary array are redone below.
    *t = *src;
    // The struct copy has just replaced count and array with the source's, so they are put back;
    // otherwise freeing the copy would free the source's array.
    t->FDArray.cnt = n;
    t->FDArray.array = fds;
    ck_string *mine[12], *theirs[12];
    strings_of(t, mine);
    strings_of(const_cast<ck_top_dict *>(src), theirs);
    // Every string pointer still refers to the source's text. Clearing all of them before the
    // first copy lets freeCffTopDict run after a failure midway: if entry 2 fails, entries 0 and 1
    // are freed and the rest are null.
    for (int i = 0; i < 12; ++i)
        mine[i]->ptr = nullptr;
    for (int32_t i = 0; i < n; ++i)
        fds[i].FontName.ptr = nullptr;
    int32_t st = 0;
    for (int i = 0; i < 12 && st == 0; ++i)
        if (copyCffString(mine[i], theirs[i]) != 0)
            st = 3;
    for (int32_t i = 0; i < n && st == 0; ++i) {
        const ck_font_dict &from = src->FDArray.array[i];
        fds[i].PaintType = from.PaintType;
        fds[i].FontMatrix = from.FontMatrix;
        fds[i].Private = from.Private;
        if (copyCffString(&fds[i].FontName, &from.FontName) != 0)
            st = 4;
    }
    if (st != 0) {
        freeCffTopDict(&t);
        return st;
    }
    *out = t;
    return 0;
}

int32_t newCffTopDict(ck_top_dict **out)
{
    // The template lives on the stack with a static name, and copyCffTopDict turns it into heap
    // blocks that freeCffTopDict can release. The font dictionary is attached before
    // ck_init_top_dict runs.
    ck_top_dict t;
    ck_font_dict fd;
    std::memset(&t, 0, sizeof t);
    t.FDArray.cnt = 1;
    t.FDArray.array = &fd;
    ck_init_top_dict(&t);
    static char name[] = "NewFont";
    fd.FontName.ptr = name;
    setCffMatrixUnitsPerEm(&fd.FontMatrix, 1000);
    return copyCffTopDict(out, &t);
}

bool isCffTopDictEmpty(const CffContext *ctx)
{
    const ck_top_dict *t = shown_top(ctx);
    if (t == nullptr)
        return false;
    const ck_string *s[6] = {&t->version,  &t->Notice,     &t->Copyright,
                             &t->FullName, &t->FamilyName, &t->Weight};
    for (const ck_string *x : s)
        if (x->ptr != nullptr)
            return false;
    return true;
}

bool isCffCidFont(const CffContext *ctx)
{
    const ck_top_dict *t = shown_top(ctx);
    // A font with none of the six strings counts as neither CID nor name-keyed, whatever its flags
    // say.
    if (t == nullptr || isCffTopDictEmpty(ctx))
        return false;
    return (t->sup.flags & CK_SUP_CID) != 0;
}

bool isCffNameKeyed(const CffContext *ctx)
{
    return ctx != nullptr && !isCffCidFont(ctx) && !isCffTopDictEmpty(ctx);
}

int32_t cffGlyphCount(const CffContext *ctx)
{
    // Only the reader knows glyphs, so a newly started font has 0.
    if (ctx == nullptr || ctx->readerTop == nullptr || ctx->readerTop->sup.nGlyphs < 0)
        return 0;
    return ctx->readerTop->sup.nGlyphs;
}

int32_t cffFontDictCount(const CffContext *ctx)
{
    if (ctx == nullptr || ctx->top == nullptr)
        return 1;
    return (ctx->top->sup.flags & CK_SUP_CID) ? ctx->top->FDArray.cnt : 1;
}

ck_font_dict *cffFontDict(const CffContext *ctx, int32_t index)
{
    // Both bounds are needed: cffFontDictCount answers 1 for any font that is not CID, even when
    // the array holds no dictionary.
    if (ctx == nullptr || ctx->top == nullptr || ctx->top->FDArray.array == nullptr ||
        index < 0 || index >= cffFontDictCount(ctx) || index >= ctx->top->FDArray.cnt)
        return nullptr;
    return &ctx->top->FDArray.array[index];
}

int32_t cffMatrixUnitsPerEm(const ck_matrix *m)
{
    return (m != nullptr && m->cnt == 6) ? ck_matrix_units_per_em(m->array) : 1000;
}

int32_t cffUnitsPerEm(const CffContext *ctx, int32_t index)
{
    const ck_font_dict *fd = cffFontDict(ctx, index);
    return fd ? cffMatrixUnitsPerEm(&fd->FontMatrix) : 0;
}

void setCffMatrixUnitsPerEm(ck_matrix *m, int32_t u)
{
    if (m == nullptr)
        return;
    // For u = 2048 the scale is 0.00048828125; 0 is treated like 1000. The whole matrix is
    // replaced, so an earlier slant or offset is lost.
    const float s = u == 0 ? 0.001f : static_cast<float>(1.0 / u);
    const float v[6] = {s, 0, 0, s, 0, 0};
    std::memcpy(m->array, v, sizeof v);
    m->cnt = 6;
}

ck_font_dict *setCffFontDictUnitsPerEm(CffContext *ctx, int32_t index, int32_t u)
{
    // The change goes to the context's own copy; the reader's dictionary keeps its matrix.
    ck_font_dict *fd = cffFontDict(ctx, index);
    if (fd != nullptr)
        setCffMatrixUnitsPerEm(&fd->FontMatrix, u);
    return fd;
}

int32_t FindOTFVals(const ck_top_dict *top, const char *key, int32_t *values, int32_t capacity,
                    int32_t *count)
{
    int32_t scratch = 0;
    if (count == nullptr)
        count = &scratch;
    *count = 0;
    // Without a target array the capacity becomes 0, so a known keyword still returns 0 but with a
    // count of 0.
    if (values == nullptr || capacity < 0)
        capacity = 0;
    if (top == nullptr || key == nullptr)
        return 1;
    // Hints come from the first font dictionary alone, also when a CID font has several. Without
    // one, only FontBBox is found and the other keywords end as unknown.
    const ck_private *p = (top->FDArray.cnt > 0 && top->FDArray.array != nullptr)
                              ? &top->FDArray.array[0].Private
                              : nullptr;
    if (std::strcmp(key, "FontBBox") == 0)
        return store(top->FontBBox, 4, 4, values, capacity, count);
    if (p != nullptr) {
        if (std::strcmp(key, "BlueValues") == 0)
            return store(p->BlueValues.array, p->BlueValues.cnt, 14, values, capacity, count);
        if (std::strcmp(key, "StdHW") == 0)
            return store(&p->StdHW, 1, 1, values, capacity, count);
        if (std::strcmp(key, "StdVW") == 0)
            return store(&p->StdVW, 1, 1, values, capacity, count);
        if (std::strcmp(key, "StemSnapH") == 0)
            return store(p->StemSnapH.array, p->StemSnapH.cnt, 12, values, capacity, count);
        if (std::strcmp(key, "StemSnapV") == 0)
            return store(p->StemSnapV.array, p->StemSnapV.cnt, 12, values, capacity, count);
    }
    std::printf("FindOTFVals unknown keyword %s\n", key);
    return 1;
}
