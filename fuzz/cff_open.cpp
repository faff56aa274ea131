// Opens the input as an OpenType/CFF font (or a bare CFF) through the CFF
// adapters and reads every glyph: outline into a character object, stem
// hints, name, CID and bounds.
#include <cstddef>
#include <cstdint>

#include "compare/engine/cff_context.h"
#include "compare/engine/cff_hints.h"
#include "outline/rws_char.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CffContext *ctx = nullptr;
    if (openCffContext(data, static_cast<int32_t>(size), &ctx) != 0)
        return 0;
    int32_t v[14], n = 0;
    FindOTFVals(cffContextTopDict(ctx), "BlueValues", v, 14, &n);
    const int32_t glyphs = cffGlyphCount(ctx);
    for (int32_t tag = 0; tag <= glyphs && tag < 2000; ++tag) {
        rws_char *ch = rws_char_new();
        getCffGlyphOutline(ctx, tag, ch);
        rws_char_delete(&ch);
        CffHints *h = nullptr;
        getCffGlyphHints(ctx, tag, &h);
        freeCffHints(&h);
        cffNameOfTag(ctx, tag);
        cffCidOfTag(ctx, tag);
        cffGlyphMetrics(ctx);
    }
    closeCffContext(&ctx);
    return 0;
}
