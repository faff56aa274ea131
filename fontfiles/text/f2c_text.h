// The three blank-padded text routines of the f2c run-time library.  Its own
// header is not used: it defines macros (abs, min, max, ...) that break C++
// code, and its integer types are not the 32-bit ones the library was built
// with here.  Lengths are 32-bit, as in the library (checked with nm and the
// disassembly of s_cmp, s_copy and s_cat).
#pragma once

#include <cstdint>

extern "C" {
// a (length la) against b (length lb), the shorter padded with blanks:
// negative, 0 or positive.
int32_t s_cmp(const char *a, const char *b, int32_t la, int32_t lb);
// b (length lb) into a (length la), blank-padded or cut.
void s_copy(char *a, const char *b, int32_t la, int32_t lb);
// The *np texts parts[i] (lengths[i]) one after another into dst (length
// dst_length), blank-padded or cut.
void s_cat(char *dst, const char **parts, const int32_t *lengths, const int32_t *np,
           int32_t dst_length);
}
