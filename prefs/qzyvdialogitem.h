#ifndef QZYVDIALOGITEM_H
#define QZYVDIALOGITEM_H

#include <QObject>
#include <QString>

// One piece of dialog state: drives a widget that already exists and keeps
// its state in the settings store below its key.  An empty key keeps
// nothing.
class QZYVDialogItem : public QObject
{
    Q_OBJECT

public:
    QZYVDialogItem(QObject *parent, const QString &key);

    QString key() const { return m_key; }

    // true pushes the item's state into its widget, false takes the
    // widget's state into the item.
    virtual void updateItem(bool fromSettings);
    virtual void transferSettings(bool write);

    // The gate of every transfer: a key to write under, or stored settings
    // of this very class to read from.
    bool checkSettingsClass(bool write);

signals:
    void triggered();

public slots:
    void readSettings();
    void writeSettings();
    void OnSelect();

protected:
    QString m_key;
};

#endif // QZYVDIALOGITEM_H
