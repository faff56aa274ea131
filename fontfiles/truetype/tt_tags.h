// TrueType/OpenType value forms: 2- and 4-character tags (first character in
// the most significant byte) and the fixed-point forms F2Dot14 (2.14) and
// Fixed (16.16), to and from the host's forms.
#pragma once

#include <cstdint>

void ttTag2ToChars(uint16_t tag, char *chars);
void ttTag4ToChars(uint32_t tag, char *chars);
char *ttTag2ToString(uint16_t tag, char *buffer);  // at least 3 bytes
char *ttTag4ToString(uint32_t tag, char *buffer);  // at least 5 bytes
uint16_t ttCharsToTag2(const char *chars);
uint32_t ttCharsToTag4(const char *chars);
// At most 2 (4) characters of the text, blank-padded; null or empty gives
// blanks only.
uint16_t ttStringToTag2(const char *text);
uint32_t ttStringToTag4(const char *text);

double ttF2Dot14ToDouble(int32_t value);
double ttFixedToDouble(int32_t value);
// Clamped into range, then to the nearest unit, halves away from zero.
int32_t ttDoubleToFixed(double x);
// Through Fixed: (Fixed + 2) >> 2; the result lies in -32768..32767.
int32_t ttDoubleToF2Dot14(double x);

uint32_t ttTag4ToLower(uint32_t tag);
// 0 when equal, else the difference of the first differing bytes (first
// minus second, unsigned).  With ignore_case, letters that differ only in
// case compare equal up to a final 1 (upper case in a) or -1 (in b).
int32_t ttTag4Compare(uint32_t a, uint32_t b, int32_t ignore_case);
int32_t ttIsPrintable1(uint32_t c);
int32_t ttIsPrintable2(uint16_t tag);
int32_t ttIsPrintable4(uint32_t tag);
