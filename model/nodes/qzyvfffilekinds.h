// Kinds of the files a font-file tree can be opened from, and the access
// tests made before a file is opened or written.
#ifndef QZYVFFFILEKINDS_H
#define QZYVFFFILEKINDS_H

#include <QString>

// Kind codes as fileKindOf gives them.
enum {
    FileKindUnspecified = 0,
    FileKindMissing = 1,
    FileKindNotRegular = 2,
    FileKindOther = 3,
    FileKindFeatures = 4,
    FileKindOpenType = 13,
    FileKindCollection = 17,
    FileKindWoff = 22,
    FileKindWoff2 = 23,
    FileKindPackage = 24
};

// Access flags, the node's bits.
enum { FileReadable = 1, FileWritable = 2 };

int fileKindOf(const QString &path);
bool isFileKind(const QString &path, int kind);
bool fileAccessible(const QString &path, int flags);
QString fileKindMessage(const QString &path, int kind);
void reportFileKindError(const QString &path, int kind);
// The path has the expected kind and the access asked for; each failure
// is reported.
bool checkFileAccess(const QString &path, int expectedKind, int flags);

#endif // QZYVFFFILEKINDS_H
