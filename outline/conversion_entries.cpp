/*
 * Offers two families of entry points over the drivers, one function per pair of outline kinds in
 * each. The first converts and then snaps coordinates to the grid of the target units while the
 * character keeps its own units; the second, the step functions, converts and then changes the
 * units. The conversion runs while the arguments of then_snap or then_units are evaluated, so
 * these helpers see only its status and pass a failure on. rwb_convert chooses a step from a
 * table, and options may be null where they are used, which means defaults.
 */
#include "outline/conversion_entries.h"

#include "outline/char_transforms.h"
#include "outline/conversion_drivers.h"
#include "outline/plane_geometry.h"

namespace {

rwb_ocp options_or_defaults(const rwb_ocp *options)
{
    rwb_ocp o;
    rwb_ocp_init(&o);
    return options != nullptr ? *options : o;
}

int32_t stored_units(const rws_char *ch) { return rws_char_get_units(ch, 0); }

// The conversion's status; on success the coordinates go onto the grid.
int32_t then_snap(rws_char *ch, int32_t target_units, int32_t status)
{
    if (status != 0)
        return status;
    rwb_snap_to_units(ch, target_units);
    return 0;
}

// A converted character moves to the target units; a failed one stays as
// the conversion left it, with its status.
int32_t then_units(rws_char *ch, int32_t target_units, int32_t status)
{
    // Tested before the status, because a driver given a null character also returns a non-zero
    // status, and storing that would dereference null.
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    if (status != 0) {
        ch->status = status;
        return status;
    }
    return rwb_set_units(ch, target_units);
}

}  // namespace

int32_t rwb_snap_to_units(rws_char *ch, int32_t target_units)
{
    // Target 0 means no snapping; that and a missing character or array count as success, so
    // callers must report a null character themselves.
    if (ch == nullptr || target_units == 0 || ch->xs == nullptr)
        return 0;
    const float s =
        static_cast<float>(target_units) / static_cast<float>(rws_char_get_units(ch, 15000));
    const int32_t n = ch->point_count < ch->point_capacity ? ch->point_count : ch->point_capacity;
    for (int32_t i = 0; i < n; ++i) {
        // Rounds on the target grid and divides back, so the values stay in the character's units.
        // With 1000 units and target 500, s is 0.5 and x = 333 goes to 166.5, then 167, then 334.
        // Only points are changed, not the metrics.
        ch->xs[i] = static_cast<float>(round_half_away(ch->xs[i] * s)) / s;
        ch->ys[i] = static_cast<float>(round_half_away(ch->ys[i] * s)) / s;
    }
    return 0;
}

// Same kind in and out, so only the snap is left; the cubic and quadratic counterparts call this
// too. The null test is made here because rwb_snap_to_units would return 0.
int32_t rwb_vq_to_vq(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    (void)options;
    return then_snap(ch, target_units, ch == nullptr ? RWS_NO_OBJECT : 0);
}

int32_t rwb_vq_to_be(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    return then_snap(ch, target_units, rwb_vqtobe(ch, options_or_defaults(options)));
}

int32_t rwb_vq_to_qq(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    const rwb_ocp o = options_or_defaults(options);
    return then_snap(ch, target_units,
                     rwb_vqtoqq(ch, target_units, o.flags, o.tdo, o.tex, o.tol));
}

int32_t rwb_be_to_be(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    return rwb_vq_to_vq(ch, target_units, options);
}

int32_t rwb_be_to_qq(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    return then_snap(ch, target_units, rwb_betoqq(ch, options_or_defaults(options)));
}

int32_t rwb_be_to_vq(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    const rwb_ocp o = options_or_defaults(options);
    // The step is given the character's own units as its target, so the change of units is left
    // out and only the snap uses target_units.
    return then_snap(ch, target_units, rwb_step_be_vq(ch, stored_units(ch), &o));
}

int32_t rwb_qq_to_qq(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    return rwb_vq_to_vq(ch, target_units, options);
}

int32_t rwb_qq_to_be(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    (void)options;
    return then_snap(ch, target_units, rwb_qqtobe(ch, rws_char_get_units(ch, 15000)));
}

int32_t rwb_qq_to_vq(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    const rwb_ocp o = options_or_defaults(options);
    return then_snap(ch, target_units, rwb_step_qq_vq(ch, stored_units(ch), &o));
}

// No outline conversion, only the change of units; the same-kind steps for all three outline kinds
// end here.
int32_t rwb_step_same(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    (void)options;
    return then_units(ch, target_units, 0);
}

int32_t rwb_step_vq_vq(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    return rwb_step_same(ch, target_units, options);
}

int32_t rwb_step_qq_qq(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    return rwb_step_same(ch, target_units, options);
}

int32_t rwb_step_be_vq(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    (void)options;
    return then_units(ch, target_units, rwb_tovq(ch, stored_units(ch)));
}

int32_t rwb_step_be_qq(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    return then_units(ch, target_units, rwb_betoqq(ch, options_or_defaults(options)));
}

int32_t rwb_step_vq_be(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    return then_units(ch, target_units, rwb_vqtobe(ch, options_or_defaults(options)));
}

int32_t rwb_step_vq_qq(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    const rwb_ocp o = options_or_defaults(options);
    return then_units(ch, target_units,
                      rwb_vqtoqq(ch, stored_units(ch), o.flags, o.tdo, o.tex, o.tol));
}

int32_t rwb_step_qq_be(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    (void)options;
    return then_units(ch, target_units, rwb_qqtobe(ch, stored_units(ch)));
}

int32_t rwb_step_qq_vq(rws_char *ch, int32_t target_units, const rwb_ocp *options)
{
    // Through cubic in one go, so that a failure half way leaves nothing.
    (void)options;
    return then_units(ch, target_units, rwb_qqtovq(ch, stored_units(ch)));
}

int32_t rwb_convert(rws_char *ch, int32_t target_units, int32_t target_kind,
                    int32_t scan_orientation, const rwb_ocp *options)
{
    if (ch == nullptr)
        return RWS_NO_OBJECT;
    const rwb_ocp o = options_or_defaults(options);
    const int32_t k = rws_char_get_kind(ch);
    using Step = int32_t (*)(rws_char *, int32_t, const rwb_ocp *);
    struct Pair {
        int32_t from, to;
        Step step;
    };
    // Kinds are 1 Pelion, 2 cubic and 4 quadratic, and all nine pairs are present. A kind outside
    // these matches no row and ends as unsupported.
    static const Pair pairs[] = {
        {2, 2, rwb_step_same},  {2, 1, rwb_step_be_vq}, {2, 4, rwb_step_be_qq},
        {1, 2, rwb_step_vq_be}, {1, 1, rwb_step_vq_vq}, {1, 4, rwb_step_vq_qq},
        {4, 2, rwb_step_qq_be}, {4, 1, rwb_step_qq_vq}, {4, 4, rwb_step_qq_qq},
    };
    // Scan data has no row in the table, so it is accepted only when kind, units and orientation
    // all stay the same and nothing has to be done.
    if (k == RWS_KIND_SCAN && target_kind == RWS_KIND_SCAN &&
        target_units == stored_units(ch) &&
        scan_orientation == rws_char_get_scan_orientation(ch)) {
        ch->status = 0;
        return 0;
    }
    for (const Pair &p : pairs) {
        if (p.from != k || p.to != target_kind)
            continue;
        int32_t st = p.step(ch, target_units, &o);
        // Instructions are cleared only when the kind changes, and only after the step succeeded.
        // If clearing fails, its status is returned although the outline has already been
        // converted.
        if (st == 0 && target_kind != k)
            st = rws_char_set_instructions(ch, nullptr);
        return st;
    }
    // No step has run, so the outline is unchanged and only the status is set.
    ch->status = RWS_UNSUPPORTED;
    return RWS_UNSUPPORTED;
}
