// Edit requests of a node: each walks to the node that the selection's path
// names and lets it answer.
#include "model/nodes/qzyvffnode.h"

#include "app/qzyvapplication.h"
#include "app/qzyvclipboard.h"
#include "model/nodes/qzyvfffile.h"
#include "model/nodes/qzyvffpaths.h"
#include "model/nodes/qzyvffselection.h"

#include <QPointer>

namespace {

bool pathGiven(const QZYVffSelection *selection)
{
    return selection && !selection->path.isEmpty();
}

// Gives a deep copy of plainPath, so the result stays valid when a later flush changes or deletes
// the node.
QByteArray plainPathOf(QZYVffNode *node)
{
    node->nodePath();
    return QByteArray(node->plainPath.data(), int(node->plainPath.size()));
}

// Without allIndices only the index of the last component is ignored: "a#1/b#2" answers to
// "a#1/b#5", but not to "a#3/b#2". With allIndices all three match.
bool answersTo(QZYVffNode *node, const QByteArray &path, bool allIndices)
{
    const QByteArray own = plainPathOf(node);
    return allIndices ? pathsMatchNoIndex(path, own) : pathsMatch(path, own);
}

} // namespace

// Finds the other node that a request should be handed to. The result is null when the lookup ends
// at this node or at one whose path does not match. As the node returned passes the same answersTo
// test itself, a forwarded request is handled there and does not recurse again.
QZYVffNode *QZYVffNode::requestTarget(const QByteArray &path, bool allIndices)
{
    QZYVffNode *found = findNode(path.constData(), 3);
    if (!found || found == this || !answersTo(found, path, allIndices))
        return nullptr;
    return found;
}

// A node does not remove itself: once the path names this node, the parent is asked to remove the
// child by path. A node without a parent therefore ignores the request.
void QZYVffNode::removeRequest(QZYVffSelection *selection, int count, bool notify)
{
    if (!pathGiven(selection))
        return;
    if (!answersTo(this, selection->path, false)) {
        if (QZYVffNode *target = requestTarget(selection->path, false))
            target->removeRequest(selection, count, notify);
        return;
    }
    QZYVffNode *up = parent;
    if (!up)
        return;
    // Flushing the parent may rebuild this node: work from copies.
    const QByteArray own = nodePath();
    if (up->loaded)
        up->updateChildren();
    up->removeChild(own.constData(), count, notify);
}

void QZYVffNode::copyRequest(QZYVClipboard *clipboard, QZYVffSelection *selection)
{
    if (!clipboard || !pathGiven(selection))
        return;
    if (!answersTo(this, selection->path, false)) {
        if (QZYVffNode *target = requestTarget(selection->path, false))
            target->copyRequest(clipboard, selection);
        return;
    }
    if (!canCopy(clipboard, selection))
        return;
    // Flushing the children may delete this node, so the guard is checked before the copy is made.
    QPointer<QZYVffNode> self(this);
    if (loaded)
        updateChildren();
    if (self)
        copy(clipboard);
}

// Runs in a fixed order: permission, removal of the selected ranges or a flush, paste, hook,
// change mark. Paths are compared with all indices ignored, so a node also answers for a selection
// made under another list item.
void QZYVffNode::pasteRequest(QZYVClipboard *clipboard, QZYVffSelection *selection, int count,
                              bool notify)
{
    if (!clipboard || !pathGiven(selection))
        return;
    if (!answersTo(this, selection->path, true)) {
        if (QZYVffNode *target = requestTarget(selection->path, true))
            target->pasteRequest(clipboard, selection, count, notify);
        return;
    }
    if (!canPaste(clipboard, selection))
        return;
    // Removing the selection first may take this node with it.
    QPointer<QZYVffNode> self(this);
    // The removal runs with count 0 and notify off, so that the paste reports the change once, at
    // its end. removeRequest flushes the parent itself; the plain flush is needed only when
    // nothing is removed.
    if (selection->ranges.count() > 0 && canRemove(clipboard, selection))
        removeRequest(selection, 0, false);
    else if (loaded)
        updateChildren();
    if (!self)
        return;
    paste(clipboard, selection);
    // Each call that can change the tree is followed by a new check, as members must not be used
    // once the node is gone.
    if (!self)
        return;
    extraHook(count);
    // With count 0 the hook above still runs, but the node is not marked as changed, whatever
    // notify says.
    if (self && count > 0 && notify)
        setChanged(nodePath().constData());
}

// Three cases: this node grows, another existing node gets the request, or the named node does not
// exist and its parent is asked to grow instead.
void QZYVffNode::growRequest(QZYVffSelection *selection, int count, bool notify)
{
    if (!pathGiven(selection))
        return;
    QZYVffNode *grower = nullptr;
    QByteArray changedPath;
    if (answersTo(this, selection->path, false)) {
        grower = this;
        changedPath = plainPathOf(this);
    } else if (QZYVffNode *found = findNode(selection->path.constData(), 3)) {
        // A node that was found but does not match the path ends the request; the parent is tried
        // only when nothing was found.
        if (found != this && answersTo(found, selection->path, false))
            found->growRequest(selection, count, notify);
        return;
    } else {
        // The node is not there yet: its parent may make it.
        const QByteArray up = parentPathBytes(selection->path.constData(), true);
        // For "/a#2/b" the parent path is "/a#2": the index is kept so that findNode selects item
        // 2 before the list grows. The path reported as changed is still "/a#2/b", not that of the
        // grower.
        grower = findNode(up.constData(), 3);
        changedPath = selection->path;
    }
    if (!grower || !grower->canGrow(selection))
        return;
    // This guards the grower, which may be a different node from the one running this method.
    QPointer<QZYVffNode> self(grower);
    if (grower->loaded)
        grower->updateChildren();
    if (self)
        grower->grow(selection);
    if (self)
        grower->extraHook(count);
    if (self && count > 0 && notify)
        grower->setChanged(changedPath.constData());
}

// Changes no data itself: it flushes the children, runs the hook and marks the node as changed.
// Unlike the other requests it asks for no permission first.
void QZYVffNode::refreshRequest(QZYVffSelection *selection, int count, bool notify)
{
    if (!pathGiven(selection))
        return;
    if (!answersTo(this, selection->path, false)) {
        if (QZYVffNode *target = requestTarget(selection->path, false))
            target->refreshRequest(selection, count, notify);
        return;
    }
    QPointer<QZYVffNode> self(this);
    if (loaded)
        updateChildren();
    if (self)
        extraHook(count);
    if (self && count > 0 && notify)
        setChanged(nodePath().constData());
}

// Each output is optional and a null pointer skips its test. The questions go to this node
// directly, without a walk to the selection's path.
void QZYVffNode::editFlags(QZYVClipboard *clipboard, QZYVffSelection *selection,
                           bool *fileChanged, bool *removable, bool *copyable, bool *pastable,
                           bool *growable)
{
    if (fileChanged)
        *fileChanged = rootFile && rootFile->changedFlag;
    if (removable)
        *removable = canRemove(clipboard, selection);
    if (copyable)
        *copyable = canCopy(clipboard, selection);
    if (pastable)
        *pastable = canPaste(clipboard, selection);
    if (growable)
        *growable = canGrow(selection);
}

void QZYVffNode::pasteArrayItems(QZYVClipboard *clipboard, QZYVffSelection *selection,
                                 void *element, dyna_size_t index, dyna_nested_fn accessor)
{
    if (!clipboard)
        return;
    char *data = nullptr;
    int size = 0;
    // Data and size start as null and 0, so a call that fills in neither leaves an empty block.
    clipboard->lastBlock(&data, &size);
    // The insert position is the start of the first selected range; further ranges are not looked
    // at. Without a range, -1 converted to the unsigned type is passed on.
    const dyna_size_t position = selection && selection->ranges.count() > 0
                                     ? dyna_size_t(selection->ranges.range(0).first)
                                     : dyna_size_t(-1);
    // A negative size would turn into a huge unsigned number, hence the clamp to 0.
    dyna_size_t blockSize = dyna_size_t(size > 0 ? size : 0);
    const int status = dyna_sub_deserialize(element, index, accessor, data, &blockSize, position);
    // A failure is only shown as a message; the caller gets no result to test.
    if (status != 0)
        QZYVApplication::message(
            tr("[ERROR] Paste clipboard to node \"%1\" failed with error code %2.")
                .arg(QString::fromUtf8(nodePath()))
                .arg(status),
            true);
}
