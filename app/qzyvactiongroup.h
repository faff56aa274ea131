#ifndef QZYVACTIONGROUP_H
#define QZYVACTIONGROUP_H

#include <QActionGroup>
#include <QPointer>

class QAction;

// Action group that keeps its default action checked whenever no other
// action of the group is.
class QZYVActionGroup : public QActionGroup
{
    Q_OBJECT

public:
    explicit QZYVActionGroup(QObject *parent);

    static void setDefaultAction(QAction *action, bool clear);
    static bool isDefaultAction(QAction *action);
    void watchAction(QAction *action, bool stop) const;
    QAction *defaultAction() const { return m_defaultAction; }

public slots:
    void ensureDefault();

private:
    QPointer<QAction> m_defaultAction;
};

#endif // QZYVACTIONGROUP_H
