// Character accessors: fields, arrays, header values, scan areas, flag word,
// metrics with the header kept in step, saved origin and typed header access.
#include "outline/rws_char.h"

#include "outline/plane_geometry.h"

namespace {

bool is_scan(const rws_char *obj)
{
    return (obj->flags & RWS_KIND_MASK) == RWS_KIND_SCAN;
}

// Storage for a getter: getters record no status, so a successful
// allocation leaves the last operation's status in place.
bool ensure_storage(rws_char *obj)
{
    if (!obj)
        return false;
    if (obj->header)
        return true;
    // rws_char_alloc clears the status at its start, so the value must be saved beforehand. If the
    // allocation fails, its error stays in the object.
    int32_t keep = obj->status;
    if (rws_char_alloc(obj) != 0)
        return false;
    obj->status = keep;
    return true;
}

// Reads without creating storage, so a const object can be queried; before the first allocation
// the answer is 0.
double slot(const rws_char *obj, int i)
{
    return obj && obj->header ? obj->header[i] : 0.0;
}

// For slots that carry whole numbers in the float header; rounding gives an int32 back.
int32_t int_slot(const rws_char *obj, int i)
{
    return obj && obj->header ? round_half_away(obj->header[i]) : 0;
}

// Relies on the box width already in the header and does not measure the points, so after a point
// edit rws_char_update_header has to run first.
void refresh_rsb(float *h)
{
    h[RWS_H_RSB] = h[RWS_H_WIDTH] - h[RWS_H_LSB] - h[RWS_H_BOX_WIDTH];
}

// Orientation codes by flag bits 12-14.
const int32_t orientation_codes[8] = {11, 12, 21, 22, -11, -12, -21, -22};

} // namespace

// ---- getters ---------------------------------------------------------------

uint32_t rws_char_get_flags(const rws_char *obj) { return obj ? obj->flags : 0; }

int32_t rws_char_get_kind(const rws_char *obj)
{
    return obj ? static_cast<int32_t>(obj->flags & RWS_KIND_MASK) : 0;
}

// The value stays in bits 4-7, so it compares directly with RWS_SELECT_POINTS (16) and
// RWS_SELECT_CONTOURS (32).
int32_t rws_char_get_selection_kind(const rws_char *obj)
{
    return obj ? static_cast<int32_t>(obj->flags & RWS_SELECTION_MASK) : 0;
}

// 0 is not an orientation code, so it marks an object that is missing or not a scan.
int32_t rws_char_get_scan_orientation(const rws_char *obj)
{
    return obj && is_scan(obj) ? rws_orientation_from_flags(obj->flags) : 0;
}

// Reduced to 0 or 1, unlike rws_char_get_flag15 below, which returns the bit in place (0x8000).
int32_t rws_char_has_vertical(const rws_char *obj)
{
    return obj && (obj->flags & RWS_VERTICAL) ? 1 : 0;
}

uint32_t rws_char_get_flag15(const rws_char *obj) { return obj ? obj->flags & RWS_FLAG15 : 0; }

// These four read the double fields, so they work before storage exists and keep digits that the
// float header slots would lose.
double rws_char_get_width(const rws_char *obj) { return obj ? obj->advance_width : 0.0; }
double rws_char_get_lsb(const rws_char *obj) { return obj ? obj->lsb : 0.0; }
double rws_char_get_vadvance(const rws_char *obj) { return obj ? obj->vertical_advance : 0.0; }
double rws_char_get_tsb(const rws_char *obj) { return obj ? obj->tsb : 0.0; }
// From here on the values come from the header and are only as recent as its last refresh or
// write.
double rws_char_get_bbox_width(const rws_char *obj) { return slot(obj, RWS_H_BOX_WIDTH); }
double rws_char_get_rsb(const rws_char *obj) { return slot(obj, RWS_H_RSB); }
double rws_char_get_xmin(const rws_char *obj) { return slot(obj, RWS_H_XMIN); }
double rws_char_get_xmax(const rws_char *obj) { return slot(obj, RWS_H_XMAX); }
double rws_char_get_ymin(const rws_char *obj) { return slot(obj, RWS_H_YMIN); }
double rws_char_get_ymax(const rws_char *obj) { return slot(obj, RWS_H_YMAX); }

double rws_char_get_bbox_height(const rws_char *obj)
{
    return obj && obj->header ? obj->header[RWS_H_YMAX] - obj->header[RWS_H_YMIN] : 0.0;
}

// Advance 1000, top bearing 100 and height 700 leave 200 at the bottom. Without a header the
// height counts as 0, so the result is then advance minus top bearing.
double rws_char_get_bsb(const rws_char *obj)
{
    if (!obj)
        return 0.0;
    float height = obj->header ? obj->header[RWS_H_YMAX] - obj->header[RWS_H_YMIN] : 0.0f;
    return static_cast<float>(obj->vertical_advance - obj->tsb) - height;
}

// A missing object or header still writes 0 to each requested output, so callers get defined
// values.
void rws_char_get_bbox(const rws_char *obj, double *xmin, double *xmax, double *ymin,
                       double *ymax)
{
    if (xmin)
        *xmin = slot(obj, RWS_H_XMIN);
    if (xmax)
        *xmax = slot(obj, RWS_H_XMAX);
    if (ymin)
        *ymin = slot(obj, RWS_H_YMIN);
    if (ymax)
        *ymax = slot(obj, RWS_H_YMAX);
}

int32_t rws_char_get_header_slot4(const rws_char *obj) { return int_slot(obj, RWS_H_SLOT4); }
int32_t rws_char_get_header_slot6(const rws_char *obj) { return int_slot(obj, RWS_H_SLOT6); }
int32_t rws_char_get_header_slot16(const rws_char *obj) { return int_slot(obj, RWS_H_SLOT16); }

int32_t rws_char_get_units(const rws_char *obj, int32_t default_units)
{
    return obj && obj->units_per_em > 0 ? obj->units_per_em : default_units;
}

int32_t rws_char_get_code(const rws_char *obj) { return obj ? obj->code : -1; }
int32_t rws_char_get_point_count(const rws_char *obj) { return obj ? obj->point_count : 0; }

// This getter and the array getters below may create the storage, which is why they take a
// non-const object.
int32_t rws_char_get_point_capacity(rws_char *obj)
{
    return ensure_storage(obj) ? obj->point_capacity : 0;
}

// The array pointers stay owned by the object and are valid only until the next resize or release
// of its buffers.
int16_t *rws_char_get_types(rws_char *obj) { return ensure_storage(obj) ? obj->types : nullptr; }
float *rws_char_get_xs(rws_char *obj) { return ensure_storage(obj) ? obj->xs : nullptr; }
float *rws_char_get_ys(rws_char *obj) { return ensure_storage(obj) ? obj->ys : nullptr; }
float *rws_char_get_header(rws_char *obj) { return ensure_storage(obj) ? obj->header : nullptr; }

int16_t *rws_char_get_directory(rws_char *obj)
{
    return ensure_storage(obj) ? obj->directory : nullptr;
}

// Writing through this address changes only the number, not the size of the block.
int32_t *rws_char_get_directory_capacity(rws_char *obj)
{
    return ensure_storage(obj) ? &obj->directory_capacity : nullptr;
}

void *rws_char_get_instructions(const rws_char *obj) { return obj ? obj->instructions : nullptr; }

int32_t rws_char_get_scan_word_capacity(rws_char *obj)
{
    // The kind is tested before the storage, so asking an outline character does not allocate
    // anything.
    if (!obj || !is_scan(obj) || !ensure_storage(obj))
        return 0;
    return obj->scan_word_capacity;
}

int32_t rws_char_get_scan_word_count(const rws_char *obj)
{
    return obj && is_scan(obj) && obj->scan_longs ? obj->scan_longs[0] : 0;
}

int16_t *rws_char_get_scan_words(const rws_char *obj)
{
    return obj && is_scan(obj) ? obj->scan_words : nullptr;
}

int32_t rws_char_get_scan_long_capacity(rws_char *obj)
{
    if (!obj || !is_scan(obj) || !ensure_storage(obj))
        return 0;
    // The two heads take part of the capacity: 30000 entries leave 29998. A resize may bring the
    // capacity down to 1, hence the test against 2.
    return obj->scan_long_capacity < 2 ? 0 : obj->scan_long_capacity - 2;
}

int32_t rws_char_get_scan_long_count(const rws_char *obj)
{
    return obj && is_scan(obj) && obj->scan_longs ? obj->scan_longs[1] : 0;
}

// Skips the two heads and points at the first row start; null until storage exists.
int32_t *rws_char_get_scan_longs(const rws_char *obj)
{
    return obj && is_scan(obj) && obj->scan_longs ? obj->scan_longs + 2 : nullptr;
}

// Unlike rws_char_get_scan_longs, this starts at the heads, so [0] and [1] are the counts.
int32_t *rws_char_get_scan_area(const rws_char *obj)
{
    return obj && is_scan(obj) ? obj->scan_longs : nullptr;
}

// ---- flags -----------------------------------------------------------------

int32_t rws_char_set_flags(rws_char *obj, uint32_t word)
{
    if (!obj)
        return RWS_NO_OBJECT;
    // Replaces the whole word, kind, selection and path bits included. The status is cleared here,
    // while the partial setters below leave it alone.
    obj->flags = word;
    obj->status = 0;
    return 0;
}

// bits is a mask and may name several flags at once; the others keep their state.
int32_t rws_char_change_flags(rws_char *obj, uint32_t bits, int32_t on)
{
    if (!obj)
        return RWS_NO_OBJECT;
    if (on)
        obj->flags |= bits;
    else
        obj->flags &= ~bits;
    return 0;
}

// Only the tag changes: the arrays are not converted, and the same memory is then read as points
// or as scan data. Higher bits of kind are cut off, so 21 is stored as 5.
int32_t rws_char_set_kind(rws_char *obj, int32_t kind)
{
    if (!obj)
        return RWS_NO_OBJECT;
    obj->flags = (obj->flags & ~static_cast<uint32_t>(RWS_KIND_MASK)) |
                 (static_cast<uint32_t>(kind) & RWS_KIND_MASK);
    return 0;
}

// Expects the value already in bits 4-7, such as 16 or 32; a plain 1 would be masked to 0.
int32_t rws_char_set_selection_kind(rws_char *obj, int32_t kind)
{
    if (!obj)
        return RWS_NO_OBJECT;
    obj->flags = (obj->flags & ~RWS_SELECTION_MASK) |
                 (static_cast<uint32_t>(kind) & RWS_SELECTION_MASK);
    return 0;
}

int32_t rws_char_set_scan_orientation(rws_char *obj, int32_t code)
{
    // A missing object and a wrong kind give the same answer, and neither is recorded in the
    // status.
    if (!obj || !is_scan(obj))
        return RWS_WRONG_KIND;
    obj->flags = (obj->flags & ~RWS_SCAN_ORIENTATION_MASK) | rws_orientation_to_flags(code);
    return 0;
}

int32_t rws_char_set_vertical(rws_char *obj, int32_t on)
{
    return rws_char_change_flags(obj, RWS_VERTICAL, on);
}

int32_t rws_char_set_flag15(rws_char *obj, int32_t on)
{
    return rws_char_change_flags(obj, RWS_FLAG15, on);
}

// The position in the table is the bit pattern: -11 stands at index 4 and becomes 0x4000.
uint32_t rws_orientation_to_flags(int32_t code)
{
    for (uint32_t bits = 0; bits < 8; ++bits)
        if (orientation_codes[bits] == code)
            return bits << 12;
    return 0;
}

int32_t rws_orientation_from_flags(uint32_t flags)
{
    // The mask leaves three bits, so the index stays within the eight entries for any flag word.
    return orientation_codes[(flags & RWS_SCAN_ORIENTATION_MASK) >> 12];
}

// ---- metrics ---------------------------------------------------------------

int32_t rws_char_set_units(rws_char *obj, int32_t units)
{
    if (!obj)
        return RWS_NO_OBJECT;
    // Stored as given; zero or a negative number makes rws_char_get_units fall back to the
    // caller's default.
    obj->units_per_em = units;
    obj->status = 0;
    return 0;
}

int32_t rws_char_set_code(rws_char *obj, int32_t code)
{
    // With how 0 and count 0 this changes no capacity: it only makes sure that the object and its
    // storage exist, because the header is written below.
    int32_t st = rws_char_resize(obj, 0, 0);
    if (st)
        return st;
    obj->code = code;
    // A float holds whole numbers exactly only up to 16777216, so for larger codes the field, not
    // the slot, has the exact value.
    obj->header[RWS_H_CODE] = static_cast<float>(code);
    return 0;
}

// Field and header slot are written together, and the right bearing follows at once, so no full
// header refresh is needed.
int32_t rws_char_set_width(rws_char *obj, double width)
{
    int32_t st = rws_char_alloc(obj);
    if (st)
        return st;
    obj->advance_width = width;
    obj->header[RWS_H_WIDTH] = static_cast<float>(width);
    refresh_rsb(obj->header);
    return 0;
}

// Moves the bearing, not the points. With width 600 and box width 480, raising lsb from 50 to 80
// lowers the right bearing from 70 to 40.
int32_t rws_char_set_lsb(rws_char *obj, double lsb)
{
    int32_t st = rws_char_alloc(obj);
    if (st)
        return st;
    obj->lsb = lsb;
    obj->header[RWS_H_LSB] = static_cast<float>(lsb);
    refresh_rsb(obj->header);
    return 0;
}

// The vertical values have no header slot, so this and rws_char_set_tsb work without storage.
int32_t rws_char_set_vadvance(rws_char *obj, double value)
{
    if (!obj)
        return RWS_NO_OBJECT;
    obj->vertical_advance = value;
    obj->status = 0;
    return 0;
}

int32_t rws_char_set_tsb(rws_char *obj, double value)
{
    if (!obj)
        return RWS_NO_OBJECT;
    obj->tsb = value;
    obj->status = 0;
    return 0;
}

int32_t rws_char_set_code_metrics(rws_char *obj, int32_t code, double width, double lsb)
{
    int32_t st = rws_char_alloc(obj);
    if (st)
        return st;
    obj->code = code;
    obj->advance_width = width;
    obj->lsb = lsb;
    float *h = obj->header;
    h[RWS_H_CODE] = static_cast<float>(code);
    h[RWS_H_WIDTH] = static_cast<float>(width);
    h[RWS_H_LSB] = static_cast<float>(lsb);
    // Done once, after both width and lsb are in place, since it uses both.
    refresh_rsb(h);
    obj->status = 0;
    return 0;
}

int32_t rws_char_set_metrics(rws_char *obj, int32_t code, double width, double lsb,
                             double vertical_advance, double tsb)
{
    // The only step that can fail for want of an object or memory comes first, so a failure leaves
    // none of the metrics partly set.
    int32_t st = rws_char_set_code_metrics(obj, code, width, lsb);
    if (st == 0)
        st = rws_char_set_vadvance(obj, vertical_advance);
    if (st == 0)
        st = rws_char_set_tsb(obj, tsb);
    return st;
}

// ---- saved origin ------------------------------------------------------------

namespace {

// The caller must have checked that src has a header. xmin 50 with lsb 30 gives x 20; ymax 700
// with tsb 100 gives y 800.
void origin_of(const rws_char *src, double *ox, double *oy)
{
    float x = src->header[RWS_H_XMIN] - static_cast<float>(src->lsb);
    float y = src->header[RWS_H_YMAX] + static_cast<float>(src->tsb);
    *ox = x;
    *oy = y;
}

} // namespace

void rws_char_save_origin(rws_char *obj)
{
    // Without a header there are no bounds to use, and the previously saved origin stays.
    if (obj && obj->header)
        origin_of(obj, &obj->origin_x, &obj->origin_y);
}

// Takes bounds and bearings from src but writes only the origin of dst, so dst can later be fitted
// to the origin of another character.
void rws_char_save_origin_of(rws_char *dst, const rws_char *src)
{
    if (dst && src && src->header)
        origin_of(src, &dst->origin_x, &dst->origin_y);
}

// Solves the saved sums for the bearings. With origin 20 and 800, an edit to xmin 80 and ymax 650
// gives lsb 60 and tsb 150. The header bounds must be refreshed after the edit and before this
// call.
void rws_char_restore_origin(rws_char *obj)
{
    if (!obj)
        return;
    rws_char_set_lsb(obj, rws_char_get_xmin(obj) - obj->origin_x);
    rws_char_set_tsb(obj, obj->origin_y - rws_char_get_ymax(obj));
}

// ---- typed header access -------------------------------------------------------

void rws_char_header(rws_char *obj, int32_t mode, int32_t *code, int32_t *slot4,
                     int32_t *slot6, int32_t *point_count, double *width, double *lsb,
                     double *bbox_width, double *rsb, double *xmin, double *xmax,
                     double *ymin, double *ymax, int32_t *slot16)
{
    // The order must match int_slots below, because both arrays are walked with one index.
    int32_t *ints[5] = {code, slot4, slot6, point_count, slot16};
    const int int_slots[5] = {RWS_H_CODE, RWS_H_SLOT4, RWS_H_SLOT6, RWS_H_POINT_COUNT,
                              RWS_H_SLOT16};
    double *doubles[8] = {width, lsb, bbox_width, rsb, xmin, xmax, ymin, ymax};

    if (!obj) {
        // Writing to a missing object does nothing, while reading one still fills the outputs,
        // with -1 for no code and 1 for slot 16.
        if (mode != 0)
            return;
        const int32_t neutral[5] = {-1, 0, 0, 0, 1};
        for (int i = 0; i < 5; ++i)
            if (ints[i])
                *ints[i] = neutral[i];
        for (double *d : doubles)
            if (d)
                *d = 0.0;
        return;
    }
    if (rws_char_alloc(obj) != 0)
        return;
    float *h = obj->header;
    if (mode == 0) {
        for (int i = 0; i < 5; ++i)
            if (ints[i])
                *ints[i] = round_half_away(h[int_slots[i]]);
        // The eight pointers are listed in slot order from RWS_H_WIDTH to RWS_H_YMAX, so index i
        // maps to slot 8 + i; ymin, at index 6, is slot 14.
        for (int i = 0; i < 8; ++i)
            if (doubles[i])
                *doubles[i] = h[RWS_H_WIDTH + i];
        return;
    }
    // Writes go to the header alone: fields such as code and advance_width keep their values, and
    // the next rws_char_update_header copies those over the slots again.
    for (int i = 0; i < 5; ++i) {
        bool counted = int_slots[i] == RWS_H_CODE || int_slots[i] == RWS_H_POINT_COUNT;
        if (ints[i] && (!counted || mode == 2))
            h[int_slots[i]] = static_cast<float>(*ints[i]);
    }
    // Values are stored as passed; the right bearing is not recalculated from a new width or lsb.
    for (int i = 0; i < 8; ++i)
        if (doubles[i])
            h[RWS_H_WIDTH + i] = static_cast<float>(*doubles[i]);
}
