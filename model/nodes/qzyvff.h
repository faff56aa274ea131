#ifndef QZYVFF_H
#define QZYVFF_H

#include <cstddef>

class QString;
class QZYVffValue;

// Marks the classes of the font-file model.  No fields and no virtual
// operations; it carries the copies of a value node into plain storage for
// the procedural code.
class QZYVff
{
public:
    // The value's text.  False unless both are given.
    static bool moveValue(QString *target, QZYVffValue *node);
    // The value's text as a new heap string (free() it); the old string is
    // freed.  A null node does nothing and succeeds.
    static bool moveValue(char **target, QZYVffValue *node);
    // The value in the machine's byte order; size must be the size of the
    // value's type.  A null node does nothing and succeeds.
    static bool moveValue(void *target, QZYVffValue *node, int size);
};

#endif // QZYVFF_H
