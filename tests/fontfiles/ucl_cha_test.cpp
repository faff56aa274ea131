/*
 * Checks how two columns of a parsed encoding table become a UCLList, with the columns chosen by
 * id, by keyword or from a file path. Every test starts from a Fixture that reads the data file,
 * and the filled lists are mostly compared as short strings made by entries_of. Names in a filled
 * list are borrowed, either from the table or from a string table passed in, so lists are released
 * before the owner of their names.
 */
#include "fontfiles/codes/ucl_cha.h"
#include "outline/sid_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kGlyphs = std::string(GW_TEST_DATA) + "/cha/glyphs.cha";

// Owns one parsed table per test. A failed read is reported but does not end the test, because the
// fatal ASSERT macros cannot be used in a constructor.
struct Fixture {
    ChaTable t;
    Fixture()
    {
        chaInitTable(&t);
        EXPECT_EQ(chaReadTable(kGlyphs.c_str(), &t), CHA_OK);
    }
    ~Fixture() { chaFreeTable(&t); }
};

// Each entry as "code->glyph" with "-" for a half that is not set.
std::vector<std::string> entries_of(const UCLList *l)
{
    std::vector<std::string> out;
    // A null list counts as zero entries, so failed fills come out as an empty vector.
    for (uint32_t i = 0; i < uclGetCount(l); ++i) {
        const UCLEntry *e = uclGetEntry(l, i);
        std::string s;
        if (e->code.type == UCLNumType)
            s += std::to_string(e->code.value.num);
        else if (e->code.type == UCLNamType)
            s += e->code.value.name;
        else
            s += "-";
        s += "->";
        if (e->gid.type == UCLNumType)
            s += std::to_string(e->gid.value.num);
        else if (e->gid.type == UCLNamType)
            s += e->gid.value.name;
        else
            s += "-";
        out.push_back(s);
    }
    return out;
}

TEST(UclCha, SelectionModes)
{
    Fixture f;
    struct ModeCase {
        int32_t mode;
        std::vector<std::string> entries;
    };
    // The results imply three rows: code 65 with glyph 3, glyph 4 without a code, and code 66
    // without a glyph. The mode decides which halves must be set, and the value 17 acts like
    // UCL_ROWS_EITHER.
    const ModeCase cases[] = {
        {UCL_ROWS_BOTH, {"65->3"}},
        {UCL_ROWS_CODE, {"65->3", "66->-"}},
        {UCL_ROWS_GLYPH, {"65->3", "-->4"}},
        {UCL_ROWS_EITHER, {"65->3", "-->4", "66->-"}},
        {17, {"65->3", "-->4", "66->-"}},
    };
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.mode);
        // Starting from 9 shows that the fill really wrote the 0.
        int32_t status = 9;
        UCLList *l = uclFillFromCha(&f.t, CHA_PSNUM, CHA_GLYIND, c.mode, nullptr, &status);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(entries_of(l), c.entries);
        EXPECT_EQ(l->ctype, UCLNumType);
        EXPECT_EQ(l->csize, 2);
        EXPECT_EQ(l->gtype, UCLNumType);
        EXPECT_EQ(l->gsize, 4);
        EXPECT_EQ(l->flags, uint32_t(UCL_FILLED | UCL_CHAR_CODES));
        EXPECT_EQ(l->cursor, 0u);
        uclDelete(&l);
    }
}

TEST(UclCha, ColumnKindsAndStringTable)
{
    Fixture f;
    // Glyph indices as codes are no character codes.
    UCLList list;
    uclInit(&list);
    // UCL_ROWS_BOTH drops the row named C, which has no glyph index.
    ASSERT_EQ(uclFillFromChaTable(&list, &f.t, CHA_GLYIND, CHA_PSNAME, UCL_ROWS_BOTH, nullptr), 0);
    EXPECT_EQ(entries_of(&list), (std::vector<std::string>{"3->A", "4->B"}));
    EXPECT_EQ(list.flags, uint32_t(UCL_FILLED));
    EXPECT_EQ(list.csize, 4);
    EXPECT_EQ(list.gtype, UCLNamType);
    EXPECT_EQ(list.gsize, UCL_NAME_SIZE);
    // Without a string table the names point into the encoding table.
    char **names = static_cast<char **>(chaGetKeyValues(f.t, CHA_PSNAME));
    // This compares addresses, not text: the list holds the table's own pointer, so it must not be
    // used after the table is freed.
    EXPECT_EQ(list.entries[0].gid.value.name, names[0]);

    sidtab *strings = sidtab_new();
    ASSERT_NE(strings, nullptr);
    // Filling again replaces the earlier entries rather than adding to them: two remain, not four.
    ASSERT_EQ(uclFillFromChaTable(&list, &f.t, CHA_KERNCLASS, CHA_PSNAME, UCL_ROWS_CODE, strings),
              0);
    EXPECT_EQ(entries_of(&list), (std::vector<std::string>{"K1->A", "K2->C"}));
    EXPECT_EQ(list.ctype, UCLNamType);
    // sidtab_intern gives equal strings one address, so matching pointers prove the names came
    // from the string table.
    EXPECT_EQ(list.entries[1].code.value.name, sidtab_intern(strings, "K2"));
    EXPECT_EQ(list.entries[1].gid.value.name, sidtab_intern(strings, "C"));
    EXPECT_NE(list.entries[1].gid.value.name, names[2]);
    // The list goes first because its names live in the string table deleted next.
    uclFree(&list);
    sidtab_delete(&strings);

    // A column the table lacks gives an empty list with its types set.
    ASSERT_EQ(uclFillFromChaTable(&list, &f.t, CHA_QDNUM, CHA_GLYIND, UCL_ROWS_EITHER, nullptr), 0);
    EXPECT_EQ(uclGetCount(&list), 0u);
    EXPECT_EQ(list.csize, 2);
    // The flags and sizes follow from the requested columns, not from the rows found.
    EXPECT_EQ(list.flags, uint32_t(UCL_FILLED | UCL_CHAR_CODES));
    EXPECT_EQ(uclFillFromChaTable(nullptr, &f.t, 3, 19, 0, nullptr), 3);
    EXPECT_EQ(uclFillFromChaTable(&list, nullptr, 3, 19, 0, nullptr), 3);
    uclFree(&list);
}

TEST(UclCha, KeysAndFiles)
{
    Fixture f;
    struct KeyCase {
        const char *code;
        const char *glyph;
        int32_t status;
        size_t count;
    };
    const KeyCase keys[] = {
        {"UNINum", "GlyInd", 0, 2},
        {"PSNum", "GlyInd", 0, 1},
        {"QDNum", "GlyInd", 3, 0},   // a keyword the table lacks
        {"INDEX", "GlyInd", 0, 0},   // the row number has no column
        {nullptr, "GlyInd", 3, 0},
    };
    for (const KeyCase &c : keys) {
        SCOPED_TRACE(c.code ? c.code : "null");
        int32_t status = 9;
        UCLList *l = uclFillFromChaKeys(&f.t, c.code, c.glyph, UCL_ROWS_BOTH, nullptr, &status);
        EXPECT_EQ(status, c.status);
        // A null list and a nonzero status go together; INDEX shows that an empty list is still a
        // success.
        EXPECT_EQ(l == nullptr, c.status != 0);
        EXPECT_EQ(uclGetCount(l), c.count);
        uclDelete(&l);
    }

    struct FileCase {
        std::string path;
        const char *code;
        const char *glyph;
        bool strings;
        int32_t status;
        std::vector<std::string> entries;
    };
    const std::string dir = std::string(GW_TEST_DATA) + "/cha/";
    const FileCase files[] = {
        {kGlyphs, "UNINum", "GlyInd", false, 0, {"65->3", "66->4"}},
        {kGlyphs, "PSNum", "PSName", true, 0, {"65->A", "66->C"}},
        // Names would outlive the table read here.
        {kGlyphs, "PSNum", "PSName", false, 3, {}},
        {dir + "noend.cha", "PSNum", "PSName", true, 3, {}},
        {dir + "absent.cha", "PSNum", "PSName", true, 3, {}},
        {kGlyphs, "PSNum", "Width", true, 3, {}},
    };
    for (const FileCase &c : files) {
        SCOPED_TRACE(c.path + " " + c.code + " " + c.glyph);
        sidtab *strings = c.strings ? sidtab_new() : nullptr;
        int32_t status = 9;
        UCLList *l =
            uclFillFromChaFile(c.path.c_str(), c.code, c.glyph, UCL_ROWS_BOTH, strings, &status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(entries_of(l), c.entries);
        uclDelete(&l);
        sidtab_delete(&strings);
    }
    int32_t status = 9;
    EXPECT_EQ(uclFillFromChaFile(nullptr, "PSNum", "GlyInd", 0, nullptr, &status), nullptr);
    EXPECT_EQ(status, 3);
}

TEST(UclCha, WalkStopsWhenTheCallbackSays)
{
    Fixture f;
    struct Count {
        int rows = 0;
        int stop_after = 2;
    } count;
    // All three rows have a name, so a walk that ignored the callback would count 3. The callback
    // returns 0 after the first row and 1 after the second, which ends the walk.
    uclChaWalk(&f.t, CHA_PSNAME, CHA_PSNAME, UCL_ROWS_BOTH, &count,
               [](void *ctx, int32_t, const void *, int32_t, const void *) -> int32_t {
                   auto *c = static_cast<Count *>(ctx);
                   return ++c->rows >= c->stop_after;
               });
    EXPECT_EQ(count.rows, 2);
    EXPECT_EQ(uclIsCharCodeKey(65), 1);
    EXPECT_EQ(uclIsCharCodeKey(42), 0);
    EXPECT_EQ(uclIsCharCodeKey(CHA_GLYIND), 0);
    int16_t v = -1;
    // A cell of -1 in a 16-bit column counts as unset and yields null.
    EXPECT_EQ(uclChaCell(&v, 0, CHA_STORE_INT16), nullptr);
}

} // namespace
