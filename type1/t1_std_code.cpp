// StandardEncoding code of a glyph name, for seac components.
#include <algorithm>
#include <array>
#include <cstring>

#include "type1/t1_font.h"

namespace {

// Maps a glyph name to its code by binary search over pointers into a constant table that is laid
// out in code order. The first lookup builds a name-ordered view of that table, and later lookups
// share it and only read it. The sort and the search both rely on the byte order of strcmp, so a
// change of ordering in one must be made in the other. A null or absent name gives -1.
struct Named {
    int16_t code;
    const char *name;
};

// The 149 named codes of StandardEncoding; every other code is .notdef.
const Named kStandard[] = {
    {32, "space"}, {33, "exclam"}, {34, "quotedbl"}, {35, "numbersign"}, {36, "dollar"},
    {37, "percent"}, {38, "ampersand"}, {39, "quoteright"}, {40, "parenleft"},
    {41, "parenright"}, {42, "asterisk"}, {43, "plus"}, {44, "comma"}, {45, "hyphen"},
    {46, "period"}, {47, "slash"}, {48, "zero"}, {49, "one"}, {50, "two"}, {51, "three"},
    {52, "four"}, {53, "five"}, {54, "six"}, {55, "seven"}, {56, "eight"}, {57, "nine"},
    {58, "colon"}, {59, "semicolon"}, {60, "less"}, {61, "equal"}, {62, "greater"},
    {63, "question"}, {64, "at"}, {65, "A"}, {66, "B"}, {67, "C"}, {68, "D"}, {69, "E"},
    {70, "F"}, {71, "G"}, {72, "H"}, {73, "I"}, {74, "J"}, {75, "K"}, {76, "L"}, {77, "M"},
    {78, "N"}, {79, "O"}, {80, "P"}, {81, "Q"}, {82, "R"}, {83, "S"}, {84, "T"}, {85, "U"},
    {86, "V"}, {87, "W"}, {88, "X"}, {89, "Y"}, {90, "Z"}, {91, "bracketleft"},
    {92, "backslash"}, {93, "bracketright"}, {94, "asciicircum"}, {95, "underscore"},
    {96, "quoteleft"}, {97, "a"}, {98, "b"}, {99, "c"}, {100, "d"}, {101, "e"}, {102, "f"},
    {103, "g"}, {104, "h"}, {105, "i"}, {106, "j"}, {107, "k"}, {108, "l"}, {109, "m"},
    {110, "n"}, {111, "o"}, {112, "p"}, {113, "q"}, {114, "r"}, {115, "s"}, {116, "t"},
    {117, "u"}, {118, "v"}, {119, "w"}, {120, "x"}, {121, "y"}, {122, "z"},
    {123, "braceleft"}, {124, "bar"}, {125, "braceright"}, {126, "asciitilde"},
    {161, "exclamdown"}, {162, "cent"}, {163, "sterling"}, {164, "fraction"}, {165, "yen"},
    {166, "florin"}, {167, "section"}, {168, "currency"}, {169, "quotesingle"},
    {170, "quotedblleft"}, {171, "guillemotleft"}, {172, "guilsinglleft"},
    {173, "guilsinglright"}, {174, "fi"}, {175, "fl"}, {177, "endash"}, {178, "dagger"},
    {179, "daggerdbl"}, {180, "periodcentered"}, {182, "paragraph"}, {183, "bullet"},
    {184, "quotesinglbase"}, {185, "quotedblbase"}, {186, "quotedblright"},
    {187, "guillemotright"}, {188, "ellipsis"}, {189, "perthousand"}, {191, "questiondown"},
    {193, "grave"}, {194, "acute"}, {195, "circumflex"}, {196, "tilde"}, {197, "macron"},
    {198, "breve"}, {199, "dotaccent"}, {200, "dieresis"}, {202, "ring"}, {203, "cedilla"},
    {205, "hungarumlaut"}, {206, "ogonek"}, {207, "caron"}, {208, "emdash"}, {225, "AE"},
    {227, "ordfeminine"}, {232, "Lslash"}, {233, "Oslash"}, {234, "OE"},
    {235, "ordmasculine"}, {241, "ae"}, {245, "dotlessi"}, {248, "lslash"}, {249, "oslash"},
    {250, "oe"}, {251, "germandbls"},
};

// Taken from the initializer, so a new row resizes the sorted array too.
const size_t kNamed = sizeof kStandard / sizeof kStandard[0];

bool name_less(const Named *a, const Named *b)
{
    // Byte order puts capitals before small letters, which keeps "Lslash" (232) and "lslash" (248)
    // apart.
    return std::strcmp(a->name, b->name) < 0;
}

// The table in name order, built once, for a binary search.  Every name
// occurs once, so the match is the code the table gives it.
const std::array<const Named *, kNamed> &by_name()
{
    // A local static is initialized once even when threads make the first call together. Its
    // pointers stay valid because kStandard lives as long as the program.
    static const std::array<const Named *, kNamed> sorted = [] {
        std::array<const Named *, kNamed> a{};
        for (size_t i = 0; i < kNamed; ++i)
            a[i] = &kStandard[i];
        // std::sort may reorder equal names, so a duplicate would make the code found depend on
        // where the search probes.
        std::sort(a.begin(), a.end(), name_less);
        return a;
    }();
    return sorted;
}

} // namespace

int16_t t1_std_code(const char *name)
{
    if (!name)
        return -1;
    const auto &sorted = by_name();
    // Entries that can still match lie in [lo, hi). With 149 names the first probe is index 74,
    // and at most 8 probes are needed.
    size_t lo = 0, hi = sorted.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        // A negative result means the probed entry sorts before the name, so mid and everything
        // below it drop out. Otherwise hi = mid suffices, since hi is exclusive.
        const int c = std::strcmp(sorted[mid]->name, name);
        if (c == 0)
            return sorted[mid]->code;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1; // also ".notdef", which the table does not hold
}
