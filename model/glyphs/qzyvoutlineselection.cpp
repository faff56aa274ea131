/*
 * Builds, combines and serialises point selections; the ranges live in the base class, while mode,
 * anchor and location are added here. The constructors leave the range work to the base and take
 * the extras from one operand through copyExtras. The size_t overloads wrap the unsigned ones,
 * which do the actual reading and writing.
 */
#include "model/glyphs/qzyvoutlineselection.h"

#include <climits>
#include <cstring>

QZYVOutlineSelection::QZYVOutlineSelection(int mode)
    : selectionMode(mode)
{
    rwb_location_init(&location);
}

QZYVOutlineSelection::QZYVOutlineSelection(const QZYVOutlineSelection &a,
                                           const QZYVOutlineSelection &b)
    : zyvselection<unsigned int>(a, b)
{
    copyExtras(a);
}

QZYVOutlineSelection::QZYVOutlineSelection(Complement tag, const QZYVOutlineSelection &s)
    : zyvselection<unsigned int>(tag, s)
{
    copyExtras(s);
}

void QZYVOutlineSelection::copyExtras(const QZYVOutlineSelection &from)
{
    selectionMode = from.selectionMode;
    anchorPoint = from.anchorPoint;
    location = from.location;
}

void QZYVOutlineSelection::toData(char *buffer, unsigned *size) const
{
    if (!size)
        return;
    // Two ranges take 16 bytes, and mode and anchor bring the form to 24.
    const uint64_t pairs = uint64_t(ranges.size()) * 8u;
    const uint64_t need = pairs + 8u;
    if (need > UINT_MAX) {
        *size = 0;
        return;
    }
    if (!buffer) {
        *size = unsigned(need);
        return;
    }
    if (*size < pairs) {
        *size = 0;
        return;
    }
    char *p = buffer;
    for (const Range &r : ranges) {
        std::memcpy(p, &r.first, 4);
        std::memcpy(p + 4, &r.last, 4);
        p += 8;
    }
    // The pairs are already in the buffer at this point, so a size of 0 does not mean the buffer
    // is untouched.
    if (*size < need) {
        *size = 0;
        return;
    }
    std::memcpy(p, &selectionMode, 4);
    std::memcpy(p + 4, &anchorPoint, 4);
    *size = unsigned(need);
}

void QZYVOutlineSelection::fromData(const char *data, unsigned *size)
{
    if (!size)
        return;
    // Mode and anchor sit in the last eight bytes: a shorter form cannot
    // hold them.
    if (!data || *size < 8) {
        *size = 0;
        return;
    }
    clear();
    // Pairs start below word (size - 8) / 4; the second word of the last one
    // may reach into the mode, never past the data.
    const unsigned words = (*size - 8) / 4;
    zyvselection<unsigned int> read;
    for (unsigned k = 0; k < words; k += 2) {
        unsigned int a, b;
        std::memcpy(&a, data + 4 * std::size_t(k), 4);
        std::memcpy(&b, data + 4 * std::size_t(k) + 4, 4);
        // A reversed pair is swapped, so that first never exceeds last.
        read.ranges.push_back(a <= b ? Range{a, b} : Range{b, a});
    }
    addRanges(read);
    std::memcpy(&selectionMode, data + *size - 8, 4);
    std::memcpy(&anchorPoint, data + *size - 4, 4);
    // The byte form carries no location, and the old one belonged to the replaced selection.
    rwb_location_init(&location);
}

char *QZYVOutlineSelection::toData(char *buffer, std::size_t &size) const
{
    // Larger sizes are clamped, since a plain cast would keep only their low bits.
    unsigned s = size > UINT_MAX ? UINT_MAX : unsigned(size);
    toData(buffer, &s);
    size = s;
    // Points just past the last byte written; a size query or a failure gives null, and size tells
    // the two apart.
    return buffer && s ? buffer + s : nullptr;
}

void QZYVOutlineSelection::fromData(const char *data, std::size_t size)
{
    unsigned s = size > UINT_MAX ? UINT_MAX : unsigned(size);
    fromData(data, &s);
}
