// Compiled into every program that links gw_resources (an interface source):
// a static library alone would leave the unreferenced resource tree out of
// the link, and the images would be missing at run time.
#include "resources/program_resources.h"

#include <cstdlib>

namespace {

void resourceCleanupAtExit()
{
    cleanupProgramResources();
}

struct ResourceStaticInit
{
    ResourceStaticInit()
    {
        initProgramResources();
        std::atexit(resourceCleanupAtExit);
    }
};

const ResourceStaticInit resourceStaticInit;

} // namespace
