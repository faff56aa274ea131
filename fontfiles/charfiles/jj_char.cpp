// JJ character records and word-array pairs.
#include "fontfiles/charfiles/jj_char.h"

#include "outline/instr_block.h"

#include <cstdlib>
#include <cstring>

namespace {

// Grows *p to n elements of size bytes, keeping its contents; false (and
// *p untouched) on failure.
bool grow_block(void **p, int32_t n, size_t size)
{
    // The result goes to q first, since a failed realloc leaves the old block valid and *p must
    // still point to it.
    void *q = std::realloc(*p, (size_t)n * size);
    if (!q)
        return false;
    *p = q;
    return true;
}

template <typename T>
bool grow(T **p, int32_t n)
{
    void *v = *p;
    bool ok = grow_block(&v, n, sizeof(T));
    *p = static_cast<T *>(v);
    return ok;
}

}  // namespace

int32_t JJGrowContourArrays(JJContourArrays *a, int32_t n)
{
    if (!a || n <= a->capacity)
        return 0;
    // Each pointer is replaced as soon as its array grows, but capacity rises only when all four
    // have grown. After a failure some arrays may be longer than capacity says, and a later call
    // simply grows them again.
    if (!grow(&a->last, n) || !grow(&a->orientation, n) || !grow(&a->contour_class, n) ||
        !grow(&a->third, n))
        return 17;
    a->capacity = n;
    return 0;
}

int32_t JJGrowPointArrays(JJPointArrays *a, int32_t n)
{
    if (!a || n <= a->capacity)
        return 0;
    if (!grow(&a->types, n) || !grow(&a->x, n) || !grow(&a->y, n))
        return 17;
    a->capacity = n;
    return 0;
}

JJRecordKind *NewJJRecordTable()
{
    JJRecordKind *t = static_cast<JJRecordKind *>(std::calloc(JJ_RECORD_KINDS, sizeof *t));
    if (!t)
        return nullptr;
    for (int k = 0; k < JJ_RECORD_KINDS; ++k) {
        t[k].kind = (uint16_t)(k + 1);
        t[k].element_size = JJRecordElementSize(k + 1);
    }
    return t;
}

void FreeJJRecordTable(JJRecordKind *table)
{
    if (!table)
        return;
    // Resetting each entry keeps the table usable and makes a second call harmless.
    for (int k = 0; k < JJ_RECORD_KINDS; ++k) {
        std::free(table[k].data);
        table[k].data = nullptr;
        table[k].count = 0;
        table[k].capacity = 0;
    }
}

int32_t JJCharHasRecords(const JJChar *ch)
{
    if (!ch || !ch->records)
        return 0;
    for (int k = 0; k < JJ_RECORD_KINDS; ++k)
        if (ch->records[k].count)
            return 1;
    return 0;
}

void FreeJJChar(JJChar *ch)
{
    if (!ch)
        return;
    JJContourArrays &c = ch->contours;
    std::free(c.last);
    std::free(c.orientation);
    std::free(c.contour_class);
    std::free(c.third);
    std::memset(&c, 0, sizeof c);
    JJPointArrays &p = ch->points;
    std::free(p.types);
    std::free(p.x);
    std::free(p.y);
    std::memset(&p, 0, sizeof p);
    // word_arrays is left alone because the character does not own it.
    FreeJJRecordTable(ch->records);
    std::free(ch->records);
    ch->records = nullptr;
}

JJChar *NewJJChar(int32_t contours, int32_t points)
{
    JJChar *ch = static_cast<JJChar *>(std::calloc(1, sizeof(JJChar)));
    if (!ch)
        return nullptr;
    // The record starts zeroed, so FreeJJChar can clean up whichever arrays were grown before the
    // failure.
    if (JJGrowContourArrays(&ch->contours, contours) || JJGrowPointArrays(&ch->points, points) ||
        !(ch->records = NewJJRecordTable())) {
        FreeJJChar(ch);
        std::free(ch);
        return nullptr;
    }
    return ch;
}

JJWordArrays *NewJJWordArrays()
{
    return static_cast<JJWordArrays *>(std::calloc(2, sizeof(JJWordArrays)));
}

void ClearJJWordArrays(JJWordArrays *block)
{
    // The pointers are dropped as well, so arrays with no other owner would be lost.
    if (block)
        std::memset(block, 0, 2 * sizeof(JJWordArrays));
}

void FreeJJWordArrays(JJWordArrays *block)
{
    if (!block)
        return;
    for (int i = 0; i < 2; ++i) {
        // A capacity of 0 means the pair owns nothing; its pointers are then neither freed nor
        // reset.
        if (block[i].capacity != 0) {
            std::free(block[i].first);
            std::free(block[i].second);
            std::memset(&block[i], 0, sizeof block[i]);
        }
    }
}

int32_t GrowJJWordArrays(JJWordArrays *pair, int32_t capacity)
{
    if (!pair)
        return 0;
    // A request of 40000 turns negative as a 16-bit value and is ignored with status 0, so callers
    // that need the room must limit the request to 32767 themselves.
    int16_t c = (int16_t)capacity;
    if (c <= 0 || c <= pair->capacity)
        return 0;
    if (!grow(&pair->first, c) || !grow(&pair->second, c))
        return 17;
    pair->capacity = c;
    return 0;
}
