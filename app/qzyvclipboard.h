#ifndef QZYVCLIPBOARD_H
#define QZYVCLIPBOARD_H

#include <QByteArray>
#include <QList>
#include <QString>

// One clipboard payload: named byte blocks plus a free text.  It lives only
// inside the process; nothing puts it on the system clipboard.
class QZYVClipboard
{
public:
    QList<QByteArray> names;
    QList<QByteArray> blocks;
    QString text;

    const char *name(int index) const;
    const char *lastName() const;
    void block(char **data, int *size, int index);
    void lastBlock(char **data, int *size);
    void setBlock(const char *data, int size, const char *name, int index);
    void clear();
    void dump() const;
};

#endif // QZYVCLIPBOARD_H
