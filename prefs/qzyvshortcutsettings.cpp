/*
 * Holds the table of shortcut names with up to two default key sequences each, and moves sequences
 * between the entries array and the settings store. One number links it all: row i of kEntries
 * gives the store key and defaults of entries[i], and loops start at 1 because row 0 is a
 * placeholder. To load, run setDefaults on a new object and then transfer, which falls back on
 * what the entries hold. The dump functions print an action and its widgets to stdout.
 */
#include "prefs/qzyvshortcutsettings.h"

#include "app/qzyvsettingsstore.h"

#include <QAction>
#include <QWidget>

#include <cstdio>

namespace {

// One default sequence: a text in the native format, a standard key or a
// key code.
struct Default {
    const char *text;
    QKeySequence::StandardKey standard;
    int code;

    bool isSet() const { return text || standard != QKeySequence::UnknownKey || code; }
    // Makes the sequence when asked, not in the table: a standard key is looked up in the platform
    // theme, which needs a running QGuiApplication. Text wins over a standard key, and that over
    // the code.
    QKeySequence sequence() const
    {
        if (text)
            return QKeySequence(QString::fromLatin1(text), QKeySequence::NativeText);
        if (standard != QKeySequence::UnknownKey)
            return QKeySequence(standard);
        return QKeySequence(code);
    }
};

constexpr Default T(const char *text) { return {text, QKeySequence::UnknownKey, 0}; }
constexpr Default S(QKeySequence::StandardKey key) { return {nullptr, key, 0}; }
constexpr Default C(int code) { return {nullptr, QKeySequence::UnknownKey, code}; }
constexpr Default N = {nullptr, QKeySequence::UnknownKey, 0};

struct Entry {
    const char *key;
    Default first;
    Default second;
};

const Entry kEntries[QZYVShortcutSettings::EntryCount] = {
    {nullptr, N, N},
    {"/revert", T("Ctrl+Alt+Z"), N},
    {"/undo", S(QKeySequence::Undo), N},
    {"/redo", S(QKeySequence::Redo), N},
    {"/delete", T("Backspace"), T("Del")},
    {"/cut", S(QKeySequence::Cut), N},
    {"/copy", S(QKeySequence::Copy), N},
    {"/paste", S(QKeySequence::Paste), N},
    {"/shiftpaste", T("Ctrl+Shift+V"), N},
    {"/grow", T("Ctrl+G"), N},
    {"/previous", T("Ctrl+Left"), N},
    {"/next", T("Ctrl+Right"), N},
    {"/above", T("Ctrl+Up"), N},
    {"/below", T("Ctrl+Down"), N},
    {"/selectall", S(QKeySequence::SelectAll), N},
    {"/zoomin", T("U"), N},
    {"/zoomout", T("D"), N},
    {"/resetdisplay", T("F5"), T("Ctrl+R")},
    {"/import", T("Ctrl+Shift+Alt+O"), N},
    {"/export", T("Ctrl+Shift+Alt+S"), N},
    {"/print", S(QKeySequence::Print), N},
    {"/appprefs", C(Qt::CTRL | Qt::Key_Comma), N},
    {"/applog", T("Ctrl+L"), N},
    {"/appclip", T("Ctrl+Alt+V"), N},
    {"/appquit", S(QKeySequence::Quit), N},
    {"/filenew", S(QKeySequence::New), N},
    {"/fileopen", S(QKeySequence::Open), N},
    {"/fileclose", T("Ctrl+E"), N},
    {"/filecloseall", T("Ctrl+Shift+E"), N},
    {"/filesave", S(QKeySequence::Save), N},
    {"/filesaveas", T("Ctrl+Shift+S"), N},
    {"/filesaveall", T("Ctrl+Alt+S"), N},
    {"/numberdec", T("0,d"), N},
    {"/numberhex", T("0,x"), N},
    {"/numbercmp", T("0,c"), N},
    {"/numberfit", T("0,0"), N},
    {"/browserviewdump", T("Ctrl+T"), N},
    {"/funccharselectpoint", T("1"), N},
    {"/funccharselectcontour", T("2"), N},
    {"/funccharselectgroup", T("3"), N},
    {"/funccharselectcharacter", T("4"), N},
    {"/funccharnew", S(QKeySequence::New), N},
    {"/funcchardup", T("Ctrl+Shift+C"), N},
    {"/funccharbkgswap", T("/"), N},
    {"/toolzoom", T("Ctrl+U"), S(QKeySequence::ZoomIn)},
    {"/toolscroll", T("Ctrl+ "), N},
    {"/toolmeasure", T("="), T("Enter")},
    {"/toolscale", T("S"), N},
    {"/toolscalei", T("Shift+S"), N},
    {"/toolrotate", T("R"), N},
    {"/toolaffine", T("A"), N},
    {"/toolitalic", S(QKeySequence::Italic), N},
    {"/toolfold", T("F"), N},
    {"/toolhl", T("H,L"), N},
    {"/toolcn", T("C,N"), N},
    {"/tooltdiscon", T("T,D"), N},
    {"/toolxdiscon", T("X,D"), N},
    {"/toolidiscon", T("I,D"), N},
    {"/toolimprove", T("$"), N},
    {"/toolround", T("O"), N},
    {"/toolstemadjust", S(QKeySequence::Bold), N},
    {"/toolsenseofrotation", T("."), N},
    {"/toolsequenceofpoints", T(":"), N},
    {"/toolmerge", T("M"), N},
    {"/toolinterpolate", T("%"), N},
    {"/toolhinting", T("!"), N},
    {"/toolreview", T("?"), N},
    {"/toolconstruct", T("K"), N},
    {"/toolquickmode", T("Q"), N},
    {"/tooldigitize", T("^"), N},
    {"/toolshift", T("<"), N},
    {"/toolshiftsmooth", T(">"), N},
    {"/toolgrid", T("#"), N},
    {"/toolguidelines", T("|"), N},
    {"/toolgladjust", T("G"), N},
    {"/toolbackground", T("B"), N},
    {"/toolchannelize", T("C,H"), N},
    {"/toolcrop", T("C,R"), N},
    {"/tooltrace", T("T,R"), N},
    {"/toolutil", T("X,U"), N},
    {"/toollabel", T("X,L"), N},
    {"/optimage", T(",,I"), N},
    {"/optoutline", T(",,O"), N},
    {"/optpoints", T(",,P"), N},
    {"/optindices", T(",,N"), N},
    {"/optindicnt", T(",,M"), N},
    {"/optbaseline", T(",,0"), N},
    {"/opthheaascdsc", T(",,1"), N},
    {"/opttypoascdsc", T(",,2"), N},
    {"/optwinascdsc", T(",,3"), N},
    {"/optinflections", T(",,S"), N},
    {"/optflatcurves", T(",,L"), N},
    {"/optstemsh", T(",,H"), N},
    {"/optstemsv", T(",,V"), N},
    {"/optstemsd", T(",,D"), N},
    {"/optstemsc", T(",,C"), N},
    {"/opthints", T(",,9"), N},
    {"/optguidelinesh", T(",,X"), N},
    {"/optguidelinesv", T(",,Y"), N},
    {"/optemsquare", T(",,E"), N},
    {"/optgrid", T(",,G"), N},
    {"/optguidelinesc", T(",,Z"), N},
    {"/opttargetimage", T(",,T"), N},
    {"/opttargetoutline", T(",,U"), N},
    {"/optbackground", T(",,B"), N},
    {"/optwindingfill", T(",,F"), N},
    {"/secondary", T("+"), N},
    {"/osxwindowclose", T("Ctrl+W"), N},
};

// The space matters: Ctrl+; followed by X is joined as Ctrl+;; X, where the first semicolon with a
// space after it is the separator and not the key. Stored texts hold this separator, so changing
// it would break saved lists.
const QLatin1String kSeparator("; ");

} // namespace

QZYVShortcutSettings &QZYVShortcutSettings::setDefaults()
{
    // Appends without clearing, so it is meant for a new object; on a filled one the lists would
    // grow. /delete gets two sequences, /undo one.
    for (uint i = 1; i <= LastEntry; ++i) {
        for (const Default &d : {kEntries[i].first, kEntries[i].second})
            if (d.isSet())
                entries[i].append(d.sequence());
    }
    return *this;
}

bool QZYVShortcutSettings::operator==(const QZYVShortcutSettings &other) const
{
    // Order within an entry counts: the same two sequences swapped make the tables differ.
    for (uint i = 1; i <= LastEntry; ++i)
        if (entries[i] != other.entries[i])
            return false;
    return true;
}

QString QZYVShortcutSettings::keyName(uint index)
{
    // Row 0 has a null key and numbers above LastEntry are out of range, so both give a null
    // string.
    if (index == 0 || index > LastEntry)
        return QString();
    return QString::fromLatin1(kEntries[index].key);
}

void QZYVShortcutSettings::transfer(const QString &prefix, bool write)
{
    for (uint i = 1; i <= LastEntry; ++i) {
        const QString key = prefix + QLatin1String(kEntries[i].key);
        // When reading, the entry's present text serves as the default for a key missing from the
        // store. A stored empty text is different: it leaves the entry with no shortcut.
        const QString text = joinSequences(entries[i], false);
        if (write)
            settingsStore.setValue(key, text);
        else
            entries[i] = splitSequences(settingsStore.value(key, text).toString());
    }
}

QString QZYVShortcutSettings::joinSequences(const QList<QKeySequence> &list, bool native)
{
    const QKeySequence::SequenceFormat format =
        native ? QKeySequence::NativeText : QKeySequence::PortableText;
    QString out;
    for (int i = 0; i < list.size(); ++i) {
        const QString text = list.at(i).toString(format);
        // A standard key can have no binding on the platform; its empty sequence adds nothing.
        if (text.isEmpty())
            continue;
        if (i > 0)
            out += kSeparator;
        out += text;
    }
    return out;
}

QList<QKeySequence> QZYVShortcutSettings::splitSequences(const QString &text)
{
    QList<QKeySequence> list;
    const QStringList parts = text.split(kSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    // Splitting an empty text gives one empty part; skipping it yields an empty list and not a
    // list with an empty sequence.
    for (const QString &part : parts)
        if (!part.isEmpty())
            list.append(QKeySequence(part, QKeySequence::NativeText));
    return list;
}

void QZYVShortcutSettings::dumpActionWidgets(QAction *action)
{
    if (!action)
        return;
    const QList<QWidget *> widgets = action->associatedWidgets();
    // The byte arrays from toLatin1 live until the end of the full call, so their constData
    // pointers hold while printf reads them.
    std::printf("QAction \"%s\" (%s) added to %d widgets:\n",
                action->text().toLatin1().constData(),
                joinSequences(action->shortcuts(), false).toLatin1().constData(),
                int(widgets.size()));
    for (QWidget *w : widgets)
        dumpWidget(w);
    if (QWidget *parent = action->parentWidget()) {
        // No line break here: dumpWidget starts with a space and ends the line.
        std::printf("parent widget:");
        dumpWidget(parent);
    }
    std::fflush(stdout);
}

void QZYVShortcutSettings::dumpWidget(QWidget *widget)
{
    if (!widget)
        return;
    const QString name = widget->objectName();
    const QString title = widget->windowTitle();
    std::printf(" %s \"%s\" \"%s\"\n", widget->metaObject()->className(),
                name.isEmpty() ? "<no_object_name>" : name.toLatin1().constData(),
                title.isEmpty() ? "<no_window_title>" : title.toLatin1().constData());
    // Flushed so that the text appears at once even when stdout goes to a file or pipe.
    std::fflush(stdout);
}
