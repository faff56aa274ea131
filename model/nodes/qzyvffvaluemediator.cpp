/*
 * Moves text between one value node and one line edit. updateWidget loads the node's text and
 * copies its validator's settings, checkInput judges keystrokes by that copy, and changeFormat
 * stores the finished text or emits it as a request. proposeValue locks the edit until
 * resolveProposal either stores the shown text through changeFormat or reloads the node. lastText
 * holds the text that a rejected keystroke falls back to.
 */
#include "model/nodes/qzyvffvaluemediator.h"

#include "model/nodes/qzyvffvalue.h"

#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>

QZYVffValueMediator::QZYVffValueMediator(QObject *parent)
    : QZYVffMediator(parent), validator(nullptr, QZYVValidator::FreeText, 1, 0)
{
}

QLineEdit *QZYVffValueMediator::lineEdit() const
{
    return qobject_cast<QLineEdit *>(widget.data());
}

void QZYVffValueMediator::setWidget(QObject *object)
{
    QLineEdit *edit = qobject_cast<QLineEdit *>(object);
    // An object that is not a line edit arrives here as null, and then no signals are connected.
    if (!replaceWidget(edit) || !edit)
        return;
    connect(edit, &QLineEdit::editingFinished, this, &QZYVffValueMediator::changeFormat);
    connect(edit, &QLineEdit::textEdited, this, &QZYVffValueMediator::checkInput);
}

QString QZYVffValueMediator::nodeText()
{
    QZYVffNode *node = xnode.node();
    if (QZYVffValue *value = qobject_cast<QZYVffValue *>(node))
        return value->text();
    return node ? QStringLiteral("noval") : QStringLiteral("none");
}

void QZYVffValueMediator::updateWidget()
{
    QZYVffNode *node = xnode.node();
    const QZYVffValue *value = qobject_cast<QZYVffValue *>(node);
    if (value && value->validator) {
        // The settings are copied, not shared, so checkInput does not depend on the node still
        // existing.
        validator.type = value->validator->type;
        validator.mode = value->validator->mode;
        validator.length = value->validator->length;
    } else {
        validator.type = QZYVValidator::FreeText;
        validator.mode = 1;
        validator.length = 0;
    }
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    // Silences the edit until the function returns, so that loading a value does not look like a
    // change to its listeners.
    const QSignalBlocker blocker(edit);
    const bool text = validator.type == QZYVValidator::FreeText;
    edit->setAlignment(text ? Qt::AlignLeft : Qt::AlignRight);
    edit->setEnabled(node && (node->accessFlags() & QZYVffNode::Writable));
    showText(nodeText(), false, true);
    setMarked(false);
    // This ends a waiting proposal without emitting unchecked; resolveProposal adds the signal.
    setLocked(false);
    edit->setCursorPosition(text ? 0 : edit->text().size());
}

bool QZYVffValueMediator::setMarked(bool on)
{
    if (!QZYVffMediator::setMarked(on))
        return false;
    // Marked and locked use the same red, so the colour does not tell them apart.
    setTextColor(on ? Qt::red : Qt::black);
    return true;
}

bool QZYVffValueMediator::setLocked(bool on)
{
    if (!QZYVffMediator::setLocked(on))
        return false;
    if (QLineEdit *edit = lineEdit())
        edit->setReadOnly(on);
    setTextColor(on ? Qt::red : Qt::black);
    return true;
}

void QZYVffValueMediator::setTextColor(const QColor &color)
{
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    QPalette palette = edit->palette();
    // The disabled group is left out, so a read-only node's greyed text keeps its own colour.
    palette.setBrush(QPalette::Active, QPalette::Text, QBrush(color));
    palette.setBrush(QPalette::Inactive, QPalette::Text, QBrush(color));
    edit->setPalette(palette);
}

void QZYVffValueMediator::showText(const QString &text, bool keepCursor, bool remember)
{
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    // The cursor must be read before setText, which moves it to the end. If "12x34" with the
    // cursor at 3 goes back to "1234", growth is -1 and the cursor lands at 2, still before the
    // "3".
    const int cursor = edit->cursorPosition();
    const int growth = text.size() - edit->text().size();
    edit->setText(text);
    if (keepCursor)
        edit->setCursorPosition(qMax(0, cursor + growth));
    if (remember)
        lastText = edit->text();
}

bool QZYVffValueMediator::watchFormat(const char *path)
{
    if (!concerns(path))
        return false;
    // A change to the node overrides a waiting proposal; rejecting it also reloads the edit
    // through updateWidget.
    if (isLocked())
        resolveProposal(false);
    else
        updateWidget();
    return true;
}

void QZYVffValueMediator::checkInput(const QString &text)
{
    QLineEdit *edit = lineEdit();
    QString input = text;
    int position = 0;
    // Intermediate input passes too, since a value is typed piece by piece. The validator works on
    // a copy because validate may alter its argument.
    if (validator.validate(input, position) != QValidator::Invalid) {
        if (edit)
            lastText = edit->text();
    } else if (edit) {
        // Putting the text back clears the edit's modified flag; the
        // user's earlier keystrokes must still be stored when editing ends.
        const bool modified = edit->isModified();
        showText(lastText, true, false);
        edit->setModified(modified);
    }
    setMarked(true);
}

void QZYVffValueMediator::changeFormat()
{
    QLineEdit *edit = lineEdit();
    // setText clears the modified flag, so leaving an edit the user did not touch stores nothing.
    // A locked edit is left to resolveProposal.
    if (isLocked() || !edit || !edit->isModified())
        return;
    if (requestMode()) {
        emit changeValueRequest(QZYVffXNode(xnode), edit->text());
    } else if (QZYVffValue *value = qobject_cast<QZYVffValue *>(xnode.node())) {
        value->setText(edit->text());
    }
    // In request mode the stored value shows again until the owner acts.
    showText(nodeText(), false, true);
    setMarked(false);
}

bool QZYVffValueMediator::proposeValue(const QString &text)
{
    QZYVffValue *value = qobject_cast<QZYVffValue *>(xnode.node());
    // With nothing to confirm, an older proposal is rejected so that the edit does not stay
    // locked.
    if (!value || text == value->text()) {
        if (isLocked())
            resolveProposal(false);
        return false;
    }
    showText(text, false, true);
    setLocked(true);
    return true;
}

void QZYVffValueMediator::confirmProposal(bool accept)
{
    if (isLocked())
        resolveProposal(accept);
}

void QZYVffValueMediator::resolveProposal(bool accept)
{
    if (accept) {
        // changeFormat returns early on a locked or unmodified edit, and showing the proposal
        // cleared the modified flag; both must be set right before the call.
        setLocked(false);
        if (QLineEdit *edit = lineEdit())
            edit->setModified(true);
        changeFormat();
    } else {
        updateWidget();
    }
    emit unchecked(accept);
}
