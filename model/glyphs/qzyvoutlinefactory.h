#ifndef QZYVOUTLINEFACTORY_H
#define QZYVOUTLINEFACTORY_H

// Outlines by character kind, the names of the outline kinds, and outlines
// read back from their byte form or a clipboard block.

#include <cstdint>

struct rws_char;
class QZYVClipboard;
class QZYVOutline;

// Indexed by outline type (0 to 4).
extern const char *const outlineKindNames[5];
// The name of an outline type; "UnknownOutline" for a type outside the table.
const char *outlineKindName(int type);
// Whether a block name is that of one of the three outline classes.
bool isOutlineBlockName(const char *name);
// 1 quadratic, 2 cubic, 3 Pelion, else 0.
int outlineKindIndex(int type);

// A new outline owned by the caller, or null for a kind without class.  c
// is only read.
QZYVOutline *createOutline(rws_char *c);
// size: the bytes available in; T on success, 0 for a short or inconsistent
// form (an outline may still be answered when only the lengths disagree).
// The three part lengths of an outline byte form of size bytes (record,
// selection, elements); the total, or 0 when the parts do not fit.
uint64_t outlineFormLengths(const void *bytes, unsigned size, uint64_t *l1, uint64_t *l2,
                            uint64_t *l3);
QZYVOutline *createOutlineFromData(const void *bytes, unsigned *size);
QZYVOutline *createOutlineFromClipboard(const QZYVClipboard &payload);

#endif // QZYVOUTLINEFACTORY_H
