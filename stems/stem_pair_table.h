// The pair table: horizontal and vertical straight stems of a sub-group as
// records of their reference and dependent edges, and the link reset that
// readies the edge lists for the next sub-group.
#pragma once

#include "stems/stem_records.h"
#include "stems/stem_tables.h"

#include <cstdint>

// Appends the records of both edge lists after those already there, with
// coordinates read from the point table now.  0, or 1020 when the table
// (one entry per point) has no room for another record.
int32_t stem_fill_pair_table(const StemPointTable *points, StemPairTable *pairs,
                             const StemEdgeList *horizontal, const StemEdgeList *vertical);
// Link count 0 for every entry the list holds room for.
void stem_reset_links(StemEdgeList *list);
