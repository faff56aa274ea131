// The glyph editor's single-point edits at a clicked position: insert a
// point, change a point's label, delete the nearest point, shift the
// nearest point onto the position (optionally sliding it along a Pelion
// outline).  The position goes by value: a correction by the edit core does
// not come back.
#pragma once

#include <cstdint>

#include "outline/rws_char.h"

// Status of edit_insert_point; the marks are freed.
int32_t rwb_insert_point(rws_char *ch, float x, float y, int32_t mode);
// Status of edit_change_label; the marks stay.
int32_t rwb_change_point_label(rws_char *ch, float x, float y);
// Deletes the nearest point (with its twin at a closed contour's start);
// 1 when there is no point or no mark array, else the edit core's status.
int32_t rwb_delete_point(rws_char *ch, float x, float y);
// Moves the nearest point onto (x, y), on a Pelion character with along
// non-zero onto the outline beside it.  1 when there is no point, no mark
// or work array, or the position is ambiguous; else the status of
// edit_move_points.  The marks keep what the move left in them.
int32_t rwb_shift_point(rws_char *ch, float x, float y, int32_t along);
