// Embedded-bitmap reader on hostile tables: the input is a 2-byte EBLC
// length, the EBLC table, then the EBDT table.  What reads cleanly is
// attached, written back from the raw bytes, turned into own bitmaps and
// written again, so the writer's reads of raw images are covered too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fontfiles/truetype/tteblcdt.h"
#include "fontfiles/truetype/tteblcdt_read.h"

namespace {

void write_and_drop(tteblcdt_strikes *list)
{
    uint8_t *a = nullptr, *b = nullptr;
    uint32_t na = 0, nb = 0;
    tteblcdtWriteTables(list, 0x00020000u, &a, &na, &b, &nb);
    std::free(a);
    std::free(b);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The writer and the reader trace to standard output.
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > 0xFFFFFF)
        return 0;
    size_t n = ((size_t)data[0] << 8) | data[1];
    data += 2;
    size -= 2;
    if (n > size)
        n = size;
    // Copies of exactly the table lengths, so any overrun is seen.
    std::vector<uint8_t> eblc(data, data + n), ebdt(data + n, data + size);

    tteblcdt_eblc *parsed = nullptr;
    tteblcdtParseEBLC(eblc.data(), (uint32_t)eblc.size(), &parsed);
    tteblcdtFreeEBLC(&parsed);

    tteblcdt_strikes *list = nullptr;
    if (tteblcdtReadStrikes(eblc.data(), (uint32_t)eblc.size(), &list) != 0)
        return 0;
    const uint8_t *glyph_data = ebdt.size() >= 4 ? ebdt.data() + 4 : nullptr;
    uint32_t glyph_bytes = ebdt.size() >= 4 ? (uint32_t)(ebdt.size() - 4) : 0;
    if (tteblcdtAttachAll(list, glyph_data, glyph_bytes) == 0) {
        write_and_drop(list);
        for (uint32_t k = 0; k < list->strike_count; ++k)
            for (uint32_t g = 0; g < list->strikes[k].glyph_count; ++g)
                tteblcdtTakeImage(&list->strikes[k].glyphs[g]);
        write_and_drop(list);
    }
    tteblcdtFreeStrikes(&list);
    return 0;
}
