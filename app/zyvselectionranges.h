// Sets of indices or codes held as closed ranges [first, last]: sorting,
// joining overlapping and touching ranges, and the comma-separated text.
// Shared by the code-list text and the index-range selections.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

template <typename T>
struct index_range {
    T first;
    T last;
};

template <typename T>
void index_ranges_sort(std::vector<index_range<T>> &ranges)
{
    std::sort(ranges.begin(), ranges.end(),
              [](const index_range<T> &a, const index_range<T> &b) { return a.first < b.first; });
}

// Joins neighbours of a list sorted by first that overlap or touch.  A range
// ending at upper absorbs every later one (upper + 1 would wrap).
template <typename T>
void index_ranges_merge(std::vector<index_range<T>> &ranges, T upper)
{
    if (ranges.size() < 2)
        return;
    std::size_t out = 0;
    index_range<T> r = ranges[0];
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        const index_range<T> &n = ranges[i];
        if (r.last != upper && n.first > r.last + 1) {
            ranges[out++] = r;
            r = n;
        } else if (n.last > r.last) {
            r.last = n.last;
        }
    }
    ranges[out++] = r;
    ranges.resize(out);
}

// One number of the text form: style < 0 decimal, 1, 2, 3 hexadecimal with
// 2, 4, 6 digits, any other 8 digits.
template <typename T>
void index_range_append_number(std::string &text, T value, int style)
{
    char buffer[32];
    unsigned long long v = value;
    if (style < 0) {
        std::snprintf(buffer, sizeof buffer, "%llu", v);
    } else {
        int digits = style >= 1 && style <= 3 ? 2 * style : 8;
        std::snprintf(buffer, sizeof buffer, "0x%0*llx", digits, v);
    }
    text += buffer;
}

// "a, b - c, ...": ranges in order, a range of one value as that value.
template <typename T>
std::string index_ranges_text(const std::vector<index_range<T>> &ranges, int style)
{
    std::string text;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (i)
            text += ", ";
        index_range_append_number(text, ranges[i].first, style);
        if (ranges[i].last != ranges[i].first) {
            text += " - ";
            index_range_append_number(text, ranges[i].last, style);
        }
    }
    return text;
}
