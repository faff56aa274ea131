/*
 * Reads and writes settings through one QSettings object, which settings() creates on first use
 * and reset() drops. The transfer methods share one pattern: a nonzero write stores the widget's
 * state under the key, while zero restores it if the key exists and otherwise leaves the widget as
 * it is.
 */
#include "app/qzyvsettingsstore.h"

#include "app/qzyvtoolvisibility.h"

#include <QMainWindow>
#include <QSettings>
#include <QSplitter>
#include <QWidget>

// Constructed before main runs, when the application's names are not yet set; this is why the
// QSettings is created later, on demand.
QZYVSettingsStore settingsStore;

QZYVSettingsStore::~QZYVSettingsStore()
{
    delete m_settings;
}

QSettings *QZYVSettingsStore::settings()
{
    if (!m_settings)
        m_settings = new QSettings();
    return m_settings;
}

bool QZYVSettingsStore::contains(const QString &key)
{
    return settings()->contains(key);
}

QVariant QZYVSettingsStore::value(const QString &key, const QVariant &defaultValue)
{
    return settings()->value(key, defaultValue);
}

void QZYVSettingsStore::setValue(const QString &key, const QVariant &value)
{
    settings()->setValue(key, value);
}

void QZYVSettingsStore::sync()
{
    settings()->sync();
}

void QZYVSettingsStore::reset()
{
    delete m_settings; // writes what is pending
    // Must be null again, so that the next access creates a new object instead of using the
    // deleted one.
    m_settings = nullptr;
}

void QZYVSettingsStore::transferGeometry(const QString &key, QWidget *widget, int write)
{
    settings();
    // Embedded widgets are skipped, since their place is decided by the parent's layout.
    if (!widget || !widget->isWindow())
        return;
    if (write)
        setValue(key, widget->saveGeometry());
    else if (contains(key))
        widget->restoreGeometry(value(key).toByteArray());
}

void QZYVSettingsStore::transferWindowState(const QString &key, QMainWindow *window, int write)
{
    settings();
    if (!window)
        return;
    if (write)
        setValue(key, window->saveState(1));
    else if (contains(key))
        window->restoreState(value(key).toByteArray(), 1);
}

void QZYVSettingsStore::transferToolBoxes(const QString &key, QWidget *root, int write)
{
    settings();
    if (!root)
        return;
    // Collected first: restoring a tool box rebuilds its buttons.
    QList<QWidget *> boxes;
    for (QWidget *child : root->findChildren<QWidget *>()) {
        if (qobject_cast<QZYVToolVisibility *>(child))
            boxes.append(child);
    }
    for (QWidget *widget : boxes) {
        QZYVToolVisibility *box = qobject_cast<QZYVToolVisibility *>(widget);
        QWidget *parent = widget->parentWidget();
        // Tool boxes are told apart by their parent's window title, so boxes under equal titles
        // share one entry.
        const QString boxKey = key + QLatin1Char('/') + (parent ? parent->windowTitle() : QString());
        if (write) {
            // Starts from the stored map, so tools that the box does not list at present keep
            // their saved visibility.
            QVariantMap stored = value(boxKey).toMap();
            const QVariantMap visible = box->toolVisibility();
            for (auto it = visible.cbegin(); it != visible.cend(); ++it)
                stored.insert(it.key(), it.value());
            setValue(boxKey, stored);
        } else if (contains(boxKey)) {
            box->setToolVisibility(value(boxKey).toMap());
        }
    }
}

void QZYVSettingsStore::transferIntList(const QString &key, QSplitter *splitter, int write)
{
    settings();
    if (!splitter)
        return;
    const QList<int> sizes = splitter->sizes();
    const int n = sizes.size();
    if (write) {
        for (int i = 0; i < n; ++i)
            setValue(key + QString::number(i), sizes.at(i));
        return;
    }
    QList<int> restored;
    for (int i = 0; i < n; ++i) {
        const QString k = key + QString::number(i);
        if (contains(k))
            restored.append(value(k, sizes.at(i)).toInt());
    }
    // One key per pane, such as key0 and key1. If the splitter has gained a pane, one value is
    // missing and the current sizes stay.
    if (restored.size() == n)
        splitter->setSizes(restored);
}
