#ifndef QZYVOUTLINESELECTION_H
#define QZYVOUTLINESELECTION_H

#include "model/nodes/zyvselection.h"
#include "outline/conversion_options.h"

#include <cstddef>
#include <cstdint>

// Selected point indices of an outline with the mode the user selected in
// (1 points, 2 contours, 3 contours with those inside them, 4 the whole
// outline), the anchor an extending selection starts from, and the outline
// location last found on a curve.
//
// Byte form: the ranges as word pairs, then mode and anchor (8n + 8 bytes);
// the location is not stored.
class QZYVOutline;

class QZYVOutlineSelection : public zyvselection<unsigned int>
{
public:
    enum : unsigned int { NoAnchor = 0xFFFFFFFFu };

    explicit QZYVOutlineSelection(int mode = 1);
    // The points of element n of the outline in contour mode, with no
    // anchor; empty when the outline has no such (non-empty) element.
    QZYVOutlineSelection(const QZYVOutline &outline, int n);
    // The indices held by both; mode, anchor and location from a.
    QZYVOutlineSelection(const QZYVOutlineSelection &a, const QZYVOutlineSelection &b);
    // Every index s does not hold over [0, 0xFFFFFFFF]; mode, anchor and
    // location from s.
    QZYVOutlineSelection(Complement, const QZYVOutlineSelection &s);
    QZYVOutlineSelection(const QZYVOutlineSelection &other) = default;
    QZYVOutlineSelection &operator=(const QZYVOutlineSelection &other) = default;
    ~QZYVOutlineSelection() override = default;

    // Null buffer: *size becomes the bytes needed.  A buffer too small for
    // the pairs, or for mode and anchor after them: *size 0.
    void toData(char *buffer, unsigned *size) const;
    // Size 7 or less (or no data): *size 0 and the selection unchanged.
    void fromData(const char *data, unsigned *size);

    char *toData(char *buffer, std::size_t &size) const override;
    void fromData(const char *data, std::size_t size) override;

    int32_t selectionMode = 1;
    unsigned int anchorPoint = NoAnchor;
    rwb_location location;

private:
    void copyExtras(const QZYVOutlineSelection &from);
};

#endif // QZYVOUTLINESELECTION_H
