// Opens arbitrary bytes as a block character file through the font-file
// handle (read-only; whole-file or block mode, three type codes) and reads
// every character it lists, before and after compacting the image.
#include "fontfiles/charfiles/blk_cmd.h"
#include "fontfiles/charfiles/rws_font.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string scratch_path(const char *type)
{
    const char *tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/gw_fuzz_blk_" + std::to_string(getpid()) +
           "." + type;
}

void read_every_char(rws_font *f, rws_char *ch)
{
    int32_t number = -1;
    for (int guard = 0; guard < 300 && rws_font_read_char(f, ch, number, 1) == 0; ++guard)
        number = ch->code;
    for (int32_t i = 0; i < rws_font_char_count(f) && i < 300; ++i)
        rws_font_read_char(f, ch, rws_font_char_number(f, i), 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 18)
        return 0;
    // The first byte: bit 0 block mode, bits 1-2 the type code.
    static const char *const kTypes[] = {"vq", "be", "sc", "qq"};
    const char *type = kTypes[(data[0] >> 1) & 3];
    const std::string path = scratch_path(type);
    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);

    rws_font *f = rws_font_new(0);
    rws_char *ch = rws_char_new();
    if (f && ch) {
        f->mode = data[0] & 1 ? 'b' : ' ';
        if (rws_font_open(f, path.c_str(), nullptr, RWS_OPEN_READ_ONLY) == 0) {
            read_every_char(f, ch);
            if (blk_whole_file(f->mode)) {
                int32_t st = 0;
                rwscmd_compact(f->buffer, &f->buffer_capacity, &st);
                read_every_char(f, ch);
            }
        }
    }
    rws_char_delete(&ch);
    rws_font_delete(&f);
    std::remove(path.c_str());
    return 0;
}
