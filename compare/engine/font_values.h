// Font-level values and the stem pairs of subroutines, read from a decrypted
// Type 1 font buffer.
#ifndef GW_COMPARE_ENGINE_FONT_VALUES_H
#define GW_COMPARE_ENGINE_FONT_VALUES_H

#include <cstdint>

#include "outline/mem_pool.h"
#include "type1/t1_charstring.h"

// Numbers of a font-level keyword ("/BlueValues", with its slash): 0 when
// values were read, 1 otherwise.  At most capacity values are stored and
// *count never exceeds it; more prints "GetVals buffer Overflow !" on stderr.
int GetVals(const char *data, int32_t length, const char *keyword, int32_t *values,
            int32_t capacity, int32_t *count);

// Appends the hstem and vstem pairs of one decrypted charstring to entry's
// two lists (the entry starts zero-filled).  0, or 100 when memory ran out
// (the entry keeps what it had).  The lists come from pool when one is given
// (and go with it), else from the heap.
int decodeGlyphEntry(const uint8_t *bytes, int32_t length, ssi_entry *entry,
                     mem_pool *pool = nullptr);

#endif
