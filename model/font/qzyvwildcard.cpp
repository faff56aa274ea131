/*
 * Translates a glyph-name pattern into a regular expression in one pass from left to right, then
 * anchors it; wildcardExpression compiles the result.
 */
#include "model/font/qzyvwildcard.h"

// For example, "a*[!0-9]" becomes "a.*[^0-9]" before it is anchored.
QString wildcardToRegularExpression(const QString &pattern)
{
    QString rx;
    const int n = pattern.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            rx += QLatin1String(".*");
        } else if (c == QLatin1Char('?')) {
            rx += QLatin1Char('.');
        } else if (c == QLatin1Char('[')) {
            int j = i + 1;
            const bool negated =
                j < n && (pattern.at(j) == QLatin1Char('!') || pattern.at(j) == QLatin1Char('^'));
            if (negated)
                ++j;
            const int membersStart = j;
            // Stepping over a leading bracket keeps it from ending the set, so "[]a]" has the
            // members ']' and 'a'.
            if (j < n && pattern.at(j) == QLatin1Char(']'))
                ++j;
            while (j < n && pattern.at(j) != QLatin1Char(']'))
                ++j;
            if (j >= n) {  // no closing bracket: a literal '['
                rx += QLatin1String("\\[");
                // The index has not moved, so the characters after the bracket are scanned again
                // as ordinary pattern text.
                continue;
            }
            rx += QLatin1Char('[');
            if (negated)
                rx += QLatin1Char('^');
            for (int k = membersStart; k < j; ++k) {
                const QChar m = pattern.at(k);
                // Ranges keep their '-'; every other special is escaped.
                if (m == QLatin1Char('\\') || m == QLatin1Char('[') || m == QLatin1Char(']') ||
                    m == QLatin1Char('^'))
                    rx += QLatin1Char('\\');
                rx += m;
            }
            rx += QLatin1Char(']');
            // Leaves the index on the closing bracket; the loop's increment then moves past it.
            i = j;
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    return QRegularExpression::anchoredPattern(rx);
}

QRegularExpression wildcardExpression(const QString &pattern)
{
    return QRegularExpression(wildcardToRegularExpression(pattern));
}
