/*
 * Ties a button to the masked bits of an integer node in both directions: updateWidget() reads the
 * node into the button, and changeFormat() writes a click back through setInteger().
 */
#include "model/nodes/qzyvffcheckmediator.h"

#include "model/nodes/qzyvffvalue.h"
#include "prefs/qzyvvalidator.h"

#include <QAbstractButton>

namespace {

// The value node when it holds an integer (not a text or a real).
QZYVffValue *integerValue(QZYVffNode *node)
{
    QZYVffValue *value = qobject_cast<QZYVffValue *>(node);
    if (!value)
        return nullptr;
    switch (value->type()) {
    case QZYVValidator::FreeText:
    case QZYVValidator::BoundedText:
    case QZYVValidator::Real32:
    case QZYVValidator::Real64:
        return nullptr;
    default:
        return value;
    }
}

} // namespace

QZYVffCheckMediator::QZYVffCheckMediator(uint32_t bitMask, QObject *parent)
    : QZYVffMediator(parent), bitMask(bitMask)
{
}

QAbstractButton *QZYVffCheckMediator::button() const
{
    return qobject_cast<QAbstractButton *>(widget.data());
}

void QZYVffCheckMediator::setWidget(QObject *object)
{
    QAbstractButton *b = qobject_cast<QAbstractButton *>(object);
    // Listening to clicked rather than toggled matters: setChecked() in updateWidget() does not
    // emit clicked, so a refresh never writes back to the node.
    if (replaceWidget(b) && b)
        connect(b, &QAbstractButton::clicked, this, &QZYVffCheckMediator::changeFormat);
}

void QZYVffCheckMediator::updateWidget()
{
    QAbstractButton *b = button();
    if (!b)
        return;
    const QZYVffValue *value = integerValue(xnode.node());
    b->setChecked(value && (uint32_t(value->integer) & bitMask));
}

void QZYVffCheckMediator::changeFormat()
{
    QAbstractButton *b = button();
    if (!b)
        return;
    QZYVffNode *node = xnode.node();
    const QZYVffValue *number = integerValue(node);
    uint32_t v = number ? uint32_t(number->integer) : 0;
    // With mask 6 and value 5 the button shows checked, as 5 & 6 is 4; unchecking it stores 1, and
    // checking it again stores 7. A text or real node counts as 0.
    v = b->isChecked() ? (v | bitMask) : (v & ~bitMask);
    if (QZYVffValue *value = qobject_cast<QZYVffValue *>(node))
        value->setInteger(int(v));
}

bool QZYVffCheckMediator::watchFormat(const char *path)
{
    return refreshFor(path);
}
