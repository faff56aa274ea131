// Routines the stem engine's phases share.  The copies of an outline into the
// point-list and contour-table records of a JJ character live with those
// records.
#pragma once

#include "fontfiles/jj_char_outline.h"
