#ifndef QZYVCLIPRING_H
#define QZYVCLIPRING_H

#include "app/qzyvclipboard.h"
#include "app/zyvring.h"

#include <QObject>

// The application's ring of clipboard payloads, with its changes as signals.
class QZYVClipRing : public QObject, public zyvring<QZYVClipboard>
{
    Q_OBJECT

public:
    QZYVClipRing();

signals:
    void clipboardStackChanged();
    void clipboardCurrentChanged();
    void clipboardDataChanged();

public slots:
    void dump();

protected:
    void currentChanged() override;
    void stackChanged() override;
};

#endif // QZYVCLIPRING_H
