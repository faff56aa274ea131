// A set of indices held as sorted closed ranges, overlapping or touching
// ranges joined, with a comma-separated text form and a data form of word
// pairs.  Used as zyvselection<unsigned int>.
#ifndef ZYVSELECTION_H
#define ZYVSELECTION_H

#include "app/zyvselectionranges.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

template <typename T = unsigned int>
class zyvselection
{
public:
    typedef index_range<T> Range;

    // Tag of the complement constructor (a one-argument form would stand in
    // for copying).
    struct Complement {};

    zyvselection() = default;
    zyvselection(const zyvselection &other) = default;
    // Every index of [lowerBound, upperBound] that s does not hold.
    zyvselection(Complement, const zyvselection &s)
    {
        ranges = s.ranges;
        sortAndMerge();
        complement();
    }
    // The indices held by both a and b.
    zyvselection(const zyvselection &a, const zyvselection &b)
    {
        zyvselection joined;
        joined.addRanges(zyvselection(Complement(), a));
        joined.addRanges(zyvselection(Complement(), b));
        ranges = joined.ranges;
        complement();
    }
    virtual ~zyvselection() = default;

    zyvselection &operator=(const zyvselection &other) = default;

    void clear()
    {
        ranges.clear();
        position = lowerBound;
    }

    // first <= last is the caller's to ensure.
    void addRange(const Range &range)
    {
        ranges.push_back(range);
        sortAndMerge();
    }

    void addRanges(const zyvselection &other)
    {
        std::vector<Range> add = other.ranges;  // other may be this selection
        ranges.insert(ranges.end(), add.begin(), add.end());
        sortAndMerge();
    }

    void normalize() { index_ranges_merge(ranges, upperBound); }

    static bool rangeLess(const Range &a, const Range &b)
    {
        return a.first < b.first && a.last < b.first;
    }

    bool contains(const Range &probe) const
    {
        std::size_t lo = 0, hi = ranges.size();
        while (lo < hi) {
            std::size_t mid = lo + (hi - lo) / 2;
            if (rangeLess(ranges[mid], probe))
                lo = mid + 1;
            else if (rangeLess(probe, ranges[mid]))
                hi = mid;
            else
                return true;
        }
        return false;
    }
    bool contains(T index) const { return contains(Range{index, index}); }

    std::size_t count() const { return ranges.size(); }
    const Range &range(std::size_t i) const { return ranges[i]; }

    // Valid until the text buffer next changes.
    const char *toText(int style)
    {
        textBuffer = index_ranges_text(ranges, style);
        return textBuffer.c_str();
    }

    void fromText(const char *text);

    // The ranges as word pairs in host order.  Null buffer: size becomes the
    // bytes needed; too small: size 0 and the buffer back; else the pairs
    // written, size their bytes, and the position behind them.
    virtual char *toData(char *buffer, std::size_t &size) const
    {
        std::size_t need = ranges.size() * 2 * sizeof(T);
        if (!buffer) {
            size = need;
            return nullptr;
        }
        if (size < need) {
            size = 0;
            return buffer;
        }
        for (const Range &r : ranges) {
            std::memcpy(buffer, &r.first, sizeof(T));
            std::memcpy(buffer + sizeof(T), &r.last, sizeof(T));
            buffer += 2 * sizeof(T);
        }
        size = need;
        return buffer;
    }

    virtual void fromData(const char *data, std::size_t size)
    {
        clear();
        if (!data || size < 2 * sizeof(T))
            return;
        std::size_t n = size / (2 * sizeof(T));
        ranges.reserve(n);
        for (std::size_t i = 0; i < n; ++i, data += 2 * sizeof(T)) {
            T a, b;
            std::memcpy(&a, data, sizeof(T));
            std::memcpy(&b, data + sizeof(T), sizeof(T));
            ranges.push_back(a <= b ? Range{a, b} : Range{b, a});
        }
        sortAndMerge();
    }

    std::vector<Range> ranges;
    T lowerBound = 0;
    T upperBound = std::numeric_limits<T>::max();
    T position = 0;
    std::string textBuffer;

private:
    void sortAndMerge()
    {
        if (ranges.size() < 2)
            return;
        index_ranges_sort(ranges);
        normalize();
    }

    // Replaces the sorted, merged ranges by their gaps in [lowerBound, upperBound].
    void complement()
    {
        std::vector<Range> gaps;
        if (ranges.empty()) {
            gaps.push_back(Range{lowerBound, upperBound});
        } else {
            if (lowerBound < ranges.front().first)
                gaps.push_back(Range{lowerBound, T(ranges.front().first - 1)});
            for (std::size_t i = 1; i < ranges.size(); ++i)
                gaps.push_back(Range{T(ranges[i - 1].last + 1), T(ranges[i].first - 1)});
            if (ranges.back().last < upperBound)
                gaps.push_back(Range{T(ranges.back().last + 1), upperBound});
        }
        ranges.swap(gaps);
    }

    // One number of the text form at p: a high;low pair of decimals up to
    // 65535 each, or the run-time library's signed 32-bit reading with
    // automatic base.  False when nothing convertible stands there.
    static bool readNumber(const char *&p, T &value)
    {
        const char *q = p;
        unsigned long high = 0;
        int digits = 0;
        while (std::isdigit(static_cast<unsigned char>(*q)) && high <= 65535) {
            high = high * 10 + static_cast<unsigned long>(*q++ - '0');
            ++digits;
        }
        if (digits && high <= 65535 && *q == ';' && std::isdigit(static_cast<unsigned char>(q[1]))) {
            const char *r = q + 1;
            unsigned long low = 0;
            while (std::isdigit(static_cast<unsigned char>(*r)) && low <= 65535)
                low = low * 10 + static_cast<unsigned long>(*r++ - '0');
            if (low <= 65535 && !std::isdigit(static_cast<unsigned char>(*r))) {
                value = T(high * 65536 + low);
                p = r;
                return true;
            }
        }
        char *end = nullptr;
        errno = 0;
        long v = std::strtol(p, &end, 0);
        if (end == p || errno == ERANGE || v > INT32_MAX || v < INT32_MIN)
            return false;
        value = T(v);
        p = end;
        return true;
    }

    static bool startsNumber(char c)
    {
        return c && std::strchr("0123456789ABCDEFabcdef;", c) != nullptr;
    }

    static const char *skipSpace(const char *p)
    {
        while (*p && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        return p;
    }
};

template <typename T>
void zyvselection<T>::fromText(const char *text)
{
    if (!text)
        return;
    const char *colon = std::strrchr(text, ':');
    const char *p = colon ? colon + 1 : text;
    std::vector<Range> found;
    for (;;) {
        p = skipSpace(p);
        if (!*p)
            break;
        if (*p == ',') {  // an empty entry
            ++p;
            continue;
        }
        bool haveFirst = false, haveRange = false, drop = false;
        T first = 0, last = 0;
        if (startsNumber(*p) && readNumber(p, first)) {
            haveFirst = true;
            p = skipSpace(p);
            if (*p == '-') {
                p = skipSpace(p + 1);
                if (!startsNumber(*p)) {
                    drop = true;
                } else if (!readNumber(p, last)) {
                    // Cut here: the first number alone survives, if a ',' follows.
                    const char *comma = std::strchr(p, ',');
                    if (!comma)
                        break;
                    found.push_back(Range{first, first});
                    p = comma + 1;
                    continue;
                } else {
                    haveRange = true;
                    p = skipSpace(p);
                }
            }
            if (!drop && *p && *p != ',')
                drop = true;
        } else if (startsNumber(*p)) {
            // Nothing convertible: the entry is cut.
            drop = true;
        } else {
            drop = true;
        }
        if (drop) {
            const char *comma = std::strchr(p, ',');
            if (!comma)
                break;
            p = comma + 1;
            continue;
        }
        if (haveRange)
            found.push_back(first <= last ? Range{first, last} : Range{last, first});
        else if (haveFirst)
            found.push_back(Range{first, first});
        if (*p == ',')
            ++p;
    }
    ranges.insert(ranges.end(), found.begin(), found.end());
    sortAndMerge();
}

#endif // ZYVSELECTION_H
