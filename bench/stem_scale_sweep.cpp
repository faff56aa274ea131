// The whole stem-preserving scaling sweep: every face, glyph, factor pair
// and mode selector, with its figures per face and selector; then the
// glyphs of two or more parts on more faces, with how far their parts left
// where plain scaling puts them; on both, how many round parts and oval
// contours came back out of shape.  Too long for the test suite, which runs a
// sample of it.
//   stem_scale_sweep [-v] [-p]   (-v lists every faulty case, -p runs only
//                                 the sweep of parts)
#include "stem_scale_sweep.h"

#include <cstring>

using namespace stemtest;

namespace {

bool faulty(const CaseResult &r)
{
    return r.count_changed || r.faults.turned || r.faults.extent || r.faults.crossings ||
           r.faults.wrong_way || r.apart.like || r.apart.overlaps || r.apart.counters;
}

// Runs one face of a sweep; false when the face cannot be read.
bool sweep_face(const std::string &path, const std::vector<std::string> &glyphs, bool parts,
                bool verbose, SweepFigures figures[3])
{
    t1test::Font font;
    if (path.empty() || !font.open(path))
        return false;
    t1test::Decoder dec;
    dec.attach(font.font);
    for (const std::string &name : glyphs) {
        CubicGlyph g0;
        if (!read_cubic(font, dec, name, &g0, 1.0) || (parts && part_count(g0) < 2))
            continue;
        if (verbose && parts)
            std::printf("  %s %s: %d parts\n", face_label(path).c_str(), name.c_str(),
                        part_count(g0));
        stem_state_reset();
        stem_set_switches(1);
        const std::vector<StemBefore> before = stems_before(g0);
        for (const auto &f : sweep_factors())
            for (int32_t selector = 0; selector < 3; ++selector) {
                const CaseResult r = scale_case(g0, before, f[0], f[1], selector);
                figures[selector].add(r);
                if (verbose && (faulty(r) || (parts && r.part_figure > 10)))
                    std::printf("  %s %s %.2f x %.2f sel %d: count %d turned %d extent %d "
                                "crossings %d wrong-way %d parts %.1f (size %.1f alignment "
                                "%.1f placement %.1f) unlike %d run together %d counters %d "
                                "(box %.0f x %.0f)\n",
                                face_label(path).c_str(), name.c_str(), f[0], f[1], selector,
                                r.count_changed, r.faults.turned, r.faults.extent,
                                r.faults.crossings, r.faults.wrong_way, r.part_figure,
                                r.parts.size, r.parts.alignment, r.parts.placement,
                                r.apart.like, r.apart.overlaps, r.apart.counters, r.width,
                                r.height);
                const StemJoinFaults &j = r.joins;
                if (verbose && (j.bent[0] + j.bent[1] + j.bent[2] + j.backwards + r.apart.gaps))
                    std::printf("  %s %s %.2f x %.2f sel %d: joins bent %d/%d/%d (curves, "
                                "curve-line, lines; most %.1f deg), backwards %d, gaps closed "
                                "%d (shut %d)\n",
                                face_label(path).c_str(), name.c_str(), f[0], f[1], selector,
                                j.bent[0], j.bent[1], j.bent[2], j.most, j.backwards,
                                r.apart.gaps, r.apart.shut);
                if (verbose && (r.shape.round_out || r.shape.ovals_out))
                    std::printf("  %s %s %.2f x %.2f sel %d: round parts out %d of %d (fill "
                                "moved %.3f), ovals out %d of %d (fill moved %.3f)\n",
                                face_label(path).c_str(), name.c_str(), f[0], f[1], selector,
                                r.shape.round_out, r.shape.round_parts, r.shape.round_moved,
                                r.shape.ovals_out, r.shape.ovals, r.shape.oval_moved);
            }
    }
    return true;
}

// One sweep over faces and glyphs, its figures printed per face and
// selector and over all; 1 when a face is missing.
int run_sweep(const std::vector<std::string> &faces, const std::vector<std::string> &glyphs,
              bool parts, bool verbose)
{
    int rc = 0;
    SweepFigures total;
    for (const std::string &path : faces) {
        SweepFigures figures[3];
        if (!sweep_face(path, glyphs, parts, verbose, figures)) {
            std::printf("a face of the sweep is not installed or cannot be read: %s\n",
                        path.c_str());
            rc = 1;
            continue;
        }
        for (int32_t selector = 0; selector < 3; ++selector) {
            if (parts)
                figures[selector].print_parts(face_label(path), selector);
            else
                figures[selector].print(face_label(path), selector);
            total.add(figures[selector]);
        }
        std::fflush(stdout);
    }
    if (parts)
        total.print_parts("all", -1);
    else
        total.print("all", -1);
    return rc;
}

} // namespace

int main(int argc, char **argv)
{
    bool verbose = false, parts_only = false;
    for (int i = 1; i < argc; ++i) {
        verbose = verbose || std::strcmp(argv[i], "-v") == 0;
        parts_only = parts_only || std::strcmp(argv[i], "-p") == 0;
    }
    int rc = 0;
    if (!parts_only)
        rc |= run_sweep(sweep_faces(), sweep_glyphs(), false, verbose);
    std::printf("glyphs of two or more parts:\n");
    rc |= run_sweep(part_sweep_faces(), part_sweep_glyphs(), true, verbose);
    return rc;
}
