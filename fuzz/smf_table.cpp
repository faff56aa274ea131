// Feeds arbitrary bytes to the text-table and SMF readers.  First byte: bit 0
// picks the reader, the next bits a separator set.  For SMF input the rest
// is split at the first form feed into the element and the stroke file.
// Written text must read back into the same text; SMF dumps must read back
// into dumps of the very same bytes; built characters must stay inside
// their arrays.
#include "fontfiles/strokes/smf_file.h"
#include "fontfiles/text/text_table.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string g_dir, g_home;

// The dumps go to the working directory: run them in the scratch one.
template <typename F>
void in_scratch(F body)
{
    if (chdir(g_dir.c_str()) != 0)
        std::abort();
    body();
    if (chdir(g_home.c_str()) != 0)
        std::abort();
}

std::string path(const char *name)
{
    return g_dir + "/" + name;
}

void write_file(const std::string &p, const uint8_t *data, size_t size)
{
    std::FILE *f = std::fopen(p.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

std::string read_file(const std::string &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void check_table(const uint8_t *data, size_t size, uint8_t selector)
{
    static const char *const separators[] = {",", " ", "  ", "   ", ",;\t", ""};
    const char *sep = separators[(selector >> 1) % 6];
    const char *comment = (selector & 0x40) ? "#" : nullptr;
    write_file(path("table.in"), data, size);
    tab_table *t = nullptr;
    if (tab_read_comment(&t, path("table.in").c_str(), comment, sep) != 0) {
        tab_free(&t);
        return;
    }
    for (int32_t r = 0; r < t->nrows; ++r)
        if (t->rows[r].ncells < 0 || t->rows[r].ncells > t->rows[r].nalloc)
            std::abort();
    // Written text reads back as the same text.
    if (tab_write(t, path("table.1").c_str()) != 0)
        std::abort();
    tab_table *again = nullptr;
    if (tab_read(&again, path("table.1").c_str(), sep) != 0 || again->nrows != t->nrows)
        std::abort();
    if (tab_write(again, path("table.2").c_str()) != 0 ||
        read_file(path("table.1")) != read_file(path("table.2")))
        std::abort();
    tab_free(&again);

    tab_sort_column(t, selector & 3, selector & 4, (selector & 8) ? -1 : 1);
    tab_sort(t);
    tab_sort_definitions(t->rows, t->nrows);
    insert_line(t, t->nrows / 2);
    insert_column(t, 0, t->nrows ? t->rows[0].ncells : 0, "c", nullptr);
    delete_line(t, 0);
    tab_trim_cells(t);
    tab_free(&t);
}

void check_smf(const uint8_t *data, size_t size)
{
    const uint8_t *ff = static_cast<const uint8_t *>(std::memchr(data, '\f', size));
    size_t first = ff ? static_cast<size_t>(ff - data) : size;
    write_file(path("e.smf"), data, first);
    write_file(path("s.smf"), data + (ff ? first + 1 : size), ff ? size - first - 1 : 0);
    // Read without smf_open, whose failure lines would flood the log.
    smf_data *d = smf_new();
    if (!d)
        std::abort();
    // A file that fails leaves no entries of its kind.
    if (smf_read_elements(d, path("e.smf").c_str())) {
        if (d->nelem)
            std::abort();
        smf_close(&d);
        return;
    }
    if (smf_read_strokes(d, path("s.smf").c_str())) {
        if (d->nstroke)
            std::abort();
        smf_close(&d);
        return;
    }
    for (int32_t i = 0; i < d->nelem && i < 50; ++i) {
        int32_t status = -1;
        smf_char *ch = smf_char_new(d, d->elems[i].code, &status);
        if ((ch != nullptr) != (status == SMF_BUILT))
            std::abort();
        int32_t j = 0;  // the first element with the code is the one built
        while (d->elems[j].code != d->elems[i].code)
            ++j;
        if (ch) {
            if (ch->npoints < 0 || ch->npoints > SMF_MAX_POINTS || ch->nrefs != d->elems[j].nrefs)
                std::abort();
            for (int32_t k = 0; k < ch->nrefs; ++k)
                if (ch->first[k] < 0 || ch->last[k] < ch->first[k] - 1 ||
                    ch->last[k] >= ch->npoints)
                    std::abort();
        }
        smf_char_free(&ch);
        int32_t ids[8], count = -1;
        smf_collect_parts(d, d->elems[i].code, ids, &count, 8);
        if (count < 0 || count > 8)
            std::abort();
    }
    // Dumps read back into the same dumps.
    in_scratch([&] {
        smf_dump_elements(d);
        smf_dump_strokes(d);
    });
    std::string e1 = read_file(path("e.new")), s1 = read_file(path("s.new"));
    smf_close(&d);
    if (rename(path("e.new").c_str(), path("e.old").c_str()) ||
        rename(path("s.new").c_str(), path("s.old").c_str()))
        std::abort();
    d = smf_open(path("e.old").c_str(), path("s.old").c_str());
    if (!d)
        std::abort();
    in_scratch([&] {
        smf_dump_elements(d);
        smf_dump_strokes(d);
    });
    if (read_file(path("e.new")) != e1 || read_file(path("s.new")) != s1)
        std::abort();
    smf_sort_elements(d->nelem, d->elems);
    smf_sort_strokes(d->nstroke, d->strokes);
    smf_close(&d);
}

void remove_scratch()
{
    const char *names[] = {"table.in", "table.1", "table.2", "e.smf", "s.smf",
                           "e.new",    "s.new",   "e.old",   "s.old"};
    for (const char *n : names)
        std::remove(path(n).c_str());
    rmdir(g_dir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char dir[] = "/tmp/gw_smf_table_XXXXXX";
    if (!mkdtemp(dir))
        std::abort();
    g_dir = dir;
    char home[4096];
    if (!getcwd(home, sizeof home))
        std::abort();
    g_home = home;
    std::atexit(remove_scratch);
    // The readers' reports are not wanted.
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 64 * 1024)
        return 0;
    if (data[0] & 1)
        check_smf(data + 1, size - 1);
    else
        check_table(data + 1, size - 1, data[0]);
    return 0;
}
