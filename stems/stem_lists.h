// Work lists of the stem engine: edge lists with per-entry link arrays,
// width lists, sample lists, segment counts and the two list headers of the
// parameter record.  Routines that can run out of memory return 1004, and
// an append that would pass a 16-bit count returns 1020; 0 otherwise.
#pragma once

#include "stems/stem_records.h"
#include "stems/stem_tables.h"

#include <cstdint>

// n zeroed entries, each with 5 zeroed links.  On 1004 from a links array
// the capacity is n so that stem_edges_free covers the entries.
int32_t stem_edges_new(StemEdgeList *list, int32_t n);
void stem_edges_free(StemEdgeList *list);
// Adds room (30 entries at a time) while used exceeds capacity.
int32_t stem_edges_grow(StemEdgeList *list);
// Every member but the links array, then the links themselves.
int32_t stem_edge_copy(StemEdge *destination, const StemEdge *source);
// Appends index a to the links of entry row.
int32_t stem_edge_add_link(int32_t a, int32_t row, StemEdgeList *list);
// Makes entry d depend on entry r at k steps of size s; with a mark, d's
// first point becomes a linked point of r's first point.
int32_t stem_edge_link(StemPointArrays *arrays, StemEdgeList *list, int32_t r, int32_t d,
                       int32_t k, double s, int32_t mark);
// First alignment entry (flag 0x1 or 0x2) within y_factor of the edge; -1.
int32_t stem_edge_fit_entry(const StemEdge *edge, const StemParams *params);

void stem_samples_init(StemSampleList *list);
int32_t stem_samples_new(StemSampleList *list);
void stem_samples_free(StemSampleList *list);
int32_t stem_samples_add(StemSampleList *list, double value, int32_t mark);

// Two entries: values {lower, upper}, values2 and marks zero.
int32_t stem_widths_new(StemWidthList *list, double lower, double upper);
void stem_widths_free(StemWidthList *list);
void stem_widths_clear(StemWidthList *list);
// (centre, half-width) of the values, widened by the largest values2 entry;
// with flag 0x4 or 0x8 every values2 entry becomes the half-width.
void stem_widths_range(double range[2], StemWidthList *list, int16_t flags);
void stem_centre_spread(const double *values, int32_t count, double *centre, double *half);
int32_t stem_widths_grow(StemWidthList *list);
// 1020 for a source that counts more entries than it holds.
int32_t stem_widths_copy(const StemWidthList *source, StemWidthList *destination);

void stem_counts_clear(StemSegmentCounts *counts);
void stem_params_clear_lists(StemParams *params);
void stem_params_free_lists(StemParams *params);
