/*
 * Passes construction on to the node base and adds no state.
 */
#include "model/nodes/qzyvffstruct.h"

QZYVffStruct::QZYVffStruct(QZYVffNode *parent, const char *name, int access)
    : QZYVffNode(parent, name, access)
{
}

QZYVffStruct::~QZYVffStruct() = default;
