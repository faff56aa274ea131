// The character object: one glyph as a point list with its contour
// directory, a header of 100 floats, metrics, an instruction-code block,
// selection marks, a flag word and the status of the last operation.
//
// Storage is created lazily by the first operation that needs it, all
// buffers at once (100 header floats, 6002 directory words, 30000 points),
// and grows on demand.  Status-returning operations store their result in
// `status` and answer RWS_NO_OBJECT without an object; getters answer a
// neutral value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "outline/rws_status.h"

struct rws_char {
    float *header;              // 100 floats, slots below
    int16_t *directory;         // contour directory
    int32_t directory_capacity; // in words
    int16_t *types;
    float *xs;
    float *ys;
    void *instructions;         // instruction-code block or null
    int32_t *marks;             // selection marks, point_capacity entries, or null
    int32_t point_capacity;
    int16_t *scan_words;        // scan character: xs seen as 16-bit words (not owned)
    int32_t scan_word_capacity; // 2 * point_capacity
    int32_t *scan_longs;        // scan character: ys seen as 32-bit values (not owned);
                                // [0] words in use, [1] rows in use, then row starts
    int32_t scan_long_capacity; // point_capacity, heads included
    int32_t units_per_em;       // <= 0 unset
    int32_t code;               // character number, -1 none
    int32_t point_count;
    double advance_width;
    double lsb;
    double vertical_advance;
    double tsb;
    double origin_x;            // saved xmin - lsb
    double origin_y;            // saved ymax + tsb
    int32_t contour_start;      // first point of the contour the path builder adds to
    uint32_t flags;
    int32_t status;
};

// Initial capacities of the lazily created storage.
enum {
    RWS_HEADER_SLOTS = 100,
    RWS_INITIAL_DIRECTORY_WORDS = 6002,
    RWS_INITIAL_POINTS = 30000,
};

// Header slots.  The constant slots hold the value rws_char_update_header
// writes (other writers may store other values there); slots without a name
// are 0 after allocation and travel with copies.
enum {
    RWS_H_SLOT0 = 0,        // constant 0
    RWS_H_SLOT1 = 1,        // constant 0
    RWS_H_SLOT2 = 2,        // constant 3
    RWS_H_CODE = 3,         // character number
    RWS_H_SLOT4 = 4,        // constant 0
    RWS_H_SLOT5 = 5,        // constant 12
    RWS_H_SLOT6 = 6,        // constant 1
    RWS_H_POINT_COUNT = 7,
    RWS_H_WIDTH = 8,        // advance width
    RWS_H_LSB = 9,          // left side bearing
    RWS_H_BOX_WIDTH = 10,   // xmax - xmin; scan: columns, xmax - xmin + 1
    RWS_H_RSB = 11,         // width - lsb - box width
    RWS_H_XMIN = 12,
    RWS_H_XMAX = 13,
    RWS_H_YMIN = 14,
    RWS_H_YMAX = 15,
    RWS_H_SLOT16 = 16,      // constant 1
};

// Outline kinds (flag bits 0-3).
enum {
    RWS_KIND_MASK = 0xf,
    RWS_KIND_PELION = 1,
    RWS_KIND_CUBIC = 2,
    RWS_KIND_QUADRATIC = 4,
    RWS_KIND_SCAN = 5,
};

// Other flag bits.
enum : uint32_t {
    RWS_SELECTION_MASK = 0xf0,      // bits 4-7: selection kind
    RWS_SELECT_POINTS = 16,
    RWS_SELECT_CONTOURS = 32,
    RWS_PATH_ACTIVE = 0x100,
    RWS_PATH_CONTOUR_OPEN = 0x200,
    RWS_PATH_AUTO_CLOSE = 0x400,
    RWS_PATH_BLOCKED = 0x800,
    RWS_PATH_MASK = 0xf00,
    RWS_SCAN_ORIENTATION_MASK = 0x7000, // bits 12-14
    RWS_FLAG15 = 0x8000,
    RWS_VERTICAL = 0x10000,
};

// Resize permissions (`how`): bit 0 grow, bit 1 shrink, 0 only checks.
enum { RWS_GROW = 1, RWS_SHRINK = 2 };

// ---- core ----------------------------------------------------------------

// A new object without storage; null when memory is exhausted.
rws_char *rws_char_new();
// Clears every field (code -1); frees nothing.  Returns 0.
int32_t rws_char_init(rws_char *obj);
// Creates the storage when it does not exist yet; resets status to RWS_OK
// first.  RWS_OK, RWS_NO_MEMORY (object back to the created state) or
// RWS_NO_OBJECT.
int32_t rws_char_alloc(rws_char *obj);
// Frees every owned buffer and the instruction block, then re-initialises.
void rws_char_free_buffers(rws_char *obj);
// Frees the buffers and the object; *obj becomes null.
void rws_char_delete(rws_char **obj);

// Resizes a buffer: in place when growing an existing block (added bytes
// undefined), otherwise into a fresh zero-filled block.  Null on failure, the
// old block then stays valid.
void *rws_realloc_copy(void *block, int32_t new_size, int32_t old_size);

// Point capacity (count below 1 counts as 1); RWS_OK, RWS_NO_MEMORY,
// RWS_NO_OBJECT, RWS_POINTS_TOO_SMALL.  A failed resize leaves the character
// exactly as it was.
int32_t rws_char_resize(rws_char *obj, int32_t how, int32_t count);
// Directory capacity 6 * contours + 2 words; RWS_OK, RWS_NO_MEMORY,
// RWS_NO_OBJECT, RWS_DIRECTORY_TOO_SMALL.
int32_t rws_char_resize_directory(rws_char *obj, int32_t how, int32_t contours);
// Point capacity for scan data: max(rows + 3, (words + 1) / 2).
int32_t rws_char_reserve_words(rws_char *obj, int32_t how, int32_t rows, int32_t words);
// Estimated bytes held by the object and its buffers.
std::size_t rws_char_memory_size(const rws_char *obj);
// Point entries the data occupies (scan characters: from the two heads).
int32_t rws_char_point_count(const rws_char *obj);

// Replaces the point list by copies (the object's own arrays may be passed:
// then the capacity is not grown); refreshes the header and directory.
int32_t rws_char_set_points(rws_char *obj, int32_t count, const int16_t *types,
                            const float *xs, const float *ys);
int32_t rws_char_set_point_count(rws_char *obj, int32_t count);
// Replaces the instruction block by a copy; null (or length word <= 3)
// removes it.  RWS_OK, RWS_NO_MEMORY, RWS_NO_OBJECT.
int32_t rws_char_set_instructions(rws_char *obj, const void *block);

// Refreshes the header from fields and points; shift moves the outline so
// that xmin becomes 0; rebuild rebuilds the directory.  The stored status.
int32_t rws_char_update_header(rws_char *obj, int32_t shift, int32_t rebuild);
// Number of kStart points among the first point_count points.
int32_t rws_char_count_contours(const rws_char *obj);
// Grows the directory as needed and rebuilds it; RWS_OK, RWS_FULL,
// RWS_NO_MEMORY, RWS_NO_OBJECT.
int32_t rws_char_rebuild_directory(rws_char *obj);

int32_t rws_char_status(const rws_char *obj);
void rws_char_set_status(rws_char *obj, int32_t value);
// Stores RWS_ERROR_BASE + n (error n of an outside layer).
void rws_char_set_error(rws_char *obj, int32_t n);
// status - RWS_ERROR_BASE when status >= RWS_ERROR_BASE, else 0.
int32_t rws_char_get_error(const rws_char *obj);

// ---- accessors ------------------------------------------------------------
// Getters store no status; those that need storage ensure it first and give
// the neutral value when that fails.

uint32_t rws_char_get_flags(const rws_char *obj);
int32_t rws_char_get_kind(const rws_char *obj);
int32_t rws_char_get_selection_kind(const rws_char *obj);
int32_t rws_char_get_scan_orientation(const rws_char *obj);
int32_t rws_char_has_vertical(const rws_char *obj);
uint32_t rws_char_get_flag15(const rws_char *obj);

double rws_char_get_width(const rws_char *obj);
double rws_char_get_lsb(const rws_char *obj);
double rws_char_get_vadvance(const rws_char *obj);
double rws_char_get_tsb(const rws_char *obj);
double rws_char_get_bbox_width(const rws_char *obj);
double rws_char_get_rsb(const rws_char *obj);
double rws_char_get_xmin(const rws_char *obj);
double rws_char_get_xmax(const rws_char *obj);
double rws_char_get_ymin(const rws_char *obj);
double rws_char_get_ymax(const rws_char *obj);
double rws_char_get_bbox_height(const rws_char *obj);
double rws_char_get_bsb(const rws_char *obj);
// Each output is optional.
void rws_char_get_bbox(const rws_char *obj, double *xmin, double *xmax, double *ymin,
                       double *ymax);
int32_t rws_char_get_header_slot4(const rws_char *obj);
int32_t rws_char_get_header_slot6(const rws_char *obj);
int32_t rws_char_get_header_slot16(const rws_char *obj);

int32_t rws_char_get_units(const rws_char *obj, int32_t default_units);
int32_t rws_char_get_code(const rws_char *obj);
int32_t rws_char_get_point_count(const rws_char *obj);
int32_t rws_char_get_point_capacity(rws_char *obj);
int16_t *rws_char_get_types(rws_char *obj);
float *rws_char_get_xs(rws_char *obj);
float *rws_char_get_ys(rws_char *obj);
float *rws_char_get_header(rws_char *obj);
int16_t *rws_char_get_directory(rws_char *obj);
// Address of directory_capacity, through which a caller may change it.
int32_t *rws_char_get_directory_capacity(rws_char *obj);
void *rws_char_get_instructions(const rws_char *obj);

// Scan characters only (neutral values for other kinds).
int32_t rws_char_get_scan_word_capacity(rws_char *obj);
int32_t rws_char_get_scan_word_count(const rws_char *obj);
int16_t *rws_char_get_scan_words(const rws_char *obj);
int32_t rws_char_get_scan_long_capacity(rws_char *obj);
int32_t rws_char_get_scan_long_count(const rws_char *obj);
int32_t *rws_char_get_scan_longs(const rws_char *obj);
int32_t *rws_char_get_scan_area(const rws_char *obj);

// ---- flags ----------------------------------------------------------------

int32_t rws_char_set_flags(rws_char *obj, uint32_t word);
int32_t rws_char_change_flags(rws_char *obj, uint32_t bits, int32_t on);
int32_t rws_char_set_kind(rws_char *obj, int32_t kind);
int32_t rws_char_set_selection_kind(rws_char *obj, int32_t kind);
// RWS_WRONG_KIND (not stored) without object or for another kind than scan.
int32_t rws_char_set_scan_orientation(rws_char *obj, int32_t code);
int32_t rws_char_set_vertical(rws_char *obj, int32_t on);
int32_t rws_char_set_flag15(rws_char *obj, int32_t on);

// Scan orientation code (11, 12, 21, 22, -11, -12, -21, -22) to flag bits
// 12-14 and back; an unknown code gives bits 0 (read back as 11).
uint32_t rws_orientation_to_flags(int32_t code);
int32_t rws_orientation_from_flags(uint32_t flags);

// ---- metrics --------------------------------------------------------------

int32_t rws_char_set_units(rws_char *obj, int32_t units);
int32_t rws_char_set_code(rws_char *obj, int32_t code);
int32_t rws_char_set_width(rws_char *obj, double width);
int32_t rws_char_set_lsb(rws_char *obj, double lsb);
int32_t rws_char_set_vadvance(rws_char *obj, double value);
int32_t rws_char_set_tsb(rws_char *obj, double value);
int32_t rws_char_set_code_metrics(rws_char *obj, int32_t code, double width, double lsb);
int32_t rws_char_set_metrics(rws_char *obj, int32_t code, double width, double lsb,
                             double vertical_advance, double tsb);

// Saved origin: xmin - lsb and ymax + tsb, so side bearings can follow an
// edited bounding box while the glyph's origin stays put.
void rws_char_save_origin(rws_char *obj);
void rws_char_save_origin_of(rws_char *dst, const rws_char *src);
void rws_char_restore_origin(rws_char *obj);

// Typed header access.  mode 0 reads; any other mode writes the given values,
// slots 3 (code) and 7 (point count) only in mode 2.  Integer pointers for
// slots 3, 4, 6, 7, 16; double pointers for slots 8-15.  Each is optional.
void rws_char_header(rws_char *obj, int32_t mode, int32_t *code, int32_t *slot4,
                     int32_t *slot6, int32_t *point_count, double *width, double *lsb,
                     double *bbox_width, double *rsb, double *xmin, double *xmax,
                     double *ymin, double *ymax, int32_t *slot16);

// ---- rounding ---------------------------------------------------------------

// Refreshes the header, then mode 0 scales into the 16-bit range and
// rounds, modes 1 and 2 round in place; other modes do nothing.
int32_t rws_char_round(rws_char *obj, int32_t mode);
int32_t rws_char_round_mode1(rws_char *obj);
void rws_char_round_scaled(rws_char *obj);
void rws_char_round_plain(rws_char *obj);
// floor(v + 0.5) for v >= 0, else -floor(0.5 - v).
double round_float_half_away(float value);

// ---- character numbers and files ---------------------------------------------

// 1 when 1 <= number <= 65534 (2147483647 with wide), else 0.
int32_t rws_code_valid(int32_t number, int32_t wide);
// Sort comparator (qsort form) of two int32 numbers, invalid ones last.
int rws_code_compare(const void *a, const void *b);
// Free number near wish in a list of used numbers (sorted in place unless
// options bit 2); options bit 0 wide, bit 1 stay in the wish's 65536-block
// above the first one.  The number or -1.
int32_t rws_code_free(int32_t *numbers, int32_t count, int32_t wish, int32_t options);
// Removes path + "_LOCK" (a missing lock file is no failure), then path.
// RWS_NO_PATH null path, RWS_NO_MEMORY no memory, RWS_ERROR_BASE + errno
// when the font file could not be removed, else RWS_OK.
int32_t rws_delete_font_file(const char *path);
