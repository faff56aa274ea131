#ifndef QZYVHELPERS_H
#define QZYVHELPERS_H

// Small stateless helpers shared by the framework's classes: times, value
// type widths, signal connections, transforms, glyph names, file names,
// tooltips, item-model drag data and the text of a code list.

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

class QAction;
class QMimeData;
class QObject;
class QPolygon;
class QTransform;
struct UCLCodeList;

// Seconds since 1904-01-01 and since 1970-01-01 (UTC), both unsigned 32-bit.
quint32 macTimeToUnix(quint32 macTime);
quint32 unixTimeToMac(quint32 unixTime);
quint32 currentMacTime();

// Byte width of a validator value type (3..17), -1 for others; the type of
// a width and signedness, 0 when there is none.
int valueTypeSize(int valueType);
int integerValueType(int width, bool isSigned);

// connect set: a unique connection, true when it exists afterwards; else a
// disconnect with the toolkit's result.
bool connectUnique(const QObject *sender, const char *signal, const QObject *receiver,
                   const char *method, bool connect);

QPair<double, double> &dropSmallerShear(QPair<double, double> &shear);
bool normaliseMatrix(QTransform &matrix);
bool decomposeMatrix(const QTransform &matrix, double &scaleX, double &scaleY, double &dx,
                     double &dy, double &centreX, double &centreY);
bool matrixTranslation(const QTransform &matrix, double &dx, double &dy);
bool matrixRotation(const QTransform &matrix, double &angle, double &centreX, double &centreY);
bool polygonOrientation(const QPolygon &polygon);

// Escape modes of parseGlyphNameChar: "\(name)" and "\XXXX".
enum { GlyphEscapeNone = 0, GlyphEscapeName = 1, GlyphEscapeHex = 2 };
// 0 a plain character, 1 an escape, 2 the end of the text.
int parseGlyphNameChar(const QString &text, int &position, QString &out, int escapeMode);
uint parseUniName(const QString &name, bool *ok);
uint parseCidName(const QString &name, bool *ok);
int parseGidName(const QString &name, bool *ok);
bool isValidGlyphName(const QString &name);

QString &appendLine(QString &text, const QString &line);
// An empty text when the file name is acceptable, else the message.  A
// null extension list checks the whole name against the character set.
QString checkFileName(const QString &path, const QString &extensions = QString());
void actionToolTip(QAction *action);

bool decodeItemModelData(const QMimeData *data, QList<int> &rows, QList<int> &columns);
bool firstItemModelCell(const QMimeData *data, int &row, int &column);

// Names of the list when it holds any, else its numbers as ranges.
QString indexSetToText(const UCLCodeList *codes, bool hexadecimal);

#endif // QZYVHELPERS_H
