/*
 * Keeps one item of an indexed list loaded as the node's children and leaves the handling of the
 * items to subclasses. selectItem drives it: the old item is flushed through updateChildren,
 * openItem is asked for the new one, and the index is stored only on success; otherwise resetList
 * leaves the list without a current item. The cached node path depends on currentItem and loaded,
 * so a change of the current item is followed by invalidatePath.
 */
#include "model/nodes/qzyvfflist.h"

#include "app/qzyvapplication.h"
#include "app/qzyvclipboard.h"
#include "model/nodes/qzyvffpaths.h"

QZYVffList::QZYVffList(QZYVffNode *parent, const char *name, int access)
    : QZYVffNode(parent, name, access)
{
}

QZYVffList::~QZYVffList()
{
    itemNames.clear();
}

void QZYVffList::prepareUpdate()
{
    // Asks for the present index again; without a current item, -1 makes selectItem reset the
    // list.
    selectItem(this, currentItem == NoItem ? -1 : int(currentItem));
}

void QZYVffList::updateChildren()
{
    if (loaded && hasCurrentItem())
        loadCurrentItem();
}

void QZYVffList::updateNodePath()
{
    QZYVffNode::updateNodePath();
    if (loaded && hasCurrentItem())
        setLastIndex(path, currentItem);
}

zyvselection<unsigned int> QZYVffList::itemRanges()
{
    return zyvselection<unsigned int>();
}

unsigned int QZYVffList::setItemCount(unsigned int n)
{
    // After a new count the old index may name another item or none, so the current item is
    // dropped even when n equals the old count. resetList relies on that.
    if (currentItem != NoItem) {
        currentItem = NoItem;
        invalidatePath();
    }
    itemCount = n;
    return n;
}

bool QZYVffList::openItem(unsigned int)
{
    return false;
}

void QZYVffList::loadCurrentItem()
{
}

void QZYVffList::removeRange(unsigned int first, unsigned int last)
{
    QZYVApplication::message(tr("[ERROR] Don't know how to remove range %1 - %2 from node \"%3\".")
                                 .arg(first)
                                 .arg(last)
                                 .arg(QString::fromUtf8(nodePath())),
                             true);
}

void QZYVffList::copyRange(QZYVClipboard *, unsigned int first, unsigned int last)
{
    QZYVApplication::message(tr("[ERROR] Don't know how to copy range %1 - %2 of node \"%3\".")
                                 .arg(first)
                                 .arg(last)
                                 .arg(QString::fromUtf8(nodePath())),
                             true);
}

void QZYVffList::createItem()
{
    QZYVApplication::message(tr("[ERROR] Don't know how to create \"%1\" list item from scratch.")
                                 .arg(QString::fromUtf8(nodePath())),
                             true);
}

bool QZYVffList::resetList(QZYVffList *list)
{
    const bool wasLoaded = list->loaded;
    // The flush comes before the count is set again, because updateChildren does nothing once
    // currentItem is NoItem.
    if (wasLoaded)
        list->updateChildren();
    list->setItemCount(list->itemCount);
    if (wasLoaded)
        list->markUnloaded();
    list->invalidatePath();
    return false;
}

bool QZYVffList::selectItem(QZYVffList *list, int index)
{
    if (!list)
        return false;
    // With itemCount 3 the indices 0 to 2 go on, while -1 and 3 reset the list and return false.
    if (index < 0 || unsigned(index) >= list->itemCount)
        return resetList(list);
    const unsigned int item = unsigned(index);
    if (list->loaded && list->currentItem == item)
        return true;
    // Flushing the old item may delete the list's subtree, not the list.
    if (list->loaded)
        list->updateChildren();
    // While openItem runs, currentItem still names the old item.
    if (!list->openItem(item))
        return resetList(list);
    list->currentItem = item;
    list->loaded = true;
    list->invalidatePath();
    return true;
}

QList<QByteArray> QZYVffList::itemNamesWithout(const QZYVffList *list,
                                               const QList<QByteArray> &names)
{
    if (!list)
        return QList<QByteArray>();
    QList<QByteArray> out = list->itemNames;
    // Takes out one occurrence for each given name: a, a, b without a leaves a, b.
    for (const QByteArray &name : names)
        out.removeOne(name);
    return out;
}
