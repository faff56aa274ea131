#ifndef QZYVFFCHILDITERATOR_H
#define QZYVFFCHILDITERATOR_H

#include "model/nodes/qzyvffxnode.h"

class QZYVffNode;

// A walk over the children of the node a handle resolves to: position 0
// to count - 1, -1 when there is nothing to walk.
class QZYVffChildIterator
{
public:
    QZYVffChildIterator();
    explicit QZYVffChildIterator(QZYVffXNode *base);

    // The number of children of a node, loaded first when it is not.
    static int childCount(QZYVffNode *node);

    QZYVffXNode *base = nullptr;
    int position = -1;
    int count = 0;
    QZYVffXNode current;
};

#endif // QZYVFFCHILDITERATOR_H
