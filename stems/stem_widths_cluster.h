// Clustering of measured stem widths into standard widths, the parameter
// import from a caller's table of value pointers, and small numeric
// routines of the engine.
#pragma once

#include "stems/stem_records.h"
#include "stems/stem_tables.h"

#include <cstdint>

enum { STEM_CLUSTER_MERGED = 2010, STEM_ERR_RESIZE = 1003 };

// Measured widths: count values, those from start on are clustered.
struct StemWidthSet {
    int32_t count;
    const double *values;
};

// Entries (centre, half span + 1, rounded centre of the dominant run) into
// list (values, values2, marks).  0, 2010 when neighbouring runs were
// merged, 1004.  params and direction are not consulted.
int32_t cluster_widths(const StemWidthSet *widths, StemWidthList *list, const StemParams *params,
                       int32_t start, int32_t direction);
// Kinds: 0/4 one width, 1 and 2 two runs, 3 three runs; values holds size
// sorted widths, the first run1 of them the first run.
int32_t add_width_cluster(int32_t kind, int32_t size, StemWidthList *list, const double *values,
                          int32_t run1, int32_t run2);
// Counts the keys equal to keys[*index] into *run_length and moves *index
// past them; 101 with *step to the next key, 100 at the end.
int32_t next_width_run(int32_t *run_length, int32_t *index, const int32_t *keys, int32_t n,
                       int32_t *step);

// Parameter table: one pointer per parameter number.
struct StemParamTable {
    const void *const *entries;
    int32_t count;
};
void flags_from_table(StemParams *params, const StemParamTable *table);
int32_t params_from_table(StemParams *params, const StemParamTable *table);

void swap_doubles(double *a, double *b);
int32_t round_steps(double a, double b);
int16_t round_d_to_i16(double x);
int32_t round_d_to_int(double x);
int32_t find_mark(const StemSampleList *samples, int32_t mark, int32_t *first, int32_t *count);
int32_t resize_block(void **p, int32_t size);
