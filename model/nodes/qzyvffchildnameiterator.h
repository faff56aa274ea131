#ifndef QZYVFFCHILDNAMEITERATOR_H
#define QZYVFFCHILDNAMEITERATOR_H

#include <QByteArray>

class QZYVffXNode;

// A walk over the child names of a handle's node: a list's item names, or
// the names of the node's children.
class QZYVffChildNameIterator
{
public:
    QZYVffChildNameIterator();
    explicit QZYVffChildNameIterator(QZYVffXNode *base);

    QZYVffXNode *base = nullptr;
    int position = -1;
    int count = 0;
    QByteArray name;
};

#endif // QZYVFFCHILDNAMEITERATOR_H
