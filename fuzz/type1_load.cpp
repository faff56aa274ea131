// Type 1 reader and interpreter over arbitrary bytes, taken as the font file
// itself (t1_fuzz_font.h says what is done with it).
#include <cstdint>

#include "t1_fuzz_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    t1fuzz::load_and_decode(data, size);
    return 0;
}
