/*
 * Runs the font comparison window: the choosers fill the line edits, and OnCompare turns the
 * edits, radio buttons and check boxes into one call of compareFonts. The line edits hold the
 * actual input, so a typed path counts as much as a chosen one. Two remembered directories only
 * decide where the next chooser opens. User messages go through QZYVApplication::message, and the
 * engine gets a callback of the same class.
 */
#include "compare/t1diffwidget.h"

#include "app/qzyvapplication.h"
#include "compare/engine/compare_fonts.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

#include <vector>

namespace {

// The window's fixed geometry was laid out for the original platform's
// interface font, Tahoma at 8 points; the usual default fonts elsewhere are
// wider and run the labels into their neighbours.  Where the system has no
// Tahoma, Wine's metric-compatible one (Debian's fonts-wine, installed
// outside the font path) stands in.
const char *const kLayoutFamily = "Tahoma";
const int kLayoutPointSize = 8;
const char *const kStandInFile = "/usr/share/wine/fonts/tahoma.ttf";

void useLayoutFont(QWidget *window)
{
#ifndef Q_OS_WIN
    const QString family = QString::fromLatin1(kLayoutFamily);
    // The family is checked again after loading the file, since a file may load and still provide
    // a family of another name.
    if (!QFontDatabase().hasFamily(family)) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kStandInFile));
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(family))
            return; // keep the default font rather than a guessed substitute
    }
    window->setFont(QFont(family, kLayoutPointSize));
#else
    Q_UNUSED(window);
#endif
}

} // namespace

T1diffWidget::T1diffWidget(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setupUi(this);
    useLayoutFont(this);
    // Both defaults are set before the signals are connected. They stand for mode 0 and for a
    // comparison without a character list.
    m_radio_all_digs->setChecked(true);
    m_radio_cha->setChecked(true);
    m_last_dir = QStringLiteral("./");
    m_plot_dir.clear();

    connect(m_push_button_browse_1, &QPushButton::clicked, this, &T1diffWidget::OnOpenFirstT1File);
    connect(m_push_button_browse_2, &QPushButton::clicked, this, &T1diffWidget::OnOpenSecondT1File);
    connect(m_push_button_browse_output, &QPushButton::clicked, this, &T1diffWidget::OnSelectLogFile);
    connect(m_pushButton_plot_output, &QPushButton::clicked, this, &T1diffWidget::OnSelectPlotOutputDir);
    connect(m_button_quit, &QPushButton::clicked, this, &T1diffWidget::OnQuit);
    connect(m_button_compare, &QPushButton::clicked, this, &T1diffWidget::OnCompare);
    // Any edit of the list switches the selection to single characters, and Return in that field
    // starts the comparison just as the button does.
    connect(m_edit_single_chars, &QLineEdit::textChanged, this, &T1diffWidget::OnCharacterListChanged);
    connect(m_edit_single_chars, &QLineEdit::returnPressed, this, &T1diffWidget::OnCompare);
}

T1diffWidget::~T1diffWidget() = default;

// The event is left as it arrives, accepted, so the window closes without a question.
void T1diffWidget::closeEvent(QCloseEvent *)
{
}

// This and the two choosers below return an empty string when the user cancels, which the callers
// take as a request to change nothing.
QString T1diffWidget::askOpenFileName(const QString &caption, const QString &dir,
                                      const QString &filter)
{
    return QFileDialog::getOpenFileName(this, caption, dir, filter);
}

QString T1diffWidget::askSaveFileName(const QString &caption, const QString &dir,
                                      const QString &filter)
{
    return QFileDialog::getSaveFileName(this, caption, dir, filter);
}

QString T1diffWidget::askDirectory(const QString &caption, const QString &dir,
                                   QFileDialog::Options options)
{
    return QFileDialog::getExistingDirectory(this, caption, dir, options);
}

void T1diffWidget::OnEnd()
{
}

void T1diffWidget::OnOpenFirstT1File()
{
    const QString name = askOpenFileName(tr("Select first T1/PFB font file to open"),
                                         m_last_dir, tr("All files (*);;"));
    if (name.isEmpty())
        return;
    m_lineEdit_first->setText(name);
    // The absolute directory replaces the initial "./", so later choosers no longer depend on the
    // working directory. The log file chooser and the second font chooser share this value.
    m_last_dir = QFileInfo(name).absolutePath();
    QZYVApplication::message(tr("[NOTE] Open font file \"%1\".").arg(name), true);
}

void T1diffWidget::OnOpenSecondT1File()
{
    const QString name = askOpenFileName(tr("Select second T1/PFB font file to open"),
                                         m_last_dir, tr("All files (*);;"));
    if (name.isEmpty())
        return;
    m_lineEdit_second->setText(name);
    QZYVApplication::message(tr("[NOTE] Open font file \"%1\".").arg(name), true);
    m_last_dir = QFileInfo(name).absolutePath();
}

void T1diffWidget::OnSelectLogFile()
{
    QString name = askSaveFileName(tr("Select text output file to open"), m_last_dir,
                                   tr("Text files (*.txt);;"));
    if (name.isEmpty())
        return;
    // The suffix test ignores case: "report" becomes "report.txt", while "REPORT.TXT" stays as it
    // is.
    if (!name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        name += QLatin1String(".txt");
    m_lineEdit_outputfile->setText(name);
    m_last_dir = QFileInfo(name).absolutePath();
}

void T1diffWidget::OnSelectPlotOutputDir()
{
    // The first use starts from the last file directory. That value is kept even if the chooser is
    // cancelled, so from then on the plot directory no longer follows m_last_dir.
    if (m_plot_dir.isEmpty())
        m_plot_dir = m_last_dir;
    const QString dir = askDirectory(tr("Select output directory for plot files"), m_plot_dir,
                                     QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (dir.isEmpty())
        return;
    m_lineEdit_plot_output_dir->setText(dir);
    m_plot_dir = dir;
}

void T1diffWidget::OnCharacterListChanged()
{
    // This also runs when the text is cleared, and OnCompare then reports that no characters were
    // specified unless another choice is made first.
    m_radio_single->setChecked(true);
}

void T1diffWidget::OnQuit()
{
    close();
}

// Checks the input in a fixed order and stops at the first missing item, so one run reports one
// such error and the engine is not started. The encoded paths are local byte arrays whose raw
// pointers are handed to the engine, so they have to live until compareFonts returns.
void T1diffWidget::OnCompare()
{
    // Paths go to the engine in the file-name encoding at their full length,
    // so a name outside Latin-1 still opens the file it names.
    const QString first = m_lineEdit_first->text();
    if (first.isEmpty()) {
        QZYVApplication::message(tr("[ERROR] No name for first font specified !"), true);
        return;
    }
    const QByteArray firstPath = QFile::encodeName(first);

    const QString second = m_lineEdit_second->text();
    if (second.isEmpty()) {
        QZYVApplication::message(tr("[ERROR] No name for second font specified !"), true);
        return;
    }
    const QByteArray secondPath = QFile::encodeName(second);

    const QString report = m_lineEdit_outputfile->text();
    if (report.isEmpty()) {
        QZYVApplication::message(tr("[ERROR] No name for output log file specified !"), true);
        return;
    }
    const QByteArray reportPath = QFile::encodeName(report);

    // Mode 0 also covers the case where none of the four buttons is checked.
    int mode = 0;
    if (m_radio_all_digs->isChecked())
        mode = 0;
    else if (m_radio_ignore_control_points->isChecked())
        mode = 1;
    else if (m_radio_ignore_curves->isChecked())
        mode = 2;
    else if (m_radio_summary->isChecked())
        mode = 3;

    int plot = 0;
    QString plotDir;
    if (m_check_plot->isChecked()) {
        plotDir = m_lineEdit_plot_output_dir->text();
        if (plotDir.isEmpty()) {
            QZYVApplication::message(tr("[ERROR] No directory for plot files specified !"), true);
            return;
        }
        // The engine puts the plot directory in front of each file name as
        // it stands.
        if (!plotDir.endsWith(QLatin1Char('/')))
            plotDir += QLatin1Char('/');
        plot = 1;
    }
    const QByteArray plotPath = QFile::encodeName(plotDir);

    const int marks = m_check_plotmarks->isChecked() ? 1 : 0;
    // This is only a note: the comparison goes on, with marks set and plot at 0.
    if (marks && !m_check_plot->isChecked())
        QZYVApplication::message(tr("[NOTE] Cannot plot marks if plotting is not selected !"), true);

    std::vector<QByteArray> names;
    // Without a list the engine gets a null pointer and a count of 0.
    if (!m_radio_cha->isChecked()) {
        QString list = m_edit_single_chars->text();
        // Spaces are dropped everywhere and empty parts are skipped, so "A, B,,C" yields A, B and
        // C, while " , " yields nothing and ends in the error below.
        list.remove(QLatin1Char(' '));
        const QStringList parts = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (parts.isEmpty()) {
            QZYVApplication::message(tr("[ERROR] No characters specified !"), true);
            return;
        }
        for (const QString &part : parts)
            names.push_back(part.toLatin1());
    }
    // These pointers borrow the bytes owned by names, so they are collected only after that vector
    // is complete, and it must not change before the engine is done.
    std::vector<const char *> nameArray;
    for (const QByteArray &n : names)
        nameArray.push_back(n.constData());

    // The call runs on the calling thread, so the slot does not go on before the comparison has
    // ended.
    const int status = compareFonts(firstPath.constData(), secondPath.constData(),
                                    reportPath.constData(), mode, plot, 0, marks, 0,
                                    nameArray.empty() ? nullptr : nameArray.data(),
                                    int(nameArray.size()), plotPath.constData(),
                                    &QZYVApplication::compareMessageCallback);

    // This line appears whatever the status is; the messages after it tell success from failure.
    QZYVApplication::message(QStringLiteral("[NOTE] Comparison is done: "), true);
    if (status == 1) {
        // Nothing was written, neither the report nor any plot.
        QZYVApplication::message(tr("[ERROR] Logfile \"%1\" could not be created.").arg(report), true);
        return;
    }
    if (status == 2) {
        // The engine stopped at the first plot file it could not create.
        QZYVApplication::message(tr("[ERROR] Plot files could not be created in \"%1\".").arg(plotDir),
                                 true);
        return;
    }
    QZYVApplication::message(QStringLiteral("Created logfile: %1").arg(report), true);
    if (plot)
        QZYVApplication::message(QStringLiteral("Created plot files in: %1").arg(plotDir), true);
}
