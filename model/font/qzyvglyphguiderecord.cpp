/*
 * Releases a guide record's stored paths, resets its guides and hands out one shared record, built
 * on the first call.
 */
#include "model/font/qzyvglyphguiderecord.h"

#include "model/glyphs/qzyvoutlinepaths.h"

namespace {

// Built before main, like the other static objects of the model.
[[maybe_unused]] QZYVGlyphGuideRecord *const builtAtStart = initStaticGlyphRecord();

} // namespace

QZYVGlyphGuideRecord::QZYVGlyphGuideRecord() = default;

QZYVGlyphGuideRecord::~QZYVGlyphGuideRecord()
{
    dropStoredPath();
}

void QZYVGlyphGuideRecord::dropStoredPath()
{
    delete storedPath;
    // Cleared so that a repeated drop, or the destructor after one, deletes nothing twice.
    storedPath = nullptr;
}

void QZYVGlyphGuideRecord::resetGuides()
{
    guidelines_reset(&guides.record());
}

QZYVGlyphGuideRecord *initStaticGlyphRecord()
{
    static QZYVGlyphGuideRecord record;
    return &record;
}
