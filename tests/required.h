#ifndef REQUIRED_H
#define REQUIRED_H

// A test that needs a font set or a tool which is not there is skipped on a
// developer's machine, but fails under CI (CI set), which installs them all:
// there a skip would pass without checking anything.
// GW_REQUIRE_GTEST / GW_REQUIRE_QTEST(found, what) end the test when !found.

#include <cstdlib>
#include <cstring>
#include <string>

namespace gwtest {

inline bool underCi()
{
    const char *ci = std::getenv("CI");
    return ci && *ci && std::strcmp(ci, "0") != 0 && std::strcmp(ci, "false") != 0;
}

inline std::string missingText(const std::string &what)
{
    return what + (underCi() ? " not found; CI installs it" : " not found");
}

} // namespace gwtest

#define GW_REQUIRE_GTEST(found, what)                                         \
    do {                                                                      \
        if (!(found)) {                                                       \
            if (gwtest::underCi())                                            \
                FAIL() << gwtest::missingText(what);                          \
            GTEST_SKIP() << gwtest::missingText(what);                        \
        }                                                                     \
    } while (false)

#define GW_REQUIRE_QTEST(found, what)                                         \
    do {                                                                      \
        if (!(found)) {                                                       \
            if (gwtest::underCi())                                            \
                QFAIL(gwtest::missingText(what).c_str());                     \
            QSKIP(gwtest::missingText(what).c_str());                         \
        }                                                                     \
    } while (false)

#endif // REQUIRED_H
