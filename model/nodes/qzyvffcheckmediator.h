#ifndef QZYVFFCHECKMEDIATOR_H
#define QZYVFFCHECKMEDIATOR_H

#include "model/nodes/qzyvffmediator.h"

#include <cstdint>

class QAbstractButton;

// Drives a checkable button with the bits of a mask in an integer value:
// checked when any of them is set; a click sets or clears all of them.
class QZYVffCheckMediator : public QZYVffMediator
{
    Q_OBJECT

public:
    explicit QZYVffCheckMediator(uint32_t bitMask = 0, QObject *parent = nullptr);

    void setWidget(QObject *object) override;
    void updateWidget() override;

    QAbstractButton *button() const;

    uint32_t bitMask;

public slots:
    bool watchFormat(const char *path) override;
    void changeFormat() override;
};

#endif // QZYVFFCHECKMEDIATOR_H
