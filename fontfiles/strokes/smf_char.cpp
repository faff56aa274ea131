// Characters built from the strokes of an SMF record, and the queries on its
// element boxes and stroke parts.
#include "fontfiles/strokes/smf_file.h"

#include "outline/zyvmalloc.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename T>
bool alloc_into(T **field, int32_t n)
{
    *field = static_cast<T *>(smf_alloc_array(n, sizeof(T)));
    return *field != nullptr;
}

// Linear search; with duplicate codes the first element wins. The result points into data and is
// valid only as long as data is.
const smf_element *find_element(const smf_data *data, int32_t code)
{
    for (int32_t i = 0; i < data->nelem; ++i)
        if (data->elems[i].code == code)
            return &data->elems[i];
    return nullptr;
}

const smf_stroke *find_stroke(const smf_data *data, int32_t id)
{
    for (int32_t i = 0; i < data->nstroke; ++i)
        if (data->strokes[i].id == id)
            return &data->strokes[i];
    return nullptr;
}

smf_char *new_char(int32_t nrefs)
{
    // Neither npoints nor the array pointers are set before use, so they must come zeroed from
    // zyvmalloc: points are appended from npoints on, and the chain below stops at the first
    // failure, leaving later pointers for smf_char_free to read.
    smf_char *ch = static_cast<smf_char *>(zyvmalloc(sizeof(smf_char)));
    if (!ch)
        return nullptr;
    // Set before anything can fail, because smf_char_free uses it to loop over the names.
    ch->nrefs = nrefs;
    bool ok = alloc_into(&ch->first, nrefs) && alloc_into(&ch->last, nrefs) &&
              alloc_into(&ch->ids, nrefs) && alloc_into(&ch->names, nrefs) &&
              alloc_into(&ch->x0, nrefs) && alloc_into(&ch->x1, nrefs) &&
              alloc_into(&ch->y0, nrefs) && alloc_into(&ch->y1, nrefs) &&
              alloc_into(&ch->types, SMF_MAX_POINTS) && alloc_into(&ch->xs, SMF_MAX_POINTS) &&
              alloc_into(&ch->ys, SMF_MAX_POINTS);
    if (!ok)
        smf_char_free(&ch);
    return ch;
}

template <typename T>
void shrink(T **field, int32_t n)
{
    // At least one element is requested, since realloc to zero bytes may release the block. If
    // realloc fails the old, larger block is still valid and is kept.
    void *p = std::realloc(*field, static_cast<size_t>(n > 0 ? n : 1) * sizeof(T));
    if (p)
        *field = static_cast<T *>(p);
}

// Appends the points of every part of a stroke; false when the character
// would hold more than SMF_MAX_POINTS.
bool append_stroke_points(smf_char *ch, const smf_stroke *s)
{
    // Parts are joined in order without recording where each begins. On overflow the points copied
    // so far stay counted, so the caller discards the whole character.
    for (int32_t k = 0; k < s->nparts; ++k) {
        const smf_part &p = s->parts[k];
        for (int32_t j = 0; j < p.npoints; ++j) {
            if (ch->npoints >= SMF_MAX_POINTS)
                return false;
            ch->types[ch->npoints] = p.types[j];
            ch->xs[ch->npoints] = p.xs[j];
            ch->ys[ch->npoints] = p.ys[j];
            ++ch->npoints;
        }
    }
    return true;
}

}  // namespace

// Builds one character by looking up the element, then copying name, id and points of each stroke
// it refers to and fitting those points into the reference's box. Any failure after allocation
// frees the partly built character, so the caller gets either a complete one or null with a
// status.
smf_char *smf_char_new(const smf_data *data, int32_t code, int32_t *status)
{
    int32_t dummy;
    if (!status)
        status = &dummy;
    *status = SMF_BUILT;
    if (!data) {
        std::puts("SMF seems not to be open. ");
        *status = SMF_NO_ELEMENT;
        return nullptr;
    }
    const smf_element *e = find_element(data, code);
    if (!e) {
        *status = SMF_NO_ELEMENT;
        return nullptr;
    }
    smf_char *ch = new_char(e->nrefs);
    if (!ch) {
        std::puts("Malloc failed");
        *status = SMF_NO_MEMORY;
        return nullptr;
    }
    for (int32_t i = 0; i < e->nrefs; ++i) {
        const smf_ref &ref = e->refs[i];
        ch->x0[i] = ref.x0;
        ch->x1[i] = ref.x1;
        ch->y0[i] = ref.y0;
        ch->y1[i] = ref.y1;
        const smf_stroke *s = find_stroke(data, ref.stroke_id);
        if (!s) {
            std::printf("Element not found in stroke smf file: %d\n", ref.stroke_id);
            *status = SMF_NO_STROKE;
            smf_char_free(&ch);
            return nullptr;
        }
        size_t len = s->name ? std::strlen(s->name) : 0;
        // No terminator is written after the copy, so the extra byte must come zeroed from
        // smf_alloc_array. A stroke without a name gets an empty string.
        ch->names[i] = static_cast<char *>(smf_alloc_array(static_cast<int64_t>(len) + 1, 1));
        if (!ch->names[i]) {
            std::puts("Malloc failed");
            *status = SMF_NO_MEMORY;
            smf_char_free(&ch);
            return nullptr;
        }
        if (len)
            std::memcpy(ch->names[i], s->name, len);
        ch->ids[i] = s->id;
        // Strokes share the point arrays as inclusive ranges: with 10 and then 6 points they are 0
        // to 9 and 10 to 15. A stroke without points gets last = first - 1, hence n = 0.
        ch->first[i] = ch->npoints;
        if (!append_stroke_points(ch, s)) {
            std::puts("Too many digs in SMF char.");
            *status = SMF_NO_MEMORY;
            smf_char_free(&ch);
            return nullptr;
        }
        ch->last[i] = ch->npoints - 1;
        int32_t n = ch->last[i] - ch->first[i] + 1;
        smf_fit_box(1, n, ch->xs + ch->first[i], ch->ys + ch->first[i], &ch->x0[i], &ch->x1[i],
                    &ch->y0[i], &ch->y1[i]);
    }
    // Trimming waits until all strokes are in, because appending relies on room for
    // SMF_MAX_POINTS.
    shrink(&ch->types, ch->npoints);
    shrink(&ch->xs, ch->npoints);
    shrink(&ch->ys, ch->npoints);
    return ch;
}

smf_char *smf_char_new_ref(smf_data **data, const int32_t *code, int32_t *status)
{
    if (!code) {
        if (status)
            *status = SMF_NO_ELEMENT;
        return nullptr;
    }
    // A null data pointer is passed on as null, so smf_char_new reports it as SMF_NO_ELEMENT.
    return smf_char_new(data ? *data : nullptr, *code, status);
}

void smf_char_free(smf_char **ch)
{
    if (!ch || !*ch)
        return;
    smf_char *c = *ch;
    // Also called for half-built characters, so names may be null. Entries not yet filled must be
    // null too, as the loop covers all nrefs.
    if (c->names)
        for (int32_t i = 0; i < c->nrefs; ++i)
            std::free(c->names[i]);
    void *arrays[] = {c->types, c->xs, c->ys, c->first, c->last, c->ids,
                      c->names, c->x0, c->x1, c->y0, c->y1};
    for (void *a : arrays)
        std::free(a);
    free_and_null(ch);
}

// Scales the points about the origin, then shifts them so that the centre of their extent meets
// the centre of the box. Mode 3 takes 0 to 255 as the extent whatever the points are, mode 2 keeps
// proportions, and other modes stretch each axis to fill the box. For x from 10 to 30 and a box
// from 0 to 100, the scale is 5, giving 50 to 150, and the shift of -50 gives 0 to 100.
void smf_fit_box(int32_t mode, int32_t n, float *xs, float *ys, const float *x0, const float *x1,
                 const float *y0, const float *y1)
{
    if (n < 0 || !xs || !ys || !x0 || !x1 || !y0 || !y1)
        return;
    float xmin, xmax, ymin, ymax;
    if (mode == 3) {
        xmin = ymin = 0.0f;
        xmax = ymax = 255.0f;
    } else {
        // The starting values assume coordinates within 100000 of zero.
        xmin = ymin = 100000.0f;
        xmax = ymax = -100000.0f;
        for (int32_t i = 0; i < n; ++i) {
            if (xs[i] < xmin)
                xmin = xs[i];
            if (xs[i] > xmax)
                xmax = xs[i];
            if (ys[i] < ymin)
                ymin = ys[i];
            if (ys[i] > ymax)
                ymax = ys[i];
        }
    }
    float w = xmax - xmin, h = ymax - ymin;
    // A zero extent would divide by zero. The 100 used instead has no effect on the final
    // position, since the shift centres such points anyway, and in mode 2 the other axis sets the
    // scale whenever its own is below 100.
    float sx = w == 0.0f ? 100.0f : (*x1 - *x0) / w;
    float sy = h == 0.0f ? 100.0f : (*y1 - *y0) / h;
    if (mode == 2) {
        float s = sx < sy ? sx : sy;
        sx = sy = s;
    }
    for (int32_t i = 0; i < n; ++i) {
        xs[i] *= sx;
        ys[i] *= sy;
    }
    xmin *= sx;
    xmax *= sx;
    ymin *= sy;
    ymax *= sy;
    float dx = (*x0 + *x1) / 2.0f - (xmin + xmax) / 2.0f;
    float dy = (*y0 + *y1) / 2.0f - (ymin + ymax) / 2.0f;
    for (int32_t i = 0; i < n; ++i) {
        xs[i] += dx;
        ys[i] += dy;
    }
}

// The answer is in result, as the return value is 0 throughout: 2 for a missing argument or
// unknown element, 1 when the element lacks the stroke, 0 when its box is too small, 3 when it is
// large enough.
int32_t smf_check_element_box(smf_data **data, const int32_t *code, const int32_t *stroke_id,
                              const int32_t *min_width, const int32_t *min_height,
                              int32_t *result)
{
    if (!result)
        return 0;
    *result = 2;
    if (!data || !*data || !code || !stroke_id || !min_width || !min_height)
        return 0;
    const smf_element *e = find_element(*data, *code);
    if (!e)
        return 0;
    *result = 1;
    for (int32_t i = 0; i < e->nrefs; ++i) {
        const smf_ref &r = e->refs[i];
        if (r.stroke_id != *stroke_id)
            continue;
        // Only the first reference to the stroke is judged. A size equal to the minimum passes: a
        // box from 10 to 60 meets a minimum width of 50.
        bool small = r.x1 - r.x0 < *min_width || r.y1 - r.y0 < *min_height;
        *result = small ? 0 : 3;
        return 0;
    }
    return 0;
}

int32_t smf_collect_parts(const smf_data *data, int32_t code, int32_t *ids, int32_t *count,
                          int32_t capacity)
{
    if (!count)
        return 0;
    *count = 0;
    if (!data)
        return 0;
    // Unlike find_element this visits every element with the code, and every stroke with a
    // matching id. A stroke referred to twice has its part ids listed twice.
    for (int32_t i = 0; i < data->nelem; ++i) {
        const smf_element &e = data->elems[i];
        if (e.code != code)
            continue;
        for (int32_t k = 0; k < e.nrefs; ++k)
            for (int32_t s = 0; s < data->nstroke; ++s) {
                const smf_stroke &st = data->strokes[s];
                if (st.id != e.refs[k].stroke_id)
                    continue;
                for (int32_t p = 0; p < st.nparts; ++p) {
                    if (*count >= capacity || !ids) {
                        std::printf("<smf_collect_parts> part list full at %d ids\n", capacity);
                        return 1;
                    }
                    ids[(*count)++] = st.parts[p].id;
                    // Filling the last slot already counts as full, even if no part is left: three
                    // parts return 1 with a capacity of 3 and 0 with a capacity of 4. The ids
                    // stored so far remain valid in both cases.
                    if (*count == capacity) {
                        std::printf("<smf_collect_parts> part list full at %d ids\n", capacity);
                        return 1;
                    }
                }
            }
    }
    return 0;
}
