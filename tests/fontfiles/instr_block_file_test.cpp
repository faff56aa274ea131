// Instruction-code blocks in a JJ file's byte order and format version.
#include "fontfiles/charfiles/instr_block_file.h"
#include "fontfiles/charfiles/jj_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A file handle with byte order and format version set directly, without a file on disk. In the
// table below, order 0 goes with high byte first and 257 with low byte first.
struct Handle {
    Handle(uint16_t order, uint16_t version)
    {
        f = JJFileNew();
        JJSetByteOrder(f, order);
        f->version = version;
    }
    ~Handle()
    {
        // JJFileRelease gives up what the handle holds but not the struct, so free has to follow
        // it and not precede it.
        JJFileRelease(f);
        std::free(f);
    }
    JJFile *f;
};

// L = 16: code 3 with one element (5, 2), then code 1 without operands.
std::vector<uint8_t> host_block()
{
    std::vector<uint8_t> b(16);
    uint32_t len = 16;
    // Each instruction is a code word, a length word and its operands. In host form the length
    // counts its own four-byte head: two operand words give 4 + 4 = 8, and no operands give 4.
    const uint16_t words[6] = {3, 8, 5, 2, 1, 4};
    std::memcpy(b.data(), &len, 4);
    std::memcpy(b.data() + 4, words, 12);
    return b;
}

// The conversions rewrite the block in place and the read call replaces an existing one, so they
// are given writable malloc storage and not the vector's memory.
void *heap(const std::vector<uint8_t> &b)
{
    void *p = std::malloc(b.size());
    std::memcpy(p, b.data(), b.size());
    return p;
}

struct FileForm {
    const char *name;
    uint16_t order;
    uint16_t version;
    std::vector<uint8_t> bytes;
};

// The same block in four stored forms. Version 258 leaves the four-byte head out of the length
// words, so 8 and 4 become 4 and 0; version 259 stores them as they are in host form. The leading
// total stays 16 in both.
const std::vector<FileForm> &file_forms()
{
    static const std::vector<FileForm> forms = {
        {"big-endian 258", 0, 258, {0, 0, 0, 16, 0, 3, 0, 4, 0, 5, 0, 2, 0, 1, 0, 0}},
        {"big-endian 259", 0, 259, {0, 0, 0, 16, 0, 3, 0, 8, 0, 5, 0, 2, 0, 1, 0, 4}},
        {"little-endian 258", 257, 258, {16, 0, 0, 0, 3, 0, 4, 0, 5, 0, 2, 0, 1, 0, 0, 0}},
        {"little-endian 259", 257, 259, {16, 0, 0, 0, 3, 0, 8, 0, 5, 0, 2, 0, 1, 0, 4, 0}},
    };
    return forms;
}

std::vector<uint8_t> bytes_of(const void *p, size_t n)
{
    const uint8_t *b = static_cast<const uint8_t *>(p);
    return std::vector<uint8_t>(b, b + n);
}

TEST(InstrBlockFile, ConversionsBothWaysAndBack)
{
    for (const FileForm &form : file_forms()) {
        SCOPED_TRACE(form.name);
        Handle h(form.order, form.version);
        void *b = heap(host_block());
        // Works in place: the returned pointer is the block that was passed in.
        EXPECT_EQ(InstrBlockToFileOrder(h.f, b), b);
        EXPECT_EQ(bytes_of(b, 16), form.bytes);
        EXPECT_EQ(InstrBlockToHost(h.f, b), b);
        EXPECT_EQ(bytes_of(b, 16), host_block());
        std::free(b);

        void *copy = nullptr;
        ASSERT_EQ(InstrBlockReadFile(h.f, form.bytes.data(), &copy), 0);
        EXPECT_EQ(bytes_of(copy, 16), host_block());
        std::vector<uint8_t> host = host_block();
        // Here copy still holds the block from the read above, so this also covers replacing an
        // existing destination.
        ASSERT_EQ(InstrBlockWriteFile(h.f, host.data(), &copy), 0);
        EXPECT_EQ(bytes_of(copy, 16), form.bytes);
        InstrBlockFree(&copy);
    }
    Handle h(0, 258);
    EXPECT_EQ(InstrBlockToHost(h.f, nullptr), nullptr);
    EXPECT_EQ(InstrBlockToFileOrder(h.f, nullptr), nullptr);
    // A null destination is accepted and returns 0.
    EXPECT_EQ(InstrBlockReadFile(h.f, host_block().data(), nullptr), 0);
    EXPECT_EQ(InstrBlockWriteFile(h.f, host_block().data(), nullptr), 0);
}

TEST(InstrBlockFile, ShortOrAbsentSourcesLeaveNoBlock)
{
    Handle h(0, 259);
    // Total lengths of 0 and 3 are smaller than the four-byte length field itself, so there is no
    // block to read, and the old destination must end up null.
    const std::vector<uint8_t> sources[] = {{0, 0, 0, 0}, {0, 0, 0, 3}};
    for (const auto &src : sources) {
        void *dst = heap(host_block());
        ASSERT_EQ(InstrBlockReadFile(h.f, src.data(), &dst), 0);
        EXPECT_EQ(dst, nullptr);
    }
    void *dst = heap(host_block());
    ASSERT_EQ(InstrBlockReadFile(h.f, nullptr, &dst), 0);
    EXPECT_EQ(dst, nullptr);
    // The destination is already null here, so this covers an absent source with nothing to
    // replace.
    ASSERT_EQ(InstrBlockWriteFile(h.f, nullptr, &dst), 0);
    EXPECT_EQ(dst, nullptr);
}

struct Seen {
    std::vector<int32_t> roles;
    std::vector<uint16_t> words;
};

// Callback for the walk. The Seen object travels through the integer user argument and is cast
// back here.
int32_t record(intptr_t user, int32_t role, uint16_t word)
{
    auto *s = reinterpret_cast<Seen *>(user);
    s->roles.push_back(role);
    s->words.push_back(word);
    return 0;
}

TEST(InstrBlockFile, WalksSeeHostLengthsInEveryVersion)
{
    for (const FileForm &form : file_forms()) {
        SCOPED_TRACE(form.name);
        Handle h(form.order, form.version);
        Seen s;
        EXPECT_EQ(InstrWalkFile(h.f, form.bytes.data(), reinterpret_cast<intptr_t>(&s), record),
                  0);
        // Role 1 marks a code and 2 a length; the two operands of code 3 arrive as 3 and 17. The
        // second instruction has no operands, so the sequence ends after its length.
        EXPECT_EQ(s.roles, (std::vector<int32_t>{1, 2, 3, 17, 1, 2}));
        EXPECT_EQ(s.words, (std::vector<uint16_t>{3, 8, 5, 2, 1, 4}));
    }
}

TEST(InstrBlockFile, OldLengthsThatCannotGrowStopTheConversion)
{
    // A length word of 65534 in a version-258 block cannot take its head.
    Handle h(0, 258);
    // Adding the four-byte head would give 65538, which does not fit in 16 bits and would wrap to
    // 2.
    std::vector<uint8_t> b = {0, 0, 0, 12, 0, 1, 0xFF, 0xFE, 0, 7, 0, 1};
    void *p = heap(b);
    InstrBlockToHost(h.f, p);
    uint16_t len;
    // Offset 6 skips the four-byte total and the code word. The value reads as 65534 in host
    // order, so the bytes were converted but the length was not increased.
    std::memcpy(&len, static_cast<uint8_t *>(p) + 6, 2);
    EXPECT_EQ(len, 65534);
    std::free(p);
}

}  // namespace
