// Reading an encoding table file into a ChaTable: two passes, the first to
// find the markers and the header and to count rows and columns, the second
// to fill the columns.
#include "fontfiles/codes/cha_table.h"

#include "outline/point_arrays.h"
#include "outline/zyvmalloc.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Both passes must read with this same size, because the header is found again by counting
// read_line calls.
const int32_t kLineSize = 256;
// A 255-character line holds at most 256 cells.
const int kMaxCells = kLineSize;

const char kVersionMarker[] = "Version 002.000";
const char kStartMarker[] = "Starttable";
const char kEndMarker[] = "Endtable";

// Looks at the first character alone, so a line with a leading blank is not a comment. Both passes
// must skip the same lines, or the counted rows would not fit those stored.
bool is_comment(const char *line)
{
    return line[0] == 'c' || line[0] == 'C';
}

bool is_space(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

char *skip_space(char *s)
{
    while (*s && is_space(*s))
        ++s;
    return s;
}

void trim_end(char *s)
{
    std::size_t n = std::strlen(s);
    while (n > 0 && is_space(s[n - 1]))
        s[--n] = '\0';
}

// Cuts the line in place at each ';' and gives the cells with leading white
// space skipped.  The line break is no part of the last cell, and a ';'
// right before it opens no further cell.
int split_cells(char *line, char **cells)
{
    std::size_t len = std::strlen(line);
    if (len > 0 && line[len - 1] == '\n')
        line[--len] = '\0';
    // Noted before the cutting starts, since the loop overwrites each ';' with a null. "a;b;"
    // gives the two cells a and b, while "a;;" gives a and an empty cell.
    bool open_end = len > 0 && line[len - 1] == ';';
    int n = 0;
    char *p = line;
    for (;;) {
        char *semi = std::strchr(p, ';');
        if (semi)
            *semi = '\0';
        // The cells point into the line buffer, so they hold only until the next read_line.
        if (n < kMaxCells)
            cells[n++] = skip_space(p);
        if (!semi)
            break;
        p = semi + 1;
        if (!*p && open_end)
            break;
    }
    return n;
}

// Starts at 1, so INDEX in a header is not recognised. It becomes CHA_UNKNOWN like any other
// unlisted word, and its column is kept as text.
int32_t keyword_type(const char *word)
{
    for (int32_t t = 1; t < CHA_UNKNOWN; ++t)
        if (std::strcmp(word, chaKeyword(t)) == 0)
            return t;
    return CHA_UNKNOWN;
}

// Decimal with optional sign, else 'x' and hexadecimal; false when no digit
// can be read.  Results are clamped to 32 bits as a 32-bit long gives them.
bool read_number(const char *cell, int32_t *value)
{
    char *end = nullptr;
    errno = 0;
    // Parsing stops at the first character that does not fit, so "12 " gives 12 without trimming.
    // "x1F" has no decimal digits and falls through to the hexadecimal branch, giving 31.
    long v = std::strtol(cell, &end, 10);
    if (end == cell) {
        if (*cell != 'x' && *cell != 'X')
            return false;
        errno = 0;
        v = std::strtol(cell + 1, &end, 16);
        if (end == cell + 1)
            return false;
    }
    // Matters where long has 64 bits: 3000000000 becomes 2147483647 there too.
    if (v > INT32_MAX)
        v = INT32_MAX;
    else if (v < INT32_MIN)
        v = INT32_MIN;
    *value = static_cast<int32_t>(v);
    return true;
}

char *copy_text(const char *s)
{
    std::size_t n = std::strlen(s) + 1;
    char *c = static_cast<char *>(alloc_zeroed(n));
    if (c)
        std::memcpy(c, s, n);
    return c;
}

std::size_t element_size(int32_t storage)
{
    switch (storage) {
    case CHA_STORE_INT16:
        return sizeof(int16_t);
    case CHA_STORE_TEXT:
        return sizeof(char *);
    default:
        return sizeof(int32_t);
    }
}

// Serves calls of chaGetKeyStorage, which wants a table but decides by type alone.
ChaTable blank_table()
{
    ChaTable t;
    chaInitTable(&t);
    return t;
}

// Clears pFile after closing, so that chaFreeTable does not close the same file again.
int32_t close_with(ChaTable *table, int32_t status)
{
    if (table->pFile)
        std::fclose(table->pFile);
    table->pFile = nullptr;
    return status;
}

// Adds one column for a header word; rows is the counted row capacity.
int32_t add_column(ChaTable *table, char *word, int32_t rows)
{
    // Must come before the lookup, which compares whole words: "PSNum " would otherwise be
    // unknown.
    trim_end(word);
    int32_t type = keyword_type(word);
    int32_t storage = chaGetKeyStorage(blank_table(), type);
    std::size_t es = element_size(storage);
    // A table without rows still gets one element, so the allocation never asks for zero bytes.
    std::size_t n = rows > 0 ? static_cast<std::size_t>(rows) : 1;
    // Keeps n * es from wrapping where size_t has 32 bits, which would give an array far smaller
    // than the rows need.
    if (n > SIZE_MAX / es)
        return CHA_NO_MEMORY;
    ChaColomn *col = &table->pChaColomn[table->sNoOfKeys];
    col->lType = type;
    // Stores the listed keyword for the type, so the file's own spelling of an unknown word is not
    // kept.
    col->pchKey = copy_text(chaKeyword(type));
    if (!col->pchKey)
        return CHA_NO_MEMORY;
    col->pValues = alloc_zeroed(n * es);
    if (!col->pValues) {
        // This column is not counted yet, so chaFreeTable would not reach its keyword.
        free_and_null(&col->pchKey);
        return CHA_NO_MEMORY;
    }
    // Counted only once both allocations stand, so chaFreeTable meets complete columns only.
    ++table->sNoOfKeys;
    return CHA_OK;
}

// Stores row r from its cells; a missing or unreadable cell is the
// column's empty marker.  On a failed text copy the row's copies so far are
// released again.
int32_t store_row(ChaTable *table, char **cells, int ncells, int32_t r)
{
    for (int16_t c = 0; c < table->sNoOfKeys; ++c) {
        ChaColomn *col = &table->pChaColomn[c];
        // A row may be shorter than the header; its remaining columns get their empty value. Cells
        // beyond the last column are ignored.
        char *cell = c < ncells ? cells[c] : nullptr;
        int32_t storage = chaGetKeyStorage(blank_table(), col->lType);
        if (storage == CHA_STORE_TEXT) {
            if (cell)
                trim_end(cell);
            char *copy = copy_text(cell ? cell : "");
            if (!copy) {
                // Row r is not yet in lNoOfEntries, so chaFreeTable would skip its strings. If
                // column 3 fails, the text columns among 0 to 2 are released here.
                for (int16_t k = 0; k < c; ++k) {
                    ChaColomn *prev = &table->pChaColomn[k];
                    if (chaGetKeyStorage(blank_table(), prev->lType) == CHA_STORE_TEXT)
                        free_and_null(&static_cast<char **>(prev->pValues)[r]);
                }
                return CHA_NO_MEMORY;
            }
            static_cast<char **>(col->pValues)[r] = copy;
            continue;
        }
        int32_t v;
        if (!cell || !read_number(cell, &v))
            v = storage == CHA_STORE_INT16 ? -1 : chaEmptyValue(col->lType);
        // Only the low 16 bits are kept, so 70000 is stored as 4464.
        if (storage == CHA_STORE_INT16)
            static_cast<int16_t *>(col->pValues)[r] =
                static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu));
        else
            static_cast<int32_t *>(col->pValues)[r] = v;
    }
    return CHA_OK;
}

// What the first pass hands to the second: where to find the header and how much room to allocate.
struct Layout {
    long header_line = 0;  // 1-based; 0 none
    int cells = 0;
    int32_t rows = 0;
    bool complete = false;
};

Layout scan(std::FILE *f)
{
    Layout lay;
    char line[kLineSize];
    char *cells[kMaxCells];
    long number = 0;
    bool version = false, started = false, end_before_header = false, ended = false;
    while (read_line(line, kLineSize, f)) {
        // Comments are counted too, since the second pass counts every line on its way to the
        // header.
        ++number;
        if (is_comment(line))
            continue;
        if (std::strstr(line, kVersionMarker))
            version = true;
        bool end_marker = std::strstr(line, kEndMarker) != nullptr;
        // The header is the first line with a ';' after the start marker. An end marker seen
        // earlier rules out a header for the rest of the file, which leaves the table incomplete.
        if (!lay.header_line) {
            if (end_marker) {
                end_before_header = true;
            } else if (started && !end_before_header && std::strchr(line, ';')) {
                lay.header_line = number;
                lay.cells = split_cells(line, cells);
            }
            // Tested after the header check, so the line that carries the start marker cannot
            // itself be the header.
            if (std::strstr(line, kStartMarker))
                started = true;
        } else if (!ended) {
            // The end marker wins over a ';' on the same line, and later lines add no rows.
            if (end_marker)
                ended = true;
            else if (std::strchr(line, ';') && lay.rows < INT32_MAX)
                ++lay.rows;
        }
    }
    // The version marker may stand on any line that is not a comment, but all three findings are
    // required.
    lay.complete = version && lay.header_line && ended;
    return lay;
}

}  // namespace

// The table must have been set up by chaInitTable, because the old name is freed and columns are
// added from the current sNoOfKeys on. The caller releases the result with chaFreeTable, also
// after a failure, since name and columns may already be allocated.
int32_t chaReadTable(const char *path, ChaTable *table)
{
    if (!table)
        return CHA_NO_TABLE;
    if (!path)
        return CHA_NO_FILE;
    free_and_null(&table->pchName);
    table->pchName = copy_text(path);
    if (!table->pchName)
        return CHA_NO_MEMORY;
    table->pFile = std::fopen(path, "r");
    if (!table->pFile)
        return CHA_NO_FILE;

    Layout lay = scan(table->pFile);
    if (!lay.complete || lay.cells < 1)
        return close_with(table, CHA_NO_TABLE);

    std::rewind(table->pFile);
    table->pChaColomn = static_cast<ChaColomn *>(
        alloc_zeroed(static_cast<std::size_t>(lay.cells) * sizeof(ChaColomn)));
    if (!table->pChaColomn)
        return CHA_NO_MEMORY;

    char line[kLineSize];
    char *cells[kMaxCells];
    long number = 0;
    bool header = false;
    while (read_line(line, kLineSize, table->pFile)) {
        // Only the number identifies the header, so counting must match scan exactly.
        if (++number == lay.header_line) {
            header = true;
            break;
        }
    }
    // The file changed between the passes: nothing of it is trusted.
    if (!header)
        return close_with(table, CHA_NO_TABLE);
    int n = split_cells(line, cells);
    // The array has room for lay.cells columns, so a header that now splits into more cells is cut
    // off there.
    for (int c = 0; c < n && c < lay.cells; ++c) {
        int32_t st = add_column(table, cells[c], lay.rows);
        if (st)
            return st;
    }

    // The row limit is tested first: the columns were sized for lay.rows, and a file that has
    // grown since must not write past them. One that has shrunk gives fewer rows.
    while (table->lNoOfEntries < lay.rows && read_line(line, kLineSize, table->pFile)) {
        if (is_comment(line))
            continue;
        if (std::strstr(line, kEndMarker))
            break;
        if (!std::strchr(line, ';'))
            continue;
        n = split_cells(line, cells);
        int32_t st = store_row(table, cells, n, table->lNoOfEntries);
        if (st)
            return st;
        // Raised only after the whole row is stored, so the strings of every counted row exist
        // when chaFreeTable walks them.
        ++table->lNoOfEntries;
    }
    return close_with(table, CHA_OK);
}

void chaInitTable(ChaTable *table)
{
    if (!table)
        return;
    table->pchName = nullptr;
    table->pFile = nullptr;
    table->sNoOfKeys = 0;
    table->lNoOfEntries = 0;
    table->pChaColomn = nullptr;
}

void chaFreeTable(ChaTable *table)
{
    if (!table)
        return;
    if (table->pChaColomn) {
        for (int16_t c = 0; c < table->sNoOfKeys; ++c) {
            ChaColomn *col = &table->pChaColomn[c];
            // Only text columns own further memory behind their elements; the strings must go
            // before the array that holds their pointers.
            if (col->pValues && chaGetKeyStorage(*table, col->lType) == CHA_STORE_TEXT) {
                char **texts = static_cast<char **>(col->pValues);
                for (int32_t r = 0; r < table->lNoOfEntries; ++r)
                    std::free(texts[r]);
            }
            std::free(col->pValues);
            std::free(col->pchKey);
        }
        std::free(table->pChaColomn);
    }
    std::free(table->pchName);
    // Still set when reading stopped before its close, as after a failed column or row.
    if (table->pFile)
        std::fclose(table->pFile);
    // Leaves the table blank, so it can be freed again or read into anew.
    chaInitTable(table);
}
