// The whole stem-preserving scaling sweep: every face, glyph, factor pair
// and mode selector, with its figures per face and selector.  Too long for
// the test suite, which runs a sample of it.
//   stem_scale_sweep [-v]   (-v lists every faulty case)
#include "stem_scale_sweep.h"

#include <cstring>

using namespace stemtest;

int main(int argc, char **argv)
{
    const bool verbose = argc > 1 && std::strcmp(argv[1], "-v") == 0;
    int rc = 0;
    for (const std::string &path : sweep_faces()) {
        if (path.empty()) {
            std::printf("a face of the sweep is not installed\n");
            rc = 1;
            continue;
        }
        t1test::Font font;
        if (!font.open(path)) {
            std::printf("%s cannot be read\n", path.c_str());
            rc = 1;
            continue;
        }
        t1test::Decoder dec;
        dec.attach(font.font);
        SweepFigures figures[3];
        for (const std::string &name : sweep_glyphs()) {
            CubicGlyph g0;
            if (!read_cubic(font, dec, name, &g0, 1.0))
                continue;
            stem_state_reset();
            stem_set_switches(1);
            const std::vector<StemBefore> before = stems_before(g0);
            for (const auto &f : sweep_factors())
                for (int32_t selector = 0; selector < 3; ++selector) {
                    const CaseResult r = scale_case(g0, before, f[0], f[1], selector);
                    figures[selector].add(r);
                    if (verbose && (r.count_changed || r.faults.turned || r.faults.extent ||
                                    r.faults.crossings || r.faults.wrong_way))
                        std::printf("  %s %s %.2f x %.2f sel %d: count %d turned %d extent %d "
                                    "crossings %d wrong-way %d (box %.0f x %.0f)\n",
                                    face_name(path).c_str(), name.c_str(), f[0], f[1], selector,
                                    r.count_changed, r.faults.turned, r.faults.extent,
                                    r.faults.crossings, r.faults.wrong_way, r.width, r.height);
                }
        }
        for (int32_t selector = 0; selector < 3; ++selector)
            figures[selector].print(face_name(path), selector);
        std::fflush(stdout);
    }
    return rc;
}
