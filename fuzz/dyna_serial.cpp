// Reads arbitrary bytes as the flat form of a dynamic array.  First byte:
// bit 0 count width (4 or 8), bits 1-2 element type; second byte: element
// count.  Whatever is accepted must write back to as many bytes as it read.
#include "outline/dyna.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    int width = (data[0] & 1) ? 8 : 4;
    int type = (data[0] >> 1) & 3;
    dyna_size_t count = data[1] & 15;
    std::vector<uint8_t> in(data + 2, data + size);

    dyna r;
    switch (type) {
    case 0:
        dyna_init_empty(sizeof(dyna_pair), dyna_string_list_access, nullptr, nullptr, nullptr, &r);
        break;
    case 1:
        dyna_init_empty(sizeof(dyna_pair), dyna_i16_access, nullptr, nullptr, nullptr, &r);
        break;
    case 2:
        dyna_init_empty(sizeof(char *), dyna_string_access, dyna_compare_strings, nullptr, nullptr,
                        &r);
        break;
    default:
        dyna_init_empty(4, nullptr, dyna_compare_i32, nullptr, nullptr, &r);
        break;
    }
    r.count = count;
    if (dyna_alloc(&r))
        return 0;
    dyna_size_t avail = in.size();
    int st = (data[1] & 16) ? dyna_deserialize_range_w(&r, in.data(), &avail, 1, width)
                            : dyna_deserialize_w(&r, in.data(), &avail, width);
    if (avail > in.size())
        std::abort();
    if (st == 0 && !(data[1] & 16)) {
        dyna_size_t need = 0;
        if (dyna_serialize_w(nullptr, &need, &r, width) || need != avail)
            std::abort();
        std::vector<uint8_t> out(need);
        if (dyna_serialize_w(out.data(), &need, &r, width))
            std::abort();
        // A deep copy writes the same number of bytes.
        dyna copy;
        dyna_clear_record(&copy);
        if (dyna_assign(&copy, &r, 2) == 0) {
            dyna_size_t again = 0;
            if (dyna_serialize_w(nullptr, &again, &copy, width) || again != need)
                std::abort();
            dyna_free(&copy, 2);
        }
        dyna_sort_unique(&r, nullptr);
    }
    dyna_free(&r, 2);
    return 0;
}
