// Tags and fixed-point values of TrueType tables.  Tags are taken apart by
// the arithmetic significance of their bytes, so the host's byte order does
// not matter.
#include "fontfiles/truetype/tt_tags.h"

#include <cmath>

namespace {

// Converts tags between integers and characters, and 16.16 and 2.14 numbers to and from double.
// The tag functions share byte_at and pack, which both take character 0 as the most significant
// byte, so splitting, joining, comparing and testing agree on the order. Conversion from double
// clamps before it scales, and the 2.14 form is derived from the 16.16 result. Nothing here keeps
// state; output buffers belong to the caller.
const double kFixedMin = -32768.0;
// Times 65536 this is 2147483647, the largest int32_t, so a clamped value still fits the cast in
// ttDoubleToFixed.
const double kFixedMax = 32767.99998474121;
const double kF2Dot14Min = -2.0;
const double kF2Dot14Max = 1.99993896484375;

unsigned char byte_at(uint32_t tag, int i, int n)
{
    // Character 0 of 4 needs a shift by 24, character 3 a shift by 0; the cast drops the higher
    // characters.
    return static_cast<unsigned char>(tag >> (8 * (n - 1 - i)));
}

uint32_t pack(const char *chars, int n)
{
    uint32_t tag = 0;
    for (int i = 0; i < n; ++i)
        tag = (tag << 8) | static_cast<unsigned char>(chars[i]);
    return tag;
}

uint32_t pack_padded(const char *text, int n)
{
    // Starting from blanks means a short text needs no separate padding step: "ab" with n = 4
    // packs to 0x61622020. n must not exceed 4.
    char chars[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; text && i < n && text[i]; ++i)
        chars[i] = text[i];
    return pack(chars, n);
}

double clamp(double x, double lo, double hi)
{
    return x < lo ? lo : (x > hi ? hi : x);
}

bool printable(unsigned char c)
{
    return c >= 0x20 && c <= 0x7E;
}

bool upper(unsigned char c)
{
    return c >= 'A' && c <= 'Z';
}

}  // namespace

void ttTag2ToChars(uint16_t tag, char *chars)
{
    for (int i = 0; i < 2; ++i)
        chars[i] = static_cast<char>(byte_at(tag, i, 2));
}

void ttTag4ToChars(uint32_t tag, char *chars)
{
    for (int i = 0; i < 4; ++i)
        chars[i] = static_cast<char>(byte_at(tag, i, 4));
}

char *ttTag2ToString(uint16_t tag, char *buffer)
{
    ttTag2ToChars(tag, buffer);
    buffer[2] = '\0';
    return buffer;
}

char *ttTag4ToString(uint32_t tag, char *buffer)
{
    ttTag4ToChars(tag, buffer);
    buffer[4] = '\0';
    return buffer;
}

uint16_t ttCharsToTag2(const char *chars)
{
    return static_cast<uint16_t>(pack(chars, 2));
}

// Reads exactly four bytes and keeps a zero among them, whereas ttStringToTag4 stops at a zero and
// pads.
uint32_t ttCharsToTag4(const char *chars)
{
    return pack(chars, 4);
}

uint16_t ttStringToTag2(const char *text)
{
    return static_cast<uint16_t>(pack_padded(text, 2));
}

uint32_t ttStringToTag4(const char *text)
{
    return pack_padded(text, 4);
}

double ttF2Dot14ToDouble(int32_t value)
{
    // Going through int16_t restores the sign from bit 15 whatever the upper half holds: 0xC000
    // becomes -16384, hence -1.0.
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)) / 16384.0;
}

double ttFixedToDouble(int32_t value)
{
    return value / 65536.0;
}

int32_t ttDoubleToFixed(double x)
{
    // NaN has no nearest end; it is taken as 0.
    if (std::isnan(x))
        return 0;
    return static_cast<int32_t>(std::round(clamp(x, kFixedMin, kFixedMax) * 65536.0));
}

int32_t ttDoubleToF2Dot14(double x)
{
    if (std::isnan(x))
        return 0;
    int32_t fixed = ttDoubleToFixed(clamp(x, kF2Dot14Min, kF2Dot14Max));
    // Arithmetic shift: floor division by 4.
    int32_t sum = fixed + 2;
    // With the 2 added, floor division rounds to nearest with halves going up: Fixed -6 gives -(7
    // / 4) = -1, and Fixed -7 gives -(8 / 4) = -2. Plain division would truncate negative sums
    // toward zero.
    return sum >= 0 ? sum / 4 : -((-sum + 3) / 4);
}

uint32_t ttTag4ToLower(uint32_t tag)
{
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned char c = byte_at(tag, i, 4);
        out = (out << 8) | (upper(c) ? c + 32u : c);
    }
    return out;
}

int32_t ttTag4Compare(uint32_t a, uint32_t b, int32_t ignore_case)
{
    if (a == b)
        return 0;
    for (int i = 0; i < 4; ++i) {
        int ca = byte_at(a, i, 4), cb = byte_at(b, i, 4);
        if (ca == cb)
            continue;
        if (ignore_case) {
            bool ua = upper(static_cast<unsigned char>(ca));
            bool ub = upper(static_cast<unsigned char>(cb));
            bool lower_a = ca >= 'a' && ca <= 'z';
            bool lower_b = cb >= 'a' && cb <= 'z';
            // Two letters of the same case already order properly by their raw bytes, so folding
            // is kept for mixed pairs: 'B' against 'a' gives 98 - 97 = 1 instead of 66 - 97 = -31.
            if ((ua && lower_b) || (ub && lower_a)) {
                int la = ua ? ca + 32 : ca;
                int lb = ub ? cb + 32 : cb;
                if (la == lb)
                    return ua ? 1 : -1;
                return la - lb;
            }
        }
        return ca - cb;
    }
    return 0;
}

int32_t ttIsPrintable1(uint32_t c)
{
    return printable(static_cast<unsigned char>(c & 0xFF)) ? 1 : 0;
}

int32_t ttIsPrintable2(uint16_t tag)
{
    return printable(byte_at(tag, 0, 2)) && printable(byte_at(tag, 1, 2)) ? 1 : 0;
}

int32_t ttIsPrintable4(uint32_t tag)
{
    for (int i = 0; i < 4; ++i)
        if (!printable(byte_at(tag, i, 4)))
            return 0;
    return 1;
}
