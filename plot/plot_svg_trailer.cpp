/*
 * Writes the closing svg tag, closes the stream and clears the caller's pointer.
 */
#include "plot/plot_writers.h"

int plot_svg_trailer(FILE **stream)
{
    if (stream == nullptr || *stream == nullptr)
        return 0;
    fputs("</svg>\n", *stream);
    fclose(*stream);
    *stream = nullptr;
    return 0;
}
