// Type tests on the nodes of the font-file model; each is false for null.
#ifndef QZYVFFNODETYPES_H
#define QZYVFFNODETYPES_H

#include <cstdint>

class QObject;
class QZYVffValue;

bool isValueNode(const QObject *object);
bool isListNode(const QObject *object);
bool isFileNode(const QObject *object);
// A value node of an integer type (any but 1, 2, 18 and 19) or of a real
// type (18, 19).
bool isIntegerValueNode(const QObject *object);
bool isRealValueNode(const QObject *object);
bool isIntegerValue(const QZYVffValue *value);
bool isRealValue(const QZYVffValue *value);
// Any of the four low bits set.
bool anyLowFlag(uint32_t word);

#endif // QZYVFFNODETYPES_H
