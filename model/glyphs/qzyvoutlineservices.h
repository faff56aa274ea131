#ifndef QZYVOUTLINESERVICES_H
#define QZYVOUTLINESERVICES_H

// The outline-core services the outline classes use, in the classes' own
// terms: locating a position on the outline, walking a Pelion outline for
// drawing, and the glyph-view mark finders chosen by kind.

#include <cstdint>

struct rws_char;
struct rwb_location;

typedef int (*QZYVPelionWalkCallback)(void *record, int contour, int point, int kind, float x,
                                      float y, float tx, float ty, float ox, float oy,
                                      float turn);

enum QZYVMarkFinder {
    FindBezierInflections,
    FindQSplineInflections,
    FindPelionInflections,
    FindFlatBezierCurves,
    FindFlatQSplineCurves,
    FindPseudoCornerPoints,
};

// 1 when a location was found (filled into where), else 0.
int qzyvLocateOnOutline(rws_char *c, float x, float y, rwb_location *where);
// 0 walked, 100 without character.
int qzyvWalkPelionCurves(rws_char *c, void *record, QZYVPelionWalkCallback callback);
// At most capacity positions into xs and ys; *found their number.  0 success.
int qzyvFindOutlineMarks(QZYVMarkFinder finder, int count, const int16_t *types,
                         const float *xs, const float *ys, const int16_t *directory,
                         int capacity, float *markX, float *markY, int *found);

#endif // QZYVOUTLINESERVICES_H
