// Text helpers of the Type 1 reader: keyword and token search, the font
// matrix, path splitting and the name-list release.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "type1/t1_font.h"

// Searches and splits text in the caller's memory and keeps no state between calls. The keyword
// search takes explicit lengths and so works on binary data, while the token, matrix and path
// functions need NUL-terminated strings. The matrix reader finds its place with find_token and
// then scans the numbers. Matches are returned as pointers into the searched text, so they live
// only as long as it does. The name-list release stands apart and walks an owned heap structure
// from the leaves up.
const unsigned char *find_keyword(const unsigned char *data, int32_t data_length,
                                  const char *keyword, int32_t keyword_length)
{
    if (!data || !keyword || keyword_length <= 0)
        return nullptr;
    const unsigned char first = static_cast<unsigned char>(keyword[0]);
    // With 10 bytes and a keyword of 4, last is 6, so data[i + k] reaches index 9 at most.
    const int64_t last = int64_t(data_length) - keyword_length; // last possible start
    if (first == 0 || last < 0)
        return nullptr; // a NUL in the data never compares equal
    // Candidates are the places of the first byte; memchr finds them quickly.
    for (int64_t i = 0; i <= last; ++i) {
        // The count covers only starts up to last, so a hit leaves room for the whole keyword.
        const void *at = std::memchr(data + i, first, static_cast<size_t>(last - i + 1));
        if (!at)
            return nullptr;
        i = static_cast<const unsigned char *>(at) - data;
        int32_t k = 1;
        // Stops at a NUL in the data, as a string comparison would.
        while (k < keyword_length && data[i + k] == static_cast<unsigned char>(keyword[k]) &&
               data[i + k] != 0)
            ++k;
        if (k == keyword_length)
            return data + i;
    }
    return nullptr;
}

int find_token(const char *text, const char *token, const char **position)
{
    // Set before the checks, so an early return also leaves text in *position.
    if (position)
        *position = text;
    if (!text || !token || !token[0])
        return 0;
    size_t n = std::strlen(token);
    size_t len = std::strlen(text);
    // The character after the match must exist and not be the terminator.
    for (size_t i = 0; i + n < len; ++i) {
        // Text that ends in the token does not match: "/X" in "ab/X" would need 2 + 2 < 4.
        if (std::memcmp(text + i, token, n) == 0) {
            if (position)
                *position = text + i;
            return static_cast<int>(n);
        }
    }
    return 0;
}

int t1_read_fontmatrix(const unsigned char *buffer, double *a, double *b, double *c, double *d,
                       double *e, double *f)
{
    const char *text = reinterpret_cast<const char *>(buffer);
    const char *at = text;
    // 11 is the length of "/FontMatrix", so this tests for a match.
    if (!text || find_token(text, "/FontMatrix", &at) != 11)
        return T1_MATRIX_NO_TOKEN;
    const char *open = nullptr;
    // The window counts from the slash; the token uses 11 of the 20 characters, so the bracket
    // must be among the next 9.
    for (int i = 0; i < 20 && at[i]; ++i) {
        if (at[i] == '[') {
            open = at + i;
            break;
        }
    }
    if (!open)
        return T1_MATRIX_NO_BRACKET;
    // On a short read, the numbers converted before the failure are already stored in the outputs.
    if (std::sscanf(open + 1, "%lf %lf %lf %lf %lf %lf", a, b, c, d, e, f) < 6)
        return T1_MATRIX_TOO_FEW;
    return 0;
}

void split_path(int style, const char *path, char *directory, char *name, char *extension)
{
    directory[0] = name[0] = extension[0] = 0;
    if (!path)
        return;
    // Without this case ".." would split into name "." and extension ".".
    if (std::strcmp(path, ".") == 0 || std::strcmp(path, "..") == 0) {
        std::strcpy(directory, path);
        return;
    }
    char sep = style == 1 ? '\\' : style == 2 ? ':' : '/';
    const char *last_sep = std::strrchr(path, sep);
    const char *base = last_sep ? last_sep + 1 : path;
    // Searching from base keeps a dot in a directory out of it: "a.b/font" has no extension.
    const char *dot = std::strrchr(base, '.');
    // Includes the separator: "fonts/a.b.pfb" gives "fonts/", "a.b" and ".pfb".
    size_t dir_len = static_cast<size_t>(base - path);
    std::memcpy(directory, path, dir_len);
    directory[dir_len] = 0;
    if (dot) {
        size_t name_len = static_cast<size_t>(dot - base);
        std::memcpy(name, base, name_len);
        name[name_len] = 0;
        std::strcpy(extension, dot);
    } else {
        std::strcpy(name, base);
    }
}

t1_name_list **free_name_list(t1_name_list **list)
{
    if (!list || !*list)
        return nullptr;
    t1_name_list *l = *list;
    if (l->sub) {
        if (l->sub->items) {
            // Each block goes before the array holding its pointer, and the array before sub.
            for (int32_t i = 0; i < l->sub->item_count; ++i)
                std::free(l->sub->items[i].block);
            std::free(l->sub->items);
        }
        std::free(l->sub);
    }
    std::free(l->block2);
    std::free(l->block);
    std::free(l);
    *list = nullptr;
    return list;
}
