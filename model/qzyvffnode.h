#ifndef QZYVFFNODE_H
#define QZYVFFNODE_H

#include "model/qzyvff.h"
#include "model/zyvnode.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <string>

class QZYVClipboard;
class QZYVffSelection;
class QZYVffValue;

// One node of the tree that holds an open font file.  Children are not
// QObject children: they are the owners of the node's record's child
// records, which update transactions rebuild.
class QZYVffNode : public QObject, public QZYVff
{
    Q_OBJECT

public:
    typedef zyvnode<QZYVffNode> Record;

    // Access flags.
    enum { Readable = 1, Writable = 2 };
    // State flags.
    enum { Removable = 1, Copyable = 2, Growable = 4 };

    QZYVffNode(QZYVffNode *parent, const char *name, int access);
    ~QZYVffNode() override;

    // The name kept in the record; empty without one.
    const char *name() const { return record ? record->name.c_str() : ""; }
    const QByteArray &nodePath();
    void invalidatePath();
    void markUnloaded();
    void keepChild(QZYVffNode *child);
    void destroyOwnedNodes(Record *childRecord);
    void completeUpdate();
    static void markTouched(QZYVffNode *node);

    // The child nodes in child order, and one by its exact name.
    QList<QZYVffNode *> childOrder() const;
    QZYVffNode *childNode(const char *childName) const;

    virtual int fileKind();
    virtual int accessFlags();
    virtual bool canRemove(QZYVClipboard *clipboard, QZYVffSelection *selection);
    virtual bool canCopy(QZYVClipboard *clipboard, QZYVffSelection *selection);
    virtual bool canPaste(QZYVClipboard *clipboard, QZYVffSelection *selection);
    virtual bool canGrow(QZYVffSelection *selection);
    virtual void dump(const QString &fileName);
    virtual int parentQueryA(int32_t a, int32_t b);
    virtual int parentQueryB(int32_t a, int32_t b);
    virtual void prepareUpdate();
    virtual void updateChildren();
    virtual void unload();
    virtual void afterUpdate();
    virtual void setChanged(const char *changedPath);
    virtual QZYVffSelection *rootValueA();
    virtual QZYVffSelection *rootValueB();
    virtual QZYVffSelection *rootValueC();
    virtual void updateNodePath();
    virtual void removeChild(const char *childPath, int count, bool notify);
    virtual void copy(QZYVClipboard *clipboard);
    virtual void paste(QZYVClipboard *clipboard, QZYVffSelection *selection);
    virtual void grow(QZYVffSelection *selection);
    virtual void extraHook(int count);

    // Value children: an existing value child of the name is refilled and
    // kept in the open update, else a new one is made.
    QZYVffValue *setTextChild(const char *childName, const QString &text, int access);
    QZYVffValue *setByteStringChild(const char *childName, int size, const char *bytes, int access);
    QZYVffValue *setIntegerChild(const char *childName, int type, int value, bool hex, int access);
    QZYVffValue *setRealChild(const char *childName, int type, double value, int access);
    static QZYVffValue *replaceTextChild(QZYVffNode *existing, QZYVffNode *parent,
                                         const char *childName, const QString &text, int access);

    QZYVffNode *parent;
    // The tree's file node (which sets it to itself); null outside a file.
    QZYVffNode *rootFile;
    QByteArray path;
    std::string plainPath;
    int32_t status = 1;
    uint32_t stateFlags = 0;
    int32_t ownAccess;
    bool loaded = false;
    bool pathValid = false;
    bool changed = false;
    Record *record = nullptr;

signals:
    void nodePathChanged();

private:
    // Deletes the node that owns a record, with everything below it.
    void destroyRecordOwner(Record *childRecord);
    void attachRecord(const char *childName);
};

#endif // QZYVFFNODE_H
