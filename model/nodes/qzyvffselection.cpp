/*
 * Fills an edit target from a path and two signed item numbers, replacing the ranges it held.
 */
#include "model/nodes/qzyvffselection.h"

#include <algorithm>

void QZYVffSelection::setNamedRange(const char *newPath, int first, int last)
{
    path = newPath ? QByteArray(newPath) : QByteArray();
    ranges.clear();
    if (first == -1)
        return;
    const unsigned int a = unsigned(first);
    const unsigned int b = last == -1 ? a : unsigned(last);
    // With first 7 and last 3 the range is {3, 7}; with 7 and -1 it is {7, 7}.
    ranges.addRange({std::min(a, b), std::max(a, b)});
}

void QZYVffSelection::assignSelection(QZYVffSelection *&selection, const char *path, int first,
                                      int last)
{
    if (!selection)
        selection = new QZYVffSelection;
    selection->setNamedRange(path, first, last);
}
