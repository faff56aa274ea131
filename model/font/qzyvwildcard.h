#ifndef QZYVWILDCARD_H
#define QZYVWILDCARD_H

#include <QRegularExpression>
#include <QString>

// Glyph-name patterns: '*' any run, '?' any one character, '[...]' a set
// ('[!...]' or '[^...]' its complement, a ']' right after the opening is a
// member); everything else, backslash included, stands for itself, and a
// '[' without its ']' is a plain character.  The pattern must match the
// whole name.
QString wildcardToRegularExpression(const QString &pattern);
QRegularExpression wildcardExpression(const QString &pattern);

#endif // QZYVWILDCARD_H
