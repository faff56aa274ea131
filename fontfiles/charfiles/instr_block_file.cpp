// Instruction-code blocks in a JJ file's byte order.
#include "fontfiles/charfiles/instr_block_file.h"

#include "fontfiles/charfiles/jj_file.h"
#include "outline/zyvmalloc.h"

#include <cstring>

namespace {

// Converts length-prefixed blocks of 16-bit words between file and host byte order, and walks
// file-form blocks without changing them. Instructions start at offset 6, each with its own length
// word, which is 4 smaller in older files. The two in-place converters work in opposite orders,
// because stepping from one instruction to the next needs lengths in host order. The read and
// write routines apply them to a fresh copy, so the source stays as it was.
uint16_t host16(const uint8_t *p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void set_host16(uint8_t *p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}

uint32_t file_length(const JJFile *f, const void *block)
{
    return block ? JJRead32(f, static_cast<const uint8_t *>(block)) : 0;
}

}  // namespace

void *InstrBlockToHost(const JJFile *f, void *block)
{
    if (!block)
        return nullptr;
    uint8_t *b = static_cast<uint8_t *>(block);
    uint32_t len = JJRead32(f, b);
    std::memcpy(b, &len, 4);
    for (uint32_t p = 4; p + 2 <= len; p += 2)
        set_host16(b + p, JJRead16(f, b + p));
    if (f->version < JJ_FORMAT_VERSION) {
        // The words are in host order by now. A stored length of 8 becomes 12, and the next
        // instruction is looked for 12 bytes further on.
        for (uint32_t p = 6; p + 2 <= len;) {
            uint32_t n = host16(b + p) + 4u;
            // A length that no longer fits its word cannot be stepped over.
            if (n > 0xFFFF)
                break;
            set_host16(b + p, (uint16_t)n);
            p += n;
        }
    }
    return block;
}

void *InstrBlockToFileOrder(const JJFile *f, void *block)
{
    if (!block)
        return nullptr;
    uint8_t *b = static_cast<uint8_t *>(block);
    uint32_t len;
    std::memcpy(&len, b, 4);
    f->put32(len, b);
    // This must come before the words are swapped, while lengths can still be read. A length of 12
    // is stored as 8, but p still steps by 12.
    if (f->version < JJ_FORMAT_VERSION) {
        for (uint32_t p = 6; p + 2 <= len;) {
            uint16_t n = host16(b + p);
            // A length below its own head would never step on.
            if (n < 4)
                break;
            set_host16(b + p, (uint16_t)(n - 4));
            p += n;
        }
    }
    for (uint32_t p = 4; p + 2 <= len; p += 2)
        f->put16(host16(b + p), b + p);
    return block;
}

int32_t InstrBlockReadFile(const JJFile *f, const void *source, void **dst)
{
    if (!dst)
        return 0;
    // *dst is freed before source is read, so source must not be the block that *dst holds.
    InstrBlockFree(dst);
    uint32_t len = file_length(f, source);
    if (len < 4)
        return 0;
    if (len > 0x7FFFFFFFu)
        return 1;
    void *copy = zyvmalloc((int32_t)len);
    if (!copy)
        return 1;
    std::memcpy(copy, source, len);
    *dst = InstrBlockToHost(f, copy);
    return 0;
}

int32_t InstrBlockWriteFile(const JJFile *f, const void *source, void **dst)
{
    if (!dst)
        return 0;
    void *copy = nullptr;
    // The copy is made before *dst is freed, which is what keeps *dst intact when memory fails.
    if (InstrBlockCopy(&copy, source))
        return 1;
    InstrBlockFree(dst);
    *dst = InstrBlockToFileOrder(f, copy);
    return 0;
}

int32_t InstrWalkFile(const JJFile *f, const void *block, intptr_t user,
                      InstrWalkCallback callback)
{
    uint32_t len = file_length(f, block);
    // A length of 20 gives 8 words; an odd last byte is not counted.
    int32_t total = len >= 4 ? (int32_t)((len - 4) / 2) : 0;
    InstrWalkState state;
    InstrLoopInit(&state, total, f->version, user, callback);
    if (len <= 5)
        return state.last_result;
    const uint8_t *b = static_cast<const uint8_t *>(block);
    for (;;) {
        uint16_t word = 0;
        if (state.word_index < state.total_words) {
            word = JJRead16(f, b + 4 + 2 * (size_t)state.word_index);
            // Older files leave the head out of each instruction length.
            if (state.step_state == 2 && state.version < JJ_FORMAT_VERSION)
                word = (uint16_t)(word + 4);
        }
        if (!InstrLoopNext(&state, &word))
            break;
    }
    return state.last_result;
}
