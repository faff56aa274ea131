/*
 * Writes the XML declaration, the document type and the opening svg tag, which plot_svg_trailer
 * has to close.
 */
#include "plot/plot_writers.h"

int plot_svg_header(FILE *stream)
{
    fputs("<?xml version=\"1.0\" standalone=\"no\" ?>\n"
          "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n"
          "\"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
          "<svg width=\"1200\" height=\"1200\" xmlns=\"http://www.w3.org/2000/svg\"\n"
          "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n",
          stream);
    return 0;
}
