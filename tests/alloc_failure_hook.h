// Makes one chosen call of the outline allocator fail.  A test program that
// includes this (in exactly one source file) links with
// -Wl,--wrap=_Z9zyvmalloci, so that every zyvmalloc call of the libraries
// comes here: the call with index g_fail_at (counted in g_calls from 0)
// returns null, every other one allocates.
#pragma once

#include <cstdint>

extern "C" void *__real__Z9zyvmalloci(int32_t size);

namespace {

long g_fail_at = -1; // index of the call that fails; -1: none
long g_calls = 0;

}  // namespace

extern "C" void *__wrap__Z9zyvmalloci(int32_t size)
{
    if (g_fail_at >= 0 && g_calls++ == g_fail_at)
        return nullptr;
    return __real__Z9zyvmalloci(size);
}
