// Time of a comparison of a hostile font with itself, for fonts whose glyphs
// must each end with a decoding error: a subroutine that runs hsbw and calls
// itself must end once the calls nest too deep, and calls that fan out (16
// calls per level over 8 levels) once the decoding has read too much.  The
// program fails (exit 1) when a glyph takes more than kBoundMs or the report
// does not show every glyph's error.
#include "compare/engine/compare_fonts.h"

#include "type1/t1_test_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace t1test;

const double kBoundMs = 1.0; // per glyph, wall time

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

void BM_HostileFont(benchmark::State &state, std::string (*hostile_font)(int))
{
    const int glyphs = static_cast<int>(state.range(0));
    const std::string font = scratch("font.raw"), report = scratch("report.txt");
    if (!write_file(font, hostile_font(glyphs))) {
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
    if (count_of(text, "+++ error in character-decoding\n") != size_t(glyphs) ||
        text.find("End of report.") == std::string::npos)
        state.SkipWithError("the report does not show every glyph's decoding error");
    remove(font.c_str());
    remove(report.c_str());
    state.counters["glyphs"] = glyphs;
    state.counters["per_glyph"] = benchmark::Counter(
        glyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 821 glyphs as lmr10 compares, and as many as the reader takes.
void glyph_counts(benchmark::internal::Benchmark *b)
{
    b->ArgName("glyphs")
        ->Arg(821)
        ->Arg(T1_MAX_COUNT)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

BENCHMARK_CAPTURE(BM_HostileFont, self_call_after_hsbw, self_call_font)->Apply(glyph_counts);
BENCHMARK_CAPTURE(BM_HostileFont, fan_out, fan_out_font)->Apply(glyph_counts);

// The console report, noting each run whose time per glyph is over the bound.
class BoundReporter : public benchmark::ConsoleReporter {
public:
    BoundReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}

    bool failed = false;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const auto it = run.counters.find("glyphs");
            if (run.error_occurred || it == run.counters.end() || it->second.value <= 0) {
                failed = true;
                continue;
            }
            // Real time of one iteration, in milliseconds (the unit above).
            const double per_glyph = run.GetAdjustedRealTime() / it->second.value;
            if (per_glyph > kBoundMs) {
                std::fprintf(stderr, "%s: %.3f ms a glyph, over the bound of %.1f ms\n",
                             run.benchmark_name().c_str(), per_glyph, kBoundMs);
                failed = true;
            }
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
    benchmark::Shutdown();
    return reporter.failed ? 1 : 0;
}
