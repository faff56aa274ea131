#ifndef QZYVPATHUTILS_H
#define QZYVPATHUTILS_H

// Path checks and calculations of the dialog items, and unique temporary
// files and folders.  Separators are '/'; the suffix is the text after the
// last '.' of the file name, the base name the text before its first '.'.

#include <QString>

class QComboBox;

// What pathKindCode found; pathKindMessage words it.
enum QZYVPathKind {
    PathKindOk = 0,
    PathKindEmpty = 1,
    PathKindNoFile = 2,
    PathKindNoFolder = 3,
    PathKindIsFolder = 4,
    PathKindIsFile = 5,
    PathKindNotWritable = 6
};

int pathKindCode(const QString &path, bool mustExist, bool wantFolder, bool checkWritable);
QString pathKindMessage(const QString &path, int code);

struct QZYVPathParts {
    QString folder;   // empty when the path is a bare file name
    QString baseName;
    QString suffix;
};
QZYVPathParts splitPath(const QString &path);

// The path with its suffix replaced; empty for an empty path, or when a
// valid pattern is given and the old suffix does not match it whole.
QString replaceSuffix(const QString &path, const QString &newSuffix,
                      const QString &pattern = QString());
// The folder a dialog should start in; exists is false when it fell back to
// the home folder.
QString startFolder(const QString &path, bool *exists);
QString pathInDirectory(const QString &path, const QString &folder, const QString &suffix,
                        const char *separator = nullptr);
QString pathBeside(const QString &reference, const QString &name, int flags);
QString pathWithSuffixOf(const QString &path, const QString &reference);
int sameDirectory(const QString &pathA, const QString &pathB, int value);
bool pathExists(const QString &path);
QString homeRelativePath(const QString &name);
QString applicationRelativePath(const QString &name);
QString comboText(const QComboBox *combo);
void removeDirectory(const QString &path);
bool isEmptyFolder(const QString &path);

// An empty file or folder with a unique name in the temporary folder, left
// in place; the empty string when it cannot be made.
QString uniqueTempPath(const QString &suffix);
QString uniqueTempDir();

#endif // QZYVPATHUTILS_H
