// Instruction-code blocks: one contiguous allocation, a 32-bit byte length L
// (counting its own 4 bytes), then instructions made of 16-bit words: code,
// instruction length in bytes (head included), operand elements.  These are
// the host-order routines; a block is addressed as void * because it is read
// as bytes and may sit unaligned inside a flat record.
#pragma once

#include <cstdint>

// Element size in bytes of record kind / instruction code `kind` (1 to 26);
// 1 for 0, negative codes and codes above 26 (no valid instruction).
uint16_t JJRecordElementSize(int32_t kind);

// L when the block exists and L > 3, else 0.
uint32_t InstrBlockLength(const void *block);

// Frees *block (when there is one) and leaves the pointer null.
void InstrBlockFree(void **block);

// Replaces *dst by a fresh copy of src (null for an absent source).
// 0, or 1 when the copy cannot be allocated (then *dst stays).  A null dst
// does nothing and gives 0.
int32_t InstrBlockCopy(void **dst, const void *src);

// 0 when both blocks have the same length and, if non-zero, the same bytes;
// else 1.  Two absent blocks are equal.
int32_t InstrBlockCompare(const void *a, const void *b);

// Frees the block when its length is 4 or less (no instruction in it).
void InstrBlockDropEmpty(void **block);

// Role of operand word k (0-based within one element) of instruction `code`;
// 0 beyond the element.
int32_t InstrWordRole(int32_t code, int32_t k);

// Word roles handed to the walk callback besides the operand roles.
enum { INSTR_ROLE_CODE = 1, INSTR_ROLE_LENGTH = 2 };

// Format version of the host form.
enum { INSTR_HOST_VERSION = 259 };

// Callback of a walk: (user value, role, word); 0 to go on.
typedef int32_t (*InstrWalkCallback)(intptr_t user, int32_t role, uint16_t word);

struct InstrWalkState {
    int16_t code;           // code of the current instruction
    uint16_t element_size;  // element size of that code
    uint16_t instr_length;  // length word of the current instruction
    uint16_t version;       // format version the walk was started with
    int32_t start;          // word index of the current code word
    int32_t word_index;     // next word, counted after the 32-bit length
    int32_t total_words;    // (L - 4) / 2
    int32_t step_state;     // 0 stopped, 1 code, 2 length, else operand role
    intptr_t user;          // handed back to the callback unchanged
    InstrWalkCallback callback;
    int32_t last_result;    // what the callback last returned
};

void InstrLoopInit(InstrWalkState *state, int32_t total_words, uint16_t version,
                   intptr_t user, InstrWalkCallback callback);

// Consumes *word when it belongs to the walk; 1 while the walk goes on,
// 0 once it has ended.  The caller passes the word at state->word_index.
int32_t InstrLoopNext(InstrWalkState *state, const uint16_t *word);

// Walks a host-form block word by word; the callback's last result.
int32_t InstrWalk(const void *block, intptr_t user, InstrWalkCallback callback);
