// The outline byte form and its clipboard block.
#include "model/glyphs/qzyvoutline.h"

#include "app/qzyvclipboard.h"
#include "model/glyphs/qzyvoutlineelements.h"
#include "model/glyphs/qzyvoutlinefactory.h"
#include "outline/char_record.h"
#include "outline/rws_char.h"

#include <climits>
#include <cstring>

namespace {

// Copied bytewise because a record of any length may come before, so the address need not be a
// multiple of 4. The word is in the machine's byte order.
void putWord(char *at, uint32_t value)
{
    std::memcpy(at, &value, 4);
}

} // namespace

// Meant to be called twice: with a null buffer to learn the size, then with a buffer of at least
// that size. The three length words take 12 bytes, so parts of 100, 20 and 0 bytes give 132. A
// size of 0 on return means nothing usable was written.
void QZYVOutline::toData(void *buffer, unsigned *size) const
{
    if (!size)
        return;
    rws_record_size_t recordSize = 0;
    if (m_char)
        rws_char_to_record(m_char, 1, nullptr, &recordSize);
    unsigned selectionSize = 0;
    m_selection.toData(nullptr, &selectionSize);
    unsigned elementSize = 0;
    if (m_elements)
        m_elements->toData(nullptr, &elementSize);
    // Added in 64 bits so that a sum too large for the size word is noticed instead of wrapping to
    // a small number.
    const uint64_t total = uint64_t(recordSize) + selectionSize + elementSize + 12u;
    // Each length is one 32-bit word of the form.
    if (total > UINT_MAX) {
        *size = 0;
        return;
    }
    if (!buffer) {
        *size = unsigned(total);
        return;
    }
    if (*size < total) {
        *size = 0;
        return;
    }
    char *p = static_cast<char *>(buffer);
    // A record that fails or changes length is stored with length 0. The total then falls short of
    // the announced size, which copyToClipboard() detects.
    rws_record_size_t written = recordSize;
    if (recordSize == 0 || rws_char_to_record(m_char, 1, p + 4, &written) != 0
        || written != recordSize)
        written = 0;
    putWord(p, uint32_t(written));
    p += 4 + written;
    unsigned s = selectionSize;
    m_selection.toData(p + 4, &s);
    putWord(p, s);
    p += 4 + s;
    unsigned e = elementSize;
    if (m_elements)
        m_elements->toData(p + 4, &e);
    putWord(p, e);
    p += 4 + e;
    *size = unsigned(p - static_cast<char *>(buffer));
}

bool QZYVOutline::acceptsKindName(const char *name) const
{
    if (!name)
        return false;
    const int type = outlineType();
    if (qstrcmp(name, outlineKindName(type)) == 0)
        return true;
    // Besides its own name, a kind from QSplineOutline to PelionOutline also takes the names that
    // isOutlineBlockName() accepts.
    if (type < QSplineOutline || type > PelionOutline)
        return false;
    return isOutlineBlockName(name);
}

// Leaves payload holding either one complete block or nothing; its former content is gone in both
// cases. The block is set up without data first, then filled in place through lastBlock().
void QZYVOutline::copyToClipboard(QZYVClipboard &payload) const
{
    payload.clear();
    unsigned n = 0;
    toData(nullptr, &n);
    if (n == 0 || n > unsigned(INT_MAX))
        return;
    payload.setBlock(nullptr, int(n), outlineKindName(outlineType()), INT_MAX);
    char *data = nullptr;
    int got = 0;
    payload.lastBlock(&data, &got);
    unsigned written = n;
    if (data && got == int(n))
        toData(data, &written);
    if (!data || got != int(n) || written != n)
        payload.clear();
}
