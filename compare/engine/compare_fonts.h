// The font comparison engine: compares two Type 1 fonts and writes a plain
// text report and, on request, one plot file per compared character.
// Plain C++ (no Qt), so the window, the tests and the benchmark share it.
#ifndef GW_COMPARE_ENGINE_COMPARE_FONTS_H
#define GW_COMPARE_ENGINE_COMPARE_FONTS_H

// Receives short status texts (progress and failures) while comparing; the
// engine passes a null context.
typedef int (*compare_message_fn)(void *context, const char *text);

// mode: 0 all points, 1 without control points, 2 without curves,
// 3 summary (other values act as 0).  plot_format 1 = SVG, else PostScript.
// listing 1 adds hints and points of every compared character.  names /
// name_count restrict the comparison (name_count 0: all characters).
// plot_directory is a plain prefix of every plot path.
// Returns 0, also when the report tells of a failure; 1 when the report file
// cannot be created (then nothing else happens); 2 when a plot file cannot be
// created (the report tells which, and ends there).
int compareFonts(const char *first, const char *second, const char *report, int mode, int plot,
                 int plot_format, int marks, int listing, const char *const *names,
                 int name_count, const char *plot_directory, compare_message_fn callback);

#endif
