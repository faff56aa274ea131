#ifndef QZYVSHORTCUTOBJECT_H
#define QZYVSHORTCUTOBJECT_H

#include "prefs/qzyvshortcutsettings.h"

#include <QObject>

#include <memory>

class QAction;

// Owns the shortcut table read from "/shortcuts" and puts its entries on
// actions.  The table is read when first needed.
class QZYVShortcutObject : public QObject
{
    Q_OBJECT

public:
    QZYVShortcutObject() = default;
    ~QZYVShortcutObject() override;

    // Re-reads the stored table; true when an entry changed.
    bool reloadPrefs();
    const QZYVShortcutSettings &shortcuts();
    // Entries above the last one clear the action's shortcuts.
    void setActionShortcuts(QAction *action, uint index);
    void setActionShortcutsAndTip(QAction *action, uint index);

    std::unique_ptr<QZYVShortcutSettings> table;

signals:
    void prefsChanged();

public slots:
    void checkPrefs();
    void tellPrefs();
};

// Built before main without a table; touches the settings store only when
// first used.
extern QZYVShortcutObject shortcutSettingsInstance;

#endif // QZYVSHORTCUTOBJECT_H
