/*
 * Carries a start path over to the working and save paths and gives derived selectors a default
 * walk, settings storage and mostly empty hooks. setStartPath and clearStartPath pass through the
 * virtual updateItem, so a derived class decides which paths follow; syncFilterPath reads the
 * working path and has to come after it. The walk shares m_position, m_currentPath and m_visited:
 * firstPath resets them, loadPath moves on, and a negative m_position tells hasPath that there is
 * no path.
 */
#include "prefs/qzyvpathselector.h"

#include "app/qzyvapplication.h"
#include "app/qzyvhelpers.h"
#include "app/qzyvsettingsstore.h"
#include "prefs/qzyvdialogprovider.h"
#include "prefs/qzyvfilefilter.h"
#include "prefs/qzyvmessageboxes.h"
#include "prefs/qzyvpathselstandard.h"
#include "prefs/qzyvpathutils.h"

#include <QFile>

QZYVPathSelector::QZYVPathSelector(QObject *parent, QZYVFileFilter *filter, unsigned flags,
                                   const QString &key, const QString &startPath)
    : QZYVDialogItem(parent, key)
    , m_flags(flags)
    , m_startPath(startPath)
    , m_filter(filter)
    , m_ownsFilter(filter == nullptr)
{
}

QZYVPathSelector::~QZYVPathSelector()
{
    // An own filter is a child of the selector's parent, which may delete it first; the QPointer
    // is null then and the delete does nothing.
    if (m_ownsFilter)
        delete m_filter.data();
}

void QZYVPathSelector::createOwnFilter(const QStringList &patterns, const QStringList &titles)
{
    QZYVFileFilter *own = new QZYVFileFilter(parent(), m_key + QStringLiteral("/filter"));
    own->setFilters(patterns, titles, 0);
    if (m_ownsFilter)
        delete m_filter.data();
    m_filter = own;
    m_ownsFilter = true;
}

void QZYVPathSelector::endWalk()
{
    m_position = -1;
    m_currentPath.clear();
}

void QZYVPathSelector::updateItem(bool)
{
    m_workingPath = m_startPath;
    m_savePath = m_workingPath;
}

void QZYVPathSelector::transferSettings(bool write)
{
    QZYVDialogItem::transferSettings(write);
    if (!checkSettingsClass(write))
        return;
    // A shared filter is skipped because it belongs to its creator; only an own one is transferred
    // along with the selector.
    if (m_ownsFilter && m_filter) {
        m_filter->transferSettings(write);
        if (!write)
            m_filter->updateItem(true);
    }
    const QString key = m_key + QStringLiteral("/startpath");
    if (write)
        settingsStore.setValue(key, m_startPath);
    else
        m_startPath = settingsStore.value(key, m_startPath).toString();
}

int QZYVPathSelector::pathCount()
{
    return -1;
}

void QZYVPathSelector::setFlags(unsigned flags, bool apply)
{
    // Without apply only the bits are stored: select-all, the working path and the save path keep
    // the state they had under the old flags.
    if (!apply) {
        m_flags = flags;
        return;
    }
    if (flags == m_flags)
        return;
    setSelectAll(false, 0);
    m_workingPath.clear();
    m_flags = flags;
    updateItem(true);
}

void QZYVPathSelector::addFlags(unsigned bits, bool apply)
{
    // Acts when at least one wanted bit is missing: flags 0x001 with bits 0x201 become 0x201,
    // while 0x201 with bits 0x200 changes nothing.
    if ((m_flags & bits) != bits)
        setFlags(m_flags | bits, apply);
}

void QZYVPathSelector::removeFlags(unsigned bits, bool apply)
{
    if (m_flags & bits)
        setFlags(m_flags & ~bits, apply);
}

void QZYVPathSelector::setStartPath(const QString &path)
{
    // An empty path, as from a cancelled dialog in OnSave, drops the save path only; start and
    // working path stay for the next try.
    if (path.isEmpty()) {
        m_savePath.clear();
        return;
    }
    m_startPath = path;
    updateItem(true);
    syncFilterPath(false);
}

int QZYVPathSelector::countPaths()
{
    int n = 0;
    // For a selector whose loadPath asks the user, counting brings up that dialog. The walk is
    // left at its end.
    firstPath();
    while (hasPath()) {
        ++n;
        loadPath();
    }
    return n;
}

void QZYVPathSelector::firstPath()
{
    m_currentPath.clear();
    m_position = -1;
    m_visited = 0;
    if (m_flags & AllEntries)
        setSelectAll(true, 1);
    loadPath();
}

int QZYVPathSelector::hasPath()
{
    if (m_position < 0) {
        m_visited = 0;
        return 0;
    }
    // Gives 1 for the first path, 2 for the second and so on, so call it once per step; a second
    // call raises the number without moving the walk.
    return ++m_visited;
}

void QZYVPathSelector::loadPath()
{
    endWalk();
}

QString QZYVPathSelector::currentPath()
{
    return m_currentPath;
}

QString QZYVPathSelector::checkedPath(bool)
{
    QString path = m_savePath;
    if (!path.isEmpty()) {
        // Selectors for several paths need a folder that exists. Otherwise the path may still be
        // missing, but if present it must be a file, or a folder with the Folder flag.
        const int code = (m_flags & (SeveralPaths | AllEntries))
            ? pathKindCode(path, true, true, false)
            : pathKindCode(path, false, (m_flags & Folder) != 0, false);
        if (code != PathKindOk) {
            filePathAlert(path, code, (m_flags & ShowAlerts) != 0);
            path.clear();
        }
    }
    // The root folder keeps its only separator.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString QZYVPathSelector::selectedPath()
{
    firstPath();
    return hasPath() > 0 ? m_currentPath : QString();
}

void QZYVPathSelector::refresh()
{
    updateItem(true);
}

void QZYVPathSelector::clearStartPath()
{
    m_startPath.clear();
    updateItem(true);
    syncFilterPath(false);
}

void QZYVPathSelector::refreshItem()
{
    updateItem(true);
}

void QZYVPathSelector::selectAll()
{
    if (m_flags & (SeveralPaths | AllEntries)) {
        // Going off and then on shows an override of setSelectAll a change even if everything was
        // selected already.
        setSelectAll(false, 1);
        setSelectAll(true, 1);
    }
    updateItem(true);
}

void QZYVPathSelector::deselectAll()
{
    if (!(m_flags & AllEntries))
        setSelectAll(false, 0);
    updateItem(true);
}

bool QZYVPathSelector::hasDialog(int, QWidget *)
{
    return false;
}

void QZYVPathSelector::setSelectAll(bool on, int reason)
{
    if (reason > 1)
        return;
    m_selectAll = on && (m_flags & (SeveralPaths | AllEntries)) != 0;
}

void QZYVPathSelector::addPath(const QString &, bool refresh)
{
    if (refresh)
        updateItem(true);
}

bool QZYVPathSelector::browsePaths(QZYVPathSelector *, bool refresh)
{
    if (refresh)
        updateItem(true);
    return false;
}

void QZYVPathSelector::pathChanged(const QString &, int)
{
}

void QZYVPathSelector::removePath(int, const QString &, bool refresh)
{
    if (refresh)
        updateItem(true);
}

bool QZYVPathSelector::browseSavePath(QZYVPathSelector *, bool, bool refresh)
{
    if (refresh)
        updateItem(true);
    return false;
}

void QZYVPathSelector::syncFilterPath(bool fromFilter)
{
    if (!m_filter || !(m_flags & PathPerFilter))
        return;
    m_filter->setCurrentIndex(-1);
    // Only m_startPath is taken from the filter; the working path follows at the next updateItem.
    if (fromFilter) {
        const QString remembered = m_filter->pathAt(-1);
        if (!remembered.isEmpty())
            m_startPath = remembered;
    } else if (!m_workingPath.isEmpty()) {
        m_filter->setPathAt(m_workingPath, -1);
    }
}

bool QZYVPathSelector::removePathFiles(bool refresh)
{
    // The paths are gathered before anything is deleted, because the question lists them all. An
    // empty walk counts as success and asks nothing.
    QStringList paths;
    firstPath();
    while (hasPath()) {
        paths << m_currentPath;
        loadPath();
    }
    if (paths.isEmpty())
        return true;
    if (!askOkCancel(tr("Delete the files \"%1\"?").arg(paths.join(QStringLiteral("\", \""))),
                     tr("Confirm Delete")))
        return false;
    bool all = true;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.remove()) {
            all = false;
            // Both values go into one arg call, so a %2 inside the path is not taken for a place
            // marker.
            QZYVApplication::message(tr("[ERROR] Failed to delete file \"%1\": %2.")
                                         .arg(path, file.errorString()),
                                     true);
        }
    }
    // Cleared first, so the updateItem that removePath runs on refresh works from the empty path.
    m_startPath.clear();
    removePath(1, QString(), refresh);
    return all;
}

void QZYVPathSelector::OnSave()
{
    QZYVPathSelStandard chooser(nullptr, m_filter, m_flags & SeveralPaths, QString(),
                                m_startPath);
    chooser.setOpenCaption(m_openCaption);
    chooser.setSaveCaption(m_saveCaption);
    setStartPath(chooser.checkedPath((m_flags & ConfirmOverwrite) != 0));
    emit triggered();
}

bool alertPath(QZYVPathSelector *selector, const char *extensions, QWidget *parent,
               const QString &title)
{
    if (!selector)
        return false;
    // Read before browsing, which may replace the save path.
    const QString old = selector->checkedPath(false);
    selector->browseSavePath(nullptr, false, true);
    emit selector->triggered();
    const QString chosen = selector->checkedPath(false);
    if (chosen.isEmpty())
        return false;
    const QString answer =
        checkFileName(chosen, extensions ? QString::fromLatin1(extensions) : QString());
    if (answer.isEmpty())
        return true;
    QZYVDialogProvider::instance()->messageBox(QMessageBox::Warning, parent, title, answer,
                                               QMessageBox::Ok);
    QZYVApplication::message(QObject::tr("[ERROR] %1").arg(answer), true);
    selector->addPath(old, true);
    return false;
}
