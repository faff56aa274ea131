/*
 * Passes messages on to a log view, which holds the text, and keeps the window's geometry in the
 * settings store.
 */
#include "app/qzyvmessenger.h"

#include "app/qzyvapplication.h"
#include "app/qzyvsettingsstore.h"

#include <QCoreApplication>

QZYVMessenger::QZYVMessenger(QWidget *parent, Qt::WindowFlags flags)
    : QZYVDisplay(parent, flags)
{
    // Comes first, because it creates the log view, buttons and label used below.
    setupUi(this);
    setWindowTitle(QCoreApplication::applicationName() + QStringLiteral(" - ") + tr("Messages"));
    transferSettings(false);
    // From here on the log view itself handles clear, save and find; the window has no slots for
    // them.
    m_logview->setButtons(m_button_clear, m_button_save, m_button_find, m_edit_find,
                          m_label_status, tr("Save Log Messages"));
    m_button_help->hide();
}

void QZYVMessenger::transferSettings(bool write)
{
    settingsStore.transferGeometry(QStringLiteral("/display/messenger"), this, write ? 1 : 0);
}

void QZYVMessenger::clear(bool bupdate)
{
    m_logview->putText(QString(), bupdate ? 4 : 0);
}

void QZYVMessenger::addLine(QString text, bool bupdate)
{
    m_logview->addLine(text, bupdate);
}

void QZYVMessenger::addString(QString text, bool bupdate)
{
    m_logview->addString(text, bupdate);
}

QString QZYVMessenger::text()
{
    // Lines ended by addLine leave an empty last entry, so the result then ends in a newline.
    return m_logview->lines().join(QLatin1Char('\n'));
}

void QZYVMessenger::helpMessenger()
{
    if (QZYVApplication *app = qobject_cast<QZYVApplication *>(QCoreApplication::instance()))
        app->helpIdentifierPage(QStringLiteral("kvlmessenger"));
}
