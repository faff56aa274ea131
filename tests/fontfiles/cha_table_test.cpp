#include "fontfiles/codes/cha_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string kDir = std::string(GW_TEST_DATA) + "/cha";

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads a fixture by its bare name from inside the fixture folder, so that
// the path in the dump is the same on every machine.
struct Table {
    ChaTable t;
    int32_t status;
    explicit Table(const char *name)
    {
        chaInitTable(&t);
        char here[4096];
        EXPECT_NE(getcwd(here, sizeof here), nullptr);
        EXPECT_EQ(chdir(kDir.c_str()), 0);
        status = chaReadTable(name, &t);
        EXPECT_EQ(chdir(here), 0);
    }
    ~Table() { chaFreeTable(&t); }
};

std::string dump_of(const ChaTable &t, const char *title)
{
    char path[] = "/tmp/cha_dump_XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(chaDumpTable(path, title, t), 0);
    std::string text = slurp(path);
    std::remove(path);
    return text;
}

// Golden dumps: GW_WRITE_GOLDEN=1 rewrites them after a reviewed change.
struct GoldenCase {
    const char *fixture;
    int16_t keys;
    int32_t rows;
};

const GoldenCase kGoldenDumps[] = {
    {"basic.cha", 7, 5},
    {"cr.cha", 2, 2},
    {"longline.cha", 3, 3},
    {"headeronly.cha", 3, 0},
    {"onecolumn.cha", 1, 1},
    {"glyphs.cha", 5, 3},
    {"endkeywords.cha", 4, 1},  // the first and the last keyword, 1 and 73
};

TEST(ChaTableRead, GoldenDumps)
{
    for (const GoldenCase &c : kGoldenDumps) {
        SCOPED_TRACE(c.fixture);
        Table tab(c.fixture);
        ASSERT_EQ(tab.status, CHA_OK);
        EXPECT_EQ(tab.t.pFile, nullptr);
        EXPECT_EQ(chaGetNoOfKeys(tab.t), c.keys);
        EXPECT_EQ(chaGetNoOfEntries(tab.t), c.rows);
        std::string dump = dump_of(tab.t, c.fixture);
        std::string golden = kDir + "/" + c.fixture + ".dump";
        if (std::getenv("GW_WRITE_GOLDEN"))
            std::ofstream(golden, std::ios::binary) << dump;
        EXPECT_EQ(dump, slurp(golden));
    }
}

struct ReadFailure {
    const char *fixture;
    int32_t status;
};

const ReadFailure kReadResults[] = {
    {"noversion.cha", CHA_NO_TABLE},  // complete table, no version marker
    {"noend.cha", CHA_NO_TABLE},
    {"endfirst.cha", CHA_NO_TABLE},   // an Endtable before the header
    {"absent.cha", CHA_NO_FILE},
};

TEST(ChaTableRead, MissingMarkersAndFiles)
{
    for (const ReadFailure &c : kReadResults) {
        SCOPED_TRACE(c.fixture);
        Table tab(c.fixture);
        EXPECT_EQ(tab.status, c.status);
        EXPECT_STREQ(tab.t.pchName, c.fixture);
        EXPECT_EQ(tab.t.pFile, nullptr);
        EXPECT_EQ(tab.t.sNoOfKeys, 0);
        EXPECT_EQ(tab.t.pChaColomn, nullptr);
    }
}

TEST(ChaTableRead, CellsByStorage)
{
    Table tab("basic.cha");
    ASSERT_EQ(tab.status, CHA_OK);
    const ChaTable &t = tab.t;
    // Header order; psname and INDEX are unknown text columns.
    const int32_t types[] = {3, 4, 11, 26, 74, 74, 19};
    for (int16_t i = 0; i < 7; ++i)
        EXPECT_EQ(chaGetKeyTypeAt(t, i), types[i]) << i;
    auto *ps = static_cast<int16_t *>(chaGetKeyValues(t, 3));
    auto *names = static_cast<char **>(chaGetKeyValues(t, 4));
    auto *uni = static_cast<int32_t *>(chaGetKeyValues(t, 11));
    auto *ymin = static_cast<int32_t *>(chaGetKeyValues(t, 26));
    auto *glyph = static_cast<int32_t *>(chaGetKeyValues(t, 19));
    // 65 / "A" / x41; 0x41 reads decimal 0; 40000 keeps its low 16 bits;
    // numbers beyond 32 bits clamp as a 32-bit long does.
    const int16_t ps_want[] = {65, 0, -25536, -1, 66};
    const char *name_want[] = {"A", "B", "C", "", "D"};
    const int32_t uni_want[] = {65, 0, INT32_MAX, INT32_MAX, -1};
    const int32_t ymin_want[] = {10, INT32_MIN, INT32_MIN, -16, INT32_MIN};
    const int32_t glyph_want[] = {3, 4, -1, -1, -1};
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(ps[r], ps_want[r]);
        EXPECT_STREQ(names[r], name_want[r]);
        EXPECT_EQ(uni[r], uni_want[r]);
        EXPECT_EQ(ymin[r], ymin_want[r]);
        EXPECT_EQ(glyph[r], glyph_want[r]);
    }
}

TEST(ChaTableQuery, KeysCountsAndMaxima)
{
    Table tab("basic.cha");
    ASSERT_EQ(tab.status, CHA_OK);
    const ChaTable &t = tab.t;
    struct KeyCase {
        const char *key;
        int32_t type;
        int16_t columns;
        int32_t set;     // chaCountValues
        int32_t max;     // chaGetMaxValue
    };
    const KeyCase cases[] = {
        {"INDEX", 0, 1, 5, 4},
        {"PSNum", 3, 1, 3, 66},         // 40000 reads back negative: not set
        {"PSName", 4, 1, 4, -1},        // a text column has no maximum
        {"UNINum", 11, 1, 4, INT32_MAX},
        {"YMin", 26, 1, 2, 10},         // only INT32_MIN is empty here
        {"UNKNOWN", 74, 2, 3, -1},
        {"GlyInd", 19, 1, 2, 4},
        {"psname", -1, 0, 0, -1},
        {"QDNum", -1, 0, 0, -1},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(chaGetKeyType(t, c.key), c.type);
        EXPECT_EQ(chaGetKeyTypeP(&t, c.key), c.type);
        if (c.type < 0)
            continue;
        EXPECT_EQ(chaCountKeys(t, c.type), c.columns);
        EXPECT_EQ(chaCountValues(t, c.type), c.set);
        EXPECT_EQ(chaCountValuesP(&t, c.type), c.set);
        EXPECT_EQ(chaGetMaxValue(t, c.type), c.max);
        EXPECT_EQ(chaGetMaxValueP(&t, c.type), c.max);
        EXPECT_STREQ(chaGetKeyName(t, c.type), c.key);
    }
    EXPECT_EQ(chaCountValues(t, -1), 0);
    EXPECT_EQ(chaGetMaxValue(t, -1), -1);
    EXPECT_EQ(chaGetKeyName(t, -1), nullptr);
    EXPECT_EQ(chaGetKeyNameAt(t, 7), nullptr);
    EXPECT_EQ(chaGetKeyNameAt(t, -1), nullptr);
    EXPECT_EQ(chaGetKeyTypeAt(t, 7), -1);

    // An empty table answers as one without the column.
    ChaTable empty;
    chaInitTable(&empty);
    EXPECT_EQ(chaGetKeyType(empty, "INDEX"), 0);
    EXPECT_STREQ(chaGetKeyName(empty, 0), "INDEX");
    EXPECT_EQ(chaGetKeyType(empty, "PSNum"), -1);
    EXPECT_EQ(chaGetMaxValue(empty, 0), -1);
    EXPECT_EQ(chaGetKeyValues(empty, 3), nullptr);
}

TEST(ChaTableQuery, StorageKinds)
{
    ChaTable t{};
    struct { int32_t type, storage; } cases[] = {
        {3, 1}, {5, 1}, {6, 1}, {4, 0}, {14, 0}, {73, 0}, {74, 0},
        {66, 2}, {72, 2}, {0, 2}, {75, 2}, {-1, 2}, {26, 2}};
    for (auto c : cases)
        EXPECT_EQ(chaGetKeyStorage(t, c.type), c.storage) << c.type;
}

// The row search in both forms; the output slots follow the value column.
TEST(ChaTableQuery, GetValue)
{
    Table tab("glyphs.cha");
    ASSERT_EQ(tab.status, CHA_OK);
    const ChaTable &t = tab.t;
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form ? "P form" : "by value");
        auto get = [&](int32_t kt, int32_t vt, const void *key, int16_t *n, void *out,
                       int16_t cap) {
            return form ? chaGetValueP(&t, kt, vt, key, n, out, cap)
                        : chaGetValue(t, kt, vt, key, n, out, cap);
        };
        int16_t n = 99;
        const char *texts[4] = {};
        int32_t words[4] = {};
        int16_t shorts[4] = {};

        // Name to 32-bit glyph index, and the row of a name.
        EXPECT_EQ(get(4, 19, "B", &n, words, 4), 0);
        ASSERT_EQ(n, 1);
        EXPECT_EQ(words[0], 4);
        EXPECT_EQ(get(4, 0, "C", &n, words, 4), 0);
        ASSERT_EQ(n, 1);
        EXPECT_EQ(words[0], 2);
        // 16-bit key to text values; the empty cell of row 1 is not delivered.
        int16_t code = 66;
        EXPECT_EQ(get(3, 14, &code, &n, texts, 4), 0);
        ASSERT_EQ(n, 1);
        EXPECT_STREQ(texts[0], "K2");
        // An empty marker as key finds the rows whose cell was empty.
        code = -1;
        EXPECT_EQ(get(3, 4, &code, &n, texts, 4), 0);
        ASSERT_EQ(n, 1);
        EXPECT_STREQ(texts[0], "B");
        // Row numbers as key; capacity 1 with a match is full.
        int32_t row = 0;
        EXPECT_EQ(get(0, 3, &row, &n, shorts, 1), 1);
        EXPECT_EQ(n, 1);
        EXPECT_EQ(shorts[0], 65);
        row = 3;
        EXPECT_EQ(get(0, 3, &row, &n, shorts, 4), 0);
        EXPECT_EQ(n, 0);
        row = -5;
        EXPECT_EQ(get(0, 3, &row, &n, shorts, 4), 0);
        EXPECT_EQ(n, 0);
        // Bad types, and no room at all.
        EXPECT_EQ(get(-1, 3, &row, &n, shorts, 4), 1);
        EXPECT_EQ(get(3, -1, &code, &n, shorts, 4), 1);
        EXPECT_EQ(get(4, 19, "A", &n, words, 0), 1);
        EXPECT_EQ(n, 0);
    }
}

TEST(ChaTableRead, FreeLeavesAnInitialisedTableThatReadsAgain)
{
    Table tab("glyphs.cha");
    ASSERT_EQ(tab.status, CHA_OK);
    chaFreeTable(&tab.t);
    EXPECT_EQ(tab.t.pchName, nullptr);
    EXPECT_EQ(tab.t.sNoOfKeys, 0);
    EXPECT_EQ(tab.t.lNoOfEntries, 0);
    std::string path = kDir + "/glyphs.cha";
    EXPECT_EQ(chaReadTable(path.c_str(), &tab.t), CHA_OK);
    EXPECT_EQ(tab.t.lNoOfEntries, 3);
    EXPECT_EQ(chaDumpTable("/nonexistent-dir/x.txt", nullptr, tab.t), 1);
}

} // namespace
