// Flat character record sequences.
#include "fontfiles/charfiles/flat_record_seq.h"

#include "outline/rws_char.h"

#include <climits>

namespace {

// Walks buffers that carry no index by working out each record's size from its header and stepping
// over it. Both FlatRecordSeek and FlatRecordCount do this through measure, and the lookups by
// position or reference are thin layers over the seek. at_record puts a reader behind the seek and
// turns what it consumed into an offset in the whole buffer. Nothing is remembered between calls,
// so each lookup starts again at the first record.
const uint8_t *bytes(const void *p)
{
    return static_cast<const uint8_t *>(p);
}

// Checks the record at p and gives its whole size and reference number.
int32_t measure(const uint8_t *p, rws_record_size_t left, rws_record_size_t *whole,
                int32_t *reference)
{
    int32_t count = 0;
    uint32_t flags = 0;
    // header goes in as the bytes available and comes back as the header's length. With count 12
    // an outline record adds L + 120 bytes to it; a scan record with R 20 and W 50 adds L + 184.
    rws_record_size_t L = 0, R = 0, W = 0, header = left;
    int32_t st = rws_char_record_info(&count, &flags, reference, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, &L, &R, &W, p, &header);
    if (st)
        return st;
    // The header check has made sure the whole record lies in the buffer.
    bool scan = (flags & RWS_KIND_MASK) == RWS_KIND_SCAN;
    *whole = header + L + (scan ? 4 * R + 2 * W + 4 : 10 * (rws_record_size_t)count);
    return 0;
}

}  // namespace

int32_t FlatRecordSeek(int32_t mode, int32_t *key, const void **record, rws_record_size_t *size)
{
    if (!key || !record || !size)
        return RWS_BAD_RECORD;
    if ((mode != FLAT_BY_POSITION && mode != FLAT_BY_REFERENCE) ||
        (mode == FLAT_BY_REFERENCE && *key < 0))
        return 0;
    const uint8_t *p = bytes(*record);
    rws_record_size_t left = *size;
    // There is no end test: the walk stops at a match or when measure refuses what is left, so a
    // missing key and a bad record both come back as measure's status.
    for (int32_t position = 0;; ++position) {
        rws_record_size_t whole = 0;
        int32_t reference = 0;
        int32_t st = measure(p, left, &whole, &reference);
        if (st) {
            *record = nullptr;
            *size = 0;
            return st;
        }
        if ((mode == FLAT_BY_POSITION && position == *key) ||
            (mode == FLAT_BY_REFERENCE && reference == *key)) {
            *key = mode == FLAT_BY_POSITION ? reference : position;
            *record = p;
            *size = left;
            return 0;
        }
        // measure has checked that whole fits in left, so left cannot drop below zero here.
        p += whole;
        left -= whole;
    }
}

int32_t FlatRecordCount(const void *buffer, rws_record_size_t size)
{
    const uint8_t *p = bytes(buffer);
    int32_t n = 0;
    rws_record_size_t whole = 0;
    int32_t reference = 0;
    while (n < INT32_MAX && measure(p, size, &whole, &reference) == 0) {
        p += whole;
        size -= whole;
        ++n;
    }
    return n;
}

int32_t FlatRecordReferenceAt(int32_t position, const void *buffer, rws_record_size_t size)
{
    int32_t key = position;
    return FlatRecordSeek(FLAT_BY_POSITION, &key, &buffer, &size) ? -1 : key;
}

int32_t FlatRecordPositionOf(int32_t reference, const void *buffer, rws_record_size_t size)
{
    // The seek gives 0 for a negative reference and leaves the key alone, so without this test -5
    // would come back as a position.
    if (reference < 0)
        return -1;
    int32_t key = reference;
    return FlatRecordSeek(FLAT_BY_REFERENCE, &key, &buffer, &size) ? -1 : key;
}

namespace {

// Seeks the record and runs the reader on it; *size becomes the offset in
// the buffer of what the reader consumed (0 on failure).
template <typename Reader>
int32_t at_record(int32_t mode, int32_t key, const void *buffer, rws_record_size_t *size,
                  Reader read)
{
    if (!buffer || !size)
        return RWS_BAD_RECORD;
    // The seek moves p and left; buffer must stay put for the offset below. A record found at 140
    // whose reader consumes 36 bytes gives 176.
    const void *p = buffer;
    rws_record_size_t left = *size;
    int32_t st = FlatRecordSeek(mode, &key, &p, &left);
    if (!st)
        st = read(p, &left);
    *size = st ? 0 : (rws_record_size_t)(bytes(p) - bytes(buffer)) + left;
    return st;
}

}  // namespace

int32_t FlatRecordUnpackAt(rws_char *obj, int32_t mode, int32_t key, const void *buffer,
                           rws_record_size_t *size)
{
    return at_record(mode, key, buffer, size, [obj](const void *p, rws_record_size_t *left) {
        return rws_char_from_record(obj, p, left);
    });
}

int32_t FlatRecordInfoAt(int32_t *count, uint32_t *flags, int32_t *reference, int32_t *units,
                         double *width, double *lsb, double *vertical_advance, double *tsb,
                         int32_t mode, int32_t key, const void *buffer, rws_record_size_t *size)
{
    return at_record(mode, key, buffer, size, [&](const void *p, rws_record_size_t *left) {
        return rws_char_record_info(count, flags, reference, units, width, lsb,
                                    vertical_advance, tsb, nullptr, nullptr, nullptr, p, left);
    });
}
