/*
 * Turns nodes and objects into short texts. The free functions go through the shared
 * nodeDictionary pointer to its virtual methods, so an installed subclass changes the texts for
 * all their callers. While the pointer is null, names and class names are still worked out here,
 * and the other texts say that the dictionary is empty. The trail is built from these same
 * functions.
 */
#include "model/nodes/qzyvffnodedictionary.h"

#include "model/nodes/qzyvfflist.h"

#include <QCoreApplication>

QZYVffNodeDictionary *nodeDictionary = nullptr;

namespace {

QString emptyDictionaryText()
{
    return QCoreApplication::translate("QObject", "node dictionary is empty");
}

QString className(QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className())
                  : QStringLiteral("void");
}

} // namespace

QString QZYVffNodeDictionary::nodeName(QZYVffNode *node)
{
    return node ? QString::fromUtf8(node->name()) : tr("void");
}

// Returns the text as it is. nodeText passes its path through here, so an override changes both.
QString QZYVffNodeDictionary::entryKey(const QString &text)
{
    return text;
}

QString QZYVffNodeDictionary::nodeText(QZYVffNode *node)
{
    return node ? entryKey(QString::fromUtf8(node->nodePath())) : tr("node is empty");
}

QString QZYVffNodeDictionary::emptyText(QZYVffNode *node)
{
    return node ? tr("no further information") : tr("node is empty");
}

QString QZYVffNodeDictionary::objectText(QObject *object)
{
    return className(object);
}

bool QZYVffNodeDictionary::isValidA()
{
    return true;
}

bool QZYVffNodeDictionary::isValidB()
{
    return true;
}

QString dictionaryKey(const QString &text)
{
    return nodeDictionary ? nodeDictionary->entryKey(text) : emptyDictionaryText();
}

QString dictionaryEmptyText(QZYVffNode *node)
{
    return nodeDictionary ? nodeDictionary->emptyText(node) : emptyDictionaryText();
}

QString dictionaryObjectText(QObject *object)
{
    return nodeDictionary ? nodeDictionary->objectText(object) : className(object);
}

QString dictionaryNodeName(QZYVffNode *node)
{
    if (nodeDictionary)
        return nodeDictionary->nodeName(node);
    // Without a dictionary this is the full path, not the bare name.
    return node ? QString::fromUtf8(node->nodePath()) : QStringLiteral("void");
}

QString dictionaryNodeText(QZYVffNode *node)
{
    return nodeDictionary ? nodeDictionary->nodeText(node) : emptyDictionaryText();
}

QString dictionaryNodeTrail(QZYVffNode *node)
{
    QString trail = dictionaryNodeText(node);
    if (!node)
        return trail;
    // Each ancestor is put in front of what is there. A list L with item 2 current turns "x" into
    // "L -> entry #2 (...) -> x".
    for (QZYVffNode *up = node->parent; up; up = up->parent) {
        if (QZYVffList *list = qobject_cast<QZYVffList *>(up)) {
            // An unloaded list, or one without a current item, shows as entry #-1.
            const int item =
                list->loaded && list->hasCurrentItem() ? int(list->currentItem) : -1;
            // All arguments go into one arg() call, so a "%1" inside a node's text is not replaced
            // in turn.
            trail = QStringLiteral("%1 -> entry #%2 (%3) -> %4")
                        .arg(dictionaryNodeText(up), QString::number(item),
                             dictionaryEmptyText(up), trail);
        } else {
            trail = QStringLiteral("%1 -> %2").arg(dictionaryNodeText(up), trail);
        }
    }
    return trail;
}
