/*
 * Builds, splits and compares node paths such as "/a#2/b", where "#2" is the index of an item in
 * "a". Nothing here touches a node; all functions work on the text alone. The comparisons first
 * remove indices from copies of both sides, either the last one or all, and then compare the
 * bytes. Functions that return a const char pointer point into the caller's path, so that text
 * must outlive the result.
 */
#include "model/nodes/qzyvffpaths.h"

#include <QRegularExpression>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The digits of an index after its "#"; -1 when there are none or the
// number does not fit.
int readIndex(const char *p)
{
    // A sign is no digit, so "#-1" also counts as having no index.
    if (*p < '0' || *p > '9')
        return -1;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Checked after every digit, so the long long cannot overflow however long the number is:
        // 2147483647 passes, 2147483648 gives -1.
        if (value > INT_MAX)
            return -1;
    }
    return int(value);
}

// Removes from every "#" (or from the last one behind the last "/") up to
// the next "/".
QByteArray withoutIndices(const QByteArray &path, bool all)
{
    if (!all) {
        // Only a "#" in the last component counts: "a#1/b" stays as it is, "a#1/b#2" becomes
        // "a#1/b".
        const int hash = path.lastIndexOf('#');
        return hash >= 0 && hash > path.lastIndexOf('/') ? path.left(hash) : path;
    }
    QByteArray out;
    out.reserve(path.size());
    bool inIndex = false;
    for (const char c : path) {
        // The slash ends the index before the test below, so it is kept itself: "/a#1/b#2" becomes
        // "/a/b".
        if (c == '/')
            inIndex = false;
        else if (c == '#')
            inIndex = true;
        if (!inIndex)
            out += c;
    }
    return out;
}

// Two nulls match, one null matches nothing.
bool nullSafeMatch(const char *a, const char *b, bool allIndices)
{
    if (!a || !b)
        return !a && !b;
    return withoutIndices(QByteArray(a), allIndices) == withoutIndices(QByteArray(b), allIndices);
}

} // namespace

// Returns the number of fields read. This can also be EOF, a negative number, when the text ends
// before the first one, so compare with the expected count.
int scanText(const char *text, const char *format, ...)
{
    if (!text || !format)
        return 0;
    va_list args;
    va_start(args, format);
    const int n = std::vsscanf(text, format, args);
    va_end(args);
    return n;
}

void printText(const char *format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

// Returns the length the full text needs, even when it was cut: index 1234 in a buffer of 4 stores
// "#12" and returns 5.
int formatIndex(char *buffer, std::size_t size, unsigned int index)
{
    if (!buffer || size == 0)
        return 0;
    return std::snprintf(buffer, size, "#%u", index);
}

QByteArray joinPath(const QByteArray &path, const char *name)
{
    QByteArray out = path;
    appendComponent(out, name);
    return out;
}

// A null or empty name adds nothing, not even the slash.
void appendComponent(QByteArray &path, const char *name)
{
    if (name && *name) {
        path += '/';
        path += name;
    }
}

void assignCString(std::string &string, const char *text)
{
    // Assigning a null pointer to a std::string is undefined, hence the branch.
    if (text)
        string = text;
    else
        string.clear();
}

// The component keeps its index, and a path that ends in a slash gives an empty string.
const char *lastComponent(const char *path)
{
    if (!path)
        return nullptr;
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

std::string parentPath(const char *path, bool keepIndex)
{
    const QByteArray parent = parentPathBytes(path, keepIndex);
    return std::string(parent.constData(), std::size_t(parent.size()));
}

// "/a#1/b#2" gives "/a#1", or "/a" without keepIndex. A path with no slash and one with only a
// leading slash both give an empty result.
QByteArray parentPathBytes(const char *path, bool keepIndex)
{
    if (!path)
        return QByteArray();
    const char *slash = std::strrchr(path, '/');
    if (!slash)
        return QByteArray();
    QByteArray parent(path, int(slash - path));
    if (!keepIndex)
        stripLastIndex(parent);
    return parent;
}

QByteArray indexedChildPath(const QByteArray &name, unsigned int index, const QByteArray &child)
{
    return name + '#' + QByteArray::number(index) + '/' + child;
}

std::string indexedChildPath(const std::string &name, unsigned int index,
                             const std::string &child)
{
    return name + '#' + std::to_string(index) + '/' + child;
}

// "/a#2/b/c" gives name "a", index 2 and the rest "b/c". The result is null when no slash follows,
// and the index is -1 when there is none.
const char *splitFirstComponent(const char *path, std::string &name, int &index)
{
    name.clear();
    index = -1;
    if (!path)
        return nullptr;
    const char *p = path;
    if (*p == '/')
        ++p;
    const char *end = p + std::strcspn(p, "/#");
    name.assign(p, std::size_t(end - p));
    if (*end == '#')
        index = readIndex(end + 1);
    const char *slash = std::strchr(end, '/');
    return slash ? slash + 1 : nullptr;
}

// Unlike splitFirstComponent this returns null only for a null path; at the end of the path it
// returns an empty string.
const char *matchFirstComponent(const char *name, const char *path, int &index)
{
    index = -1;
    if (!path)
        return nullptr;
    const char *p = path;
    // The loop cannot run past the end of the path, as a character of the name never equals the
    // terminator.
    if (name)
        for (const char *n = name; *n && *n == *p; ++n)
            ++p;
    if (*p == '#') {
        index = readIndex(p + 1);
        const char *slash = std::strchr(p, '/');
        return slash ? slash + 1 : p + std::strlen(p);
    }
    if (*p == '/')
        ++p;
    return p;
}

void stripLastIndex(QByteArray &path)
{
    path = withoutIndices(path, false);
}

void stripLastIndex(std::string &path)
{
    const std::size_t hash = path.rfind('#');
    const std::size_t slash = path.rfind('/');
    // npos is the largest value of its type, so a path without a slash needs its own test; no
    // position is greater than it.
    if (hash != std::string::npos && (slash == std::string::npos || hash > slash))
        path.erase(hash);
}

void stripAllIndices(QByteArray &path)
{
    std::printf("stripAllIndices(%s) -> ", path.constData());
    path = withoutIndices(path, true);
    std::printf("%s\n", path.constData());
}

// Removes only the "#" and its digits: "a#1x" becomes "ax", where stripAllIndices would leave "a".
QByteArray stripIndices(const QString &text, bool all)
{
    static const QRegularExpression every(QStringLiteral("#[0-9]*"));
    static const QRegularExpression last(QStringLiteral("#[0-9]*$"));
    QString out = text;
    out.remove(all ? every : last);
    return out.toUtf8();
}

// Expects a path without an index; a bare "#" at the end is completed, so "a" and "a#" both become
// "a#3" for 3.
void setLastIndex(QByteArray &path, unsigned int index)
{
    if (!path.endsWith('#'))
        path += '#';
    path += QByteArray::number(index);
}

QByteArray withLastIndex(const QByteArray &path, unsigned int index)
{
    QByteArray out = path;
    setLastIndex(out, index);
    return out;
}

// Earlier indices still count: "a#1/b" matches "a#1/b#4", but not "a#2/b".
bool pathsMatch(const QByteArray &a, const QByteArray &b)
{
    return withoutIndices(a, false) == withoutIndices(b, false);
}

bool pathsMatch(const char *a, const char *b)
{
    return nullSafeMatch(a, b, false);
}

bool pathsMatchNoIndex(const QByteArray &a, const QByteArray &b)
{
    return withoutIndices(a, true) == withoutIndices(b, true);
}

bool pathsMatchNoIndex(const char *a, const char *b)
{
    return nullSafeMatch(a, b, true);
}

// Compares bytes, not components, so "/a" is a prefix of "/ab". An empty first text is a prefix of
// nothing.
bool isPrefixOf(const char *a, const char *b)
{
    return a && b && *a && std::strncmp(a, b, std::strlen(a)) == 0;
}

bool eitherIsPrefix(const char *a, const char *b)
{
    return isPrefixOf(a, b) || isPrefixOf(b, a);
}

// Counts from the end for k of 0 and up, and from the start for negative k. In "/a#1/b/c#3", 0
// gives 3, 1 gives -1 as "b" has no index, and both 2 and -1 give 1.
int componentIndex(const char *path, int k)
{
    if (!path)
        return -1;
    const QList<QByteArray> parts = QByteArray(path).split('/');
    QList<QByteArray> components;
    for (const QByteArray &part : parts)
        if (!part.isEmpty())
            components << part;
    // Computed in long long, because negating the smallest int would overflow.
    const long long at = k < 0 ? -(long long)k - 1 : (long long)components.size() - 1 - k;
    if (at < 0 || at >= components.size())
        return -1;
    const QByteArray &c = components.at(int(at));
    const int hash = c.indexOf('#');
    return hash < 0 ? -1 : readIndex(c.constData() + hash + 1);
}
