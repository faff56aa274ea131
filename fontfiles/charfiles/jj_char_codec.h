// JJ character records to and from the four parts of a stored character
// (header, contours, points, records), with the point coding and scale;
// copying records between files with their FORT and FOGL references
// re-mapped; the record routine over a file.
#pragma once

#include "fontfiles/charfiles/jj_file.h"

#include <cstdint>

// Index of the first pair (first, second), appended when missing; 0 or 17.
int32_t JJFindOrAddPair(JJWordArrays *arrays, int16_t first, int16_t second, uint16_t *index);
// Copies the source's records into target, its FORT and FOGL references
// re-mapped into target_words; elements with references out of range are
// dropped.  0 or 17.
int32_t JJCopyRecords(const JJChar *source, JJRecordKind *target, JJWordArrays *target_words);

// Nearest integer, halves away from zero, kept inside 32 bits.
int32_t JJRoundHalfAway(double v);
// A point word of the point part: the magnitude to the nearest integer, at
// most 32767, negated when the sign carries the point type.
int16_t JJPointWord(double magnitude, bool negative);
// Point type from the signs of a stored point's two words.
int16_t JJPointTypeOf(int16_t sx, int16_t sy);

// Scale S of a character: values / S fit a signed 16-bit word.
uint16_t JJCharScale(const JJChar *ch);

// From the file's read parts (the character last read) into ch.
int32_t JJDecodeChar(JJFile *f, JJChar *ch);
// From ch into the file's write parts, ready for SaveJJChar.  ch's points
// are rounded and shifted so that its x minimum is 0.
int32_t JJEncodeChar(JJChar *ch, JJFile *f);

// Record routine operations: 1 read, 2 read next, 7 read previous, 3, 4, 5
// save (as SaveJJChar), 6 delete.
enum {
    JJ_REC_READ = 1,
    JJ_REC_NEXT = 2,
    JJ_REC_REPLACE = 3,
    JJ_REC_NEW = 4,
    JJ_REC_NEXT_FREE = 5,
    JJ_REC_DELETE = 6,
    JJ_REC_PREVIOUS = 7,
};
int32_t JJCharRecordOp(int32_t operation, JJFile *f, JJChar *ch, uint32_t *number);
// Reads from the first file into the second file's work character, writes
// the first file's work character into the second file, or deletes from
// the first file.
int32_t JJTransferOp(int32_t operation, uint32_t *number, JJFile *first, JJFile *second);
