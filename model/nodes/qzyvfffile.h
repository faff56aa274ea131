#ifndef QZYVFFFILE_H
#define QZYVFFFILE_H

#include "model/nodes/qzyvffnode.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <cstdint>

// The root of a font-file tree: the node that stands for one file on disk.
// It keeps the file's path and kind, whether it has unsaved changes, the
// last changed node path and an autosave timer.  Formats fill the tree,
// set the kind and write the file.
class QZYVffFile : public QZYVffNode
{
    Q_OBJECT

public:
    QZYVffFile(const QString &path, int access);
    ~QZYVffFile() override;

    int fileKind() override;
    int accessFlags() override;
    void setChanged(const char *changedPath) override;
    QZYVffSelection *rootValueA() override;
    QZYVffSelection *rootValueB() override;
    QZYVffSelection *rootValueC() override;
    virtual void setFilePath(const QString &path);

    // Writes the tree under the path; the new status (1 ok, 2 access
    // denied, another value from a writer that failed).
    int saveToPath(const QString &path);
    void setChangedFlag();
    void clearChangedFlag();
    bool reset();
    void setAutosaveTimeout(int milliseconds);

    QString filePath;
    QByteArray localPath;
    QByteArray auxLocalPath;
    uint32_t fileKindCode = 0;
    bool changedFlag = false;
    QZYVffSelection *lastChange = nullptr;
    QZYVffSelection *auxChangeB = nullptr;
    QZYVffSelection *auxChangeC = nullptr;
    QTimer autosaveTimer;
    int32_t autosaveTimeout = -1;
    QString backupPath;

signals:
    void formatChanged(const char *path);
    void formatChanged();
    void formatRevised();
    void changedFlagChanged();
    void filePathChanged();
    void attachmentChanged(const char *name);
    void attributesChanged();

private:
    int writeTo(const QString &target);
};

#endif // QZYVFFFILE_H
