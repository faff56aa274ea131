// A tiny bare CFF (name-keyed, one font) built from charstrings and
// subroutines given as bytes, for cases real fonts do not show.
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

struct CffParts {
    std::vector<Bytes> charstrings;
    std::vector<Bytes> subrs;   // local
    std::vector<Bytes> gsubrs;
    std::vector<std::string> names;  // glyph names after .notdef (custom strings)
    Bytes private_extra;              // more Private DICT entries
};

inline Bytes build_cff(const CffParts &s)
{
    std::vector<Bytes> strings;
    for (const std::string &n : s.names)
        strings.push_back(Bytes(n.begin(), n.end()));
    const Bytes header = {1, 0, 4, 4};
    const Bytes names = make_index({Bytes{'T', 'e', 's', 't'}});
    const Bytes string_index = make_index(strings);
    const Bytes gsubr_index = make_index(s.gsubrs);
    const Bytes cs_index = make_index(s.charstrings);
    // charset format 0: custom string ids 391, 392, ...
    Bytes charset = {0};
    for (size_t i = 1; i < s.charstrings.size(); ++i)
        put16(charset, static_cast<uint32_t>(i - 1 < s.names.size() ? 391 + i - 1 : 0));
    Bytes priv = s.private_extra;
    const Bytes subr_index = make_index(s.subrs);
    const size_t priv_size = priv.size() + (s.subrs.empty() ? 0 : 6);
    // Top DICT: charset, CharStrings, Private (sizes fixed by the five-byte ints).
    const size_t top_size = 5 + 1 + 5 + 1 + 10 + 1;
    const size_t top_index_size = 2 + 1 + 8 + top_size;
    const size_t base = header.size() + names.size() + top_index_size + string_index.size() +
                        gsubr_index.size();
    const size_t charset_at = base, cs_at = charset_at + charset.size(),
                 priv_at = cs_at + cs_index.size();
    if (!s.subrs.empty()) {
        dict_int(priv, static_cast<int32_t>(priv_size));
        priv.push_back(19);
    }
    Bytes top;
    dict_int(top, static_cast<int32_t>(charset_at));
    top.push_back(15);
    dict_int(top, static_cast<int32_t>(cs_at));
    top.push_back(17);
    dict_int(top, static_cast<int32_t>(priv_size));
    dict_int(top, static_cast<int32_t>(priv_at));
    top.push_back(18);
    Bytes out = header;
    const Bytes top_index = make_index({top});
    for (const Bytes *p : std::initializer_list<const Bytes *>{&names, &top_index, &string_index, &gsubr_index, &charset, &cs_index, &priv,
                           &subr_index})
        out.insert(out.end(), p->begin(), p->end());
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

inline Bytes cs(std::initializer_list<int32_t> nums, std::initializer_list<uint8_t> ops)
{
    Bytes b;
    for (int32_t v : nums)
        cs_num(b, v);
    b.insert(b.end(), ops.begin(), ops.end());
    return b;
}

}  // namespace cfftest
