// Shared helpers of the comparison engine tests: running a comparison into a
// temporary report, masking what differs from run to run, and the external
// tools (t1utils, diff) that make edited fonts and compare reports.
#pragma once

#include "compare/engine/compare_fonts.h"
#include "required.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gwtest {

inline const std::string kLmDir = "/usr/share/texmf/fonts/type1/public/lm";

inline std::string lm(const std::string &file) { return kLmDir + "/" + file; }

inline bool have_file(const std::string &path)
{
    std::ifstream f(path);
    return f.good();
}

inline bool have_tool(const char *tool)
{
    return system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string read_all(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void write_all(const std::string &path, const std::string &text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// Test programs run in parallel (one process per test), so scratch names
// carry the process id.
inline std::string tmp(const std::string &name)
{
    return ::testing::TempDir() + "gw_cmp_" + std::to_string(getpid()) + "_" + name;
}

inline void replace_all(std::string &s, const std::string &from, const std::string &to)
{
    if (from.empty())
        return;
    std::string out;
    out.reserve(s.size());
    size_t at = 0;
    for (size_t p; (p = s.find(from, at)) != std::string::npos; at = p + from.size())
        out.append(s, at, p - at).append(to);
    out.append(s, at, std::string::npos);
    s.swap(out);
}

// The date line is the only part of a report that changes between runs.
inline std::string mask_date(std::string s)
{
    const size_t p = s.find("\nDate ");
    if (p != std::string::npos) {
        const size_t e = s.find('\n', p + 1);
        s.replace(p + 1, e - p - 1, "Date <masked>");
    }
    return s;
}

struct Options {
    int mode = 0;
    int plot = 0;
    int format = 0;
    int marks = 0;
    int listing = 0;
    std::vector<const char *> names;
    std::string plot_dir;
};

struct Result {
    int rc = -1;
    std::string report;  // date masked; empty when no report was written
    std::string err;     // what went to the error stream
};

inline Result run_compare(const std::string &first, const std::string &second,
                          const std::string &report, const Options &o = {})
{
    remove(report.c_str());
    Result r;
    ::testing::internal::CaptureStderr();
    r.rc = compareFonts(first.c_str(), second.c_str(), report.c_str(), o.mode, o.plot, o.format,
                        o.marks, o.listing, o.names.empty() ? nullptr : o.names.data(),
                        int(o.names.size()), o.plot_dir.c_str(), nullptr);
    r.err = ::testing::internal::GetCapturedStderr();
    if (have_file(report))
        r.report = mask_date(read_all(report));
    return r;
}

// Lines that `diff` reports as removed (<) and added (>), hunk headers
// dropped: what changed between two reports, found by an independent tool.
inline std::string diff_lines(const std::string &a, const std::string &b)
{
    const std::string fa = tmp("diff_a.txt"), fb = tmp("diff_b.txt"), out = tmp("diff_out.txt");
    write_all(fa, a);
    write_all(fb, b);
    (void)system(("diff " + fa + " " + fb + " > " + out).c_str());
    std::istringstream in(read_all(out));
    std::string line, kept;
    while (std::getline(in, line))
        if (!line.empty() && (line[0] == '<' || line[0] == '>'))
            kept += line + "\n";
    remove(fa.c_str());
    remove(fb.c_str());
    remove(out.c_str());
    return kept;
}

// One textual edit of a disassembled font: replace the first `from` that
// follows `anchor` (the start of the text when anchor is empty).
struct FontEdit {
    std::string anchor, from, to;
};

// A Latin Modern font taken apart with t1disasm, edited as text, and put
// together again with t1asm.
inline bool edited_font(const std::string &source, const std::string &target,
                        const std::vector<FontEdit> &edits)
{
    const std::string dis = target + ".dis";
    if (system(("t1disasm " + source + " " + dis).c_str()) != 0)
        return false;
    std::string text = read_all(dis);
    for (const auto &e : edits) {
        const size_t a = e.anchor.empty() ? 0 : text.find(e.anchor);
        const size_t p = a == std::string::npos ? a : text.find(e.from, a);
        if (p == std::string::npos)
            return false;
        text.replace(p, e.from.size(), e.to);
    }
    write_all(dis, text);
    const bool ok = system(("t1asm -b " + dis + " " + target).c_str()) == 0;
    remove(dis.c_str());
    return ok;
}

}  // namespace gwtest
