#ifndef QZYVFFVALUEMEDIATOR_H
#define QZYVFFVALUEMEDIATOR_H

#include "model/nodes/qzyvffmediator.h"
#include "prefs/qzyvvalidator.h"

#include <QColor>
#include <QString>

class QLineEdit;

// Drives a line edit with the text of a value node.  Keystrokes that the
// node's validator rejects are undone; a finished edit is stored, or in
// request mode handed to the owner.  A value proposed from outside waits,
// shown read-only and red, until it is confirmed or rejected.
class QZYVffValueMediator : public QZYVffMediator
{
    Q_OBJECT

public:
    explicit QZYVffValueMediator(QObject *parent = nullptr);

    void setWidget(QObject *object) override;
    void updateWidget() override;
    bool setMarked(bool on) override;
    bool setLocked(bool on) override;

    QLineEdit *lineEdit() const;
    void setTextColor(const QColor &color);
    // keepCursor keeps the cursor's distance from the end of the text;
    // remember makes the shown text the last accepted one.
    void showText(const QString &text, bool keepCursor, bool remember);

    // The confirm step: whether the text now waits for confirmation.
    bool proposeValue(const QString &text);
    void confirmProposal(bool accept);
    void resolveProposal(bool accept);

    QZYVValidator validator;
    QString lastText;

signals:
    void unchecked(bool bchange);
    void changeValueRequest(QZYVffXNode xnode, QString value);

public slots:
    bool watchFormat(const char *path) override;
    void changeFormat() override;
    void checkInput(const QString &text);

private:
    // The value's text, "noval" for another node, "none" for no node.
    QString nodeText();
};

#endif // QZYVFFVALUEMEDIATOR_H
