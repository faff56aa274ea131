/*
 * Keeps the text as a list of lines and paints those the vertical scroll bar, which counts in
 * lines, brings into view. Text changes go through putText, which on request also renews both
 * scroll ranges, the status text and the search state. The found line, match position and match
 * length are shared by searching, painting and mouse clicks, so a click moves the place where the
 * next search begins. The vertical range is set before the horizontal one, because widths are
 * measured over the lines then in view.
 */
#include "app/qzyvlogview.h"

#include "app/qzyvsettingsstore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextStream>

QZYVLogView::QZYVLogView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    m_statusTimer.setSingleShot(true);
    m_statusTimer.setInterval(3000);
    viewport()->setFont(QFont(QStringLiteral("Courier"), 10));
    connect(&m_statusTimer, &QTimer::timeout, this, &QZYVLogView::showLineRange);
}

void QZYVLogView::setButtons(QAbstractButton *clearButton, QAbstractButton *saveButton,
                             QAbstractButton *findButton, QLineEdit *findEdit, QLabel *statusLabel,
                             const QString &saveCaption)
{
    // The view can be given other widgets later, so the old ones are detached first; otherwise
    // they would still act on it.
    if (m_clearButton)
        disconnect(m_clearButton, nullptr, this, nullptr);
    if (m_saveButton)
        disconnect(m_saveButton, nullptr, this, nullptr);
    if (m_findButton)
        disconnect(m_findButton, nullptr, this, nullptr);
    if (m_findEdit)
        disconnect(m_findEdit, nullptr, this, nullptr);

    m_clearButton = clearButton;
    m_saveButton = saveButton;
    m_findButton = findButton;
    m_findEdit = findEdit;
    m_statusLabel = statusLabel;
    m_saveCaption = saveCaption;

    // clicked carries a checked flag. Connected straight to clearText it would arrive as bupdate,
    // false for a plain button, and the view would not refresh; the lambda drops it.
    if (m_clearButton)
        connect(m_clearButton, &QAbstractButton::clicked, this, [this] { clearText(); });
    if (m_saveButton)
        connect(m_saveButton, &QAbstractButton::clicked, this, [this] { saveText(); });
    if (m_findButton)
        connect(m_findButton, &QAbstractButton::clicked, this,
                QOverload<>::of(&QZYVLogView::findExpression));
    if (m_findEdit)
        connect(m_findEdit, &QLineEdit::textChanged, this, &QZYVLogView::updateFindButton);
}

int QZYVLogView::lineHeight() const
{
    // At least 1, since visibleLineCount and mousePressEvent divide by it.
    return qMax(1, QFontMetrics(viewport()->font()).lineSpacing());
}

int QZYVLogView::visibleLineCount() const
{
    // Room for the horizontal bar is taken off whether it shows or not, so the count stays the
    // same as the bar comes and goes.
    const int h = maximumViewportSize().height() - horizontalScrollBar()->sizeHint().height();
    return qMax(0, h / lineHeight());
}

int QZYVLogView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int QZYVLogView::lastVisibleLine() const
{
    const int first = firstVisibleLine();
    const int n = visibleLineCount();
    return m_lines.size() < first + n ? m_lines.size() - 1 : first + n - 1;
}

void QZYVLogView::updateVerticalRange()
{
    const int n = visibleLineCount();
    const int count = m_lines.size();
    // The value is the top line: 100 lines with 20 visible give 0 to 80, so the last page is full.
    verticalScrollBar()->setRange(0, count > n ? count - n : 0);
    verticalScrollBar()->setPageStep(n >= 2 ? n - 1 : 1);
}

// flags is a bit set: 1 appends instead of replacing, 2 (only with 1) then opens a new empty line,
// 4 refreshes the view and forgets the match. The last entry is the line still open: from an empty
// view, "a" with 3 gives "a", "", and "b" with 3 then gives "a", "b", "".
void QZYVLogView::putText(const QString &text, int flags)
{
    // split would turn an empty text into one empty line; clearing has to leave none.
    const QStringList pieces = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    if (flags & 1) {
        if (m_lines.isEmpty()) {
            m_lines = pieces;
        } else if (!pieces.isEmpty()) {
            m_lines.last() += pieces.first();
            for (int i = 1; i < pieces.size(); ++i)
                m_lines.append(pieces.at(i));
        }
        if (flags & 2)
            m_lines.append(QString());
    } else {
        m_lines = pieces;
    }
    if (flags & 4) {
        updateVerticalRange();
        showLineRange();
        emit lineRangeChanged();
        updateHorizontalRange();
        m_foundLine = 0;
        m_matchPosition = 0;
        m_matchLength = 0;
        viewport()->update();
        showLineRange();
        emit lineRangeChanged();
    }
}

void QZYVLogView::ensureLineVisible(int line)
{
    const int first = firstVisibleLine();
    const int n = visibleLineCount();
    if (line < first)
        verticalScrollBar()->setValue(line);
    else if (line < m_lines.size() && line >= first + n)
        verticalScrollBar()->setValue(line - n + 1);
}

void QZYVLogView::updateHorizontalRange()
{
    const QFontMetrics fm(viewport()->font());
    int widest = 0;
    const int last = lastVisibleLine();
    // Just the visible lines are measured, so the range has to be renewed whenever other lines
    // scroll into view.
    for (int k = qMax(0, firstVisibleLine()); k <= last; ++k)
        widest = qMax(widest, fm.horizontalAdvance(m_lines.at(k)));
    const int w = maximumViewportSize().width() - verticalScrollBar()->sizeHint().width();
    horizontalScrollBar()->setRange(0, widest > w ? widest - w : 0);
}

void QZYVLogView::findExpression(const QString &pattern)
{
    if (pattern != m_expression.pattern())
        m_expression = QRegularExpression(pattern);

    const int start = m_foundLine;
    const int count = m_lines.size();
    if (start >= 0 && start < count && m_expression.isValid()) {
        for (int k = start; k < count; ++k) {
            // The starting line is entered behind the old match: position 4 and length 3 continue
            // at 7. Later lines begin at 0.
            const int from = k == start ? m_matchPosition + m_matchLength : 0;
            const QRegularExpressionMatch match = m_expression.match(m_lines.at(k), from);
            if (match.hasMatch()) {
                m_foundLine = k;
                m_matchPosition = match.capturedStart();
                m_matchLength = match.capturedLength();
                ensureLineVisible(k);
                showLineFound(k);
                emit lineFound(k);
                viewport()->update();
                return;
            }
            m_foundLine = k + 1;
            m_matchPosition = 0;
            m_matchLength = 0;
        }
    }
    m_foundLine = 0;
    m_matchPosition = 0;
    m_matchLength = 0;
    // The complement is negative for a start from 0 up, so one int tells failure from success and
    // keeps the start: 4 becomes -5.
    showLineFound(~start);
    emit lineFound(~start);
    viewport()->update();
}

void QZYVLogView::setText(QString text)
{
    putText(text, 4);
}

void QZYVLogView::addLine(QString text, bool bupdate)
{
    if (bupdate) {
        putText(text, 7);
        // Scrolling comes after putText has renewed the range; before that, the bar would clamp
        // the value to the old one.
        if (!m_lines.isEmpty())
            ensureLineVisible(m_lines.size() - 1);
    } else {
        putText(text, 3);
    }
}

void QZYVLogView::addString(QString text, bool bupdate)
{
    if (bupdate) {
        putText(text, 5);
        if (!m_lines.isEmpty())
            ensureLineVisible(m_lines.size() - 1);
    } else {
        putText(text, 1);
    }
}

void QZYVLogView::clearText(bool bupdate)
{
    putText(QString(), bupdate ? 4 : 0);
}

bool QZYVLogView::writeLines(const QString &fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTextStream stream(&file);
    // Breaks go between lines only; the empty open line that addLine leaves is what gives the file
    // its final newline.
    stream << m_lines.join(QLatin1Char('\n'));
    stream.flush();
    QApplication::restoreOverrideCursor();
    return true;
}

void QZYVLogView::saveText()
{
    const QString filter = tr("text file (*.txt)");
    const QString directory =
        settingsStore.value(QStringLiteral("/directory/text"), QDir::current().absolutePath()).toString();
    const QString fileName = m_fileChooser
        ? m_fileChooser(this, m_saveCaption, directory, filter)
        : QFileDialog::getSaveFileName(this, m_saveCaption, directory, filter);
    if (fileName.isEmpty())
        return;
    writeLines(fileName); // a file that does not open is skipped silently
    settingsStore.setValue(QStringLiteral("/directory/text"), QFileInfo(fileName).absolutePath());
}

void QZYVLogView::findExpression()
{
    findExpression(m_findEdit ? m_findEdit->text() : QString());
}

void QZYVLogView::updateFindButton()
{
    if (m_findButton)
        m_findButton->setEnabled(m_findEdit && !m_findEdit->text().isEmpty());
}

void QZYVLogView::showLineRange()
{
    if (!m_statusLabel)
        return;
    if (m_lines.isEmpty()) {
        m_statusLabel->setText(tr("no lines of nothing"));
        return;
    }
    m_statusLabel->setText(tr("line %1-%2 of %3")
                               .arg(firstVisibleLine() + 1)
                               .arg(lastVisibleLine() + 1)
                               .arg(m_lines.size()));
}

void QZYVLogView::showLineFound(int i)
{
    if (!m_statusLabel)
        return;
    if (i >= 0)
        m_statusLabel->setText(tr("expression found at line %1 of %2").arg(i + 1).arg(m_lines.size()));
    else
        m_statusLabel->setText(tr("expression not found starting from line %1").arg(~i));
    m_statusTimer.start();
}

void QZYVLogView::showLineClicked(int i)
{
    if (!m_statusLabel)
        return;
    m_statusLabel->setText(tr("mouse button pressed at line %1 of %2").arg(i + 1).arg(m_lines.size()));
    m_statusTimer.start();
}

void QZYVLogView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setFont(viewport()->font());
    const QFontMetrics fm(viewport()->font());
    const int l = lineHeight();
    const int first = firstVisibleLine();
    const int last = lastVisibleLine();
    const int x0 = -horizontalScrollBar()->value();
    for (int k = qMax(0, first); k <= last; ++k) {
        // drawText takes the baseline, so the top row is drawn at l; at 0 it would lie above the
        // viewport.
        const int y = l * (k - first + 1);
        const QString &line = m_lines.at(k);
        // Length 0 means no match to show, though m_foundLine may still name a line after a click.
        // Each of the three parts starts where the advance of the one before ends.
        if (m_matchLength != 0 && k == m_foundLine) {
            const QString before = line.left(m_matchPosition);
            const QString matched = line.mid(m_matchPosition, m_matchLength);
            const QString after = line.mid(m_matchPosition + m_matchLength);
            int x = x0;
            painter.drawText(x, y, before);
            x += fm.horizontalAdvance(before);
            const QPen pen = painter.pen();
            painter.setPen(Qt::red);
            painter.drawText(x, y, matched);
            x += fm.horizontalAdvance(matched);
            painter.setPen(pen);
            painter.drawText(x, y, after);
        } else {
            painter.drawText(x0, y, line);
        }
    }
}

void QZYVLogView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateVerticalRange();
    showLineRange();
    emit lineRangeChanged();
    updateHorizontalRange();
}

void QZYVLogView::mousePressEvent(QMouseEvent *event)
{
    const int line = firstVisibleLine() + qRound(event->localPos().y()) / lineHeight();
    if (line < 0 || line >= m_lines.size())
        return;
    m_foundLine = line;
    m_matchPosition = 0;
    m_matchLength = 0;
    viewport()->update();
    showLineClicked(line);
    emit lineClicked(line);
}

void QZYVLogView::scrollContentsBy(int dx, int dy)
{
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    updateHorizontalRange();
    // A sideways move keeps the same lines in view, so there is no new range to report.
    if (dy != 0) {
        showLineRange();
        emit lineRangeChanged();
    }
}
