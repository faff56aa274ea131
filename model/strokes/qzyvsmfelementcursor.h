#ifndef QZYVSMFELEMENTCURSOR_H
#define QZYVSMFELEMENTCURSOR_H

#include "fontfiles/strokes/smf_file.h"

#include <QRectF>

#include <cstdint>

class QPainter;
class QZYVPaintContext;
class QZYVSmfData;

// Steps through the elements of one stroke/element character and draws
// them, the current one highlighted.
class QZYVSmfElementCursor
{
public:
    QZYVSmfElementCursor() = default;
    ~QZYVSmfElementCursor();
    QZYVSmfElementCursor(const QZYVSmfElementCursor &) = delete;
    QZYVSmfElementCursor &operator=(const QZYVSmfElementCursor &) = delete;

    bool load(QZYVSmfData &data, int code);
    void release();
    // Without move: whether the step can be made; with move: makes it and
    // tells whether a further one in that direction could be.
    bool step(bool backward, bool move);
    bool current(int *element, const char **name, bool *hasPrevious, bool *hasNext);
    void remember();
    void restore();
    int indexOf(int element) const;
    QRectF bounds() const;
    void paint(QPainter *painter, const QZYVPaintContext &pc);

    smf_char *character() const { return m_character; }
    int32_t index() const { return m_index; }

private:
    smf_char *m_character = nullptr;
    int32_t m_index = 0;
    int32_t m_remembered = -1;
    QZYVSmfData *m_data = nullptr;  // the holder of the pending element
};

#endif // QZYVSMFELEMENTCURSOR_H
