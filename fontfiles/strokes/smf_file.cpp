/*
 * Loads comma-cut element and stroke tables into an smf_data record, sorts and writes their
 * entries and frees them. A read runs through read_table: it drops the old entries, has tab_read
 * cut the file into cells and hands the cells to parse_elements or parse_strokes. The parsers copy
 * what they need, because the text table is freed straight afterwards. They keep nelem, nstroke
 * and nparts in step with what has been allocated, so the matching free function can clean up
 * after a parse that stopped halfway.
 */
#include "fontfiles/strokes/smf_file.h"

#include "fontfiles/text/text_table.h"
#include "outline/point_types.h"
#include "outline/zyvmalloc.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char *copy_text(const char *text)
{
    text = text ? text : "";
    size_t n = std::strlen(text);
    // The terminator has to fit into the 32-bit size as well, so n + 1 may reach INT32_MAX but not
    // pass it.
    if (n >= static_cast<size_t>(INT32_MAX))
        return nullptr;
    char *copy = static_cast<char *>(zyvmalloc(static_cast<int32_t>(n + 1)));
    if (copy)
        std::memcpy(copy, text, n + 1);
    return copy;
}

// Numbers keep the low 32 (or 16) bits of what the cell says.
int32_t number32(const tab_row &row, int32_t cell, int32_t hex_prefix = 0)
{
    // Going through unsigned types makes the cut well defined: a cell of 4294967295 becomes -1,
    // which is why the parsers test their counts for negative values.
    uint64_t v = static_cast<uint64_t>(tab_cell_number(row.cells[cell].text, hex_prefix));
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

int16_t number16(const tab_row &row, int32_t cell)
{
    // A cell of 40000 comes out as -25536, since no range check is made.
    return static_cast<int16_t>(static_cast<uint16_t>(number32(row, cell)));
}

void free_elements(smf_data *data)
{
    // Entries from nelem on are not visited; parse_elements counts an entry once its refs exist,
    // so nothing is missed.
    for (int32_t i = 0; i < data->nelem; ++i)
        std::free(data->elems[i].refs);
    free_and_null(&data->elems);
    data->nelem = 0;
}

// Relies on counted strokes and parts having been zeroed first: a half-filled one then has null
// pointers, which free ignores.
void free_strokes(smf_data *data)
{
    for (int32_t i = 0; i < data->nstroke; ++i) {
        smf_stroke &s = data->strokes[i];
        for (int32_t k = 0; k < s.nparts; ++k) {
            std::free(s.parts[k].types);
            std::free(s.parts[k].xs);
            std::free(s.parts[k].ys);
        }
        std::free(s.parts);
        std::free(s.name);
    }
    free_and_null(&data->strokes);
    data->nstroke = 0;
}

bool set_path(char **field, const char *path)
{
    // The copy is made before the old string goes, so path may be the very string in *field, and a
    // failed copy leaves the field as it was.
    char *copy = copy_text(path);
    if (!copy)
        return false;
    std::free(*field);
    *field = copy;
    return true;
}

// A row is a code, a count n and five cells for each of the n references. A blank line has no
// cells and so fails the whole file.
bool parse_elements(smf_data *data, const tab_table *t)
{
    data->elems = static_cast<smf_element *>(smf_alloc_array(t->nrows, sizeof(smf_element)));
    if (!data->elems)
        return false;
    for (int32_t r = 0; r < t->nrows; ++r) {
        const tab_row &row = t->rows[r];
        if (row.ncells < 2)
            return false;
        smf_element &e = data->elems[data->nelem];
        // The code may be written in hexadecimal after an x: x4e00 gives 19968.
        e.code = number32(row, 0, 1);
        int32_t n = number32(row, 1);
        // Computed in 64 bits because 5 * n can exceed 32 bits for a large count. With n = 2 the
        // row must have exactly 12 cells.
        if (n < 0 || static_cast<int64_t>(row.ncells) != 2 + 5 * static_cast<int64_t>(n))
            return false;
        e.refs = static_cast<smf_ref *>(smf_alloc_array(n, sizeof(smf_ref)));
        if (!e.refs)
            return false;
        ++data->nelem;
        e.nrefs = n;
        for (int32_t k = 0; k < n; ++k) {
            int32_t c = 2 + 5 * k;
            e.refs[k].stroke_id = number32(row, c);
            e.refs[k].x0 = number16(row, c + 1);
            e.refs[k].y0 = number16(row, c + 2);
            e.refs[k].x1 = number16(row, c + 3);
            e.refs[k].y1 = number16(row, c + 4);
        }
    }
    return true;
}

// On failure the arrays already allocated stay in the part; the caller has counted it by then, so
// free_strokes releases them.
bool parse_part(smf_part *part, const tab_row &row)
{
    if (row.ncells < 2)
        return false;
    part->id = number32(row, 0);
    int32_t m = number32(row, 1);
    if (m < 0)
        return false;
    // The cell count tells the layout: with 4 points, 10 cells mean x,y pairs and 14 mean type,x,y
    // triples. With no points both sums are 2 and the choice makes no difference.
    const int64_t cells = row.ncells, wanted = m;
    int32_t step;
    if (cells == 2 + 2 * wanted)
        step = 2;
    else if (cells == 2 + 3 * wanted)
        step = 3;
    else
        return false;
    part->types = static_cast<int16_t *>(smf_alloc_array(m, sizeof(int16_t)));
    part->xs = static_cast<int16_t *>(smf_alloc_array(m, sizeof(int16_t)));
    part->ys = static_cast<int16_t *>(smf_alloc_array(m, sizeof(int16_t)));
    if (!part->types || !part->xs || !part->ys)
        return false;
    // Set after the null checks, so a part never claims points without having its arrays.
    part->npoints = m;
    for (int32_t i = 0; i < m; ++i) {
        int32_t c = 2 + step * i;
        if (step == 2) {
            // Pairs carry no types, so the first point starts the contour and the others become
            // corners.
            part->types[i] = i == 0 ? kStart : kCorner;
        } else {
            part->types[i] = number16(row, c);
            // Steps over the type, so that x and y are at c and c + 1 in both layouts.
            ++c;
        }
        part->xs[i] = number16(row, c);
        part->ys[i] = number16(row, c + 1);
    }
    return true;
}

// A stroke is a head row (id, name, part count n) followed by n part rows, so r advances by 1 + n.
// Starting with allocated at 0 requires that data holds no strokes yet, which read_table ensures.
bool parse_strokes(smf_data *data, const tab_table *t)
{
    int32_t allocated = 0;
    int32_t r = 0;
    while (r < t->nrows) {
        const tab_row &head = t->rows[r];
        if (head.ncells != 3)
            return false;
        int32_t n = number32(head, 2);
        // Every part needs a row of its own.
        if (n < 0 || n > t->nrows - r - 1)
            return false;
        if (data->nstroke == allocated) {
            // Capacity runs 16, 32, 64 and so on, limited to INT32_MAX; when it can no longer
            // grow, the parse fails.
            int32_t grown = allocated ? (allocated > INT32_MAX / 2 ? INT32_MAX : allocated * 2) : 16;
            if (grown == allocated)
                return false;
            void *s = std::realloc(data->strokes, static_cast<size_t>(grown) * sizeof(smf_stroke));
            // A failed realloc keeps the old block, which data->strokes still owns.
            if (!s)
                return false;
            data->strokes = static_cast<smf_stroke *>(s);
            allocated = grown;
        }
        // Counted at once, so that a failure further on frees what it holds.
        smf_stroke &s = data->strokes[data->nstroke++];
        // Memory from realloc is not cleared, and free_strokes needs null pointers here if one of
        // the next allocations fails.
        std::memset(&s, 0, sizeof s);
        s.id = number32(head, 0);
        s.name = copy_text(head.cells[1].text);
        s.parts = static_cast<smf_part *>(smf_alloc_array(n, sizeof(smf_part)));
        if (!s.name || !s.parts)
            return false;
        for (int32_t k = 0; k < n; ++k) {
            // Counted before parsing, so that a part failing midway is freed too.
            ++s.nparts;
            if (!parse_part(&s.parts[k], t->rows[r + 1 + k]))
                return false;
        }
        r += 1 + n;
    }
    return true;
}

// Reads one comma-cut file into the record: the old entries of that kind go
// first, and a file that fails leaves none.
int32_t read_table(smf_data *data, const char *path, char **path_field,
                   bool (*parse)(smf_data *, const tab_table *), void (*free_kind)(smf_data *))
{
    // Refused before free_kind runs, so a null path leaves the present entries alone.
    if (!path)
        return 1;
    free_kind(data);
    tab_table *t = nullptr;
    // The order matters: the path is stored once the table has been read, and parsing comes last,
    // so a malformed file still leaves its path in the record.
    bool ok = tab_read(&t, path, ",") == 0 && set_path(path_field, path) && parse(data, t);
    tab_free(&t);
    if (!ok)
        free_kind(data);
    return ok ? 0 : 1;
}

void write_elements(const smf_data *data, std::FILE *out)
{
    for (int32_t i = 0; i < data->nelem; ++i) {
        const smf_element &e = data->elems[i];
        // The x prefix is what parse_elements expects for hexadecimal. A code of -1 is written as
        // xffffffff and reads back as -1.
        std::fprintf(out, "x%x,%d", static_cast<unsigned>(e.code), e.nrefs);
        for (int32_t k = 0; k < e.nrefs; ++k) {
            const smf_ref &f = e.refs[k];
            std::fprintf(out, ",%d,%d,%d,%d,%d", f.stroke_id, f.x0, f.y0, f.x1, f.y1);
        }
        std::fputs("\n", out);
    }
}

void write_strokes(const smf_data *data, std::FILE *out)
{
    for (int32_t i = 0; i < data->nstroke; ++i) {
        const smf_stroke &s = data->strokes[i];
        std::fprintf(out, "%d,%s,%d\n", s.id, s.name ? s.name : "", s.nparts);
        for (int32_t k = 0; k < s.nparts; ++k) {
            const smf_part &p = s.parts[k];
            std::fprintf(out, "%d,%d", p.id, p.npoints);
            // Types are written out even for parts read as pairs, so the output is in the triple
            // layout.
            for (int32_t j = 0; j < p.npoints; ++j)
                std::fprintf(out, ",%d,%d,%d", p.types[j], p.xs[j], p.ys[j]);
            // The trailing comma adds no cell when read back, because take_token reports the end
            // when nothing follows a separator.
            std::fputs(",\n", out);
        }
    }
}

// The dump files in the working directory; nothing when one cannot be made.
void dump(const smf_data *data, const char *name, void (*write)(const smf_data *, std::FILE *))
{
    if (!data)
        return;
    std::FILE *out = std::fopen(name, "w");
    if (!out)
        return;
    write(data, out);
    std::fclose(out);
}

int compare_codes(const void *a, const void *b)
{
    int32_t x = static_cast<const smf_element *>(a)->code;
    int32_t y = static_cast<const smf_element *>(b)->code;
    // A plain subtraction could overflow for codes of opposite sign.
    return (x > y) - (x < y);
}

int compare_ids(const void *a, const void *b)
{
    int32_t x = static_cast<const smf_stroke *>(a)->id;
    int32_t y = static_cast<const smf_stroke *>(b)->id;
    return (x > y) - (x < y);
}

}  // namespace

void *smf_alloc_array(int64_t n, size_t size)
{
    // Dividing the limit avoids an overflow in n * size: with elements of 12 bytes, n may be at
    // most 178956970.
    if (n < 0 || size == 0 || static_cast<uint64_t>(n) > static_cast<uint64_t>(INT32_MAX) / size)
        return nullptr;
    return zyvmalloc(static_cast<int32_t>(static_cast<size_t>(n) * size));
}

// The read functions and smf_close free whatever the pointers hold, so they depend on a record
// that starts out zeroed.
smf_data *smf_new()
{
    return static_cast<smf_data *>(zyvmalloc(sizeof(smf_data)));
}

smf_data *smf_open(const char *elem_path, const char *stroke_path)
{
    smf_data *data = smf_new();
    if (!data)
        return nullptr;
    if (smf_read_elements(data, elem_path)) {
        std::fputs(" Cannot open element smf file, exiting.\n", stderr);
        // Also releases the parts of the record that were loaded before the failure.
        smf_close(&data);
        return nullptr;
    }
    if (smf_read_strokes(data, stroke_path)) {
        std::fputs(" Cannot open stroke smf file, exiting.\n", stderr);
        smf_close(&data);
        return nullptr;
    }
    return data;
}

// Takes the address of the caller's pointer and nulls it, so a second call does nothing.
void smf_close(smf_data **data)
{
    if (!data || !*data)
        return;
    free_elements(*data);
    free_strokes(*data);
    std::free((*data)->elem_path);
    std::free((*data)->stroke_path);
    free_and_null(data);
}

int32_t smf_read_elements(smf_data *data, const char *path)
{
    return data ? read_table(data, path, &data->elem_path, parse_elements, free_elements) : 1;
}

// Takes a pointer to the record pointer but does not create a record; *data must already hold one.
int32_t smf_load_elements(smf_data **data, const char *path)
{
    return smf_read_elements(data ? *data : nullptr, path);
}

int32_t smf_read_strokes(smf_data *data, const char *path)
{
    return data ? read_table(data, path, &data->stroke_path, parse_strokes, free_strokes) : 1;
}

void smf_sort_elements(int32_t nelem, smf_element *elems)
{
    // Whole entries are moved, and their owned pointers with them. qsort promises no order among
    // entries with equal codes.
    if (elems && nelem > 1)
        std::qsort(elems, static_cast<size_t>(nelem), sizeof(smf_element), compare_codes);
}

void smf_sort_strokes(int32_t nstroke, smf_stroke *strokes)
{
    if (strokes && nstroke > 1)
        std::qsort(strokes, static_cast<size_t>(nstroke), sizeof(smf_stroke), compare_ids);
}

int32_t smf_write_elements(const smf_data *data, const char *path)
{
    if (!data || !path)
        return 1;
    std::FILE *out = std::fopen(path, "w");
    if (!out) {
        std::fprintf(stderr, "Unable to open %s\n", path);
        return 1;
    }
    write_elements(data, out);
    // Buffered text may not reach the disk until the close, so a failure there counts as a failed
    // write.
    return std::fclose(out) == 0 ? 0 : 1;
}

void smf_dump_elements(const smf_data *data)
{
    // Uses the same writer as smf_write_elements, so the dump can be read back, but write errors
    // go unreported.
    dump(data, "e.new", write_elements);
}

void smf_dump_strokes(const smf_data *data)
{
    dump(data, "s.new", write_strokes);
}
