#ifndef QZYVFFSTRUCT_H
#define QZYVFFSTRUCT_H

#include "model/nodes/qzyvffnode.h"

// A record of the font-file tree: its children are its named members.
// Formats derive their records from it.
class QZYVffStruct : public QZYVffNode
{
    Q_OBJECT

public:
    QZYVffStruct(QZYVffNode *parent, const char *name, int access);
    ~QZYVffStruct() override;
};

#endif // QZYVFFSTRUCT_H
