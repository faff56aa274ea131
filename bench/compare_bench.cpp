// Time of one whole comparison of lmr10 against lmb10 (all points), with and
// without PostScript plots, per comparison and per compared glyph.
#include "compare/engine/compare_fonts.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kLmDir = "/usr/share/texmf/fonts/type1/public/lm/";
const double kGlyphs = 821;  // glyphs of lmr10 that are compared

// The report and plots go to $TMPDIR, else to memory (/dev/shm) when there is
// one: rewriting 800 files on a disk mounted with "discard" costs seconds and
// would time the disk rather than the comparison.
std::string scratch()
{
    struct stat st;
    const char *t = getenv("TMPDIR");
    std::string base = t != nullptr ? t : stat("/dev/shm", &st) == 0 ? "/dev/shm" : "/tmp";
    std::string dir = base + "/gw_compare_bench/";
    mkdir(dir.c_str(), 0755);
    return dir;
}

// Leaves no report or plots behind in memory.
void clear(const std::string &dir)
{
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                unlink((dir + n).c_str());
        }
        closedir(d);
    }
    rmdir(dir.c_str());
}

// Why the report is not a whole one (cut short, or telling of an error), or
// nullptr: a comparison that failed early would time as a fast one.
const char *reportFault(const std::string &path)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return "no report";
    std::string text;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
        text.append(buf, n);
    fclose(f);
    if (text.find("+++ error") != std::string::npos)
        return "the report holds an error";
    const size_t end = text.find_last_not_of(" \r\n");
    const std::string last = "End of report.";
    if (end == std::string::npos || end + 1 < last.size() ||
        text.compare(end + 1 - last.size(), last.size(), last) != 0)
        return "the report is cut short";
    return nullptr;
}

void BM_CompareFonts(benchmark::State &state)
{
    const int plot = static_cast<int>(state.range(0));
    const std::string first = kLmDir + "lmr10.pfb", second = kLmDir + "lmb10.pfb";
    struct stat st;
    if (stat(first.c_str(), &st) != 0 || stat(second.c_str(), &st) != 0) {
        state.SkipWithError("Latin Modern fonts are not installed");
        return;
    }
    const std::string dir = scratch();
    const std::string report = dir + "report.txt";
    state.SetLabel(dir);
    for (auto _ : state) {
        const int rc = compareFonts(first.c_str(), second.c_str(), report.c_str(), 0, plot, 0, 0,
                                    0, nullptr, 0, dir.c_str(), nullptr);
        if (rc != 0)
            state.SkipWithError("report could not be created");
    }
    // Every pass wrote the same report: the last one stands for all.
    const char *fault = state.error_occurred() ? nullptr : reportFault(report);
    if (fault != nullptr)
        state.SkipWithError(fault);
    clear(dir);
    state.counters["glyphs"] = kGlyphs;
    state.counters["per_glyph"] = benchmark::Counter(
        kGlyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_CompareFonts)
    ->ArgName("plots")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();  // wall time, as sfddiff is timed

}  // namespace

BENCHMARK_MAIN();
