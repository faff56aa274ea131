// Path strings of the font-file model.  A path is made of components joined
// by "/"; a component is a name, optionally followed by "#" and a decimal
// list item index, as in "/glyphs#3/name".
#ifndef QZYVFFPATHS_H
#define QZYVFFPATHS_H

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>

int scanText(const char *text, const char *format, ...);
void printText(const char *format, ...);
// "#<index>" into the buffer; the snprintf result.
int formatIndex(char *buffer, std::size_t size, unsigned int index);

QByteArray joinPath(const QByteArray &path, const char *name);
void appendComponent(QByteArray &path, const char *name);
void assignCString(std::string &string, const char *text);

const char *lastComponent(const char *path);
std::string parentPath(const char *path, bool keepIndex);
QByteArray parentPathBytes(const char *path, bool keepIndex);
QByteArray indexedChildPath(const QByteArray &name, unsigned int index, const QByteArray &child);
std::string indexedChildPath(const std::string &name, unsigned int index,
                             const std::string &child);

// The first component's name and index (-1 when it has none); the text
// behind its "/", or null when it was the last.
const char *splitFirstComponent(const char *path, std::string &name, int &index);
// Skips what name and path share, then an index with its "/", or one "/".
const char *matchFirstComponent(const char *name, const char *path, int &index);

void stripLastIndex(QByteArray &path);
void stripLastIndex(std::string &path);
void stripAllIndices(QByteArray &path);
QByteArray stripIndices(const QString &text, bool all);
void setLastIndex(QByteArray &path, unsigned int index);
QByteArray withLastIndex(const QByteArray &path, unsigned int index);

bool pathsMatch(const QByteArray &a, const QByteArray &b);
bool pathsMatch(const char *a, const char *b);
bool pathsMatchNoIndex(const QByteArray &a, const QByteArray &b);
bool pathsMatchNoIndex(const char *a, const char *b);
bool isPrefixOf(const char *a, const char *b);
bool eitherIsPrefix(const char *a, const char *b);

// The index of one component: k < 0 counts from the front (-1 the first),
// k >= 0 from the back (0 the last); -1 when it has none.
int componentIndex(const char *path, int k);

#endif // QZYVFFPATHS_H
