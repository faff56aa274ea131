/*
 * Sets up a walk over child names, counting a list's own item names and leaving other nodes, null
 * included, to QZYVffChildIterator::childCount().
 */
#include "model/nodes/qzyvffchildnameiterator.h"

#include "model/nodes/qzyvffchilditerator.h"
#include "model/nodes/qzyvfflist.h"

QZYVffChildNameIterator::QZYVffChildNameIterator() = default;

QZYVffChildNameIterator::QZYVffChildNameIterator(QZYVffXNode *base) : base(base)
{
    QZYVffNode *node = base ? base->node() : nullptr;
    if (QZYVffList *list = qobject_cast<QZYVffList *>(node))
        count = list->itemNames.size();
    else
        count = QZYVffChildIterator::childCount(node);
    position = count > 0 ? 0 : -1;
}
