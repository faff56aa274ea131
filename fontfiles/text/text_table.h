// Text tables: a text file held as rows of cells.  Every line is one row,
// cut at any character of a separator set; each cell keeps the separator
// that ended it, so a row is written back as it was read.  Lines of any
// length are read whole.
//
// Open and allocation failures go to the error stream, edit refusals and
// checks to the standard output.  All routines give 0 for success.
#pragma once

#include <cstdint>

struct tab_cell {
    char *text;  // owned
    char sep;    // separator that ended the cell, 0 for the last of a line
};

struct tab_row {
    int32_t nalloc;   // cells allocated (steps of 10)
    int32_t ncells;   // cells in use
    tab_cell *cells;  // owned; cells beyond ncells are zero
    char *text;       // owned copy of the line as it was cut, without line break
};

struct tab_table {
    int32_t nalloc;  // rows allocated (steps of 100)
    int32_t nrows;   // rows in use
    tab_row *rows;   // owned; rows beyond nrows are zero
};

// Reads a file ("-" for the standard input) into a new table stored through
// table.  1 when the input cannot be opened or memory runs out; rows read up
// to a failure stay in the table, which the caller frees.
int32_t tab_read(tab_table **table, const char *path, const char *separators);
// The same with every line first cut at the first occurrence of comment
// (null: no comment marker).
int32_t tab_read_comment(tab_table **table, const char *path, const char *comment,
                         const char *separators);
// Frees the table and leaves the pointer null.
int32_t tab_free(tab_table **table);

// Row and cell edits; refusals print a line and give 1, leaving the table as
// it was.
int32_t freezeile(tab_table *table, int32_t row);  // empties the row in place
int32_t delete_line(tab_table *table, int32_t row);
int32_t insert_line(tab_table *table, int32_t row);
int32_t insert_column(tab_table *table, int32_t row, int32_t cell, const char *text,
                      const char *sep);

int32_t tab_write(const tab_table *table, const char *path);
int32_t tab_write_status(tab_table **table, const char *path, int32_t *status);
int32_t tab_print(const tab_table *table);

int32_t tab_fill_separators(tab_table *table, const char *sep);
int32_t tab_trim_cells(tab_table *table);
int32_t tab_report_blanks(const tab_table *table);

// Sorts: 0, or 1 for a null table or row array.
int32_t tab_sort(tab_table *table);
// By the text of one cell (text != 0) or its number (decimal, or hexadecimal
// after a leading x/X); sign 1 ascending, -1 descending.  The cell index,
// flag and sign are module state while the sort runs.
int32_t tab_sort_column(tab_table *table, int32_t cell, int32_t text, int32_t sign);
// Rows of at least three equal-length cells, cells 0 and 1 a definition;
// 1 when the rows fail that check (then nothing is sorted).
int32_t tab_sort_definitions(tab_row *rows, int32_t nrows);

int tab_compare_rows(const void *a, const void *b);
int tab_compare_names(const void *a, const void *b);
int tab_compare_definitions(const void *a, const void *b);
int tab_compare_column(const void *a, const void *b);

// Owned copy of the text from *cursor up to the next separator (stored in
// *sep, 0 when none); the cursor moves past it.  Null at the end of the text.
char *next_token(const char **cursor, const char *separators, char *sep);

// Whole number of a cell: with hex_prefix set, a text beginning with x or X
// is read as hexadecimal from the next character; otherwise decimal with
// leading white space and sign.  Reading stops at the first character that
// is no digit; no digits give 0; values beyond 64 bits saturate.
int64_t tab_cell_number(const char *text, int32_t hex_prefix);

// In-place blank handling (the space character only).
void strip_leading_blanks(char *text);
void strip_trailing_blanks(char *text);
void squeeze_blanks(char *text);
