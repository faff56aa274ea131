// Character conversion to the target outline, writing back into the font,
// reverting, the flat byte form and copying glyphs with their versions.
#include "model/font/qzyvffcharacter.h"

#include "model/font/qzyvfffont.h"
#include "model/images/qzyvimage.h"
#include "model/glyphs/qzyvoutline.h"
#include "model/glyphs/qzyvoutlinefactory.h"
#include "model/glyphs/qzyvoutlinepaths.h"
#include "outline/char_contours.h"
#include "outline/conversion_entries.h"
#include "outline/rws_char.h"
#include "outline/sid_table.h"
#include "prefs/qzyvfilesettingsobject.h"
#include "prefs/qzyvtargetoutlinesettings.h"

#include <QPainter>

#include <climits>
#include <cstring>
#include <memory>

namespace {

// An entry converts the character in place, using the grid and the preferences block. It returns 0
// on success; targetOutline() treats other results as failure.
typedef int32_t (*ConversionEntry)(rws_char *, int32_t, const rwb_ocp *);

// Rows: source kind Pelion, cubic, quadratic; columns: the same targets.
ConversionEntry conversionEntry(int sourceKind, int targetKind)
{
    static const ConversionEntry table[3][3] = {
        {rwb_vq_to_vq, rwb_vq_to_be, rwb_vq_to_qq},
        {rwb_be_to_vq, rwb_be_to_be, rwb_be_to_qq},
        {rwb_qq_to_vq, rwb_qq_to_be, rwb_qq_to_qq},
    };
    // The case order has to stay in step with the rows and columns of the table. A cubic source is
    // row 1 and a quadratic target is column 2, which selects rwb_be_to_qq. A kind not listed
    // gives -1, and the lookup then yields nullptr instead of reading outside the table.
    auto index = [](int kind) {
        switch (kind) {
        case RWS_KIND_PELION:
            return 0;
        case RWS_KIND_CUBIC:
            return 1;
        case RWS_KIND_QUADRATIC:
            return 2;
        default:
            return -1;
        }
    };
    const int row = index(sourceKind), column = index(targetKind);
    return row < 0 || column < 0 ? nullptr : table[row][column];
}

struct CharDeleter
{
    // rws_char_delete() takes the address of a pointer, and the by-value parameter provides a
    // variable for it.
    void operator()(rws_char *c) const { rws_char_delete(&c); }
};

} // namespace

// Maps a format code to the outline kind it is converted to, for example 16 to quadratic and 19 to
// cubic. Codes not listed give 0.
int QZYVffCharacter::targetOutlineKind(int formatCode)
{
    switch (formatCode) {
    case 6:
    case 10:
        return RWS_KIND_PELION;
    case 14:
    case 18:
    case 19:
    case 20:
    case 21:
        return RWS_KIND_CUBIC;
    case 15:
    case 16:
    case 17:
        return RWS_KIND_QUADRATIC;
    default:
        return 0;
    }
}

QZYVOutline *QZYVffCharacter::targetOutline(int formatCode, int grid)
{
    if (!m_outline || !m_outline->character())
        return nullptr;
    // The conversion works in place, so it runs on a clone and the displayed outline keeps its
    // points. The unique_ptr frees the clone on every return path.
    std::unique_ptr<rws_char, CharDeleter> copy(rws_char_clone(m_outline->character()));
    if (!copy)
        return nullptr;
    // Equal source and target kinds also go through an entry, so the grid and the preferences are
    // passed on in that case too.
    const ConversionEntry entry =
        conversionEntry(rws_char_get_kind(copy.get()), targetOutlineKind(formatCode));
    if (!entry)
        return nullptr;
    // The entry below reads its parameters from these preferences, so they have to be loaded
    // before the first conversion.
    if (!fileSettingsInstance.loaded)
        fileSettingsInstance.reloadPrefs();
    if (entry(copy.get(), grid, &fileSettingsInstance.prefs.ocp) != 0)
        return nullptr;
    // The caller owns the result, as drawTargetOutline() does with its unique_ptr. The clone is
    // freed on return, so the new outline must not keep a pointer to it.
    return createOutline(copy.get());
}

void QZYVffCharacter::drawTargetOutline(QPainter *painter, bool antialias)
{
    // Draws the glyph as it would look after conversion to the target format; if no conversion is
    // possible, nothing is painted.
    if (!painter || !m_outline)
        return;
    QZYVTargetOutlineSettings target;
    target.transfer(QStringLiteral("/tool/gedt/func"), false);
    std::unique_ptr<QZYVOutline> converted(targetOutline(target.format(), target.grid()));
    if (!converted)
        return;
    QZYVOutlinePaths paths;
    converted->buildContourPaths(paths, m_paint, nullptr, nullptr);

    const uint32_t guides = m_settings.guideFlags;
    // Fill and stroke are switched by separate guide flags but share colour slot 31. With both
    // flags clear the paths are drawn with neither brush nor pen.
    const QBrush fill = (guides & 0x1000) ? QBrush(m_settings.colors[31]) : QBrush(Qt::NoBrush);
    const QPen stroke = (guides & 0x2000) ? pen(31) : QPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->setPen(stroke);
    // The antialiasing hint is put back at the end, while the brush and pen set here remain on the
    // painter, so a caller that needs its own has to save them.
    const bool wasAntialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, antialias);
    paths.draw(painter, stroke, fill);
    // Point marks need the stroke to be on as well as their own flag in the target settings.
    if ((guides & 0x2000) && (target.showFlags() & 0x4)) {
        QZYVCharViewSettings background(2);
        background.transfer(QStringLiteral("/tool/gedt/bkg"), false);
        painter->setPen(pen(14));
        converted->drawPointMarks(painter, m_paint, background);
    }
    painter->setRenderHint(QPainter::Antialiasing, wasAntialiased);
}

// ---- writing back and reverting ----

void QZYVffCharacter::setOutline()
{
    // Hands the character's outline to the font under the current font and glyph index. Edits made
    // through setFlatData() stay in this character until this call, or setImage() for image fonts,
    // passes them on.
    checkFont();
    if (!m_pfont || !m_outline)
        return;
    m_pfont->setOutline(unsigned(m_fontIndex), glyphIndex(), m_outline);
}

void QZYVffCharacter::setImage()
{
    checkFont();
    if (!m_pfont || !m_image)
        return;
    m_pfont->setImage(unsigned(m_fontIndex), glyphIndex(), m_image);
}

bool QZYVffCharacter::revertGlyph()
{
    checkFont();
    if (!m_pfont || m_gid.type == UCLNoType)
        return false;
    const bool reverted = m_pfont->revertGlyph(unsigned(m_fontIndex), glyphIndex()) != 0;
    // Copied first so that setGlyphIdentifier() does not receive a reference to the very member it
    // sets. The identifier is set again even when the font reports that nothing was reverted.
    const UCLGid gid = m_gid;
    setGlyphIdentifier(gid);
    return reverted;
}

// ---- flat byte form ----

const char *QZYVffCharacter::flatData(void *buffer, unsigned *size)
{
    // Meant to be called twice, as copyGlyph() does: with a null buffer to learn the size, then
    // with a buffer of that size. Failure gives nullptr and a size of 0. The local starts at 0, so
    // a buffer passed without a size counts as having no room.
    unsigned dummy = 0;
    if (!size)
        size = &dummy;
    checkFont();
    if (!m_pfont) {
        *size = 0;
        return nullptr;
    }
    if (isOutlineFont()) {
        updateOutline();
        if (m_status != GlyphAvailable || !m_outline) {
            *size = 0;
            return nullptr;
        }
        m_outline->toData(buffer, size);
        return *size ? outlineKindName(m_outline->outlineType()) : nullptr;
    }
    updateImage();
    if (m_status != GlyphAvailable || !m_image) {
        *size = 0;
        return nullptr;
    }
    rws_record_size_t n = buffer ? rws_record_size_t(*size) : 0;
    // A record longer than unsigned can express is reported as a failure, since a cut-off size
    // would make the caller allocate too little.
    if (m_image->toRecord(buffer, &n) != 0 || n > UINT_MAX)
        n = 0;
    // A buffer too small for the record gives 0, as for the outline.
    if (buffer && n > *size)
        n = 0;
    *size = unsigned(n);
    return *size ? m_image->kindName : nullptr;
}

bool QZYVffCharacter::setFlatData(const void *bytes, unsigned size)
{
    checkFont();
    if (!m_pfont || !bytes)
        return false;
    if (isOutlineFont()) {
        updateOutline();
        if (m_status != GlyphAvailable || !m_outline)
            return false;
        // Restored on a copy: bytes that do not restore leave the glyph as it was.
        std::unique_ptr<QZYVOutline> restored(m_outline->clone());
        // Goes in as the number of bytes available and comes back as 0 if they could not be
        // restored.
        unsigned n = size;
        if (!restored)
            return false;
        restored->fromData(bytes, &n);
        if (n == 0)
            return false;
        // The old outline is deleted once the new one is complete. Pointers taken from m_outline
        // before this call are invalid afterwards, and PathStale is raised because the outline
        // object has been replaced.
        delete m_outline;
        m_outline = restored.release();
        m_flags |= PathStale;
        return true;
    }
    updateImage();
    if (m_status != GlyphAvailable || !m_image)
        return false;
    // The record is read whole before the image changes.
    rws_record_size_t n = size;
    m_image->fromRecord(bytes, &n);
    return n != 0;
}

const char *QZYVffCharacter::dataKindName()
{
    // Gives the name flatData() would return, without writing out the data, so that pasteGlyph()
    // can compare kinds before it touches the glyph.
    checkFont();
    if (!m_pfont)
        return nullptr;
    if (isOutlineFont()) {
        updateOutline();
        return m_status == GlyphAvailable && m_outline ? outlineKindName(m_outline->outlineType())
                                                       : nullptr;
    }
    updateImage();
    return m_status == GlyphAvailable && m_image ? m_image->kindName : nullptr;
}

// ---- copy and paste ----

bool QZYVffCharacter::copyGlyph(QZYVGlyphClipboard &clipboard, const QString &caption)
{
    unsigned size = 0;
    const char *kind = flatData(nullptr, &size);
    // The clipboard block takes its length as an int, so larger sizes are refused before the cast.
    if (!kind || size == 0 || size > unsigned(INT_MAX))
        return false;
    const QByteArray kindName(kind);

    UCLGid key = m_gid;
    // The key holds just a pointer to the name and may stay in the clipboard longer than this
    // character lives. It is therefore pointed at the entry interned in the shared name table.
    if (key.type == UCLNamType && key.value.name)
        if (sidtab *names = QZYVffFont::glyphNameTable())
            if (const char *kept = sidtab_intern(names, key.value.name))
                key.value.name = const_cast<char *>(kept);

    // Has to be checked before the subscript below, which creates the entry. On failure, an entry
    // made here is removed again, while one that already held copies stays.
    const bool newKey = clipboard.find(key) == clipboard.end();
    QList<QZYVClipboard> &items = clipboard[key];
    items.append(QZYVClipboard());
    QZYVClipboard &item = items.last();
    item.text = caption;
    // Reserves the block without data, and the second flatData() call then writes straight into
    // it.
    item.setBlock(nullptr, int(size), kindName.constData(), -1);
    char *data = nullptr;
    int blockSize = 0;
    item.lastBlock(&data, &blockSize);
    // Holds the room in the block on the way in and the bytes produced on the way out. A count
    // different from the first call means the block is not a complete glyph.
    unsigned written = size;
    if (data && blockSize == int(size))
        flatData(data, &written);
    if (!data || blockSize != int(size) || written != size) {
        // No empty item may hide an older copy of the glyph.
        items.removeLast();
        if (newKey)
            clipboard.erase(key);
        return false;
    }

    int32_t version = 1;
    if (m_pfont)
        version = int32_t(m_pfont->glyphVersionCurrent(unsigned(m_fontIndex), glyphIndex()));
    // The version goes in as the second block; pasteGlyph() reads it from there to tell an
    // original glyph from an edited one.
    item.setBlock(reinterpret_cast<const char *>(&version), int(sizeof version), "version", -1);
    return true;
}

bool QZYVffCharacter::pasteGlyph(QZYVGlyphClipboard &clipboard)
{
    // Looks up the character's own identifier, so a glyph goes back to the identifier it was
    // copied from. The last item in the list is the most recent copy.
    const auto found = clipboard.find(m_gid);
    if (found == clipboard.end() || found->second.isEmpty())
        return false;
    const QZYVClipboard item = found->second.last();
    checkFont();
    if (!m_pfont)
        return false;
    const int cid = glyphIndex();
    if (cid == -1 || item.blocks.isEmpty())
        return false;
    const char *kind = dataKindName();
    // The kind names have to match before the bytes are used, because the data is read in the form
    // of the current glyph.
    if (!kind || item.names.at(0) != QByteArray(kind))
        return false;

    int32_t saved = 1;
    // The version is used if its block has exactly the expected size; otherwise it stays 1. memcpy
    // avoids assuming that the bytes are aligned for int32_t.
    if (item.blocks.size() > 1 && item.blocks.at(1).size() == int(sizeof saved))
        std::memcpy(&saved, item.blocks.at(1).constData(), sizeof saved);
    const QByteArray &bytes = item.blocks.at(0);
    if (!setFlatData(bytes.constData(), unsigned(bytes.size())))
        return false;
    const int original = m_pfont->glyphVersionOriginal(unsigned(m_fontIndex), cid);

    if (isOutlineFont()) {
        // A copy of the font's original version is pasted by reverting, so the font does not store
        // it as an edit. With original 1, a saved 1 reverts and a saved 3 is written as new data.
        if (saved == original) {
            // Reverting reloads the glyph, so the selection that came with the pasted data is kept
            // aside and applied to the refreshed outline.
            const QZYVOutlineSelection kept = m_outline->selection();
            revertGlyph();
            updateOutline();
            if (m_status == GlyphAvailable && m_outline)
                m_outline->applySelection(kept);
            return true;
        }
        setOutlineRecord(m_outline);
        setOutline();
        return true;
    }
    if (saved == original) {
        revertGlyph();
        return true;
    }
    updateImage();
    setGlyphRecord(m_image);
    setImage();
    return true;
}
