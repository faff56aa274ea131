#ifndef QZYVFFSELECTION_H
#define QZYVFFSELECTION_H

#include "model/nodes/zyvselection.h"

#include <QByteArray>

// The target of an edit request: a node path and the item ranges selected
// in it.
class QZYVffSelection
{
public:
    // One range: none when first is -1, [first, first] when last is -1,
    // else the two in order.  A null path clears the path.
    void setNamedRange(const char *path, int first, int last);
    // setNamedRange on the record, created first when the pointer is null.
    static void assignSelection(QZYVffSelection *&selection, const char *path, int first, int last);

    QByteArray path;
    zyvselection<unsigned int> ranges;
};

#endif // QZYVFFSELECTION_H
