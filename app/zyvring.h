#ifndef ZYVRING_H
#define ZYVRING_H

#include <QVector>
#include <cstdint>

// A fixed number of entries with a current and a last index.  The hooks run
// after the current index or the last index changed.
template <class T>
class zyvring
{
public:
    zyvring() : m_entries(1) {}

    void resize(int n)
    {
        if (n < 0)
            n = 0;
        if (m_last >= n) {
            if (m_current >= n) {
                m_current = n - 1;
                currentChanged();
            }
            m_last = n - 1;
            stackChanged();
        }
        m_entries.resize(n);
    }

    void setCurrentIndex(int i) { m_current = i; currentChanged(); }
    int size() const { return m_entries.size(); }
    int currentIndex() const { return m_current; }
    int lastIndex() const { return m_last; }
    T &at(int i) { return m_entries[i]; }
    const T &at(int i) const { return m_entries.at(i); }
    T &current() { return m_entries[m_current]; }

protected:
    virtual void currentChanged() {}
    virtual void stackChanged() {}

    QVector<T> m_entries;
    int32_t m_current = 0;
    int32_t m_second = 0;
    int32_t m_last = 0;
};

#endif // ZYVRING_H
