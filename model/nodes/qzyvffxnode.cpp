/*
 * Turns an owner file and a path into a node and caches the answer while it holds. node() returns
 * the cached target or looks the path up and records the result through setTarget, which
 * subscribes to the node and its parent. A path change in the parent makes the target stale, and
 * destruction of either drops it. The owner's signals are passed on, and its destruction empties
 * the handle. Copies take over owner and path but resolve for themselves.
 */
#include "model/nodes/qzyvffxnode.h"

#include "model/nodes/qzyvfffile.h"
#include "model/nodes/qzyvfflist.h"
#include "model/nodes/qzyvffvalue.h"

#include <QMetaObject>

QZYVffXNode emptyXNode;

QZYVffXNode::QZYVffXNode() : QObject(nullptr)
{
}

QZYVffXNode::QZYVffXNode(const QZYVffXNode &other)
    : QObject(nullptr), owner(other.owner), path(other.path)
{
    connectOwner();
}

QZYVffXNode::~QZYVffXNode() = default;

QZYVffXNode &QZYVffXNode::operator=(const QZYVffXNode &other)
{
    if (this != &other)
        takeFrom(other.owner, other.path);
    return *this;
}

void QZYVffXNode::takeFrom(QZYVffFile *newOwner, const QByteArray &newPath)
{
    // With the same owner the relayed signals stay connected, and just a different path discards
    // the cached node.
    if (newOwner == owner) {
        if (newPath != path) {
            dropResolution();
            path = newPath;
        }
        return;
    }
    // Both calls must precede the new owner: they use the old pointer to find, or to spare, its
    // connections.
    dropResolution();
    disconnectOwner();
    owner = newOwner;
    path = newPath;
    connectOwner();
}

void QZYVffXNode::setNode(QZYVffNode *node)
{
    if (!node) {
        dropResolution();
        disconnectOwner();
        owner = nullptr;
        path.clear();
        return;
    }
    // Called for its effect on plainPath, which is read next.
    node->nodePath();
    takeFrom(node->rootFile,
             QByteArray(node->plainPath.data(), int(node->plainPath.size())));
}

QZYVffXNode QZYVffXNode::at(const char *relativePath) const
{
    QZYVffXNode handle(*this);
    handle.changePath(-1, relativePath);
    return handle;
}

QZYVffXNode &QZYVffXNode::changePath(int index, const char *p)
{
    QByteArray next;
    // From "/glyphs", index 3 and "name" give "/glyphs#3/name", and index -1 gives "/glyphs/name".
    // With -1, a path that starts with "/" replaces the old one. A null pointer, or such a path
    // with another index, leaves the handle's path empty.
    if (p && *p && *p != '/') {
        if (path == "/")
            next = "/" + QByteArray(p);
        else if (index == -1)
            next = path + '/' + p;
        else
            next = path + '#' + QByteArray::number(index) + '/' + p;
    } else if (index == -1 && p) {
        next = p;
    }
    const int hash = next.lastIndexOf('#');
    // Only an index in the last component goes: "/glyphs#3" becomes "/glyphs", while
    // "/glyphs#3/name" stays.
    if (hash >= 0 && hash > next.lastIndexOf('/'))
        next.truncate(hash);
    if (next != path) {
        dropResolution();
        path = next;
    }
    return *this;
}

QZYVffNode *QZYVffXNode::node()
{
    if (!owner) {
        target = targetParent = nullptr;
        targetValue = nullptr;
        targetList = nullptr;
        stale = false;
        return nullptr;
    }
    if (target && !stale)
        return target;
    // A stale target is kept if its refreshed path still equals the handle's and the lookup finds
    // the same node; its connections then stay in place.
    if (target) {
        target->nodePath();
        const bool samePath = target->plainPath == path.toStdString();
        // The lookup may reload the tree and so destroy the target; its
        // destroyed() clears it first.
        if (samePath && owner->findNode(path.constData(), 3) == target && target) {
            stale = false;
            return target;
        }
        dropResolution();
    }
    // The owner is tested again because dropOwner clears it if the file is destroyed during the
    // lookup above.
    setTarget(path.isEmpty() || !owner ? nullptr : owner->findNode(path.constData(), 3));
    return target;
}

void QZYVffXNode::setTarget(QZYVffNode *n)
{
    // The old connections are found through the old pointers, so they must be cut before these are
    // overwritten.
    if (target)
        dropResolution();
    target = n;
    targetValue = qobject_cast<QZYVffValue *>(n);
    targetList = qobject_cast<QZYVffList *>(n);
    stale = false;
    targetParent = nullptr;
    // The file itself needs no further watching, as connectOwner already handles its destruction.
    if (!n || n == owner)
        return;
    targetParent = n->parent;
    connect(n, &QObject::destroyed, this, &QZYVffXNode::invalidate);
    if (targetParent && targetParent != owner) {
        connect(targetParent, &QZYVffNode::nodePathChanged, this, &QZYVffXNode::checkpath);
        // A parent that goes without its child must not leave it behind.
        connect(targetParent, &QObject::destroyed, this, &QZYVffXNode::invalidate);
    }
}

void QZYVffXNode::connectOwner()
{
    if (!owner)
        return;
    connect(owner, &QObject::destroyed, this, &QZYVffXNode::dropOwner);
    connect(owner, QOverload<const char *>::of(&QZYVffFile::formatChanged), this,
            QOverload<const char *>::of(&QZYVffXNode::formatChanged));
    connect(owner, QOverload<>::of(&QZYVffFile::formatChanged), this,
            QOverload<>::of(&QZYVffXNode::formatChanged));
    connect(owner, &QZYVffFile::formatRevised, this, &QZYVffXNode::formatRevised);
    connect(owner, &QZYVffFile::changedFlagChanged, this, &QZYVffXNode::changedFlagChanged);
    connect(owner, &QZYVffFile::attachmentChanged, this, &QZYVffXNode::attachmentChanged);
    connect(owner, &QZYVffFile::attributesChanged, this, &QZYVffXNode::attributesChanged);
}

void QZYVffXNode::disconnectOwner()
{
    if (owner)
        disconnect(owner, nullptr, this, nullptr);
}

void QZYVffXNode::disconnectAll()
{
    // These calls cut everything the sender has connected to this handle. The file is spared, or
    // its relayed signals would stop as well.
    QObject *file = owner;
    if (target && target != file)
        disconnect(target, nullptr, this, nullptr);
    if (targetParent && targetParent != file)
        disconnect(targetParent, nullptr, this, nullptr);
}

void QZYVffXNode::dropResolution()
{
    disconnectAll();
    targetParent = nullptr;
    target = nullptr;
    targetValue = nullptr;
    targetList = nullptr;
    stale = false;
}

QList<QByteArray> QZYVffXNode::childNames()
{
    QZYVffNode *n = node();
    if (!n)
        return QList<QByteArray>();
    // targetList is current only because node() has just run. A list supplies its names without
    // its children being fetched.
    if (targetList)
        return targetList->itemNames;
    QList<QByteArray> names;
    for (QZYVffNode *child : n->children(3))
        names << QByteArray(child->name());
    return names;
}

int QZYVffXNode::indexOfChild(const QByteArray &name)
{
    // -1 when the name is absent; the first position when it occurs twice.
    return childNames().indexOf(name);
}

void QZYVffXNode::checkpath()
{
    // The lookup waits for the next node() call, so a burst of path changes costs one lookup.
    stale = true;
}

void QZYVffXNode::invalidate()
{
    // Runs while the node or its parent is being destroyed; the path stays, so node() can find a
    // successor after a reload.
    dropResolution();
}

void QZYVffXNode::dropOwner()
{
    dropResolution();
    disconnectOwner();
    owner = nullptr;
    path.clear();
    // Emitted last, so that receivers find the handle already empty.
    emit droppedOwner();
}
