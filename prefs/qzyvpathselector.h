#ifndef QZYVPATHSELECTOR_H
#define QZYVPATHSELECTOR_H

#include "prefs/qzyvdialogitem.h"
#include "prefs/qzyvfilefilter.h"

#include <QPointer>
#include <QStringList>

class QWidget;

// Holds the paths a dialog is about: a start path, the working path a
// dialog opens with, a save path, and a walk over the selected paths
//   firstPath(); while (hasPath()) { use currentPath(); loadPath(); }
// The base selects nothing; subclasses fill the walk.
class QZYVPathSelector : public QZYVDialogItem
{
    Q_OBJECT

public:
    enum Flag : unsigned {
        SeveralPaths = 0x001,
        AllEntries = 0x002,
        Folder = 0x004,
        PathPerFilter = 0x080,
        FitToFilter = 0x100,
        ShowAlerts = 0x200,
        ConfirmOverwrite = 0x400
    };

    // A given filter stays its creator's.
    QZYVPathSelector(QObject *parent, QZYVFileFilter *filter, unsigned flags, const QString &key,
                     const QString &startPath);
    ~QZYVPathSelector() override;

    unsigned flags() const { return m_flags; }
    QZYVFileFilter *filter() const { return m_filter; }
    QString startPath() const { return m_startPath; }
    QString workingPath() const { return m_workingPath; }
    QString savePath() const { return m_savePath; }
    bool isSelectAll() const { return m_selectAll; }
    QString openCaption() const { return m_openCaption; }
    QString saveCaption() const { return m_saveCaption; }
    void setOpenCaption(const QString &caption) { m_openCaption = caption; }
    void setSaveCaption(const QString &caption) { m_saveCaption = caption; }

    void updateItem(bool fromSettings) override;
    void transferSettings(bool write) override;

    virtual int pathCount();
    virtual void setFlags(unsigned flags, bool apply);
    virtual void addFlags(unsigned bits, bool apply);
    virtual void removeFlags(unsigned bits, bool apply);
    virtual void setStartPath(const QString &path);
    virtual int countPaths();
    virtual void firstPath();
    virtual int hasPath();
    virtual void loadPath();
    virtual QString currentPath();
    virtual QString checkedPath(bool confirmOverwrite);
    virtual QString selectedPath();
    virtual void refresh();
    virtual void clearStartPath();
    virtual void refreshItem();
    virtual void selectAll();
    virtual void deselectAll();
    virtual bool hasDialog(int kind, QWidget *dialog);
    virtual void setSelectAll(bool on, int reason);
    virtual void addPath(const QString &path, bool refresh);
    virtual bool browsePaths(QZYVPathSelector *source, bool refresh);
    virtual void pathChanged(const QString &path, int kind);
    virtual void removePath(int mode, const QString &path, bool refresh);
    virtual bool browseSavePath(QZYVPathSelector *source, bool confirmOverwrite, bool refresh);

    void syncFilterPath(bool fromFilter);
    // Asks, then deletes every walked path as a file and reports each one
    // that stays.  false when declined or when anything stayed.
    bool removePathFiles(bool refresh);

public slots:
    // Asks for a save path and makes it the start path.
    virtual void OnSave();

protected:
    // For constructors that bring patterns and titles: a filter of their
    // own, a sibling under key + "/filter".
    void createOwnFilter(const QStringList &patterns, const QStringList &titles);
    void endWalk();

    unsigned m_flags;
    QString m_startPath;
    QString m_workingPath;
    QPointer<QZYVFileFilter> m_filter;
    bool m_ownsFilter;
    bool m_selectAll = false;
    int m_position = -1;
    int m_visited = 0;
    QString m_currentPath;
    QString m_savePath;
    QString m_openCaption;
    QString m_saveCaption;
};

// Lets the user pick a save path on selector; a name outside the extension
// set is reported and the old path put back.
bool alertPath(QZYVPathSelector *selector, const char *extensions, QWidget *parent,
               const QString &title);

#endif // QZYVPATHSELECTOR_H
