// Time of a comparison of a font with itself, for fonts whose glyphs each
// cost a hostile amount of work: a subroutine that runs hsbw and calls itself
// must end once the calls nest too deep, calls that fan out (16 calls per
// level over 8 levels) once the decoding has read too much, and seac glyphs
// whose components stand last in the table must find them without a search.
// Each is held against a plain font of as many glyphs measured in the same
// run, in CPU time, so a busy machine does not move the bound.  The program
// fails (exit 1) when a font's time per glyph is over its multiple of the
// plain font's, or the report does not show what each glyph should give.
#include "compare/engine/compare_fonts.h"

#include "type1/t1_test_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace t1test;

// Every glyph a square: what an ordinary glyph costs.
std::string plain_font(int glyph_count)
{
    std::vector<Entry> glyphs;
    for (int i = 0; i < glyph_count; ++i)
        glyphs.push_back({"g" + std::to_string(i),
                          program({0, 500, HSBW, 100, 0, RMOVETO, 100, 0, RLINETO, 0, 100,
                                   RLINETO, CLOSEPATH, ENDCHAR})});
    return raw_font(private_part({{"", program({RETURN})}}, glyphs));
}

// Every glyph "0 500 hsbw 4 callsubr endchar", with subroutine 4
// "0 500 hsbw 4 callsubr".
std::string self_call_font(int glyph_count)
{
    std::vector<Entry> subrs;
    for (int k = 0; k < 4; ++k)
        subrs.push_back({"", program({RETURN})});
    subrs.push_back({"", program({0, 500, HSBW, 4, CALLSUBR})});
    std::vector<Entry> glyphs;
    for (int i = 0; i < glyph_count; ++i)
        glyphs.push_back({"g" + std::to_string(i), program({0, 500, HSBW, 4, CALLSUBR, ENDCHAR})});
    return raw_font(private_part(subrs, glyphs));
}

// Every glyph "0 500 hsbw 0 callsubr endchar"; subroutine k < 8 calls
// subroutine k + 1 sixteen times, subroutine 8 returns.
std::string fan_out_font(int glyph_count)
{
    std::vector<Entry> subrs;
    for (int level = 0; level < 8; ++level) {
        std::vector<int32_t> body;
        for (int i = 0; i < 16; ++i)
            body.insert(body.end(), {level + 1, CALLSUBR});
        body.push_back(RETURN);
        subrs.push_back({"", program(body)});
    }
    subrs.push_back({"", program({RETURN})});
    std::vector<Entry> glyphs;
    for (int i = 0; i < glyph_count; ++i)
        glyphs.push_back({"g" + std::to_string(i), program({0, 500, HSBW, 0, CALLSUBR, ENDCHAR})});
    return raw_font(private_part(subrs, glyphs));
}

// Every glyph but the last two "0 500 hsbw 0 200 0 65 194 seac", a square
// with a smaller square above it; "A" and "acute", the components, come last.
std::string seac_font(int glyph_count)
{
    std::vector<Entry> glyphs;
    for (int i = 0; i + 2 < glyph_count; ++i)
        glyphs.push_back(
            {"g" + std::to_string(i), program({0, 500, HSBW, 0, 200, 0, 65, 194, SEAC})});
    glyphs.push_back({"A", program({0, 500, HSBW, 100, 0, RMOVETO, 100, 0, RLINETO, 0, 100,
                                    RLINETO, CLOSEPATH, ENDCHAR})});
    glyphs.push_back({"acute", program({0, 300, HSBW, 0, 300, RMOVETO, 50, 0, RLINETO, 0, 50,
                                        RLINETO, CLOSEPATH, ENDCHAR})});
    return raw_font(private_part({{"", program({RETURN})}}, glyphs));
}

// A font, what each of its glyphs must give in the report, and how many
// times the plain font's time per glyph it may take.
struct FontKind {
    const char *name;
    std::string (*build)(int);
    const char *each_glyph;
    double bound;
};

const FontKind kFonts[] = {
    {"plain", plain_font, "Digitizations......  identical.\n", 1.0},
    {"self_call_after_hsbw", self_call_font, "+++ error in character-decoding\n", 8.0},
    {"fan_out", fan_out_font, "+++ error in character-decoding\n", 1500.0},
    {"seac", seac_font, "Digitizations......  identical.\n", 4.0},
};

std::string scratch(const std::string &name)
{
    const char *t = getenv("TMPDIR");
    return std::string(t != nullptr ? t : "/tmp") + "/gw_hostile_bench_" +
           std::to_string(getpid()) + "_" + name;
}

size_t count_of(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

void BM_Font(benchmark::State &state, int kind)
{
    const FontKind &k = kFonts[kind];
    const int glyphs = static_cast<int>(state.range(0));
    const std::string font = scratch("font.raw"), report = scratch("report.txt");
    if (!write_file(font, k.build(glyphs))) {
        state.SkipWithError("the font could not be written");
        return;
    }
    for (auto _ : state) {
        if (compareFonts(font.c_str(), font.c_str(), report.c_str(), 0, 0, 0, 0, 0, nullptr, 0,
                         nullptr, nullptr) != 0) {
            state.SkipWithError("report could not be created");
            break;
        }
    }
    const std::vector<unsigned char> bytes = read_file(report);
    const std::string text(bytes.begin(), bytes.end());
    if (count_of(text, k.each_glyph) != size_t(glyphs) ||
        text.find("End of report.") == std::string::npos)
        state.SkipWithError("the report does not show what every glyph should give");
    remove(font.c_str());
    remove(report.c_str());
    state.counters["glyphs"] = glyphs;
    state.counters["kind"] = kind;
    state.counters["per_glyph"] = benchmark::Counter(
        glyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 821 glyphs as lmr10 compares, and as many as the reader takes.
void glyph_counts(benchmark::internal::Benchmark *b)
{
    b->ArgName("glyphs")
        ->Arg(821)
        ->Arg(T1_MAX_COUNT)
        ->Unit(benchmark::kMillisecond);
}

// The plain font first: the others are held against it.
BENCHMARK_CAPTURE(BM_Font, plain, 0)->Apply(glyph_counts);
BENCHMARK_CAPTURE(BM_Font, self_call_after_hsbw, 1)->Apply(glyph_counts);
BENCHMARK_CAPTURE(BM_Font, fan_out, 2)->Apply(glyph_counts);
BENCHMARK_CAPTURE(BM_Font, seac, 3)->Apply(glyph_counts);

// The console report; keeps each run's time per glyph for the verdict.
class BoundReporter : public benchmark::ConsoleReporter {
public:
    BoundReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}

    bool failed = false;
    std::map<std::pair<int, int>, double> per_glyph; // (kind, glyphs) -> ms

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const auto glyphs = run.counters.find("glyphs"), kind = run.counters.find("kind");
            if (run.error_occurred || glyphs == run.counters.end() ||
                kind == run.counters.end() || glyphs->second.value <= 0) {
                failed = true;
                continue;
            }
            // CPU time of one iteration, in milliseconds (the unit above):
            // other work on the machine lengthens the wall time of one run
            // and not of the other.
            per_glyph[{int(kind->second.value), int(glyphs->second.value)}] =
                run.GetAdjustedCPUTime() / glyphs->second.value;
        }
    }

    // Each font's time per glyph against the plain font's of as many glyphs.
    void judge()
    {
        for (const auto &[key, ms] : per_glyph) {
            const FontKind &k = kFonts[key.first];
            const auto plain = per_glyph.find({0, key.second});
            if (plain == per_glyph.end()) {
                std::fprintf(stderr, "%s/%d: no plain font of %d glyphs was measured\n", k.name,
                             key.second, key.second);
                failed = true;
                continue;
            }
            const double times = ms / plain->second;
            std::fprintf(stderr,
                         "%s/%d: %.4f ms a glyph, %.1f times the plain font's (bound %.1f)\n",
                         k.name, key.second, ms, times, k.bound);
            if (key.first != 0 && times > k.bound)
                failed = true;
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BoundReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.judge();
    benchmark::Shutdown();
    return reporter.failed ? 1 : 0;
}
