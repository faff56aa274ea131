#ifndef QZYVFFCOMMENTMEDIATOR_H
#define QZYVFFCOMMENTMEDIATOR_H

#include "model/nodes/qzyvffmediator.h"

class QLabel;

// Shows the node dictionary's description of the bound node in a label.
class QZYVffCommentMediator : public QZYVffMediator
{
    Q_OBJECT

public:
    explicit QZYVffCommentMediator(QObject *parent = nullptr);

    void setWidget(QObject *object) override;
    void updateWidget() override;

    QLabel *label() const;

public slots:
    bool watchFormat(const char *path) override;
};

#endif // QZYVFFCOMMENTMEDIATOR_H
