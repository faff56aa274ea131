#ifndef QZYVFILEFILTER_H
#define QZYVFILEFILTER_H

#include "prefs/qzyvdialogitem.h"

#include <QStringList>

// The filters of a file dialog: per filter a title, its wildcard patterns
// ("*.smf *.SMF") and the path last used with it, and the current one.
class QZYVFileFilter : public QZYVDialogItem
{
    Q_OBJECT

public:
    QZYVFileFilter(QObject *parent, const QString &key);

    void setFilters(const QStringList &patterns, const QStringList &titles, int index);
    virtual void setCurrentIndex(int index);
    int currentIndex() const { return m_index; }
    int count() const { return m_patterns.size(); }
    QStringList patterns() const { return m_patterns; }
    QStringList titles() const { return m_titles; }

    // Negative indices below mean the current filter.
    QString filterText(int index) const;
    QString dialogFilter() const;
    int indexOfFilterText(const QString &text) const;
    QString pathAt(int index) const;
    // -2 sets the path of every filter.
    void setPathAt(const QString &path, int index);
    void fitPathsToFilters();

    void transferSettings(bool write) override;

    bool checkPathFilter(const QString &path, bool alert) const;
    QString adaptPathToFilter(const QString &path) const;

protected:
    // The lower-case extensions of the current filter, "*" for any.
    QStringList currentExtensions() const;

    int m_index = -1;
    QStringList m_patterns;
    QStringList m_titles;
    QStringList m_paths;
};

#endif // QZYVFILEFILTER_H
