/*
 * Manages the life of a font reader on top of the memory and stream callbacks a client supplies. A
 * new reader copies both callback records, so the client's own records need not outlive the call.
 * Beginning a font gathers the source bytes, finds the CFF table in them and parses it; glyphs can
 * be run only after that has succeeded. The source stream stays open and the bytes stay in place
 * until the font is ended, because the located table is a view into them. Freeing the reader ends
 * the font first.
 */
#include "cff/ck_reader.h"

#include <cstring>
#include <new>

#include "cff/ck_dicts.h"
#include "cff/ck_font.h"

bool ck_type_sizes_match(int32_t s_short, int32_t s_int, int32_t s_float, int32_t s_fixed,
                         int32_t s_double, int32_t s_matrix)
{
    return s_short == sizeof(int16_t) && s_int == sizeof(int32_t) && s_float == sizeof(float) &&
           s_fixed == sizeof(int32_t) && s_double == sizeof(double) &&
           s_matrix == sizeof(float[6]);
}

namespace {

bool usable(const ck_mem_callbacks *mem, const ck_stream_callbacks *stm)
{
    // The functions tested here are called later without another null test; status and close may
    // be null, and the code that uses them checks for that.
    return mem != nullptr && mem->manage != nullptr && stm != nullptr && stm->open != nullptr &&
           stm->read != nullptr && stm->seek != nullptr;
}

// Reads the whole source: in place when the stream gives it in one block.
int32_t read_source(ck_reader *r)
{
    ck_stream_callbacks *stm = &r->stm;
    r->src = stm->open(stm, CK_STREAM_SOURCE, 0);
    if (r->src == nullptr || stm->seek(stm, r->src, 0) != 0)
        return CK_ERR_STREAM;
    char *ptr = nullptr;
    size_t n = stm->read(stm, r->src, &ptr);
    if (n == 0 || ptr == nullptr)
        return CK_ERR_STREAM;
    const uint8_t *first = reinterpret_cast<const uint8_t *>(ptr);
    size_t total = n;
    uint8_t *own = nullptr;
    for (;;) {
        char *more = nullptr;
        const size_t m = stm->read(stm, r->src, &more);
        if (m == 0 || more == nullptr)
            break;
        // Lengths are held as int32_t once the source is read, so a total above 0x7fffffff is
        // refused before the buffer grows.
        if (total + m > 0x7fffffff) {
            ck_free(r, own);
            return CK_ERR_STREAM;
        }
        uint8_t *grown = static_cast<uint8_t *>(r->mem.manage(&r->mem, own, total + m));
        if (grown == nullptr) {
            ck_free(r, own);
            return CK_ERR_MEMORY;
        }
        if (own == nullptr)
            std::memcpy(grown, first, total);
        own = grown;
        std::memcpy(own + total, more, m);
        total += m;
    }
    if (total > 0x7fffffff) {
        ck_free(r, own);
        return CK_ERR_STREAM;
    }
    // A read of 0 bytes can mean the end or an error, so status decides when the client has it; 1
    // means the bytes gathered are not the whole source.
    if (stm->status != nullptr && stm->status(stm, r->src) == 1) {
        ck_free(r, own);
        return CK_ERR_STREAM;
    }
    // own is still null when the first block was the whole source; file then points into the
    // client's memory.
    r->gathered = own;
    r->file.p = own != nullptr ? own : first;
    r->file.len = static_cast<int32_t>(total);
    return CK_OK;
}

void close_source(ck_reader *r)
{
    if (r->src != nullptr && r->stm.close != nullptr)
        r->stm.close(&r->stm, r->src);
    // Clearing the handle and the views lets this run again without a second close, as when a
    // failed begin is followed by freeing the reader.
    r->src = nullptr;
    ck_free(r, r->gathered);
    r->gathered = nullptr;
    r->file = ck_bytes{};
    r->cff = ck_bytes{};
}

}  // namespace

ck_reader *ck_reader_new(const ck_mem_callbacks *mem, const ck_stream_callbacks *stm,
                         uint32_t version, int32_t s_short, int32_t s_int, int32_t s_float,
                         int32_t s_fixed, int32_t s_double, int32_t s_matrix)
{
    // Only the upper 16 bits of the version must agree: 0x20100 and 0x2ffff both pass, while
    // 0x30000 gives null.
    if (!usable(mem, stm) || (version >> 16) != (CK_READER_VERSION >> 16) ||
        !ck_type_sizes_match(s_short, s_int, s_float, s_fixed, s_double, s_matrix))
        return nullptr;
    ck_mem_callbacks m = *mem;
    void *block = m.manage(&m, nullptr, sizeof(ck_reader));
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, sizeof(ck_reader));
    ck_reader *r = new (block) ck_reader();
    r->mem = m;
    r->stm = *stm;
    return r;
}

int32_t ck_reader_begin_font(ck_reader *r, int32_t flags, int32_t origin, int32_t font_index,
                             ck_top_dict **top, const float *design_vector)
{
    if (top != nullptr)
        *top = nullptr;
    if (r == nullptr || top == nullptr)
        return CK_ERR_ARGS;
    if (r->begun)
        ck_reader_end_font(r);
    int32_t st = read_source(r);
    if (st == CK_OK)
        st = ck_locate_cff(r->file, &r->cff);
    if (st == CK_OK)
        st = ck_parse_font(r, font_index);
    if (st != CK_OK) {
        ck_release_font(r);
        close_source(r);
        return st;
    }
    r->begun = 1;
    *top = &r->top;
    return CK_OK;
}

int32_t ck_reader_glyph_by_tag(ck_reader *r, uint16_t tag, ck_glyph_callbacks *cb)
{
    if (r == nullptr || cb == nullptr)
        return CK_ERR_ARGS;
    if (!r->begun)
        return CK_ERR_NOT_BEGUN;
    if (tag >= r->n_glyphs)
        return CK_ERR_NO_GLYPH;
    ck_glyph_info *info = &r->info;
    ck_init_glyph_info(info);
    info->tag = tag;
    if (r->top.sup.flags & CK_SUP_CID) {
        info->flags |= CK_GLYPH_CID;
        info->cid = r->charset[tag];
        info->iFD = r->fd_select[tag];
    } else {
        // gname.ptr points at the reader's one name buffer, which the next named glyph overwrites.
        ck_sid_text(r, r->charset[tag], r->name, sizeof r->name);
        info->gname.ptr = r->name;
        info->gname.impl = r->charset[tag];
    }
    cb->info = info;
    if (cb->beg != nullptr && cb->beg(cb, info) == CK_GLYPH_SKIP)
        return CK_OK;
    const int32_t st = ck_run_charstring(r, tag, cb);
    if (cb->end != nullptr)
        cb->end(cb);
    return st;
}

int32_t ck_reader_end_font(ck_reader *r)
{
    if (r == nullptr)
        return CK_ERR_ARGS;
    ck_release_font(r);
    close_source(r);
    return CK_OK;
}

int32_t ck_reader_free(ck_reader *r)
{
    if (r == nullptr)
        return CK_ERR_ARGS;
    ck_reader_end_font(r);
    // The callbacks are copied out because r->mem lies inside the block that manage is about to
    // free.
    ck_mem_callbacks m = r->mem;
    m.manage(&m, r, 0);
    return CK_OK;
}
