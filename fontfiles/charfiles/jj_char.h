// JJ character records: the in-memory character of the tagged directory
// character file, its table of 26 record kinds and the word-array pairs
// (FORT, FOGL) that records refer into.  Records and their helpers only.
#pragma once

#include <cstdint>

// A pair of parallel 16-bit arrays.
struct JJWordArrays {
    int16_t capacity;  // in pairs
    uint16_t count;
    int16_t *first;
    int16_t *second;
};

enum { JJ_RECORD_KINDS = 26 };

// Entry k - 1 of a record table holds kind k.
struct JJRecordKind {
    uint16_t kind;
    uint16_t element_size;  // bytes
    uint16_t count;         // elements
    uint16_t *data;         // count * element_size bytes, owned
    int16_t capacity;       // elements
};

// Contour table: last point (0-based), orientation, class and a third word.
struct JJContourArrays {
    int32_t count;
    int32_t *last;
    int16_t *orientation;
    int16_t *contour_class;
    int16_t *third;
    int32_t capacity;
};

// Point list: types (12 start, 13 corner, 14 curve, 15 tangent), x, y.
struct JJPointArrays {
    int32_t count;
    int16_t *types;
    float *x;
    float *y;
    int32_t capacity;
};

struct JJChar {
    uint32_t number;
    int32_t header_marker;  // 1 once a header was decoded into the record
    uint32_t point_count;
    float advance;
    float lsb;
    float width;  // xmax - xmin
    float rsb;
    float xmin;
    float xmax;
    float ymin;
    float ymax;
    JJContourArrays contours;
    JJPointArrays points;
    JJRecordKind *records;      // 26 entries or null
    JJWordArrays *word_arrays;  // FORT pairs, FOGL pairs (not owned) or null
};

// Zeroed record with both arrays grown to the capacities and an empty record
// table; null (nothing left allocated) on any failure.
JJChar *NewJJChar(int32_t contours, int32_t points);
// Frees the contour and point arrays and the record table with its data
// (the table pointer becomes null); the record itself stays.
void FreeJJChar(JJChar *ch);

// 26 entries with kinds and element sizes, no data; null when memory fails.
JJRecordKind *NewJJRecordTable();
// Frees every kind's data; the table itself stays.
void FreeJJRecordTable(JJRecordKind *table);
// 1 when the record has a table with a kind of non-zero count.
int32_t JJCharHasRecords(const JJChar *ch);

// Grow every array of the set to n entries; 0, or 17 with nothing lost.
int32_t JJGrowContourArrays(JJContourArrays *arrays, int32_t n);
int32_t JJGrowPointArrays(JJPointArrays *arrays, int32_t n);

// A zeroed block of two word-array pairs (FORT, FOGL), or null.
JJWordArrays *NewJJWordArrays();
// Sets both pairs empty without freeing anything.
void ClearJJWordArrays(JJWordArrays *block);
// Frees the arrays of both pairs (those with a capacity) and sets them empty.
void FreeJJWordArrays(JJWordArrays *block);
// Grows one pair to capacity (taken as signed 16-bit); nothing when that is
// 0 or not above the present capacity; 0, or 17 (the pair keeps its arrays
// and capacity).
int32_t GrowJJWordArrays(JJWordArrays *pair, int32_t capacity);
