/*
 * Ties a piece of dialog state to the settings store: a read loads the stored values and then
 * refreshes the widget, while a user's choice goes from the widget into the item. The class name
 * is stored beside the values so that a later read can tell whether they belong to this type.
 */
#include "prefs/qzyvdialogitem.h"

#include "app/qzyvapplication.h"
#include "app/qzyvsettingsstore.h"

QZYVDialogItem::QZYVDialogItem(QObject *parent, const QString &key)
    : QObject(parent)
    , m_key(key)
{
}

void QZYVDialogItem::updateItem(bool)
{
}

void QZYVDialogItem::transferSettings(bool write)
{
    if (write && !m_key.isEmpty())
        settingsStore.setValue(m_key + QStringLiteral("/class"),
                               QString::fromLatin1(metaObject()->className()));
}

bool QZYVDialogItem::checkSettingsClass(bool write)
{
    if (m_key.isEmpty())
        return false;
    if (write)
        return true;
    const QString classKey = m_key + QStringLiteral("/class");
    // Nothing stored yet is a normal case, so it gives no warning.
    if (!settingsStore.contains(classKey))
        return false;
    const QString stored = settingsStore.value(classKey).toString();
    const QString own = QString::fromLatin1(metaObject()->className());
    if (stored == own)
        return true;
    QZYVApplication::message(
        tr("[WARNING] Failed to read %1 settings with key %2 into %3 object.")
            .arg(stored, m_key, own),
        true);
    return false;
}

void QZYVDialogItem::readSettings()
{
    transferSettings(false);
    updateItem(true);
}

void QZYVDialogItem::writeSettings()
{
    // The widget is not asked first; its state must already be in the item, as after OnSelect.
    transferSettings(true);
}

void QZYVDialogItem::OnSelect()
{
    updateItem(false);
    emit triggered();
}
