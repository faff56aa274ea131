// A whole comparison as one process, for timing against other tools:
//   compare_run FIRST SECOND REPORT [MODE [PLOT_DIR [svg]]]
// A plot directory turns plots on.  Exit status: compareFonts' result.
#include "compare/engine/compare_fonts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 4 || argc > 7) {
        fprintf(stderr, "usage: %s FIRST SECOND REPORT [MODE [PLOT_DIR [svg]]]\n", argv[0]);
        return 2;
    }
    const int mode = argc > 4 ? atoi(argv[4]) : 0;
    const char *plot_dir = argc > 5 ? argv[5] : nullptr;
    const int svg = argc > 6 && strcmp(argv[6], "svg") == 0;
    return compareFonts(argv[1], argv[2], argv[3], mode, plot_dir != nullptr, svg, 0, 0, nullptr,
                        0, plot_dir, nullptr);
}
