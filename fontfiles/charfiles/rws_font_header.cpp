// Font header values of both file kinds: one list of values read from and
// written to a block file header or a JJ file's metrics, font head and
// SCAL table; the header of a new block file; copying between fonts.
#include "fontfiles/charfiles/blk_file.h"
#include "fontfiles/text/f2c_text.h"
#include "fontfiles/charfiles/jj_char_codec.h"
#include "fontfiles/charfiles/rws_font.h"

#include <cctype>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Reads and writes the font-wide values of a block file header or a JJ file through one struct,
// Values. rws_font_header loads the set with values_of, then either hands out the ones asked for
// or changes them and stores the set back, so values the caller leaves out keep what they were.
// Without a usable header, reading gives the defaults of Values and writing does nothing.
// rws_font_copy_header moves the set from one font to another, scaled to new units, and between
// two JJ files adds data that rws_font_header does not carry. Changes are made in the handle's
// memory, not on disk.
enum { FILE_NAME_BYTE = 6, FILE_NAME_WIDTH = 14, FONT_NAME_BYTE = 20, FONT_NAME_WIDTH = 78,
       TYPE_BYTE = 98, SC_WORDS = 7 };

// The default lines are 2/3, 1/2 and 1/4 of the 15000 units. Each text has one byte more than its
// field in the file, for the closing zero.
struct Values {
    int32_t word3 = 0;
    char file[FILE_NAME_WIDTH + 1] = "";
    char font[FONT_NAME_WIDTH + 1] = "";
    char type[3] = "";
    int32_t created[3] = {0, 0, 0};
    int32_t modified[3] = {0, 0, 0};
    int32_t word58 = 1, count = 0, line1 = 10000, units = 15000, line2 = 7500, line3 = 3750;
    int32_t word64 = 0, word65 = 0, tenths_word = 0, word67 = 12, word68 = 0;
    int32_t sc[SC_WORDS] = {0, 0, 0, 0, 0, 0, 0};  // words 69..75
    bool has_sc = false;
};

// The texts lie at byte offsets within the 16-bit words, end to end: 14 bytes from 6, 78 from 20
// and the type code at 98.
char *bytes(int16_t *h)
{
    return reinterpret_cast<char *>(h);
}

bool is_sc(const char *type)
{
    return std::tolower((unsigned char)type[0]) == 's' &&
           std::tolower((unsigned char)type[1]) == 'c';
}

// The second header part must hold 19 words before the "sc" values are used.
bool block_has_sc(int16_t *h)
{
    return is_sc(bytes(h) + TYPE_BYTE) && h[BLK_H_PART2] == 19 && blk_u16(h, 0) >= 75;
}

Values load_block(int16_t *h)
{
    Values v;
    v.word3 = h[BLK_H_WORD3];
    rws_text_trim(bytes(h) + FILE_NAME_BYTE, v.file, FILE_NAME_WIDTH);
    rws_text_trim(bytes(h) + FONT_NAME_BYTE, v.font, FONT_NAME_WIDTH);
    rws_text_trim(bytes(h) + TYPE_BYTE, v.type, 2);
    for (int i = 0; i < 3; ++i) {
        v.created[i] = h[BLK_H_CREATED + i];
        v.modified[i] = h[BLK_H_MODIFIED + i];
    }
    v.word58 = h[BLK_H_WORD58];
    v.count = h[BLK_H_CHAR_COUNT];
    v.line1 = h[BLK_H_LINE1];
    v.units = h[BLK_H_UNITS];
    v.line2 = h[BLK_H_LINE2];
    v.line3 = h[BLK_H_LINE3];
    v.word64 = h[BLK_H_WORD64];
    v.word65 = h[BLK_H_WORD65];
    v.tenths_word = h[BLK_H_TENTHS];
    v.word67 = h[BLK_H_WORD67];
    v.word68 = h[BLK_H_WORD68];
    v.has_sc = block_has_sc(h);
    if (v.has_sc)
        for (int i = 0; i < SC_WORDS; ++i)
            v.sc[i] = h[BLK_H_SC + i];
    return v;
}

void store_block(int16_t *h, const Values &v)
{
    h[BLK_H_WORD3] = (int16_t)v.word3;
    rws_text_pad(bytes(h) + FILE_NAME_BYTE, v.file, FILE_NAME_WIDTH);
    rws_text_pad(bytes(h) + FONT_NAME_BYTE, v.font, FONT_NAME_WIDTH);
    rws_text_pad(bytes(h) + TYPE_BYTE, v.type, 2);
    for (int i = 0; i < 3; ++i) {
        h[BLK_H_CREATED + i] = (int16_t)v.created[i];
        h[BLK_H_MODIFIED + i] = (int16_t)v.modified[i];
    }
    // These eleven words lie in a row from BLK_H_WORD58, so the order of this list is the order in
    // the file.
    const int32_t words[] = {v.word58, v.count, v.line1, v.units, v.line2, v.line3,
                             v.word64, v.word65, v.tenths_word, v.word67, v.word68};
    for (int i = 0; i < 11; ++i)
        h[BLK_H_WORD58 + i] = (int16_t)words[i];
    // Tested after the type code was stored above, so the new code decides whether the "sc" words
    // are written.
    if (block_has_sc(h))
        for (int i = 0; i < SC_WORDS; ++i)
            h[BLK_H_SC + i] = (int16_t)v.sc[i];
}

const JJTableEntry &scal(const JJFile *jj)
{
    return jj->table[JJ_SCAL];
}

bool scal_word_ok(const JJFile *jj)
{
    // The word at byte 8 takes bytes 8 and 9, so the table must hold at least 10.
    return scal(jj).data && scal(jj).length >= 10;
}

// A JJ file carries the font name, the metrics' lines, units and tenths
// word, and SCAL's word at byte 8; everything else reads as a new block
// header would hold it.
Values load_jj(const JJFile *jj)
{
    Values v;
    // 0 is what rws_font_new_header leaves in this word, unlike the 12 of the defaults.
    v.word67 = 0;
    std::strcpy(v.type, "VQ");
    const uint8_t *fohd = jj->table[JJ_FOHD].data;
    if (fohd && jj->table[JJ_FOHD].length >= FONT_NAME_WIDTH)
        rws_text_trim(reinterpret_cast<const char *>(fohd), v.font, FONT_NAME_WIDTH);
    const JJFontMetrics &m = jj->metrics;
    // Units of 0 or less are replaced by the default, both here and in store_jj, since scaling
    // divides by them.
    v.units = m.units_per_em > 0 ? m.units_per_em : JJ_DEFAULT_UNITS;
    v.line1 = m.line1;
    v.line2 = m.line2;
    v.line3 = m.line3;
    v.tenths_word = m.value108;
    if (scal_word_ok(jj))
        v.word65 = (int16_t)JJRead16(jj, scal(jj).data + 8);
    v.count = jj->char_count > 0 ? jj->char_count : 0;
    return v;
}

// Values with no place in a JJ file, such as the dates and the type code, are dropped. The count
// is not stored either, as jj->char_count follows the characters themselves.
void store_jj(JJFile *jj, const Values &v)
{
    uint8_t *fohd = jj->table[JJ_FOHD].data;
    if (fohd && jj->table[JJ_FOHD].length >= FONT_NAME_WIDTH)
        rws_text_pad(reinterpret_cast<char *>(fohd), v.font, FONT_NAME_WIDTH);
    JJFontMetrics &m = jj->metrics;
    m.units_per_em = v.units > 0 ? v.units : JJ_DEFAULT_UNITS;
    m.line1 = v.line1;
    m.line2 = v.line2;
    // line3 is kept without a sign, so -3750 becomes 3750. INT32_MIN needs its own case because
    // its positive counterpart does not fit in 32 bits.
    m.line3 = v.line3 == INT32_MIN ? INT32_MAX : std::abs(v.line3);  // the word may come from a file
    m.value108 = m.value110 = (int16_t)v.tenths_word;
    if (scal_word_ok(jj))
        jj->put16((uint16_t)v.word65, scal(jj).data + 8);
    JJSetGlobalLines(jj);
}

template <typename T>
void take(T *out, const T &value)
{
    if (out)
        *out = value;
}

template <typename T>
void give(T *in, T *value, bool wanted)
{
    if (in && wanted)
        *value = *in;
}

// A pair word at other units per em, held inside its 16 bits.
int16_t scaled_word(int16_t v, double factor)
{
    // The limits are applied to the wider integer before the cast: 20000 at a factor of 2 gives
    // 40000 and is held at 32767 instead of wrapping to a negative word.
    int32_t r = JJRoundHalfAway(v * factor);
    return (int16_t)(r > 32767 ? 32767 : r < -32767 ? -32767 : r);
}

void copy_text(char *dst, const char *src, size_t size)
{
    // strncpy writes no zero when the source fills the space, hence the explicit one below. size
    // counts that zero, and longer text is cut.
    std::strncpy(dst, src, size - 1);
    dst[size - 1] = '\0';
}

// The header of the handle's file, or null for none (or one that does not
// hold together); jj is set for a JJ file.
int16_t *block_header(rws_font *f, JJFile **jj)
{
    *jj = f && rws_font_is_jj_file(f) ? f->jj : nullptr;
    int16_t *h = f && !rws_font_is_jj_file(f) ? f->buffer : nullptr;
    return h && rwsblk_check_header(h, f->buffer_capacity) == 0 ? h : nullptr;
}

Values values_of(rws_font *f)
{
    JJFile *jj;
    int16_t *h = block_header(f, &jj);
    return jj ? load_jj(jj) : h ? load_block(h) : Values();
}

int32_t orientation_of(const Values &v)
{
    // A 0 in the orientation word reads as 21, the value a new "sc" file is given. Fonts without
    // the "sc" words give 0.
    return !v.has_sc ? 0 : v.sc[4] ? v.sc[4] : 21;
}

}  // namespace

// Fills exactly width characters, padding with blanks or cutting, and adds no zero. A null text
// gives an all-blank field.
void rws_text_pad(char *field, const char *text, int32_t width)
{
    s_copy(field, text ? text : "", width, text ? (int32_t)std::strlen(text) : 0);
}

// Needs width + 1 bytes in text. In a field of 6 holding "  ab  ", b stops at 2 and e at 4, which
// gives "ab". A field of blanks gives an empty text. Zeros are removed at the end but not at the
// start.
void rws_text_trim(const char *field, char *text, int32_t width)
{
    int32_t b = 0, e = width;
    while (b < e && field[b] == ' ')
        ++b;
    while (e > b && (field[e - 1] == ' ' || field[e - 1] == '\0'))
        --e;
    std::memcpy(text, field + b, (size_t)(e - b));
    text[e - b] = '\0';
}

void rws_font_header(rws_font *f, int32_t mode, int32_t *word3, char *file_name,
                     char *font_name, char *type, int32_t *created, int32_t *modified,
                     int32_t *word58, int32_t *count, int32_t *line1, int32_t *units,
                     int32_t *line2, int32_t *line3, int32_t *word64, int32_t *word65,
                     double *tenths, int32_t *word67, int32_t *word68, int32_t *sc1,
                     int32_t *sc2, int32_t *sc3, int32_t *sc4, int32_t *orientation,
                     int32_t *sc6, int32_t *sc7)
{
    JJFile *jj;
    int16_t *h = block_header(f, &jj);
    if (!jj && !h && mode != 0)
        return;
    Values v = values_of(f);
    int32_t *sc[SC_WORDS] = {sc1, sc2, sc3, sc4, orientation, sc6, sc7};
    if (mode == 0) {
        take(word3, v.word3);
        if (file_name)
            std::strcpy(file_name, v.file);
        if (font_name)
            std::strcpy(font_name, v.font);
        if (type)
            std::strcpy(type, v.type);
        for (int i = 0; i < 3; ++i) {
            if (created)
                created[i] = v.created[i];
            if (modified)
                modified[i] = v.modified[i];
        }
        take(word58, v.word58);
        take(count, v.count);
        take(line1, v.line1);
        take(units, v.units);
        take(line2, v.line2);
        take(line3, v.line3);
        take(word64, v.word64);
        take(word65, v.word65);
        // The file keeps tenths as a whole number: a word of 105 is handed out as 10.5, and
        // writing 10.5 stores 105 again.
        take(tenths, v.tenths_word / 10.0);
        take(word67, v.word67);
        take(word68, v.word68);
        for (int i = 0; i < SC_WORDS; ++i)
            take(sc[i], i == 4 ? orientation_of(v) : v.has_sc ? v.sc[i] : 0);
        return;
    }
    const bool all = mode == 2;
    give(word3, &v.word3, true);
    if (file_name)
        copy_text(v.file, file_name, sizeof v.file);
    if (font_name)
        copy_text(v.font, font_name, sizeof v.font);
    if (type && all)
        copy_text(v.type, type, sizeof v.type);
    for (int i = 0; i < 3; ++i) {
        if (created)
            v.created[i] = created[i];
        if (modified && all)
            v.modified[i] = modified[i];
    }
    give(word58, &v.word58, true);
    give(count, &v.count, all);
    give(line1, &v.line1, true);
    give(units, &v.units, true);
    give(line2, &v.line2, true);
    give(line3, &v.line3, true);
    give(word64, &v.word64, true);
    give(word65, &v.word65, true);
    if (tenths)
        v.tenths_word = JJRoundHalfAway(*tenths * 10);
    give(word67, &v.word67, true);
    give(word68, &v.word68, true);
    // Index 4, the orientation, is changed in mode 2 only, like the type code. store_block leaves
    // out all seven when the header has no room for "sc" words.
    for (int i = 0; i < SC_WORDS; ++i)
        give(sc[i], &v.sc[i], i != 4 || all);
    if (jj)
        store_jj(jj, v);
    else
        store_block(h, v);
}

int32_t rws_font_units(rws_font *f)
{
    return values_of(f).units;
}

int32_t rws_font_scan_orientation(rws_font *f)
{
    return orientation_of(values_of(f));
}

void rws_font_new_header(int16_t *h, const char *base, const char *type, int32_t name_length,
                         int32_t type_length)
{
    // Types in this list get a second header part of 19 words, seven more than the usual 12, which
    // is the room the "sc" values need.
    static const char *const kLong[] = {"SC", "BI", "SN", "GS", "G1", "G2", "G3",
                                        "G4", "G5", "VC", "VS", "V1", "VE"};
    char code[3] = "  ";
    s_copy(code, type ? type : "", 2, type ? type_length : 0);
    int32_t b = 12;
    for (const char *k : kLong)
        if (std::toupper((unsigned char)code[0]) == k[0] &&
            std::toupper((unsigned char)code[1]) == k[1])
            b = 19;
    const int32_t L = 60 + b;
    // Clears just the header's own 72 or 79 words. Units and lines stay 0 here, and open_block
    // fills them in afterwards.
    std::memset(h, 0, 2 * (size_t)L);
    h[BLK_H_LENGTH] = (int16_t)L;
    h[BLK_H_MARK] = BLK_PART1;

    // base name "." type, without blanks
    char joined[13];
    const char *parts[3] = {base ? base : "", ".", code};
    const int32_t lengths[3] = {base ? name_length : 0, 1, 2}, np = 3;
    // Ten characters of base name, the dot and two of type code fill the 13 exactly, and a longer
    // base would push the type code out. A shorter one leaves blanks, which the loop below
    // removes: "abc" and "be" give "abc.be".
    s_cat(joined, parts, lengths, &np, 13);
    char file[FILE_NAME_WIDTH + 1];
    int32_t k = 0;
    for (char c : joined)
        if (c != ' ' && c != '\0')
            file[k++] = c;
    file[k] = '\0';
    rws_text_pad(bytes(h) + FILE_NAME_BYTE, file, FILE_NAME_WIDTH);
    rws_text_pad(bytes(h) + FONT_NAME_BYTE, "", FONT_NAME_WIDTH);
    std::memcpy(bytes(h) + TYPE_BYTE, code, 2);
    int32_t day, month, year;
    rws_date_today(&day, &month, &year);
    h[BLK_H_CREATED] = h[BLK_H_MODIFIED] = (int16_t)day;
    h[BLK_H_CREATED + 1] = h[BLK_H_MODIFIED + 1] = (int16_t)month;
    h[BLK_H_CREATED + 2] = h[BLK_H_MODIFIED + 2] = (int16_t)year;
    h[BLK_H_PART2] = (int16_t)b;
    h[BLK_H_WORD58] = 1;
    h[BLK_H_PART2 + b] = 1;
    // A directory length word of 3 is what block_entries and rws_font_save read as no characters:
    // (3 - 3) / 3 = 0.
    h[BLK_H_PART2 + 1 + b] = 3;
    h[BLK_H_PART2 + 2 + b] = 1;
    h[BLK_H_PART2 + 3 + b] = 1024;
}

int32_t rws_font_copy_header(rws_font *target, rws_font *source, int32_t units, int32_t all)
{
    if (!target)
        return RWS_FONT_NO_HANDLE;
    int32_t w3, created[3], modified[3], w58, count, line1, su, line2, line3, w64, w65, w67,
        w68, sc[7];
    char file[FILE_NAME_WIDTH + 1], font[FONT_NAME_WIDTH + 1], type[3];
    double tenths;
    // A null source is accepted here and yields the default values.
    rws_font_header(source, 0, &w3, file, font, type, created, modified, &w58, &count, &line1,
                    &su, &line2, &line3, &w64, &w65, &tenths, &w67, &w68, &sc[0], &sc[1],
                    &sc[2], &sc[3], &sc[4], &sc[5], &sc[6]);
    const int32_t tu = units > 0 ? units : JJ_DEFAULT_UNITS;
    if (su <= 0)
        su = JJ_DEFAULT_UNITS;
    const double factor = (double)tu / su;
    if (tu != su) {
        // From 15000 to 1000 units, lines at 10000, 7500 and 3750 become 667, 500 and 250. The
        // tenths and the "sc" words are copied unscaled.
        for (int32_t *v : {&line1, &line2, &line3, &w64, &w65})
            *v = JJRoundHalfAway(*v * factor);
        su = tu;
    }
    // A copied count does not last: for a block file rws_font_save counts the directory again, and
    // store_jj ignores it.
    if (all)
        rws_font_header(target, 2, &w3, file, font, type, created, modified, &w58, &count,
                        &line1, &su, &line2, &line3, &w64, &w65, &tenths, &w67, &w68, &sc[0],
                        &sc[1], &sc[2], &sc[3], &sc[4], &sc[5], &sc[6]);
    else
        rws_font_header(target, 1, &w3, nullptr, font, nullptr, nullptr, nullptr, nullptr,
                        nullptr, &line1, &su, &line2, &line3, &w64, &w65, &tenths, &w67, &w68,
                        &sc[0], &sc[1], &sc[2], &sc[3], &sc[4], &sc[5], &sc[6]);

    int32_t st = 0;
    JJFile *t = rws_font_is_jj_file(target) ? target->jj : nullptr;
    JJFile *s = source && rws_font_is_jj_file(source) ? source->jj : nullptr;
    if (t && s) {
        // The number width, header size and version shape the stored
        // characters: a file that holds some keeps its own.
        if (t->char_count == 0) {
            t->version = s->version;
            t->number_width = s->number_width;
            t->third_word = s->third_word;
            t->header_size = s->header_size;
            JJTableEntry &fdbl = t->table[JJ_FDBL];
            // The four values are held both as fields and in this table, so both are set. put16
            // returns the place for the next word, which makes the order of the calls the order in
            // the table.
            if (fdbl.data && fdbl.capacity >= JJ_FDBL_LENGTH) {
                uint8_t *p = t->put16(t->version, fdbl.data);
                p = t->put16(t->number_width, p);
                p = t->put16(t->third_word, p);
                t->put16(t->header_size, p);
            }
        }
        for (int k = 0; k < 2 && !st; ++k) {
            const JJWordArrays &from = s->words[k];
            JJWordArrays &to = t->words[k];
            // If growing fails, the header values already copied stay in the target and the
            // remaining steps are skipped.
            if (from.count > to.capacity && GrowJJWordArrays(&to, from.count)) {
                st = RWS_FONT_NO_MEMORY;
                break;
            }
            for (uint16_t i = 0; i < from.count; ++i) {
                to.first[i] = from.first[i];
                to.second[i] = from.second[i];
            }
            to.count = from.count;
        }
        const JJTableEntry &ss = s->table[JJ_SCAL];
        JJTableEntry &ts = t->table[JJ_SCAL];
        if (!st && ss.data && ts.data && ss.length >= 16 && ts.length >= 16) {
            t->put32(JJRead32(s, ss.data), ts.data);
            for (int i = 0; i < 6; ++i)
                t->put16(JJRead16(s, ss.data + 4 + 2 * i), ts.data + 4 + 2 * i);
        }
        // The pairs are scaled in the target after copying, so the source stays as it was. Equal
        // units give a factor of exactly 1 and need no pass.
        if (!st && factor != 1) {
            for (int k = 0; k < 2; ++k) {
                JJWordArrays &w = t->words[k];
                for (uint16_t i = 0; i < w.count; ++i) {
                    w.first[i] = scaled_word(w.first[i], factor);
                    w.second[i] = scaled_word(w.second[i], factor);
                }
            }
        }
    }
    target->status = st;
    return st;
}
