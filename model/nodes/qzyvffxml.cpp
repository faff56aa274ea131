/*
 * Builds the pieces of an indented XML dump. Text is first rid of characters that XML 1.0 cannot
 * carry and then escaped or, for comments, broken up. startTag reduces attribute names itself but
 * writes the element name as given, so that name must have gone through elementName. useUtf8
 * affects only what is written after it.
 */
#include "model/nodes/qzyvffxml.h"

#include <QTextCodec>
#include <QTextStream>

namespace {

bool isNameStart(char c)
{
    // Explicit ASCII ranges reject bytes above 0x7F whether char is signed or not.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Whether XML 1.0 can carry the code point at all.
bool isXmlChar(uint c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The text with every character that XML 1.0 cannot carry (most control
// characters, U+FFFE, U+FFFF, a lone surrogate half) replaced by U+FFFD.
QString xmlCharacters(const QString &text)
{
    QString out = text;
    const int n = out.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = out.at(i);
        // A complete pair encodes a code point from U+10000 up, all of which XML allows, so both
        // halves stay. A surrogate that gets past this test has no partner.
        if (c.isHighSurrogate() && i + 1 < n && out.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || !isXmlChar(c.unicode()))
            out[i] = QChar(0xFFFD);
    }
    return out;
}

} // namespace

QByteArray QZYVffXml::elementName(const char *name)
{
    QByteArray out;
    if (name)
        out = QByteArray(name);
    for (char &c : out) {
        if (!isNameChar(c))
            c = '_';
    }
    // Digits pass the loop above but cannot start a name: "3rd glyph" becomes "_3rd_glyph".
    if (out.isEmpty() || !isNameStart(out.at(0)))
        out.prepend('_');
    return out;
}

QString QZYVffXml::escaped(const QString &text, bool attribute)
{
    const QString valid = xmlCharacters(text);
    QString out;
    out.reserve(valid.size() + valid.size() / 8);
    for (const QChar c : valid) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        // Readers fold a bare CR into a line end, and in attribute values
        // every white space into a blank; references keep them.
        case '\r': out += QLatin1String("&#13;"); break;
        case '"': out += attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
        case '\n': out += attribute ? QLatin1String("&#10;") : QLatin1String("\n"); break;
        case '\t': out += attribute ? QLatin1String("&#9;") : QLatin1String("\t"); break;
        default: out += c; break;
        }
    }
    return out;
}

QString QZYVffXml::commentText(const QString &text)
{
    QString out = xmlCharacters(text);
    // One pass can leave a new pair behind: "---" turns into "- --" and only then into "- - -".
    while (out.contains(QLatin1String("--")))
        out.replace(QLatin1String("--"), QLatin1String("- -"));
    // A final "-" would join the closing mark to form "--->", which XML forbids.
    if (out.endsWith(QLatin1Char('-')))
        out += QLatin1Char(' ');
    return out;
}

int QZYVffXml::indentation(const QByteArray &path)
{
    // The root's only slash would count as one level; "/glyphs#3/name" gives 2.
    if (path == "/")
        return 0;
    return path.count('/');
}

void QZYVffXml::useUtf8(QTextStream &stream)
{
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    if (utf8 && stream.codec() != utf8)
        stream.setCodec(utf8);
    stream.setGenerateByteOrderMark(false);
}

void QZYVffXml::startTag(QTextStream &stream, int indent, const QByteArray &name,
                         const char *attributeName, const char *attributeValue)
{
    // Latin-1 is enough for the name because elementName leaves nothing but ASCII.
    stream << QString(indent, QLatin1Char(' ')) << '<' << QLatin1String(name);
    // Both parts are needed for an attribute; an empty value is still written, as a pair of
    // quotes.
    if (attributeName && attributeValue) {
        stream << ' ' << QLatin1String(elementName(attributeName)) << "=\""
               << escaped(QString::fromUtf8(attributeValue), true) << '"';
    }
    stream << ">\n";
}

void QZYVffXml::endTag(QTextStream &stream, int indent, const QByteArray &name)
{
    stream << QString(indent, QLatin1Char(' ')) << "</" << QLatin1String(name) << ">\n";
}
