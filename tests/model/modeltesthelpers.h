#ifndef MODELTESTHELPERS_H
#define MODELTESTHELPERS_H

// Shared by the node tests: a node that builds its children in its own
// loader from a shape, a file-like root, and a capture of what a stream
// file descriptor receives.

#include "model/qzyvffnode.h"
#include "model/qzyvffselection.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

// Child names by node path: the tree that the loaders build.
typedef QMap<QByteArray, QList<QByteArray>> TreeShape;

class LoaderNode : public QZYVffNode
{
public:
    typedef std::function<void(LoaderNode *)> Loader;

    // A root made like a file node: its own rootFile, a file kind, and a
    // record of the changes that reach it.
    explicit LoaderNode(int access, Loader load = Loader())
        : QZYVffNode(nullptr, nullptr, access), load(std::move(load))
    {
        rootFile = this;
    }
    LoaderNode(QZYVffNode *parent, const char *name, int access, Loader load = Loader())
        : QZYVffNode(parent, name, access), load(std::move(load))
    {
    }

    void prepareUpdate() override
    {
        if (!record)
            return;
        record->prepareUpdate();
        if (load)
            load(this);
        completeUpdate();
    }
    int fileKind() override { return rootFile == this ? 42 : QZYVffNode::fileKind(); }
    void setChanged(const char *changedPath) override
    {
        if (rootFile != this) {
            QZYVffNode::setChanged(changedPath);
            return;
        }
        changed = true;
        changes << QByteArray(changedPath);
    }
    QZYVffSelection *rootValueA() override
    {
        return rootFile == this ? &lastChange : QZYVffNode::rootValueA();
    }

    // The child of the name, kept in the open update, or a new one.
    LoaderNode *ensureChild(const char *childName, int access, Loader childLoad)
    {
        if (LoaderNode *c = dynamic_cast<LoaderNode *>(childNode(childName))) {
            keepChild(c);
            c->load = std::move(childLoad);
            return c;
        }
        return new LoaderNode(this, childName, access, std::move(childLoad));
    }

    Loader load;
    QList<QByteArray> changes;
    QZYVffSelection lastChange;
};

// A loader that builds the shape's children of every node, recursively.
inline LoaderNode::Loader shapeLoader(std::shared_ptr<TreeShape> shape)
{
    return [shape](LoaderNode *node) {
        const QList<QByteArray> names = shape->value(node->nodePath());
        for (const QByteArray &n : names)
            node->ensureChild(n.constData(), 0, shapeLoader(shape));
    };
}

// A loaded node and the names of its children, "a,b,c".
inline QByteArray childNames(const QZYVffNode *node)
{
    QList<QByteArray> names;
    for (QZYVffNode *c : node->childOrder())
        names << QByteArray(c->name());
    return names.join(',');
}

// What a file descriptor (stdout or stderr) receives while this lives.
class StreamCapture
{
public:
    explicit StreamCapture(FILE *stream) : m_stream(stream)
    {
        m_file.open();
        std::fflush(m_stream);
        m_saved = dup(fileno(m_stream));
        dup2(m_file.handle(), fileno(m_stream));
    }
    ~StreamCapture() { restore(); }

    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(m_stream);
        dup2(m_saved, fileno(m_stream));
        close(m_saved);
        m_saved = -1;
    }

    FILE *m_stream;
    QTemporaryFile m_file;
    int m_saved = -1;
};

#endif // MODELTESTHELPERS_H
