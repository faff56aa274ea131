// The stem display: stems recognised on a copy of the character and drawn
// over the glyph with their widths, optionally again inside a frame that
// takes the outer sides of the glyph away.
#include "model/glyphs/qzyvoutline.h"

#include "app/qzyvsettingsstore.h"
#include "model/glyphs/qzyvoutlinedrawing.h"
#include "model/paint/qzyvpaintcontext.h"
#include "model/glyphs/qzyvworkarray.h"
#include "outline/char_contours.h"
#include "outline/contour_order.h"
#include "outline/implied_points.h"
#include "outline/point_detail.h"
#include "outline/rws_char.h"
#include "prefs/qzyvcharviewsettings.h"
#include "stems/stem_recognition.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

enum : quint32 {
    ShowHorizontal = 0x80,
    ShowVertical = 0x100,
    ShowSegment = 0x200,
    ShowDiagonal = 0x400,
    ShowFramed = 0x800,
};

const int16_t kCapacity = 500;
// What the recognition may hand back for its capacity: seven stem kinds of
// up to capacity stems each, and pair lists of twice the capacity.
const int kStemRoom = 7 * kCapacity;
const int kPairRoom = 2 * kCapacity;

// The work storage and result of one recognition over contours contours.
struct StemRun
{
    explicit StemRun(int contours)
        : classes(contours + 1), reserved(contours + 1), types(kStemRoom),
          indices(4 * kStemRoom), coords(8 * kStemRoom), widths(kStemRoom), pairs1(kPairRoom),
          pairs2(kPairRoom)
    {
    }

    bool isNull() const
    {
        return classes.isNull() || reserved.isNull() || types.isNull() || indices.isNull()
               || coords.isNull() || widths.isNull() || pairs1.isNull() || pairs2.isNull();
    }

    QZYVWorkArray<int32_t> classes;
    QZYVWorkArray<int32_t> reserved;
    QZYVWorkArray<uint32_t> types;
    QZYVWorkArray<int32_t> indices;
    QZYVWorkArray<float> coords;
    QZYVWorkArray<float> widths;
    QZYVWorkArray<StemDiagPair> pairs1;
    QZYVWorkArray<StemDiagPair> pairs2;
    int16_t count = 0;
    int32_t pairCount1 = 0;
    int32_t pairCount2 = 0;

    static bool isPoint(int32_t i, int points) { return i >= 0 && i < points; }
    static bool pointsIn(const int32_t *list, int n, int points)
    {
        for (int i = 0; i < n; ++i)
            if (!isPoint(list[i], points))
                return false;
        return true;
    }
    static bool pairsIn(const StemDiagPair *list, int n, int points)
    {
        for (int i = 0; i < n; ++i)
            if (!isPoint(list[i].a, points) || !isPoint(list[i].b, points))
                return false;
        return true;
    }

    // A result that does not fit the arrays, or names points the outline
    // does not have, is dropped as a whole.
    void refuseUnfit(int points)
    {
        const bool fits = count >= 0 && count <= kStemRoom && pairCount1 >= 0
                          && pairCount1 <= kPairRoom && pairCount2 >= 0
                          && pairCount2 <= kPairRoom && pointsIn(indices.data(), 4 * count, points)
                          && pairsIn(pairs1.data(), pairCount1, points)
                          && pairsIn(pairs2.data(), pairCount2, points);
        if (!fits) {
            count = 0;
            pairCount1 = pairCount2 = 0;
        }
    }
};

// A copy of the character with every contour clockwise; null when it cannot
// be made.
rws_char *clockwiseClone(rws_char *source)
{
    rws_char *c = rws_char_clone(source);
    if (c && (!rws_char_marks(c, 5) || rwb_set_contour_direction(c, 1) != 0))
        rws_char_delete(&c);
    return c;
}

// The stems of c recognised by its kind; null when the work storage cannot
// be had.
std::unique_ptr<StemRun> recognise(rws_char *c, int16_t diagonal, int32_t tolerance)
{
    const int contours = std::max(0, int(rws_char_contour_count(c)));
    std::unique_ptr<StemRun> result(new StemRun(contours));
    if (result->isNull())
        return nullptr;
    StemRun &run = *result;
    // The class word is the nesting depth: the engine takes a contour of odd
    // depth for a counter, whose ink lies outside it.
    for (int i = 0; i < contours; ++i)
        rws_char_contour(c, i, 0, nullptr, &run.classes[i], &run.reserved[i], nullptr, nullptr);
    const int32_t n = rws_char_get_point_count(c);
    const float units = float(rws_char_get_units(c, 15000));
    int16_t status = 0;
    int16_t *types = rws_char_get_types(c);
    float *xs = rws_char_get_xs(c), *ys = rws_char_get_ys(c);
    const int kind = rws_char_get_kind(c);
    if (kind == RWS_KIND_CUBIC || kind == RWS_KIND_QUADRATIC) {
        const decltype(&stemrec_be) driver = kind == RWS_KIND_CUBIC ? stemrec_be : stemrec_qq;
        driver(&diagonal, &tolerance, rws_char_get_directory(c), &n, run.classes.data(),
               run.reserved.data(), types, xs, ys, &run.count, run.coords.data(),
               run.widths.data(), run.types.data(), run.indices.data(), &kCapacity, &status,
               &units, &run.pairCount1, run.pairs1.data(), &run.pairCount2, run.pairs2.data());
    } else {
        stemrec(&diagonal, &tolerance, &n, run.classes.data(), run.reserved.data(), types, xs, ys,
                &run.count, run.coords.data(), run.widths.data(), run.types.data(),
                run.indices.data(), &kCapacity, &status, &units, &run.pairCount1,
                run.pairs1.data(), &run.pairCount2, run.pairs2.data());
    }
    run.refuseUnfit(n);
    return result;
}

void setPenColor(QPainter *painter, const QColor &color)
{
    QPen pen = painter->pen();
    pen.setColor(color);
    painter->setPen(pen);
}

// The stems of run whose width is not 0, in order: axis-parallel and segment
// stems as their two edges with the width between them, curve stems as
// their two outline pieces, each when the mask holds its type.
void drawStemList(QPainter *painter, const QZYVPaintContext &pc,
                  const QZYVCharViewSettings &settings, rws_char *c, const StemRun &run,
                  quint32 mask)
{
    const int kind = rws_char_get_kind(c);
    const int n = rws_char_get_point_count(c);
    const short *types = rws_char_get_types(c);
    const float *xs = rws_char_get_xs(c), *ys = rws_char_get_ys(c);
    point_detail *details = nullptr;
    bool detailsTried = false;
    for (int s = 0; s < run.count; ++s) {
        const uint32_t type = run.types[s];
        const int32_t *k = run.indices.data() + 4 * s;
        if (run.widths[s] == 0)
            continue;
        if ((type == 1 && (mask & ShowHorizontal)) || (type == 2 && (mask & ShowVertical))
            || (type == 5 && (mask & ShowSegment))) {
            setPenColor(painter, settings.colors[type == 5 ? 26 : 25]);
            const QPointF a1 = pc.map(xs[k[0]], ys[k[0]]), b1 = pc.map(xs[k[1]], ys[k[1]]);
            const QPointF a2 = pc.map(xs[k[2]], ys[k[2]]), b2 = pc.map(xs[k[3]], ys[k[3]]);
            painter->drawLine(a1, b1);
            painter->drawLine(a2, b2);
            drawValueLabel(stemLabelPoint(a1, b1, a2, b2), pc, run.widths[s]);
        } else if (type >= 8 && type <= 11 && (mask & ShowDiagonal)) {
            setPenColor(painter, settings.colors[27]);
            painter->setBrush(Qt::NoBrush);
            for (int e = 0; e < 2; ++e) {
                const int i = k[2 * e], j = k[2 * e + 1];
                if (kind == RWS_KIND_CUBIC) {
                    drawCubicPiece(painter, types, xs, ys, n, i, j, pc);
                } else if (kind == RWS_KIND_QUADRATIC) {
                    drawQuadraticPiece(painter, types, xs, ys, n, i, j, pc);
                } else {
                    if (!detailsTried) {
                        details = rws_char_detail(c);
                        detailsTried = true;
                    }
                    drawDetailPiece(painter, details, n, i, j, pc);
                }
            }
        }
    }
    free_detail(&details);
}

void drawPairDistances(QPainter *painter, const QZYVPaintContext &pc,
                       const QZYVCharViewSettings &settings, rws_char *c, const StemRun &run)
{
    const float *xs = rws_char_get_xs(c), *ys = rws_char_get_ys(c);
    for (int list = 0; list < 2; ++list) {
        const StemDiagPair *pairs = list == 0 ? run.pairs1.data() : run.pairs2.data();
        const int count = list == 0 ? run.pairCount1 : run.pairCount2;
        for (int p = 0; p < count; ++p) {
            setPenColor(painter, settings.colors[27]);
            const int a = pairs[p].a, b = pairs[p].b;
            const QPointF mid = (pc.map(xs[a], ys[a]) + pc.map(xs[b], ys[b])) / 2;
            const float distance = list == 0 ? std::fabs(ys[a] - ys[b]) : std::fabs(xs[a] - xs[b]);
            drawValueLabel(mid, pc, distance);
        }
    }
}

} // namespace

void QZYVOutline::drawStems(QPainter *painter, const QZYVPaintContext &pc,
                            const QZYVCharViewSettings &settings) const
{
    if (!painter || pointCount() == 0)
        return;
    const quint32 flags = settings.guideFlags;
    const int32_t tolerance =
        settingsStore.value(QStringLiteral("/function/stemadjust/parallelism_tol")).toInt();

    if (rws_char *c = clockwiseClone(m_char)) {
        bool ready = true;
        if (rws_char_get_kind(c) == RWS_KIND_QUADRATIC) {
            // The implied on-curve points made explicit, so that the indices
            // handed back refer to the clone's points.
            int32_t n = rws_char_get_point_count(c), added = 0;
            const int32_t capacity = rws_char_get_point_capacity(c);
            ready = qq_normalize_keep_marks(rws_char_get_directory(c),
                                            *rws_char_get_directory_capacity(c), &n,
                                            rws_char_get_types(c), rws_char_get_xs(c),
                                            rws_char_get_ys(c), rws_char_get_marks(c),
                                            &capacity, &added)
                        == 0;
            if (ready)
                rws_char_set_point_count(c, n);
        }
        const int16_t diagonal = (flags & ShowDiagonal) ? 1 : 0;
        if (const std::unique_ptr<StemRun> run =
                ready ? recognise(c, diagonal, tolerance) : nullptr) {
            drawStemList(painter, pc, settings, c, *run, flags);
            drawPairDistances(painter, pc, settings, c, *run);
        }
        rws_char_delete(&c);
    }

    if (!(flags & ShowFramed))
        return;
    rws_char *c = clockwiseClone(m_char);
    if (!c)
        return;
    int32_t n = rws_char_get_point_count(c);
    const int32_t capacity = rws_char_get_point_capacity(c);
    const float units = float(rws_char_get_units(c, 15000));
    float x0 = -100000, y0 = -100000, x1 = 100000, y1 = 100000;
    // The frame goes in front of the points only when five more fit.
    if (n <= capacity - 5
        && stem_addframe(&n, rws_char_get_types(c), rws_char_get_xs(c), rws_char_get_ys(c),
                         &capacity, rws_char_get_directory(c),
                         rws_char_get_directory_capacity(c), nullptr, &units, &x0, &y0, &x1,
                         &y1)
               == 0
        && rws_char_set_points(c, n, rws_char_get_types(c), rws_char_get_xs(c),
                               rws_char_get_ys(c))
               == 0) {
        if (const std::unique_ptr<StemRun> run = recognise(c, 0, tolerance)) {
            const int32_t count = run->count;
            stem_dropframe(&count, run->widths.data(), run->types.data(), run->indices.data(),
                           rws_char_get_xs(c), rws_char_get_ys(c), &x0, &y0, &x1);
            drawStemList(painter, pc, settings, c, *run,
                         ShowHorizontal | ShowVertical | ShowSegment);
        }
    }
    rws_char_delete(&c);
}
