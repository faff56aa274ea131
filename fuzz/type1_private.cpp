// Type 1 reader and interpreter over the decrypted form of a font: the
// input's private part and charstrings are in clear and are encrypted here
// before loading (t1_encrypt.h), so that the fuzzer's mutations reach the
// subroutine and charstring tables, their numbers and byte counts, lenIV and
// the charstrings themselves.  Then as type1_load (t1_fuzz_font.h).
#include <cstdint>
#include <vector>

#include "t1_encrypt.h"
#include "t1_fuzz_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::vector<unsigned char> font = t1fuzz::font_from_clear(data, size);
    t1fuzz::load_and_decode(font.data(), font.size());
    return 0;
}
