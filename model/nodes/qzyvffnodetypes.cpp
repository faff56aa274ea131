/*
 * Tells kinds of nodes apart by run-time casts and, for values, by the validator type, with the
 * casting tests handing a possible null on to isIntegerValue and isRealValue, which turn it down.
 */
#include "model/nodes/qzyvffnodetypes.h"

#include "model/nodes/qzyvfffile.h"
#include "model/nodes/qzyvfflist.h"
#include "model/nodes/qzyvffvalue.h"
#include "prefs/qzyvvalidator.h"

namespace {

bool isTextType(int type)
{
    return type == QZYVValidator::FreeText || type == QZYVValidator::BoundedText;
}

bool isRealType(int type)
{
    return type == QZYVValidator::Real32 || type == QZYVValidator::Real64;
}

} // namespace

bool isValueNode(const QObject *object)
{
    return qobject_cast<const QZYVffValue *>(object) != nullptr;
}

bool isListNode(const QObject *object)
{
    return qobject_cast<const QZYVffList *>(object) != nullptr;
}

bool isFileNode(const QObject *object)
{
    return qobject_cast<const QZYVffFile *>(object) != nullptr;
}

bool isIntegerValueNode(const QObject *object)
{
    return isIntegerValue(qobject_cast<const QZYVffValue *>(object));
}

bool isRealValueNode(const QObject *object)
{
    return isRealValue(qobject_cast<const QZYVffValue *>(object));
}

// Integer types are defined by exclusion: a type added to the validator counts as an integer until
// it is listed in one of the two helpers above.
bool isIntegerValue(const QZYVffValue *value)
{
    if (!value)
        return false;
    const int type = value->type();
    return !isTextType(type) && !isRealType(type);
}

bool isRealValue(const QZYVffValue *value)
{
    return value && isRealType(value->type());
}

bool anyLowFlag(uint32_t word)
{
    // For example 0x18 gives true through bit 3, while 0x10 gives false.
    return (word & 0xFu) != 0;
}
