// Codes, glyph ids and entries of the code-to-glyph lists, their orderings
// and their text forms.
#include "fontfiles/codes/ucl_list.h"

#include <cstdio>
#include <cstring>

namespace {

// Sets, reads, compares and prints the typed values that make up an entry: a code and a glyph id.
// The type tells which value member counts; the setters write both together, and the getters check
// the type and return a neutral value on a mismatch. The orderings build on each other, from type
// to value to variant, and the entry orderings chain the code and glyph comparisons. Names are
// kept as pointers, so their text must live as long as the codes and glyph ids that use it.
const char *const kTypeNames[4] = {"UCLNumType", "UCLVarType", "UCLNamType", "UCLNoType"};

int compare_u32(uint32_t a, uint32_t b)
{
    // Compares instead of subtracting, since a difference of 32-bit values may not fit an int:
    // 0xFFFFFFFF against 0 gives 1.
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compare_names(const char *a, const char *b)
{
    // A null name sorts before any text, and two nulls are equal: null against "A" gives 0 - 1 =
    // -1.
    if (!a || !b)
        return (a != nullptr) - (b != nullptr);
    return std::strcmp(a, b);
}

// Null before anything.
int compare_null(const void *a, const void *b)
{
    return (a != nullptr) - (b != nullptr);
}

}  // namespace

// ---- Codes ----

UCLCode *uclCodeInit(UCLCode *code, int32_t type)
{
    if (!code)
        return nullptr;
    switch (type) {
    case UCLNumType:
        code->type = UCLNumType;
        code->value.num = 0;
        break;
    case UCLVarType:
        code->type = UCLVarType;
        code->value.num = 0;
        code->variant = 0;
        break;
    case UCLNamType:
        code->type = UCLNamType;
        code->value.name = nullptr;
        break;
    // Any other type value is stored as UCLNoType, so an initialised code always has one of the
    // four known types.
    default:
        code->type = UCLNoType;
        code->value.name = nullptr;
        code->value.num = 0;
        code->variant = 0;
        break;
    }
    return code;
}

void uclCodeSetNum(UCLCode *code, uint32_t number)
{
    if (!code)
        return;
    code->type = UCLNumType;
    code->value.num = number;
    code->variant = 0;
}

void uclCodeSetVar(UCLCode *code, uint32_t number, uint32_t variant)
{
    if (!code)
        return;
    code->type = UCLVarType;
    code->value.num = number;
    code->variant = variant;
}

// Leaves the variant as it was. That has no effect here, because the variant is read only for
// UCLVarType.
void uclCodeSetName(UCLCode *code, const char *name)
{
    if (!code)
        return;
    code->type = UCLNamType;
    code->value.name = name;
}

void uclCodeCopy(UCLCode *destination, const UCLCode *source)
{
    if (!destination)
        return;
    if (source)
        *destination = *source;
    else
        uclCodeInit(destination, UCLNoType);
}

int32_t uclCodeGetType(const UCLCode *code)
{
    return code ? code->type : UCLNoType;
}

// Returns 0 for a null, named or unencoded code as well as for the number 0, so the type must be
// checked to tell them apart.
uint32_t uclCodeGetValue(const UCLCode *code)
{
    return code && uclCodeTypeIsNumeric(code->type) ? code->value.num : 0;
}

uint32_t uclCodeGetVariant(const UCLCode *code)
{
    return code && code->type == UCLVarType ? code->variant : 0;
}

const char *uclCodeGetName(const UCLCode *code)
{
    return code && code->type == UCLNamType ? code->value.name : nullptr;
}

int32_t uclCodeTypeIsNumeric(int32_t type)
{
    return type == UCLNumType || type == UCLVarType ? 1 : 0;
}

int32_t uclValidCodeType(int32_t type)
{
    return type >= UCLNumType && type <= UCLNoType ? type : UCLNoType;
}

// ---- Glyph ids ----

UCLGid *uclGidInit(UCLGid *gid, int32_t type)
{
    if (!gid)
        return nullptr;
    if (type == UCLNamType) {
        gid->type = UCLNamType;
        gid->value.name = nullptr;
        return gid;
    }
    // Glyph ids have no variant form, so UCLVarType also ends as UCLNoType.
    gid->type = type == UCLNumType ? UCLNumType : UCLNoType;
    gid->value.name = nullptr;
    // A numeric glyph id also starts as UCL_NO_GLYPH, since 0 would be an ordinary index.
    gid->value.num = UCL_NO_GLYPH;
    return gid;
}

void uclGidSetNum(UCLGid *gid, uint32_t index)
{
    if (!gid)
        return;
    gid->type = UCLNumType;
    gid->value.num = index;
}

void uclGidSetName(UCLGid *gid, const char *name)
{
    if (!gid)
        return;
    gid->type = UCLNamType;
    gid->value.name = name;
}

int32_t uclGidGetType(const UCLGid *gid)
{
    return gid ? gid->type : UCLNoType;
}

uint32_t uclGidGetNum(const UCLGid *gid)
{
    return gid && gid->type == UCLNumType ? gid->value.num : UCL_NO_GLYPH;
}

const char *uclGidGetName(const UCLGid *gid)
{
    return gid && gid->type == UCLNamType ? gid->value.name : nullptr;
}

int32_t uclValidGidType(int32_t type)
{
    return type == UCLNumType || type == UCLNamType ? type : UCLNoType;
}

const char *uclTypeName(int32_t type)
{
    // The clamp keeps the index inside the four names: a type of 9 prints as UCLNoType.
    return kTypeNames[uclValidCodeType(type)];
}

// Glyph 65 becomes "   65 = 0x00000041". Longer text is cut to the buffer and still terminated.
char *uclGidFormat(char *buffer, std::size_t size, const UCLGid *gid)
{
    if (!buffer || size == 0)
        return buffer;
    if (!gid)
        std::snprintf(buffer, size, "invalid type %d", UCLNoType);
    else if (gid->type == UCLNumType)
        std::snprintf(buffer, size, "%5lu = 0x%08lx", static_cast<unsigned long>(gid->value.num),
                      static_cast<unsigned long>(gid->value.num));
    else if (gid->type == UCLNamType)
        std::snprintf(buffer, size, "%s", gid->value.name ? gid->value.name : "(null)");
    else
        std::snprintf(buffer, size, "invalid type %d", gid->type);
    return buffer;
}

// Puts the hexadecimal form first, unlike uclGidFormat: code 65 becomes "0x00000041 =    65".
// Returning the buffer lets the call stand directly among printf arguments.
char *uclCodeFormat(char *buffer, std::size_t size, const UCLCode *code)
{
    if (!buffer || size == 0)
        return buffer;
    int32_t type = code ? code->type : UCLNoType;
    if (type == UCLNumType)
        std::snprintf(buffer, size, "0x%08lx = %5lu", static_cast<unsigned long>(code->value.num),
                      static_cast<unsigned long>(code->value.num));
    else if (type == UCLVarType)
        std::snprintf(buffer, size, "0x%08lx, 0x%08lx", static_cast<unsigned long>(code->value.num),
                      static_cast<unsigned long>(code->variant));
    else if (type == UCLNamType)
        std::snprintf(buffer, size, "%s", code->value.name ? code->value.name : "(null)");
    else
        std::snprintf(buffer, size, "type %d unencoded", type);
    return buffer;
}

// ---- Orderings ----

int uclCodeCompareType(const UCLCode *a, const UCLCode *b)
{
    if (!a || !b)
        return compare_null(a, b);
    // Types rank in the order of kTypeNames, so UCLNoType comes last. uclMergeByGid relies on this
    // to gather dropped entries at the end.
    return compare_u32(static_cast<uint32_t>(a->type), static_cast<uint32_t>(b->type));
}

int uclCodeCompareValue(const UCLCode *a, const UCLCode *b)
{
    int c = uclCodeCompareType(a, b);
    // With equal types, a null a means that b is null too. Past this line both pointers can be
    // read.
    if (c || !a)
        return c;
    if (uclCodeTypeIsNumeric(a->type))
        return compare_u32(a->value.num, b->value.num);
    if (a->type == UCLNamType)
        return compare_names(a->value.name, b->value.name);
    // Two codes without a type are equal, whatever their value fields hold.
    return 0;
}

// Looks at type and variant only, so codes with different numbers can compare as equal here.
int uclCodeCompareVariant(const UCLCode *a, const UCLCode *b)
{
    int c = uclCodeCompareType(a, b);
    if (c || !a)
        return c;
    return a->type == UCLVarType ? compare_u32(a->variant, b->variant) : 0;
}

// Full order of codes. Number 5 with variant 1 and number 5 with variant 2 tie in
// uclCodeCompareValue, and the variant then gives -1.
int uclCodeCompare(const UCLCode *a, const UCLCode *b)
{
    int c = uclCodeCompareValue(a, b);
    if (c || !a || a->type != UCLVarType)
        return c;
    return compare_u32(a->variant, b->variant);
}

int uclGidCompareType(const UCLGid *a, const UCLGid *b)
{
    if (!a || !b)
        return compare_null(a, b);
    return compare_u32(static_cast<uint32_t>(a->type), static_cast<uint32_t>(b->type));
}

int uclGidCompare(const UCLGid *a, const UCLGid *b)
{
    int c = uclGidCompareType(a, b);
    if (c || !a)
        return c;
    if (a->type == UCLNumType)
        return compare_u32(a->value.num, b->value.num);
    if (a->type == UCLNamType)
        return compare_names(a->value.name, b->value.name);
    return 0;
}

// Returns 0 only if code and glyph both match, so a unique sort keeps one code mapped to two
// glyphs as two entries.
int uclEntryCompare(const UCLEntry *a, const UCLEntry *b)
{
    if (!a || !b)
        return compare_null(a, b);
    int c = uclCodeCompare(&a->code, &b->code);
    return c ? c : uclGidCompare(&a->gid, &b->gid);
}

// Places all entries of one glyph next to each other, ordered by code. uclMergeByGid and
// uclSetGidCodes depend on such runs.
int uclEntryCompareByGid(const UCLEntry *a, const UCLEntry *b)
{
    if (!a || !b)
        return compare_null(a, b);
    int c = uclGidCompare(&a->gid, &b->gid);
    return c ? c : uclCodeCompare(&a->code, &b->code);
}

// ---- Entries ----

UCLCode *uclEntryCode(UCLEntry *entry)
{
    // Passing null through lets uclGetCode hand on an index that uclGetEntry rejected.
    return entry ? &entry->code : nullptr;
}

UCLGid *uclEntryGid(UCLEntry *entry)
{
    return entry ? &entry->gid : nullptr;
}

void uclEntrySetCode(UCLEntry *entry, const UCLCode *code)
{
    if (entry)
        uclCodeCopy(&entry->code, code);
}

void uclEntrySetGid(UCLEntry *entry, const UCLGid *gid)
{
    if (!entry)
        return;
    if (gid) {
        entry->gid.type = gid->type;
        entry->gid.value = gid->value;
    } else {
        uclGidInit(&entry->gid, UCLNoType);
    }
}
