// A tiny bare CFF (one font, name-keyed or CID-keyed) built from charstrings,
// subroutines and dictionary entries given as bytes, for cases real fonts do
// not show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cfftest {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes &b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

inline Bytes make_index(const std::vector<Bytes> &objs)
{
    Bytes b;
    put16(b, static_cast<uint32_t>(objs.size()));
    if (objs.empty())
        return b;
    b.push_back(4);  // offset size
    uint32_t off = 1;
    auto put32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(static_cast<uint8_t>(v >> s));
    };
    put32(off);
    for (const Bytes &o : objs) {
        off += static_cast<uint32_t>(o.size());
        put32(off);
    }
    for (const Bytes &o : objs)
        b.insert(b.end(), o.begin(), o.end());
    return b;
}

// A DICT integer in the five-byte form, so offsets do not change its size.
inline void dict_int(Bytes &b, int32_t v)
{
    b.push_back(29);
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> s));
}

// One font DICT of a CID font (or, for a name-keyed font, its Private DICT).
// A DICT real from its decimal text ("-1.5", "1E39", "2.5E-3").
inline void dict_real(Bytes &b, const std::string &text)
{
    std::vector<uint8_t> nib;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') nib.push_back(static_cast<uint8_t>(c - '0'));
        else if (c == '.') nib.push_back(0xa);
        else if (c == '-') nib.push_back(0xe);
        else if (c == 'E' && i + 1 < text.size() && text[i + 1] == '-') nib.push_back(0xc), ++i;
        else if (c == 'E') nib.push_back(0xb);
    }
    nib.push_back(0xf);
    if (nib.size() & 1)
        nib.push_back(0xf);
    b.push_back(30);
    for (size_t i = 0; i < nib.size(); i += 2)
        b.push_back(static_cast<uint8_t>(nib[i] << 4 | nib[i + 1]));
}

// DICT entries: operands (five-byte ints) then the operator (0x0cxx escaped).
inline Bytes entry(std::initializer_list<int32_t> args, int32_t op)
{
    Bytes b;
    for (int32_t v : args)
        dict_int(b, v);
    if (op >= 0x0c00)
        b.push_back(12);
    b.push_back(static_cast<uint8_t>(op));
    return b;
}

struct FdParts {
    std::vector<Bytes> subrs;  // local
    Bytes private_extra;       // more Private DICT entries, after Subrs
    Bytes dict_extra;          // more font DICT entries, after Private
    bool has_private = true;
};

struct CffParts {
    std::vector<Bytes> charstrings;
    std::vector<Bytes> subrs;   // local (name-keyed)
    std::vector<Bytes> gsubrs;
    std::vector<std::string> names;  // glyph names after .notdef (custom strings)
    Bytes private_extra;              // more Private DICT entries (name-keyed)
    bool has_private = true;          // name-keyed
    // Top DICT entries after the builder's own, so they can override them.
    Bytes top_extra;
    Bytes charset;               // raw charset; empty: format 0 of the names or CIDs
    int32_t charset_offset = -1; // 0 to 2: a predefined charset, no block
    // CID-keyed when fds is not empty: ROS "Test" "Identity" 0, FDArray, FDSelect.
    std::vector<FdParts> fds;
    std::vector<uint16_t> cids;    // per glyph after .notdef; empty: the glyph index
    std::vector<uint8_t> fd_of;    // per glyph; empty: all 0 (FDSelect format 3)
    Bytes fd_select;               // raw FDSelect; empty: format 3 from fd_of
};

// Where build_cff put the blocks, for entries that point elsewhere.
struct CffLayout {
    size_t gsubrs, charset, fd_select, fd_array, charstrings, size;
};

inline Bytes build_cff(const CffParts &s, CffLayout *layout = nullptr)
{
    const bool cid = !s.fds.empty();
    const size_t glyphs = s.charstrings.size();
    std::vector<Bytes> strings;
    for (const std::string &n : s.names)
        strings.push_back(Bytes(n.begin(), n.end()));
    const int32_t ros_sid = 391 + static_cast<int32_t>(strings.size());
    if (cid) {
        strings.push_back(Bytes{'T', 'e', 's', 't'});
        strings.push_back(Bytes{'I', 'd', 'e', 'n', 't', 'i', 't', 'y'});
    }
    Bytes charset = s.charset;
    if (charset.empty() && s.charset_offset < 0) {
        charset.push_back(0);
        for (size_t i = 1; i < glyphs; ++i) {
            uint32_t v = cid ? static_cast<uint32_t>(i - 1 < s.cids.size() ? s.cids[i - 1] : i)
                             : static_cast<uint32_t>(i - 1 < s.names.size() ? 391 + i - 1 : 0);
            put16(charset, v);
        }
    }
    Bytes fd_select = s.fd_select;
    if (cid && fd_select.empty()) {  // format 3, one range per run of equal FDs
        auto fd = [&](size_t g) { return g < s.fd_of.size() ? s.fd_of[g] : 0; };
        Bytes ranges;
        uint32_t n = 0;
        for (size_t g = 0; g < glyphs; ++g)
            if (g == 0 || fd(g) != fd(g - 1)) {
                put16(ranges, static_cast<uint32_t>(g));
                ranges.push_back(fd(g));
                ++n;
            }
        fd_select = {3};
        put16(fd_select, n);
        fd_select.insert(fd_select.end(), ranges.begin(), ranges.end());
        put16(fd_select, static_cast<uint32_t>(glyphs));
    }
    std::vector<FdParts> privs = s.fds;
    if (!cid)
        privs.push_back(FdParts{s.subrs, s.private_extra, {}, s.has_private});

    // Built twice: once to measure (every offset is a five-byte int), once for real.
    size_t charset_at = 0, fds_at = 0, fdarray_at = 0, cs_at = 0;
    std::vector<size_t> priv_at(privs.size(), 0), priv_size(privs.size(), 0);
    Bytes out;
    for (int pass = 0; pass < 2; ++pass) {
        Bytes top;
        if (cid) {
            dict_int(top, ros_sid);
            dict_int(top, ros_sid + 1);
            dict_int(top, 0);
            top.insert(top.end(), {12, 30});
        }
        dict_int(top, s.charset_offset >= 0 ? s.charset_offset : static_cast<int32_t>(charset_at));
        top.push_back(15);
        dict_int(top, static_cast<int32_t>(cs_at));
        top.push_back(17);
        if (cid) {
            dict_int(top, static_cast<int32_t>(fdarray_at));
            top.insert(top.end(), {12, 36});
            dict_int(top, static_cast<int32_t>(fds_at));
            top.insert(top.end(), {12, 37});
        } else if (privs[0].has_private) {
            dict_int(top, static_cast<int32_t>(priv_size[0]));
            dict_int(top, static_cast<int32_t>(priv_at[0]));
            top.push_back(18);
        }
        top.insert(top.end(), s.top_extra.begin(), s.top_extra.end());
        std::vector<Bytes> fd_dicts;
        for (size_t i = 0; cid && i < privs.size(); ++i) {
            Bytes d;
            if (privs[i].has_private) {
                dict_int(d, static_cast<int32_t>(priv_size[i]));
                dict_int(d, static_cast<int32_t>(priv_at[i]));
                d.push_back(18);
            }
            d.insert(d.end(), privs[i].dict_extra.begin(), privs[i].dict_extra.end());
            fd_dicts.push_back(d);
        }
        out = {1, 0, 4, 4};
        auto add = [&](const Bytes &b) { out.insert(out.end(), b.begin(), b.end()); };
        add(make_index({Bytes{'T', 'e', 's', 't'}}));
        add(make_index({top}));
        add(make_index(strings));
        const size_t gsubrs_at = out.size();
        add(make_index(s.gsubrs));
        charset_at = out.size();
        add(charset);
        if (cid) {
            fds_at = out.size();
            add(fd_select);
            fdarray_at = out.size();
            add(make_index(fd_dicts));
        }
        for (size_t i = 0; i < privs.size(); ++i) {
            if (!privs[i].has_private)
                continue;
            Bytes p;
            const size_t size = privs[i].private_extra.size() + (privs[i].subrs.empty() ? 0 : 6);
            if (!privs[i].subrs.empty()) {
                dict_int(p, static_cast<int32_t>(size));
                p.push_back(19);
            }
            p.insert(p.end(), privs[i].private_extra.begin(), privs[i].private_extra.end());
            priv_at[i] = out.size();
            priv_size[i] = size;
            add(p);
            if (!privs[i].subrs.empty())
                add(make_index(privs[i].subrs));
        }
        cs_at = out.size();  // last, so a glyph's final byte ends the font
        add(make_index(s.charstrings));
        if (layout != nullptr)
            *layout = {gsubrs_at, charset_at, fds_at, fdarray_at, cs_at, out.size()};
    }
    return out;
}

// Charstring number operands.
inline void cs_num(Bytes &b, int32_t v)
{
    if (v >= -107 && v <= 107) {
        b.push_back(static_cast<uint8_t>(v + 139));
    } else {
        b.push_back(28);
        b.push_back(static_cast<uint8_t>(v >> 8));
        b.push_back(static_cast<uint8_t>(v));
    }
}

inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes &p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

inline Bytes cs(std::initializer_list<int32_t> nums, std::initializer_list<uint8_t> ops)
{
    Bytes b;
    for (int32_t v : nums)
        cs_num(b, v);
    b.insert(b.end(), ops.begin(), ops.end());
    return b;
}

}  // namespace cfftest
