#!/usr/bin/python3
"""Decodes an EBLC and an EBDT table with fontTools and prints their strikes,
ranges, metrics and pixel rows in the text form the embedded-bitmap tests
build from what they wrote.

Run: /usr/bin/python3 eblc_dump.py EBLC-FILE EBDT-FILE
"""
import sys

from fontTools.ttLib import TTFont, newTable

LINE_FIELDS = ('ascender', 'descender', 'widthMax', 'caretSlopeNumerator',
               'caretSlopeDenominator', 'caretOffset', 'minOriginSB', 'minAdvanceSB',
               'maxBeforeBL', 'minAfterBL', 'pad1', 'pad2')
BIG = ('height', 'width', 'horiBearingX', 'horiBearingY', 'horiAdvance',
       'vertBearingX', 'vertBearingY', 'vertAdvance')
SMALL = ('height', 'width', 'BearingX', 'BearingY', 'Advance')


def fixed(v):
    return int(round(v * 65536))


class ByteItems(bytes):
    """Image bytes whose items are one-byte strings: the bit-aligned row reader
    of this fontTools release indexes image data the Python 2 way."""

    def __getitem__(self, i):
        item = bytes.__getitem__(self, i)
        return bytes([item]) if isinstance(item, int) else item


def rows(glyph, metrics, image_format):
    bit_aligned = image_format in (2, 5, 7)
    if bit_aligned:
        glyph.imageData = ByteItems(glyph.imageData)
    out = []
    for r in range(metrics.height):
        if bit_aligned:
            # Asked for as stored (least significant bit first) and turned
            # here, since the final turn of that release fails the same way.
            row = glyph.getRow(r, bitDepth=1, metrics=metrics, reverseBytes=True)
            bits = ''.join(format(b, '08b')[::-1] for b in row)
        else:
            row = glyph.getRow(r, bitDepth=1, metrics=metrics)
            bits = ''.join(format(b, '08b') for b in row)
        out.append(bits[:metrics.width])
    return '/'.join(out)


def values(metrics, names):
    return ' '.join(str(getattr(metrics, n)) for n in names)


def main():
    eblc_data = open(sys.argv[1], 'rb').read()
    ebdt_data = open(sys.argv[2], 'rb').read()
    font = TTFont()
    font.setGlyphOrder(['g%d' % i for i in range(65536)])
    eblc = newTable('EBLC')
    eblc.decompile(eblc_data, font)
    font['EBLC'] = eblc
    ebdt = newTable('EBDT')
    ebdt.decompile(ebdt_data, font)
    font['EBDT'] = ebdt

    print('versions %d %d sizes %d' % (fixed(eblc.version), fixed(ebdt.version),
                                        len(eblc.strikes)))
    # A strike's index tables end where the next one's begin (or at the end).
    starts = sorted(s.bitmapSizeTable.indexSubTableArrayOffset for s in eblc.strikes
                    if s.bitmapSizeTable.numberOfIndexSubTables)
    for i, strike in enumerate(eblc.strikes):
        t = strike.bitmapSizeTable
        print('strike %d %d %d %d %d %d %d %d' % (
            t.ppemX, t.ppemY, t.bitDepth, t.flags, t.colorRef, t.startGlyphIndex,
            t.endGlyphIndex, t.numberOfIndexSubTables))
        if t.numberOfIndexSubTables:
            later = [s for s in starts if s > t.indexSubTableArrayOffset]
            end = later[0] if later else len(eblc_data)
            size_ok = t.indexTablesSize == end - t.indexSubTableArrayOffset
        else:
            size_ok = t.indexTablesSize == 0 and t.indexSubTableArrayOffset == 0
        print('tables_size %s' % ('ok' if size_ok else 'bad %d' % t.indexTablesSize))
        for name in ('hori', 'vert'):
            print(name, values(getattr(t, name), LINE_FIELDS))
        for sub in strike.indexSubTables:
            line = 'range %d %d %d %d' % (sub.firstGlyphIndex, sub.lastGlyphIndex,
                                          sub.indexFormat, sub.imageFormat)
            if sub.indexFormat in (2, 5):
                line += ' size %d big %s' % (sub.imageSize, values(sub.metrics, BIG))
            print(line)
            for name in sub.names:
                glyph = ebdt.strikeData[i][name]
                gid = font.getGlyphID(name)
                if sub.imageFormat in (1, 2):
                    print('glyph %d small %s %s' % (gid, values(glyph.metrics, SMALL),
                                                    rows(glyph, glyph.metrics, sub.imageFormat)))
                elif sub.imageFormat in (6, 7):
                    print('glyph %d big %s %s' % (gid, values(glyph.metrics, BIG),
                                                  rows(glyph, glyph.metrics, sub.imageFormat)))
                else:
                    print('glyph %d %s' % (gid, rows(glyph, sub.metrics, 5)))


if __name__ == '__main__':
    main()
