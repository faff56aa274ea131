// Dispatchers: a record writer around the command layer, per family of
// block file type codes.
#include "fontfiles/charfiles/blk_cmd.h"
#include "fontfiles/charfiles/blk_records.h"
#include "fontfiles/text/f2c_text.h"

#include <functional>

namespace {

// Commands after which the writer is not called again.
const char *const kDoneBe[] = {"write", "new", "del", "WRITE", "NEW", "DEL", nullptr};
// Here app also ends the work after the command layer, whereas under the other list the writer
// runs again after it.
const char *const kDoneVqSc[] = {"WRITE", "NEW", "DEL", "write", "new", "del", "app", "APP",
                                 nullptr};

// Only leading characters count, so blank padding does not matter, but case must match a listed
// spelling. The null pointer ends the list.
bool listed(const char *const *list, const char *cmd, int32_t len)
{
    for (; *list; ++list)
        if (blk_command_is(cmd, len, *list))
            return true;
    return false;
}

using Writer = std::function<int32_t(const char *cmd, int32_t len)>;

// Writer (unless reading or deleting), command layer, writer again.
void dispatch(char *cmd, int32_t len, const char *const *done, const Writer &writer,
              bool scan, const int32_t *unit, int32_t *number, char *mode, int16_t *buffer,
              const int32_t *capacity, float *hv, int16_t *dir, const int32_t *dir_cap,
              int16_t *work, const int32_t *work_cap, int32_t *status, int32_t mode_len)
{
    // The first nonzero status skips all later steps and is the one reported.
    int32_t st = 0;
    // READ, NEXT and PREV have nothing to prepare, so their writer call comes only after the
    // record has been fetched. DEL is also on both done lists and thus never reaches the writer.
    const bool bare = blk_command_is(cmd, len, "READ", "read") ||
                      blk_command_is(cmd, len, "NEXT", "next") ||
                      blk_command_is(cmd, len, "PREV", "prev") ||
                      blk_command_is(cmd, len, "DEL", "del");
    if (writer && !bare)
        st = writer(cmd, len);
    // The writer has already seen the original word. Replacing it in the caller's own field makes
    // the command layer store the record, and the done list then matches write, so no second
    // writer call follows.
    if (!st && scan && blk_command_is(cmd, len, "WWRF", "wwrf"))
        s_copy(cmd, "write", len, 5);
    if (!st)
        rwscmd(cmd, unit, number, mode, buffer, capacity, hv, dir, dir_cap, work, work_cap, &st,
               len, mode_len);
    // Words on neither list, such as READ or OVER, come back to the writer with the arrays as the
    // command layer left them.
    if (!st && writer && !listed(done, cmd, len))
        st = writer(cmd, len);
    if (status)
        *status = st;
}

}  // namespace

void rwscmd_be(const char *command, const int32_t *unit, int32_t *number, char *mode,
               const char *, int16_t *buffer, const int32_t *capacity, float *hv,
               int16_t *dir, const int32_t *dir_cap, int16_t *work, const int32_t *work_cap,
               int16_t *types, float *x, float *y, const int32_t *point_cap, int32_t *status,
               int32_t command_length, int32_t mode_length, int32_t)
{
    // The writer and the command layer share work, hv and dir, which is how a record passes
    // between them. Capturing by reference is enough, as dispatch finishes with the writer before
    // returning.
    Writer writer = [&](const char *cmd, int32_t len) {
        int32_t st = 0;
        rwsrec_be(cmd, work, work_cap, hv, dir, dir_cap, types, x, y, point_cap, &st, len);
        return st;
    };
    // Casting away const holds only because scan is false: dispatch writes to the command solely
    // when it is true.
    dispatch(const_cast<char *>(command), command_length, kDoneBe, writer, false, unit, number,
             mode, buffer, capacity, hv, dir, dir_cap, work, work_cap, status, mode_length);
}

void rwscmd_vq(const char *command, const int32_t *unit, int32_t *number, char *mode,
               const char *type, int16_t *buffer, const int32_t *capacity, float *hv,
               int16_t *dir, const int32_t *dir_cap, int16_t *work, const int32_t *work_cap,
               int16_t *types, float *x, float *y, const int32_t *point_cap, int32_t *status,
               int32_t command_length, int32_t mode_length, int32_t type_length)
{
    using Rec = void (*)(const char *, int16_t *, const int32_t *, float *, int16_t *,
                         const int32_t *, int16_t *, float *, float *, const int32_t *,
                         int32_t *, int32_t);
    // The type code picks the record routine. An unknown type leaves this null and the writer
    // empty, so dispatch runs the command layer alone.
    Rec rec = nullptr;
    if (blk_command_is(type, type_length, "VQ", "vq"))
        rec = rwsrec_vq;
    else if (blk_command_is(type, type_length, "RO", "ro"))
        rec = rwsrec_ro;
    else if (blk_command_is(type, type_length, "SB", "sb"))
        rec = rwsrec_sb;
    Writer writer;
    if (rec)
        writer = [&](const char *cmd, int32_t len) {
            // Each call starts from a zero status, so a result of the first call cannot leak into
            // the second.
            int32_t st = 0;
            rec(cmd, work, work_cap, hv, dir, dir_cap, types, x, y, point_cap, &st, len);
            return st;
        };
    dispatch(const_cast<char *>(command), command_length, kDoneVqSc, writer, false, unit,
             number, mode, buffer, capacity, hv, dir, dir_cap, work, work_cap, status,
             mode_length);
}

// The command is not const here because wwrf is overwritten in place; callers need a writable
// field and should expect it changed on return.
void rwscmd_sc(char *command, const int32_t *unit, int32_t *number, char *mode, const char *,
               int16_t *buffer, const int32_t *capacity, float *hv, int16_t *dir,
               const int32_t *dir_cap, int16_t *work, const int32_t *work_cap,
               int16_t *scan_words, const int32_t *scan_word_cap, int32_t *scan_table,
               const int32_t *scan_table_cap, int32_t *status, int32_t command_length,
               int32_t mode_length, int32_t)
{
    Writer writer = [&](const char *cmd, int32_t len) {
        int32_t st = 0;
        rwsrec_sc(cmd, work, work_cap, hv, dir, dir_cap, scan_words, scan_word_cap, scan_table,
                  scan_table_cap, &st, len);
        return st;
    };
    // Passing true for scan is what enables the wwrf replacement.
    dispatch(command, command_length, kDoneVqSc, writer, true, unit, number, mode, buffer,
             capacity, hv, dir, dir_cap, work, work_cap, status, mode_length);
}
