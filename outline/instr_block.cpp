/*
 * Copies, compares and frees instruction blocks that begin with their own byte length, and reads
 * their words one at a time through a small state machine. Copying, comparing and walking take the
 * size from InstrBlockLength, which turns a null block or an impossible length into 0. A walk
 * fills the state with InstrLoopInit, then hands InstrLoopNext the word at word_index until it
 * returns 0. The steps run from code to length to operands and back to code, and a non-zero
 * callback result stops them.
 */
#include "outline/instr_block.h"

#include "outline/zyvmalloc.h"

#include <cstdio>
#include <cstring>

// Half of this size must equal the number of roles InstrWordRole lists for the same code, since
// next_role wraps operand words by it: code 15 has 8 bytes here and four roles there. The default
// is 1, not 0, because InstrLoopNext divides by the result.
uint16_t JJRecordElementSize(int32_t kind)
{
    switch (kind) {
    case 1: case 2: case 6: case 7: case 13: case 20: case 21:
        return 2;
    case 3: case 8: case 14:
        return 4;
    case 4: case 5: case 9: case 10: case 11: case 12:
    case 16: case 17: case 18: case 19:
        return 6;
    case 15: case 22: case 23: case 24: case 25: case 26:
        return 8;
    default:
        return 1;
    }
}

uint32_t InstrBlockLength(const void *block)
{
    if (!block)
        return 0;
    uint32_t len;
    std::memcpy(&len, block, sizeof len);
    // The length counts its own four bytes, so a stored value of 0 to 3 cannot be real and reads
    // as absent.
    return len > 3 ? len : 0;
}

void InstrBlockFree(void **block)
{
    free_and_null(block);
}

int32_t InstrBlockCopy(void **dst, const void *src)
{
    if (!dst)
        return 0;
    uint32_t len = InstrBlockLength(src);
    void *copy = nullptr;
    if (len > 0) {
        // zyvmalloc takes a signed size: a length beyond it cannot be had.
        copy = zyvmalloc(static_cast<int32_t>(len));
        if (!copy)
            return 1;
        std::memcpy(copy, src, len);
    }
    // The old block goes only after the copy is complete, so src may be the very block that dst
    // already holds.
    InstrBlockFree(dst);
    *dst = copy;
    return 0;
}

int32_t InstrBlockCompare(const void *a, const void *b)
{
    uint32_t la = InstrBlockLength(a);
    uint32_t lb = InstrBlockLength(b);
    if (la != lb)
        return 1;
    if (la == 0)
        return 0;
    return std::memcmp(a, b, la) == 0 ? 0 : 1;
}

void InstrBlockDropEmpty(void **block)
{
    if (block && *block && InstrBlockLength(*block) <= 4)
        InstrBlockFree(block);
}

int32_t InstrWordRole(int32_t code, int32_t k)
{
    static const int8_t r3[] = {3};
    static const int8_t r3_17[] = {3, 17};
    static const int8_t r3_4_19[] = {3, 4, 19};
    static const int8_t r5[] = {5};
    static const int8_t r6[] = {6};
    static const int8_t r6_17[] = {6, 17};
    static const int8_t r15[] = {8, 7, 20, 18};
    static const int8_t r16[] = {9, 10, 20};
    static const int8_t r17[] = {11, 12, 21};
    static const int8_t r22[] = {15, 16, 13, 14};

    const int8_t *roles;
    int32_t n;
    switch (code) {
    case 1: case 2: case 20: case 21: roles = r3; n = 1; break;
    case 3: case 8: roles = r3_17; n = 2; break;
    case 4: case 5: case 9: case 10: case 11: case 12: case 18: case 19:
        roles = r3_4_19; n = 3; break;
    case 6: case 7: roles = r5; n = 1; break;
    case 13: roles = r6; n = 1; break;
    case 14: roles = r6_17; n = 2; break;
    case 15: roles = r15; n = 4; break;
    case 16: roles = r16; n = 3; break;
    case 17: roles = r17; n = 3; break;
    case 22: case 23: case 24: case 25: case 26: roles = r22; n = 4; break;
    default:
        // No valid instruction: every operand word is of the same kind.
        return k >= 0 ? 22 : 0;
    }
    return k >= 0 && k < n ? roles[k] : 0;
}

void InstrLoopInit(InstrWalkState *state, int32_t total_words, uint16_t version,
                   intptr_t user, InstrWalkCallback callback)
{
    state->code = 0;
    state->element_size = 0;
    state->instr_length = 0;
    state->version = version;
    state->start = 0;
    state->word_index = 0;
    state->total_words = total_words;
    state->step_state = 1;
    state->user = user;
    state->callback = callback;
    state->last_result = 0;
}

static int32_t next_role(const InstrWalkState *s)
{
    // Operands begin two words after the code word, and the role list repeats for each element.
    // Code 3 has 4-byte elements, so half is 2: word start + 2 has role 3, start + 3 role 17,
    // start + 4 role 3 again. An element size of 1 makes half 0, and k stays 0 to avoid a modulo
    // by zero.
    int32_t half = s->element_size / 2;
    int32_t k = half > 0 ? (s->word_index - s->start - 2) % half : 0;
    return InstrWordRole(s->code, k);
}

static void length_mismatch()
{
    std::fputs("InstrLoopNext: instruction code block length mismatch\n", stdout);
}

int32_t InstrLoopNext(InstrWalkState *s, const uint16_t *word)
{
    if (s->word_index >= s->total_words || s->step_state == 0)
        return 0;
    uint16_t w = *word;
    if (s->step_state == 1) {
        s->code = static_cast<int16_t>(w);
        s->element_size = JJRecordElementSize(s->code);
        s->last_result = s->callback(s->user, INSTR_ROLE_CODE, w);
        if (s->last_result != 0) {
            std::printf("InstrLoopNext: invalid instruction code %d\n", s->code);
            s->step_state = 0;
        } else {
            s->start = s->word_index;
            s->word_index++;
            s->step_state = 2;
        }
    } else if (s->step_state == 2) {
        s->instr_length = w;
        // The part after the 4-byte head must hold whole elements. Code 4 has 6-byte elements, so
        // length 16 passes with two of them, while 14 leaves 4 bytes over and ends the walk before
        // the callback sees the length.
        if (w < 4 || (w - 4) % s->element_size != 0) {
            length_mismatch();
            s->step_state = 0;
        } else {
            s->last_result = s->callback(s->user, INSTR_ROLE_LENGTH, w);
            if (s->last_result != 0) {
                length_mismatch();
                s->step_state = 0;
            } else {
                s->word_index++;
                // word_index has already advanced, so this is the role of the next word. A length
                // of 4 still yields a role, but the next call finds no operand bytes left and
                // returns to the code step.
                s->step_state = next_role(s);
            }
        }
    } else if (static_cast<int64_t>(s->word_index - s->start) * 2 < s->instr_length) {
        s->last_result = s->callback(s->user, s->step_state, w);
        if (s->last_result != 0) {
            s->step_state = 0;
        } else {
            s->word_index++;
            s->step_state = next_role(s);
        }
    } else {
        // Instruction used up: read the same word again as the next code.
        s->step_state = 1;
    }
    return s->word_index < s->total_words && s->step_state != 0 ? 1 : 0;
}

int32_t InstrWalk(const void *block, intptr_t user, InstrWalkCallback callback)
{
    uint32_t len = InstrBlockLength(block);
    // A null block gives total 0, so the first InstrLoopNext call ends the loop before any byte is
    // read.
    int32_t total = len >= 4 ? static_cast<int32_t>((len - 4) / 2) : 0;
    InstrWalkState state;
    InstrLoopInit(&state, total, INSTR_HOST_VERSION, user, callback);
    const unsigned char *bytes = static_cast<const unsigned char *>(block);
    for (;;) {
        uint16_t word = 0;
        // Only words inside the block are read; the block may be unaligned.
        if (state.word_index < state.total_words)
            std::memcpy(&word, bytes + 4 + 2 * static_cast<std::size_t>(state.word_index),
                        sizeof word);
        if (!InstrLoopNext(&state, &word))
            break;
    }
    return state.last_result;
}
