/*
 * Carries the stroke/element settings between a settings record and the widgets of a form. The
 * constructor builds the form and wraps each of its two line edits in a path item; load fills the
 * check box and both items from a record, and store reads them back into one.
 */
#include "model/strokes/qzyvsmfpreferencessetup.h"

#include "prefs/qzyvpathcoledit.h"

namespace {

void loadPath(QZYVPathColEdit *item, const char *path)
{
    // A null or empty path removes what the item held, so the path of an earlier record doesn't
    // stay behind.
    if (path && *path)
        item->addPath(QString::fromLocal8Bit(path), true);
    else
        item->removePath(QZYVPathCollector::RemoveAll, QString(), true);
}

// The item's one path, as its line edit shows it; empty without one.
QByteArray pathOf(QZYVPathColEdit *item)
{
    return item->lineEdit() ? item->lineEdit()->text().toLocal8Bit() : QByteArray();
}

} // namespace

QZYVSmfPreferencesSetup::QZYVSmfPreferencesSetup(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // setupUi creates the line edits and buttons used below, so it has to run first.
    setupUi(this);
    const QStringList patterns{QStringLiteral("*.smf"), QStringLiteral("*")};
    const QStringList titles{tr("SMF file"), tr("All files")};
    elementPathItem =
        new QZYVPathColEdit(this, m_element_edit, patterns, titles, 0, QString(), QString());
    strokePathItem =
        new QZYVPathColEdit(this, m_stroke_edit, patterns, titles, 0, QString(), QString());
    connect(m_element_button, &QPushButton::clicked, elementPathItem,
            &QZYVPathCollector::OnBrowse);
    connect(m_stroke_button, &QPushButton::clicked, strokePathItem,
            &QZYVPathCollector::OnBrowse);
}

void QZYVSmfPreferencesSetup::load(const QZYVSmfSettings &prefs)
{
    m_activate_checkbox->setChecked((prefs.flags() & QZYVSmfSettings::smfActive) != 0);
    loadPath(elementPathItem, prefs.elementFile());
    loadPath(strokePathItem, prefs.strokeFile());
}

void QZYVSmfPreferencesSetup::store(QZYVSmfSettings &prefs)
{
    // The flag word is rebuilt from the check box alone, 1 being smfActive.
    prefs.setFlags(m_activate_checkbox->isChecked() ? 1 : 0);
    prefs.setElementFile(pathOf(elementPathItem).constData());
    prefs.setStrokeFile(pathOf(strokePathItem).constData());
}
