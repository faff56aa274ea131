// Stroke and element (SMF) files.  The element file lists per character code
// the strokes it is made of, each placed into a box; the stroke file gives
// every stroke's parts (contours) and their points.  Both are comma-cut text
// tables, one record per line.  Characters are built by scaling each stroke
// into its box.
//
// Reports go to the standard output, open failures to the error stream.
// Nothing here ends the process: every failure is a result code.
#pragma once

#include <cstddef>
#include <cstdint>

struct smf_ref {
    int32_t stroke_id;
    int16_t x0, x1, y0, y1;  // the file gives x0, y0, x1, y1
};

struct smf_element {
    int32_t code;
    int32_t nrefs;
    smf_ref *refs;  // owned
};

struct smf_part {
    int32_t id;
    int32_t npoints;
    int16_t *types, *xs, *ys;  // owned, npoints each
};

struct smf_stroke {
    int32_t id;
    char *name;  // owned
    int32_t nparts;
    smf_part *parts;  // owned
};

struct smf_data {
    char *elem_path;  // owned
    int32_t nelem;
    smf_element *elems;  // owned
    char *stroke_path;   // owned
    int32_t nstroke;
    smf_stroke *strokes;  // owned
};

enum { SMF_MAX_POINTS = 500 };

// One built character: its points and, per stroke reference, the point range,
// stroke id and name and the box.
struct smf_char {
    int32_t npoints;
    int16_t *types;
    float *xs, *ys;
    int32_t nrefs;
    int32_t *first, *last, *ids;
    char **names;
    float *x0, *x1, *y0, *y1;
};

// smf_char_new status.
enum { SMF_BUILT = 0, SMF_NO_ELEMENT = 1, SMF_NO_MEMORY = 2, SMF_NO_STROKE = 3 };

// A zeroed array of n elements of size bytes; null when n is negative, the
// block would not fit the allocator's 32-bit size or memory runs out.
void *smf_alloc_array(int64_t n, size_t size);

smf_data *smf_new();
// Both files read into a new record; null (with a line on the error stream)
// when either cannot be opened or breaks the format.
smf_data *smf_open(const char *elem_path, const char *stroke_path);
void smf_close(smf_data **data);

// 0 read, 1 unreadable or malformed (the record then holds none of the
// file's entries; any earlier ones of that kind are replaced in both cases).
int32_t smf_read_elements(smf_data *data, const char *path);
int32_t smf_load_elements(smf_data **data, const char *path);
int32_t smf_read_strokes(smf_data *data, const char *path);

smf_char *smf_char_new(const smf_data *data, int32_t code, int32_t *status);
smf_char *smf_char_new_ref(smf_data **data, const int32_t *code, int32_t *status);
void smf_char_free(smf_char **ch);

// Scales and moves n points into the box x0..x1, y0..y1.  mode 3 takes the
// fixed source box 0..255, other modes the points' bounding box; mode 2
// scales uniformly.
void smf_fit_box(int32_t mode, int32_t n, float *xs, float *ys, const float *x0, const float *x1,
                 const float *y0, const float *y1);

// result: 2 no element with the code, 1 no reference to the stroke in it,
// 0 its box is narrower or lower than the minimum, 3 it is large enough.
int32_t smf_check_element_box(smf_data **data, const int32_t *code, const int32_t *stroke_id,
                              const int32_t *min_width, const int32_t *min_height,
                              int32_t *result);
// Part ids of every stroke the code uses; 1 when the array filled up.
int32_t smf_collect_parts(const smf_data *data, int32_t code, int32_t *ids, int32_t *count,
                          int32_t capacity);

void smf_sort_elements(int32_t nelem, smf_element *elems);
void smf_sort_strokes(int32_t nstroke, smf_stroke *strokes);

int32_t smf_write_elements(const smf_data *data, const char *path);
// "e.new" and "s.new" in the working directory.
void smf_dump_elements(const smf_data *data);
void smf_dump_strokes(const smf_data *data);
