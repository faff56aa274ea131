// Helpers of the Type 1 tests: loading and decoding whole fonts, building
// small encrypted fonts in PFA, PFB and raw binary form, running tools.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <algorithm>
#include <cctype>
#include <string>
#include <unistd.h>
#include <vector>

#include "type1/t1_charstring.h"
#include "type1/t1_font.h"

namespace t1test {

// Finds and reads font files, builds small Type 1 fonts in memory and decodes glyphs into values
// that tests can compare. A synthetic font starts as operands and operators, which program turns
// into charstring bytes. private_part encrypts each entry and places it in the private text, which
// raw_font, pfb_font or pfa_font encrypts again and wraps in its container form. Font::open hands
// a path or such bytes to the loader and parser, and Decoder then runs the charstring decoder on
// the result. Decoder::attach must run before decoding, because it supplies the font's point array
// and the working buffers.
inline std::string data_dir()
{
    // The environment variable wins over the built-in folder. A variable that is set but empty
    // still counts as set and gives "/type1".
    const char *env = std::getenv("GW_TEST_DATA");
    return std::string(env ? env : GW_TEST_DATA) + "/type1";
}

inline std::string source_dir()
{
    const char *env = std::getenv("GW_SOURCE_DIR");
    return env ? env : GW_SOURCE_DIR;
}

// Output of a shell command, or empty when it fails.
inline std::string run(const std::string &cmd, int *status = nullptr)
{
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[65536];
    size_t n;
    // Appending by length keeps zero bytes in the output, so binary output survives.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int rc = pclose(p);
    // This is the raw wait status from pclose, not the plain exit code. It stays unwritten when
    // the pipe could not be opened.
    if (status)
        *status = rc;
    return out;
}

// The file of Ghostscript's base fonts in a subfolder of the system's Type 1
// folder, or empty when it is not installed.
inline std::string type1_font(const std::string &file)
{
    const char *root = "/usr/share/fonts/type1";
    std::string found;
    if (DIR *d = opendir(root)) {
        // With several matching subfolders the last one read wins, and readdir promises no order.
        while (const dirent *e = readdir(d)) {
            const std::string path = std::string(root) + "/" + e->d_name + "/" + file;
            if (e->d_name[0] != '.' && access(path.c_str(), R_OK) == 0)
                found = path;
        }
        closedir(d);
    }
    return found;
}

// The first file (by name) of Ghostscript's base fonts whose name ends in
// the given text, or empty.
inline std::string type1_font_ending(const std::string &ending)
{
    const char *root = "/usr/share/fonts/type1";
    std::string found;
    if (DIR *d = opendir(root)) {
        while (const dirent *e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            const std::string folder = std::string(root) + "/" + e->d_name;
            if (DIR *f = opendir(folder.c_str())) {
                while (const dirent *g = readdir(f)) {
                    const std::string name = g->d_name;
                    const std::string path = folder + "/" + name;
                    // The size test comes first because the subtraction would wrap for a name
                    // shorter than the ending. Comparing whole paths makes the result independent
                    // of readdir's order, with the folder name weighing before the file name.
                    if (name.size() >= ending.size() &&
                        name.compare(name.size() - ending.size(), ending.size(), ending) == 0 &&
                        access(path.c_str(), R_OK) == 0 && (found.empty() || path < found))
                        found = path;
                }
                closedir(f);
            }
        }
        closedir(d);
    }
    return found;
}

// A font's name by its file: without its extension; a base font's without
// the word before its family name where its ending still finds the file.
inline std::string font_label(const std::string &path)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is the name.
    std::string name = path.substr(path.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pfb") == 0)
        return name.substr(0, dot);
    // A search that finds nothing gives npos, the largest size_t, so the minimum ignores it and
    // falls back to the name's length.
    const size_t dash = std::min({name.find('-'), dot, name.size()});
    for (size_t j = 1; j + 1 < dash; ++j)
        if (std::isupper((unsigned char)name[j]) && std::islower((unsigned char)name[j + 1])) {
            // For "NimbusSans-Regular.t1" the first capital followed by a small letter after the
            // start gives "Sans-Regular.t1". It is used only if looking up that ending leads back
            // to this very path, so a label can be traced to its file.
            const std::string shorter = name.substr(j);
            if (type1_font_ending(shorter) == path)
                return shorter;
            // Later capitals are not tried; the full name with its extension is returned instead.
            break;
        }
    return name;
}

inline std::vector<unsigned char> read_file(const std::string &path)
{
    // An empty result stands both for an empty file and for one that cannot be opened.
    std::vector<unsigned char> v;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return v;
    unsigned char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        v.insert(v.end(), buf, buf + n);
    std::fclose(f);
    return v;
}

inline bool write_file(const std::string &path, const std::string &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write, and
    // an error while flushing also counts as failure.
    return std::fclose(f) == 0 && ok;
}

// A loaded and parsed font; frees what the reader handed out.
struct Font {
    unsigned char *buffer = nullptr;
    int32_t length = 0;
    // Value initialisation sets the pointers to null, so the destructor can free them even if open
    // never ran or failed.
    t1_font font{};
    // Both start at -1, so a parse_status of -1 after a failed open can mean that loading already
    // failed and parsing was not reached.
    int load_status = -1;
    int parse_status = -1;

    Font() = default;
    // Copies are forbidden because two objects would free the same arrays.
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;
    ~Font()
    {
        std::free(font.subrs);
        std::free(font.glyphs);
        std::free(font.extra_names);
        // The parser does not have to supply this array: Decoder::attach allocates it when it is
        // null, and the font owns it from then on.
        std::free(font.points);
        std::free(buffer);
    }

    // Loads from a path, or from bytes in memory mode when path is empty.
    bool open(const std::string &path, const std::string &bytes = std::string())
    {
        // The source only borrows path and bytes, both of which outlive the load call.
        t1_source src{path.c_str(), static_cast<int32_t>(bytes.size()),
                      reinterpret_cast<const unsigned char *>(bytes.data())};
        load_status = t1_load_file(&src, &buffer, &length);
        if (load_status != 0)
            return false;
        buffer[length - 1] = 0; // as the engine does; the loader's own NUL
        int16_t count = -1;
        parse_status = t1_parse_private(buffer, length, &font, &count);
        return parse_status == 0;
    }
};

// A copy of one decoding's results. The decoder's arrays are overwritten by the next glyph, so a
// test that compares glyphs needs its own values.
struct Glyph {
    std::string name;
    int status = 0;
    int32_t width = 0;
    int32_t contours = 0;
    std::vector<t1_point> points;
    std::vector<int32_t> hints; // type, group, abs, rel per hint
    std::vector<int32_t> groups; // istart, iend per group

    bool operator==(const Glyph &o) const
    {
        // Comparing the point counts here keeps the index into the other glyph's points in range
        // below.
        if (name != o.name || status != o.status || width != o.width ||
            contours != o.contours || hints != o.hints || groups != o.groups ||
            points.size() != o.points.size())
            return false;
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].x != o.points[i].x || points[i].y != o.points[i].y ||
                points[i].type != o.points[i].type)
                return false;
        return true;
    }
};

// Working set of the decoder with the engine's capacities.
struct Decoder {
    enum { kHints = 10000, kPoints = 90000 };
    std::vector<int32_t> header = std::vector<int32_t>(T1_HEADER_SIZE);
    std::vector<int32_t> contours = std::vector<int32_t>(T1_MAX_CONTOURS * T1_CONTOUR_WORDS);
    // Nine parallel arrays in one block: array i starts at i * kHints, so a(4) begins at element
    // 40000. Valid indices are 0 to 8.
    std::vector<int32_t> arrays = std::vector<int32_t>(9 * kHints);
    t1_work work{};
    // hints is a count, but groups is the index of the last group.
    int32_t groups = 0, hints = 0, c13 = 0, c12 = 0;

    int32_t *a(int i) { return arrays.data() + i * kHints; }

    void attach(t1_font &f, int32_t capacity = kPoints)
    {
        // The array always gets kPoints entries and is reused on a later attach. A smaller
        // capacity only lowers the limit the decoder sees, which lets a test reach the full state;
        // a larger one than kPoints would overrun the array.
        if (!f.points)
            f.points = static_cast<t1_point *>(std::calloc(kPoints, sizeof(t1_point)));
        f.point_capacity = capacity;
        work.header = header.data();
        work.contours = contours.data();
    }

    int decode(t1_font &f, int32_t index, int32_t mode = 0, const ssi *table = nullptr,
               int16_t flex = 0)
    {
        // Clears the header first, so a glyph that sets no width does not show the previous
        // glyph's.
        t1_init_state(&work);
        return t1_decode_charstring(index, &work, &f, flex, mode, table, &groups, &hints, a(0),
                                    a(1), a(2), a(3), a(4), a(5), a(6), a(7), a(8), kHints,
                                    &c13, &c12);
    }

    Glyph glyph(t1_font &f, int32_t index, int32_t mode = 0, const ssi *table = nullptr,
                int16_t flex = 0)
    {
        Glyph g;
        // The name is read before the decoder checks the index, so the index must already be
        // valid.
        g.name = f.glyphs[index].name;
        // A failure is recorded and not acted on; the hints and groups gathered up to it are still
        // copied.
        g.status = decode(f, index, mode, table, flex);
        g.width = header[8];
        g.contours = f.contour_count;
        g.points.assign(f.points, f.points + f.point_count);
        for (int32_t h = 0; h < hints; ++h)
            g.hints.insert(g.hints.end(), {a(0)[h], a(1)[h], a(2)[h], a(3)[h]});
        // The bound is inclusive because group 0 exists even when no group change occurs.
        for (int32_t k = 0; k <= groups; ++k)
            g.groups.insert(g.groups.end(), {a(4)[k], a(5)[k]});
        return g;
    }
};

inline std::vector<Glyph> decode_all(Font &f, int32_t mode = 0, const ssi *table = nullptr)
{
    // One working set serves the whole font. Failed glyphs stay in the list with their status, so
    // position i is glyph i.
    Decoder d;
    d.attach(f.font);
    std::vector<Glyph> out;
    for (int32_t i = 0; i < f.font.stored_glyph_count; ++i)
        out.push_back(d.glyph(f.font, i, mode, table));
    return out;
}

// ---- building small fonts -------------------------------------------------

inline std::string eexec_encrypt(const std::string &plain, uint16_t key)
{
    std::string out;
    uint16_t r = key;
    for (unsigned char p : plain) {
        unsigned char c = static_cast<unsigned char>(p ^ (r >> 8));
        // The cipher byte, not the plain one, drives the next key. With key 4330 and plain bytes
        // 0, 0 the first output is 4330 >> 8 = 16, the key becomes 48945 and the second output is
        // 191. Unsigned constants matter, as the product can exceed INT32_MAX.
        r = static_cast<uint16_t>((c + r) * 52845u + 22719u);
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// Charstring bytes with the 4 lead bytes, encrypted with key 4330.
inline std::string charstring(const std::vector<int> &bytes)
{
    // The explicit length is needed because the literal starts with a zero byte. The stored size
    // is therefore four more than the program's.
    std::string plain("\0\0\0\0", 4);
    for (int b : bytes)
        plain.push_back(static_cast<char>(b));
    return eexec_encrypt(plain, 4330);
}

// Type 1 number encoding.
inline void push_number(std::vector<int> &out, int32_t v)
{
    if (v >= -107 && v <= 107) {
        out.push_back(v + 139);
    } else if (v >= 108 && v <= 1131) {
        // 1000 becomes 892 = 3 * 256 + 124, written as 250, 124.
        v -= 108;
        out.push_back(247 + v / 256);
        out.push_back(v % 256);
    } else if (v >= -1131 && v <= -108) {
        // -1000 has the same remainder 892 but starts from 251, so it becomes 254, 124.
        v = -v - 108;
        out.push_back(251 + v / 256);
        out.push_back(v % 256);
    } else {
        // The unsigned copy makes the shifts well defined for negative values. 2000 is written as
        // 255, 0, 0, 7, 208.
        uint32_t u = static_cast<uint32_t>(v);
        out.insert(out.end(), {255, int(u >> 24), int((u >> 16) & 255), int((u >> 8) & 255),
                               int(u & 255)});
    }
}

// Charstring program from numbers and operator codes; an operator is written
// as a negative value -code (escaped ones as -(32 + code2)).
inline std::vector<int> program(const std::vector<int32_t> &items)
{
    std::vector<int> out;
    for (size_t i = 0; i < items.size(); ++i) {
        int32_t v = items[i];
        if (v == INT32_MIN) { // literal marker: next item is a raw number
            push_number(out, items[++i]);
        } else if (v < 0 && v > -32) {
            // Values from -31 to -1 are one-byte operators, so RLINETO gives the byte 5.
            out.push_back(-v);
        } else if (v <= -32 && v > -300) {
            // DIV is -44 and gives 12, 12. Numbers of -300 and below do not collide with operators
            // and need no NUM.
            out.push_back(12);
            out.push_back(-v - 32);
        } else {
            push_number(out, v);
        }
    }
    return out;
}
const int32_t NUM = INT32_MIN; // program({NUM, -5}) pushes the number -5

// The escape code 12 has no name here because program writes it itself for values of -32 and
// below.
enum Op {
    HSTEM = -1, VSTEM = -3, VMOVETO = -4, RLINETO = -5, HLINETO = -6, VLINETO = -7,
    RRCURVETO = -8, CLOSEPATH = -9, CALLSUBR = -10, RETURN = -11, HSBW = -13, ENDCHAR = -14,
    RMOVETO = -21, HMOVETO = -22, VHCURVETO = -30, HVCURVETO = -31, DOTSECTION = -32,
    VSTEM3 = -33, HSTEM3 = -34, SEAC = -38, SBW = -39, DIV = -44, CALLOTHERSUBR = -48,
    POP = -49, SETCURRENTPOINT = -65,
};

// The bytes are the plain program; private_part adds the lead bytes and encrypts.
struct Entry {
    std::string name; // glyph name, or empty for a subroutine
    std::vector<int> bytes;
};

// Private part text: Subrs then CharStrings, each entry with its RD data.
// numbers, when given, are written after "dup" instead of 0, 1, 2, ...
inline std::string private_part(const std::vector<Entry> &subrs, const std::vector<Entry> &glyphs,
                                int32_t subr_count = -1, int32_t glyph_count = -1,
                                const std::vector<int32_t> &numbers = {})
{
    std::string s = "dup /Private 8 dict dup begin\n/RD{string currentfile exch readstring pop}"
                    "executeonly def\n/ND{noaccess def}executeonly def\n"
                    "/NP{noaccess put}executeonly def\n/BlueValues [-20 0 700 720] def\n";
    if (!subrs.empty()) {
        // A negative count means the real number of entries. Another value lets a test declare an
        // array size that disagrees with its contents.
        s += "/Subrs " + std::to_string(subr_count < 0 ? int32_t(subrs.size()) : subr_count) +
             " array\n";
        for (size_t i = 0; i < subrs.size(); ++i) {
            std::string cs = charstring(subrs[i].bytes);
            // A list shorter than the subroutines covers the first ones; the rest keep their own
            // index.
            const int32_t number = i < numbers.size() ? numbers[i] : int32_t(i);
            // The declared size is that of the encrypted data, and exactly one blank separates RD
            // from it. The data may hold zero bytes, which std::string keeps.
            s += "dup " + std::to_string(number) + " " + std::to_string(cs.size()) + " RD " + cs +
                 " NP\n";
        }
        s += "ND\n";
    }
    s += "2 index /CharStrings " +
         std::to_string(glyph_count < 0 ? int32_t(glyphs.size()) : glyph_count) +
         " dict dup begin\n";
    for (const Entry &g : glyphs) {
        std::string cs = charstring(g.bytes);
        s += "/" + g.name + " " + std::to_string(cs.size()) + " RD " + cs + " ND\n";
    }
    s += "end\nend\nreadonly put\nnoaccess put\ndup/FontName get exch definefont pop\n"
         "mark currentfile closefile\n";
    return s;
}

inline std::string clear_text()
{
    // The text must end right after "eexec" and one newline, since the encrypted bytes follow
    // directly.
    return "%!PS-AdobeFont-1.0: Tiny 001.000\n12 dict begin\n/FontName /Tiny def\n"
           "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {0 -250 1000 750} "
           "readonly def\n/Encoding StandardEncoding def\ncurrentfile eexec\n";
}

inline std::string trailer()
{
    // Eight lines of 64 zeros make the 512 zeros that end a Type 1 font's encrypted part.
    std::string t;
    for (int i = 0; i < 8; ++i)
        t += std::string(64, '0') + "\n";
    return t + "cleartomark\n";
}

// Raw binary form: clear text, binary eexec part, trailer.
inline std::string raw_font(const std::string &private_text)
{
    // The first encrypted byte is 55665 >> 8 = 217, which is not a hex digit, so a reader can tell
    // this form from PFA.
    return clear_text() + eexec_encrypt(std::string("\0\0\0\0", 4) + private_text, 55665) +
           trailer();
}

inline std::string pfb_segment(int type, const std::string &data)
{
    std::string s;
    s.push_back(static_cast<char>(0x80));
    s.push_back(static_cast<char>(type));
    uint32_t n = static_cast<uint32_t>(data.size());
    // The length is little endian: 300 is written as 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((n >> (8 * i)) & 255));
    return s + data;
}

inline std::string pfb_font(const std::string &private_text)
{
    std::string bin = eexec_encrypt(std::string("\0\0\0\0", 4) + private_text, 55665);
    // Segment type 1 is text and 2 is binary. The closing marker of type 3 carries no length.
    return pfb_segment(1, clear_text()) + pfb_segment(2, bin) + pfb_segment(1, trailer()) +
           std::string("\x80\x03", 2);
}

inline std::string pfa_font(const std::string &private_text)
{
    std::string bin = eexec_encrypt(std::string("\0\0\0\0", 4) + private_text, 55665);
    static const char *hex = "0123456789abcdef";
    std::string h;
    for (size_t i = 0; i < bin.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bin[i]);
        h.push_back(hex[c >> 4]);
        h.push_back(hex[c & 15]);
        // Breaks the line after 32 bytes, which is 64 digits.
        if (i % 32 == 31)
            h.push_back('\n');
    }
    return clear_text() + h + "\n" + trailer();
}

} // namespace t1test
