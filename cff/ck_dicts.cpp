/*
 * Fills the kit's records with their starting values and measures a glyph from the callbacks that
 * draw it. The initialisers nest: the top dictionary's runs the font dictionary's, which runs the
 * private one's, and a null pointer makes them return at once. The measuring callbacks share one
 * ck_glyph_metrics record, reached through direct_ctx: m_beg clears it, then moves and curves
 * widen its bounds and carry the current point on to the next curve.
 */
#include "cff/ck_dicts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void ck_init_private(ck_private *pd)
{
    if (pd == nullptr)
        return;
    std::memset(pd, 0, sizeof *pd);
    pd->BlueScale = 0.039625f;
    pd->BlueShift = 7.0f;
    pd->BlueFuzz = 1.0f;
    // Zero is a value a font could give, so these two get a marker for absent.
    pd->StdHW = CK_UNSET_REAL;
    pd->StdVW = CK_UNSET_REAL;
    pd->ExpansionFactor = 0.06f;
}

void ck_init_font_dict(ck_font_dict *fd)
{
    if (fd == nullptr)
        return;
    std::memset(fd, 0, sizeof *fd);
    // The zero left by memset would be a valid string id, so -1 marks a name without one.
    fd->FontName.impl = -1;
    ck_init_private(&fd->Private);
}

void ck_init_top_dict(ck_top_dict *top)
{
    if (top == nullptr)
        return;
    // Saved ahead of the memset, so both fields must hold real values before the call: a stray
    // count and pointer would be written through below. ck_parse_font sets them to 0 and null
    // first.
    const int32_t n = top->FDArray.cnt;
    ck_font_dict *fds = top->FDArray.array;
    std::memset(top, 0, sizeof *top);
    ck_string *strings[] = {&top->version, &top->Notice, &top->Copyright, &top->FullName,
                            &top->FamilyName, &top->Weight, &top->PostScript,
                            &top->BaseFontName, &top->cid.CIDFontName, &top->cid.Registry,
                            &top->cid.Ordering, &top->sup.filename};
    for (ck_string *s : strings)
        s->impl = -1;
    top->UnderlinePosition = -100.0f;
    top->UnderlineThickness = 50.0f;
    top->UniqueID = CK_UNSET_INT;
    top->cid.Supplement = CK_UNSET_INT;
    top->cid.CIDFontRevision = 0;
    top->cid.CIDCount = 8720;
    top->cid.UIDBase = CK_UNSET_INT;
    top->sup.UnitsPerEm = 1000;
    top->sup.nGlyphs = -1;
    top->sup.srcFontType = CK_UNSET_INT;
    top->FDArray.cnt = n;
    top->FDArray.array = fds;
    if (fds != nullptr)
        for (int32_t i = 0; i < n; ++i)
            ck_init_font_dict(&fds[i]);
}

void ck_init_glyph_info(ck_glyph_info *info)
{
    if (info == nullptr)
        return;
    std::memset(info, 0, sizeof *info);
    info->gname.impl = -1;
}

namespace {

ck_glyph_metrics *metrics(ck_glyph_callbacks *cb)
{
    return static_cast<ck_glyph_metrics *>(cb->direct_ctx);
}

void take(ck_glyph_metrics *m, double x, double y)
{
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // Bit 0 tells whether a point has been taken. The first point sets all four bounds; starting
    // from the cleared zeros would pull the origin into the box.
    if (!(m->flags & 1)) {
        m->left = m->right = fx;
        m->bottom = m->top = fy;
        m->flags |= 1;
        return;
    }
    m->left = std::min(m->left, fx);
    m->right = std::max(m->right, fx);
    m->bottom = std::min(m->bottom, fy);
    m->top = std::max(m->top, fy);
}

// Extremes of one cubic coordinate strictly inside (0, 1).
int cubic_extremes(double p0, double p1, double p2, double p3, double t[2])
{
    // The derivative divided by 3 is a·t² + b·t + c. For 0, 10, 10, 0 a is 0, b is -20 and c is
    // 10, so t is 0.5 and at() gives 7.5, the true extreme, where the control points reach 10.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    int n = 0;
    auto keep = [&](double v) {
        if (v > 0 && v < 1)
            t[n++] = v;
    };
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12)
            keep(-c / b);
        return n;
    }
    const double d = b * b - 4 * a * c;
    if (d < 0)
        return 0;
    const double r = std::sqrt(d);
    keep((-b + r) / (2 * a));
    keep((-b - r) / (2 * a));
    return n;
}

double at(double p0, double p1, double p2, double p3, double t)
{
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

int32_t m_beg(ck_glyph_callbacks *cb, ck_glyph_info *)
{
    ck_glyph_metrics *m = metrics(cb);
    // The advance is carried over the clear, so a width stored before the glyph begins survives.
    const float w = m->hAdv;
    std::memset(m, 0, sizeof *m);
    m->hAdv = w;
    return CK_GLYPH_CONTINUE;
}

void m_width(ck_glyph_callbacks *cb, float w) { metrics(cb)->hAdv = w; }

void m_move(ck_glyph_callbacks *cb, float x, float y)
{
    ck_glyph_metrics *m = metrics(cb);
    take(m, x, y);
    // m_curve takes its start from here, so the current point must follow each move.
    m->cx = x;
    m->cy = y;
}

void m_curve(ck_glyph_callbacks *cb, float x1, float y1, float x2, float y2, float x3, float y3)
{
    ck_glyph_metrics *m = metrics(cb);
    const double x0 = m->cx, y0 = m->cy;
    double t[2];
    for (int i = 0, n = cubic_extremes(x0, x1, x2, x3, t); i < n; ++i)
        take(m, at(x0, x1, x2, x3, t[i]), y0);
    // An x extreme sets only the x bounds: take() with y0 keeps y inside.
    for (int i = 0, n = cubic_extremes(y0, y1, y2, y3, t); i < n; ++i)
        take(m, x0, at(y0, y1, y2, y3, t[i]));
    take(m, x3, y3);
    m->cx = x3;
    m->cy = y3;
}

}  // namespace

const ck_glyph_callbacks ck_glyph_metrics_callbacks = {
    nullptr, nullptr, nullptr, m_beg, m_width, m_move, m_move, m_curve,
    nullptr, nullptr,  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr,  nullptr, nullptr, nullptr,
};
