#ifndef QZYVSHORTCUTSETTINGS_H
#define QZYVSHORTCUTSETTINGS_H

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QWidget;

// The key sequences of the framework's actions: entries 1 to 107, each a
// list stored as one text under its key name.  Entry 0 has no key and stays
// empty; it stands in for any index out of range.
class QZYVShortcutSettings
{
public:
    enum { EntryCount = 108, LastEntry = EntryCount - 1 };

    QZYVShortcutSettings() = default;

    QZYVShortcutSettings &setDefaults();
    bool operator==(const QZYVShortcutSettings &other) const;
    bool operator!=(const QZYVShortcutSettings &other) const { return !(*this == other); }

    void transfer(const QString &prefix, bool write);

    // The entry of an index, entry 0 above the last one.
    QList<QKeySequence> &entry(uint index) { return entries[index <= LastEntry ? index : 0]; }
    const QList<QKeySequence> &entry(uint index) const
    {
        return entries[index <= LastEntry ? index : 0];
    }
    // "/revert" for entry 1; empty for entry 0 and beyond the last.
    static QString keyName(uint index);

    // "; " between the texts; empty texts are left out.
    static QString joinSequences(const QList<QKeySequence> &list, bool native);
    static QList<QKeySequence> splitSequences(const QString &text);

    // Where an action is shown, on standard output.
    static void dumpActionWidgets(QAction *action);
    static void dumpWidget(QWidget *widget);

    QList<QKeySequence> entries[EntryCount];
};

#endif // QZYVSHORTCUTSETTINGS_H
