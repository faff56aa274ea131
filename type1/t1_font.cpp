// Type 1 font reader: loading, PFB joining, hexadecimal eexec parts and the
// decrypting parse that builds the subroutine and glyph tables.
#include "type1/t1_font.h"

#include <cstdio>
#include <cstring>

#include "outline/zyvmalloc.h"

namespace {

// The eexec part and each charstring use one cipher that differs only in its starting key. Both
// multiply and add with kC1 and kC2, and the key moves on with every cipher byte.
const uint16_t kEexecKey = 55665;
const uint16_t kCharKey = 4330;
const uint16_t kC1 = 52845;
const uint16_t kC2 = 22719;
const int kEexecLead = 4;
const int kDefaultLenIV = 4;
const int32_t kMaxLenIV = 64;
// Outside the accepted range of -1 to kMaxLenIV, so "not looked up yet" cannot be confused with a
// value given by the font.
const int32_t kUnknownLenIV = -2;
const int32_t kReadBlock = 16384;
const int32_t kCloseWindow = 600;

// The length test comes first, so memcmp stays inside avail. A short or negative avail simply
// gives false.
bool has_prefix(const unsigned char *p, int32_t avail, const char *text)
{
    int32_t n = static_cast<int32_t>(std::strlen(text));
    return avail >= n && std::memcmp(p, text, static_cast<size_t>(n)) == 0;
}

// Decimal in the manner of "%d": white space, optional sign, digits.
// Saturates instead of overflowing.  False when no digit follows.
bool read_decimal(const unsigned char *b, int32_t i, int32_t lim, int32_t *value)
{
    while (i < lim && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n' ||
                       b[i] == '\f' || b[i] == '\v'))
        ++i;
    bool neg = false;
    if (i < lim && (b[i] == '+' || b[i] == '-')) {
        neg = b[i] == '-';
        ++i;
    }
    if (i >= lim || b[i] < '0' || b[i] > '9')
        return false;
    int64_t v = 0;
    while (i < lim && b[i] >= '0' && b[i] <= '9') {
        // Once v reaches INT32_MAX it stops growing, but the remaining digits are still consumed.
        // The largest step, (INT32_MAX - 1) * 10 + 9, fits easily in 64 bits.
        if (v < INT32_MAX)
            v = v * 10 + (b[i] - '0');
        ++i;
    }
    if (v > INT32_MAX)
        v = INT32_MAX;
    *value = static_cast<int32_t>(neg ? -v : v);
    return true;
}

// The decimal that ends before position end, blanks between them skipped.
bool read_number_before(const unsigned char *b, int32_t end, int32_t *value)
{
    // With "/CharStrings 120 dict" and end at the "d", the blank is skipped, last lands just after
    // "120" and q walks back to the "1". If no digits stand there, read_decimal gets no digit
    // within its limit and the result is false.
    int32_t q = end;
    while (q > 0 && (b[q - 1] == ' ' || b[q - 1] == '\t' || b[q - 1] == '\r' ||
                     b[q - 1] == '\n' || b[q - 1] == '\f' || b[q - 1] == '\v'))
        --q;
    const int32_t last = q;
    while (q > 0 && b[q - 1] >= '0' && b[q - 1] <= '9')
        --q;
    if (q > 0 && (b[q - 1] == '+' || b[q - 1] == '-'))
        --q;
    return read_decimal(b, q, last, value);
}

// Last start q in [from, before - len] with b[q .. q+len) == text; -1 when none.
int32_t find_backwards(const unsigned char *b, int32_t before, const char *text,
                       int32_t from = 0)
{
    int32_t n = static_cast<int32_t>(std::strlen(text));
    // When text does not fit between from and before, the start value is already below from, so
    // the loop does not run and the result is -1.
    for (int32_t q = before - n; q >= from; --q)
        if (std::memcmp(b + q, text, static_cast<size_t>(n)) == 0)
            return q;
    return -1;
}

// find_token over the buffer, bounded by its length as well as the first NUL.
bool buffer_has_token(const unsigned char *b, int32_t len, const char *token)
{
    int32_t n = static_cast<int32_t>(std::strlen(token));
    // Decrypted charstrings and still encrypted bytes may contain NULs, so the search covers just
    // the text ahead of the first one.
    int32_t text_len = 0;
    while (text_len < len && b[text_len] != 0)
        ++text_len;
    for (int32_t i = 0; i + n < text_len; ++i)
        if (std::memcmp(b + i, token, static_cast<size_t>(n)) == 0)
            return true;
    return false;
}

// Progress through one set of entries. In a hires font the first set is counted off in kSkipping,
// kAwaiting means the next entry opens a new set with its own count, and kLoaded means entries are
// being stored. Other fonts go from kNone straight to kLoaded.
enum BlockState { kNone, kSkipping, kAwaiting, kLoaded };

struct Block {
    BlockState state = kNone;
    int32_t skip_left = 0;
    int32_t declared = 0;
    int32_t stored = 0;
};

// Decrypts the buffer in place. The key r depends on the cipher bytes seen so far, so each byte of
// a part must pass through eexec exactly once and in order; skipping one garbles what follows.
struct Scanner {
    unsigned char *b;
    uint16_t r; // eexec key

    unsigned char eexec(int32_t i, bool store)
    {
        // The cipher byte is saved before the plain one overwrites it, because the key update
        // needs the cipher byte. With the starting key 55665 (0xD971), a first byte of 0xD9
        // decrypts to 0.
        unsigned char c = b[i];
        unsigned char p = static_cast<unsigned char>(c ^ (r >> 8));
        // The uint32_t cast keeps the product unsigned: its maximum, (255 + 65535) * 52845, is
        // about 3.48e9, too large for a signed int but below 2^32.
        r = static_cast<uint16_t>((uint32_t(c) + r) * kC1 + kC2);
        if (store)
            b[i] = p;
        return p;
    }
    // Both layers in place over [from, from + n); r2 is the charstring key.
    // Without charstring encryption (lenIV -1) only the eexec layer.
    void both(int32_t from, int32_t n, uint16_t &r2, bool encrypted)
    {
        for (int32_t i = from; i < from + n; ++i) {
            // The eexec layer is the outer one and comes off first. Its output p is the charstring
            // cipher byte, so r2 is advanced with p and not with the final plain byte.
            unsigned char p = eexec(i, true);
            if (!encrypted)
                continue;
            b[i] = static_cast<unsigned char>(p ^ (r2 >> 8));
            r2 = static_cast<uint16_t>((uint32_t(p) + r2) * kC1 + kC2);
        }
    }
};

} // namespace

// Joins the segments of a PFB file by moving their data down over the 6-byte headers. Gives 0 when
// the joining succeeds or the buffer is not such a file, and 1 when the segment chain is broken or
// cut short.
int t1_check_format(unsigned char *b, int32_t length)
{
    if (!b || length < 8 || b[0] != 0x80)
        return 0;
    const unsigned char *t = b + 6;
    int32_t avail = length - 6;
    if (!has_prefix(t, avail, "%!PS-AdobeFont") && !has_prefix(t, avail, "%!FontType1") &&
        !has_prefix(t, avail, "%!"))
        return 0;
    int64_t pos = 0;
    int64_t write = 0;
    for (;;) {
        if (pos >= length || b[pos] != 0x80)
            return 1;
        if (pos + 1 >= length)
            return 1;
        int type = b[pos + 1];
        // Another type, such as the end marker 3, finishes the chain successfully. The joined
        // length is not reported, so bytes beyond write keep their former contents and the
        // caller's length stays as it was.
        if (type != 1 && type != 2)
            return 0;
        if (pos + 6 > length)
            return 1;
        uint32_t n = static_cast<uint32_t>(b[pos + 2]) | static_cast<uint32_t>(b[pos + 3]) << 8 |
                     static_cast<uint32_t>(b[pos + 4]) << 16 |
                     static_cast<uint32_t>(b[pos + 5]) << 24;
        // Computed in 64 bits because n can be close to 2^32. Reaching length is an error too,
        // since another segment header must follow the data.
        int64_t next = pos + 6 + static_cast<int64_t>(n);
        if (next >= length)
            return 1;
        // Source and target may overlap, hence memmove. For segments of 100 and 50 bytes, the
        // first moves from 6 to 0 and the second from 112 to 100, leaving write at 150 and pos at
        // 162.
        std::memmove(b + write, b + pos + 6, n);
        write += n;
        pos = next;
    }
}

int t1_load_file(const t1_source *source, unsigned char **buffer, int32_t *length,
                 mem_pool *pool)
{
    *buffer = nullptr;
    *length = 0;
    if (!source)
        return T1_LOAD_OPEN;
    unsigned char *buf = nullptr;
    int32_t size = 0;
    // A nonempty path takes precedence; the memory block is used when there is none. Either way
    // the font ends up in a new buffer that the parser may modify.
    if (!source->path || !source->path[0]) {
        if (!source->data || source->length < T1_MIN_FILE_SIZE)
            return T1_LOAD_TOO_SHORT;
        // Leaves room for the extra byte, so that size + 1 still fits in an int32_t.
        if (source->length > INT32_MAX - 1)
            return T1_LOAD_NOMEM;
        size = source->length;
        buf = static_cast<unsigned char *>(mem_pool_or_heap(pool, static_cast<size_t>(size) + 1));
        if (!buf)
            return T1_LOAD_NOMEM;
        std::memcpy(buf, source->data, static_cast<size_t>(size));
    } else {
        FILE *fp = std::fopen(source->path, "rb");
        if (!fp)
            return T1_LOAD_OPEN;
        // A failed seek passes on the C library's own result, so callers must treat any nonzero
        // value as an error, not just the T1_LOAD codes.
        int rc = std::fseek(fp, 0, SEEK_END);
        if (rc != 0) {
            std::fclose(fp);
            return rc;
        }
        long end = std::ftell(fp);
        rc = std::fseek(fp, 0, SEEK_SET);
        if (rc != 0 || end < 0) {
            std::fclose(fp);
            return rc != 0 ? rc : -1;
        }
        if (end < T1_MIN_FILE_SIZE) {
            std::fclose(fp);
            return T1_LOAD_TOO_SHORT;
        }
        if (end > INT32_MAX - 1) {
            std::fclose(fp);
            return T1_LOAD_NOMEM;
        }
        size = static_cast<int32_t>(end);
        buf = static_cast<unsigned char *>(mem_pool_or_heap(pool, static_cast<size_t>(size) + 1));
        if (!buf) {
            std::fclose(fp);
            return T1_LOAD_NOMEM;
        }
        *buffer = buf;
        *length = size + 1;
        // *buffer and *length are already set, so after a failed read or close the caller still
        // holds the buffer. A file of 40000 bytes is read as 2 blocks of 16384 and a rest of 7232.
        size_t blocks = static_cast<size_t>(size / kReadBlock);
        size_t rest = static_cast<size_t>(size % kReadBlock);
        if (blocks > 0 && std::fread(buf, kReadBlock, blocks, fp) != blocks) {
            std::fclose(fp);
            return T1_LOAD_READ_BLOCK;
        }
        if (rest > 0 && std::fread(buf + blocks * kReadBlock, rest, 1, fp) != 1) {
            std::fclose(fp);
            return T1_LOAD_READ_REST;
        }
        if (std::fclose(fp) != 0)
            return T1_LOAD_CLOSE;
    }
    *buffer = buf;
    *length = size + 1;
    // A broken segment chain is reported with the same code as a file that cannot be opened, but
    // here *buffer is set.
    return t1_check_format(buf, size) ? T1_LOAD_OPEN : 0;
}

// Turns a hexadecimal eexec part into bytes in place. Data that does not start with four hex
// digits in a row, after optional white space, is taken as binary and left alone with *new_length
// = len. An error can leave s partly converted.
int t1_pfa_to_binary(unsigned char *s, int32_t len, int32_t *new_length)
{
    enum { kSkip = 16, kInvalid = 17 };
    unsigned char table[256];
    // Digits map to 0..15, white space to 16 and everything else to 17, so a single comparison
    // with kSkip rejects both kinds of non-digit.
    for (int i = 0; i < 256; ++i)
        table[i] = kInvalid;
    for (int i = 0; i < 10; ++i)
        table['0' + i] = static_cast<unsigned char>(i);
    for (int i = 0; i < 6; ++i) {
        table['a' + i] = static_cast<unsigned char>(10 + i);
        table['A' + i] = static_cast<unsigned char>(10 + i);
    }
    for (const char *w = " \t\n\f\r"; *w; ++w)
        table[static_cast<unsigned char>(*w)] = kSkip;

    *new_length = len;
    int32_t i = 0;
    while (i < len && table[s[i]] == kSkip)
        ++i;
    if (len - i < 4)
        return 0;
    for (int k = 0; k < 4; ++k)
        if (table[s[i + k]] >= kSkip)
            return 0;

    int32_t w = 0;
    int hi = -1;
    int32_t zeros = 0;
    // Two digits make one byte, so w never overtakes the read position r. hi holds the first digit
    // of a pair, or -1 between pairs, and zeros counts consecutive 0 digits across white space.
    for (int32_t r = 0; r < len; ++r) {
        unsigned char c = s[r];
        unsigned char t = table[c];
        if (t == kSkip)
            continue;
        if (t == kInvalid)
            return T1_HEX_INVALID;
        // Tested before the digit is used, because "c" is itself a hex digit. With 1000 digits of
        // data and 512 zeros, w is 756; it goes back to 500, the zeros are written as text at
        // 500..1011, and the remaining text follows at 1012.
        if (c == 'c' && zeros >= 512) {
            // Trailer: the zero bytes go back to text, then the rest as is.
            w = w >= 256 ? w - 256 : 0;
            std::memset(s + w, '0', 512);
            w += 512;
            std::memmove(s + w, s + r, static_cast<size_t>(len - r));
            w += len - r;
            *new_length = w;
            return 0;
        }
        if (hi < 0) {
            hi = t;
        } else {
            s[w++] = static_cast<unsigned char>(hi << 4 | t);
            hi = -1;
        }
        zeros = t == 0 ? zeros + 1 : 0;
    }
    // Running out of input without meeting the zeros and the "c" after them counts as an error,
    // even if every digit was valid.
    return T1_HEX_INVALID;
}

// Decrypts b in place and stores pointers into it. The buffer must therefore outlive the font's
// tables, and it cannot be parsed a second time, even after an error.
int t1_parse_private(unsigned char *b, int32_t length, t1_font *font, int16_t *count,
                     mem_pool *pool)
{
    if (count)
        *count = 0;
    if (!b || length <= 1 || !font)
        return 0;
    // The last byte is the text terminator that find_token and the matrix
    // reader stop at: no eexec part may reach it, so decryption never turns
    // it into a character.
    const int32_t L = length - 1;

    // These live outside the loop, so skipping, counts and lenIV carry over when the font has more
    // than one eexec part.
    Block sub, gly;
    bool hires = false;
    int32_t dotted = 0;
    int32_t pos = 0;
    int32_t len_iv = kUnknownLenIV;

    for (;;) {
        // Find "eexec"; NULs in the clear text become blanks.
        int k = 0;
        // k is the number of letters matched so far. Blanking NULs matters later, because
        // buffer_has_token stops at the first one.
        while (pos < L && k < 5) {
            if (b[pos] == "eexec"[k]) {
                ++k;
                ++pos;
            } else {
                k = 0;
                ++pos;
                if (pos < L && b[pos] == 0)
                    b[pos] = ' ';
            }
        }
        if (k < 5)
            break;
        if (pos < L && (b[pos] == '\r' || b[pos] == '\n'))
            ++pos;
        int32_t newlen = 0;
        // For binary data newlen covers everything up to L. For hexadecimal data it covers the
        // bytes plus the restored zeros and trailing text.
        int rc = t1_pfa_to_binary(b + pos, L - pos, &newlen);
        if (rc)
            return rc;
        const int32_t end = pos + newlen;

        // Each eexec part starts again from the initial key. The four lead bytes advance the key
        // but are not text, so text_start lies behind them and limits the backward looks.
        Scanner sc{b, kEexecKey};
        for (int i = 0; i < kEexecLead && pos < end; ++i)
            sc.eexec(pos++, false);
        const int32_t text_start = pos;
        int32_t line = pos;
        int cf = 0;

        while (pos < end) {
            const int32_t at = pos;
            unsigned char p = sc.eexec(pos++, true);
            if (p == '\r' || p == '\n')
                line = pos;

            // "closefile" is looked for near the end of the part only. The window has to reach
            // back over the trailer, which in a converted part includes 512 zero digits.
            if (at >= end - kCloseWindow) {
                if (p == "closefile"[cf]) {
                    ++cf;
                } else {
                    // "c" occurs in the word just once, as its first letter, so a mismatch can
                    // restart only at 1 or 0.
                    cf = p == 'c' ? 1 : 0;
                }
                if (cf == 9) {
                    // The byte after the token is still encrypted, so a line end replaces it. The
                    // scan then moves to the next "0" and the outer loop looks for another "eexec"
                    // from there.
                    if (pos < L)
                        b[pos] = '\r';
                    while (pos < L && b[pos] != '0')
                        ++pos;
                    break;
                }
            }

            // Looks for a two-character token such as "RD" or "-|" with a blank before it. In "dup
            // 5 23 RD ", at is the "D", at - 1 the "R" and at - 3 the "3" of the byte count.
            if ((p != 'D' && p != '|') || at - 2 < text_start)
                continue;
            unsigned char p1 = b[at - 1];
            if ((p1 != 'R' && p1 != '-' && p1 != 'V') || b[at - 2] != ' ')
                continue;

            // Byte count: the number ending just before the blank.
            int32_t q = at - 3;
            if (q < text_start || b[q] == ' ')
                return T1_PARSE_NO_COUNT;
            while (q > text_start && b[q - 1] != ' ')
                --q;
            int32_t n = 0;
            if (!read_decimal(b, q, at - 2, &n))
                return T1_PARSE_NO_COUNT;
            // Looked up once, at the first entry, and then kept for the whole font. The search
            // ends at that entry's line and so does not run through charstring data.
            if (len_iv == kUnknownLenIV) {
                // Fonts that store charstrings in clear (-1) or without lead
                // bytes (0) say so before their first entry; 4 otherwise.
                int32_t v = kDefaultLenIV;
                int32_t s = find_backwards(b, line, "/lenIV", text_start);
                if (s < 0 || !read_decimal(b, s + 6, at, &v) || v < -1 || v > kMaxLenIV)
                    v = kDefaultLenIV;
                len_iv = v;
            }
            const int32_t lead = len_iv < 0 ? 0 : len_iv;
            const bool encrypted = len_iv >= 0;
            // n includes the lead bytes, so 23 with a lenIV of 4 leaves 19 bytes of data. The test
            // also rejects negative counts and, allowing 1 for the blank, keeps decryption from
            // running past end.
            if (n < lead || n > end - pos - 1)
                return T1_PARSE_BAD_LENGTH;

            // The blank is not needed, but the eexec key has to advance over it. The lead bytes
            // below are decrypted for the same reason, to bring r2 to its state at the first data
            // byte.
            sc.eexec(pos++, true); // the blank after the token
            uint16_t r2 = kCharKey;
            sc.both(pos, lead, r2, encrypted);
            pos += lead;
            const int32_t data_len = n - lead;

            const unsigned char *ls = b + line;
            const int32_t lavail = at - line;
            // The start of the line tells the kind of entry: "dup" for a subroutine, "/" for a
            // glyph. The data is then decrypted in one go, so its bytes are not examined for line
            // ends or tokens.
            if (has_prefix(ls, lavail, "dup ") || has_prefix(ls, lavail, " dup ")) {
                if (sub.state == kNone || sub.state == kAwaiting) {
                    // hires is decided here, when a set of subroutines opens; the glyph branch
                    // relies on it to choose its count and whether to skip a set.
                    if (buffer_has_token(b, L, "hires"))
                        hires = true;
                    int32_t s = find_backwards(b, line, "/Subrs ");
                    int32_t c = 0;
                    if (s < 0 || !read_decimal(b, s + 7, L, &c))
                        return T1_PARSE_SUBRS_UNREADABLE;
                    // The cast makes a negative count huge, so one comparison covers both ends of
                    // the range.
                    if (c == 0 || static_cast<uint32_t>(c) > T1_MAX_COUNT)
                        return T1_PARSE_SUBRS_RANGE;
                    sub.declared = c;
                    if (hires && sub.state == kNone) {
                        sub.state = kSkipping;
                        sub.skip_left = c;
                    } else {
                        // subr_count can be larger than the declared count: "/Subrs 1" gives three
                        // slots, but a map of one number and at most one stored entry.
                        int32_t slots = c < 3 ? 3 : c;
                        // The number map follows the entries in the same block.
                        const size_t table = sizeof(t1_subr) * static_cast<size_t>(slots);
                        font->subrs = static_cast<t1_subr *>(
                            mem_pool_or_heap(pool, table + sizeof(int32_t) * static_cast<size_t>(c)));
                        if (!font->subrs)
                            return T1_PARSE_NOMEM_SUBRS;
                        font->subr_count = slots;
                        font->subr_first = reinterpret_cast<int32_t *>(
                            reinterpret_cast<unsigned char *>(font->subrs) + table);
                        font->subr_first_count = c;
                        sub.state = kLoaded;
                        sub.stored = 0;
                    }
                }
                int32_t number = 0;
                int32_t after = line + (ls[0] == ' ' ? 5 : 4);
                if (!read_decimal(b, after, at, &number) || number < 0 ||
                    number >= sub.declared)
                    return T1_PARSE_BAD_SUBR_NUMBER;
                if (sub.state == kSkipping) {
                    // With a count of 2, the opening entry lowers skip_left to 1 and the next one
                    // to 0. The third entry then finds kAwaiting and opens the set to be stored.
                    if (--sub.skip_left <= 0)
                        sub.state = kAwaiting;
                } else if (sub.stored < sub.declared) {
                    // Entries are kept in file order, not by number, and any beyond the declared
                    // count are decrypted but not stored.
                    t1_subr &e = font->subrs[sub.stored++];
                    e.data = b + pos;
                    e.number = number;
                    e.length = data_len;
                    // The map holds the position plus 1, with 0 meaning no entry, so it must start
                    // out zeroed. Number 7 stored as the fifth entry gives subr_first[7] = 5; a
                    // later duplicate does not replace it.
                    if (number < font->subr_first_count && font->subr_first[number] == 0)
                        font->subr_first[number] = sub.stored;
                }
                // Skipped and surplus entries are decrypted as well, which keeps the eexec key in
                // step and moves pos past their data.
                sc.both(pos, data_len, r2, encrypted);
                pos += data_len;
            } else if (lavail > 0 && ls[0] == '/') {
                if (gly.state == kNone || gly.state == kAwaiting) {
                    int32_t s = -1;
                    int32_t c = 0;
                    bool ok;
                    if (hires) {
                        // The count is the number before "dict", however
                        // many digits it has.
                        s = find_backwards(b, line, "dict");
                        ok = s >= 0 && read_number_before(b, s, &c);
                    } else {
                        s = find_backwards(b, line, "/CharStrings ");
                        ok = s >= 0 && read_decimal(b, s + 13, L, &c);
                    }
                    if (!ok)
                        return T1_PARSE_GLYPHS_UNREADABLE;
                    if (c == 0 || static_cast<uint32_t>(c) > T1_MAX_COUNT)
                        return T1_PARSE_GLYPHS_RANGE;
                    gly.declared = c;
                    if (hires && gly.state == kNone) {
                        gly.state = kSkipping;
                        gly.skip_left = c;
                    } else {
                        // The code map follows the entries in the same block.
                        const size_t table = sizeof(t1_glyph) * static_cast<size_t>(c);
                        font->glyphs = static_cast<t1_glyph *>(
                            mem_pool_or_heap(pool, table + sizeof(int32_t) * T1_CODE_SLOTS));
                        if (!font->glyphs)
                            return T1_PARSE_NOMEM_GLYPHS;
                        font->glyph_first = reinterpret_cast<int32_t *>(
                            reinterpret_cast<unsigned char *>(font->glyphs) + table);
                        font->glyph_count = c;
                        font->extra_names = static_cast<char *>(
                            mem_pool_or_heap(pool, T1_EXTRA_NAMES * T1_NAME_SIZE));
                        if (!font->extra_names)
                            return T1_PARSE_NOMEM_NAMES;
                        gly.state = kLoaded;
                        gly.stored = 0;
                        dotted = 0;
                        // Starts at the declared count and is lowered for each dotted name met
                        // below.
                        font->named_glyph_count = static_cast<int16_t>(c);
                    }
                }
                // Names with a leading dot, such as ".notdef", get no glyph record. With 229
                // declared and one of them found, named_glyph_count becomes 228.
                bool is_dotted = lavail > 1 && ls[1] == '.';
                if (gly.state == kSkipping) {
                    if (--gly.skip_left <= 0)
                        gly.state = kAwaiting;
                } else if (is_dotted) {
                    ++dotted;
                    int32_t named = gly.declared - dotted;
                    font->named_glyph_count = static_cast<int16_t>(named < 0 ? 0 : named);
                } else if (gly.stored < gly.declared) {
                    t1_glyph &g = font->glyphs[gly.stored];
                    int32_t nlen = 0;
                    // The name runs from after the slash to the first blank, with at most 255
                    // characters examined. Longer names are cut to T1_NAME_SIZE - 1, and the code
                    // lookup below sees the cut name.
                    int32_t lim = lavail - 1 < 255 ? lavail - 1 : 255;
                    while (nlen < lim && ls[1 + nlen] != ' ')
                        ++nlen;
                    int32_t keep = nlen < T1_NAME_SIZE - 1 ? nlen : T1_NAME_SIZE - 1;
                    std::memcpy(g.name, ls + 1, static_cast<size_t>(keep));
                    g.name[keep] = 0;
                    g.data = b + pos;
                    g.length = data_len;
                    g.flag = 1;
                    g.std_code = t1_std_code(g.name);
                    // Updated with every record, so an error further on leaves a count that
                    // matches the records filled in.
                    font->stored_glyph_count = static_cast<int16_t>(++gly.stored);
                    // Codes are shifted by one so that -1 gets slot 0, and values are positions
                    // plus 1 so that 0 means empty. Code 65 on the third stored glyph gives
                    // glyph_first[66] = 3, and the first glyph with a code keeps the slot.
                    if (g.std_code >= -1 && g.std_code + 1 < T1_CODE_SLOTS &&
                        font->glyph_first[g.std_code + 1] == 0)
                        font->glyph_first[g.std_code + 1] = gly.stored;
                }
                if (!is_dotted) {
                    sc.both(pos, data_len, r2, encrypted);
                    pos += data_len;
                }
            }
        }
    }
    // Reached when no further "eexec" is found. A buffer without any therefore also gives 0, with
    // neither table set up.
    font->extra_name_count = 0;
    return 0;
}
