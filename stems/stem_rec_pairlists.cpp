/*
 * Runs one stem recognition with the tolerances of an options record and hands the stems back in
 * the caller's flat arrays, while the engine appends to the caller's pair lists. Each stage runs
 * only while the status is still 0, so the first failure skips the later ones. Control still
 * passes through the status report and the release of the tables on every path.
 */
#include "stems/stem_rec_pairlists.h"

#include "stems/stem_geometry.h"
#include "stems/stem_recognition.h"

void stem_setup_opts(StemPointTable *points, StemLineTable *lines, StemSegmentTable *segments,
                     StemPairTable *pairs, StemResultTable *result, StemParams *params,
                     const int32_t *n, const int16_t *types, const float *xs, const float *ys,
                     const int32_t *contour_values1, const int32_t *contour_values2,
                     const StemHintOptions *options, const float *units_per_em)
{
    // stem_setup receives no options, so they are stored after it and replace whatever it put in
    // these fields. The line table holds its own copy of hv_tolerance, which has to follow params.
    stem_setup(points, lines, segments, pairs, result, params, n, types, xs, ys,
               contour_values1, contour_values2, units_per_em);
    params->hv_tolerance = options->hv_tolerance;
    params->len150 = options->len150;
    lines->hv_tolerance_copy = params->hv_tolerance;
}

int32_t stemrec_pairlists(int16_t *mode, const int32_t *n, const int32_t *contour_values1,
                          const int32_t *contour_values2, const int16_t *types, const float *xs,
                          const float *ys, int16_t *stem_count, float *coords, float *widths,
                          uint32_t *stem_types, int32_t *indices, const int16_t *capacity,
                          int16_t *status, const float *units_per_em,
                          const StemHintOptions *options, StemPairLists *pair_lists)
{
    // Zeroed and cleared before the finiteness test, because that failure goes straight to the
    // release without any allocation.
    StemRecognitionRun run{};
    stem_clear_coords(&run.coords);
    const float lengths[] = {options->hv_tolerance, options->len150, *units_per_em};
    if (!stem_finite_points(xs, ys, *n) || !stem_finite_floats(lengths, 3))
        *status = 5;
    else
        *status = (int16_t)stem_recognition_alloc(&run, *n);
    if (*status == 0) {
        stem_setup_opts(&run.points, &run.lines, &run.segments, &run.pairs, &run.result,
                        &run.params, n, types, xs, ys, contour_values1, contour_values2,
                        options, units_per_em);
        const float heights[4] = {0, 0, 0, 0};
        if (stem_core_pairlists(mode, &run.points, &run.segments, &run.lines, &run.pairs,
                                &run.result, &run.params, &run.coords, heights, nullptr,
                                pair_lists) != 0)
            *status = 5;
    }
    // The stem total has its own limit: a capacity of 100 admits 800 stems, which fill 6400
    // coordinates.
    if (*status == 0 && (!stem_result_within(&run.result, *capacity) ||
                         run.result.n_stems > 8 * (int32_t)*capacity))
        *status = 6;
    if (*status == 0)
        stem_copy_result(run.result, stem_count, coords, widths, stem_types, indices);
    stem_report_status(*status);
    stem_recognition_release(&run);
    return 0;
}
