#ifndef QZYVFFXNODE_H
#define QZYVFFXNODE_H

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>

class QZYVffFile;
class QZYVffList;
class QZYVffNode;
class QZYVffValue;

// A reference to one node of a font-file tree by owner file and path.  It
// resolves the path lazily, keeps the node only while it is known to be
// valid, and relays the owner's change signals, so that views can follow
// a node across reloads.
class QZYVffXNode : public QObject
{
    Q_OBJECT

public:
    QZYVffXNode();
    QZYVffXNode(const QZYVffXNode &other);
    ~QZYVffXNode() override;
    QZYVffXNode &operator=(const QZYVffXNode &other);

    void setNode(QZYVffNode *node);
    QZYVffXNode at(const char *relativePath) const;
    // Index -1 joins the path with "/", another appends it as the item
    // first; a trailing item number is cut off.
    QZYVffXNode &changePath(int index, const char *relativePath);

    QZYVffNode *node();
    void setTarget(QZYVffNode *node);
    void connectOwner();
    void disconnectAll();

    QList<QByteArray> childNames();
    int indexOfChild(const QByteArray &name);

    QZYVffFile *owner = nullptr;
    QZYVffNode *targetParent = nullptr;
    QZYVffNode *target = nullptr;
    QZYVffValue *targetValue = nullptr;
    QZYVffList *targetList = nullptr;
    bool stale = false;
    QByteArray path;

signals:
    void droppedOwner();
    void formatChanged(const char *path);
    void formatChanged();
    void formatRevised();
    void changedFlagChanged();
    void attachmentChanged(const char *name);
    void attributesChanged();

public slots:
    void checkpath();
    void invalidate();
    void dropOwner();

private:
    void dropResolution();
    void disconnectOwner();
    void takeFrom(QZYVffFile *newOwner, const QByteArray &newPath);
};

// The process-wide handle that is bound to nothing.
extern QZYVffXNode emptyXNode;

// Handles travel by value in signals.
Q_DECLARE_METATYPE(QZYVffXNode)

#endif // QZYVFFXNODE_H
