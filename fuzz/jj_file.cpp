// Opens arbitrary bytes as a JJ file (read-only, in file or memory mode) and
// reads every character it lists: through the record routine, through the
// Pelion reader, and its record part as an instruction-code block.
#include "fontfiles/charfiles/instr_block_file.h"
#include "fontfiles/charfiles/jj_char_codec.h"
#include "fontfiles/charfiles/jj_file.h"
#include "fontfiles/charfiles/jj_index.h"
#include "fontfiles/charfiles/jj_pelion.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int32_t count_words(intptr_t user, int32_t, uint16_t)
{
    ++*reinterpret_cast<int64_t *>(user);
    return 0;
}

std::string scratch_path()
{
    const char *tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/gw_fuzz_jj_" + std::to_string(getpid());
}

void read_every_char(JJFile *f)
{
    std::vector<float> hv(100), x(2000), y(2000);
    std::vector<int16_t> dir(1000), types(2000);
    uint32_t num = 0;
    JJIndexEntry e;
    for (int guard = 0; guard < 200 && JJNextChar(f, &num, &e) == 0; ++guard) {
        uint32_t n = num;
        if (JJCharRecordOp(JJ_REC_READ, f, &f->work, &n) == 0) {
            const JJPart &r = f->read.part[JJ_PART_RECORDS];
            int64_t words = 0;
            InstrWalkFile(f, r.data, reinterpret_cast<intptr_t>(&words), count_words);
            if (words > (int64_t)r.length / 2)
                std::abort();
            void *host = nullptr;
            InstrBlockReadFile(f, r.data, &host);
            InstrBlockFree(&host);
        }
        int32_t op = 1, pn = (int32_t)num, dcap = 1000, pcap = 2000, st = 0;
        rwbjjc(&op, &f, &pn, hv.data(), dir.data(), &dcap, types.data(), x.data(), y.data(),
               &pcap, &st);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 18)
        return 0;
    static const std::string path = scratch_path();
    // The first byte chooses the memory mode; the rest is the file.
    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);
    int32_t op = JJ_OP_READ_ONLY, memory = data[0] & 1 ? 1 << 20 : 0, st = 0;
    JJFile *f = nullptr;
    rwsjjc(&op, &f, path.c_str(), &memory, &st);
    if (f)
        read_every_char(f);
    op = JJ_OP_CLOSE;
    rwsjjc(&op, &f, path.c_str(), &memory, &st);
    std::remove(path.c_str());
    return 0;
}
