/*
 * Shows the widget's actions as a grid of tool buttons, together with the name and options panel
 * of the selected tool. Two maps keyed by tool action carry the state: one holds the panels, the
 * other a checkable view action that mirrors the tool's visibility. Adding or removing an action
 * arrives in actionEvent, which rebuilds the buttons and then picks the panel in updateWidget.
 * Toggling a view action leads to the same rebuild through onActionVisibilityChanged. The panel
 * under the null key stands in when no tool is checked or the tool has no panel.
 */
#include "prefs/qzyvtoolbox.h"

#include "app/qzyvactiongroup.h"
#include "app/qzyvdisplay.h"
#include "prefs/qzyvglypheditoruisettingsobject.h"

#include <QAction>
#include <QActionEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QToolButton>

#include <climits>
#include <cstdio>


QZYVToolBox::QZYVToolBox(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // Must come first: setActionWidget and updateWidget use the stack and label created here.
    setupUi(this);
    QLabel *defaultPanel = new QLabel(tr("no parameters or options required"));
    defaultPanel->setWordWrap(true);
    defaultPanel->setAlignment(Qt::AlignCenter);
    setActionWidget(nullptr, defaultPanel);
}

QZYVToolBox::~QZYVToolBox()
{
    // View actions are created without a parent, so nothing else deletes them.
    qDeleteAll(m_viewActions);
    m_viewActions.clear();
    m_panels.clear(); // the panels are pages of the stack and die with it
}

// Takes over the panel: it becomes a page of the stack, and a different earlier panel of the same
// action is deleted. A null panel removes the entry, while passing the current panel again leaves
// it in place.
void QZYVToolBox::setActionWidget(QAction *action, QWidget *panel)
{
    auto it = m_panels.find(action);
    QWidget *previous = it != m_panels.end() ? it.value() : nullptr;
    if (previous && previous != panel) {
        m_widget_stack->removeWidget(previous);
        delete previous;
        if (!panel)
            m_panels.erase(it);
        else
            it.value() = nullptr;
        previous = nullptr;
    }
    if (panel && panel != previous) {
        m_panels.insert(action, panel);
        m_widget_stack->addWidget(panel);
    }
    updateViewAction(action);
    // addAction sends its event at once, and actionEvent already ends in updateWidget, hence the
    // early return.
    if (action && !actions().contains(action)) {
        addAction(action);
        return;
    }
    updateWidget();
}

QWidget *QZYVToolBox::actionWidget(QAction *action) const
{
    return m_panels.value(action, nullptr);
}

QAction *QZYVToolBox::viewAction(QAction *action) const
{
    return m_viewActions.value(action, nullptr);
}

bool QZYVToolBox::isEmpty() const
{
    return actions().isEmpty();
}

// Keyed by the action's text, so of several tools with equal texts the last one decides the entry.
QVariantMap QZYVToolBox::toolVisibility() const
{
    QVariantMap map;
    const QList<QAction *> list = actions();
    for (QAction *a : list)
        map.insert(a->text(), QVariant(a->isVisible()));
    return map;
}

void QZYVToolBox::setToolVisibility(const QVariantMap &visibility)
{
    bool changed = false;
    const QList<QAction *> list = actions();
    for (QAction *a : list) {
        const auto it = visibility.constFind(a->text());
        // A tool absent from the map is shown; otherwise bit 0 decides, so 3 shows it and 2 hides
        // it.
        const bool wanted = it == visibility.cend() ? true : (it.value().toInt() & 1) != 0;
        if (wanted != a->isVisible()) {
            a->setVisible(wanted);
            updateViewAction(a);
            changed = true;
        }
    }
    if (changed) {
        onGuiSettingsChanged();
        updateWidget();
    }
}

void QZYVToolBox::updateViewAction(QAction *action)
{
    if (!action)
        return;
    // The reference points into the map, so the new view action is stored by the assignment below.
    QAction *&view = m_viewActions[action];
    if (!view)
        view = new QAction(nullptr);
    view->setCheckable(true);
    // Block while syncing, so the toggle does not run back into the tool action.
    const bool blocked = view->blockSignals(true);
    view->setChecked(action->isVisible());
    view->blockSignals(blocked);
    view->setText(action->text());
    // Slots run in the order they were connected: setVisible has updated the tool before
    // onActionVisibilityChanged rebuilds the grid. Unique connections let this method run
    // repeatedly without doubling the calls.
    connect(view, &QAction::toggled, action, &QAction::setVisible, Qt::UniqueConnection);
    connect(view, &QAction::toggled, this, &QZYVToolBox::onActionVisibilityChanged,
            Qt::UniqueConnection);
}

void QZYVToolBox::actionEvent(QActionEvent *event)
{
    QAction *action = event->action();
    if (event->type() == QEvent::ActionAdded) {
        connect(action, &QAction::toggled, this, &QZYVToolBox::updateWidget);
        connect(action, &QAction::triggered, this, &QZYVToolBox::makeToolboxVisible);
    } else if (event->type() == QEvent::ActionRemoved) {
        auto it = m_panels.find(action);
        if (it != m_panels.end()) {
            if (it.value()) {
                m_widget_stack->removeWidget(it.value());
                delete it.value();
            }
            m_panels.erase(it);
        }
        delete m_viewActions.take(action);
        disconnect(action, &QAction::toggled, this, &QZYVToolBox::updateWidget);
        disconnect(action, &QAction::triggered, this, &QZYVToolBox::makeToolboxVisible);
    } else {
        // Changes to an action, visibility included, do not rebuild the grid from here; the code
        // that changes visibility does so itself.
        return;
    }
    onGuiSettingsChanged();
    updateWidget();
}

void QZYVToolBox::updateWidget()
{
    QAction *selected = nullptr;
    const QList<QAction *> list = actions();
    for (QAction *a : list) {
        if (a->isChecked()) {
            selected = a;
            break;
        }
    }
    // With no tool checked the key is null, which finds the default panel directly.
    const auto it = m_panels.constFind(selected);
    if (it != m_panels.cend()) {
        if (it.value())
            m_widget_stack->setCurrentWidget(it.value());
    } else if (!m_panels.isEmpty() && m_panels.firstKey() == nullptr) {
        if (QWidget *fallback = m_panels.first())
            m_widget_stack->setCurrentWidget(fallback);
    }
    m_function_label->setText(selected ? selected->iconText() : tr("- no tool selected -"));
}

// The argument is the checked state after the click, so a click that turns a tool off does not
// bring up the dock.
void QZYVToolBox::makeToolboxVisible(bool bshow)
{
    if (bshow)
        QZYVDisplay::showParentDock(this);
}

int QZYVToolBox::columnCount(int iconSize)
{
    // Wide in 64 bits: a stored size may be anything.
    const qint64 columns = 18 - 5 * qint64(iconSize) / 14;
    // At least one column, because the caller divides by the result. Size 24 gives 18 - 120 / 14 =
    // 10 columns; size 51 gives 18 - 18 = 0, raised to 1.
    return int(qBound<qint64>(1, columns, INT_MAX));
}

void QZYVToolBox::onGuiSettingsChanged()
{
    if (!uiSettingsInstance.loaded) {
        bool iconChanged = false, markChanged = false;
        uiSettingsInstance.reloadPrefs(iconChanged, markChanged);
    }
    const int s = uiSettingsInstance.prefs.IconSize;
    const int columns = columnCount(s);
    for (int r = 0; r < m_select_layout->rowCount(); ++r) {
        for (int c = 0; c < m_select_layout->columnCount(); ++c) {
            QLayoutItem *item = m_select_layout->itemAtPosition(r, c);
            QWidget *w = item ? item->widget() : nullptr;
            // Only tool buttons are removed; anything else placed in the layout stays.
            if (qobject_cast<QToolButton *>(w)) {
                m_select_layout->removeWidget(w);
                delete w;
            }
        }
    }
    int n = 0;
    const QList<QAction *> list = actions();
    for (QAction *a : list) {
        if (a->isVisible()) {
            QToolButton *button = new QToolButton();
            button->setIconSize(QSize(s, s));
            button->setDefaultAction(a);
            // n counts visible tools only, so hidden ones leave no gap. With 10 columns the
            // twelfth button, n = 11, lands in row 1, column 1.
            m_select_layout->addWidget(button, n / columns, n % columns);
            ++n;
        } else if (a->isChecked()) {
            // A hidden tool may not stay selected; unchecking it emits toggled, which makes
            // updateWidget choose another panel.
            a->setChecked(false);
        }
    }
}

void QZYVToolBox::onActionVisibilityChanged(bool bvisible)
{
    // The setChecked calls of the Shift branch re-enter this slot. Returning here leaves a single
    // rebuild at the end, while each tool's own setVisible connection still runs.
    if (m_busy)
        return;
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        // Shift: all tools on, or all but each group's default tool off.
        m_busy = true;
        for (auto it = m_viewActions.cbegin(); it != m_viewActions.cend(); ++it) {
            if (bvisible || !QZYVActionGroup::isDefaultAction(it.key()))
                it.value()->setChecked(bvisible);
        }
    }
    onGuiSettingsChanged();
    if (bvisible && !m_busy) {
        for (auto it = m_viewActions.cbegin(); it != m_viewActions.cend(); ++it) {
            // A single tool switched on is also selected; sender() is its view action and the map
            // key the tool.
            if (it.value() == sender()) {
                it.key()->setChecked(true);
                break;
            }
        }
    }
    // Cleared only now, since the test above uses it to skip selection after a Shift change.
    m_busy = false;
}

void QZYVToolBox::dumpActions() const
{
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it) {
        if (it.key())
            std::printf(" %s\n", it.key()->text().toLatin1().constData());
        else
            std::printf(" <null>\n");
    }
    std::printf(" view actions:\n");
    for (auto it = m_viewActions.cbegin(); it != m_viewActions.cend(); ++it)
        std::printf("  %s [%s]\n", it.value()->text().toLatin1().constData(),
                    it.value()->isChecked() ? "x" : " ");
    std::fflush(stdout);
}

void QZYVToolBox::dumpToolVisibility() const
{
    const QVariantMap map = toolVisibility();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        std::printf(" \"%s\" = %d\n", it.key().toLatin1().constData(), it.value().toInt());
    std::fflush(stdout);
}
