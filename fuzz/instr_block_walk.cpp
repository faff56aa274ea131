// Walks arbitrary bytes taken as a host-form instruction-code block.  The
// block's length word is bounded by the bytes given, as every producer of a
// block guarantees; the walk itself must then stay inside it whatever the
// instruction lengths and codes say.
#include "outline/instr_block.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

struct Tally {
    int64_t visits;
    int64_t limit;
    bool any_code;
};

int32_t visit(intptr_t user, int32_t role, uint16_t word)
{
    auto *t = reinterpret_cast<Tally *>(user);
    if (++t->visits > t->limit)
        std::abort(); // a word visited twice or one past the block
    if (role == INSTR_ROLE_CODE && !t->any_code && (word < 1 || word > 26))
        return 1;
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4 || size > 1 << 20)
        return 0;
    auto *block = static_cast<unsigned char *>(std::malloc(size));
    std::memcpy(block, data, size);
    uint32_t len;
    std::memcpy(&len, block, 4);
    len = static_cast<uint32_t>(len % (size + 1));
    std::memcpy(block, &len, 4);

    const int64_t words = len >= 4 ? (len - 4) / 2 : 0;
    for (bool any : {false, true}) {
        Tally t{0, words, any};
        InstrWalk(block, reinterpret_cast<intptr_t>(&t), visit);
    }

    void *copy = nullptr;
    if (InstrBlockCopy(&copy, block) == 0) {
        if (InstrBlockCompare(copy, block) != 0)
            std::abort();
        InstrBlockDropEmpty(&copy);
        InstrBlockFree(&copy);
    }
    std::free(block);
    return 0;
}
