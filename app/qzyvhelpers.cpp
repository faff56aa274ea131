/*
 * Collects free helper functions that share no changing state: time and integer type conversion,
 * connection handling, matrix analysis, glyph name parsing, file name checks, tool tips and
 * decoding of dragged table cells. Results that may fail come with a bool, an optional ok pointer
 * or a reserved value such as -1. The matrix functions build on each other: matrixTranslation()
 * uses decomposeMatrix(), which first cleans a copy with normaliseMatrix(). The two tolerances
 * below decide what they accept as equal.
 */
#include "app/qzyvhelpers.h"

#include "app/zyvselectionranges.h"
#include "fontfiles/codes/ucl_list.h"

#include <QAction>
#include <QDataStream>
#include <QDateTime>
#include <QFileInfo>
#include <QKeySequence>
#include <QMap>
#include <QMimeData>
#include <QObject>
#include <QPolygon>
#include <QRegularExpression>
#include <QStringList>
#include <QTransform>
#include <QVariant>

#include <cmath>
#include <cstdio>

namespace {

// Seconds from the start of 1904, where Mac time begins, to the start of 1970.
const quint32 kMacToUnix = 2082844800u;
// The tight tolerance removes rounding noise from single elements; the wider one below judges
// whether a matrix is a plain shift or a rotation.
const double kCleanTolerance = 1e-11;
const double kShapeTolerance = 1e-8;
const char kItemModelFormat[] = "application/x-qabstractitemmodeldatalist";

bool near(double value, double target, double tolerance)
{
    return std::fabs(value - target) < tolerance;
}

} // namespace

quint32 macTimeToUnix(quint32 macTime)
{
    // A Mac time before 1970 has no unsigned Unix value and becomes 0; without the test the
    // subtraction would wrap around to a date far ahead.
    return macTime < kMacToUnix ? 0 : macTime - kMacToUnix;
}

quint32 unixTimeToMac(quint32 unixTime)
{
    // The limit is tested before adding, because the sum itself would wrap. Unix times above
    // 2212122495 give the largest value.
    return unixTime > 0xFFFFFFFFu - kMacToUnix ? 0xFFFFFFFFu : unixTime + kMacToUnix;
}

quint32 currentMacTime()
{
    qint64 secs = QDateTime::currentDateTime().toUTC().toSecsSinceEpoch();
    return unixTimeToMac(secs < 0 ? 0 : (secs > 0xFFFFFFFFLL ? 0xFFFFFFFFu : quint32(secs)));
}

int valueTypeSize(int valueType)
{
    // Sizes are in bytes, and -1 marks a type without one here. The types returned by
    // integerValueType() agree with this table: 6 and 10 both give 2.
    if (valueType >= 3 && valueType <= 5)
        return 1;
    if (valueType >= 6 && valueType <= 11)
        return 2;
    if (valueType == 12)
        return 3;
    if (valueType >= 13 && valueType <= 17)
        return 4;
    return -1;
}

int integerValueType(int width, bool isSigned)
{
    switch (width) {
    case 1:
        return isSigned ? 3 : 5;
    case 2:
        return isSigned ? 6 : 10;
    case 3:
        // There is no signed type of three bytes, so the result is 0, the same as for an
        // unsupported width.
        return isSigned ? 0 : 12;
    case 4:
        return isSigned ? 13 : 17;
    default:
        return 0;
    }
}

bool connectUnique(const QObject *sender, const char *signal, const QObject *receiver,
                   const char *method, bool connect)
{
    // When disconnecting, the result tells whether there was a connection to remove; when
    // connecting, true means that one exists afterwards, new or old.
    if (!connect)
        return QObject::disconnect(sender, signal, receiver, method);
    if (QObject::connect(sender, signal, receiver, method, Qt::UniqueConnection))
        return true;
    // A unique connection also fails when it exists already: a plain one
    // tells the two apart and is taken back at once.
    QMetaObject::Connection probe = QObject::connect(sender, signal, receiver, method);
    if (!probe)
        return false;
    QObject::disconnect(probe);
    return true;
}

QPair<double, double> &dropSmallerShear(QPair<double, double> &shear)
{
    // The part with the larger magnitude survives: (0.2, -0.5) becomes (0, -0.5). On a tie the
    // first one is kept.
    if (std::fabs(shear.first) < std::fabs(shear.second))
        shear.first = 0.0;
    else
        shear.second = 0.0;
    return shear;
}

bool normaliseMatrix(QTransform &matrix)
{
    double m[6] = {matrix.m11(), matrix.m12(), matrix.m21(),
                   matrix.m22(), matrix.dx(), matrix.dy()};
    const double target[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    bool cleaned = false;
    for (int i = 0; i < 6; ++i) {
        // An element that is already exact also passes this test, so the result is true for the
        // identity matrix as well.
        if (near(m[i], target[i], kCleanTolerance)) {
            m[i] = target[i];
            cleaned = true;
        }
    }
    if (cleaned)
        matrix = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    return cleaned;
}

bool decomposeMatrix(const QTransform &matrix, double &scaleX, double &scaleY, double &dx,
                     double &dy, double &centreX, double &centreY)
{
    scaleX = scaleY = 1.0;
    dx = dy = centreX = centreY = 0.0;
    QTransform m = matrix;
    // Cleaning comes first so that the exact comparisons below work. A scale of 1 + 1e-12 would
    // otherwise count as scaling and put the centre at a huge distance.
    normaliseMatrix(m);
    if (m.m12() != 0.0 || m.m21() != 0.0)
        return false;
    scaleX = m.m11();
    scaleY = m.m22();
    dx = m.dx();
    dy = m.dy();
    // The centre is the point that stays in place, x = scale * x + dx. Scale 2 with dx -10 gives
    // -10 / (1 - 2) = 10, and 2 * 10 - 10 is 10 again. With scale 1 there is no single such point
    // and the centre stays 0.
    if (scaleX != 1.0)
        centreX = dx / (1.0 - scaleX);
    if (scaleY != 1.0)
        centreY = dy / (1.0 - scaleY);
    return true;
}

bool matrixTranslation(const QTransform &matrix, double &dx, double &dy)
{
    double sx, sy, tx, ty, cx, cy;
    if (decomposeMatrix(matrix, sx, sy, tx, ty, cx, cy) && near(sx, 1.0, kShapeTolerance)
        && near(sy, 1.0, kShapeTolerance)) {
        dx = tx;
        dy = ty;
        return true;
    }
    dx = dy = 0.0;
    return false;
}

bool matrixRotation(const QTransform &matrix, double &angle, double &centreX, double &centreY)
{
    angle = centreX = centreY = 0.0;
    const double m11 = matrix.m11(), m12 = matrix.m12(), m21 = matrix.m21(), m22 = matrix.m22();
    // A rotation has equal diagonal elements, opposite off-diagonal ones and a first column of
    // length 1; mirroring, shear or scaling breaks one of these.
    if (!near(m12 + m21, 0.0, kShapeTolerance) || !near(m11 - m22, 0.0, kShapeTolerance)
        || !near(std::sqrt(m11 * m11 + m21 * m21), 1.0, kShapeTolerance))
        return false;
    angle = std::atan2(m12, m11);
    const double s = std::sin(angle);
    const double g = 1.0 - std::cos(angle);
    // The centre is the fixed point of the rotation: a quarter turn with dx 10 and dy 0 has s = 1
    // and g = 1, giving (5, 5). Near angle 0 the divisor g vanishes, so the angle is set to 0 and
    // the centre stays at the origin. A pure shift ends here too and returns true.
    if (std::fabs(g) >= kShapeTolerance) {
        centreX = (matrix.dx() - s * matrix.dy() / g) / 2.0;
        centreY = (s * matrix.dx() / g + matrix.dy()) / 2.0;
    } else {
        angle = 0.0;
    }
    return true;
}

bool polygonOrientation(const QPolygon &polygon)
{
    // 64-bit sums: the products of two 32-bit coordinates do not fit 32 bits.
    qint64 sum = 0;
    const int n = polygon.size();
    for (int i = 0; i < n; ++i) {
        const QPoint &a = polygon.at(i);
        const QPoint &b = polygon.at((i + 1) % n);
        sum += qint64(a.x()) * b.y() - qint64(b.x()) * a.y();
    }
    // The sum is twice the signed area. The points (0,0), (1,0), (1,1) give 1 and so false; in
    // reverse order they give -1 and true. An empty polygon gives false.
    return sum < 0;
}

int parseGlyphNameChar(const QString &text, int &position, QString &out, int escapeMode)
{
    // A position outside the text, negative ones included, is moved to the end and answered with
    // 2, which lets a caller loop until then.
    if (position < 0 || position >= text.size()) {
        out.clear();
        position = text.size();
        return 2;
    }
    const QChar c = text.at(position++);
    if (c == QLatin1Char('\\')
        && (escapeMode == GlyphEscapeName || escapeMode == GlyphEscapeHex)) {
        static const QRegularExpression name(QStringLiteral("^\\(([a-zA-Z0-9_.]+)\\)"));
        static const QRegularExpression hex(QStringLiteral("^([a-fA-F0-9]{4,4})"));
        const QRegularExpressionMatch m =
            (escapeMode == GlyphEscapeName ? name : hex).match(text.mid(position));
        // For \(alpha)x in name mode out becomes "alpha" and position 8, the x. In hex mode out
        // holds the four digits, not the character they stand for. An escape that does not match
        // falls through, and the backslash is returned as an ordinary character.
        if (m.hasMatch()) {
            out = m.captured(1);
            position += m.capturedLength(0);
            return 1;
        }
    }
    out = c;
    return 0;
}

uint parseUniName(const QString &name, bool *ok)
{
    unsigned int value = 0;
    // Reading stops at the first character that is no hex digit, so "uni0041.alt" also gives 65.
    // On failure the value is 0.
    const bool read = std::sscanf(name.toLatin1().constData(), "uni%X", &value) == 1;
    if (ok)
        *ok = read;
    return value;
}

uint parseCidName(const QString &name, bool *ok)
{
    static const QRegularExpression cid(QStringLiteral("^CID([0-9]+)$"));
    const QRegularExpressionMatch m = cid.match(name);
    if (!m.hasMatch()) {
        if (ok)
            *ok = false;
        return 0;
    }
    // The whole name must match, unlike in the two sscanf() parsers. A number too large for 32
    // bits gives 0 and sets ok to false.
    return m.captured(1).toUInt(ok, 10);
}

int parseGidName(const QString &name, bool *ok)
{
    int value = 0;
    // Text after the number is ignored, and a minus sign is read, so the result can be negative.
    const bool read = std::sscanf(name.toLatin1().constData(), "GID%d", &value) == 1;
    if (ok)
        *ok = read;
    return value;
}

bool isValidGlyphName(const QString &name)
{
    // The pattern below allows no leading dot, so this name needs its own test.
    if (name == QLatin1String(".notdef"))
        return true;
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9._]*$"));
    return valid.match(name).hasMatch();
}

QString &appendLine(QString &text, const QString &line)
{
    // The separator goes between lines only; the first line added to an empty text gets none.
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    text += line;
    return text;
}

QString checkFileName(const QString &path, const QString &extensions)
{
    const QString charset = QStringLiteral("A-Za-z0-9_+-");
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[%1]+").arg(charset)));
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    // An empty result means the name is accepted. With null extensions the whole name is tested,
    // so a dot fails; otherwise the test covers the part before the first dot.
    const QString tested = extensions.isNull() ? fileName : info.baseName();
    if (!pattern.match(tested).hasMatch())
        return QObject::tr("Invalid file name \"%1\", please keep to character set \"%2\".")
            .arg(fileName, charset);
    if (extensions.isEmpty())
        return QString();
    // The suffix is all that follows the first dot: "a.tar.gz" needs "tar.gz" in the list, not
    // "gz". The items are compared without trimming, so a space after a comma would prevent a
    // match.
    const QString suffix = info.completeSuffix();
    const QStringList items = extensions.split(QLatin1Char(','));
    for (const QString &item : items)
        if (!item.isEmpty() && item.compare(suffix, Qt::CaseInsensitive) == 0)
            return QString();
    return QObject::tr("Invalid file name \"%1\", please keep to extension set \"%2\".")
        .arg(fileName, extensions);
}

void actionToolTip(QAction *action)
{
    if (!action)
        return;
    static const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
    QString tip = action->text();
    // Removes the mnemonic mark, "&Open" becoming "Open", while a doubled ampersand shrinks to the
    // single one it stands for.
    tip.replace(mnemonic, QStringLiteral("\\1"));
    const QList<QKeySequence> keys = action->shortcuts();
    for (int i = 0; i < keys.size(); ++i) {
        tip += i == 0 ? QStringLiteral(": ") : QStringLiteral("; ");
        tip += keys.at(i).toString(i == 0 ? QKeySequence::NativeText : QKeySequence::PortableText);
    }
    action->setToolTip(tip);
}

bool decodeItemModelData(const QMimeData *data, QList<int> &rows, QList<int> &columns)
{
    rows.clear();
    columns.clear();
    if (!data)
        return false;
    const QByteArray bytes = data->data(QLatin1String(kItemModelFormat));
    QDataStream stream(bytes);
    while (!stream.atEnd()) {
        qint32 row = -1, column = -1;
        QMap<int, QVariant> roles;
        // The roles are not used but must be read to bring the stream to the next record. Both
        // lists grow together, so equal positions describe one cell.
        stream >> row >> column >> roles;
        // A record cut short or corrupt ends the data.
        if (stream.status() != QDataStream::Ok)
            break;
        if (row >= 0 && column >= 0) {
            rows.append(row);
            columns.append(column);
        }
    }
    return !rows.isEmpty() && !columns.isEmpty();
}

bool firstItemModelCell(const QMimeData *data, int &row, int &column)
{
    QList<int> rows, columns;
    if (!decodeItemModelData(data, rows, columns)) {
        row = column = -1;
        return false;
    }
    row = rows.first();
    column = columns.first();
    return true;
}

QString indexSetToText(const UCLCodeList *codes, bool hexadecimal)
{
    QString names;
    std::vector<index_range<uint32_t>> values;
    const uint32_t n = uclCodeListGetCount(codes);
    for (uint32_t i = 0; i < n; ++i) {
        const UCLCode *code = uclCodeListGetCode(codes, i);
        const int32_t type = code ? code->type : UCLNoType;
        if (type == UCLNumType) {
            // Each number starts as a range of one value; sorting and merging follow below.
            values.push_back({code->value.num, code->value.num});
        } else if (type == UCLNamType) {
            names += QString::fromLatin1(code->value.name);
            names += QStringLiteral(", ");
        }
    }
    // Names take precedence: if the list holds even one, the collected numbers are left out. The
    // last separator is cut off first.
    if (!names.isEmpty()) {
        names.chop(2);
        return names;
    }
    index_ranges_sort(values);
    index_ranges_merge(values, uint32_t(0xFFFFFFFFu));
    return QString::fromLatin1(index_ranges_text(values, hexadecimal ? 2 : -1).c_str());
}
