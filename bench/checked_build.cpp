// Linked into every benchmark of a checked tree (VT_CHECKED): there the standard library checks
// each container access, and what a benchmark timed would be those checks, not the program.
#include <cstdio>
#include <cstdlib>

namespace {

struct RefuseToTime {
    RefuseToTime()
    {
        std::fputs("This benchmark was built with the standard library's checks (VT_CHECKED=ON): its times "
                   "would not be the program's. Time it in a tree configured with VT_CHECKED=OFF.\n",
                   stderr);
        std::exit(2);
    }
} g_refuse;

} // namespace
