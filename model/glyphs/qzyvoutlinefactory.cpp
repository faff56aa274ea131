/*
 * Maps character kinds to outline classes and names, and rebuilds outlines from their byte form.
 * That form is three parts, each behind a four-byte length: character record, selection and
 * elements. outlineFormLengths checks the lengths, createOutlineFromData reads the record just far
 * enough to learn the kind, and the outline made by createOutline then reads the whole form
 * itself. The clipboard entry point checks the block name before handing over the bytes.
 */
#include "model/glyphs/qzyvoutlinefactory.h"

#include "app/qzyvclipboard.h"
#include "model/glyphs/qzyvbezieroutline.h"
#include "model/glyphs/qzyvoutlineelements.h"
#include "model/glyphs/qzyvpelionoutline.h"
#include "model/glyphs/qzyvqsplineoutline.h"
#include "outline/char_record.h"
#include "outline/rws_char.h"

#include <cstring>

const char *const outlineKindNames[5] = {"NoOutline", "UnknownOutline", "QuadraticSplineOutline",
                                         "BezierOutline", "PelionOutline"};

const char *outlineKindName(int type)
{
    return type >= 0 && type < 5 ? outlineKindNames[type] : outlineKindNames[1];
}

bool isOutlineBlockName(const char *name)
{
    if (!name)
        return false;
    for (int t = QZYVOutline::QSplineOutline; t <= QZYVOutline::PelionOutline; ++t)
        if (std::strcmp(name, outlineKindNames[t]) == 0)
            return true;
    return false;
}

int outlineKindIndex(int type)
{
    switch (type) {
    case QZYVOutline::QSplineOutline:
        return 1;
    case QZYVOutline::BezierOutline:
        return 2;
    case QZYVOutline::PelionOutline:
        return 3;
    default:
        return 0;
    }
}

QZYVOutline *createOutline(rws_char *c)
{
    switch (rws_char_get_kind(c)) {
    case RWS_KIND_CUBIC:
        // The number is a units value that depends on the kind; QZYVPelionOutline takes it as
        // defaultUnits.
        return new QZYVBezierOutline(c, 1000);
    case RWS_KIND_QUADRATIC:
        return new QZYVQSplineOutline(c, 2048);
    case RWS_KIND_PELION:
        return new QZYVPelionOutline(c, 15000);
    default:
        return nullptr;
    }
}

namespace {

uint32_t wordAt(const char *bytes, uint64_t offset)
{
    uint32_t v;
    std::memcpy(&v, bytes + offset, 4);
    return v;
}

} // namespace

uint64_t outlineFormLengths(const void *bytes, unsigned size, uint64_t *l1, uint64_t *l2,
                            uint64_t *l3)
{
    // The lengths come from outside: every sum is taken in 64 bits and
    // checked against the bytes there are before it is read.
    const char *b = static_cast<const char *>(bytes);
    const uint64_t have = size;
    if (!b || have < 4)
        return 0;
    *l1 = wordAt(b, 0);
    // The 8 covers the first length word and the second one, which is read next.
    if (have < *l1 + 8)
        return 0;
    *l2 = wordAt(b, 4 + *l1);
    if (have < *l1 + *l2 + 12)
        return 0;
    *l3 = wordAt(b, 8 + *l1 + *l2);
    // Lengths of 100, 16 and 20 put the second word at byte 104 and the third at 124, for a total
    // of 148. A valid form has at least 12 bytes, so 0 is free to mean failure.
    const uint64_t total = *l1 + *l2 + *l3 + 12;
    return have < total ? 0 : total;
}

QZYVOutline *createOutlineFromData(const void *bytes, unsigned *size)
{
    if (!size)
        return nullptr;
    uint64_t l1 = 0, l2 = 0, l3 = 0;
    const uint64_t total = outlineFormLengths(bytes, *size, &l1, &l2, &l3);
    if (total == 0) {
        *size = 0;
        return nullptr;
    }
    const char *b = static_cast<const char *>(bytes);

    // The kind comes from the record; the outline then reads the whole form.
    rws_char *tmp = rws_char_new();
    rws_record_size_t read = rws_record_size_t(l1);
    if (tmp && rws_char_from_record(tmp, b + 4, &read) != 0)
        read = 0;
    QZYVOutline *outline = tmp ? createOutline(tmp) : nullptr;
    // The temporary character has served its purpose once the outline is built from it.
    rws_char_delete(&tmp);
    // An outline sets the size through its own fromData. Without one, the total is reported only
    // when reading the record left read equal to l1.
    if (outline)
        outline->fromData(bytes, size);
    else
        *size = read + l2 + l3 + 12 == total ? unsigned(total) : 0u;
    return outline;
}

QZYVOutline *createOutlineFromClipboard(const QZYVClipboard &payload)
{
    // The empty check must come first, as both the name and the bytes are taken from block 0;
    // further blocks are ignored.
    if (payload.blocks.isEmpty() || !isOutlineBlockName(payload.name(0)))
        return nullptr;
    const QByteArray &block = payload.blocks.at(0);
    unsigned size = unsigned(block.size());
    return createOutlineFromData(block.constData(), &size);
}
