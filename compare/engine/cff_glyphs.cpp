// Glyphs of a CFF context: selection, names and CIDs by tag, metrics, and
// the outline delivered into a character object.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cff/ck_dicts.h"
#include "compare/engine/cff_context.h"
#include "outline/path_building.h"
#include "outline/rws_char.h"

namespace {

// Shared by the whole process and refilled by each fallback in cffGlyphInfo, so what a caller
// reads through the returned pointer holds only until the next such call.
ck_glyph_info g_default_info;
// Holds the last name built from a CID; the next CID glyph named by cffGlyphName overwrites it.
// The longest result, "CID-2147483648", takes 15 bytes with its terminator.
char g_name[32];
ck_glyph_metrics g_zero_metrics;

rws_char *char_of(ck_glyph_callbacks *cb) { return static_cast<rws_char *>(cb->direct_ctx); }

int32_t out_beg(ck_glyph_callbacks *cb, ck_glyph_info *info)
{
    cb->info = info;
    rws_char *ch = char_of(cb);
    // Points already in the character stay; the glyph's contours follow them.
    if (!(rws_char_get_flags(ch) & RWS_PATH_ACTIVE))
        rwb_reopen_path(ch, 1);
    return CK_GLYPH_CONTINUE;
}

void out_width(ck_glyph_callbacks *cb, float w)
{
    rws_char *ch = char_of(cb);
    // Changes only the width; the code and the left bearing are read back and passed in again
    // unchanged.
    rws_char_set_code_metrics(ch, rws_char_get_code(ch), w, rws_char_get_lsb(ch));
}

void out_move(ck_glyph_callbacks *cb, float x, float y) { rwb_moveto(char_of(cb), x, y); }
void out_line(ck_glyph_callbacks *cb, float x, float y) { rwb_lineto(char_of(cb), x, y); }

void out_curve(ck_glyph_callbacks *cb, float x1, float y1, float x2, float y2, float x3, float y3)
{
    rwb_curveto(char_of(cb), x1, y1, x2, y2, x3, y3);
}

// The unnamed first number is dropped. A flex becomes two ordinary curves, the second starting
// where the first ends, at x3,y3.
void out_flex(ck_glyph_callbacks *cb, float, float x1, float y1, float x2, float y2, float x3,
              float y3, float x4, float y4, float x5, float y5, float x6, float y6)
{
    rwb_curveto(char_of(cb), x1, y1, x2, y2, x3, y3);
    rwb_curveto(char_of(cb), x4, y4, x5, y5, x6, y6);
}

void out_end(ck_glyph_callbacks *cb)
{
    cb->info = nullptr;
    rws_char *ch = char_of(cb);
    rwb_end_path(ch);
    // Replaces the left bearing with the character's xmin and keeps the width that out_width
    // stored. The path is ended first.
    rws_char_set_code_metrics(ch, rws_char_get_code(ch), rws_char_get_width(ch),
                              rws_char_get_xmin(ch));
}

// The VF callbacks draw with the plain value of each argument and pass over its blend data.
void out_move_vf(ck_glyph_callbacks *cb, const ck_blend_arg *x, const ck_blend_arg *y)
{
    rwb_moveto(char_of(cb), x->value, y->value);
}

void out_line_vf(ck_glyph_callbacks *cb, const ck_blend_arg *x, const ck_blend_arg *y)
{
    rwb_lineto(char_of(cb), x->value, y->value);
}

void out_curve_vf(ck_glyph_callbacks *cb, const ck_blend_arg *x1, const ck_blend_arg *y1,
                  const ck_blend_arg *x2, const ck_blend_arg *y2, const ck_blend_arg *x3,
                  const ck_blend_arg *y3)
{
    rwb_curveto(char_of(cb), x1->value, y1->value, x2->value, y2->value, x3->value, y3->value);
}

// The number after "CID" in a name, -1 when the name has no such form.
int32_t cid_from_name(const char *name)
{
    if (name == nullptr || std::strncmp(name, "CID", 3) != 0)
        return -1;
    const char *p = name + 3;
    // Blanks after the prefix are allowed, so "CID 12" and "CID12" both give 12.
    while (*p == ' ' || *p == '\t')
        ++p;
    char *end = nullptr;
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    // "CID" with no digits leaves end at p and gives -1. The range test matters where long has 64
    // bits, since the cast would otherwise cut the number.
    if (end == p || errno != 0 || v < INT32_MIN || v > INT32_MAX)
        return -1;
    return static_cast<int32_t>(v);
}

}  // namespace

// Reads one glyph with the kit's metrics callbacks and remembers its tag. ctx->tag is -1 while
// nothing is selected, and the getters below depend on that.
int32_t selectCffGlyph(CffContext *ctx, int32_t tag)
{
    if (ctx == nullptr)
        return -1;
    // A repeated request is answered without reading again. -1 is excluded because it marks an
    // empty selection, not a glyph.
    if (tag == ctx->tag && tag != -1)
        return 0;
    // Dropped before the read, so a failure on the way leaves nothing selected.
    ctx->tag = -1;
    ctx->glyph = ck_glyph_metrics_callbacks;
    ctx->glyph.direct_ctx = &ctx->metrics;
    ctx->glyph.info = nullptr;
    ctx->metrics.flags = 0;
    if (tag < 0 || tag > 0xffff)
        return CK_ERR_NO_GLYPH;  // no glyph has a tag beyond 16 bits
    // The range had to be checked before this cast, which would turn 65537 into tag 1.
    const int32_t st =
        ck_reader_glyph_by_tag(ctx->reader, static_cast<uint16_t>(tag), &ctx->glyph);
    if (st == CK_ERR_NO_GLYPH || ctx->glyph.info == nullptr || ctx->glyph.info->tag != tag) {
        ctx->glyph.info = nullptr;
        return st;
    }
    ctx->tag = tag;
    return 0;
}

// Forgets the tag alone, which makes the next selectCffGlyph read again even for the same glyph.
void clearCffGlyph(CffContext *ctx)
{
    if (ctx != nullptr)
        ctx->tag = -1;
}

// Never gives null: without a selected glyph the shared default record is reset and returned.
const ck_glyph_info *cffGlyphInfo(const CffContext *ctx)
{
    if (ctx != nullptr && ctx->tag != -1 && ctx->glyph.info != nullptr)
        return ctx->glyph.info;
    ck_init_glyph_info(&g_default_info);
    // The default follows the kind of font, so callers that branch on CK_GLYPH_CID take the same
    // path as for a real glyph.
    if (isCffCidFont(ctx)) {
        g_default_info.flags |= CK_GLYPH_CID;
    } else {
        static char name[] = "void";
        g_default_info.gname.ptr = name;
    }
    return &g_default_info;
}

// Without the CID flag the number is parsed from the name: "CID34" gives 34, while "A" or the
// default "void" gives -1.
int32_t cffGlyphCid(const CffContext *ctx)
{
    const ck_glyph_info *info = cffGlyphInfo(ctx);
    if (info->flags & CK_GLYPH_CID)
        return info->cid;
    return cid_from_name(info->gname.ptr);
}

const char *cffGlyphName(const CffContext *ctx)
{
    const ck_glyph_info *info = cffGlyphInfo(ctx);
    if (info->flags & CK_GLYPH_CID) {
        std::snprintf(g_name, sizeof g_name, "CID%d", static_cast<int>(info->cid));
        return g_name;
    }
    return info->gname.ptr != nullptr ? info->gname.ptr : "null";
}

int32_t cffGlyphFontDict(const CffContext *ctx)
{
    if (ctx == nullptr || ctx->tag == -1 || !isCffCidFont(ctx))
        return 0;
    return cffGlyphInfo(ctx)->iFD;
}

// The selected glyph's metrics lie inside the context and change with the next selection; without
// one, a zeroed static record is returned.
const ck_glyph_metrics *cffGlyphMetrics(const CffContext *ctx)
{
    if (ctx != nullptr && ctx->tag != -1)
        return &ctx->metrics;
    std::memset(&g_zero_metrics, 0, sizeof g_zero_metrics);
    return &g_zero_metrics;
}

int32_t cffCidOfTag(CffContext *ctx, int32_t tag)
{
    if (!isCffCidFont(ctx) || selectCffGlyph(ctx, tag) != 0)
        return -1;
    return cffGlyphCid(ctx);
}

// The status can be ignored because cffGlyphName falls back to the default record when the
// selection fails.
const char *cffNameOfTag(CffContext *ctx, int32_t tag)
{
    selectCffGlyph(ctx, tag);
    return cffGlyphName(ctx);
}

// The tag is dropped even when callbacks is null, so the next selectCffGlyph installs its own
// metrics callbacks and reads anew.
void setCffGlyphCallbacks(CffContext *ctx, const ck_glyph_callbacks *callbacks)
{
    if (ctx == nullptr)
        return;
    ctx->tag = -1;
    if (callbacks != nullptr)
        ctx->glyph = *callbacks;
}

// Appends the glyph's contours to ch through the out_ callbacks. A null context or character gives
// 0 with nothing drawn.
int32_t getCffGlyphOutline(CffContext *ctx, int32_t tag, rws_char *ch)
{
    if (ctx == nullptr || ch == nullptr)
        return 0;
    // The callbacks are about to stop feeding ctx->metrics, so the old selection must not be
    // answered from the cache.
    ctx->tag = -1;
    std::memset(&ctx->glyph, 0, sizeof ctx->glyph);
    ctx->glyph.direct_ctx = ch;
    ctx->glyph.beg = out_beg;
    ctx->glyph.width = out_width;
    ctx->glyph.move = out_move;
    ctx->glyph.line = out_line;
    ctx->glyph.curve = out_curve;
    ctx->glyph.flex = out_flex;
    ctx->glyph.end = out_end;
    ctx->glyph.moveVF = out_move_vf;
    ctx->glyph.lineVF = out_line_vf;
    ctx->glyph.curveVF = out_curve_vf;
    if (tag < 0 || tag > 0xffff)
        return CK_ERR_NO_GLYPH;
    return ck_reader_glyph_by_tag(ctx->reader, static_cast<uint16_t>(tag), &ctx->glyph);
}
