// Contour-level operations on a character: direction of the marked
// contours, order by nesting depth, a new start point of a closed contour,
// and the test whether a point may start a contour.
#pragma once

#include <cstdint>

#include "outline/rws_char.h"

// Reverses the marked contours (one mark per contour) whose direction
// differs from the one mode 0..5 asks for (see set_contour_directions).
// 0 done or nothing to do (the instruction block is dropped only when a
// contour turned), 1 bad mode, else the edit core's status.
int32_t rwb_set_contour_direction(rws_char *ch, int32_t mode);
// Regroups the contours by ascending nesting depth, keeping their order
// within a depth; afterwards the last group is marked under contour
// selection.  flag must be 0 (else 112).  A failing step (100 when no copy
// can be made) leaves the character as it was.
int32_t rwb_sort_contours_by_class(rws_char *ch, int32_t flag);
// Rotates the closed contour holding point k so that k, or the nearest node
// to it (after k only when strictly nearer), becomes its start.  The index
// of the new start before the rotation (the contour's first or last point:
// nothing changes), or -1 for a point outside every contour, an open contour
// or no node at all.
int32_t rwb_set_start_point(rws_char *ch, int32_t k);
// 1 when point k may start a contour: a start or corner point, any point of
// a Pelion or quadratic outline, a tangent point of a cubic one.
int32_t rwb_point_is_node(rws_char *ch, int32_t k);
