// The writer: only created and freed; nothing here writes a font yet.
#include <cstring>

#include "cff/ck_font.h"
#include "cff/ck_reader.h"

struct ck_writer {
    ck_mem_callbacks mem;
    ck_stream_callbacks stm;
};

ck_writer *ck_writer_new(const ck_mem_callbacks *mem, const ck_stream_callbacks *stm,
                         uint32_t version, int32_t s_short, int32_t s_int, int32_t s_float,
                         int32_t s_fixed, int32_t s_double, int32_t s_matrix)
{
    // The version test compares only the upper 16 bits, so 0x10036 enters as 1 and its low half
    // 0x36 has no say.
    if (mem == nullptr || mem->manage == nullptr || stm == nullptr ||
        (version >> 16) != (CK_WRITER_VERSION >> 16) ||
        !ck_type_sizes_match(s_short, s_int, s_float, s_fixed, s_double, s_matrix))
        return nullptr;
    ck_mem_callbacks m = *mem;
    ck_writer *w = static_cast<ck_writer *>(m.manage(&m, nullptr, sizeof(ck_writer)));
    if (w == nullptr)
        return nullptr;
    w->mem = m;
    w->stm = *stm;
    return w;
}

int32_t ck_writer_free(ck_writer *w)
{
    if (w == nullptr)
        return CK_ERR_ARGS;
    // The callbacks sit inside the block about to be released, so they are copied out first;
    // otherwise manage would free the memory its own first argument points to.
    ck_mem_callbacks m = w->mem;
    m.manage(&m, w, 0);
    return CK_OK;
}
