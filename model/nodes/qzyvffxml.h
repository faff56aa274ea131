#ifndef QZYVFFXML_H
#define QZYVFFXML_H

#include <QByteArray>
#include <QString>

class QTextStream;

// The text forms of the XML dump of a node tree.  Node names and texts come
// from font files, so nothing is written as it stands: names are reduced to
// XML name characters, texts escaped, and characters that XML 1.0 cannot
// carry replaced.
class QZYVffXml
{
public:
    // A name made of ASCII name characters: every other byte becomes '_',
    // and '_' goes first when the name is empty or cannot start a name.
    // ':' is replaced too, so that namespace-aware readers accept it.
    static QByteArray elementName(const char *name);
    // Escapes "&", "<" and ">" (and '"' and line ends in attribute values)
    // and replaces characters outside the XML 1.0 set by U+FFFD.
    static QString escaped(const QString &text, bool attribute);
    // Comment text that cannot end the comment early: "--" is broken up.
    static QString commentText(const QString &text);
    // One blank per "/" of the path; the root "/" has none.
    static int indentation(const QByteArray &path);

    // Makes the stream write UTF-8, which an XML declaration without an
    // encoding promises.
    static void useUtf8(QTextStream &stream);
    static void startTag(QTextStream &stream, int indent, const QByteArray &name,
                         const char *attributeName, const char *attributeValue);
    static void endTag(QTextStream &stream, int indent, const QByteArray &name);
};

#endif // QZYVFFXML_H
