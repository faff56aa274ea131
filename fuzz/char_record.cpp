// Unpacks arbitrary bytes as a flat character record (first byte: layout).
// A refused record must leave the character as it was; an accepted outline
// record must pack back to the very bytes it came from.
#include "outline/char_record.h"
#include "fontfiles/charfiles/jj_char_outline.h"
#include "outline/rws_char.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> pack(rws_char *c, int layout)
{
    uint64_t size = 0;
    if (rws_char_to_record_l(c, 1, nullptr, &size, layout))
        std::abort();
    std::vector<uint8_t> buf(size);
    if (rws_char_to_record_l(c, 1, buf.data(), &size, layout) || size != buf.size())
        std::abort();
    return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    int layout = (data[0] & 1) ? RWS_LAYOUT64 : RWS_LAYOUT32;
    std::vector<uint8_t> rec(data + 1, data + size);  // exact bounds for ASan

    static rws_char *c = rws_char_new();
    std::vector<uint8_t> before = pack(c, layout);
    uint64_t n = rec.size();
    int32_t st = rws_char_from_record_l(c, rec.data(), &n, layout);
    if (st == RWS_BAD_RECORD || st == RWS_UNSUPPORTED) {
        if (n != 0 || pack(c, layout) != before)
            std::abort();
        return 0;
    }
    if (st != 0)
        return 0;
    if (n > rec.size())
        std::abort();
    if ((rws_char_get_flags(c) & RWS_KIND_MASK) != RWS_KIND_SCAN) {
        std::vector<uint8_t> again = pack(c, layout);
        if (again.size() != n || std::memcmp(again.data(), rec.data(), n) != 0)
            std::abort();
    }
    JJWordArrays *table = nullptr;
    JJChar *jj = nullptr;
    if (rws_char_make_records(c, &table, &jj) == 0)
        rws_char_free_records(&table, &jj);
    // Keep the character small between runs.
    if (rws_char_get_point_capacity(c) > 100000) {
        rws_char_delete(&c);
        c = rws_char_new();
    }
    return 0;
}
