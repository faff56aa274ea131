// Buffers of flat character records standing back to back: counted,
// searched by position or by reference number (the character number field
// of each record), unpacked or inspected.
#pragma once

#include "outline/char_record.h"

#include <cstdint>

struct rws_char;

enum { FLAT_BY_POSITION = 0, FLAT_BY_REFERENCE = 1 };

// Walks from *record over *size bytes to the record whose position (mode 0)
// or reference number (mode 1, key >= 0) equals *key; *key becomes the
// other of the two.  0: *record and *size describe the found record and
// what follows.  110: not found or a bad record (*record null, *size 0).
// Another mode or a negative key in mode 1: 0, nothing done.
int32_t FlatRecordSeek(int32_t mode, int32_t *key, const void **record, rws_record_size_t *size);

// Records from the start until one fails the header check.
int32_t FlatRecordCount(const void *buffer, rws_record_size_t size);
// Reference number of the record at position, or -1.
int32_t FlatRecordReferenceAt(int32_t position, const void *buffer, rws_record_size_t size);
// Position of the first record with reference, or -1.
int32_t FlatRecordPositionOf(int32_t reference, const void *buffer, rws_record_size_t size);

// Seeks as FlatRecordSeek and unpacks the record into obj; *size becomes the
// offset of the record's end within the buffer (0 on failure).
int32_t FlatRecordUnpackAt(rws_char *obj, int32_t mode, int32_t key, const void *buffer,
                           rws_record_size_t *size);
// Seeks and reads the record's header (every output optional); *size
// becomes the offset of the header's end within the buffer (0 on failure).
int32_t FlatRecordInfoAt(int32_t *count, uint32_t *flags, int32_t *reference, int32_t *units,
                         double *width, double *lsb, double *vertical_advance, double *tsb,
                         int32_t mode, int32_t key, const void *buffer, rws_record_size_t *size);
