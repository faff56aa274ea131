#ifndef QZYVFFNODE_H
#define QZYVFFNODE_H

#include "model/nodes/qzyvff.h"
#include "model/nodes/zyvnode.h"
#include "outline/dyna.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <string>

class QTextStream;
class QZYVClipboard;
class QZYVffFile;
class QZYVffList;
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
    // Mode 1 loads the node first; 4 lists the children always, 2 only
    // when the node is loaded.
    QList<QZYVffNode *> children(int mode);
    // Opens the record's update and leaves it open for a loader.
    void beginUpdate();

    // Lookup by path; mode 1 loads every node on the way but the last.
    QZYVffNode *findNode(const char *path, int mode);
    static QString itemText(QZYVffList *list, unsigned int index, const char *path);
    QString textValue(const char *path, bool *ok = nullptr, int mode = 3);
    int integerValue(const char *path, bool *ok = nullptr, int mode = 3);
    double realValue(const char *path, bool *ok = nullptr, int mode = 3);
    void setTextValue(const char *path, const QString &text, bool notify);
    void setIntegerValue(const char *path, int32_t value, bool notify);
    void setRealValue(const char *path, double value, bool notify);

    // Edit requests by selection.
    void pasteRequest(QZYVClipboard *clipboard, QZYVffSelection *selection, int count, bool notify);
    void growRequest(QZYVffSelection *selection, int count, bool notify);
    void refreshRequest(QZYVffSelection *selection, int count, bool notify);
    void editFlags(QZYVClipboard *clipboard, QZYVffSelection *selection, bool *fileChanged,
                   bool *removable, bool *copyable, bool *pastable, bool *growable);
    // Inserts the clipboard's last block into a nested array at the
    // selection's first index, or at its end without a range.
    void pasteArrayItems(QZYVClipboard *clipboard, QZYVffSelection *selection, void *element,
                         dyna_size_t index, dyna_nested_fn accessor);

    virtual int fileKind();
    virtual int accessFlags();
    virtual bool canRemove(QZYVClipboard *clipboard, QZYVffSelection *selection);
    virtual bool canCopy(QZYVClipboard *clipboard, QZYVffSelection *selection);
    virtual bool canPaste(QZYVClipboard *clipboard, QZYVffSelection *selection);
    virtual bool canGrow(QZYVffSelection *selection);
    virtual void removeRequest(QZYVffSelection *selection, int count, bool notify);
    virtual void copyRequest(QZYVClipboard *clipboard, QZYVffSelection *selection);
    // Writes the subtree as XML; lists dump at most itemLimit items (at
    // least 8), head and tail.  The attribute is written when both parts
    // are given.
    virtual void dumpXml(QTextStream &stream, uint32_t itemLimit,
                         const char *attributeName = nullptr,
                         const char *attributeValue = nullptr);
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
    QZYVffFile *rootFile;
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
    // The node that a request's path names, when it is another node that
    // answers to that path; null otherwise (a path like "." or ".." would
    // send the request round for ever).
    QZYVffNode *requestTarget(const QByteArray &path, bool allIndices);
    // Deletes the node that owns a record, with everything below it.
    void destroyRecordOwner(Record *childRecord);
    void attachRecord(const char *childName);
};

#endif // QZYVFFNODE_H
