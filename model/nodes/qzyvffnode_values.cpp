// Value children of a node: made by name, or refilled when a value of that
// name is there already.
#include "model/nodes/qzyvffnode.h"

#include "model/nodes/qzyvffvalue.h"
#include "prefs/qzyvvalidator.h"

// Refilling keeps the same object, so pointers to the value stay valid across updates. A child of
// that name that is not a value fails the cast and counts as absent. keepChild is called for a
// refilled value only.
QZYVffValue *QZYVffNode::setTextChild(const char *childName, const QString &text, int access)
{
    if (QZYVffValue *value = qobject_cast<QZYVffValue *>(childNode(childName))) {
        value->assignText(text);
        keepChild(value);
        return value;
    }
    return new QZYVffValue(this, text, childName, access);
}

QZYVffValue *QZYVffNode::setByteStringChild(const char *childName, int size, const char *bytes,
                                            int access)
{
    if (QZYVffValue *value = qobject_cast<QZYVffValue *>(childNode(childName))) {
        // The declared length stays.
        value->validator->setType(QZYVValidator::BoundedText);
        value->assignData(bytes, size);
        value->validator->setMode(QZYVValidator::DecimalMode);
        value->ownAccess = access;
        keepChild(value);
        return value;
    }
    return new QZYVffValue(this, size, bytes, childName, access);
}

// The type is taken from each call, so a child can change its integer type between two fills. The
// hex flag selects only the validator's mode, not the stored number.
QZYVffValue *QZYVffNode::setIntegerChild(const char *childName, int type, int v, bool hex,
                                         int access)
{
    if (QZYVffValue *value = qobject_cast<QZYVffValue *>(childNode(childName))) {
        value->validator->setType(type);
        value->assignInteger(v);
        value->validator->setMode(hex ? QZYVValidator::HexMode : QZYVValidator::DecimalMode);
        value->ownAccess = access;
        keepChild(value);
        return value;
    }
    return new QZYVffValue(this, type, v, hex, childName, access);
}

QZYVffValue *QZYVffNode::setRealChild(const char *childName, int type, double v, int access)
{
    if (QZYVffValue *value = qobject_cast<QZYVffValue *>(childNode(childName))) {
        value->validator->setType(type);
        value->assignReal(v);
        // The same child may have been filled as a hex integer before, and would otherwise keep
        // that mode.
        value->validator->setMode(QZYVValidator::DecimalMode);
        value->ownAccess = access;
        keepChild(value);
        return value;
    }
    return new QZYVffValue(this, type, v, childName, access);
}

// Works on the node passed in and looks up no name. A null existing is allowed: the cast fails,
// the delete does nothing and a new value is made.
QZYVffValue *QZYVffNode::replaceTextChild(QZYVffNode *existing, QZYVffNode *parent,
                                          const char *childName, const QString &text, int access)
{
    if (QZYVffValue *value = qobject_cast<QZYVffValue *>(existing)) {
        value->assignText(text);
        value->ownAccess = access;
        return value;
    }
    // A node that is not a value is destroyed here, so callers must go on with the returned
    // pointer and drop the old one.
    delete existing;
    return new QZYVffValue(parent, text, childName, access);
}
