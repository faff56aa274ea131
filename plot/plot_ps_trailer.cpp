/*
 * Ends the document with its page count, closes the stream and clears the caller's pointer.
 */
#include "plot/plot_writers.h"

int plot_ps_trailer(FILE **stream, int32_t pages)
{
    if (stream == nullptr || *stream == nullptr)
        return 0;
    // Four percent signs in the format print as two.
    fprintf(*stream, "showpage\n%%%%Trailer\n%%%%Pages: %d\n", pages);
    fclose(*stream);
    *stream = nullptr;
    return 0;
}
