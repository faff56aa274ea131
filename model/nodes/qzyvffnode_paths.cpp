// Lookup of nodes by path and the typed value access built on it.
#include "model/nodes/qzyvffnode.h"

#include "app/qzyvapplication.h"
#include "model/nodes/qzyvfffile.h"
#include "model/nodes/qzyvfflist.h"
#include "model/nodes/qzyvffnodetypes.h"
#include "model/nodes/qzyvffvalue.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// Counted without the leading slashes: 1023 bytes still pass, 1024 are refused.
enum { MaxPathLength = 1023 };

// The text must hold a "%1" for the argument. Callers wrap it in QT_TRANSLATE_NOOP with the same
// context, as the translation tools cannot see a string that arrives in a variable.
void warn(const char *text, const QByteArray &arg)
{
    QZYVApplication::message(
        QCoreApplication::translate("QZYVffNode", text).arg(QString::fromUtf8(arg)), true);
}

// A decimal index as "%d" reads it; false when there is no number or it
// does not fit an int.
bool readItemIndex(const char *text, int &index)
{
    // strtol sets errno on overflow but does not reset it on success, so an old ERANGE would look
    // like a failure.
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Where long has 64 bits, 3000000000 parses without an error and only the int limits stop it.
    // Text after the digits is accepted: "3x" reads as 3.
    if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    index = int(value);
    return true;
}

// Null means either that no node was found or that the node is not a value.
QZYVffValue *valueAt(QZYVffNode *from, const char *path, int mode)
{
    return qobject_cast<QZYVffValue *>(from->findNode(path, mode));
}

// With notify the value's own setter marks it up to the file; without,
// only the node itself is marked.
template <typename T>
void storeValue(QZYVffValue *value, bool notify, void (QZYVffValue::*loud)(T),
                void (QZYVffValue::*quiet)(T), const typename std::decay<T>::type &v)
{
    if (!value)
        return;
    if (notify) {
        (value->*loud)(v);
    } else {
        (value->*quiet)(v);
        value->changed = true;
    }
}

} // namespace

// Walks the path one component at a time and selects list items on the way, so a lookup changes
// the current item of the lists it passes. For "/a#2/b" it starts at the root file, steps to child
// "a", selects item 2 there and then asks the list for "b". A null or empty path gives this node.
// Bit 0 of mode allows nodes on the way to be loaded.
QZYVffNode *QZYVffNode::findNode(const char *nodePathText, int mode)
{
    if (!nodePathText || !*nodePathText)
        return this;
    QZYVffNode *start = this;
    const char *p = nodePathText;
    // Any number of leading slashes counts as one, and makes the path start at the root file
    // instead of this node.
    if (*p == '/') {
        while (*p == '/')
            ++p;
        start = rootFile;
        if (!start)
            return nullptr;
        if (!*p)
            return start;
    }
    const std::size_t length = std::strlen(p);
    if (length > MaxPathLength) {
        warn(QT_TRANSLATE_NOOP("QZYVffNode", "[ERROR] Node path overflow with \"%1\"."),
             QByteArray(p, int(length)));
        return nullptr;
    }
    if ((mode & 1) && !start->loaded)
        start->prepareUpdate();
    QByteArray work(p, int(length));
    // One trailing slash is dropped, so "a/" finds the same node as "a".
    if (work.endsWith('/'))
        work.chop(1);
    if (work.isEmpty())
        return start;

    const QList<QByteArray> components = work.split('/');
    QZYVffNode *current = start;
    for (int i = 0; i < components.size() && current; ++i) {
        const QByteArray &component = components.at(i);
        const bool last = i == components.size() - 1;
        const int hash = component.indexOf('#');
        const QByteArray name = hash < 0 ? component : component.left(hash);
        // Empty components and "." stay where they are; ".." above the topmost node gives null and
        // ends the walk.
        if (name == "..")
            current = current->parent;
        else if (!name.isEmpty() && name != ".")
            current = current->childNode(name.constData());
        if (!current)
            return nullptr;
        QZYVffList *list = qobject_cast<QZYVffList *>(current);
        if (hash >= 0) {
            if (!list) {
                // A bare "#3" applies to the node already reached. If that is no list the lookup
                // fails without a message, as there is no name to show.
                if (!name.isEmpty())
                    warn(QT_TRANSLATE_NOOP("QZYVffNode",
                                           "[WARNING] Element index given for none list node "
                                           "\"%1\"."),
                         name);
                return nullptr;
            }
            // A "#" without a number, a negative index and an item that cannot be selected all end
            // the lookup.
            int index = -1;
            if (!readItemIndex(component.constData() + hash + 1, index) || index < 0 ||
                !QZYVffList::selectItem(list, index))
                return nullptr;
        } else if (list) {
            // A path that ends at a list without an index means the list itself, so item -1 is
            // selected in place of a real one.
            if (last) {
                QZYVffList::selectItem(list, -1);
                return list;
            }
            // Going straight up again needs no item. Any other next component is looked up inside
            // the current item, so one must have been selected earlier.
            const bool upNext = components.at(i + 1) == "..";
            if (!upNext && !(list->loaded && list->hasCurrentItem())) {
                warn(QT_TRANSLATE_NOOP("QZYVffNode",
                                       "[WARNING] No index given for unloaded intermediate list "
                                       "node \"%1\"."),
                     name);
                return nullptr;
            }
        }
        // The last node is not loaded here, so the caller may get one whose children are still
        // missing.
        if (!last && (mode & 1) && !current->loaded)
            current->prepareUpdate();
    }
    return current;
}

QString QZYVffNode::itemText(QZYVffList *list, unsigned int index, const char *path)
{
    // selectItem takes an int, so a larger unsigned index would arrive there as a negative number.
    if (!list || index > unsigned(INT_MAX) || !QZYVffList::selectItem(list, int(index)))
        return QString();
    QZYVffValue *value = valueAt(list, path, 3);
    return value ? value->text() : QString();
}

// A missing node reads as "none" and a node without a value as "noval". Only ok tells these from a
// value that has the same text.
QString QZYVffNode::textValue(const char *path, bool *ok, int mode)
{
    QZYVffNode *node = findNode(path, mode);
    QZYVffValue *value = qobject_cast<QZYVffValue *>(node);
    if (ok)
        *ok = value != nullptr;
    if (!node)
        return QStringLiteral("none");
    return value ? value->text() : QStringLiteral("noval");
}

// Gives 0 both for a missing node and for a value of another type; ok separates these from a
// stored 0.
int QZYVffNode::integerValue(const char *path, bool *ok, int mode)
{
    QZYVffValue *value = valueAt(this, path, mode);
    const bool fits = isIntegerValue(value);
    if (ok)
        *ok = fits;
    return fits ? value->integer : 0;
}

double QZYVffNode::realValue(const char *path, bool *ok, int mode)
{
    QZYVffValue *value = valueAt(this, path, mode);
    const bool fits = isRealValue(value);
    if (ok)
        *ok = fits;
    return fits ? value->real : 0.0;
}

void QZYVffNode::setTextValue(const char *path, const QString &text, bool notify)
{
    // There is no type test here, unlike in the two number setters: a value node of any type takes
    // the text.
    storeValue(valueAt(this, path, 3), notify, &QZYVffValue::setText, &QZYVffValue::assignText,
               text);
}

void QZYVffNode::setIntegerValue(const char *path, int32_t v, bool notify)
{
    QZYVffValue *value = valueAt(this, path, 3);
    // A missing node or a value of another type is left alone, and the caller is not told.
    if (isIntegerValue(value))
        storeValue(value, notify, &QZYVffValue::setInteger, &QZYVffValue::assignInteger, v);
}

void QZYVffNode::setRealValue(const char *path, double v, bool notify)
{
    QZYVffValue *value = valueAt(this, path, 3);
    // Only the two real types pass; an integer value is not converted.
    if (isRealValue(value))
        storeValue(value, notify, &QZYVffValue::setReal, &QZYVffValue::assignReal, v);
}
