/*
 * Passes the ring's change hooks on as Qt signals, so other objects can follow it by connections,
 * and prints its entries with the current one marked by a plus.
 */
#include "app/qzyvclipring.h"

#include <cstdio>

QZYVClipRing::QZYVClipRing()
    : QObject(nullptr)
{
}

void QZYVClipRing::dump()
{
    for (int n = 0; n <= m_last && n < m_entries.size(); ++n) {
        const char *name = m_entries.at(n).lastName();
        std::printf("#%d : \"%s\" %c \n", n, name ? name : "null", n == m_current ? '+' : '-');
    }
}

void QZYVClipRing::currentChanged()
{
    emit clipboardCurrentChanged();
}

void QZYVClipRing::stackChanged()
{
    emit clipboardStackChanged();
}
