// JJ file: the font tables held in memory (FDBL words, FOHD metrics, FINF
// items, FORT and FOGL pairs) and the character part buffers.
#include "fontfiles/charfiles/jj_file.h"

#include <cstdlib>
#include <cstring>

namespace {

// Moves the font tables between their raw bytes in f->table and the handle's decoded form:
// metrics, FINF items and the two arrays of word pairs. The read functions fill the decoded form
// from the table bytes, and the build functions free a table's bytes and make new ones from it.
// JJReadMetrics also sets the first four FOGL pairs, which JJReadPairTables fills from the file,
// so the later call decides them. The functions at the end manage the growable buffers that hold a
// character's parts.
struct MetricField {
    uint32_t pos;
    int32_t JJFontMetrics::*field;
};

// One list serves reading and writing, so both use the same positions. The gap at 108 holds two
// 16-bit values, which are handled separately.
const MetricField kMetrics32[] = {
    {96, &JJFontMetrics::line1}, {100, &JJFontMetrics::line2}, {104, &JJFontMetrics::line3},
    {112, &JJFontMetrics::xmin}, {116, &JJFontMetrics::xmax}, {120, &JJFontMetrics::ymin},
    {124, &JJFontMetrics::ymax},
};

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
uint32_t padded(uint32_t n)
{
    return (n + 3) & ~3u;
}

}  // namespace

void JJReadMetrics(JJFile *f)
{
    uint8_t *h = f->table[JJ_FOHD].data;
    if (!h)
        return;
    JJFontMetrics &m = f->metrics;
    m.units_per_em = (int32_t)JJRead32(f, h + JJ_FOHD_UNITS);
    if (m.units_per_em <= 0) {
        m.units_per_em = JJ_DEFAULT_UNITS;
        // The replacement is also written into the table, so that the bytes and the metrics agree.
        f->put32((uint32_t)m.units_per_em, h + JJ_FOHD_UNITS);
    }
    for (const MetricField &mf : kMetrics32)
        m.*mf.field = (int32_t)JJRead32(f, h + mf.pos);
    m.value108 = (int16_t)JJRead16(f, h + 108);
    m.value110 = (int16_t)JJRead16(f, h + 110);
    JJSetGlobalLines(f);
}

// Leaves the FOGL pairs alone; after changing line1, line2 or line3, JJSetGlobalLines has to be
// called separately.
void JJWriteMetrics(JJFile *f)
{
    uint8_t *h = f->table[JJ_FOHD].data;
    if (!h)
        return;
    const JJFontMetrics &m = f->metrics;
    f->put32((uint32_t)m.units_per_em, h + JJ_FOHD_UNITS);
    for (const MetricField &mf : kMetrics32)
        f->put32((uint32_t)(m.*mf.field), h + mf.pos);
    f->put16((uint16_t)m.value108, h + 108);
    f->put16((uint16_t)m.value110, h + 110);
}

// Overwrites the first four FOGL pairs with line1, line2, 0 and the negated line3. Pairs beyond
// the fourth are kept. If the arrays cannot grow, nothing changes and no error is reported.
void JJSetGlobalLines(JJFile *f)
{
    JJWordArrays &fogl = f->words[1];
    if (GrowJJWordArrays(&fogl, 4) || fogl.capacity < 4)
        return;
    // 64-bit: the line comes from the file and may be INT32_MIN
    const int64_t firsts[4] = {f->metrics.line1, f->metrics.line2, 0, -(int64_t)f->metrics.line3};
    for (int i = 0; i < 4; ++i) {
        fogl.first[i] = (int16_t)firsts[i];
        fogl.second[i] = 0;
    }
    if (fogl.count < 4)
        fogl.count = 4;
}

void JJSetFdblDefaults(JJFile *f)
{
    f->version = JJ_FORMAT_VERSION;
    f->number_width = 4;
    f->third_word = 2;
    f->header_size = 28;
    JJTableEntry &t = f->table[JJ_FDBL];
    // The handle's fields are set in any case; the bytes follow only if the table has room for the
    // four 16-bit words.
    if (t.data && t.capacity >= 8) {
        uint8_t *p = f->put16(f->version, t.data);
        p = f->put16(f->number_width, p);
        p = f->put16(f->third_word, p);
        f->put16(f->header_size, p);
    }
}

// Class 0 items keep a 32-bit value in the item itself; parsing and building treat the other
// classes alike, as copied data blocks. Codes not listed fall into class 3: 300 gives 0, 284 gives
// 1, 310 gives 3.
uint16_t JJFinfItemClass(uint16_t c)
{
    if (c == 16 || (c >= 24 && c <= 25) || (c >= 28 && c <= 31) || (c >= 33 && c <= 34) ||
        c == 64 || (c >= 67 && c <= 71) || c == 129 || (c >= 131 && c <= 145) ||
        (c >= 256 && c <= 257) || (c >= 260 && c <= 267) || (c >= 277 && c <= 281) || c == 283 ||
        (c >= 286 && c <= 294) || (c >= 296 && c <= 297) || (c >= 299 && c <= 309))
        return 0;
    if ((c >= 17 && c <= 23) || (c >= 26 && c <= 27) || c == 32 || (c >= 65 && c <= 66) ||
        c == 128 || c == 130 || (c >= 258 && c <= 259) || (c >= 268 && c <= 276) || c == 282 ||
        c == 284 || c == 295 || c == 298)
        return 1;
    return c == 285 ? 2 : 3;
}

// Items are found at index code - 1, so the array must reach the highest code in use. It does not
// shrink. New entries are zeroed, which marks them as absent (length 0) and gives them a null data
// pointer that can be freed.
int32_t JJGrowFinfItems(JJFile *f, uint32_t n)
{
    if (n == 0 || n <= f->finf_count)
        return 0;
    if (n > 0xFFFF)
        n = 0xFFFF;
    // Kept in a local until checked, because after a failed realloc the old array is still valid
    // and still owned by f.
    JJFinfItem *items =
        static_cast<JJFinfItem *>(std::realloc(f->finf, (size_t)n * sizeof(JJFinfItem)));
    if (!items)
        return JJ_NO_MEMORY;
    std::memset(items + f->finf_count, 0, (size_t)(n - f->finf_count) * sizeof(JJFinfItem));
    f->finf = items;
    f->finf_count = (uint16_t)n;
    return 0;
}

void JJFreeFinfItems(JJFile *f)
{
    for (uint32_t i = 0; i < f->finf_count; ++i)
        std::free(f->finf[i].data);
    std::free(f->finf);
    f->finf = nullptr;
    f->finf_count = 0;
}

int32_t JJParseFinf(JJFile *f)
{
    const JJTableEntry &t = f->table[JJ_FINF];
    uint32_t pos = 0;
    while (pos + 4 <= t.length) {
        uint16_t code = JJRead16(f, t.data + pos);
        uint16_t size = JJRead16(f, t.data + pos + 2);
        // The size includes the 4 bytes of code and size. A smaller one could stop the loop from
        // advancing, and a larger one than what remains would read past the table; either ends
        // parsing, and the items read so far stay.
        if (size < 4 || size > t.length - pos)
            break;
        if (code != 0) {
            int32_t st = JJGrowFinfItems(f, code);
            if (st)
                return st;
            JJFinfItem &it = f->finf[code - 1];
            it.code = code;
            it.item_class = JJFinfItemClass(code);
            it.length = 0;
            const uint8_t *data = t.data + pos + 4;
            uint16_t n = (uint16_t)(size - 4);
            if (n > 0 && it.item_class == 0) {
                // A value shorter than 4 bytes is taken as 0, but its length still marks the item
                // as present.
                it.value = n >= 4 ? JJRead32(f, data) : 0;
                it.length = n;
            } else if (n > 0) {
                uint8_t *copy = static_cast<uint8_t *>(std::malloc(n));
                if (!copy)
                    return JJ_NO_MEMORY;
                std::memcpy(copy, data, n);
                // A code that occurs twice keeps the later data, so the earlier copy is released
                // first.
                std::free(it.data);
                it.data = copy;
                it.length = n;
            }
        }
        // Every item is stepped over by its own size, so a longer value
        // item from another producer does not misalign the rest.
        pos += size;
    }
    return 0;
}

// Items with length 0 are left out. The old bytes are freed first, so with no items, or when
// memory runs out, the table is left empty.
int32_t JJBuildFinf(JJFile *f)
{
    JJTableEntry &t = f->table[JJ_FINF];
    std::free(t.data);
    t.data = nullptr;
    t.length = 0;
    t.capacity = 0;
    // An item's size word is 16-bit: longer data is cut to what it holds.
    auto data_length = [](const JJFinfItem &it) -> uint32_t {
        uint32_t n = it.item_class == 0 ? 4 : padded(it.length);
        // 0xFFF8 plus the 4 leading bytes is 0xFFFC, which still fits the size word and stays a
        // multiple of 4.
        return n > 0xFFF8 ? 0xFFF8 : n;
    };
    uint64_t total = 0;
    for (uint32_t i = 0; i < f->finf_count; ++i)
        if (f->finf[i].length)
            total += 4 + data_length(f->finf[i]);
    if (total <= 4)
        return 0;
    if (total > 0xFFFFFFFFu)
        return JJ_NO_MEMORY;
    // Zeroed memory supplies the padding: 5 data bytes take 8, with a size word of 12 and three
    // zero bytes at the end.
    uint8_t *buf = static_cast<uint8_t *>(std::calloc(1, (size_t)total));
    if (!buf)
        return JJ_NO_MEMORY;
    uint8_t *p = buf;
    for (uint32_t i = 0; i < f->finf_count; ++i) {
        const JJFinfItem &it = f->finf[i];
        if (!it.length)
            continue;
        uint32_t n = data_length(it);
        p = f->put16(it.code, p);
        p = f->put16((uint16_t)(4 + n), p);
        if (it.item_class == 0) {
            f->put32(it.value, p);
        } else if (it.data) {
            // The shorter length applies: it.length when the data was padded, n when it was cut.
            std::memcpy(p, it.data, it.length < n ? it.length : n);
        }
        p += n;
    }
    t.data = buf;
    t.length = (uint32_t)total;
    t.capacity = (uint32_t)total;
    return 0;
}

// Index 0 of f->words belongs to FORT and 1 to FOGL. A table without a full pair leaves its array
// as it was, and leftover bytes after the last pair are ignored.
int32_t JJReadPairTables(JJFile *f)
{
    for (int k = 0; k < 2; ++k) {
        const JJTableEntry &t = f->table[k == 0 ? JJ_FORT : JJ_FOGL];
        if (t.length < 4 || !t.data)
            continue;
        uint32_t n = t.length / 4;
        if (n > 32767)
            return JJ_BAD_DIRECTORY;
        JJWordArrays &w = f->words[k];
        if (GrowJJWordArrays(&w, (int32_t)n))
            return JJ_NO_MEMORY;
        for (uint32_t i = 0; i < n; ++i) {
            w.first[i] = (int16_t)JJRead16(f, t.data + 4 * i);
            w.second[i] = (int16_t)JJRead16(f, t.data + 4 * i + 2);
        }
        w.count = (uint16_t)n;
    }
    return 0;
}

int32_t JJBuildPairTables(JJFile *f)
{
    for (int k = 0; k < 2; ++k) {
        JJTableEntry &t = f->table[k == 0 ? JJ_FORT : JJ_FOGL];
        const JJWordArrays &w = f->words[k];
        std::free(t.data);
        t.data = nullptr;
        t.length = 0;
        t.capacity = 0;
        if (!w.count)
            continue;
        uint32_t size = 4u * w.count;
        uint8_t *buf = static_cast<uint8_t *>(std::malloc(size));
        if (!buf)
            return JJ_NO_MEMORY;
        for (uint32_t i = 0; i < w.count; ++i) {
            f->put16((uint16_t)w.first[i], buf + 4 * i);
            f->put16((uint16_t)w.second[i], buf + 4 * i + 2);
        }
        t.data = buf;
        t.length = size;
        t.capacity = size;
    }
    return 0;
}

// Only forgets the pointers without freeing them, so it suits buffers that own nothing yet;
// JJFreePartBuffers is the one that releases memory.
void JJClearPartBuffers(JJPartBuffers *b)
{
    std::memset(b, 0, sizeof *b);
}

void JJFreePartBuffers(JJPartBuffers *b)
{
    for (JJPart &p : b->part)
        std::free(p.data);
    JJClearPartBuffers(b);
}

// Keeps the contents but may move them, so pointers into the old buffer are invalid afterwards.
// length is left for the caller to set. A request for 0 bytes still allocates one, so data is not
// null on success; on failure the old buffer remains.
int32_t JJGrowPart(JJPart *p, uint32_t n)
{
    if (p->capacity >= n && p->data)
        return 0;
    uint8_t *d = static_cast<uint8_t *>(std::realloc(p->data, n ? n : 1));
    if (!d)
        return JJ_NO_MEMORY;
    p->data = d;
    p->capacity = n;
    return 0;
}
