// Reads the hex fixtures of tests/data/records: bytes, with "??" for bytes
// whose value does not matter (raw pointer slots).
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct HexFixture {
    std::vector<uint8_t> bytes;
    std::vector<bool> known;
    bool ok = false;
};

inline HexFixture read_hex_fixture(const std::string &name)
{
    HexFixture f;
    std::ifstream in(std::string(GW_TEST_DATA) + "/records/" + name);
    if (!in)
        return f;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '#')
            continue;
        std::istringstream ls(line);
        std::string tok;
        while (ls >> tok) {
            bool k = tok != "??";
            f.known.push_back(k);
            f.bytes.push_back(k ? (uint8_t)std::stoul(tok, nullptr, 16) : 0);
        }
    }
    f.ok = true;
    return f;
}

// Index of the first byte that differs from a known fixture byte, or -1 when
// all match and the lengths agree (the length as index when they do not).
inline long first_mismatch(const HexFixture &f, const uint8_t *p, size_t n)
{
    size_t m = n < f.bytes.size() ? n : f.bytes.size();
    for (size_t i = 0; i < m; ++i)
        if (f.known[i] && f.bytes[i] != p[i])
            return (long)i;
    return n == f.bytes.size() ? -1 : (long)m;
}
