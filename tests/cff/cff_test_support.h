// Shared pieces of the CFF kit tests: font files, a memory stream client of
// the kit, a recording glyph callback set and fontTools' reference reading.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cff/ck_dicts.h"
#include "cff/ck_reader.h"
#include "cff/ck_records.h"

namespace cfftest {

inline const char *kLatinModernOtf = "/usr/share/texmf/fonts/opentype/public/lm";

inline std::vector<std::string> otf_fonts(const std::string &dir)
{
    std::vector<std::string> out;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".otf") == 0)
                out.push_back(dir + "/" + n);
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline std::string font_test_name(const testing::TestParamInfo<std::string> &info)
{
    std::string n = info.param.substr(info.param.rfind('/') + 1);
    n = n.substr(0, n.find('.'));
    std::replace_if(n.begin(), n.end(), [](char c) { return !isalnum(c); }, '_');
    return n;
}

inline std::vector<char> read_file(const std::string &path)
{
    std::vector<char> out;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            out.insert(out.end(), buf, buf + n);
        std::fclose(f);
    }
    return out;
}

inline std::string run(const std::string &cmd)
{
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

inline std::string source_dir()
{
    const char *e = std::getenv("GW_SOURCE_DIR");
    return e ? e : GW_SOURCE_DIR;
}

// With GW_CFF_SEED_DIR set, a test's fonts are also written there as fuzz
// seeds (the cff_open corpus is made this way).
inline void keep_seed(const std::string &name, const std::vector<uint8_t> &font)
{
    const char *dir = std::getenv("GW_CFF_SEED_DIR");
    if (dir == nullptr)
        return;
    std::string file = name;
    std::replace_if(file.begin(), file.end(), [](char c) { return !isalnum(static_cast<unsigned char>(c)); }, '_');
    if (FILE *f = std::fopen((std::string(dir) + "/" + file + ".cff").c_str(), "wb")) {
        std::fwrite(font.data(), 1, font.size(), f);
        std::fclose(f);
    }
}

// ---- a plain client of the kit: malloc memory, one stream over a vector ----

struct MemStream {
    const char *data = nullptr;
    size_t len = 0, pos = 0;
    size_t piece = 0;  // bytes per read; 0 all at once
};

inline void *mem_manage(ck_mem_callbacks *, void *old, size_t size)
{
    if (size == 0) {
        std::free(old);
        return nullptr;
    }
    return std::realloc(old, size);
}

inline void *st_open(ck_stream_callbacks *cb, int32_t id, size_t)
{
    return id == CK_STREAM_SOURCE ? cb->direct_ctx : nullptr;
}
inline int32_t st_seek(ck_stream_callbacks *, void *s, int32_t off)
{
    MemStream *m = static_cast<MemStream *>(s);
    if (off < 0 || static_cast<size_t>(off) > m->len)
        return -1;
    m->pos = off;
    return 0;
}
inline int32_t st_tell(ck_stream_callbacks *, void *s)
{
    return static_cast<int32_t>(static_cast<MemStream *>(s)->pos);
}
inline size_t st_read(ck_stream_callbacks *, void *s, char **ptr)
{
    MemStream *m = static_cast<MemStream *>(s);
    size_t n = m->len - m->pos;
    if (m->piece != 0 && n > m->piece)
        n = m->piece;
    *ptr = const_cast<char *>(m->data) + m->pos;
    m->pos += n;
    return n;
}
inline int32_t st_status(ck_stream_callbacks *, void *s)
{
    MemStream *m = static_cast<MemStream *>(s);
    return m->pos < m->len ? 0 : 2;
}
inline int32_t st_close(ck_stream_callbacks *, void *) { return 0; }

struct KitFont {
    MemStream stream;
    ck_mem_callbacks mem{nullptr, mem_manage};
    ck_stream_callbacks stm{};
    ck_reader *reader = nullptr;
    ck_top_dict *top = nullptr;
    int32_t status = -1;

    KitFont(const char *data, size_t len, size_t piece = 0, int32_t font_index = 0)
    {
        stream.data = data;
        stream.len = len;
        stream.piece = piece;
        stm = {&stream, nullptr, nullptr, st_open, st_seek, st_tell, st_read, nullptr,
               st_status, st_close};
        reader = ck_reader_new(&mem, &stm, CK_READER_VERSION, 2, 4, 4, 4, 8, 24);
        if (reader != nullptr)
            status = ck_reader_begin_font(reader, 0, 0, font_index, &top, nullptr);
    }
    ~KitFont() { ck_reader_free(reader); }
};

// ---- recording callbacks ----

struct Seg {
    char op;
    std::vector<double> xy;
};

struct Record {
    ck_glyph_info info{};
    std::string name;
    bool begun = false, ended = false, open = false;
    float width = NAN;
    std::vector<Seg> path;
    std::vector<std::pair<int32_t, std::pair<float, float>>> stems;  // flags, edges
    std::vector<std::vector<float>> genops;
    int32_t widths = 0;
};

inline Record *rec(ck_glyph_callbacks *cb) { return static_cast<Record *>(cb->direct_ctx); }

inline int32_t r_beg(ck_glyph_callbacks *cb, ck_glyph_info *info)
{
    Record *r = rec(cb);
    r->begun = true;
    r->info = *info;
    r->name = info->gname.ptr ? info->gname.ptr : "";
    return CK_GLYPH_CONTINUE;
}
inline void r_width(ck_glyph_callbacks *cb, float w)
{
    rec(cb)->width = w;
    rec(cb)->widths++;
}
inline void r_close(Record *r)
{
    if (r->open)
        r->path.push_back({'Z', {}});
    r->open = false;
}
inline void r_move(ck_glyph_callbacks *cb, float x, float y)
{
    r_close(rec(cb));
    rec(cb)->path.push_back({'M', {x, y}});
    rec(cb)->open = true;
}
inline void r_line(ck_glyph_callbacks *cb, float x, float y) { rec(cb)->path.push_back({'L', {x, y}}); }
inline void r_curve(ck_glyph_callbacks *cb, float a, float b, float c, float d, float e, float f)
{
    rec(cb)->path.push_back({'C', {a, b, c, d, e, f}});
}
inline void r_stem(ck_glyph_callbacks *cb, int32_t flags, float e0, float e1)
{
    rec(cb)->stems.push_back({flags, {e0, e1}});
}
inline void r_genop(ck_glyph_callbacks *cb, int32_t cnt, const float *args, int32_t op)
{
    std::vector<float> v(args, args + cnt);
    v.insert(v.begin(), static_cast<float>(op));
    rec(cb)->genops.push_back(v);
}
inline void r_end(ck_glyph_callbacks *cb)
{
    r_close(rec(cb));
    rec(cb)->ended = true;
}

inline ck_glyph_callbacks recorder(Record *r)
{
    ck_glyph_callbacks cb{};
    cb.direct_ctx = r;
    cb.beg = r_beg;
    cb.width = r_width;
    cb.move = r_move;
    cb.line = r_line;
    cb.curve = r_curve;
    cb.stem = r_stem;
    cb.genop = r_genop;
    cb.end = r_end;
    return cb;
}

// Glyph tag of a font given as bytes, read from an exactly sized copy so any
// read past the font's end trips the sanitizer; an open failure gives
// -100 - status.
inline int32_t run_glyph(const std::vector<uint8_t> &font, uint16_t tag, Record *r,
                         ck_glyph_callbacks cb = {})
{
    std::unique_ptr<char[]> exact(new char[font.size()]);
    std::memcpy(exact.get(), font.data(), font.size());
    KitFont f(exact.get(), font.size());
    if (f.status != CK_OK)
        return -100 - f.status;
    if (cb.direct_ctx == nullptr)
        cb = recorder(r);
    return ck_reader_glyph_by_tag(f.reader, tag, &cb);
}

// ---- fontTools' reading (cff_reference.py) ----

struct RefGlyph {
    int32_t gid = 0;
    std::string name;
    double width = 0;
    int32_t fd = 0;
    int32_t hmtx = 0;
    std::vector<Seg> path;
    bool has_bounds = false;
    double bounds[4] = {0, 0, 0, 0};
    std::vector<std::pair<char, std::pair<double, double>>> stems;
};

struct RefFont {
    std::string name;
    int32_t cid = 0, glyphs = 0;
    std::map<std::string, std::string> strings;
    std::map<std::string, std::vector<double>> nums;
    std::map<std::pair<int32_t, std::string>, std::vector<double>> fd;
    std::vector<RefGlyph> glyph;
};

inline std::vector<double> numbers(std::istream &in)
{
    std::vector<double> v;
    double d;
    while (in >> d)
        v.push_back(d);
    return v;
}

inline std::vector<Seg> parse_path(const std::string &text)
{
    std::vector<Seg> out;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        if (tok == ";")
            continue;
        if (tok.size() == 1 && isalpha(static_cast<unsigned char>(tok[0]))) {
            out.push_back({tok[0], {}});
            continue;
        }
        out.back().xy.push_back(std::atof(tok.c_str()));
    }
    return out;
}

inline RefFont fonttools_reference(const std::string &path)
{
    RefFont f;
    std::istringstream all(run("/usr/bin/python3 '" + source_dir() +
                               "/tests/cff/cff_reference.py' '" + path + "'"));
    std::string line;
    while (std::getline(all, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "font") {
            in >> f.name;
        } else if (kind == "cid") {
            in >> f.cid;
        } else if (kind == "glyphs") {
            in >> f.glyphs;
        } else if (kind == "str") {
            std::string key;
            in >> key;
            std::string rest;
            std::getline(in, rest);
            f.strings[key] = rest.empty() ? rest : rest.substr(1);
        } else if (kind == "num") {
            std::string key;
            in >> key;
            f.nums[key] = numbers(in);
        } else if (kind == "fd") {
            int32_t i;
            std::string key;
            in >> i >> key;
            f.fd[{i, key}] = numbers(in);
        } else if (kind == "glyph") {
            RefGlyph g;
            in >> g.gid >> g.name >> g.width >> g.fd >> g.hmtx;
            f.glyph.push_back(g);
        } else if (kind == "path") {
            std::string rest;
            std::getline(in, rest);
            f.glyph.back().path = parse_path(rest);
        } else if (kind == "bounds") {
            std::string first;
            if (in >> first && first != "none") {
                f.glyph.back().has_bounds = true;
                f.glyph.back().bounds[0] = std::atof(first.c_str());
                in >> f.glyph.back().bounds[1] >> f.glyph.back().bounds[2] >>
                    f.glyph.back().bounds[3];
            }
        } else if (kind == "stems") {
            char d;
            double a, b;
            while (in >> d >> a >> b)
                f.glyph.back().stems.push_back({d, {a, b}});
        }
    }
    return f;
}

inline std::string path_text(const std::vector<Seg> &p)
{
    std::ostringstream o;
    for (const Seg &s : p) {
        o << s.op;
        for (double v : s.xy)
            o << ' ' << v;
        o << "; ";
    }
    return o.str();
}

inline bool same_path(const std::vector<Seg> &a, const std::vector<Seg> &b, double tol)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].op != b[i].op || a[i].xy.size() != b[i].xy.size())
            return false;
        for (size_t k = 0; k < a[i].xy.size(); ++k)
            if (std::fabs(a[i].xy[k] - b[i].xy[k]) > tol)
                return false;
    }
    return true;
}

}  // namespace cfftest
