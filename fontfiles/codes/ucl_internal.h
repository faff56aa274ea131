// The code-to-glyph lists' arrays as dynamic-array views, shared by the
// list, search and code-list files.
#pragma once

#include "fontfiles/codes/ucl_list.h"
#include "outline/dyna.h"

// qsort/bsearch forms of the orderings.
int ucl_entry_cmp(const void *a, const void *b);
int ucl_entry_gid_cmp(const void *a, const void *b);
int ucl_entry_code_value_cmp(const void *a, const void *b);  // codes only
int ucl_entry_gid_only_cmp(const void *a, const void *b);    // glyph ids only
int ucl_code_value_cmp(const void *a, const void *b);

// A view of the list's entries ordered by compare; new entries start as
// code type 3 and glyph index -1.
dyna *ucl_entries_view(const UCLList *list, dyna_compare_fn compare, dyna *view);
// Writes a view's count and data back; false when the count does not fit.
bool ucl_entries_store(UCLList *list, const dyna *view);

// Nested-array accessor of a UCLCodeList (index 0: its codes).
dyna *ucl_code_list_access(void *element, dyna_size_t index, dyna *view, int flags);

// dyna status to the lists' own: 0, 1 out of memory, 3 other failure.
int32_t ucl_status(int dyna_status);
