// The interior probe of a candidate diagonal stem: probe lines drawn from
// one edge across to the other must not cross the outline.  For curved
// edges the same samples give the stem's width.
//
// The probe works in single precision on a 1-based copy of the outline
// (point j of the tables is point j + 1 of the copy), with point types
// 12..15 taken from the point flags and the coordinate table in floats.
#pragma once

#include "stems/stem_curve_runs.h"
#include "stems/stem_tables.h"

#include <cstdint>

// Crossings one probe collects per contour.
const int32_t kDiagCrossingCapacity = 20;
// Pieces an edge may have for its width to be sampled along its arc.
const int32_t kDiagSamplePieces = 100;

// Probe statuses.
enum {
    DIAG_PROBE_EMPTY = 1, // contour without pieces
    DIAG_PROBE_FULL = 2,  // crossing list full: the scan stopped there
};

struct DiagWorkCopy {
    int32_t point_count, contour_count;
    int16_t *types;
    float *xs, *ys, *tan_x, *tan_y, *tan_work, *chord_ux, *chord_uy, *chord_len;
    int32_t *contour_first, *contour_last; // 1-based point numbers, per contour
};

// Sized from the tables: 0, 1004, or 1020 for more contours than points
// (nothing left allocated).  Coordinate
// arrays the table does not hold for every point are taken as zero.
int32_t diag_copy_build(const StemPointTable *points, const StemCoordTable *coords,
                        DiagWorkCopy *copy);
void diag_copy_free(DiagWorkCopy *copy);
DiagOutlineF diag_copy_view(const DiagWorkCopy &copy);

// Two straight edges p1-p2 and p3-p4 (table point numbers): crossings of
// the nine inner probes.  0, or the copy's status.
int32_t diag_segment_probe(const StemPointTable *points, const StemCoordTable *coords,
                           int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t *crossings);
// Curved edge p1-p2 with a curved or straight edge p3-p4: crossings of the
// eleven probes and the rounded mean width.  0; the copy's status; or 1007
// when an edge has more pieces than can be sampled (no width, no
// crossings).
int32_t diag_curved_probe(const StemPointTable *points, const StemCoordTable *coords,
                          int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t *width,
                          int32_t *crossings);

// On the copy (1-based): the same, with status 1 from diag_curved_width when
// the arc sampling failed.
void diag_straight_probe(const DiagWorkCopy &copy, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                         int32_t *crossings, int32_t *status);
void diag_curved_width(const DiagWorkCopy &copy, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                       int32_t *crossings, int32_t *width, int32_t *status);

// Crossings of the line through a and b with the pieces first..last-1 of
// one contour, appended to labels (piece numbers), cx, cy up to capacity.
void diag_probe_contour(const DiagOutlineF &o, int32_t first, int32_t last, float ax, float ay,
                        float bx, float by, int32_t *labels, float *cx, float *cy,
                        int32_t capacity, int32_t *count, int32_t *status);

// Eleven samples along each edge (first point to last) by arc length.
// lengths[e] holds the arc length of each piece of edge e from its lower
// point number up.  status 1 (no samples) when an edge has more than 100
// pieces.
struct DiagEdgeF {
    int32_t first, last;                 // the edge's ends
    int32_t contour_first, contour_last; // its contour
    const float *lengths;
};
void diag_arc_samples(const DiagOutlineF &o, const DiagEdgeF edges[2], float sx[2][11],
                      float sy[2][11], int32_t *status);

// The contour holding point p of a list of n typed points: status 1 when p
// is not a point or no contour start precedes it.
void diag_contour_of_point(const int16_t *types, int32_t n, int32_t p, int32_t *first,
                           int32_t *last, int32_t *status);

// Line through a and b against the circle (cx, cy, |r|): 0 misses (or no
// line or circle), 1 cuts it at (x1, y1) and (x2, y2), 2 touches it at the
// foot point (x1, y1).
int32_t diag_line_circle(float cx, float cy, float r, float ax, float ay, float bx, float by,
                         float *x1, float *y1, float *x2, float *y2);
// Crossing of the unbounded lines through 1-2 and a-b: 0 with (x, y), or 1
// when a line has no extent or the two are parallel.
int32_t diag_line_line(float x1, float y1, float x2, float y2, float ax, float ay, float bx,
                       float by, float *x, float *y);
// 0 when (x, y) lies in the axis box of a and b (bounds included), else 1.
int32_t diag_in_box(float x, float y, float ax, float ay, float bx, float by);
float diag_distance(float ax, float ay, float bx, float by);
// Copies n entries between 1-based arrays: for n > 0 entries 1..n from the
// front, for n < 0 entries 1..-n from the back.
void diag_move_ints(const int32_t *source, int32_t n, int32_t *destination);
// Direction angles of two edges in degrees differ by more than 90 (the
// difference taken around the circle).
bool diag_opposite(float dx1, float dy1, float dx2, float dy2);
