#ifndef QZYVSETTINGSSTORE_H
#define QZYVSETTINGSSTORE_H

#include <QString>
#include <QVariant>

class QMainWindow;
class QSettings;
class QSplitter;
class QWidget;

// The single access point to persistent settings: one QSettings under the
// application's organisation and name, created when first needed.
class QZYVSettingsStore
{
public:
    QZYVSettingsStore() = default;
    ~QZYVSettingsStore();
    QZYVSettingsStore(const QZYVSettingsStore &) = delete;
    QZYVSettingsStore &operator=(const QZYVSettingsStore &) = delete;

    bool contains(const QString &key);
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant());
    void setValue(const QString &key, const QVariant &value);
    void sync();
    void reset();

    void transferGeometry(const QString &key, QWidget *widget, int write);
    void transferWindowState(const QString &key, QMainWindow *window, int write);
    // Every child of root that is a tool box (implements QZYVToolVisibility).
    void transferToolBoxes(const QString &key, QWidget *root, int write);
    void transferIntList(const QString &key, QSplitter *splitter, int write);

private:
    QSettings *settings();

    QSettings *m_settings = nullptr;
};

extern QZYVSettingsStore settingsStore;

#endif // QZYVSETTINGSSTORE_H
