/*
 * Keeps the state of a tree root that is bound to a file, and saves it by way of a temporary file.
 * A change reported by a node goes through setChanged(), which records the path, raises the
 * changed flag and emits the signals. saveToPath() checks access, loads the tree if it is about to
 * move to another path, and leaves the writing to writeTo(). The status field carries the outcome
 * between these steps, and localPath is recomputed whenever setFilePath() changes filePath.
 */
#include "model/nodes/qzyvfffile.h"

#include "app/qzyvapplication.h"
#include "model/nodes/qzyvfffilekinds.h"
#include "model/nodes/qzyvffselection.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace {

QString absolutePath(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

// A free name next to the target for the write to go to.
QString reserveTemporaryName(const QString &target)
{
    QTemporaryFile temp(target + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return QString();
    return temp.fileName();  // removed again when temp goes
}

bool replaceFile(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // Where a rename does not replace, the old file has to go first.
    QFile::remove(to);
    return QFile::rename(from, to);
}

} // namespace

QZYVffFile::QZYVffFile(const QString &path, int access) : QZYVffNode(nullptr, nullptr, access)
{
    rootFile = this;
    filePath = absolutePath(path);
    localPath = filePath.toLocal8Bit();
    autosaveTimer.setSingleShot(true);
}

QZYVffFile::~QZYVffFile()
{
    delete lastChange;
    delete auxChangeB;
    delete auxChangeC;
}

int QZYVffFile::fileKind()
{
    return int(fileKindCode);
}

int QZYVffFile::accessFlags()
{
    // Flags from the base class win; only when they are 0 does the disk decide. For a file that
    // does not exist yet, the folder's writability counts.
    const int flags = QZYVffNode::accessFlags();
    if (flags != 0)
        return flags;
    if (fileAccessible(filePath, FileWritable))
        return Writable;
    return fileAccessible(filePath, FileReadable) ? Readable : 0;
}

void QZYVffFile::setChanged(const char *changedPath)
{
    const char *p = changedPath ? changedPath : "";
    changed = true;
    if (parent)
        parent->setChanged(p);
    if (!signalsBlocked())
        QZYVApplication::message(tr("[NOTE] \"%1\" has been changed at \"%2\".")
                                     .arg(QFileInfo(filePath).fileName(), QString::fromUtf8(p)),
                                 true);
    QZYVffSelection::assignSelection(lastChange, p, -1, -1);
    const bool wasChanged = changedFlag;
    changedFlag = true;
    // The path is copied before the signals go out, so the bytes stay valid even if a slot changes
    // lastChange.
    const QZYVffSelection *last = rootValueA();
    const QByteArray announced = last ? last->path : QByteArray(p);
    emit formatChanged(announced.constData());
    emit formatChanged();
    if (!wasChanged)
        emit changedFlagChanged();
    if (loaded)
        return;
    // A reload would sweep the nodes that reported the change, the caller
    // among them: a tree that is there is taken as loaded.
    if (childOrder().isEmpty())
        prepareUpdate();
    else
        loaded = true;
}

QZYVffSelection *QZYVffFile::rootValueA()
{
    return lastChange;
}

QZYVffSelection *QZYVffFile::rootValueB()
{
    return auxChangeB;
}

QZYVffSelection *QZYVffFile::rootValueC()
{
    return auxChangeC;
}

void QZYVffFile::setFilePath(const QString &path)
{
    filePath = absolutePath(path);
    localPath = filePath.toLocal8Bit();
}

// filePath points at the temporary name while updateChildren() runs, and ends as the target on
// success or as the old path on failure. A status other than 1 after that call counts as a failed
// write, and the target is then left alone.
int QZYVffFile::writeTo(const QString &target)
{
    const QString bound = filePath;
    const QString temp = reserveTemporaryName(target);
    if (temp.isEmpty()) {
        QZYVApplication::message(tr("[ERROR] File \"%1\" access denied.").arg(target), true);
        status = 2;
        return status;
    }
    status = 1;
    setFilePath(temp);
    if (loaded)
        updateChildren();
    bool written = status == 1;
    // No temporary file means there is nothing to move, as with a tree that is not loaded; the
    // status then stays 1.
    if (written && QFileInfo::exists(temp) && !replaceFile(temp, target)) {
        QZYVApplication::message(tr("[ERROR] File \"%1\" access denied.").arg(target), true);
        status = 2;
        written = false;
    }
    QFile::remove(temp);
    setFilePath(written ? target : bound);
    return status;
}

int QZYVffFile::saveToPath(const QString &path)
{
    if (!fileAccessible(path, FileWritable)) {
        QZYVApplication::message(tr("[ERROR] File \"%1\" access denied.").arg(path), true);
        status = 2;
        return status;
    }
    const QString target = absolutePath(path);
    // Saving to the bound path writes only a loaded tree; otherwise status comes back as it was.
    // filePathChanged() is not emitted here, since the path stays the same.
    if (target == filePath) {
        if (loaded)
            writeTo(target);
        return status;
    }
    // Loaded from the file it is bound to, before it moves.
    if (!loaded)
        prepareUpdate();
    if (writeTo(target) == 1)
        emit filePathChanged();
    return status;
}

void QZYVffFile::setChangedFlag()
{
    if (changedFlag)
        return;
    changedFlag = true;
    emit changedFlagChanged();
}

void QZYVffFile::clearChangedFlag()
{
    if (!changedFlag)
        return;
    changedFlag = false;
    emit changedFlagChanged();
}

bool QZYVffFile::reset()
{
    unload();
    status = 1;
    return true;
}

void QZYVffFile::setAutosaveTimeout(int milliseconds)
{
    std::printf("QZYVffFile::setAutosaveTimeout( %d ) -> %s\n", milliseconds,
                localPath.constData());
    std::fflush(stdout);
    const bool wasRunning = autosaveTimer.isActive();
    autosaveTimer.stop();
    if (milliseconds >= 0) {
        autosaveTimer.setInterval(milliseconds);
        // The previous autosaveTimeout is still needed here, which is why it is assigned last.
        // Going from -1 to 5000 with unsaved changes starts the timer; going from 3000 to 5000
        // with the timer idle does not.
        if (wasRunning || (autosaveTimeout < 0 && changedFlag))
            autosaveTimer.start();
    } else if (!backupPath.isEmpty()) {
        QFile::remove(backupPath);
        backupPath.clear();
    }
    autosaveTimeout = milliseconds;
}
