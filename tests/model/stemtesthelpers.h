#ifndef STEMTESTHELPERS_H
#define STEMTESTHELPERS_H

// The stem display as the stem tests see it, and real glyphs of Latin
// Modern Roman 10 read with the project's Type 1 reader.

#include "model/glyphs/qzyvoutline.h"
#include "model/paint/qzyvpaintcontext.h"
#include "outlinetesthelpers.h"
#include "prefs/qzyvcharviewsettings.h"
#include "recordingpaintdevice.h"
#include "selectiontesthelpers.h"
#include "type1/t1_test_support.h"

#include <QStringList>

#include <string>

// What one drawStems call painted: lines as "colour:x1,y1-x2,y2" (the
// plain context maps glyph units 1:1), outline pieces as "colour:piece" and
// the labels, each sorted.
struct Painted
{
    QStringList lines;
    QStringList labels;
    int ops = 0;
};

inline Painted paintStems(const QZYVOutline &o, quint32 guideFlags)
{
    QZYVCharViewSettings settings;
    settings.guideFlags = guideFlags;
    RecordingDevice dev;
    QPainter painter(&dev);
    QZYVPaintContext pc = unitContext();
    pc.painter = &painter;
    o.drawStems(&painter, pc, settings);
    painter.end();
    Painted out;
    out.ops = dev.ops().size();
    for (const PaintOp &op : dev.ops()) {
        QString colour = QStringLiteral("other");
        for (int i : {25, 26, 27})
            if (op.pen.color() == settings.colors[i])
                colour = QString::number(i);
        if (op.kind == QLatin1String("path")) {
            out.lines << colour + QStringLiteral(":piece");
        } else if (op.kind == QLatin1String("line")) {
            out.lines << QStringLiteral("%1:%2,%3-%4,%5")
                             .arg(colour)
                             .arg(op.v[0])
                             .arg(op.v[1])
                             .arg(op.v[2])
                             .arg(op.v[3]);
        } else if (op.kind == QLatin1String("text")) {
            out.labels << op.text;
        }
    }
    out.lines.sort();
    out.labels.sort();
    return out;
}

// A glyph of the Type 1 font at path as the project's reader decodes it;
// empty when the font or the glyph is not there.
inline PointList type1Glyph(const std::string &path, const char *name)
{
    PointList p;
    t1test::Font font;
    if (path.empty() || !font.open(path))
        return p;
    t1test::Decoder decoder;
    decoder.attach(font.font);
    for (int32_t i = 0; i < font.font.stored_glyph_count; ++i) {
        if (std::string(name) != font.font.glyphs[i].name)
            continue;
        const t1test::Glyph g = decoder.glyph(font.font, i);
        if (g.status == 0)
            for (const t1_point &q : g.points)
                p.add(short(q.type), float(q.x), float(q.y));
    }
    return p;
}

// A glyph of Latin Modern Roman 10.
inline PointList latinModernGlyph(const char *name)
{
    return type1Glyph("/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb", name);
}

#endif // STEMTESTHELPERS_H
