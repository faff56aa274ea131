// The XML dump of a list: its items one after another, a long list cut to
// its head and tail.
#include "model/nodes/qzyvfflist.h"
#include "model/nodes/qzyvffxml.h"

#include <QTextStream>

#include <climits>

namespace {

// Writes the item as the list's element with its index; false when the
// item cannot be made current.
bool dumpItem(QZYVffList *list, unsigned int index, QTextStream &stream, uint32_t itemLimit)
{
    if (index > unsigned(INT_MAX) || !QZYVffList::selectItem(list, int(index)))
        return false;
    const QByteArray number = QByteArray::number(index);
    list->QZYVffNode::dumpXml(stream, itemLimit, "index", number.constData());
    return true;
}

} // namespace

void QZYVffList::dumpXml(QTextStream &stream, uint32_t itemLimit, const char *, const char *)
{
    QZYVffXml::useUtf8(stream);
    const uint32_t n = itemCount;
    const uint32_t limit = itemLimit < 8 ? 8 : itemLimit;
    uint32_t tail = 0;
    if (n > limit) {
        const uint32_t h = limit / 2;
        for (uint32_t i = 0; i < h && dumpItem(this, i, stream, itemLimit); ++i) {
        }
        const QString line = tr("... left out %1 out of %2 <%3> nodes ...")
                                 .arg(n - 2 * h)
                                 .arg(n)
                                 .arg(QLatin1String(QZYVffXml::elementName(name())));
        stream << "<!-- ...\n.\n.\n.\n" << QZYVffXml::commentText(line)
               << "\n.\n.\n.\n ...-->\n";
        tail = n - h;
    }
    // Runs on to the first index that cannot be selected; the one past the
    // end resets the list.
    for (uint32_t i = tail; dumpItem(this, i, stream, itemLimit); ++i) {
    }
    if (hasCurrentItem() || loaded)
        selectItem(this, -1);
}
