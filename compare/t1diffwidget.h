#ifndef GW_COMPARE_T1DIFFWIDGET_H
#define GW_COMPARE_T1DIFFWIDGET_H

#include "ui_t1diffwidget.h"

#include <QFileDialog>
#include <QString>
#include <QWidget>

class QCloseEvent;

// The comparison window: collects two Type 1 font paths, the report path,
// the mode, the plot options and an optional list of character names, and
// runs the comparison engine on the GUI thread.
class T1diffWidget : public QWidget, public Ui::T1diffWidget
{
    Q_OBJECT

public:
    explicit T1diffWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~T1diffWidget() override;

    QString lastDir() const { return m_last_dir; }
    QString plotDir() const { return m_plot_dir; }

public slots:
    void OnEnd();
    void OnOpenFirstT1File();
    void OnOpenSecondT1File();
    void OnSelectLogFile();
    void OnSelectPlotOutputDir();
    void OnCompare();
    void OnCharacterListChanged();
    void OnQuit();

protected:
    void closeEvent(QCloseEvent *event) override;

    // The three file choosers go through these, so that a test can answer
    // them without a modal dialog.
    virtual QString askOpenFileName(const QString &caption, const QString &dir,
                                    const QString &filter);
    virtual QString askSaveFileName(const QString &caption, const QString &dir,
                                    const QString &filter);
    virtual QString askDirectory(const QString &caption, const QString &dir,
                                 QFileDialog::Options options);

private:
    QString m_last_dir;
    QString m_plot_dir;
};

#endif // GW_COMPARE_T1DIFFWIDGET_H
