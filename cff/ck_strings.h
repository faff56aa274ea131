// The 391 predefined strings of CFF and the standard encoding's string ids.
#pragma once

#include <cstdint>

enum { CK_STD_STRINGS = 391 };

// The predefined string of an id below 391, else null.
const char *ck_std_string(int32_t sid);
// String id of a standard-encoding code, 0 (.notdef) for unused codes.
int32_t ck_std_encoding_sid(int32_t code);
