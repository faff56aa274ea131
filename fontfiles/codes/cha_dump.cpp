// Text dump of an encoding table: a title, the record's counts, then the
// column types, keywords and one line per row.
#include "fontfiles/codes/cha_table.h"

namespace {

// Passing a null pointer for %s is undefined in printf, so texts that may be missing go through
// here first.
const char *text_or_null(const char *s)
{
    return s ? s : "(null)";
}

// The column's type decides how the untyped pValues is cast. The caller must keep row below the
// table's entry count, since nothing here checks it.
void write_cell(std::FILE *f, const ChaColomn &col, int32_t row)
{
    if (!col.pValues) {
        std::fputs("(null)", f);
        return;
    }
    // Storage depends on the type alone, so a blank table will do as the first argument.
    switch (chaGetKeyStorage(ChaTable{}, col.lType)) {
    case CHA_STORE_INT16:
        std::fprintf(f, "%d", static_cast<const int16_t *>(col.pValues)[row]);
        break;
    case CHA_STORE_TEXT:
        std::fputs(text_or_null(static_cast<char *const *>(col.pValues)[row]), f);
        break;
    default:
        std::fprintf(f, "%ld", static_cast<long>(static_cast<const int32_t *>(col.pValues)[row]));
        break;
    }
}

}  // namespace

// Gives 1 when path is null or the file cannot be opened, otherwise 0. An existing file is
// overwritten.
int32_t chaDumpTable(const char *path, const char *title, ChaTable table)
{
    std::FILE *f = path ? std::fopen(path, "w") : nullptr;
    if (!f)
        return 1;
    if (title)
        std::fprintf(f, "********  %s  ********\n\n", title);
    std::fprintf(f, "pchName: %s\n", text_or_null(table.pchName));
    std::fprintf(f, "sNoOfKeys: %d\n", table.sNoOfKeys);
    std::fprintf(f, "lNoOfEntries: %ld\n", static_cast<long>(table.lNoOfEntries));
    std::fprintf(f, "pChaColomn: \n");
    if (table.pChaColomn && table.sNoOfKeys > 0) {
        int16_t n = table.sNoOfKeys;
        // The last column ends the line instead of adding a separator, so types 3, 5 and 9 come
        // out as "3 ; 5 ; 9".
        for (int16_t c = 0; c < n; ++c)
            std::fprintf(f, c + 1 < n ? "%ld ; " : "%ld\n",
                         static_cast<long>(table.pChaColomn[c].lType));
        for (int16_t c = 0; c < n; ++c)
            std::fprintf(f, c + 1 < n ? "%s ; " : "%s\n", text_or_null(table.pChaColomn[c].pchKey));
        for (int32_t r = 0; r < table.lNoOfEntries; ++r) {
            for (int16_t c = 0; c < n; ++c) {
                write_cell(f, table.pChaColomn[c], r);
                std::fputs(c + 1 < n ? " ; " : "\n", f);
            }
        }
    }
    std::fclose(f);
    return 0;
}
