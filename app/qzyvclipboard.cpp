/*
 * Stores byte blocks and their names in two lists, where the same index belongs together.
 * setBlock() and clear() change both lists in step, and the readers check the index first, so a
 * bad one yields null and size 0. The returned pointers lead into the stored arrays and hold only
 * until those are changed.
 */
#include "app/qzyvclipboard.h"

#include <cstdio>

const char *QZYVClipboard::name(int index) const
{
    if (unsigned(index) >= unsigned(names.size()))
        return nullptr;
    // A block stored without a name still answers an empty text.
    const QByteArray &n = names.at(index);
    return n.isNull() ? "" : n.constData();
}

const char *QZYVClipboard::lastName() const
{
    if (names.isEmpty())
        return nullptr;
    return name(names.size() - 1);
}

void QZYVClipboard::block(char **data, int *size, int index)
{
    if (data)
        *data = nullptr;
    if (size)
        *size = 0;
    if (unsigned(index) >= unsigned(blocks.size()))
        return;
    QByteArray &b = blocks[index];
    if (data)
        *data = b.data(); // detaches: callers write the stored bytes in place
    if (size)
        *size = b.size();
}

void QZYVClipboard::lastBlock(char **data, int *size)
{
    if (data)
        *data = nullptr;
    if (size)
        *size = 0;
    if (!blocks.isEmpty())
        block(data, size, blocks.size() - 1);
}

// An index in range replaces that entry; one outside it, such as -1, appends. The bytes are
// copied. Null data with a positive size gives that many zero bytes, and a size of 0 or less gives
// an empty block.
void QZYVClipboard::setBlock(const char *data, int size, const char *name, int index)
{
    QByteArray b;
    if (data && size > 0)
        b = QByteArray(data, size);
    else if (size > 0)
        b = QByteArray(size, '\0');
    else
        b = QByteArray("");  // empty, but with a valid data address
    const QByteArray n = name ? QByteArray(name) : QByteArray();
    if (unsigned(index) < unsigned(blocks.size())) {
        blocks[index] = b;
        names[index] = n;
    } else {
        blocks.append(b);
        names.append(n);
    }
}

void QZYVClipboard::clear()
{
    names.clear();
    blocks.clear();
    text = QString();
}

void QZYVClipboard::dump() const
{
    std::printf("%d blocks, %d names\n", int(blocks.size()), int(names.size()));
    // The lists are public and may differ in length, so the loop stops at the shorter one.
    const int n = qMin(blocks.size(), names.size());
    for (int i = 0; i < n; ++i)
        std::printf("#%d : %d bytes named \"%s\"\n", i, int(blocks.at(i).size()), name(i));
}
