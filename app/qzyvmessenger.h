#ifndef QZYVMESSENGER_H
#define QZYVMESSENGER_H

#include "app/qzyvdisplay.h"
#include "ui_qzyvmessenger.h"

// Tool window that shows the application's messages in a log view.
class QZYVMessenger : public QZYVDisplay, public Ui::QZYVMessenger
{
    Q_OBJECT

public:
    explicit QZYVMessenger(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void transferSettings(bool write) override;

public slots:
    void clear(bool bupdate);
    void addLine(QString text, bool bupdate);
    void addString(QString text, bool bupdate);
    QString text();
    void helpMessenger();
};

#endif // QZYVMESSENGER_H
