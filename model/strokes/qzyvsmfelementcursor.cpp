/*
 * Holds one loaded character and an index to its current element, which is painted in red among
 * black ones. Loading another character tries to stay on the same element number, then on the data
 * object's preferred element, then falls back to the first. Stepping stops at the ends and does
 * not wrap.
 */
#include "model/strokes/qzyvsmfelementcursor.h"

#include "model/glyphs/qzyvbezieroutline.h"
#include "model/glyphs/qzyvoutlinepaths.h"
#include "model/strokes/qzyvsmfdata.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <vector>

QZYVSmfElementCursor::~QZYVSmfElementCursor()
{
    release();
}

void QZYVSmfElementCursor::release()
{
    smf_char_free(&m_character);
    m_character = nullptr;
}

bool QZYVSmfElementCursor::load(QZYVSmfData &data, int code)
{
    m_data = &data;
    // The element number must be read before release frees the old character, and restore needs
    // the new one in place.
    remember();
    release();
    m_character = data.loadCharacter(code);
    restore();
    return m_character != nullptr;
}

// Returns whether a further step in that direction is possible, after moving if move is set. With
// three elements and index 1, a forward move goes to 2 and returns false.
bool QZYVSmfElementCursor::step(bool backward, bool move)
{
    if (!m_character || m_character->nrefs < 2) {
        m_index = 0;
        return false;
    }
    const int32_t n = m_character->nrefs;
    auto possible = [&]() { return backward ? m_index >= 1 : m_index < n - 1; };
    if (!move)
        return possible();
    if (possible())
        m_index += backward ? -1 : 1;
    return possible();
}

bool QZYVSmfElementCursor::current(int *element, const char **name, bool *hasPrevious,
                                   bool *hasNext)
{
    const bool valid = m_character && m_index >= 0 && m_index < m_character->nrefs;
    if (element)
        *element = valid ? m_character->ids[m_index] : -1;
    if (name)
        *name = valid ? m_character->names[m_index] : nullptr;
    // step() may reset the index, so it runs only on a valid one.
    if (hasPrevious)
        *hasPrevious = valid && step(true, false);
    if (hasNext)
        *hasNext = valid && step(false, false);
    return valid;
}

void QZYVSmfElementCursor::remember()
{
    const bool valid = m_character && m_index >= 0 && m_index < m_character->nrefs;
    // -1 stands for no element; indexOf rejects negative numbers, so restore then tries the
    // preferred one.
    m_remembered = valid ? m_character->ids[m_index] : -1;
}

void QZYVSmfElementCursor::restore()
{
    int32_t at = indexOf(m_remembered);
    if (at < 0 && m_data && m_data->preferredElement >= 0) {
        at = indexOf(m_data->preferredElement);
        // The preference is used up only when found; otherwise it waits for a later character.
        if (at >= 0)
            m_data->preferredElement = -1;
    }
    m_index = at < 0 ? 0 : at;
}

int QZYVSmfElementCursor::indexOf(int element) const
{
    if (element < 0 || !m_character)
        return -1;
    // The first match wins: with ids 7, 9, 7 and index 2, a reload returns to index 0.
    for (int32_t i = 0; i < m_character->nrefs; ++i)
        if (m_character->ids[i] == element)
            return i;
    return -1;
}

QRectF QZYVSmfElementCursor::bounds() const
{
    if (!m_character || m_character->nrefs <= 0)
        return QRectF();
    const smf_char *c = m_character;
    // Starting from the first box rather than from 0 keeps the origin out of the result.
    float left = c->x0[0], right = c->x1[0], bottom = c->y0[0], top = c->y1[0];
    for (int32_t i = 1; i < c->nrefs; ++i) {
        left = std::min(left, c->x0[i]);
        right = std::max(right, c->x1[i]);
        bottom = std::min(bottom, c->y0[i]);
        top = std::max(top, c->y1[i]);
    }
    // The lowest y goes in as the rectangle's top, so top() returns the glyph's bottom.
    return QRectF(left, bottom, right - left, top - bottom);
}

void QZYVSmfElementCursor::paint(QPainter *painter, const QZYVPaintContext &pc)
{
    if (!painter || !m_character)
        return;
    const smf_char *c = m_character;
    for (int32_t i = 0; i < c->nrefs; ++i) {
        const int32_t first = c->first[i], last = c->last[i];
        // The builder's ranges are trusted only inside the point list.
        if (first < 0 || last < first || last >= c->npoints)
            continue;
        // last is inclusive: 4 to 9 makes 6 points.
        const int count = last - first + 1;
        std::vector<short> types(c->types + first, c->types + first + count);
        QZYVBezierOutline outline(count, c->xs + first, c->ys + first, types.data(), nullptr, -1,
                                  0, 0, 0, 0, 255);
        QZYVOutlinePaths paths;
        outline.buildContourPaths(paths, pc, nullptr, nullptr);
        paths.draw(painter, QPen(i == m_index ? QColor(Qt::red) : QColor(Qt::black)), Qt::NoBrush);
    }
}
