#ifndef QZYVSMFDATA_H
#define QZYVSMFDATA_H

#include "fontfiles/strokes/smf_file.h"
#include "fontfiles/codes/ucl_list.h"
#include "model/strokes/qzyvsmfsettings.h"
#include "model/nodes/zyvselection.h"

#include <QObject>
#include <QString>

#include <cstdint>

// The program's one holder of the selected stroke/element file pair: the
// tool's settings, the files opened on demand, their characters as code
// lists and the character of a code.
class QZYVSmfData : public QObject
{
    Q_OBJECT

public:
    QZYVSmfData() = default;
    ~QZYVSmfData() override;

    // The single instance, alive from start-up to exit.
    static QZYVSmfData &instance();

    bool readSettings();
    bool open(const char *elementPath, const char *strokePath);
    void close();
    bool openFromSettings();
    bool isOpen(bool openNow);
    bool isActive();
    QString description(int sortFlags);

    // Code and glyph id both the character code.
    void fillElementCodes(UCLList *list, int sortFlags);
    // Code the element number, glyph id the character code that uses it.
    void fillElementGlyphs(UCLList *list, const zyvselection<unsigned int> &elements,
                           int sortFlags);
    void neighbourCodes(int code, int *previous, int *next);
    // Owned by the caller; null when there is none.
    smf_char *loadCharacter(int code);

    typedef int (*CharacterFunction)(void *context, int32_t code);
    typedef int (*ElementRefFunction)(void *context, int32_t code, int32_t element);
    // Walk the element table in order, stopping at the first non-zero answer.
    static int forEachCharacter(const smf_data *smf, void *context, CharacterFunction function);
    static int forEachElementRef(const smf_data *smf, void *context, ElementRefFunction function);

    smf_data *smfFiles = nullptr;
    QZYVSmfSettings settings;
    int32_t preferredElement = -1;

signals:
    void prefsChanged();

public slots:
    void checkPrefs();

private:
    void fillEntries(UCLList *list, uint32_t count, int sortFlags,
                     const zyvselection<unsigned int> *elements);
};

#endif // QZYVSMFDATA_H
