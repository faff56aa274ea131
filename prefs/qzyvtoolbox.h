#ifndef QZYVTOOLBOX_H
#define QZYVTOOLBOX_H

#include "app/qzyvtoolvisibility.h"
#include "ui_qzyvtoolboxwidget.h"

#include <QMap>
#include <QVariantMap>
#include <QWidget>

class QAction;

// Dockable panel of tool actions: one tool button per visible action, the
// selected tool's name and its options panel.
class QZYVToolBox : public QWidget, public Ui::QZYVToolBoxWidget, public QZYVToolVisibility
{
    Q_OBJECT
    Q_INTERFACES(QZYVToolVisibility)

public:
    explicit QZYVToolBox(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~QZYVToolBox() override;

    void setActionWidget(QAction *action, QWidget *panel);
    QWidget *actionWidget(QAction *action) const;
    QAction *viewAction(QAction *action) const;

    QVariantMap toolVisibility() const override;
    void setToolVisibility(const QVariantMap &visibility) override;
    bool isEmpty() const;

    // Listings on standard output.
    void dumpActions() const;
    void dumpToolVisibility() const;

    // Columns of the button grid for an icon size; never below one.
    static int columnCount(int iconSize);

protected:
    void actionEvent(QActionEvent *event) override;

private slots:
    void updateWidget();
    void makeToolboxVisible(bool bshow);
    void onGuiSettingsChanged();
    void onActionVisibilityChanged(bool bvisible);

private:
    void updateViewAction(QAction *action);

    QMap<QAction *, QWidget *> m_panels;
    QMap<QAction *, QAction *> m_viewActions; // view actions owned here
    bool m_busy = false;
};

#endif // QZYVTOOLBOX_H
