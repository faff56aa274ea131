/*
 * Sets up a walk over a node's children by counting them once, at construction; a null handle or a
 * handle without a node gives an empty walk.
 */
#include "model/nodes/qzyvffchilditerator.h"

#include "model/nodes/qzyvffnode.h"

#include <climits>

QZYVffChildIterator::QZYVffChildIterator() = default;

QZYVffChildIterator::QZYVffChildIterator(QZYVffXNode *base) : base(base)
{
    count = childCount(base ? base->node() : nullptr);
    position = count > 0 ? 0 : -1;
}

int QZYVffChildIterator::childCount(QZYVffNode *node)
{
    if (!node)
        return 0;
    if (!node->loaded)
        node->prepareUpdate();
    if (!node->record)
        return 0;
    // The updated children, when there are any, take precedence over the child map.
    const std::size_t n = node->record->updatedChildren.empty()
                              ? node->record->childMap.size()
                              : node->record->updatedChildren.size();
    return n > std::size_t(INT_MAX) ? INT_MAX : int(n);
}
