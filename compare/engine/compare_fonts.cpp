/*
 * Compares two Type 1 fonts and writes a text report, with a plot per character on request. run()
 * opens the report and body() loads both fonts, compares font-wide values, lays out work buffers
 * and walks the first font's glyphs, pairing them by name with the second's. For each pair, decode
 * and take_points fill the buffers that metrics, digitizations, plot_character and hints then
 * read, in that order: metrics clears the ignore flags, digitizations sets them and the plot marks
 * use them. The buffers come from one pool that outlives their users.
 */
#include "compare/engine/compare_fonts.h"

#include "compare/engine/compare_rules.h"
#include "compare/engine/font_values.h"
#include "outline/mem_pool.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"
#include "plot/plot_text.h"
#include "plot/plot_writers.h"
#include "type1/t1_charstring.h"
#include "type1/t1_font.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int32_t kGlyphPoints = 90000;  // interpreter's point buffer per font
const int32_t kListPoints = 30000;   // point list of one character
const int32_t kHints = 10000;        // entries of each hint array
const int32_t kHintsFirstTry = 128;  // see comparison::decode
const int32_t kContourEntries = T1_MAX_CONTOURS;
const int32_t kHeaderWords = T1_HEADER_SIZE;
// Capacity of font_side::values, handed to GetVals as its limit per keyword.
const int32_t kValues = 100;
// One directory entry per possible contour, so mode 2 never meets a full
// directory (six words per contour plus the two length words).
const int32_t kDirectoryWords = 6 * kListPoints + 2;

const char *const kKeywords[] = {"FontBBox", "BlueValues", "StdHW", "StdVW", "StemSnapH",
                                 "StemSnapV"};

// Everything one font needs during a comparison.
struct font_side {
    const char *path = nullptr;
    char *buffer = nullptr;
    int32_t length = 0;
    char *arena = nullptr;  // every work buffer below
    t1_font font{};
    ssi subr_hints{};
    t1_work work{};
    int32_t *hint[9] = {};  // type, group, abs, rel, istart, iend, os13, os12, spare
    int32_t hint_count = 0, group_count = 0, os13_count = 0, os12_count = 0;
    int16_t *types = nullptr;
    float *x = nullptr, *y = nullptr;
    // Number of valid entries in types, x and y; take_points accepts at most kListPoints.
    int32_t n = 0;
    // Nonzero takes a point out of the matching totals and out of the list of unique points.
    int16_t *ignore = nullptr;
    // Stays 0 for a point without a counterpart in the other font; digitizations lists those.
    uint8_t *found = nullptr;
    int16_t *directory = nullptr;
    uint8_t *hint_found = nullptr;
    // The FontMatrix as read from the font; take_points multiplies it by 1000 before use.
    double matrix[6] = {};
    int32_t values[kValues] = {};
    int32_t value_count = 0;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// Only drops pointers and frees nothing.
void release_side(font_side &s)
{
    // Font buffer, tables, stem lists and work buffers all belong to the
    // comparison's pool.
    s.subr_hints.entries = nullptr;
    s.font.subrs = nullptr;
    s.font.glyphs = nullptr;
    s.font.extra_names = nullptr;
    s.buffer = nullptr;
    s.arena = nullptr;
    s.font.points = nullptr;
    s.work.header = s.work.contours = nullptr;
    for (auto &h : s.hint)
        h = nullptr;
    s.types = s.ignore = s.directory = nullptr;
    s.x = s.y = nullptr;
    s.found = s.hint_found = nullptr;
}

// Lays the work buffers out one after another in a single block: the first
// pass (base null) only sums the sizes.
class arena_layout {
public:
    explicit arena_layout(char *base) : m_base(base) {}
    template <typename T>
    void place(T *&p, int32_t count)
    {
        // Rounds the offset up to a multiple of 16 so that each element type placed here is
        // aligned relative to the base: 20 becomes 32, and 32 stays.
        m_used = (m_used + 15) & ~size_t(15);
        // The measuring pass sets the pointers to null; they become usable only after the second
        // pass, which must place the same buffers in the same order.
        p = m_base != nullptr ? reinterpret_cast<T *>(m_base + m_used) : nullptr;
        m_used += sizeof(T) * static_cast<size_t>(count);
    }
    size_t used() const { return m_used; }

private:
    char *m_base;
    size_t m_used = 0;
};

// Types other than 1 and 2 print as an empty name.
const char *hint_name(int32_t t)
{
    return t == 1 ? "HorizontalStem" : t == 2 ? "VerticalStem" : "";
}

inline const unsigned char *ua(const char *p)
{
    return reinterpret_cast<const unsigned char *>(p);
}

// Coordinates are integral floats from the interpreter; the plot writers'
// clamp keeps a wild value from making the conversion undefined.
inline int as_int(float v)
{
    // NaN fails both comparisons and therefore goes through plot_coord as well.
    return v >= -1.0e9f && v <= 1.0e9f ? static_cast<int>(v) : static_cast<int>(plot_coord(v));
}

// Reports and plots are written as new files, never over old ones: ext4
// forces out the data of a file truncated (or renamed over) when it is
// closed, which made comparing again into the same folder several times
// slower than the first time.  Removing the old name takes a symbolic link
// away, not what it points to, and the exclusive create refuses anything that
// appears at the name meanwhile, so nothing is written through a link.
FILE *create_anew(const char *path)
{
    // A missing old file is the normal first-time case; any other failure to remove the name ends
    // the attempt.
    if (unlink(path) != 0 && errno != ENOENT)
        return nullptr;
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    FILE *f = fdopen(fd, "w");
    // When fdopen fails it does not take over the descriptor, so it has to be closed here.
    if (f == nullptr)
        ::close(fd);
    return f;
}

// Buffered report text.  The hot lines are formatted by hand; the output is
// byte for byte what the printf formats give.
class report_out {
public:
    ~report_out() { close(); }
    // The buffer comes from pool, which must outlive the report.
    bool open(const char *path, mem_pool *pool)
    {
        // If this fails, m_file is still null, so close() has nothing to flush and no file has
        // been touched.
        m_buf = static_cast<char *>(mem_pool_alloc(pool, kSize));
        if (m_buf == nullptr)
            return false;
        m_file = create_anew(path);
        if (m_file == nullptr)
            return false;
        // Our buffer is the only one: each flush is one write.
        setvbuf(m_file, nullptr, _IONBF, 0);
        return true;
    }
    // Nulling m_file makes a second call harmless: run() closes explicitly and the destructor
    // calls this again.
    void close()
    {
        if (m_file == nullptr)
            return;
        flush();
        fclose(m_file);
        m_file = nullptr;
    }
    report_out &s(const char *t) { return put(t, strlen(t)); }
    report_out &put(const char *t, size_t n)
    {
        // m_len never exceeds kSize, so the subtraction cannot wrap. A text longer than the whole
        // buffer is written directly, but only after the flush, to keep the order.
        if (n > kSize - m_len) {
            flush();
            if (n > kSize) {
                fwrite(t, 1, n, m_file);
                return *this;
            }
        }
        memcpy(m_buf + m_len, t, n);
        m_len += n;
        return *this;
    }
    // "%d"
    report_out &d(int v) { return advance(put_decimal(room(16), v)); }
    // Room for n more bytes (n at most kRoom): write them at the pointer this
    // gives, then hand the end to advance().
    static const size_t kRoom = 256;
    char *room(size_t n)
    {
        // A flush moves the write position back to the start, so a pointer from an earlier room()
        // must be handed to advance() before anything else is written.
        if (kSize - m_len < n)
            flush();
        return m_buf + m_len;
    }
    report_out &advance(const char *end)
    {
        m_len = size_t(end - m_buf);
        return *this;
    }
    void f(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list ap;
        va_start(ap, format);
        char line[512];
        va_list again;
        // The first vsnprintf uses up ap, so a second list is needed in case the text has to be
        // formatted again.
        va_copy(again, ap);
        const int n = vsnprintf(line, sizeof line, format, ap);
        if (n >= 0 && size_t(n) < sizeof line) {
            put(line, size_t(n));
        } else if (n >= 0) {
            // For texts of 512 characters or more, such as long paths. The extra byte is for the
            // terminator, which put() is not given.
            std::string big(size_t(n) + 1, '\0');
            vsnprintf(&big[0], big.size(), format, again);
            put(big.data(), size_t(n));
        }
        va_end(again);
        va_end(ap);
    }

private:
    void flush()
    {
        if (m_len > 0)
            fwrite(m_buf, 1, m_len, m_file);
        m_len = 0;
    }
    FILE *m_file = nullptr;
    size_t m_len = 0;
    static const size_t kSize = size_t(1) << 18;
    char *m_buf = nullptr;
};

// The comparison's memory, given back in one piece when it ends.
class pool_owner {
public:
    pool_owner() { mem_pool_init(&m_pool); }
    ~pool_owner() { mem_pool_release(&m_pool); }
    // A copy would release the same blocks a second time.
    pool_owner(const pool_owner &) = delete;
    pool_owner &operator=(const pool_owner &) = delete;
    mem_pool *get() { return &m_pool; }
    // A zero-filled block; on failure the allocator's usual message.
    void *take(size_t size)
    {
        void *p = mem_pool_alloc(&m_pool, size);
        if (p == nullptr)
            fprintf(stderr, "<zyvmalloc> malloc failed for %lu bytes\n",
                    static_cast<unsigned long>(size));
        return p;
    }

private:
    mem_pool m_pool;
};

class comparison {
public:
    // Normalises the options: a mode outside 1 to 3 becomes 0, and a name list without names or a
    // positive count becomes an empty one, meaning every character. The strings are kept by
    // pointer, so they must outlive the object. plot_directory is used as a bare prefix and needs
    // its own trailing separator.
    comparison(const char *first, const char *second, const char *report, int mode, int plot,
               int plot_format, int marks, int listing, const char *const *names,
               int name_count, const char *plot_directory, compare_message_fn callback)
        : m_report_path(report), m_mode(mode >= 1 && mode <= 3 ? mode : 0), m_plot(plot),
          m_svg(plot_format == 1), m_marks(marks), m_listing(listing == 1), m_names(names),
          m_name_count(name_count > 0 && names != nullptr ? name_count : 0),
          m_plot_dir(plot_directory != nullptr ? plot_directory : ""), m_callback(callback)
    {
        m_a.path = first;
        m_b.path = second;
    }
    ~comparison()
    {
        // The destructor body runs before the members are destroyed, so the pool still exists
        // here.
        release_side(m_a);
        release_side(m_b);
        point_match_index_free(&m_index);
    }

    int run();

private:
    void body();
    void say(const char *text)
    {
        if (m_callback != nullptr)
            m_callback(nullptr, text);
    }
    void header();
    bool load(font_side &s);
    void font_values();
    bool allocate_work(font_side &s);
    void compare_character(int32_t c);
    bool decode(font_side &s, int32_t glyph, const char *who);
    bool take_points(font_side &s);
    void metrics();
    void listing_points();
    // lead and tail are string literals.
    template <size_t L, size_t T>
    report_out &point_line(const font_side &s, int32_t j, const char (&lead)[L],
                           const char (&tail)[T]);
    void digitizations(const char *name);
    bool plot_character(const char *name);
    void hints(const char *name);
    void hint_found_line(int32_t found, int32_t count, const char *name, const char *from,
                         const char *in);
    // thickness: " thickness " or " Thickness ".
    void hint_line(const font_side &s, int32_t l, const char (&thickness)[12]);
    void second_only();

    pool_owner m_pool;  // first: everything below may hold blocks of it
    report_out m_out;
    const char *m_report_path;
    int m_mode, m_plot;
    bool m_svg;
    int m_marks;
    bool m_listing;
    const char *const *m_names;
    int m_name_count;
    const char *m_plot_dir;
    compare_message_fn m_callback;
    font_side m_a, m_b;
    // One flag per glyph of the second font, set once a glyph of the first is paired with it;
    // second_only lists those left at 0.
    uint8_t *m_found_in_second = nullptr;
    // The second font's glyph indices sorted by name, then index.
    int32_t *m_by_name = nullptr;
    int32_t m_by_name_count = 0;
    int32_t partner(const char *name) const;
    // Views into the caller's name strings, compared by content; empty when every character is
    // wanted.
    std::unordered_set<std::string_view> m_wanted;
    point_match_index m_index{};
    bool m_ended = false;  // a failure that ends the whole comparison
    // Turns the result of run() into 2; the report is still finished with its end line.
    bool m_plot_failed = false;
    std::string m_text;
};

void comparison::header()
{
    m_out.s("Orvane_Glintwell 2.0 Vesk - List differences in PostScript-T1 fonts\n");
    m_out.f("%s\n", std::string(69, '-').c_str());
    m_out.s("Compares font values, metrics, outline points and hints\n");
    m_out.s("of two PostScript Type 1 fonts, character by character\n");
    m_out.f("%s\n", std::string(54, '-').c_str());
    m_out.s("Comparing:\n");
    m_out.f("%s (\"first\" font) \n", m_a.path);
    m_out.f("%s (\"second\" font) \n\n", m_b.path);
    time_t now = time(nullptr);
    const char *date = ctime(&now);
    // ctime's text ends with a newline of its own, so the format leaves a blank line after the
    // date; the substitute keeps that layout.
    m_out.f("Date %s\n", date != nullptr ? date : "\n");
    m_out.f("This logfile's name is %s\n", m_report_path);
    if (m_plot)
        m_out.f("Plot files are stored in %s\n", m_plot_dir);
    else
        m_out.s("No plots files were created\n");
    m_out.f("\n%s\n\n", std::string(54, '-').c_str());
}

bool comparison::load(font_side &s)
{
    t1_source src{};
    src.path = s.path;
    src.length = 0;
    src.data = nullptr;
    unsigned char *buffer = nullptr;
    int32_t length = 0;
    int status = t1_load_file(&src, &buffer, &length, m_pool.get());
    s.buffer = reinterpret_cast<char *>(buffer);
    s.length = length;
    // Rejecting lengths below 1 also keeps the index length - 1 below inside the buffer.
    if (status != 0 || s.buffer == nullptr || s.length < 1) {
        m_text = std::string("+++ error reading type1-font ") + s.path;
        m_out.f("%s\n", m_text.c_str());
        say(m_text.c_str());
        return false;
    }
    // The last byte gives way to a terminator, because readers such as t1_read_fontmatrix receive
    // the text without a length.
    s.buffer[s.length - 1] = '\0';
    // Resets the whole font record, so loading has to come before allocate_work, which stores the
    // point buffer in it.
    s.font = t1_font{};
    int16_t extra = 0;
    status = t1_parse_private(buffer, s.length, &s.font, &extra, m_pool.get());
    if (status != 0) {
        m_text = std::string("+++ error decrypting type1-font ") + s.path;
        m_out.f("%s\n", m_text.c_str());
        say(m_text.c_str());
        return false;
    }
    // Stem pairs of every subroutine, for the hint groups of callothersubr.
    const int32_t count =
        s.font.subrs != nullptr && s.font.subr_count > 0 ? s.font.subr_count : 0;
    // At least one entry is requested, so that a font without subroutines is not mistaken for a
    // failed allocation.
    s.subr_hints.entries = static_cast<ssi_entry *>(
        m_pool.take(sizeof(ssi_entry) * static_cast<size_t>(count > 0 ? count : 1)));
    if (s.subr_hints.entries == nullptr) {
        m_out.s("+++ allocation error\n");
        return false;
    }
    s.subr_hints.num_of_subroutines = count;
    for (int32_t k = 0; k < count; ++k) {
        const t1_subr &sub = s.font.subrs[k];
        if (decodeGlyphEntry(sub.data, sub.length, &s.subr_hints.entries[k], m_pool.get()) != 0) {
            m_out.s("+++ allocation error\n");
            return false;
        }
        // Entries are stored by position k; the number the font gives the subroutine is kept
        // beside the data.
        s.subr_hints.entries[k].subroutine_number = sub.number;
    }
    return true;
}

void comparison::font_values()
{
    for (const char *k : kKeywords) {
        m_out.s("Comparing ").s(k).s(" ......");
        // The key is searched with its PostScript slash, while the report prints it without.
        const std::string key = std::string("/") + k;
        // A keyword that cannot be read in either font ends only its own comparison; the loop goes
        // on with the next.
        if (GetVals(m_a.buffer, m_a.length, key.c_str(), m_a.values, kValues, &m_a.value_count) !=
            0) {
            m_out.f("Cannot find correct values for %s in first font.\n", k);
            continue;
        }
        if (GetVals(m_b.buffer, m_b.length, key.c_str(), m_b.values, kValues, &m_b.value_count) !=
            0) {
            m_out.f("Cannot find correct values for %s in second font.\n", k);
            continue;
        }
        // The counts must agree before the values are compared, so {1, 2} and {1, 2, 3} differ
        // although the shared part is equal. The loop stops at the first difference.
        bool same = m_a.value_count == m_b.value_count;
        for (int32_t i = 0; same && i < m_a.value_count; ++i)
            same = m_a.values[i] == m_b.values[i];
        if (same) {
            m_out.s(" identical.\n");
        } else if (m_mode == 3) {
            m_out.s(" different. \n");
        } else {
            m_out.s(" different: \n");
            // Each font is listed by its own count, since the two may hold different numbers of
            // values.
            for (int32_t i = 0; i < m_a.value_count; ++i)
                m_out.f("%s first font %d\n", k, m_a.values[i]);
            for (int32_t i = 0; i < m_b.value_count; ++i)
                m_out.f("%s second font %d\n", k, m_b.values[i]);
        }
    }
}

// One block per side from the comparison's pool.  Its memory is fresh and
// zero, so nothing is cleared by hand and only the pages a glyph really
// reaches are ever touched.
bool comparison::allocate_work(font_side &s)
{
    // One lambda serves both passes, which guarantees the same order and sizes; a new buffer needs
    // to be added only here.
    auto lay_out = [&s](arena_layout &a) {
        a.place(s.work.header, kHeaderWords);
        a.place(s.work.contours, kContourEntries * 6);
        for (auto &h : s.hint)
            a.place(h, kHints);
        a.place(s.x, kListPoints);
        a.place(s.y, kListPoints);
        a.place(s.types, kListPoints);
        a.place(s.ignore, kListPoints);
        a.place(s.directory, kDirectoryWords);
        a.place(s.found, kListPoints);
        a.place(s.hint_found, kHints + 1);
        a.place(s.font.points, kGlyphPoints);
    };
    arena_layout measure(nullptr);
    // Sums the sizes and leaves every buffer pointer null, so a failed allocation below leaves no
    // stale pointers behind.
    lay_out(measure);
    s.arena = static_cast<char *>(m_pool.take(measure.used()));
    if (s.arena == nullptr)
        return false;
    arena_layout place(s.arena);
    lay_out(place);
    // The capacity stored in the font record must match the count placed for its points above.
    s.font.point_capacity = kGlyphPoints;
    return true;
}

bool comparison::decode(font_side &s, int32_t glyph, const char *who)
{
    // The decoder clears `capacity` entries of all nine hint arrays on every
    // call.  A first try with a small capacity clears only a few; a glyph
    // that fills it is decoded again with the full capacity.  Entries the
    // report reads (below the hint count) come out the same either way.
    int status = 0;
    for (const int32_t capacity : {kHintsFirstTry, kHints}) {
        // Each attempt starts from a fresh state, because the first may have stopped halfway
        // through the glyph.
        t1_init_state(&s.work);
        status = t1_decode_charstring(glyph, &s.work, &s.font, 0, 1, &s.subr_hints,
                                      &s.group_count, &s.hint_count, s.hint[0], s.hint[1],
                                      s.hint[2], s.hint[3], s.hint[4], s.hint[5], s.hint[6],
                                      s.hint[7], s.hint[8], capacity, &s.os13_count,
                                      &s.os12_count);
        // Only the "full" statuses lead to another round: a glyph that overruns 128 entries is
        // decoded again with 10000. If that is also too small, the status stays nonzero and is
        // reported as an error below.
        if (status != T1_DEC_HINTS_FULL && status != T1_DEC_GROUPS_FULL &&
            status != T1_DEC_COUNTER_FULL)
            break;
    }
    if (status != 0) {
        m_out.s("+++ error in character-decoding\n");
        m_text = "Error during decode T1, status: " + std::to_string(status);
        say(m_text.c_str());
        return false;
    }
    // Keeps the loops over the hint arrays inside their kHints entries.
    if (s.hint_count < 0 || s.hint_count > kHints)
        s.hint_count = 0;
    // The count goes in by address because it can change; matching and listing use the resulting
    // count.
    sortUniqueHints(&s.hint_count, s.hint[0], s.hint[2], s.hint[3]);
    if (m_listing) {
        for (int32_t j = 0; j < s.hint_count; ++j)
            m_out.f(" t1 %s: hinttype %d hintabs %d hintrel %d istart %d iend %d\n", who,
                    s.hint[0][j], s.hint[2][j], s.hint[3][j], s.hint[4][j], s.hint[5][j]);
    }
    return true;
}

bool comparison::take_points(font_side &s)
{
    const double *m = s.matrix;
    // A FontMatrix scale of 0.001 becomes 1 and leaves the points as they are; 0.0005 becomes 0.5,
    // so a font drawn on 2000 units can be compared with one on 1000.
    t1_apply_matrix(s.font.points, m[0] * 1000, m[1] * 1000, m[2] * 1000, m[3] * 1000,
                    m[4] * 1000, m[5] * 1000, s.font.point_count);
    int32_t count = 0;
    int32_t overflow = 0;
    float width = 0;
    t1_copy_points(s.font.points, &s.font, &s.work, kListPoints, &count, s.types, s.x, s.y,
                   &width, &overflow);
    // An overflow skips this character alone: compare_character returns and the loop in body()
    // goes on.
    if (overflow != 0 || count < 0 || count > kListPoints) {
        m_out.s("+++ data overflow\n");
        return false;
    }
    s.n = count;
    return true;
}

void comparison::metrics()
{
    for (font_side *s : {&m_a, &m_b}) {
        // Flags of the previous character are cleared for the n points in use, before
        // setIgnoreFlags runs in digitizations.
        memset(s->ignore, 0, sizeof(int16_t) * static_cast<size_t>(s->n));
        minmax_points(s->types, s->x, &s->n, &s->xmin, &s->xmax);
        minmax_points(s->types, s->y, &s->n, &s->ymin, &s->ymax);
    }
    m_out.s("    Comparing Metrics ......");
    const int32_t wa = m_a.work.header[T1_H_WIDTH], wb = m_b.work.header[T1_H_WIDTH];
    const float ea = m_a.xmax - m_a.xmin, eb = m_b.xmax - m_b.xmin;
    // Compared apart from the widths, because a shifted glyph keeps its width: 0 to 500 and 10 to
    // 510 are both 500 wide but differ in xmin and xmax.
    const bool extents = m_a.xmin == m_b.xmin && m_a.xmax == m_b.xmax &&
                         m_a.ymin == m_b.ymin && m_a.ymax == m_b.ymax;
    if (wa == wb && ea == eb && extents) {
        m_out.s(" identical.\n");
    } else if (m_mode == 3) {
        m_out.s("different.\n");
    } else {
        m_out.s("\n");
        if (wa != wb)
            m_out.s("        TotalWidth ").d(wa).s(" / ").d(wb).s("\n");
        if (ea != eb)
            m_out.s("        Width ").d(as_int(ea)).s(" / ").d(as_int(eb)).s("\n");
        if (!extents)
            m_out.s("        Xmin: ").d(as_int(m_a.xmin)).s(" ").d(as_int(m_b.xmin))
                .s(" Xmax ").d(as_int(m_a.xmax)).s(" ").d(as_int(m_b.xmax))
                .s(" Ymin ").d(as_int(m_a.ymin)).s(" ").d(as_int(m_b.ymin))
                .s(" Ymax ").d(as_int(m_a.ymax)).s(" ").d(as_int(m_b.ymax)).s("\n");
    }
}

// "%5d" into p; gives the end.
inline char *put5(char *p, int v)
{
    // Two blanks and a three-character table entry make five: 42 gives "   42".
    if (v >= 0 && v < 1000) {
        memcpy(p, "  ", 2);
        memcpy(p + 2, kDigits.blank3[v], 3);
    } else if (v >= 1000 && v < 100000) {
        // 12345 splits into the pair "12" and the zero-filled "345"; 1234 has a single high digit
        // and gets a blank before it.
        const int high = v / 1000;
        if (high < 10) {
            p[0] = ' ';
            p[1] = char('0' + high);
        } else {
            memcpy(p, kDigitPairs + 2 * high, 2);
        }
        memcpy(p + 2, kDigits.zero3[v % 1000], 3);
    } else if (v < 0 && v > -1000) {
        // The number is set without its sign, then the blank just before the first digit is
        // overwritten: -45 puts the minus at index 2 and gives "  -45".
        const int u = -v;
        memcpy(p, "  ", 2);
        memcpy(p + 2, kDigits.blank3[u], 3);
        p[u >= 100 ? 1 : u >= 10 ? 2 : 3] = '-';
    } else if (v <= -1000 && v > -10000) {
        // Four digits and the sign fill the field exactly: -1234 is "-", "12" and "34".
        const int u = -v;
        p[0] = '-';
        memcpy(p + 1, kDigitPairs + 2 * (u / 100), 2);
        memcpy(p + 3, kDigitPairs + 2 * (u % 100), 2);
    } else {
        // Wider numbers overrun the five columns as printf would. The longest, -2147483648, has 11
        // characters, which with the terminator fills tmp.
        char tmp[12];
        const int n = snprintf(tmp, sizeof tmp, "%d", v);
        memcpy(p, tmp, size_t(n));
        return p + n;
    }
    return p + 5;
}

// lead, then "%5d type %s x %5d y %5d" of point j, then tail.
template <size_t L, size_t T>
report_out &comparison::point_line(const font_side &s, int32_t j, const char (&lead)[L],
                                   const char (&tail)[T])
{
    // " type " + the 8-character point name + " x ", per point type.
    static const char *const kTypeX[] = {" type <Start > x ", " type <Anchor> x ",
                                         " type <Cntrol> x ", " type <Anchor> x "};
    // Besides lead and tail a line takes at most 11 + 17 + 11 + 3 + 11 = 53 characters, which the
    // reserved 64 cover.
    static_assert(L + T < report_out::kRoom - 64, "a point line fits the room asked for");
    char *p = m_out.room(report_out::kRoom);
    // L and T include the literals' terminators, hence the - 1 here and for the tail.
    memcpy(p, lead, L - 1);
    p = put5(p + L - 1, j);
    const int16_t t = s.types[j];
    // A type outside this range would index past the table, so the line is printed without a point
    // name.
    if (t >= kStart && t <= kTangent) {
        // Each string in kTypeX is exactly 17 characters long; a changed name must keep that
        // length.
        memcpy(p, kTypeX[t - kStart], 17);
        p += 17;
    } else {
        memcpy(p, " type  x ", 9);
        p += 9;
    }
    p = put5(p, as_int(s.x[j]));
    memcpy(p, " y ", 3);
    p = put5(p + 3, as_int(s.y[j]));
    memcpy(p, tail, T - 1);
    return m_out.advance(p + T - 1);
}

void comparison::listing_points()
{
    m_out.s("    Listing Digitizations first char...... \n");
    for (int32_t j = 0; j < m_a.n; ++j)
        point_line(m_a, j, "        ", " \n");
    m_out.s("    Listing Digitizations second char...... \n");
    for (int32_t j = 0; j < m_b.n; ++j)
        point_line(m_b, j, "        ", " \n");
    m_out.s("    End of Listing Digitizations\n");
}

void comparison::digitizations(const char *name)
{
    m_out.s("    Comparing Digitizations...... ");
    // Must run before the counts, the matching and the plot marks below, which read the ignore
    // flags.
    for (font_side *s : {&m_a, &m_b})
        setIgnoreFlags(m_mode, s->n, s->types, s->x, s->y, s->ignore, s->directory,
                       kDirectoryWords);
    if (m_listing) {
        const char *titles[2] = {"\nListing of Digitizations first char...... \n",
                                 "\nListing of Digitizations second char...... \n"};
        int i = 0;
        for (font_side *s : {&m_a, &m_b}) {
            m_out.s(titles[i++]);
            for (int32_t j = 0; j < s->n; ++j)
                point_line(*s, j, "        ", "").s(" ignore ").d(s->ignore[j]).s("\n");
        }
        m_out.s("    End of Listing remaining Digitizations\n");
    }
    int32_t digs1 = 0, digs2 = 0;
    // Counts the points that take part; these totals, not n, are what the match results are
    // measured against.
    for (int32_t j = 0; j < m_a.n; ++j)
        digs1 += m_a.ignore[j] == 0;
    for (int32_t j = 0; j < m_b.n; ++j)
        digs2 += m_b.ignore[j] == 0;
    int32_t found1 = 0, found2 = 0;
    matchPointsBothWays(&m_index, m_a.n, m_a.types, m_a.x, m_a.y, m_a.ignore, m_a.found, m_b.n,
                        m_b.types, m_b.x, m_b.y, m_b.ignore, m_b.found, &found1, &found2);
    // All checked points of the first font must be found and the second must have just as many: 12
    // of 12 found against 13 in the second is still a difference.
    if (found1 == digs1 && digs1 == digs2) {
        m_out.s(" identical.\n");
        return;
    }
    m_out.s("\n");
    struct {
        font_side *s;
        int32_t found, digs;
        const char *from, *in;
    } side[2] = {{&m_a, found1, digs1, m_a.path, m_b.path},
                 {&m_b, found2, digs2, m_b.path, m_a.path}};
    for (auto &d : side) {
        m_out.s("        found ").d(d.found).s(" of ").d(d.digs);
        m_out.s(" digs to be checked (total: ").d(d.s->n).s(") of char ").s(name);
        m_out.s(" from ").s(d.from).s(" in ").s(d.in).s("\n");
        // A side whose points were all found gets only its count line, and mode 3 never lists
        // single points.
        if (d.found != d.digs && m_mode != 3) {
            m_out.s("        Digs unique in ").s(name).s(" from ").s(d.from).s("\n");
            for (int32_t j = 0; j < d.s->n; ++j)
                if (d.s->found[j] == 0 && d.s->ignore[j] == 0)
                    point_line(*d.s, j, "        DigNum ", " \n");
        }
    }
}

bool comparison::plot_character(const char *name)
{
    std::string path = m_plot_dir;
    // "A" is stored as uc_A and "a" as a, so the two do not share a file where the file system
    // ignores case.
    if (name[0] >= 'A' && name[0] <= 'Z')
        path += "uc_";
    // A name read from the font must not lead the file out of the plot
    // directory: separators (which no PostScript name can hold) become "_".
    const size_t at = path.size();
    // Separators are replaced from this index on, which leaves those of the plot directory alone.
    path += name;
    for (size_t k = at; k < path.size(); ++k)
        if (path[k] == '/' || path[k] == '\\')
            path[k] = '_';
    path += m_svg ? ".svg" : ".ps";
    FILE *f = create_anew(path.c_str());
    if (f == nullptr) {
        m_text = "plot file " + path + " could not be opened.";
        fprintf(stderr, "%s\n", m_text.c_str());
        m_out.f("%s\n", m_text.c_str());
        say(m_text.c_str());
        return false;
    }
    // setvbuf needs memory that lasts as long as the stream uses it and must come before the first
    // write. Static storage keeps the 64 KB off the stack, with one buffer per thread.
    static thread_local char buf[1 << 16];
    setvbuf(f, buf, _IOFBF, sizeof buf);
    if (m_svg) {
        plot_svg_header(f);
        // The second font is drawn first in red, so the black outline of the first covers it where
        // both agree and red shows only at differences.
        plot_svg_contours(f, m_b.types, m_b.x, m_b.y, m_b.n, "red");
        if (m_marks)
            plot_svg_marks(f, m_b.types, m_b.x, m_b.y, m_b.n, m_b.ignore, "red");
        plot_svg_contours(f, m_a.types, m_a.x, m_a.y, m_a.n, "black");
        if (m_marks)
            plot_svg_marks(f, m_a.types, m_a.x, m_a.y, m_a.n, m_a.ignore, "black");
        plot_svg_trailer(&f);
    } else {
        plot_ps_header(f);
        fputs("1 0 0 setrgbcolor\n", f);
        plot_ps_contours(f, m_b.types, m_b.x, m_b.y, m_b.n);
        if (m_marks)
            plot_ps_marks(f, m_b.types, m_b.x, m_b.y, m_b.n, m_b.ignore);
        fputs("0 0 0 setrgbcolor\n", f);
        plot_ps_contours(f, m_a.types, m_a.x, m_a.y, m_a.n);
        if (m_marks)
            plot_ps_marks(f, m_a.types, m_a.x, m_a.y, m_a.n, m_a.ignore);
        plot_ps_trailer(&f, 1);
    }
    return true;
}

void comparison::hint_found_line(int32_t found, int32_t count, const char *name,
                                 const char *from, const char *in)
{
    m_out.s("        found ").d(found).s(" of ").d(count).s(" hints of char ").s(name);
    m_out.s(" from ").s(from).s(" in ").s(in).s("\n");
}

// "        %d type %s AbsVal %d thickness %d \n" (the second font's lines
// spell it "Thickness").
void comparison::hint_line(const font_side &s, int32_t l, const char (&thickness)[12])
{
    // The longest possible line has 82 characters, well within the room requested.
    char *p = put_literal(m_out.room(report_out::kRoom), "        ");
    p = put_literal(put_decimal(p, l), " type ");
    const char *name = hint_name(s.hint[0][l]);
    const size_t length = strlen(name);
    memcpy(p, name, length);
    p = put_literal(put_decimal(put_literal(p + length, " AbsVal "), s.hint[2][l]), thickness);
    m_out.advance(put_literal(put_decimal(p, s.hint[3][l]), " \n"));
}

void comparison::hints(const char *name)
{
    m_out.s("    Comparing Hints ......");
    // Run once in each direction, because each call fills the hint_found flags of one font only;
    // those flags select the lines listed below.
    const int32_t hf1 = matchHints(m_a.hint_count, m_a.hint[0], m_a.hint[2], m_a.hint[3],
                                   m_a.hint_found, m_b.hint_count, m_b.hint[0], m_b.hint[2],
                                   m_b.hint[3]);
    const int32_t hf2 = matchHints(m_b.hint_count, m_b.hint[0], m_b.hint[2], m_b.hint[3],
                                   m_b.hint_found, m_a.hint_count, m_a.hint[0], m_a.hint[2],
                                   m_a.hint[3]);
    // All hints of the first font are found and the second has the same number. Two empty lists
    // count as identical.
    if (hf1 == m_a.hint_count && hf1 == m_b.hint_count) {
        m_out.s(" identical.\n");
        return;
    }
    m_out.s("\n        Differences in hints:\n");
    hint_found_line(hf1, m_a.hint_count, name, m_a.path, m_b.path);
    if (m_mode != 3 && hf1 != m_a.hint_count) {
        m_out.s("        Hints unique in ").s(name).s(" from ").s(m_a.path).s("\n");
        for (int32_t l = 0; l < m_a.hint_count; ++l)
            if (m_a.hint_found[l] == 0)
                hint_line(m_a, l, " thickness ");
    }
    hint_found_line(hf2, m_b.hint_count, name, m_b.path, m_a.path);
    if (m_mode != 3 && hf2 != m_b.hint_count) {
        m_out.s("        Hints unique in ").s(name).s(" from ").s(m_b.path).s("\n");
        for (int32_t l = 0; l < m_b.hint_count; ++l)
            if (m_b.hint_found[l] == 0)
                hint_line(m_b, l, " Thickness ");
    }
}

// The lowest index of the second font's glyph with this name, or -1: what a
// front-to-back search would find.
int32_t comparison::partner(const char *name) const
{
    const t1_glyph *glyphs = m_b.font.glyphs;
    const int32_t *begin = m_by_name, *end = m_by_name + m_by_name_count;
    // Searches by the same strcmp order that body() sorts with; another order on either side would
    // break the search. Among equal names the first hit is the lowest index.
    const int32_t *at = std::lower_bound(begin, end, name, [glyphs](int32_t k, const char *n) {
        return strcmp(glyphs[k].name, n) < 0;
    });
    // lower_bound only gives the first name that is not smaller, so equality still has to be
    // checked, and the end must be ruled out before *at is read.
    return at != end && strcmp(glyphs[*at].name, name) == 0 ? *at : -1;
}

void comparison::compare_character(int32_t c)
{
    const char *name = m_a.font.glyphs[c].name;
    // An empty name list lets every character through; otherwise unlisted ones are skipped without
    // a line in the report.
    if (m_name_count > 0 && m_wanted.find(std::string_view(name)) == m_wanted.end())
        return;
    m_out.s("\n\nProcessing character ").d(c).s(",  CharacterName \"").s(name).s("\"\n");
    if (m_callback != nullptr) {
        m_text = "Processing character " + std::to_string(c) + ",  CharacterName \"" + name + "\"";
        say(m_text.c_str());
    }

    const int32_t i = partner(name);
    if (i < 0) {
        m_out.s("Could not find char \"").s(name).s("\" in second font.\n");
        return;
    }
    // Set before decoding, so a pair that later fails to decode is not listed as existing only in
    // the second font.
    m_found_in_second[i] = 1;

    // A glyph that cannot be decoded ends only its own comparison; the error is already in the
    // report.
    if (!decode(m_a, c, "first") || !decode(m_b, i, "second"))
        return;
    if (!take_points(m_a) || !take_points(m_b))
        return;
    metrics();
    if (m_listing)
        listing_points();
    digitizations(name);
    // A plot file that cannot be opened ends the whole comparison: m_ended stops the loop in
    // body() and suppresses the second-only list.
    if (m_plot && !plot_character(name)) {
        m_ended = true;
        m_plot_failed = true;
        return;
    }
    hints(name);
}

void comparison::second_only()
{
    for (int32_t k = 0; k < m_b.font.stored_glyph_count; ++k)
        if (m_found_in_second[k] == 0)
            m_out.f("Character only in second font, not compared : %s\n",
                    m_b.font.glyphs[k].name);
}

// Making the report removes the old file: a report path that names one of the
// fonts would destroy that font before it is read.
bool same_file(const char *a, const char *b)
{
    // Device and inode are compared rather than the text, so a link or a differently written path
    // to the same file is recognised. A report that does not exist yet fails stat and gives false.
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int comparison::run()
{
    // Has to come before m_out.open, which removes whatever file bears the report's name.
    if (same_file(m_report_path, m_a.path) || same_file(m_report_path, m_b.path)) {
        m_text = std::string("logfile ") + m_report_path + " is one of the fonts; it was not overwritten.";
        fprintf(stderr, "%s\n", m_text.c_str());
        say(m_text.c_str());
        return 1;
    }
    if (!m_out.open(m_report_path, m_pool.get())) {
        m_text = std::string("logfile ") + m_report_path + " could not be opened.";
        fprintf(stderr, "%s\n", m_text.c_str());
        say(m_text.c_str());
        return 1;
    }
    // The engine's own tables and texts come from the standard library; when
    // one of them cannot be had the comparison ends like any other
    // allocation failure, with the end line.
    try {
        body();
    } catch (const std::bad_alloc &) {
        // s() fills the buffer the report already holds, so this message needs no new memory.
        m_out.s("+++ allocation error\n");
    }

    m_out.s("\nEnd of report. \n");
    m_out.close();
    // 0 says that the report was finished, not that the fonts agree or could be read; those
    // results stand in its text. 1 is returned above when there is no report.
    return m_plot_failed ? 2 : 0;
}

void comparison::body()
{
    header();

    // The second font is not read when the first fails; load has already reported the reason.
    if (!load(m_a) || !load(m_b))
        return;
    font_values();
    if (!allocate_work(m_a) || !allocate_work(m_b)) {
        m_out.s("+++ allocation error\n");
        return;
    }
    double *ma = m_a.matrix, *mb = m_b.matrix;
    if (t1_read_fontmatrix(ua(m_a.buffer), &ma[0], &ma[1], &ma[2], &ma[3], &ma[4], &ma[5]) != 0 ||
        t1_read_fontmatrix(ua(m_b.buffer), &mb[0], &mb[1], &mb[2], &mb[3], &mb[4], &mb[5]) != 0) {
        m_out.s("+++ error finding FontMatrix\n");
        return;
    }
    const int32_t count_a = m_a.font.stored_glyph_count > 0 ? m_a.font.stored_glyph_count : 0;
    const int32_t count_b = m_b.font.stored_glyph_count > 0 ? m_b.font.stored_glyph_count : 0;
    m_found_in_second = static_cast<uint8_t *>(m_pool.take(static_cast<size_t>(count_b)));
    if (m_found_in_second == nullptr) {
        m_out.s("+++ allocation error\n");
        return;
    }
    m_out.f("\nNumber of characters: \n%d chars in first font \n%d chars in second font\n",
            m_a.font.stored_glyph_count, m_b.font.stored_glyph_count);
    m_out.s("\nChecking characters ......\n");

    // The lowest index wins for a name stored twice, as a front-to-back
    // search would find it.
    m_by_name = static_cast<int32_t *>(m_pool.take(sizeof(int32_t) * size_t(count_b)));
    if (m_by_name == nullptr) {
        m_out.s("+++ allocation error\n");
        return;
    }
    const t1_glyph *glyphs = m_b.font.glyphs;
    for (int32_t k = 0; k < count_b; ++k)
        m_by_name[k] = k;
    // std::sort does not keep the order of equal elements, so the index is compared as well to put
    // the lowest one first.
    std::sort(m_by_name, m_by_name + count_b, [glyphs](int32_t p, int32_t q) {
        const int order = strcmp(glyphs[p].name, glyphs[q].name);
        return order < 0 || (order == 0 && p < q);
    });
    m_by_name_count = count_b;
    for (int i = 0; i < m_name_count; ++i)
        if (m_names[i] != nullptr)
            m_wanted.emplace(m_names[i]);

    for (int32_t c = 0; c < count_a && !m_ended; ++c)
        compare_character(c);
    // With a name list, the unpaired glyphs would mostly be ones that were not asked for, so the
    // list is written only for a full comparison that was not cut short.
    if (!m_ended && m_name_count == 0)
        second_only();
}

}  // namespace

// The three paths are required and a null one gives 1; names, plot_directory and callback may be
// null. The comparison object lives for this call only, so its pool is released on return.
int compareFonts(const char *first, const char *second, const char *report, int mode, int plot,
                 int plot_format, int marks, int listing, const char *const *names,
                 int name_count, const char *plot_directory, compare_message_fn callback)
{
    if (first == nullptr || second == nullptr || report == nullptr)
        return 1;
    comparison run(first, second, report, mode, plot, plot_format, marks, listing, names,
                   name_count, plot_directory, callback);
    try {
        return run.run();
    } catch (const std::bad_alloc &) {
        return 1;  // only before the report exists; afterwards run() ends the report
    }
}
