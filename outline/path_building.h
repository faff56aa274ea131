// Drawing an outline into a character step by step: begin, move, line,
// curve, close and end, with the state kept in the character's flag word
// (0x100 path active, 0x200 contour open, 0x400 auto-close, 0x800 blocked)
// and its contour_start field.  The status is sticky: once a step fails,
// every later step returns that status without appending, until the path is
// begun or reopened.  Steps do nothing for a null character.
#pragma once

#include <cstdint>

#include "outline/rws_char.h"

// Guard of every appending step: the stored status when it is not 0; 108
// when the path state (mask 0xb00) differs from expected; otherwise room for
// n more points, growing the storage in steps of 30000 points.
int32_t rwb_path_check(rws_char *ch, int32_t n, uint32_t expected);
int32_t rwb_get_contour_start(const rws_char *ch);

void rwb_begin_path(rws_char *ch);
void rwb_reopen_path(rws_char *ch, int32_t auto_close);
void rwb_moveto(rws_char *ch, float x, float y);
// The character's status after the step (103 for a null character).
int32_t rwb_lineto(rws_char *ch, float x, float y);
void rwb_curveto_ctl(rws_char *ch, float x, float y);
void rwb_push_point(rws_char *ch, float x, float y, int32_t type);
// Returns the character (null for a null character).
rws_char *rwb_curveto(rws_char *ch, float x1, float y1, float x2, float y2, float x3, float y3);
// Appends the way the cubic pen places a point; 0..3 (see the curve state).
int32_t rwb_add_point_smooth(rws_char *ch, float x, float y, int32_t type);
// End of the open contour: 0 no curve at the end, 3 a plain curve, 2 its
// second control lies on the end point, 1 both controls do.
int32_t rwb_path_curve_state(rws_char *ch);
void rwb_closepath(rws_char *ch);
// Closes the open contour (of more than 3 points) by moving its last point
// onto its first when within the squared distance limit; 1 when it closed.
int32_t rwb_close_if_near(rws_char *ch, double limit);
// Closes an open contour under auto-close, refreshes the header and the
// directory, leaves the path state.  A failure of an earlier step stays the
// character's status.
void rwb_end_path(rws_char *ch);
// Appends count points moved so that the first lands on (x, y).
void rwb_append_points_at(rws_char *ch, float x, float y, const int16_t *types, const float *xs,
                          const float *ys, int32_t count);
// Appends all points of other as they are (no contour may be open).
void rwb_append_char_points(rws_char *ch, rws_char *other);
// 1 when the squared distance of the two points is at most limit.
int32_t rwb_within_distance(double x1, double y1, double x2, double y2, double limit);
// Rebuilds a Pelion character as its cubic display form (biarcs between
// points); 0, or 100 when the analysis fails (character untouched).
int32_t rwb_update_bezier(rws_char *ch);
