/*
 * Collects the stem edges of one glyph by letting the CFF kit read it with callbacks that write
 * into a CffHints record. getCffGlyphHints reads the glyph twice: the first run counts,
 * setCffHintCallbacks then turns the counts into array sizes and resets them, and the second run
 * fills the arrays. cffGlyphHasHints needs just the counting run. Both borrow the context's
 * callback block, so they clear its glyph selection first. The blend and cube callbacks only print
 * what they receive.
 */
#include "compare/engine/cff_hints.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compare/engine/cff_context.h"
#include "outline/zyvmalloc.h"

namespace {

CffHints *hints_of(ck_glyph_callbacks *cb) { return static_cast<CffHints *>(cb->direct_ctx); }

int32_t h_beg(ck_glyph_callbacks *cb, ck_glyph_info *info)
{
    cb->info = info;
    return CK_GLYPH_CONTINUE;
}

void h_end(ck_glyph_callbacks *cb) { cb->info = nullptr; }

// A flex brings no stem edges, so it is accepted and dropped.
void h_flex(ck_glyph_callbacks *, float, float, float, float, float, float, float, float, float,
            float, float, float, float)
{
}

void h_seac(ck_glyph_callbacks *, float, float, int32_t, int32_t) {}

// Counter-control and stem3 stems are not hints of their own.
bool counted(int32_t flags) { return (flags & (CK_STEM_CNTR | CK_STEM_STEM3)) == 0; }

// Counts floats, not stems: three vertical stems leave vCount at 6, exactly the number of slots
// store_stem fills for them.
void count_stem(ck_glyph_callbacks *cb, int32_t flags, float, float)
{
    if (!counted(flags))
        return;
    CffHints *h = hints_of(cb);
    (flags & CK_STEM_VERT ? h->vCount : h->hCount) += 2;
}

void store_stem(ck_glyph_callbacks *cb, int32_t flags, float e0, float e1)
{
    if (!counted(flags))
        return;
    CffHints *h = hints_of(cb);
    const bool v = (flags & CK_STEM_VERT) != 0;
    // A reference, so the increment at the end advances the record's own count, which doubles as
    // the write position.
    int32_t &n = v ? h->vCount : h->hCount;
    // Measured in floats: with a capacity of 4, a stem at n = 2 fills slots 2 and 3, and one at n
    // = 4 is refused.
    const int32_t cap = v ? h->vCapacity : h->hCapacity;
    float *values = v ? h->vValues : h->hValues;
    // A second run that delivers more stems than the count found is cut off.
    if (values == nullptr || n > cap - 2)
        return;
    values[n] = e0;
    values[n + 1] = e1;
    n += 2;
}

const char *blended(const ck_blend_arg *a) { return a->has_blend ? "+" : ""; }

// Prints the call, then counts by the plain values; the blend data plays no part.
void count_stem_vf(ck_glyph_callbacks *cb, int32_t flags, const ck_blend_arg *e0,
                   const ck_blend_arg *e1)
{
    std::printf("cffrwCountStemStemVF(flags=0x%08x,edge0=%g,edge1=%g)\n",
                static_cast<unsigned>(flags), e0->value, e1->value);
    count_stem(cb, flags, e0->value, e1->value);
}

void store_stem_vf(ck_glyph_callbacks *cb, int32_t flags, const ck_blend_arg *e0,
                   const ck_blend_arg *e1)
{
    std::printf("cffrwGetStemStemVF( cb, flags=%x, edge0=%g%s, edge1=%g%s )\n",
                static_cast<unsigned>(flags), e0->value, blended(e0), e1->value, blended(e1));
    store_stem(cb, flags, e0->value, e1->value);
}

void trace_blend(ck_glyph_callbacks *, uint32_t nBlends, uint32_t numVals, const float *vals)
{
    std::printf("cffrwGetStemCubeBlend( cb, nBlends=%u, numVals=%u, blendVals=", nBlends, numVals);
    // Multiplied in 64 bits, since the product of two 32-bit counts could wrap and cut the listing
    // short.
    const uint64_t n = static_cast<uint64_t>(nBlends) * numVals;
    for (uint64_t i = 0; vals != nullptr && i < n; ++i)
        std::printf("%g ", vals[i]);
    std::printf("\n");
}

void trace_setwv(ck_glyph_callbacks *, uint32_t numDV)
{
    std::printf("cffrwGetStemCubeSetwv( cb, numDV=%u )\n", numDV);
}

void trace_compose(ck_glyph_callbacks *, int32_t cubeLEIndex, float x0, float y0, int32_t numDV,
                   const float *ndv)
{
    std::printf("cffrwGetStemCubeCompose( cb, cubeLEIndex=%d, x0=%g, y0=%g, numDV=%d, ndv=",
                cubeLEIndex, x0, y0, numDV);
    for (int32_t i = 0; ndv != nullptr && i < numDV; ++i)
        std::printf("%g ", ndv[i]);
    std::printf("\n");
}

void trace_transform(ck_glyph_callbacks *, float rotate, float scaleX, float scaleY, float skewX,
                     float skewY)
{
    std::printf("cffrwGetStemCubeTransform( cb, rotate=%g, scaleX=%g, scaleY=%g, skewX=%g, "
                "skewY=%g )\n",
                rotate, scaleX, scaleY, skewX, skewY);
}

// Null also stands for "nothing to store", so the caller has to look at the count before it takes
// null for a failed allocation.
float *alloc_values(int32_t n)
{
    return n > 0 ? static_cast<float *>(zyvmalloc(static_cast<int32_t>(sizeof(float)) * n))
                 : nullptr;
}

}  // namespace

// Does not initialise the record itself. getCffGlyphHints passes it straight on to clearCffHints,
// which frees its array pointers, so the block must arrive zeroed.
CffHints *newCffHints() { return static_cast<CffHints *>(zyvmalloc(sizeof(CffHints))); }

// Overwrites without freeing. It suits a record with no arrays yet, such as one on the stack;
// clearCffHints is for one that owns some.
void initCffHints(CffHints *h)
{
    if (h != nullptr)
        std::memset(h, 0, sizeof *h);
}

// Zeroing after the frees leaves null pointers and zero counts, so the record can be cleared again
// or reused.
void clearCffHints(CffHints *h)
{
    if (h == nullptr)
        return;
    std::free(h->hValues);
    std::free(h->vValues);
    initCffHints(h);
}

// Takes the address of the caller's pointer so that it can be nulled; a second call then does
// nothing.
void freeCffHints(CffHints **h)
{
    if (h == nullptr || *h == nullptr)
        return;
    clearCffHints(*h);
    std::free(*h);
    *h = nullptr;
}

void freeCffHintsWrap(CffHints **h) { freeCffHints(h); }

// The counts are in floats, twice the number of stems, and are thus the lengths of the value
// arrays.
int32_t cffHintsHCount(const CffHints *h) { return h ? h->hCount : 0; }
const float *cffHintsHValues(const CffHints *h) { return h ? h->hValues : nullptr; }
int32_t cffHintsVCount(const CffHints *h) { return h ? h->vCount : 0; }
const float *cffHintsVValues(const CffHints *h) { return h ? h->vValues : nullptr; }

void printCffHints(const CffHints *h)
{
    if (h == nullptr)
        return;
    const struct {
        const char *head;
        int32_t n;
        const float *v;
    } lists[2] = {{"h[%u] =", h->hCount, h->hValues}, {"v[%u] =", h->vCount, h->vValues}};
    for (const auto &l : lists) {
        if (l.n == 0)
            continue;
        // The head is itself the format and prints the float count, so two horizontal stems start
        // with "h[4] =".
        std::printf(l.head, static_cast<unsigned>(l.n));
        for (int32_t i = 0; l.v != nullptr && i < l.n; ++i)
            std::printf(" %.3f", l.v[i]);
        std::printf("\n");
    }
}

// Mode 3 must follow a counting run on the same record, because the counts found there become the
// array sizes.
int32_t setCffHintCallbacks(ck_glyph_callbacks *cb, CffHints *h, int32_t mode)
{
    if (cb == nullptr || h == nullptr)
        return -1;
    std::memset(cb, 0, sizeof *cb);
    cb->direct_ctx = h;
    cb->beg = h_beg;
    cb->end = h_end;
    // A composite's own hints are collected, not those of its components.
    cb->seac = h_seac;
    cb->cubeBlend = trace_blend;
    cb->cubeSetwv = trace_setwv;
    cb->cubeCompose = trace_compose;
    cb->cubeTransform = trace_transform;
    if (mode >= 1 && mode <= 3) {
        cb->flex = h_flex;
        cb->stem = mode == 3 ? store_stem : count_stem;
        cb->stemVF = mode == 3 ? store_stem_vf : count_stem_vf;
    }
    // Counting starts from zero, and arrays kept from an earlier glyph are released here.
    if (mode != 3) {
        clearCffHints(h);
        return 0;
    }
    const int32_t nh = h->hCount, nv = h->vCount;
    std::free(h->hValues);
    std::free(h->vValues);
    h->hValues = alloc_values(nh);
    h->vValues = alloc_values(nv);
    // A null array is a failure only where its count is above zero; a glyph without stems in one
    // direction legitimately has none.
    if ((nh > 0 && h->hValues == nullptr) || (nv > 0 && h->vValues == nullptr)) {
        clearCffHints(h);
        return -1;
    }
    h->hCapacity = nh;
    h->vCapacity = nv;
    // The counts restart at zero because store_stem uses them as write positions; the sizes live
    // on in the capacities.
    h->hCount = 0;
    h->vCount = 0;
    return 0;
}

// Mode 1 counts without allocating arrays, so the local record needs no release. The kit's status
// is not looked at: stems counted before an error still give true.
bool cffGlyphHasHints(CffContext *ctx, int32_t tag)
{
    if (ctx == nullptr || tag < 0 || tag > 0xffff)
        return false;
    clearCffGlyph(ctx);
    CffHints h;
    initCffHints(&h);
    setCffHintCallbacks(cffContextGlyphCallbacks(ctx), &h, 1);
    ck_reader_glyph_by_tag(cffContextReader(ctx), static_cast<uint16_t>(tag), &ctx->glyph);
    return h.hCount != 0 || h.vCount != 0;
}

// On success the caller owns the record and gives it back through freeCffHints.
int32_t getCffGlyphHints(CffContext *ctx, int32_t tag, CffHints **out)
{
    if (out == nullptr)
        return 0;
    *out = nullptr;
    CffHints *h = newCffHints();
    if (h == nullptr)
        return -1;
    // Without a context the answer is an empty record and status 0, not an error.
    if (ctx == nullptr) {
        *out = h;
        return 0;
    }
    clearCffGlyph(ctx);
    // From here each step runs only while st is 0, so the first failure passes through to the
    // single cleanup below.
    int32_t st = tag < 0 || tag > 0xffff ? CK_ERR_NO_GLYPH : 0;
    ck_glyph_callbacks *cb = cffContextGlyphCallbacks(ctx);
    if (st == 0)
        st = setCffHintCallbacks(cb, h, 2);
    if (st == 0)
        st = ck_reader_glyph_by_tag(ctx->reader, static_cast<uint16_t>(tag), cb);
    // Allocates from the first run's counts and switches to the storing callbacks; the same glyph
    // must then be read again.
    if (st == 0)
        st = setCffHintCallbacks(cb, h, 3);
    if (st == 0)
        st = ck_reader_glyph_by_tag(ctx->reader, static_cast<uint16_t>(tag), cb);
    if (st != 0) {
        freeCffHints(&h);
        return st;
    }
    *out = h;
    return 0;
}
