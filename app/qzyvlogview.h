/*
 * Shows lines of text and works with clear, save and find controls handed in by its user. Text
 * enters through the slots, which pass it to putText; scrolling, searching and clicking are
 * reported by signals and, when a label is set, in the status text.
 */
#ifndef QZYVLOGVIEW_H
#define QZYVLOGVIEW_H

#include <QAbstractScrollArea>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;

// Line-oriented read-only text view: draws only the visible lines, scrolls
// by whole lines, searches with a regular expression and reports clicks.
class QZYVLogView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Answers the save-file question; empty means cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption,
                                              const QString &directory, const QString &filter)>;

    explicit QZYVLogView(QWidget *parent = nullptr);

    void setButtons(QAbstractButton *clearButton, QAbstractButton *saveButton,
                    QAbstractButton *findButton, QLineEdit *findEdit, QLabel *statusLabel,
                    const QString &saveCaption);
    void putText(const QString &text, int flags);
    void ensureLineVisible(int line);
    void findExpression(const QString &pattern);
    void updateHorizontalRange();

    const QStringList &lines() const { return m_lines; }
    int lineCount() const { return m_lines.size(); }
    int lineHeight() const;
    int visibleLineCount() const;
    int foundLine() const { return m_foundLine; }
    int matchPosition() const { return m_matchPosition; }
    int matchLength() const { return m_matchLength; }
    const QTimer *statusTimer() const { return &m_statusTimer; }

    // An empty chooser brings back the ordinary save dialog.
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    bool writeLines(const QString &fileName) const;

signals:
    void lineRangeChanged();
    void lineClicked(int i);
    // i is the line index, or the negative ~start when nothing was found from line start on.
    void lineFound(int i);

public slots:
    void setText(QString text);
    void addLine(QString text, bool bupdate);
    void addString(QString text, bool bupdate);
    void clearText(bool bupdate = true);
    void saveText();
    void findExpression();
    void updateFindButton();
    void showLineRange();
    void showLineFound(int i);
    void showLineClicked(int i);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateVerticalRange();
    int firstVisibleLine() const;
    int lastVisibleLine() const;

    // Guarded pointers that turn null when their widget is destroyed, so they are tested before
    // use.
    QPointer<QAbstractButton> m_clearButton;
    QPointer<QAbstractButton> m_saveButton;
    QPointer<QAbstractButton> m_findButton;
    QPointer<QLineEdit> m_findEdit;
    QPointer<QLabel> m_statusLabel;
    QString m_saveCaption;
    // After addLine the last entry is an empty line, which the next appended text continues.
    QStringList m_lines;
    // Kept between calls, so stepping through the matches does not compile the same pattern again.
    QRegularExpression m_expression;
    QTimer m_statusTimer;
    // These three belong together: the next search begins in m_foundLine at position plus length,
    // and length 0 means nothing is highlighted.
    int m_foundLine = 0;
    int m_matchPosition = 0;
    int m_matchLength = 0;
    FileChooser m_fileChooser;
};

#endif // QZYVLOGVIEW_H
