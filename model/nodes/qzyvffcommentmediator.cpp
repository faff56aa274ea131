/*
 * Keeps a label in step with the bound node by looking its text up again at each updateWidget()
 * call.
 */
#include "model/nodes/qzyvffcommentmediator.h"

#include "model/nodes/qzyvffnodedictionary.h"

#include <QLabel>

QZYVffCommentMediator::QZYVffCommentMediator(QObject *parent) : QZYVffMediator(parent)
{
}

QLabel *QZYVffCommentMediator::label() const
{
    return qobject_cast<QLabel *>(widget.data());
}

void QZYVffCommentMediator::setWidget(QObject *object)
{
    // An object that is not a label is passed on as null.
    replaceWidget(qobject_cast<QLabel *>(object));
}

void QZYVffCommentMediator::updateWidget()
{
    if (QLabel *l = label())
        l->setText(dictionaryNodeText(xnode.node()));
}

bool QZYVffCommentMediator::watchFormat(const char *path)
{
    return refreshFor(path);
}
