// Guidelines of one character view: horizontal, vertical and diagonal lines
// and parabolic curves, kept in a plain record with the view's display
// settings.  Adding, removing, finding the nearest guideline (freely or
// along one axis) and moving one.  Coordinates are outline units in single
// precision.  The list is a nested dynamic array of the record.
#pragma once

#include "outline/dyna.h"

#include <cstdint>

enum {
    GUIDE_NONE = 0,
    GUIDE_HORIZONTAL = 1,
    GUIDE_VERTICAL = 2,
    GUIDE_DIAGONAL = 4,
    GUIDE_PARABOLIC = 8
};

// Snap modes: movement along x only, along y only, free, onto crossings.
enum { GUIDE_SNAP_X = 1, GUIDE_SNAP_Y = 2, GUIDE_SNAP_FREE = 3, GUIDE_SNAP_CROSSING = 4 };

enum { GUIDE_UNSET = 2147483647 };

// Geometry constants shared by the nearest-guideline and crossing code.
constexpr double GUIDE_REACH = 20000.0;  // half-length of a guideline as a segment
constexpr float GUIDE_PROBE = 1000.0f;   // length of a probe segment
constexpr float GUIDE_SLOPE_TOLERANCE = 0.00001f;
constexpr float GUIDE_SAME_LINE = 0.1f;  // parallel lines this close are one
constexpr double GUIDE_FLAT_COS = 0.7071067;
constexpr float GUIDE_WALK_START = -3.0f, GUIDE_WALK_STEP = 0.05f, GUIDE_WALK_END = 4.0f;

struct guide_line {
    float value;  // y of a horizontal, x of a vertical guideline
};

struct guide_diagonal {
    float x, y;    // a point of the line
    double angle;  // direction in radians
};

// Quadratic curve from P0 to P2 whose control point is the crossing of the
// two tangent lines; tangents are stored y component first.
struct guide_parabola {
    float x0, y0, start_dy, start_dx;
    float x2, y2, end_dy, end_dx;
};

// Zero-filled before use, so that equal guidelines are equal byte for byte.
struct char_guideline {
    int32_t type;
    union {
        guide_line line;
        guide_diagonal diagonal;
        guide_parabola parabola;
    };
};

struct char_guidelines {
    int32_t heights[8];  // reference heights, GUIDE_UNSET when unset
    int32_t display_flags[6];
    int32_t display_positions[8];
    int32_t display_words[5];
    float display_angle;
    int32_t display_options[8];
    uint32_t count;
    char_guideline *items;  // owned
};

struct guide_snap {
    int32_t mode;
    int32_t with_heights;  // reference heights count as horizontal guidelines
    int32_t aux;
    float x, y;
};

// Record and list
void guidelines_init(char_guidelines *g);
void guidelines_reset(char_guidelines *g);
void guidelines_free_list(char_guidelines *g);
// 0, 4 null destination with a source, 11 out of memory (list then empty).
int32_t guidelines_copy(char_guidelines *dst, const char_guidelines *src);
char_guidelines *guidelines_clone(const char_guidelines *g);
void guidelines_free_clone(char_guidelines *clone);
uint32_t guidelines_count(const char_guidelines *g);
void guideline_clear(char_guideline *e);
int guideline_compare(const void *a, const void *b);
dyna *guidelines_list_access(void *record, dyna_size_t index, dyna *view, int flags);

// Adding and removing; equal guidelines are added once.  0, 4 null record,
// 11 out of memory.
int32_t guidelines_add(char_guidelines *g, const char_guideline *e);
int32_t guidelines_add_horizontal(char_guidelines *g, float y);
int32_t guidelines_add_vertical(char_guidelines *g, float x);
int32_t guidelines_add_diagonal(char_guidelines *g, float x1, float y1, float x2, float y2);
int32_t guidelines_add_parabolic(char_guidelines *g, float x0, float y0, float start_dy,
                                 float start_dx, float x2, float y2, float end_dy, float end_dx);
void guidelines_remove_at(char_guidelines *g, int32_t index);
void guidelines_remove_nearest(char_guidelines *g, float px, float py);

// Distance from P to one guideline when P may move as mode allows, and the
// point reached; -1 when they cannot meet.
float guideline_distance(const char_guideline *e, float px, float py, int32_t mode, float *out_x,
                         float *out_y);
// Index of the nearest guideline (free movement); count when none gives a
// distance, 0 for an empty list.
int32_t guidelines_nearest(const char_guidelines *g, float px, float py, float *out_distance);
// Nearest over the types in type_mask with snap's mode (and its reference
// heights); -1 when none.
int32_t guidelines_nearest_of(const char_guidelines *g, const guide_snap *snap, float px,
                              float py, int32_t type_mask, float *out_x, float *out_y,
                              float *out_distance);
int32_t guidelines_nearest_extent(const char_guidelines *g, float px, float py, float *x1,
                                  float *y1, float *x2, float *y2);
float diagonal_distance(float x, float y, double angle, float px, float py, float *ux, float *uy,
                        float *fx, float *fy);
float parabola_nearest_point(const char_guideline *e, float px, float py, float *out_x,
                             float *out_y);
int32_t parabola_axis_distance(int32_t axis, const char_guideline *e, float px, float py,
                               float *out_x, float *out_y, float *out_distance);

// Adds a copy of the guideline nearest to P moved to N; gives the index of
// the one found (still in the list), -1 when nothing was found.
int32_t guidelines_move(char_guidelines *g, float px, float py, float nx, float ny);
void guide_snap_init(guide_snap *snap);

void guidelines_print(const char_guidelines *g);

int32_t guidelines_any_height(const int32_t *values);
int32_t guidelines_marks_set(const char_guidelines *g);
int32_t guidelines_words_set(const char_guidelines *g);

// ---- Parabola walk, shared with the crossing computation ----

// Samples of a parabolic guideline from t = -3 (or t_start) in steps of
// 0.05, single precision, up to the first t above 4.
struct guide_parabola_walk {
    float x0, y0, x2, y2, kx, ky;  // end points and control point
    float t;
    float ax, ay, bx, by;  // the current piece: previous sample to new one
};

// 1 when the tangents are parallel (no control point), else 0 with the
// first sample at t_start.
int32_t guide_parabola_walk_start(guide_parabola_walk *w, const char_guideline *e,
                                  float t_start);
// The next piece into ax..by; 0 when the walk is over.
int32_t guide_parabola_walk_next(guide_parabola_walk *w);

// The far point of a diagonal: 20000 along x from its point when it is flat
// (|cos| above 0.7071067), else 20000 along y.
void guide_diagonal_far_point(const guide_diagonal *d, float *bx, float *by);

// A record holding the heights as horizontal guidelines after its own, when
// snap asks for them (the caller frees it with guidelines_free_clone), else
// the record itself.  Null when the clone cannot be made.
const char_guidelines *guidelines_with_heights(const char_guidelines *g, const guide_snap *snap,
                                               char_guidelines **clone);
