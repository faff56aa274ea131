#ifndef QZYVFFNODEDICTIONARY_H
#define QZYVFFNODEDICTIONARY_H

#include "model/nodes/qzyvff.h"

#include <QObject>
#include <QString>

class QZYVffNode;

// Provider of descriptive texts for nodes.  Nothing installs one by
// default; the dictionary* functions below fall back to plain texts then.
class QZYVffNodeDictionary : public QObject, public QZYVff
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QString nodeName(QZYVffNode *node);
    virtual QString entryKey(const QString &text);
    virtual QString nodeText(QZYVffNode *node);
    virtual QString emptyText(QZYVffNode *node);
    virtual QString objectText(QObject *object);
    virtual bool isValidA();
    virtual bool isValidB();
};

// The installed dictionary, or null.  Not owned.
extern QZYVffNodeDictionary *nodeDictionary;

QString dictionaryKey(const QString &text);
QString dictionaryEmptyText(QZYVffNode *node);
QString dictionaryObjectText(QObject *object);
QString dictionaryNodeName(QZYVffNode *node);
QString dictionaryNodeText(QZYVffNode *node);
// The node's text inside those of its ancestors, root first.
QString dictionaryNodeTrail(QZYVffNode *node);

#endif // QZYVFFNODEDICTIONARY_H
