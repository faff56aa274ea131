/*
 * Writes the fixed PostScript prologue, which defines the one-letter operators used by the contour
 * and mark text and sets up the page: origin at (100, 200), then scaled by 0.6.
 */
#include "plot/plot_writers.h"

int plot_ps_header(FILE *stream)
{
    fputs("%!\n"
          "%%Pages: (atend)\n"
          "%%BeginProcSet: ZYV plot-procs 1.0\n"
          "/L {lineto} bind def\n"
          "/M {moveto} bind def\n"
          "/S {stroke} bind def\n"
          "/C {curveto} bind def\n"
          "/T {show} bind def\n"
          "%%EndProcSet: ZYV plot-procs 1.0\n"
          "/Courier findfont 25.00 scalefont setfont\n"
          "%%Page: 1 1\n"
          "0 setlinewidth\n"
          "100 200 translate\n"
          "0.6 0.6 scale\n",
          stream);
    return 0;
}
