// A list's answers to the edit requests, in terms of item index ranges,
// and the ready-made item slots for items held in a nested array.
#include "model/nodes/qzyvfflist.h"

#include "app/qzyvapplication.h"
#include "app/qzyvclipboard.h"
#include "model/nodes/qzyvffpaths.h"
#include "model/nodes/qzyvffselection.h"

#include <QPointer>

#include <climits>
#include <vector>

namespace {

bool hasRange(const QZYVffSelection *selection)
{
    return selection && selection->ranges.count() > 0;
}

} // namespace

bool QZYVffList::canRemove(QZYVClipboard *, QZYVffSelection *selection)
{
    // A path alone is not enough here: an item range is needed as well, and its start must lie
    // below itemCount, so an empty list refuses.
    return (stateFlags & Removable) && (accessFlags() & Writable) && selection &&
           !selection->path.isEmpty() && hasRange(selection) &&
           selection->ranges.range(0).first < itemCount;
}

bool QZYVffList::canCopy(QZYVClipboard *clipboard, QZYVffSelection *selection)
{
    return (stateFlags & Copyable) && clipboard && selection && !selection->path.isEmpty() &&
           hasRange(selection) && selection->ranges.range(0).first < itemCount;
}

bool QZYVffList::canPaste(QZYVClipboard *clipboard, QZYVffSelection *)
{
    // The selection plays no part. copyArrayRange names its block by the list's nodePath, and that
    // block name is what gets compared with this node's path.
    return clipboard && !clipboard->blocks.isEmpty() && (accessFlags() & Writable) &&
           pathsMatchNoIndex(clipboard->lastName(), nodePath().constData());
}

bool QZYVffList::canGrow(QZYVffSelection *selection)
{
    return (stateFlags & Growable) && (accessFlags() & Writable) && selection &&
           pathsMatch(selection->path, nodePath());
}

void QZYVffList::removeRequest(QZYVffSelection *selection, int count, bool notify)
{
    if (!selection || selection->path.isEmpty())
        return;
    // Item indices mean something only for this list, so a request without a range or for another
    // path is left to the base class.
    if (!hasRange(selection) || !pathsMatch(selection->path, nodePath())) {
        QZYVffNode::removeRequest(selection, count, notify);
        return;
    }
    // Works on a copy, so the loop does not depend on the caller's selection while the flush and
    // the removals run.
    const std::vector<zyvselection<unsigned int>::Range> ranges = selection->ranges.ranges;
    if (loaded)
        updateChildren();
    // From the back, so that the lower indices still name the same items.
    for (std::size_t i = ranges.size(); i-- > 0;) {
        // With ranges 1 - 2 and 5 - 6, removing 1 - 2 first would shift the other two items to 3 -
        // 4. This relies on the ranges being held in ascending order.
        removeRange(ranges[i].first, ranges[i].last);
        // Only the final removal passes count on: for three ranges the hook gets 0, 0 and then
        // count.
        extraHook(i == 0 ? count : 0);
    }
    if (count > 0 && notify)
        setChanged(nodePath().constData());
}

void QZYVffList::copyRequest(QZYVClipboard *clipboard, QZYVffSelection *selection)
{
    if (!selection || selection->path.isEmpty() || !hasRange(selection) ||
        !pathsMatch(selection->path, nodePath())) {
        QZYVffNode::copyRequest(clipboard, selection);
        return;
    }
    if (!canCopy(clipboard, selection))
        return;
    // Only the first range is copied; further ranges in the selection are ignored.
    const zyvselection<unsigned int>::Range first = selection->ranges.range(0);
    if (loaded)
        updateChildren();
    copyRange(clipboard, first.first, first.last);
}

// Copies the first selected range and pastes it right behind itself. Without a range, item 0
// serves as the model, and an empty list falls back on createItem.
void QZYVffList::grow(QZYVffSelection *selection)
{
    // Without a path there is nothing to name the copy by.
    if (!selection || selection->path.isEmpty())
        return;
    if (hasRange(selection)) {
        const zyvselection<unsigned int>::Range first = selection->ranges.range(0);
        // The insert position is last + 1, which would wrap round to 0 here.
        if (first.last == UINT_MAX)
            return;
        // A local clipboard carries the copy, so the caller's clipboard keeps its contents.
        QZYVClipboard board;
        copyRange(&board, first.first, first.last);
        // copyRange returns no status; a board without blocks is the sign that nothing was copied.
        if (board.blocks.isEmpty())
            return;
        QZYVffSelection after;
        after.path = selection->path;
        // For range 2 - 3 the copy goes in at index 4, given as the range 4 - 4.
        after.ranges.addRange({first.last + 1, first.last + 1});
        paste(&board, &after);
    } else if (itemCount > 0) {
        QZYVffSelection head;
        // The range 0 - 0 sends the second call into the branch above, so the recursion is one
        // level deep.
        head.setNamedRange(selection->path.constData(), 0, 0);
        grow(&head);
    } else {
        createItem();
    }
}

void QZYVffList::removeArrayRange(unsigned int first, unsigned int last, void *element,
                                  dyna_size_t index, dyna_nested_fn accessor)
{
    // Both ends are inclusive: first 2 and last 4 delete 3 elements starting at index 2.
    if (last < first)
        return;
    const int status =
        dyna_sub_delete(element, index, accessor, first, dyna_ssize_t(last) - first + 1);
    if (status != 0)
        QZYVApplication::message(
            tr("[ERROR] Remove range %1 - %2 from list node \"%3\" failed with error code %4.")
                .arg(first)
                .arg(last)
                .arg(QString::fromUtf8(nodePath()))
                .arg(status),
            true);
}

void QZYVffList::copyArrayRange(QZYVClipboard *clipboard, unsigned int first, unsigned int last,
                                void *element, dyna_size_t index, dyna_nested_fn accessor)
{
    if (last < first || !clipboard)
        return;
    const dyna_ssize_t n = dyna_ssize_t(last) - first + 1;
    dyna_size_t size = 0;
    // Serializing takes two calls: this one has no buffer and only finds the size, the later one
    // fills the clipboard block.
    int status = dyna_sub_serialize(nullptr, &size, element, index, accessor, first, n);
    if (status == 0) {
        char *data = nullptr;
        int blockSize = 0;
        // Block sizes are int, so an empty result or one above INT_MAX gets no block and ends in
        // the error message.
        if (size > 0 && size <= dyna_size_t(INT_MAX)) {
            clipboard->setBlock(nullptr, int(size), nodePath().constData(), -1);
            clipboard->lastBlock(&data, &blockSize);
        }
        // The block must have exactly the measured size before anything is written into it.
        if (data && dyna_size_t(blockSize) == size) {
            status = dyna_sub_serialize(data, &size, element, index, accessor, first, n);
            if (status == 0)
                return;
            // A block that was made but not filled must not stay behind to be pasted.
            clipboard->clear();
        } else if (data) {
            clipboard->clear();
        }
    }
    QZYVApplication::message(
        tr("[ERROR] Copy range %1 - %2 from list node \"%3\" to clipboard failed with error code "
           "%4.")
            .arg(first)
            .arg(last)
            .arg(QString::fromUtf8(nodePath()))
            .arg(status),
        true);
}

void QZYVffList::createArrayItem(void *element, dyna_size_t index, dyna_nested_fn accessor)
{
    const int status = dyna_sub_reset(element, index, accessor);
    if (status != 0)
        QZYVApplication::message(
            tr("[ERROR] Create initial item for list node \"%1\" failed with error code %2.")
                .arg(QString::fromUtf8(nodePath()))
                .arg(status),
            true);
}

int64_t QZYVffList::syncArrayCount(int mode, void *element, dyna_size_t index,
                                   dyna_nested_fn accessor, void *sortContext)
{
    if (mode <= 0)
        return mode;
    if (mode == 3)
        dyna_sub_sort(element, index, accessor, sortContext);
    else if (mode >= 4)
        dyna_sub_sort_unique(element, index, accessor, sortContext);
    // Counted after the sort, because dropping duplicates shortens the array: 5, 5, 7 gives 2 in
    // mode 4 but 3 in mode 3. Modes 1 and 2 only count. setItemCount also drops the current item,
    // whose index may now name another element.
    const dyna_size_t n = dyna_sub_count(element, index, accessor);
    // NoItem must stay out of reach of a valid index.
    return setItemCount(n >= NoItem ? NoItem - 1 : unsigned(n));
}
