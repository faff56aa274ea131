/*
 * Ties a node handle to a widget and routes change notices between them. A formatChanged signal of
 * the handle reaches the subclass's watchFormat; refreshFor then tests the path and calls
 * updateWidget only when the bound node is concerned.
 */
#include "model/nodes/qzyvffmediator.h"

#include "model/nodes/qzyvffpaths.h"

QZYVffMediator::QZYVffMediator(QObject *parent) : QObject(parent)
{
    connect(&xnode, QOverload<const char *>::of(&QZYVffXNode::formatChanged), this,
            &QZYVffMediator::watchFormat);
}

QZYVffMediator::~QZYVffMediator()
{
    // The subclass is gone: no change notice may reach its slots now.
    disconnect(&xnode, nullptr, this, nullptr);
}

void QZYVffMediator::setXNode(const QZYVffXNode &handle)
{
    // Only the contents are assigned; xnode stays the same object, so the constructor's connection
    // holds.
    xnode = handle;
}

bool QZYVffMediator::setMarked(bool on)
{
    return setStateBit(Marked, on);
}

bool QZYVffMediator::setLocked(bool on)
{
    return setStateBit(Locked, on);
}

void QZYVffMediator::setRequestMode(bool on)
{
    setStateBit(RequestMode, on);
}

void QZYVffMediator::changeFormat()
{
}

bool QZYVffMediator::concerns(const char *path) const
{
    return isPrefixOf(path, xnode.path.constData());
}

bool QZYVffMediator::refreshFor(const char *path)
{
    if (!concerns(path))
        return false;
    updateWidget();
    return true;
}

bool QZYVffMediator::replaceWidget(QObject *object)
{
    if (object == widget)
        return false;
    // A deleted widget reads as null through the QPointer and needs no disconnecting.
    if (widget) {
        disconnect(widget, nullptr, this, nullptr);
        disconnect(this, nullptr, widget, nullptr);
    }
    widget = object;
    return true;
}

bool QZYVffMediator::setStateBit(uint32_t bit, bool on)
{
    // Clearing Locked (2) from state 3 leaves 1.
    const uint32_t next = on ? (state | bit) : (state & ~bit);
    if (next == state)
        return false;
    state = next;
    return true;
}
