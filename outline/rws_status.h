// Status codes of the outline core and the character layer (0 success).
#pragma once

enum {
    RWS_OK = 0,
    RWS_FULL = 17,                  // an output table, point list or directory is full
    RWS_NO_MEMORY = 100,
    RWS_NO_SUCH_CONTOUR = 101,
    RWS_NO_PATH = 101,              // rws_delete_font_file given no path
    RWS_NO_OBJECT = 103,
    RWS_WRONG_KIND = 105,
    RWS_POINTS_TOO_SMALL = 106,
    RWS_DIRECTORY_TOO_SMALL = 107,
    RWS_PATH_STATE = 108,
    RWS_RECORD_TOO_SMALL = 109,
    RWS_BAD_RECORD = 110,
    RWS_UNSUPPORTED = 112,
    RWS_ERROR_BASE = 1000,          // + n: error n of an outside layer
};
