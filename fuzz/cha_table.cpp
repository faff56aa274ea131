// Reads arbitrary bytes as an encoding table file, then runs every query
// over the columns it found and dumps it.  The reader takes a path, so the
// bytes go through one scratch file per process.
#include "fontfiles/codes/cha_table.h"
#include "fontfiles/codes/ucl_cha.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string scratch(const char *what)
{
    return "/tmp/gw_fuzz_cha_" + std::to_string(getpid()) + what;
}

// A lookup may visit every column of the key's type, every row, and every
// column again for each matching row: keys x rows x keys cells.  The loops
// below would make keys x rows x keys lookups, so a table of a hundred
// columns would keep one input busy for many seconds; they stop once the
// lookups made could have visited kCellBudget cells.
const int64_t kCellBudget = int64_t(1) << 22;

void query(const ChaTable &t)
{
    const int64_t keys = t.sNoOfKeys > 0 ? t.sNoOfKeys : 1;
    const int64_t rows = t.lNoOfEntries > 0 ? t.lNoOfEntries : 1;
    const int64_t cells = keys * rows * keys;
    int64_t left = kCellBudget / cells + 1; // lookups, one at least
    auto spend = [&left](int64_t n) { return (left -= n) >= 0; };
    int32_t slots[8];
    int16_t n = 0;
    for (int16_t c = -1; c <= t.sNoOfKeys && spend(1); ++c) {
        int32_t type = chaGetKeyTypeAt(t, c);
        const char *key = chaGetKeyNameAt(t, c);
        chaGetKeyType(t, key ? key : "INDEX");
        chaCountKeys(t, type);
        chaCountValues(t, type);
        chaGetMaxValueP(&t, type);
        chaGetKeyName(t, type);
        void *values = chaGetKeyValues(t, type);
        for (int32_t r = 0; values && r < t.lNoOfEntries && r < 64 && spend(2); ++r) {
            // Each cell as a key, against every value column.
            int32_t storage = chaGetKeyStorage(t, type);
            const void *key_cell = storage == CHA_STORE_TEXT
                                       ? static_cast<const void *>(static_cast<char **>(values)[r])
                                       : storage == CHA_STORE_INT16
                                             ? static_cast<const void *>(&static_cast<int16_t *>(values)[r])
                                             : static_cast<const void *>(&static_cast<int32_t *>(values)[r]);
            // Text slots need pointer room: 8 int32 slots hold 4 of them.
            for (int16_t v = 0; v < t.sNoOfKeys && spend(1); ++v)
                chaGetValue(t, type, chaGetKeyTypeAt(t, v), key_cell, &n, slots, 4);
            chaGetValue(t, type, 0, key_cell, &n, slots, 8);
            chaGetValueP(&t, 0, type, &r, &n, slots, 4);
        }
        for (int32_t g = -1; g <= 3 && t.sNoOfKeys > 0 && spend(1); ++g) {
            int32_t st = 0;
            UCLList *l = uclFillFromCha(&t, type, chaGetKeyTypeAt(t, 0), g, nullptr, &st);
            uclSort(l, 3);
            uclDelete(&l);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One scratch pair per process, overwritten by every input.
    static const std::string in = scratch(".cha");
    static const std::string out = scratch(".txt");
    FILE *f = std::fopen(in.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    ChaTable t;
    chaInitTable(&t);
    int32_t st = chaReadTable(in.c_str(), &t);
    if (st == CHA_OK) {
        if (t.pFile || t.sNoOfKeys < 1 || !t.pChaColomn)
            std::abort();
        query(t);
        chaDumpTable(out.c_str(), "fuzz", t);
    } else if (t.pFile && st != CHA_NO_MEMORY) {
        std::abort();  // only a failed allocation leaves the file open
    }
    chaFreeTable(&t);
    return 0;
}
