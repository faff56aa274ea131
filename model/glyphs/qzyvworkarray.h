#ifndef QZYVWORKARRAY_H
#define QZYVWORKARRAY_H

#include "outline/zyvmalloc.h"

#include <algorithm>
#include <cstdint>

// A zero-filled block of count entries from the outline allocator, freed
// with its owner; null when it cannot be had.
template <typename T>
class QZYVWorkArray
{
public:
    explicit QZYVWorkArray(int count)
        : m_data(static_cast<T *>(zyvmalloc(int32_t(std::max(count, 0) * sizeof(T)))))
    {
    }
    ~QZYVWorkArray() { free_and_null(&m_data); }
    QZYVWorkArray(const QZYVWorkArray &) = delete;
    QZYVWorkArray &operator=(const QZYVWorkArray &) = delete;

    T *data() const { return m_data; }
    T &operator[](int i) const { return m_data[i]; }
    bool isNull() const { return m_data == nullptr; }

private:
    T *m_data;
};

#endif // QZYVWORKARRAY_H
