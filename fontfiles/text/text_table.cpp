/*
 * Reads text files into tables of rows and cells, and edits, sorts, prints and writes them.
 * Reading goes line by line: read_whole_line fetches a line, add_row tidies it and cuts off a
 * comment, take_token splits it and add_cell stores the pieces. A cell keeps the separator that
 * ended it, from which write_rows rebuilds the line. Rows own their text and cells, and their
 * arrays grow in fixed steps with a zeroed tail that later code relies on. Sorting by column hands
 * its settings to the comparison through file-level variables, so two such sorts must not overlap.
 */
#include "fontfiles/text/text_table.h"

#include "outline/point_arrays.h"
#include "outline/zyvmalloc.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kNoMemory[] = "cannot allocate memory for table struct\n";

enum { ROW_STEP = 100, CELL_STEP = 10, FIRST_LINE_BUFFER = 10240 };

// Column sort parameters, read by tab_compare_column while a sort runs.
int32_t s_sort_cell = 0;
// Nonzero compares the cells as text, zero as numbers.
int32_t s_sort_text = 0;
// 1 sorts ascending and -1 descending; with 0 all rows compare equal.
int32_t s_sort_sign = 1;

const char *or_empty(const char *text)
{
    return text ? text : "";
}

// Takes a length because a token ends at a separator inside the line, not at a zero byte.
char *copy_text(const char *text, size_t n)
{
    char *copy = static_cast<char *>(std::malloc(n + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

// Grows a zero-tailed array of count elements by step zeroed ones.
bool grow_array(void **items, int32_t *nalloc, int32_t step, size_t element_size)
{
    // Keeps *nalloc + step within 32 bits; the next test does the same for the size in bytes.
    if (*nalloc > INT32_MAX - step)
        return false;
    size_t n = static_cast<size_t>(*nalloc) + static_cast<size_t>(step);
    if (n > SIZE_MAX / element_size)
        return false;
    // Until this succeeds neither *items nor *nalloc changes, so after a failure the old array is
    // intact and can still be freed.
    void *grown = std::realloc(*items, n * element_size);
    if (!grown)
        return false;
    // Clears just the added part: growing from 100 to 200 elements zeroes 100 to 199. New rows and
    // cells thus start with null pointers and zero counts.
    std::memset(static_cast<char *>(grown) + static_cast<size_t>(*nalloc) * element_size, 0,
                static_cast<size_t>(step) * element_size);
    *items = grown;
    *nalloc += step;
    return true;
}

bool grow_rows(tab_table *table)
{
    // grow_array needs a void pointer of its own to update. Writing it back is right after a
    // failure too, since it then still holds the old array.
    void *rows = table->rows;
    bool ok = grow_array(&rows, &table->nalloc, ROW_STEP, sizeof(tab_row));
    table->rows = static_cast<tab_row *>(rows);
    return ok;
}

// Appends a cell that takes ownership of text (freed on failure).
bool add_cell(tab_row *row, char *text, char sep)
{
    if (row->ncells >= row->nalloc) {
        void *cells = row->cells;
        bool ok = grow_array(&cells, &row->nalloc, CELL_STEP, sizeof(tab_cell));
        row->cells = static_cast<tab_cell *>(cells);
        if (!ok) {
            // Ownership passed to this function with the call, so callers must not free text when
            // it returns false.
            std::free(text);
            return false;
        }
    }
    row->cells[row->ncells].text = text;
    row->cells[row->ncells].sep = sep;
    ++row->ncells;
    return true;
}

void free_row(tab_row *row)
{
    for (int32_t i = 0; i < row->ncells; ++i)
        std::free(row->cells[i].text);
    std::free(row->cells);
    std::free(row->text);
    // Zeroing leaves a valid empty row: it can stay in the table, be written or be freed again.
    std::memset(row, 0, sizeof *row);
}

// One token from *cursor: 1 with an owned copy, 0 at the end of the text,
// -1 when the copy cannot be had (cursor unchanged then).
int take_token(const char **cursor, const char *separators, char *sep, char **token)
{
    *sep = 0;
    *token = nullptr;
    const char *p = *cursor;
    // Null separators cut nothing, so the rest of the text becomes one token.
    size_t n = std::strcspn(p, or_empty(separators));
    // An empty piece before a separator is still a token, while nothing after the last one is the
    // end: "a,,b" gives "a", "" and "b", but "a," gives just "a".
    if (n == 0 && p[0] == '\0')
        return 0;
    char *copy = copy_text(p, n);
    if (!copy)
        return -1;
    *token = copy;
    // The cursor moves past the separator, or stays on the terminator, where the next call reports
    // the end.
    if (p[n] != '\0') {
        *sep = p[n];
        *cursor = p + n + 1;
    } else {
        *cursor = p + n;
    }
    return 1;
}

// Reads one whole line, however long, into *buffer (grown as needed).  The
// line keeps one LF when it had a line end.  0 a line, -1 end of input,
// 1 out of memory.
int read_whole_line(char **buffer, size_t *capacity, std::FILE *in)
{
    size_t len = 0;
    for (;;) {
        // A read needs room for at least one character and the terminator.
        if (*capacity - len < 2) {
            size_t grown = *capacity ? *capacity * 2 : static_cast<size_t>(FIRST_LINE_BUFFER);
            if (grown < *capacity)
                return 1;
            char *b = static_cast<char *>(std::realloc(*buffer, grown));
            if (!b)
                return 1;
            *buffer = b;
            *capacity = grown;
        }
        size_t room = *capacity - len;
        int32_t chunk = room > static_cast<size_t>(INT32_MAX) ? INT32_MAX
                                                               : static_cast<int32_t>(room);
        // Characters gathered in earlier rounds still make a line when the input ends here; -1 is
        // returned if there are none.
        if (!read_line(*buffer + len, chunk, in))
            return len ? 0 : -1;
        size_t n = std::strlen(*buffer + len);
        len += n;
        // A chunk that stopped short of the buffer ended the line (LF, end
        // of input or an embedded zero byte).
        if (n < static_cast<size_t>(chunk) - 1 || (len && (*buffer)[len - 1] == '\n'))
            return 0;
    }
}

// The number of blanks in the separator string selects a mode in add_row; a single blank, or a
// string holding anything else, leaves the line untouched.
bool only_blanks(const char *separators, size_t n)
{
    return separators && std::strlen(separators) == n && std::strspn(separators, " ") == n;
}

// Cuts one read line into a new row.  false when memory runs out.
bool add_row(tab_table *table, char *line, const char *comment, const char *separators)
{
    if (only_blanks(separators, 2)) {
        // Without this, two blanks in a row would produce an empty cell between them.
        squeeze_blanks(line);
    } else if (only_blanks(separators, 3)) {
        // A leading blank would otherwise give an empty first cell.
        strip_leading_blanks(line);
        strip_trailing_blanks(line);
        squeeze_blanks(line);
    }
    size_t len = std::strlen(line);
    // Removed before the line is copied and cut, so the LF does not end up in the row text or the
    // last cell.
    if (len && line[len - 1] == '\n')
        line[--len] = '\0';
    if (comment) {
        char *at = std::strstr(line, comment);
        // Cuts from the first match to the end of the line. A line holding nothing but a comment
        // still becomes a row, without cells, so row numbers keep matching the lines of the file.
        if (at)
            *at = '\0';
    }
    if (table->nrows >= table->nalloc && !grow_rows(table))
        return false;
    tab_row *row = &table->rows[table->nrows];
    row->text = copy_text(line, std::strlen(line));
    if (!row->text)
        return false;
    // Counted as soon as the row owns its text, so tab_free also reaches the cells of a row that
    // fails further on.
    ++table->nrows;
    const char *cursor = line;
    for (;;) {
        char sep, *token;
        int got = take_token(&cursor, separators, &sep, &token);
        if (got == 0)
            return true;
        // No token is left to free here: take_token made none, or add_cell has already released
        // it.
        if (got < 0 || !add_cell(row, token, sep))
            return false;
    }
}

int sign_of(int v)
{
    // strcmp promises just the sign of its result, so it is reduced to -1, 0 or 1 before being
    // multiplied by the sort direction.
    return (v > 0) - (v < 0);
}

const char *cell_text(const tab_row *row, int32_t cell)
{
    // A missing cell reads as empty text, so rows too short for the sort column can still be
    // compared.
    if (cell < 0 || cell >= row->ncells)
        return "";
    return or_empty(row->cells[cell].text);
}

// Built from the cells, not from the row's text, so edits show up in the output. A row without
// cells gives an empty line.
void write_rows(const tab_table *table, std::FILE *out)
{
    for (int32_t r = 0; r < table->nrows; ++r) {
        const tab_row *row = &table->rows[r];
        for (int32_t c = 0; c < row->ncells; ++c) {
            std::fputs(or_empty(row->cells[c].text), out);
            if (row->cells[c].sep)
                std::fputc(row->cells[c].sep, out);
        }
        std::fputc('\n', out);
    }
}

const char *without_backslash(const char *text)
{
    text = or_empty(text);
    // Drops one backslash at most. The result points into text and must not be freed.
    return text[0] == '\\' ? text + 1 : text;
}

}  // namespace

// ---- Reading and freeing ----

int32_t tab_read_comment(tab_table **table, const char *path, const char *comment,
                         const char *separators)
{
    // Once the input is open, *table is overwritten without being freed, so the caller must
    // release an earlier table first. If the file cannot be opened, *table keeps its value.
    if (!table || !path)
        return 1;
    const bool from_stdin = std::strcmp(path, "-") == 0;
    std::FILE *in = from_stdin ? stdin : std::fopen(path, "r");
    if (!in) {
        std::fprintf(stderr, "cannot open input file %s\n", path);
        return 1;
    }
    *table = static_cast<tab_table *>(zyvmalloc(sizeof(tab_table)));
    int32_t result = 0;
    if (!*table) {
        std::fputs(kNoMemory, stderr);
        result = 1;
    }
    // One buffer serves all lines; add_row may alter it because the row text and cells are copies.
    char *line = nullptr;
    size_t capacity = 0;
    while (result == 0) {
        int got = read_whole_line(&line, &capacity, in);
        if (got < 0)
            break;
        // The rows read so far stay in *table after a failure, and the caller still has to pass it
        // to tab_free.
        if (got > 0 || !add_row(*table, line, comment, separators)) {
            std::fputs(kNoMemory, stderr);
            result = 1;
        }
    }
    std::free(line);
    // Standard input was not opened here and stays open for the rest of the program.
    if (!from_stdin)
        std::fclose(in);
    return result;
}

int32_t tab_read(tab_table **table, const char *path, const char *separators)
{
    return tab_read_comment(table, path, nullptr, separators);
}

// Nulls the caller's pointer, so calling it again, or with an empty pointer, does nothing.
int32_t tab_free(tab_table **table)
{
    if (!table || !*table)
        return 0;
    tab_table *t = *table;
    for (int32_t r = 0; r < t->nrows; ++r)
        free_row(&t->rows[r]);
    std::free(t->rows);
    free_and_null(table);
    return 0;
}

// ---- Edits ----

int32_t freezeile(tab_table *table, int32_t row)
{
    if (!table)
        return 0;
    if (row < 0 || row >= table->nrows) {
        std::fprintf(stderr, "freezeile no such line %d\n", row);
        return 0;
    }
    // The row is emptied but keeps its place, so later rows keep their numbers; delete_line closes
    // the gap instead.
    free_row(&table->rows[row]);
    return 0;
}

int32_t delete_line(tab_table *table, int32_t row)
{
    if (!table)
        return 1;
    if (row < 0) {
        std::puts("<delete_line> cannot delete negative lines.");
        return 1;
    }
    if (row >= table->nrows) {
        std::printf("<delete_line> no such line %d\n", row);
        return 1;
    }
    // Must come before the move, which overwrites the pointers to the row's text and cells.
    free_row(&table->rows[row]);
    std::memmove(&table->rows[row], &table->rows[row + 1],
                 static_cast<size_t>(table->nrows - row - 1) * sizeof(tab_row));
    --table->nrows;
    // After the move the last slot still holds the pointers of the row before it; clearing it
    // keeps each block with one owner.
    std::memset(&table->rows[table->nrows], 0, sizeof(tab_row));
    return 0;
}

int32_t insert_line(tab_table *table, int32_t row)
{
    if (!table)
        return 1;
    if (row < 0) {
        std::puts("<insert_line> cannot insert negative lines.");
        return 1;
    }
    // A row equal to nrows is allowed and appends at the end.
    if (row > table->nrows) {
        std::puts("<insert_line> cannot create gaps when inserting lines");
        return 1;
    }
    if (table->nrows >= table->nalloc && !grow_rows(table)) {
        std::fputs(kNoMemory, stderr);
        return 1;
    }
    std::memmove(&table->rows[row + 1], &table->rows[row],
                 static_cast<size_t>(table->nrows - row) * sizeof(tab_row));
    // The old slot still holds the pointers that now belong to row + 1. Cleared, it is an empty
    // row that insert_column can fill from cell 0 on.
    std::memset(&table->rows[row], 0, sizeof(tab_row));
    ++table->nrows;
    return 0;
}

// Works as an append: a row with 3 cells accepts cell 3 and refuses other numbers. The row's
// stored text is not updated.
int32_t insert_column(tab_table *table, int32_t row, int32_t cell, const char *text,
                      const char *sep)
{
    if (!table)
        return 1;
    if (row < 0) {
        std::puts("<insert_column> cannot insert into negative lines.");
        return 1;
    }
    if (row >= table->nrows) {
        std::printf("<insert_column> no such line %d\n", row);
        return 1;
    }
    tab_row *r = &table->rows[row];
    if (cell < 0) {
        std::puts("<insert_column> cannot insert into negative columns.");
        return 1;
    }
    if (cell < r->ncells) {
        std::puts("<insert_column> column exists already.");
        return 1;
    }
    if (cell > r->ncells) {
        std::puts("<insert_column> cannot insert columns with leaks.");
        return 1;
    }
    const char *t = or_empty(text);
    char *copy = copy_text(t, std::strlen(t));
    // add_cell frees the copy itself when it fails, so there is nothing to release here. A null
    // sep stores no separator.
    if (!copy || !add_cell(r, copy, sep ? *sep : 0)) {
        std::fputs(kNoMemory, stderr);
        return 1;
    }
    return 0;
}

// ---- Writing ----

int32_t tab_write(const tab_table *table, const char *path)
{
    if (!table || !path)
        return 1;
    std::FILE *out = std::fopen(path, "w");
    if (!out) {
        std::fprintf(stderr, "cannot open output file %s\n", path);
        return 1;
    }
    write_rows(table, out);
    // Closing flushes the buffered output, so an error that shows up just then is reported as
    // well.
    return std::fclose(out) == 0 ? 0 : 1;
}

int32_t tab_write_status(tab_table **table, const char *path, int32_t *status)
{
    // A null table pointer is passed on as a null table, which tab_write answers with 1.
    int32_t result = tab_write(table ? *table : nullptr, path);
    if (status)
        *status = result;
    return result;
}

int32_t tab_print(const tab_table *table)
{
    if (table)
        write_rows(table, stdout);
    return 0;
}

// ---- Cell passes ----

int32_t tab_fill_separators(tab_table *table, const char *sep)
{
    // Affects the cells with no separator, such as the last one of a line that did not end in one.
    // The written lines then end in sep, which adds no cell when they are read again.
    if (!table || !sep)
        return 0;
    for (int32_t r = 0; r < table->nrows; ++r)
        for (int32_t c = 0; c < table->rows[r].ncells; ++c)
            if (table->rows[r].cells[c].sep == 0)
                table->rows[r].cells[c].sep = *sep;
    return 0;
}

int32_t tab_trim_cells(tab_table *table)
{
    if (!table)
        return 0;
    for (int32_t r = 0; r < table->nrows; ++r)
        for (int32_t c = 0; c < table->rows[r].ncells; ++c) {
            char *text = table->rows[r].cells[c].text;
            if (text) {
                // Trims inside the cell's own buffer; the row's stored text keeps its blanks.
                strip_leading_blanks(text);
                strip_trailing_blanks(text);
            }
        }
    return 0;
}

int32_t tab_report_blanks(const tab_table *table)
{
    if (!table)
        return 0;
    for (int32_t r = 0; r < table->nrows; ++r)
        for (int32_t c = 0; c < table->rows[r].ncells; ++c) {
            const char *text = or_empty(table->rows[r].cells[c].text);
            // Row and column are printed counting from 1, while the functions here count from 0.
            if (std::strchr(text, ' '))
                std::printf("blanks in %s, zeile %d spalte %d\n", text, r + 1, c + 1);
        }
    return 0;
}

// ---- Comparisons and sorts ----

int tab_compare_rows(const void *a, const void *b)
{
    const tab_row *ra = static_cast<const tab_row *>(a);
    const tab_row *rb = static_cast<const tab_row *>(b);
    int32_t n = ra->ncells < rb->ncells ? ra->ncells : rb->ncells;
    for (int32_t i = 0; i < n; ++i) {
        // Compares bytes, not values, so "10" sorts before "9".
        int r = std::strcmp(cell_text(ra, i), cell_text(rb, i));
        if (r)
            return r;
    }
    // When the shared cells are equal, the row with fewer cells comes first.
    return (ra->ncells > rb->ncells) - (ra->ncells < rb->ncells);
}

int tab_compare_names(const void *a, const void *b)
{
    const tab_row *ra = static_cast<const tab_row *>(a);
    const tab_row *rb = static_cast<const tab_row *>(b);
    int32_t n = ra->ncells < rb->ncells ? ra->ncells : rb->ncells;
    for (int32_t i = 0; i < n; ++i) {
        const char *ta = cell_text(ra, i), *tb = cell_text(rb, i);
        // The second cell has its own rule: its first two characters are compared, then the .sc
        // test applies. Otherwise "ab1" and "ab2" tie here and later cells decide.
        if (i != 1) {
            int r = std::strcmp(ta, tb);
            if (r) {
                std::printf("fall 4 returning %d\n", r);
                return r;
            }
            continue;
        }
        int r = std::strncmp(ta, tb, 2);
        if (r) {
            std::printf("fall 1 returning %d\n", r);
            return r;
        }
        // Rows whose second cell contains .sc go after those without it, provided both rows have
        // at least three cells.
        if (ra->ncells > 2 && rb->ncells > 2) {
            bool sa = std::strstr(ta, ".sc") != nullptr, sb = std::strstr(tb, ".sc") != nullptr;
            if (sa && !sb) {
                std::printf("fall 2 returning %d\n", 1);
                return 1;
            }
            if (!sa && sb) {
                std::printf("fall 3 returning %d\n", -1);
                return -1;
            }
        }
    }
    int r = (ra->ncells > rb->ncells) - (ra->ncells < rb->ncells);
    if (r == 0)
        std::printf("returning zero %s %s\n", or_empty(ra->text), or_empty(rb->text));
    return r;
}

int tab_compare_definitions(const void *a, const void *b)
{
    const tab_row *ra = static_cast<const tab_row *>(a);
    const tab_row *rb = static_cast<const tab_row *>(b);
    // A leading backslash is ignored throughout, so \alpha and alpha count as the same name.
    const char *a0 = without_backslash(cell_text(ra, 0)), *a1 = without_backslash(cell_text(ra, 1));
    const char *b0 = without_backslash(cell_text(rb, 0)), *b1 = without_backslash(cell_text(rb, 1));
    const char *pairs[2][2] = {{a0, b0}, {a1, b1}};
    // The .sc test comes before the other keys, first on cell 0 and then on cell 1; rows
    // containing it go last. After that the order is first byte of cell 0, cell 1, cell 0.
    for (auto &p : pairs) {
        bool sa = std::strstr(p[0], ".sc") != nullptr, sb = std::strstr(p[1], ".sc") != nullptr;
        if (sa != sb)
            return sa ? 1 : -1;
    }
    // Unsigned bytes give the same order as strcmp for characters above 127.
    int r = static_cast<unsigned char>(a0[0]) - static_cast<unsigned char>(b0[0]);
    if (r)
        return r;
    if ((r = std::strcmp(a1, b1)) != 0)
        return r;
    if ((r = std::strcmp(a0, b0)) != 0)
        return r;
    // Reached when both cells match. The sort may compare the same pair more than once, so a
    // duplicate can be reported repeatedly.
    std::printf(" Checking %s + %s against \n          %s + %s\n", a0, a1, b0, b1);
    std::printf("*******************   Doppelte definition: %s %s\n", a0, a1);
    return 0;
}

// Reads as far as the digits go: "12ab" gives 12 and text without digits gives 0. With hex_prefix
// set, "x1f" gives 31; without it, 0. Values beyond 64 bits stop at the limits of the type.
int64_t tab_cell_number(const char *text, int32_t hex_prefix)
{
    text = or_empty(text);
    if (hex_prefix && (text[0] == 'x' || text[0] == 'X'))
        return std::strtoll(text + 1, nullptr, 16);
    return std::strtoll(text, nullptr, 10);
}

int tab_compare_column(const void *a, const void *b)
{
    const char *ta = cell_text(static_cast<const tab_row *>(a), s_sort_cell);
    const char *tb = cell_text(static_cast<const tab_row *>(b), s_sort_cell);
    if (s_sort_text)
        return sign_of(std::strcmp(ta, tb)) * s_sort_sign;
    // Numbers may carry the x prefix here, so x10 counts as 16 and sorts after 9. They are
    // compared rather than subtracted, as a 64-bit difference would not fit the result.
    int64_t na = tab_cell_number(ta, 1), nb = tab_cell_number(tb, 1);
    if (na > nb)
        return s_sort_sign;
    if (na < nb)
        return -s_sort_sign;
    return 0;
}

int32_t tab_sort(tab_table *table)
{
    // A table read from an empty file has no row array yet and also returns 1.
    if (!table || !table->rows)
        return 1;
    std::qsort(table->rows, static_cast<size_t>(table->nrows), sizeof(tab_row), tab_compare_rows);
    return 0;
}

int32_t tab_sort_column(tab_table *table, int32_t cell, int32_t text, int32_t sign)
{
    if (!table || !table->rows)
        return 1;
    // The three settings must be in place before qsort starts, since tab_compare_column reads them
    // on each call.
    s_sort_cell = cell;
    s_sort_text = text;
    // Reduces the direction to -1, 0 or 1, so a sign of 5 sorts like 1.
    s_sort_sign = sign_of(sign);
    std::qsort(table->rows, static_cast<size_t>(table->nrows), sizeof(tab_row),
               tab_compare_column);
    return 0;
}

int32_t tab_sort_definitions(tab_row *rows, int32_t nrows)
{
    if (!rows)
        return 1;
    // Returns before the column checks; the message further down can therefore rely on rows[1].
    if (nrows < 2)
        return 0;
    // The column counts are checked before anything is moved, so refused rows keep their order.
    for (int32_t i = 1; i < nrows; ++i) {
        if (rows[i].ncells != rows[0].ncells) {
            std::printf("Unexpected: Number of columns unequal: %d <-> %d\n", rows[0].ncells,
                        rows[i].ncells);
            std::printf("in  %s <-> %s\n", or_empty(rows[0].text), or_empty(rows[i].text));
            return 1;
        }
    }
    if (rows[0].ncells < 3) {
        std::puts("Unexpected: Too few Number of columns, min. 3 expected");
        std::printf("in  %s <-> %s\n", or_empty(rows[0].text), or_empty(rows[1].text));
        return 1;
    }
    std::qsort(rows, static_cast<size_t>(nrows), sizeof(tab_row), tab_compare_definitions);
    return 0;
}

// ---- Tokens and blanks ----

char *next_token(const char **cursor, const char *separators, char *sep)
{
    // Stands in when the caller does not want the separator, as take_token writes through sep
    // without a test.
    char dummy;
    char *token = nullptr;
    if (!sep)
        sep = &dummy;
    *sep = 0;
    if (!cursor || !*cursor)
        return nullptr;
    // The result code is dropped: null stands for both the end of the text and a failed
    // allocation. An empty piece comes back as an empty string, and the caller frees the token.
    take_token(cursor, separators, sep, &token);
    return token;
}

void strip_leading_blanks(char *text)
{
    if (!text)
        return;
    size_t n = std::strspn(text, " ");
    // The ranges overlap, which memcpy does not allow; the + 1 takes the terminator along.
    if (n)
        std::memmove(text, text + n, std::strlen(text + n) + 1);
}

void strip_trailing_blanks(char *text)
{
    if (!text)
        return;
    size_t n = std::strlen(text);
    // Testing n first stops the loop on text that is empty or consists of blanks.
    while (n && text[n - 1] == ' ')
        text[--n] = '\0';
}

void squeeze_blanks(char *text)
{
    if (!text)
        return;
    char *out = text;
    char previous = 0;
    for (const char *p = text; *p; ++p) {
        // Writes in place, since out never gets ahead of p. Of a run of blanks the first is kept,
        // at the ends too: "a   b  " becomes "a b ".
        if (!(*p == ' ' && previous == ' '))
            *out++ = *p;
        previous = *p;
    }
    *out = '\0';
}
