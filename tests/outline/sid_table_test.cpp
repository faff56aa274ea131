/*
 * Checks a table that numbers strings from 1 in order of first insertion. Entries form a sorted
 * front part followed by a tail of later additions, and lookups have to cover both. Sorting takes
 * in the tail without changing identifiers already given out. Some tests read the table's fields
 * directly to see where the sorted part ends.
 */
#include "outline/sid_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <random>
#include <string>
#include <vector>

TEST(SidTable, IdentifiersFromOneAndRepeatedStrings)
{
    sidtab *t = sidtab_new();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(sidtab_get_sid(t, "alpha"), 1u);
    EXPECT_EQ(sidtab_get_sid(t, "beta"), 2u);
    EXPECT_EQ(sidtab_get_sid(t, "alpha"), 1u);
    EXPECT_EQ(sidtab_count(t), 2u);
    EXPECT_STREQ(sidtab_find_string(t, 0), ".si.not.defined.");
    EXPECT_STREQ(sidtab_find_string(t, 3), ".si.not.defined.");
    EXPECT_EQ(sidtab_find_sid(t, "gamma"), SIDTAB_NONE);
    EXPECT_EQ(sidtab_get_sid(t, nullptr), SIDTAB_NONE);
    EXPECT_EQ(sidtab_get_sid(nullptr, "x"), SIDTAB_NONE);
    EXPECT_LT(sidtab_compare_sids(t, 1, 2), 0);

    // Two separate arrays with equal text: getting one pointer back for both shows that interning
    // matches by content, not by address.
    char a[] = "gamma", b[] = "gamma";
    const char *pa = sidtab_intern(t, a);
    EXPECT_EQ(sidtab_intern(t, b), pa);
    EXPECT_NE(pa, a);

    sidtab_free(t);
    EXPECT_EQ(sidtab_get_sid(t, "zeta"), 1u);  // restarts after a free
    sidtab_delete(&t);
    EXPECT_EQ(t, nullptr);
    sidtab_delete(&t);
}

TEST(SidTable, ThreeHundredStringsSortedAfterTheTailOverflows)
{
    sidtab t;
    sidtab_init(&t);
    std::mt19937 rng(7);
    std::vector<std::string> names;
    // The index at the end keeps names distinct even if the generator repeats a number, so name i
    // must get identifier i + 1.
    for (int i = 0; i < 300; ++i)
        names.push_back("glyph" + std::to_string(rng() % 100000) + "_" + std::to_string(i));
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(sidtab_get_sid(&t, names[i].c_str()), (uint32_t)i + 1);
    // The re-sort ran on the 257th addition.
    EXPECT_EQ(t.nsorted, 257u);
    EXPECT_EQ(t.ninfos, 300u);
    for (size_t i = 1; i < t.nsorted; ++i)
        EXPECT_LT(std::strcmp(t.pSIList[i - 1].string, t.pSIList[i].string), 0);
    // The first 257 names lie in the sorted part and the other 43 in the tail, so both kinds of
    // lookup run here.
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(sidtab_find_sid(&t, names[i].c_str()), (uint32_t)i + 1) << names[i];
        EXPECT_EQ(sidtab_find_string(&t, i + 1), names[i]);
    }
    sidtab_sort(&t);
    EXPECT_EQ(t.nsorted, 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(sidtab_find_string(&t, i + 1), names[i]);
    sidtab_free(&t);
}

TEST(SidTable, DumpListsBothOrders)
{
    sidtab t;
    sidtab_init(&t);
    sidtab_get_sid(&t, "b");
    sidtab_get_sid(&t, "a");
    sidtab_sort(&t);
    // Added after the sort, so c stays in the tail: ninfos is 3, nsorted is 2, and the reverse
    // list expected below has no entry for it.
    sidtab_get_sid(&t, "c");
    char path[] = "/tmp/gw_sidtab_dumpXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    fflush(stdout);
    FILE *saved = fdopen(dup(fileno(stdout)), "w");
    dup2(fd, fileno(stdout));
    sidtab_dump(&t);
    // The dump has to leave the buffer while stdout still points at the temporary file; flushed
    // after the restore, it would reach the real output.
    fflush(stdout);
    dup2(fileno(saved), fileno(stdout));
    fclose(saved);
    close(fd);
    FILE *in = fopen(path, "r");
    std::string text;
    char buf[256];
    while (fgets(buf, sizeof buf, in))
        text += buf;
    fclose(in);
    remove(path);
    // Pointer lines vary; the rest is fixed.
    size_t p = text.find("linfos");
    ASSERT_NE(p, std::string::npos);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "Begin string to sid lookup table dump:\n");
    EXPECT_EQ(text.substr(p),
              "linfos = 16\nninfos = 3\nnsorted = 2\nsidnext = 4\n"
              "Begin normal string to sid lookup list:\n"
              "#0, sid = 2, string = \"a\"\n#1, sid = 1, string = \"b\"\n#2, sid = 3, string = \"c\"\n"
              "End normal string to sid lookup list.\n"
              "Begin reverse string to sid lookup list:\n"
              "#0, sid = 1, string = \"b\"\n#1, sid = 2, string = \"a\"\n"
              "End reverse string to sid lookup list.\n"
              "End string to sid lookup table dump.\n");
    sidtab_free(&t);
}
