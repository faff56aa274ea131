/*
 * Loads the shortcut table on first use, hands out its entries and emits prefsChanged when
 * checkPrefs finds a stored change. Actions get their shortcuts only when a setter is called, so a
 * listener has to set them again after the signal.
 */
#include "prefs/qzyvshortcutobject.h"

#include "app/qzyvhelpers.h"

#include <QAction>

QZYVShortcutObject shortcutSettingsInstance;

QZYVShortcutObject::~QZYVShortcutObject() = default;

bool QZYVShortcutObject::reloadPrefs()
{
    QZYVShortcutSettings read;
    // Defaults go in first, as transfer falls back on them for keys the store lacks.
    read.setDefaults().transfer(QStringLiteral("/shortcuts"), false);
    if (!table) {
        table.reset(new QZYVShortcutSettings);
        table->setDefaults();
    }
    if (read == *table)
        return false;
    // Copied in place, so references handed out by shortcuts() stay valid.
    for (uint i = 1; i <= QZYVShortcutSettings::LastEntry; ++i)
        if (table->entries[i] != read.entries[i])
            table->entries[i] = read.entries[i];
    return true;
}

const QZYVShortcutSettings &QZYVShortcutObject::shortcuts()
{
    if (!table)
        reloadPrefs();
    return *table;
}

void QZYVShortcutObject::setActionShortcuts(QAction *action, uint index)
{
    if (!action)
        return;
    action->setShortcuts(shortcuts().entry(index));
}

void QZYVShortcutObject::setActionShortcutsAndTip(QAction *action, uint index)
{
    if (!action)
        return;
    setActionShortcuts(action, index);
    actionToolTip(action);
}

void QZYVShortcutObject::checkPrefs()
{
    if (reloadPrefs())
        emit prefsChanged();
}

void QZYVShortcutObject::tellPrefs()
{
    emit prefsChanged();
}
