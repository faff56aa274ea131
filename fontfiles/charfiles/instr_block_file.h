// Instruction-code blocks in a JJ file: the file form stores the 32-bit
// length and every 16-bit word in the file's byte order, and in files below
// format version 259 each instruction length leaves out its 4-byte head.
// The host-order routines are in outline/instr_block.h.
#pragma once

#include "outline/instr_block.h"

#include <cstdint>

struct JJFile;

// In place, file form to host form; the block itself (null stays null).
// The block must hold the length its first word gives.
void *InstrBlockToHost(const JJFile *file, void *block);
// In place, host form to file form; the block itself (null stays null).
void *InstrBlockToFileOrder(const JJFile *file, void *block);

// Frees *dst, then stores a host-form copy of a file-form source (null when
// its length is below 4).  0, or 1 when memory fails (*dst then null).  A
// null dst does nothing and gives 0.
int32_t InstrBlockReadFile(const JJFile *file, const void *source, void **dst);
// Replaces *dst by a file-form copy of a host-form source.  0, or 1 when
// memory fails (*dst untouched).  A null dst does nothing and gives 0.
int32_t InstrBlockWriteFile(const JJFile *file, const void *source, void **dst);

// Walks a file-form block word by word; the callback's last result.  The
// callback sees host-form instruction lengths in files of every version.
int32_t InstrWalkFile(const JJFile *file, const void *block, intptr_t user,
                      InstrWalkCallback callback);
