/*
 * Copies one value node into plain storage, the form depending on the target: Qt text, a heap
 * string in UTF-8, or raw bytes of an exact size. The raw form first works out how many bytes the
 * node's type needs, rejects another size with a message, and only then writes. Each overload
 * reports failure through its result and leaves the target unchanged in that case.
 */
#include "model/nodes/qzyvff.h"

#include "app/qzyvapplication.h"
#include "model/nodes/qzyvffvalue.h"
#include "prefs/qzyvvalidator.h"

#include <QCoreApplication>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

bool QZYVff::moveValue(QString *target, QZYVffValue *node)
{
    if (!target || !node)
        return false;
    *target = node->text();
    return true;
}

bool QZYVff::moveValue(char **target, QZYVffValue *node)
{
    if (!node)
        return true;
    if (!target)
        return false;
    // The copy is made before the old string is freed, so running out of memory leaves the
    // caller's string intact. The old pointer must be null or come from malloc(), since free()
    // takes it.
    char *copy = strdup(node->text().toUtf8().constData());
    if (!copy) {
        QZYVApplication::message(
            QCoreApplication::translate("QZYVff", "[ERROR] QZYVff::moveValue(%1) : out of memory.")
                .arg(QString::fromUtf8(node->nodePath())),
            true);
        return false;
    }
    std::free(*target);
    *target = copy;
    return true;
}

bool QZYVff::moveValue(void *target, QZYVffValue *node, int size)
{
    if (!node)
        return true;
    node->text();  // the forms follow a change of type first
    const int type = node->type();
    int need = 0;
    QByteArray latin;
    if (type == QZYVValidator::BoundedText)
        need = node->length();
    else if (type >= 3 && type <= 5)
        need = 1;
    else if (type >= 6 && type <= 11)
        need = 2;
    else if (type >= 12 && type <= 17)
        need = 4;
    else if (type == QZYVValidator::Real32)
        need = 4;
    else if (type == QZYVValidator::Real64)
        need = 8;
    else
        need = (latin = node->text().toLatin1()).size();
    // A 4-byte integer may also go into an 8-byte target; every other type must match its size
    // exactly.
    const bool wide = type >= 12 && type <= 17 && size == 8;
    if (size != need && !wide) {
        QZYVApplication::message(
            QCoreApplication::translate(
                "QZYVff", "[ERROR] QZYVff::moveValue(%1) : size mismatch (source=%2,target=%3).")
                .arg(QString::fromUtf8(node->nodePath()), QString::number(need),
                     QString::number(size)),
            true);
        return false;
    }
    // An empty text needs 0 bytes, so size 0 succeeds here even without a target.
    if (size == 0)
        return true;
    if (!target)
        return false;
    char *out = static_cast<char *>(target);
    const int value = node->integer;
    if (type == QZYVValidator::BoundedText) {
        // Only what the data holds; the rest of the declared length is zero.
        const int n = std::min(size, node->data.size());
        // With a declared length of 8 and 5 bytes of data, 5 bytes are copied and 3 zeroed.
        std::memcpy(out, node->data.constData(), std::size_t(n));
        std::memset(out + n, 0, std::size_t(size - n));
    } else if (type >= 3 && type <= 5) {
        const uint8_t b = uint8_t(value);
        std::memcpy(out, &b, 1);
    } else if (type >= 6 && type <= 11) {
        const uint16_t w = uint16_t(value);
        std::memcpy(out, &w, 2);
    } else if (wide) {
        // The type's signedness decides how the upper half is filled: a stored -1 stays -1 for a
        // signed type and becomes 4294967295 for an unsigned one.
        const int64_t v =
            node->validator->isSignedType() ? int64_t(value) : int64_t(uint32_t(value));
        std::memcpy(out, &v, 8);
    } else if (type >= 12 && type <= 17) {
        std::memcpy(out, &value, 4);
    } else if (type == QZYVValidator::Real32) {
        const double r = node->real;
        // Beyond the float range the conversion is undefined: keep its sign.
        const float f =
            std::fabs(r) > double(FLT_MAX) ? (r > 0 ? HUGE_VALF : -HUGE_VALF) : float(r);
        std::memcpy(out, &f, 4);
    } else if (type == QZYVValidator::Real64) {
        std::memcpy(out, &node->real, 8);
    } else {
        std::memcpy(out, latin.constData(), std::size_t(size));
    }
    return true;
}
