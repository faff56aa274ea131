// The glyph editor's drag modes: moving the marked points of a character by
// an offset plainly, one point apart from several, constrained (smooth
// points and handles keep their directions), as a handle drag whose partner
// handle changes length by the same amount, the two handles of the segment at
// an outline location, and a drag of a cubic segment through a new position.
//
// Indices are 0-based; a contour is given by its first point f, last point l
// and closed flag (last point on the first).
#pragma once

#include <cstdint>

#include "outline/conversion_options.h"
#include "outline/rws_char.h"

// Status of edit_move_points; 1 without marks or point storage.
int32_t rwb_move_selected_points(rws_char *ch, float dx, float dy);
// One marked point dragged alone, several with the curve stretching; 1
// without marks or point storage.
int32_t rwb_move_selected_points_single(rws_char *ch, float dx, float dy);
// Cubic: every marked point moves by the component of the drag along its
// constraint line (tangent points along their neighbours, controls along
// their handles).  Other kinds: rwb_move_selected_points.  0 for cubic.
int32_t rwb_move_selected_points_prop(rws_char *ch, float dx, float dy);
// Cubic: every marked control point slides along its handle and the other
// handle of the segment changes length by the same amount.  Other kinds:
// rwb_move_selected_points.  0 for cubic.
int32_t rwb_move_selected_points_handles(rws_char *ch, float dx, float dy);
// Both handles of the cubic segment starting at the location's point move
// along their directions; the marks are cleared afterwards.  0, 1 when the
// location is not at a curve segment of a cubic character.
int32_t rwb_move_curve_handles(rws_char *ch, const rwb_location *location, float dx, float dy);
// Refits the controls of the cubic segment starting at the location's point
// so that the curve runs through the location moved by (dx, dy), kept inside
// the triangle of the segment's ends and tangent crossing.  A step that turns
// an end tangent by 0.1 or more, makes an inflection or a handle of 10 units
// or less puts back the controls last accepted for this character and
// segment.  0 done, 1 not applicable.
int32_t rwb_drag_curve(rws_char *ch, const rwb_location *location, float dx, float dy);

// Type of point k seen from its contour: 0 outside f..l, the closing point's
// type at a closed contour's start, 13 at an open contour's start.
int32_t rwb_contour_point_type(int32_t f, int32_t l, int32_t closed, const int16_t *types,
                               int32_t k);
// k moved by s steps, cyclic over f + 1..l on a closed contour; -1 beyond the
// ends of an open one.
int32_t rwb_contour_step(int32_t f, int32_t l, int32_t closed, int32_t k, int32_t s);
// The points 2 and 1 steps back and 1 and 2 steps ahead of k.
void rwb_contour_neighbours(int32_t f, int32_t l, int32_t closed, int32_t k, int32_t *back2,
                            int32_t *back1, int32_t *ahead1, int32_t *ahead2);
// Offset of k in the constrained move (see rwb_move_selected_points_prop).
void rwb_constrained_offset(const float *xs, const float *ys, const int16_t *types, int32_t f,
                            int32_t l, int32_t closed, int32_t back2, int32_t back1,
                            int32_t ahead1, int32_t ahead2, int32_t k, float dx, float dy,
                            float *ox, float *oy);
float rwb_distance(float x1, float y1, float x2, float y2);

// Handle frame slots.
enum {
    RWB_FRAME_NEAR_ANCHOR,
    RWB_FRAME_NEAR_ON,
    RWB_FRAME_HANDLE,
    RWB_FRAME_PARTNER,
    RWB_FRAME_FAR_ON,
    RWB_FRAME_FAR_ANCHOR,
    RWB_FRAME_SIZE
};
// The frame around marked control point k: 1 when usable, else 0 with all
// six slots -1.  A second control whose first control is marked has none.
int32_t rwb_handle_frame(const int16_t *types, const int32_t *marks, int32_t f, int32_t l,
                         int32_t closed, int32_t k, int32_t frame[RWB_FRAME_SIZE]);
// Moves the handle of a frame by the drag projected on its direction and
// the partner handle by the same change of length.
void rwb_drag_handle(float *xs, float *ys, const int16_t *types, int32_t f, int32_t l,
                     int32_t closed, const int32_t frame[RWB_FRAME_SIZE], float dx, float dy);
