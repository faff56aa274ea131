#ifndef MODELTESTHELPERS_H
#define MODELTESTHELPERS_H

// Shared by the node tests: a node and a fake file that build their
// children in their own loaders from a shape, and a capture of what a
// stream file descriptor receives.

#include "model/nodes/qzyvfffile.h"
#include "model/nodes/qzyvffnode.h"
#include "model/nodes/qzyvffselection.h"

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

class LoaderNode;

// The child of the name, kept in the parent's open update, or a new one.
template <class Loader>
LoaderNode *ensureChildOf(QZYVffNode *parent, const char *childName, int access, Loader childLoad);

class LoaderNode : public QZYVffNode
{
public:
    typedef std::function<void(LoaderNode *)> Loader;

    // A root outside any file.
    explicit LoaderNode(int access, Loader load = Loader())
        : QZYVffNode(nullptr, nullptr, access), load(std::move(load))
    {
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

    LoaderNode *ensureChild(const char *childName, int access, Loader childLoad)
    {
        return ensureChildOf(this, childName, access, std::move(childLoad));
    }

    Loader load;
};

// A fake file node (the system has no concrete font format): its loader
// builds the tree, it has file kind 42, and it keeps the paths of the
// changes that reach it.  Its path names nothing on disk.
class LoaderFile : public QZYVffFile
{
public:
    typedef std::function<void(LoaderFile *)> Loader;

    explicit LoaderFile(int access, Loader load = Loader(),
                        const QString &path = QStringLiteral("/nonexistent/loader.fnt"))
        : QZYVffFile(path, access), load(std::move(load))
    {
        fileKindCode = 42;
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
    void setChanged(const char *changedPath) override
    {
        changes << QByteArray(changedPath);
        QZYVffFile::setChanged(changedPath);
    }

    LoaderNode *ensureChild(const char *childName, int access, LoaderNode::Loader childLoad)
    {
        return ensureChildOf(this, childName, access, std::move(childLoad));
    }

    Loader load;
    QList<QByteArray> changes;
};

template <class Loader>
LoaderNode *ensureChildOf(QZYVffNode *parent, const char *childName, int access, Loader childLoad)
{
    if (LoaderNode *c = dynamic_cast<LoaderNode *>(parent->childNode(childName))) {
        parent->keepChild(c);
        c->load = std::move(childLoad);
        return c;
    }
    return new LoaderNode(parent, childName, access, std::move(childLoad));
}

// A loader that builds the shape's children of every node, recursively;
// it serves a file and its nodes alike.
struct ShapeLoader {
    template <class Node>
    void operator()(Node *node) const
    {
        const QList<QByteArray> names = shape->value(node->nodePath());
        for (const QByteArray &n : names)
            node->ensureChild(n.constData(), 0, LoaderNode::Loader(*this));
    }
    std::shared_ptr<TreeShape> shape;
};

inline ShapeLoader shapeLoader(std::shared_ptr<TreeShape> shape)
{
    return ShapeLoader{std::move(shape)};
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
