#ifndef QZYVFFMEDIATOR_H
#define QZYVFFMEDIATOR_H

#include "model/nodes/qzyvff.h"
#include "model/nodes/qzyvffxnode.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

// Binds one node of a font-file tree to one widget of a form: shows the
// node's value, follows the file's change notices for the node's path and
// writes edits back.  The widget belongs to the form; the mediator only
// drives it.
class QZYVffMediator : public QObject, public QZYVff
{
    Q_OBJECT

public:
    // State bits.
    enum : uint32_t { Marked = 1, Locked = 2, RequestMode = 4 };

    explicit QZYVffMediator(QObject *parent = nullptr);
    ~QZYVffMediator() override;

    virtual void setXNode(const QZYVffXNode &handle);
    virtual void setWidget(QObject *object) = 0;
    virtual void updateWidget() = 0;
    // Whether the bit changed.
    virtual bool setMarked(bool on);
    virtual bool setLocked(bool on);

    bool isMarked() const { return state & Marked; }
    bool isLocked() const { return state & Locked; }
    // Edits are then emitted as requests, not stored.
    bool requestMode() const { return state & RequestMode; }
    void setRequestMode(bool on);

    QZYVffXNode xnode;
    uint32_t state = 0;
    // Guarded: the form may delete the widget first.
    QPointer<QObject> widget;

public slots:
    virtual bool watchFormat(const char *path) = 0;
    virtual void changeFormat();

protected:
    // A change at the path concerns the bound node when the bound path
    // begins with it (so a change at any ancestor counts).
    bool concerns(const char *path) const;
    // updateWidget when the change concerns the bound node.
    bool refreshFor(const char *path);
    // Drops every connection with the old widget and keeps the new one;
    // false when it is the current widget already.
    bool replaceWidget(QObject *object);
    bool setStateBit(uint32_t bit, bool on);
};

#endif // QZYVFFMEDIATOR_H
