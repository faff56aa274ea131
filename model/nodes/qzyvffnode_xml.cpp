// The XML dump of a node and of a value node.
#include "model/nodes/qzyvffnode.h"
#include "model/nodes/qzyvffvalue.h"
#include "model/nodes/qzyvffxml.h"

#include <QTextStream>

// Writes the element with its children nested inside, depth first. The attribute belongs to this
// element only, so children get nulls, while the item limit is passed down.
void QZYVffNode::dumpXml(QTextStream &stream, uint32_t itemLimit, const char *attributeName,
                         const char *attributeValue)
{
    QZYVffXml::useUtf8(stream);
    const QByteArray &own = nodePath();
    const bool root = own == "/";
    const QByteArray tag = root ? QByteArray("ZYVFFL") : QZYVffXml::elementName(name());
    const int indent = QZYVffXml::indentation(own);
    const QList<QZYVffNode *> kids = children(3);
    // The declaration must come before any element. It names no encoding, which XML reads as
    // UTF-8, so the stream has to be set to that first.
    if (root)
        stream << "<?xml version=\"1.0\"?>\n";
    QZYVffXml::startTag(stream, indent, tag, attributeName, attributeValue);
    for (QZYVffNode *child : kids)
        child->dumpXml(stream, itemLimit, nullptr, nullptr);
    QZYVffXml::endTag(stream, indent, tag);
}

// A value is a leaf on a single line; limit and attribute are ignored.
void QZYVffValue::dumpXml(QTextStream &stream, uint32_t, const char *, const char *)
{
    QZYVffXml::useUtf8(stream);
    const QByteArray tag = QZYVffXml::elementName(name());
    stream << QString(QZYVffXml::indentation(nodePath()), QLatin1Char(' ')) << '<'
           << QLatin1String(tag) << '>' << QZYVffXml::escaped(text(), false) << "</"
           << QLatin1String(tag) << ">\n";
}
