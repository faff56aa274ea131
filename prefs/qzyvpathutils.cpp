/*
 * Free functions that check paths on disk, take them apart and put new ones together, with no
 * state kept between calls. The selectors use pathKindCode to judge a path and startFolder to find
 * where a dialog opens. A path built here need not exist. Only removeDirectory and the two
 * functions for temporary names change the disk.
 */
#include "prefs/qzyvpathutils.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("QZYVPathUtils", text);
}

QString tempTemplate(const QString &suffix)
{
    return QDir::tempPath() + QStringLiteral("/qzyvpathXXXXXX") + suffix;
}

} // namespace

int pathKindCode(const QString &path, bool mustExist, bool wantFolder, bool checkWritable)
{
    if (path.isEmpty())
        return PathKindEmpty;
    QFileInfo info(path);
    // The order of the checks fixes the code: a missing path that need not exist is fine at once,
    // before its kind or writability is looked at.
    if (!info.exists()) {
        if (!mustExist)
            return PathKindOk;
        return wantFolder ? PathKindNoFolder : PathKindNoFile;
    }
    // A macOS bundle is a folder on disk but passes as a file too, so an application can be chosen
    // where a file is wanted.
    bool rightKind = wantFolder ? info.isDir() : (info.isFile() || info.isBundle());
    if (!rightKind)
        return wantFolder ? PathKindIsFile : PathKindIsFolder;
    if (checkWritable && !info.isWritable())
        return PathKindNotWritable;
    return PathKindOk;
}

QString pathKindMessage(const QString &path, int code)
{
    switch (code) {
    case PathKindOk:
        return QString();
    case PathKindNoFile:
        return tr("file \"%1\" does not exist").arg(path);
    case PathKindNoFolder:
        return tr("folder \"%1\" does not exist").arg(path);
    case PathKindIsFolder:
        return tr("\"%1\" is a folder but should be a file").arg(path);
    case PathKindIsFile:
        return tr("\"%1\" is a file but should be a folder").arg(path);
    default:
        return tr("\"%1\" is not a valid path name").arg(path);
    }
}

QZYVPathParts splitPath(const QString &path)
{
    QFileInfo info(path);
    QZYVPathParts parts;
    // QFileInfo gives "." as the path of a bare name; the test keeps folder empty instead.
    // /a/b.tar.gz is split into /a, b and gz.
    if (info.fileName() != path)
        parts.folder = info.path();
    parts.baseName = info.baseName();
    parts.suffix = info.suffix();
    return parts;
}

QString replaceSuffix(const QString &path, const QString &newSuffix, const QString &pattern)
{
    if (path.isEmpty())
        return QString();
    const QString old = QFileInfo(path).suffix();
    if (!pattern.isEmpty()) {
        QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::CaseInsensitiveOption);
        // A pattern that is not valid restricts nothing.
        if (re.isValid() && !re.match(old).hasMatch())
            return QString();
    }
    // With otf as the new suffix, /a/font.ufo loses ufo, keeps its point and becomes /a/font.otf;
    // /a/font has no suffix and gets the point added.
    QString result = path.left(path.size() - old.size());
    if (!result.endsWith(QLatin1Char('.')))
        result += QLatin1Char('.');
    return result + newSuffix;
}

QString startFolder(const QString &path, bool *exists)
{
    QString result;
    bool found = true;
    if (!path.isEmpty() && QFileInfo(path).isDir()) {
        result = path;
    } else {
        // /data/a.txt gives /data if that folder exists; a bare name or an empty path has no
        // folder part and ends at home.
        const QString folder = splitPath(path).folder;
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            result = folder;
        } else {
            result = QDir::homePath();
            found = false;
        }
    }
    if (exists)
        *exists = found;
    return result;
}

QString pathInDirectory(const QString &path, const QString &folder, const QString &suffix,
                        const char *separator)
{
    // baseName stops at the first point: /x/glyph.v2.txt with folder /out and suffix log gives
    // /out/glyph.log.
    QString name = QFileInfo(path).baseName();
    if (!suffix.isEmpty())
        name += QString::fromLatin1(separator ? separator : ".") + suffix;
    return folder + QLatin1Char('/') + name;
}

QString pathBeside(const QString &reference, const QString &name, int flags)
{
    // Only bit 0 counts: when set, /a/b.txt and /c/d.log give /a/d.log; when clear, name comes
    // back untouched.
    if (!(flags & 1))
        return name;
    return QFileInfo(reference).absolutePath() + QLatin1Char('/') + QFileInfo(name).fileName();
}

QString pathWithSuffixOf(const QString &path, const QString &reference)
{
    QFileInfo ref(reference);
    // Folder and complete suffix both come from reference: /x/a.txt with /y/b.tar.gz gives
    // /y/a.tar.gz.
    return ref.absolutePath() + QLatin1Char('/') + QFileInfo(path).baseName()
        + QLatin1Char('.') + ref.completeSuffix();
}

int sameDirectory(const QString &pathA, const QString &pathB, int value)
{
    return QFileInfo(pathA).absoluteDir() == QFileInfo(pathB).absoluteDir() ? value : 0;
}

bool pathExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString homeRelativePath(const QString &name)
{
    return name.isEmpty() ? QDir::homePath() : QDir::homePath() + QLatin1Char('/') + name;
}

QString applicationRelativePath(const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath();
    return name.isEmpty() ? folder : folder + QLatin1Char('/') + name;
}

QString comboText(const QComboBox *combo)
{
    if (!combo)
        return QString();
    if (combo->isEditable() && combo->lineEdit())
        return combo->lineEdit()->text();
    return combo->currentText();
}

void removeDirectory(const QString &path)
{
    // rmdir removes only an empty folder; one with contents stays, and the caller is not told.
    if (!path.isEmpty())
        QDir().rmdir(path);
}

bool isEmptyFolder(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    // Hidden and system entries count, so a folder holding just a dot file is not empty.
    return QDir(path)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .isEmpty();
}

QString uniqueTempPath(const QString &suffix)
{
    QTemporaryFile file(tempTemplate(suffix));
    // Without this the destructor would delete the file on return; the caller now has to remove
    // it.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const QString name = QFileInfo(file.fileName()).absoluteFilePath();
    file.close();
    return name;
}

QString uniqueTempDir()
{
    // Made in one step by the toolkit: no window between a name being free
    // and the folder being there.
    QTemporaryDir dir(tempTemplate(QString()));
    dir.setAutoRemove(false);
    return dir.isValid() ? dir.path() : QString();
}
