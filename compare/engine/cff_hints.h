// Stem hints of one glyph of a CFF context, collected in two passes (count,
// then store) so that each list is allocated once at its size.  Plain C++.
#pragma once

#include <cstdint>

#include "cff/ck_records.h"

struct CffContext;

// Two floats per stem, its edges as the kit delivers them.  The record owns
// both arrays; the capacities bound the storing pass.
struct CffHints {
    int32_t hCount;
    float *hValues;
    int32_t vCount;
    float *vValues;
    int32_t hCapacity;
    int32_t vCapacity;
};

CffHints *newCffHints();
void initCffHints(CffHints *h);
void clearCffHints(CffHints *h);
void freeCffHints(CffHints **h);
void freeCffHintsWrap(CffHints **h);

int32_t cffHintsHCount(const CffHints *h);
const float *cffHintsHValues(const CffHints *h);
int32_t cffHintsVCount(const CffHints *h);
const float *cffHintsVValues(const CffHints *h);

void printCffHints(const CffHints *h);

// Modes 1 and 2 count, 3 stores (arrays allocated at the counted sizes);
// other modes leave the stem functions and flex empty.  0, or -1 when an
// allocation fails (the record is then cleared) or an argument is null.
int32_t setCffHintCallbacks(ck_glyph_callbacks *cb, CffHints *h, int32_t mode);

bool cffGlyphHasHints(CffContext *ctx, int32_t tag);
// 0 with *out a filled record; otherwise the kit's status or -1 and *out null.
int32_t getCffGlyphHints(CffContext *ctx, int32_t tag, CffHints **out);
