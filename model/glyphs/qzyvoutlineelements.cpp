/*
 * Stores an outline's name and its list of elements, and turns them into a flat byte form and
 * back. toData and fromData share an in-out size: it comes in as the bytes available and goes out
 * as the bytes written or read, with 0 for failure. Reading drops the old name and entries before
 * it checks the input, so a failed read leaves the object empty, not as it was.
 */
#include "model/glyphs/qzyvoutlineelements.h"

#include <climits>
#include <cstring>

QZYVOutlineElement QZYVOutlineElements::element(int n) const
{
    if (n < 0 || n >= m_entries.size()) {
        QZYVOutlineElement none;
        none.code = -1;
        return none;
    }
    return m_entries.at(n);
}

bool QZYVOutlineElements::setName(const char *text)
{
    if (!text) {
        if (m_name.isEmpty())
            return false;
        m_name.clear();
        return true;
    }
    if (m_name == text)
        return false;
    m_name = QByteArray(text);
    return true;
}

void QZYVOutlineElements::toData(void *buffer, unsigned *size) const
{
    if (!size)
        return;
    // The sum is taken in 64 bits so that it cannot wrap before the check against UINT_MAX. A
    // two-byte name with 3 entries needs 2 + 4 + 48 = 54 bytes.
    const uint64_t need = uint64_t(m_name.size()) + 4u + 16u * uint64_t(m_entries.size());
    if (need > UINT_MAX) {
        *size = 0;
        return;
    }
    if (buffer && *size < need) {
        *size = 0;
        return;
    }
    *size = unsigned(need);
    // A null buffer only asks for the size, which is already set here.
    if (!buffer)
        return;
    char *p = static_cast<char *>(buffer);
    const uint32_t n = uint32_t(m_name.size());
    std::memcpy(p, &n, 4);
    if (n)
        std::memcpy(p + 4, m_name.constData(), n);
    p += 4 + n;
    for (const QZYVOutlineElement &e : m_entries) {
        std::memcpy(p, &e.code, 4);
        std::memcpy(p + 4, &e.firstPoint, 4);
        std::memcpy(p + 8, &e.x, 4);
        std::memcpy(p + 12, &e.y, 4);
        p += 16;
    }
}

void QZYVOutlineElements::fromData(const void *bytes, unsigned *size)
{
    m_name.clear();
    m_entries.clear();
    if (!size)
        return;
    if (!bytes || *size <= 3) {
        *size = 0;
        return;
    }
    const char *p = static_cast<const char *>(bytes);
    uint32_t n;
    std::memcpy(&n, p, 4);
    if (uint64_t(n) > uint64_t(*size) - 4u || n > uint32_t(INT_MAX)) {
        *size = 0;
        return;
    }
    m_name = QByteArray(p + 4, int(n));
    // Only whole entries count: 60 bytes with a two-byte name give (60 - 2 - 4) / 16 = 3 entries,
    // and *size goes out as 54, leaving the last six bytes unread.
    const uint64_t entries = (uint64_t(*size) - n - 4u) / 16u;
    m_entries.reserve(int(entries));
    const char *e = p + 4 + n;
    for (uint64_t i = 0; i < entries; ++i, e += 16) {
        QZYVOutlineElement el;
        std::memcpy(&el.code, e, 4);
        std::memcpy(&el.firstPoint, e + 4, 4);
        std::memcpy(&el.x, e + 8, 4);
        std::memcpy(&el.y, e + 12, 4);
        m_entries.append(el);
    }
    *size = unsigned(4u + n + 16u * entries);
}

bool QZYVOutlineElements::operator==(const QZYVOutlineElements &other) const
{
    if (m_name != other.m_name || m_entries.size() != other.m_entries.size())
        return false;
    for (int i = 0; i < m_entries.size(); ++i) {
        const QZYVOutlineElement &a = m_entries.at(i), &b = other.m_entries.at(i);
        // The floats are compared by value, so an entry holding a NaN makes a list unequal even to
        // itself.
        if (a.code != b.code || a.firstPoint != b.firstPoint || a.x != b.x || a.y != b.y)
            return false;
    }
    return true;
}
