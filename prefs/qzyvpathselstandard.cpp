/*
 * Asks the user for paths through the dialogs of QZYVDialogProvider. A walk starts with one open
 * dialog in loadPath and then hands out the chosen files from m_selected, while checkedPath runs a
 * save or folder dialog on each call. Both begin from the working path and keep an accepted answer
 * as the start path, so the next dialog opens near the last choice. A cancelled dialog leaves the
 * start path alone.
 */
#include "prefs/qzyvpathselstandard.h"

#include "prefs/qzyvdialogprovider.h"
#include "prefs/qzyvfilefilter.h"
#include "prefs/qzyvmessageboxes.h"
#include "prefs/qzyvpathutils.h"

#include <QDir>
#include <QFileInfo>

QZYVPathSelStandard::QZYVPathSelStandard(QObject *parent, QZYVFileFilter *filter,
                                         unsigned flags, const QString &key,
                                         const QString &startPath)
    : QZYVPathSelector(parent, filter, flags, key, startPath)
{
    m_workingPath = m_startPath;
}

QZYVPathSelStandard::QZYVPathSelStandard(QObject *parent, const QStringList &patterns,
                                         const QStringList &titles, unsigned flags,
                                         const QString &key, const QString &startPath)
    : QZYVPathSelStandard(parent, nullptr, flags, key, startPath)
{
    createOwnFilter(patterns, titles);
}

void QZYVPathSelStandard::updateItem(bool)
{
    // The save path is left out, unlike in the base class, so a file picked for opening does not
    // become the save path.
    m_workingPath = m_startPath;
}

void QZYVPathSelStandard::loadPath()
{
    // Position -1 opens the dialog. Two chosen files give positions 0 and 1, then 2 ends the walk
    // and sets -1 again, so one more call would ask anew.
    if (m_position == -1)
        runOpenDialog();
    ++m_position;
    if (m_position >= 0 && m_position < m_selected.size())
        m_currentPath = m_selected.at(m_position);
    else
        endWalk();
}

void QZYVPathSelStandard::runOpenDialog()
{
    QString filterString;
    QString selectedFilter;
    if (m_filter) {
        filterString = m_filter->dialogFilter();
        selectedFilter = m_filter->filterText(-1);
    }
    bool exists = false;
    // Only the exists result counts here: if the folder is there, the full working path is passed
    // on, file name included, otherwise the home folder.
    startFolder(m_workingPath, &exists);
    const QString start = exists ? m_workingPath : QDir::homePath();

    QZYVDialogProvider *dialogs = QZYVDialogProvider::instance();
    // Emptied before asking, so that after a cancel the walk ends at once instead of repeating the
    // last choice.
    m_selected.clear();
    if (m_flags & (SeveralPaths | AllEntries)) {
        m_selected = dialogs->getOpenFileNames(dialogParent(), m_openCaption, start,
                                               filterString, &selectedFilter,
                                               QFileDialog::Options());
    } else {
        const QString path = dialogs->getOpenFileName(dialogParent(), m_openCaption, start,
                                                      filterString, &selectedFilter,
                                                      QFileDialog::Options());
        if (!path.isEmpty())
            m_selected << path;
    }
    if (m_selected.isEmpty())
        return;
    if (m_filter)
        m_filter->setCurrentIndex(m_filter->indexOfFilterText(selectedFilter));
    m_startPath = m_selected.first();
    updateItem(true);
}

QString QZYVPathSelStandard::checkedPath(bool confirmOverwrite)
{
    bool exists = false;
    const QString folder = startFolder(m_workingPath, &exists);
    QZYVDialogProvider *dialogs = QZYVDialogProvider::instance();
    QString answer;
    if (m_flags & (SeveralPaths | AllEntries | Folder)) {
        // With Folder the dialog opens one level up: /data/in/ is cleaned to /data/in, whose
        // absolutePath is /data. Without the cleaning, the trailing separator would make it
        // /data/in.
        const QString start = (m_flags & Folder)
            ? QFileInfo(QDir::cleanPath(folder)).absolutePath()
            : folder;
        answer = dialogs->getExistingDirectory(dialogParent(), m_saveCaption, start,
                                               QFileDialog::ShowDirsOnly);
        if (!answer.isEmpty() && m_filter && !m_filter->checkPathFilter(answer, true))
            answer.clear();
    } else {
        QString filterString;
        QString selectedFilter;
        if (m_filter) {
            filterString = m_filter->dialogFilter();
            selectedFilter = m_filter->filterText(-1);
        }
        QFileDialog::Options options;
        if (!confirmOverwrite)
            options |= QFileDialog::DontConfirmOverwrite;
        answer = dialogs->getSaveFileName(dialogParent(), m_saveCaption,
                                          exists ? m_workingPath : QDir::homePath(),
                                          filterString, &selectedFilter, options);
        if (!answer.isEmpty() && m_filter) {
            m_filter->setCurrentIndex(m_filter->indexOfFilterText(selectedFilter));
            if (!m_filter->checkPathFilter(answer, true))
                answer.clear();
        }
    }
    if (answer.isEmpty())
        return QString();
    m_startPath = answer;
    // Set here because this class's updateItem does not do it, and the base checkedPath below
    // reads m_savePath for its kind check.
    m_savePath = answer;
    updateItem(true);
    return QZYVPathSelector::checkedPath(confirmOverwrite);
}
