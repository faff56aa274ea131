// The glyph editor's pen: an outline drawn into a character click by click
// (start, corner, curve and tangent points, close), for cubic characters
// with snapping and with dragging of the last point or its handles while
// the button is held.  Every entry reopens the character's path on its last
// contour and ends it again, so header and directory are current after
// each step.
//
// Modes: 1 start a contour, 2 corner point, 3 curve point, 4 tangent point,
// 5 close, 6 curve segment (cubic snapping and dragging).  `limit` is a
// squared distance: a position within it of a point counts as that point.
#pragma once

#include <cstdint>

#include "outline/rws_char.h"

struct rwb_pen_hit {
    int32_t point;       // index of the point the pen placed, -1 none
    float x, y;          // a reference position for the caller
    int32_t corner_drag; // a drag started away from a segment end without a handle
};

void rwb_pen_hit_init(rwb_pen_hit *hit);

// Points added by one click.
int32_t rwb_pen_add_point(rws_char *ch, int32_t mode, float x, float y, float limit);
int32_t rwb_pen_add_vq(rws_char *ch, int32_t mode, float x, float y, float limit);
int32_t rwb_pen_add_be(rws_char *ch, int32_t mode, float x, float y, float limit);
int32_t rwb_pen_add_qq(rws_char *ch, int32_t mode, float x, float y, float limit);

// One click with snapping; hit is initialised first.
int32_t rwb_pen_add_point_snap(rws_char *ch, int32_t mode, float x, float y, float limit,
                               rwb_pen_hit *hit);
// The steps below expect the path reopened and leave it open.
int32_t rwb_pen_snap_vq(rws_char *ch, int32_t mode, float x, float y, float limit,
                        rwb_pen_hit *hit);
int32_t rwb_pen_snap_qq(rws_char *ch, int32_t mode, float x, float y, float limit,
                        rwb_pen_hit *hit);
int32_t rwb_pen_snap_be(rws_char *ch, int32_t mode, float x, float y, float limit,
                        rwb_pen_hit *hit);

// One drag step; 0 without an open contour.
int32_t rwb_pen_drag_point(rws_char *ch, int32_t mode, float x, float y, float limit,
                           rwb_pen_hit *hit);
int32_t rwb_pen_move_last(rws_char *ch, int32_t mode, float x, float y);
int32_t rwb_pen_drag_qq(rws_char *ch, int32_t mode, float x, float y);
int32_t rwb_pen_drag_be(rws_char *ch, int32_t mode, float x, float y, float limit,
                        rwb_pen_hit *hit);

// Closing; spare is not read.
int32_t rwb_pen_close(rws_char *ch, int32_t mode, float x, float y, float limit, int32_t spare);
int32_t rwb_pen_close_vq(rws_char *ch, int32_t mode, float limit);
int32_t rwb_pen_close_qq(rws_char *ch, int32_t mode, float limit);
int32_t rwb_pen_close_be(rws_char *ch, int32_t mode, float limit);

// End of the open contour: 0 start point only (or no open contour), 1 two
// points, 2 no control before the last two points, 5 a new curve whose
// controls both lie on its end, 6 only its second control does, 3 a curve
// with a pulled second control, 4 a first control before a point.
int32_t rwb_pen_tail_state(const rws_char *ch);
int32_t rwb_near_contour_start(const rws_char *ch, float x, float y, float limit);
// (px, py) onto the ray from 0 through 1: its foot when that lies beyond 1,
// else point 1.
void rwb_project_point(float x0, float y0, float x1, float y1, float *px, float *py);
// Zero-length handles of the cubic xs[0..3] get length h along the
// segment's leaving / arriving direction.
void rwb_pen_default_handles(float *xs, float *ys, float h);
int32_t rwb_pen_trace(const rws_char *ch, int32_t code);
// 1 when the directions 1->2 and 2->3 differ by less than 5 degrees.
int32_t rwb_small_turn(float x1, float y1, float x2, float y2, float x3, float y3);
