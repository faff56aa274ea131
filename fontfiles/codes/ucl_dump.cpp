// Console dumps of a code-to-glyph list and of a code list.
#include "fontfiles/codes/ucl_list.h"

#include <cstdio>

namespace {

// Prints a list to standard output as a few header fields and one table row per element, between
// begin and end lines that show the list's address. Cell texts come from uclCodeFormat and
// uclGidFormat through stack buffers of this size, so a longer name is cut to 255 characters. A
// null list prints only the begin and end lines.
const std::size_t kTextSize = 256;

}  // namespace

void uclDump(const UCLList *list)
{
    std::printf("begin uclDump(pucl=%p)\n", static_cast<const void *>(list));
    if (list) {
        // Sizes print as the unsigned 32-bit values they are on every platform.
        std::printf("pucl->flags = 0x%08x\n", list->flags);
        std::printf("pucl->ctype = %s\n", uclTypeName(list->ctype));
        // Reduces the type to those a glyph id can have, so UCLVarType prints as UCLNoType.
        std::printf("pucl->gtype = %s\n", uclTypeName(uclValidGidType(list->gtype)));
        // Going through uint32_t first makes a size of -1 print as 4294967295 even where unsigned
        // long has 64 bits.
        std::printf("pucl->csize = %lu\n", static_cast<unsigned long>(static_cast<uint32_t>(list->csize)));
        std::printf("pucl->vsize = %lu\n", static_cast<unsigned long>(static_cast<uint32_t>(list->vsize)));
        std::printf("pucl->gsize = %lu\n", static_cast<unsigned long>(static_cast<uint32_t>(list->gsize)));
        std::printf("pucl->count = %lu\n", static_cast<unsigned long>(list->count));
        std::printf("\n     # |  Code Type   |       Code Value       |   Gid Type   |     Gid Value\n");
        std::printf("-------------------------------------------------------------------------------------\n");
        // Two buffers are needed because both texts are arguments of the same printf call; a
        // shared one would show the same text twice.
        char code[kTextSize], gid[kTextSize];
        // A null array prints no rows, even if the count is not 0.
        for (uint32_t i = 0; i < list->count && list->entries; ++i) {
            const UCLEntry &e = list->entries[i];
            std::printf("%6u | %12s | %22s | %12s | %20s\n", i, uclTypeName(e.code.type),
                        uclCodeFormat(code, sizeof code, &e.code),
                        uclTypeName(uclValidGidType(e.gid.type)),
                        uclGidFormat(gid, sizeof gid, &e.gid));
        }
    }
    std::printf("end uclDump(pucl=%p)\n\n", static_cast<const void *>(list));
}

void uclCodeListDump(const UCLCodeList *list)
{
    std::printf("begin uclCodeListDump(pcl=%p)\n", static_cast<const void *>(list));
    if (list) {
        std::printf("pcl->count = %lu\n", static_cast<unsigned long>(list->count));
        std::printf("\n     # |  Code Type   |       Code Value\n");
        std::printf("------------------------------------------\n");
        char code[kTextSize];
        // The buffer is reused for each row, since printf has consumed the text before the next
        // code is formatted.
        for (uint32_t i = 0; i < list->count && list->codes; ++i)
            std::printf("%6u | %12s | %22s \n", i, uclTypeName(list->codes[i].type),
                        uclCodeFormat(code, sizeof code, &list->codes[i]));
    }
    std::printf("end uclCodeListDump(pcl=%p)\n\n", static_cast<const void *>(list));
}
