/*
 * Sets up a walk over names, counted from a list node's itemNames or otherwise from the node's
 * children.
 */
#include "model/qzyvffchildnameiterator.h"

#include "model/qzyvffchilditerator.h"
#include "model/qzyvfflist.h"

QZYVffChildNameIterator::QZYVffChildNameIterator() = default;

QZYVffChildNameIterator::QZYVffChildNameIterator(QZYVffXNode *base) : base(base)
{
    QZYVffNode *node = base ? base->node() : nullptr;
    if (QZYVffList *list = qobject_cast<QZYVffList *>(node))
        count = list->itemNames.size();
    else
        count = QZYVffChildIterator::childCount(node);
    // An empty walk starts at -1.
    position = count > 0 ? 0 : -1;
}
