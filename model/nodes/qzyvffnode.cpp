/*
 * Builds the tree of an open font file on top of records: a parent reaches its children through
 * its record's child map. Children are replaced in updates, in which beginUpdate opens the record,
 * child constructors and keepChild enter names, and completeUpdate destroys the nodes whose names
 * were not entered. Paths are cached, built from the parent's path on demand and invalidated
 * downwards, while change marks and access limits are passed along the parent chain. A node
 * deletes its own record unless its record pointer was cleared first or an open update still holds
 * the record.
 */
#include "model/nodes/qzyvffnode.h"

#include "app/qzyvapplication.h"
#include "app/qzyvclipboard.h"
#include "model/nodes/qzyvfffile.h"
#include "model/nodes/qzyvffpaths.h"

#include <QFile>
#include <QPointer>

#include <cstdio>

QZYVffNode::QZYVffNode(QZYVffNode *parent, const char *name, int access)
    : QObject(nullptr),
      parent(parent),
      rootFile(parent ? parent->rootFile : nullptr),
      ownAccess(access)
{
    // A node without a parent gets a nameless record. A child with an empty name, or under a
    // parent that has no record, gets none, which is why the methods below test record for null.
    if (!parent)
        record = new Record();
    else if (name && *name && parent->record)
        attachRecord(name);
}

void QZYVffNode::attachRecord(const char *childName)
{
    Record *parentRecord = parent->record;
    const std::string n(childName);
    record = new Record(n, this);
    // A name entered before in the open update keeps its first record (the
    // sweep takes this one); otherwise a record held under the name goes,
    // and its node with it.
    const bool entered = parentRecord->isEntered(n);
    if (!entered) {
        // This deletes the old node and its subtree but leaves the old record itself in
        // parentRecord, to be replaced by the calls below.
        if (Record *old = parentRecord->child(n))
            destroyRecordOwner(old);
    }
    if (parentRecord->inUpdate) {
        parentRecord->updateChild(n, record);
    } else {
        parentRecord->updatedChildren.clear();
        parentRecord->updatedNames.clear();
        parentRecord->updateOrder.clear();
        parentRecord->setChild(n, record);
    }
}

QZYVffNode::~QZYVffNode()
{
    // Must run while record is still set, since unload finds the children through it. The class is
    // named because a subclass's unload can no longer be reached from here.
    QZYVffNode::unload();
    if (!record)
        return;
    Record *own = record;
    record = nullptr;
    // The record can outlive this node in an open update, so it must not point back to it.
    own->owner = nullptr;
    Record *parentRecord = own->parentRecord;
    if (parentRecord && parentRecord->inUpdate && parentRecord->holds(own)) {
        // The open update accounts for the record: taken out of it, the
        // record is swept when the update finishes.
        if (parentRecord->child(own->name) == own)
            parentRecord->withdrawChild(own->name);
        return;
    }
    delete own;
}

const QByteArray &QZYVffNode::nodePath()
{
    if (!pathValid) {
        // The call is virtual, so a list can add its item index. plainPath is refreshed only here,
        // so call nodePath before reading it.
        updateNodePath();
        plainPath.assign(path.constData(), std::size_t(path.size()));
        stripLastIndex(plainPath);
        pathValid = true;
    }
    return path;
}

void QZYVffNode::invalidatePath()
{
    pathValid = false;
    if (loaded) {
        for (QZYVffNode *child : childOrder())
            child->invalidatePath();
    }
    // Sent after the loaded children have been invalidated, so a slot that asks for a path below
    // this node gets a freshly built one.
    emit nodePathChanged();
}

void QZYVffNode::markUnloaded()
{
    // Deletes nothing: the children stay in the record and only the flags and cached paths change,
    // whereas unload destroys the nodes.
    for (QZYVffNode *child : childOrder()) {
        child->invalidatePath();
        if (child->loaded)
            child->markUnloaded();
    }
    loaded = false;
}

void QZYVffNode::keepChild(QZYVffNode *child)
{
    if (!record || !record->inUpdate || !child || !child->record)
        return;
    Record *childRecord = child->record;
    // Compares the record, not just the name: a child whose name now belongs to another record is
    // not entered.
    if (record->child(childRecord->name) == childRecord)
        record->updateChild(childRecord->name, childRecord);
}

void QZYVffNode::destroyOwnedNodes(Record *childRecord)
{
    if (!childRecord)
        return;
    // Collected first, so that the loop does not walk childMap while destructors run. The refused
    // children are added because childMap does not lead to them.
    std::vector<Record *> children;
    for (const auto &entry : childRecord->childMap)
        if (entry.second)
            children.push_back(entry.second);
    children.insert(children.end(), childRecord->refusedChildren.begin(),
                    childRecord->refusedChildren.end());
    for (Record *child : children)
        destroyRecordOwner(child);
}

void QZYVffNode::destroyRecordOwner(Record *childRecord)
{
    // The subtree goes first, while the owner still exists.
    destroyOwnedNodes(childRecord);
    if (QZYVffNode *owner = childRecord->owner) {
        // With both links cut, the destructor finds no record and returns early instead of
        // deleting a record that is still in use here.
        childRecord->owner = nullptr;
        owner->record = nullptr;  // it leaves the record to us
        delete owner;
    }
}

void QZYVffNode::completeUpdate()
{
    if (!record)
        return;
    // Without an open update nothing is swept; the error is only printed, and the node still ends
    // up loaded.
    if (!record->checkUpdateState(true)) {
        std::fprintf(stderr, "[zyvnode error] %s : obsolete value list request out of update.\n",
                     record->name.c_str());
        std::fflush(stderr);
    } else {
        // With a, b and c in childMap and only a and c entered, the node of b is destroyed. This
        // happens before finishUpdate, while the old records can still be reached.
        std::vector<Record *> obsolete;
        for (const auto &entry : record->childMap)
            if (entry.second && !record->updateOrder.count(entry.first))
                obsolete.push_back(entry.second);
        obsolete.insert(obsolete.end(), record->refusedChildren.begin(),
                        record->refusedChildren.end());
        for (Record *child : obsolete)
            destroyRecordOwner(child);
    }
    record->finishUpdate(true);
    // Set before invalidatePath, which goes down to the children only when the node is loaded.
    loaded = true;
    invalidatePath();
}

void QZYVffNode::markTouched(QZYVffNode *node)
{
    if (!node)
        return;
    // Loads the node first if needed, then marks this node alone; setChanged is the one that also
    // marks the parents.
    if (!node->loaded)
        node->prepareUpdate();
    node->changed = true;
}

QList<QZYVffNode *> QZYVffNode::childOrder() const
{
    QList<QZYVffNode *> nodes;
    if (!record)
        return nodes;
    // A record can be left without its node, so those with no owner are skipped.
    for (Record *child : record->childOrder())
        if (child && child->owner)
            nodes << child->owner;
    return nodes;
}

QZYVffNode *QZYVffNode::childNode(const char *childName) const
{
    if (!record || !childName)
        return nullptr;
    Record *child = record->child(childName);
    return child ? child->owner : nullptr;
}

int QZYVffNode::fileKind()
{
    // The file node is its own rootFile; without the second test this default would call itself
    // for ever there. rootValueA, rootValueB and rootValueC use the same guard.
    return rootFile && rootFile != this ? rootFile->fileKind() : 0;
}

int QZYVffNode::accessFlags()
{
    if (!parent)
        return ownAccess;
    const int inherited = parent->accessFlags();
    // An own value of 0 means inherit; otherwise a node can only narrow what its parent allows.
    // Own 3 under a parent with 1 gives 1, and own 0 there gives 1 too.
    return ownAccess == 0 ? inherited : (ownAccess & inherited);
}

bool QZYVffNode::canRemove(QZYVClipboard *, QZYVffSelection *)
{
    return (stateFlags & Removable) && (accessFlags() & Writable);
}

bool QZYVffNode::canCopy(QZYVClipboard *clipboard, QZYVffSelection *)
{
    // Copying needs no write access, unlike removing.
    return (stateFlags & Copyable) && clipboard;
}

bool QZYVffNode::canPaste(QZYVClipboard *, QZYVffSelection *)
{
    return false;
}

bool QZYVffNode::canGrow(QZYVffSelection *)
{
    return false;
}

void QZYVffNode::dump(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(tr("[NOTE] Don't know how to dump node \"%1\".")
                   .arg(QString::fromUtf8(nodePath()))
                   .toUtf8());
}

int QZYVffNode::parentQueryA(int32_t a, int32_t b)
{
    return parent ? parent->parentQueryA(a, b) : 0;
}

int QZYVffNode::parentQueryB(int32_t a, int32_t b)
{
    return parent ? parent->parentQueryB(a, b) : 0;
}

void QZYVffNode::prepareUpdate()
{
    if (!record)
        return;
    // No child is entered between the two calls, so this default sweeps out the old children and
    // leaves the node loaded and empty. Nodes with content have to override it.
    record->prepareUpdate();
    completeUpdate();
}

void QZYVffNode::updateChildren()
{
    if (!loaded)
        return;
    // A child's reload may delete others.
    QList<QPointer<QZYVffNode>> children;
    for (QZYVffNode *child : childOrder())
        children << QPointer<QZYVffNode>(child);
    for (const QPointer<QZYVffNode> &child : children)
        if (child && child->loaded)
            child->updateChildren();
}

void QZYVffNode::unload()
{
    if (record) {
        // The nodes are destroyed first; the empty update that follows then clears out their
        // records. It is run only when no update is open.
        destroyOwnedNodes(record);
        if (record->checkUpdateState(false)) {
            record->prepareUpdate();
            record->finishUpdate(true);
        }
    }
    loaded = false;
}

void QZYVffNode::afterUpdate()
{
}

void QZYVffNode::setChanged(const char *changedPath)
{
    changed = true;
    if (parent)
        parent->setChanged(changedPath);
}

QZYVffSelection *QZYVffNode::rootValueA()
{
    return rootFile && rootFile != this ? rootFile->rootValueA() : nullptr;
}

QZYVffSelection *QZYVffNode::rootValueB()
{
    return rootFile && rootFile != this ? rootFile->rootValueB() : nullptr;
}

QZYVffSelection *QZYVffNode::rootValueC()
{
    return rootFile && rootFile != this ? rootFile->rootValueC() : nullptr;
}

void QZYVffNode::updateNodePath()
{
    if (!parent) {
        path = QByteArrayLiteral("/");
        return;
    }
    QByteArray p = parent->nodePath();
    // The root's path is already a slash, so a child a becomes /a and its child b becomes /a/b,
    // without a doubled slash.
    if (p != "/")
        p += '/';
    p += name();
    path = p;
}

void QZYVffNode::removeChild(const char *childPath, int, bool)
{
    QZYVApplication::message(tr("[ERROR] Don't know how to remove child node \"%1\".")
                                 .arg(QString::fromUtf8(childPath ? childPath : "")),
                             true);
}

void QZYVffNode::copy(QZYVClipboard *)
{
    QZYVApplication::message(
        tr("[ERROR] Don't know how to copy node \"%1\".").arg(QString::fromUtf8(nodePath())), true);
}

void QZYVffNode::paste(QZYVClipboard *clipboard, QZYVffSelection *)
{
    const char *last = clipboard ? clipboard->lastName() : nullptr;
    QZYVApplication::message(tr("[ERROR] Don't know how to paste \"%1\" to node \"%2\".")
                                 .arg(QString::fromUtf8(last ? last : ""),
                                      QString::fromUtf8(nodePath())),
                             true);
}

void QZYVffNode::grow(QZYVffSelection *)
{
    QZYVApplication::message(
        tr("[ERROR] Don't know how to grow node \"%1\".").arg(QString::fromUtf8(nodePath())), true);
}

void QZYVffNode::extraHook(int)
{
}

QList<QZYVffNode *> QZYVffNode::children(int mode)
{
    // The bits combine: mode 3 loads and then lists, mode 1 alone loads but returns an empty list,
    // and mode 4 lists without loading.
    if ((mode & 1) && !loaded)
        prepareUpdate();
    if ((mode & 4) || ((mode & 2) && loaded))
        return childOrder();
    return QList<QZYVffNode *>();
}

void QZYVffNode::beginUpdate()
{
    if (!record)
        return;
    // A second request is refused, so the names already entered in the open update are kept.
    if (record->inUpdate) {
        std::fprintf(stderr, "[zyvnode error] %s : prepare update request within update.\n",
                     record->name.c_str());
        std::fflush(stderr);
        return;
    }
    record->prepareUpdate();
}
