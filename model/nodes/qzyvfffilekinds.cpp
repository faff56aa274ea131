/*
 * Classifies a path by its existence, type and suffix, without opening the file, and tests whether
 * it can be read or written. checkFileAccess() joins the two: the kind is compared first, then the
 * access, and the first failure is reported as a message.
 */
#include "model/nodes/qzyvfffilekinds.h"

#include "app/qzyvapplication.h"

#include <QFileInfo>
#include <QObject>

namespace {

struct SuffixKind {
    const char *suffix;
    int kind;
};

// Suffixes here must be lower case, because fileKindOf() lowers the path's suffix before
// comparing: "A.TTF" is looked up as "ttf".
const SuffixKind suffixKinds[] = {
    {"fea", FileKindFeatures}, {"be", 5},   {"vq", 6},
    {"qq", 7},                 {"sc", 8},   {"jb", 9},
    {"jj", 10},                {"jq", 11},  {"ka", 12},
    {"otf", FileKindOpenType}, {"ttf", FileKindOpenType}, {"ttc", FileKindCollection},
    {"woff", FileKindWoff},    {"woff2", FileKindWoff2},  {"plist", FileKindPackage},
};

} // namespace

int fileKindOf(const QString &path)
{
    if (path.isEmpty())
        return FileKindUnspecified;
    QFileInfo info(path);
    // One level of link: the target decides.
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    if (!info.exists())
        return FileKindMissing;
    const QString suffix = info.suffix().toLower();
    // A folder counts as a package only with the suffix "ufo"; a folder named "x.ttf" is not a
    // regular file, and a plain file named "x.ufo" ends as FileKindOther.
    if (!info.isFile())
        return info.isDir() && suffix == QLatin1String("ufo") ? FileKindPackage
                                                               : FileKindNotRegular;
    for (const SuffixKind &entry : suffixKinds)
        if (suffix == QLatin1String(entry.suffix))
            return entry.kind;
    return FileKindOther;
}

bool isFileKind(const QString &path, int kind)
{
    return fileKindOf(path) == kind;
}

bool fileAccessible(const QString &path, int flags)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // The write test comes first and returns, so with both flags set readability is not tested.
    if (flags & FileWritable) {
        if (info.exists())
            return info.isWritable();
        // A new file: its folder as the caller named it.
        return QFileInfo(info.path()).isWritable();
    }
    if (flags & FileReadable)
        return info.isReadable();
    return true;
}

QString fileKindMessage(const QString &path, int kind)
{
    switch (kind) {
    case FileKindUnspecified:
        return QObject::tr("File not specified.");
    case FileKindMissing:
        return QObject::tr("File \"%1\" does not exist.").arg(path);
    case FileKindNotRegular:
        return QObject::tr("File \"%1\" is not a regular file.").arg(path);
    // A known kind that is not the expected one also lands here, for example a WOFF file where
    // OpenType was wanted.
    default:
        return QObject::tr("Format of file \"%1\" not supported.").arg(path);
    }
}

void reportFileKindError(const QString &path, int kind)
{
    QZYVApplication::message(QStringLiteral("[ERROR] %1").arg(fileKindMessage(path, kind)), true);
}

bool checkFileAccess(const QString &path, int expectedKind, int flags)
{
    const int kind = fileKindOf(path);
    if (kind != expectedKind) {
        reportFileKindError(path, kind);
        return false;
    }
    if (fileAccessible(path, flags))
        return true;
    QZYVApplication::message(QObject::tr("[ERROR] File \"%1\" access denied.").arg(path), true);
    return false;
}
