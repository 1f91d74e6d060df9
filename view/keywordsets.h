// The word tables of the built-in keyword sets: two sets per built-in
// language (C/C++, Java, SQL, CSS, JavaScript/HTML), the first coloured with
// letter 'c', the second with 'b'. Set 2n-2 and 2n-1 belong to language n.
#pragma once

#include <cstdint>

const int32_t BUILT_IN_KEYWORD_SETS = 10;

// Null-terminated word tables, by set.
extern const char* const* const builtInKeywordWords[BUILT_IN_KEYWORD_SETS];
