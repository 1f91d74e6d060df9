// Matching one line against a compiled expression with a search session's
// rules (AND terms in sequence, the blank of line-by-line loading) and its
// scratch line. The matching itself, matchLineText (search/searchexpr.h),
// takes its scratch line from the caller, so that the threads of a pass can
// share it.
#pragma once

#include <cstdint>

#include "search/searchsession.h"

// True when line (with its flag word) matches expr folded by foldTable; the
// first hit's offset and span from startOffset, and the terms that matched,
// go to the out parameters that are not null. A term of unknown kind shows
// an internal error on the status line and matches nothing.
bool matchSessionLine(SearchSession& session, const char* line, uint32_t flagWord, const SearchExpr& expr,
                      const CharMap& foldTable, int32_t* outOffset, int32_t* outSpan, int32_t startOffset,
                      uint64_t* outTermBits);
// True when the file name matches the compiled path mask (or there is none).
bool matchesSessionPathMask(SearchSession& session, const char* fileName);
// The lines of block end in the blank of line-by-line loading unless it was
// loaded whole: sets the session's lineEndBlankAdded.
void setSessionLineOrigin(SearchSession& session, const TextBlock* block);
