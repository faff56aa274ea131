/*
 * Keeps a group's default action checked while no other member is, and unchecks it once another
 * one gets checked. A watched action's toggled signal runs ensureDefault(), which reads the
 * default stored by setDefaultAction(). Both static methods find the group through the action, so
 * an action in a plain QActionGroup is ignored.
 */
#include "app/qzyvactiongroup.h"

#include <QAction>

QZYVActionGroup::QZYVActionGroup(QObject *parent)
    : QActionGroup(parent)
{
}

void QZYVActionGroup::setDefaultAction(QAction *action, bool clear)
{
    if (!action)
        return;
    if (QZYVActionGroup *group = qobject_cast<QZYVActionGroup *>(action->actionGroup()))
        group->m_defaultAction = clear ? nullptr : action;
}

bool QZYVActionGroup::isDefaultAction(QAction *action)
{
    if (!action)
        return false;
    QZYVActionGroup *group = qobject_cast<QZYVActionGroup *>(action->actionGroup());
    return group && group->m_defaultAction == action;
}

void QZYVActionGroup::watchAction(QAction *action, bool stop) const
{
    if (!action)
        return;
    QZYVActionGroup *self = const_cast<QZYVActionGroup *>(this);
    if (stop)
        disconnect(action, &QAction::toggled, self, &QZYVActionGroup::ensureDefault);
    else
        connect(action, &QAction::toggled, self, &QZYVActionGroup::ensureDefault,
                Qt::UniqueConnection);
}

void QZYVActionGroup::ensureDefault()
{
    QAction *def = m_defaultAction;
    if (!def)
        return;
    bool otherChecked = false;
    const QList<QAction *> list = actions();
    for (QAction *a : list) {
        if (a != def && a->isChecked()) {
            otherChecked = true;
            break;
        }
    }
    // setChecked() emits toggled, so a watched default re-enters this slot; the nested run finds
    // the state already right and ends the recursion.
    if (!otherChecked && !def->isChecked())
        def->setChecked(true);
    else if (otherChecked && def->isChecked())
        def->setChecked(false);
}
