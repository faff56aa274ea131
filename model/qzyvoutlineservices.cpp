#include "model/qzyvoutlineservices.h"

#include "outline/conversion_options.h"

int qzyvLocateOnOutline(rws_char *c, float x, float y, rwb_location *where)
{
    (void)c;
    (void)x;
    (void)y;
    (void)where;
    return 0;
}

int qzyvWalkPelionCurves(rws_char *c, void *record, QZYVPelionWalkCallback callback)
{
    (void)record;
    (void)callback;
    return c ? 0 : 100;
}

int qzyvFindOutlineMarks(QZYVMarkFinder finder, int count, const int16_t *types,
                         const float *xs, const float *ys, const int16_t *directory,
                         int capacity, float *markX, float *markY, int *found)
{
    (void)finder;
    (void)count;
    (void)types;
    (void)xs;
    (void)ys;
    (void)directory;
    (void)capacity;
    (void)markX;
    (void)markY;
    if (found)
        *found = 0;
    return 0;
}
