// Cutting and pasting parts of an outline between characters: removing the
// selected contours or points of a character, and appending the selected
// contours or points of another character, converted to the target's kind
// and units.  Below them the splices that open or close a gap in the
// per-point arrays while point count, storage and marks stay consistent.
#pragma once

#include <cstdint>

#include "outline/conversion_options.h"
#include "outline/rws_char.h"

// A clone whose copy succeeded in full, else null (nothing left over).
rws_char *rwb_clone_whole(rws_char *source);

// The per-point arrays of a character that a splice can address.  The array
// is looked up in the character after any growth, which moves the blocks.
enum rwb_point_array { RWB_ARRAY_TYPES, RWB_ARRAY_XS, RWB_ARRAY_YS, RWB_ARRAY_MARKS };

// Opens (d > 0, at p, zero-filled; p above n counts as n) or closes (d < 0,
// only for p < n, clamped to the n - p elements there) a gap in one array of
// n elements; d is given back as applied.  0, or the growth status (100).
// The status is also stored in the character.
int32_t rwb_splice_array(rws_char *ch, rwb_point_array array, int32_t n, int32_t element_size,
                         int32_t p, int32_t *d);
// The marks over the current markable count (nothing without marks).
int32_t rwb_splice_marks(rws_char *ch, int32_t position, int32_t delta);
// Types, x and y over the point count; the count changes only when all
// three splices succeed.  103 without character.
int32_t rwb_splice_points(rws_char *ch, int32_t position, int32_t delta);

// Removes contour k (0-based) with its marks; header and directory refreshed.
int32_t rwb_remove_contour(rws_char *ch, int32_t k);
// Removes the marked contours (contour selection only); the side bearings
// follow the new bounding box.
int32_t rwb_remove_selected_contours(rws_char *ch);
// Appends the marked contours of source, converted to the target's units and
// kind where they differ; afterwards exactly the appended contours are
// marked under contour selection.  options may be null.
int32_t rwb_append_selected_contours(rws_char *target, rws_char *source,
                                     const rwb_ocp *options);
// Deletes the marked points through the edit core; 1 when there are no marks.
int32_t rwb_remove_selected_points(rws_char *ch);

// Cubic point selection: a marked control point marks its whole segment.
void rwb_complete_marked_segments(rws_char *ch);
// The highest marked point (the contour's first point for a closing point),
// or -1.
int32_t rwb_marked_join_index(rws_char *ch);
// The first contour of two or more points that does not end on its first
// point, with its first and last index; -1 (and -1, -1) when none.
int32_t rwb_first_open_contour(rws_char *ch, int32_t *first, int32_t *last);
// Continues target's outline after its join point with source's first open
// contour, which is then removed from source.  0 when either is missing.
int32_t rwb_join_open_contour(rws_char *target, rws_char *source);
// Appends the marked points of source as runs: the first run continues the
// target at its join point, the others become new marked contours.
int32_t rwb_append_selected_points(rws_char *target, rws_char *source, const rwb_ocp *options);
