// Allocation failures inside the comparison engine: whichever allocation
// fails, the comparison ends with the allocation line and the end line and
// returns normally.  This program's operator new can be told to fail once;
// it is inert otherwise.
#include "engine_support.h"

#include <cstdlib>
#include <new>

namespace {

long g_countdown = -1;  // operator new calls left before one fails; -1: never
long g_calls = 0;      // operator new calls since the last comparison began

void *allocate(std::size_t n)
{
    if (g_countdown >= 0 && g_countdown-- == 0)
        throw std::bad_alloc();
    ++g_calls;
    if (void *p = std::malloc(n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}

void *allocate_nothrow(std::size_t n) noexcept
{
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

void *operator new(std::size_t n) { return allocate(n); }
void *operator new[](std::size_t n) { return allocate(n); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept { return allocate_nothrow(n); }
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept
{
    return allocate_nothrow(n);
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }

namespace {

using namespace gwtest;

// Glyph A of two fonts with listing and SVG plot: every kind of line.
int compare_a(const std::string &report, const std::string &plots, long fail_at)
{
    static const char *const names[] = {"A"};
    const std::string first = lm("lmr10.pfb"), second = lm("lmb10.pfb");
    g_countdown = fail_at;
    g_calls = 0;
    const int rc = compareFonts(first.c_str(), second.c_str(), report.c_str(), 0, 1, 1, 1, 1,
                                names, 1, plots.c_str(), nullptr);
    g_countdown = -1;
    return rc;
}

TEST(AllocationFailure, AnyFailedAllocationEndsTheReport)
{
    GW_REQUIRE_GTEST(have_file(lm("lmr10.pfb")), "Latin Modern");
    const std::string report = tmp("alloc.txt"), plots = tmp("alloc_");
    ASSERT_EQ(compare_a(report, plots, -1), 0);
    const long total = g_calls;
    ASSERT_GT(total, 4);
    EXPECT_NE(read_all(report).find("Comparing Hints"), std::string::npos);

    // The first, early, middle and last allocations of a whole comparison.
    for (long k : {0L, 1L, total / 4, total / 2, total - 1}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(compare_a(report, plots, k), 0);
        const std::string text = read_all(report);
        const std::string tail = "+++ allocation error\n\nEnd of report. \n";
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    }
    remove(report.c_str());
    remove((plots + "uc_A.svg").c_str());
}

}  // namespace
