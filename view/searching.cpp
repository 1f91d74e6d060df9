// The View's part of searching: compiling its masks, matching a line, the
// path selection and the search passes. Each method is the view's name for
// an operation of its search session (search/searchsession.h), which does
// the work on the session's record alone; what a pass asks of the window
// comes back through the session's host (view/viewhost.h).
#include "view/view.h"

#include "search/compile.h"
#include "search/matchline.h"
#include "search/pathselection.h"
#include "search/searchpass.h"

// ---- compiling ----------------------------------------------------------------

void View::compileSearch(bool verbose) { compileSessionMasks(search, verbose); }

void View::compileExpression(const char* text, bool pathMode, SearchExpr* expr, const CharMap& foldTable) {
  compileSessionMask(search, text, pathMode, expr, foldTable);
}

void View::reportSearchSyntaxError(const char* message, const char* rest) {
  reportSessionSyntaxError(search, message, rest);
}

// ---- matching -------------------------------------------------------------------

bool View::matchLine(const char* line, uint32_t flagWord, const SearchExpr& expr, const CharMap& foldTable,
                     int32_t* outOffset, int32_t* outSpan, int32_t startOffset, uint64_t* outTermBits) {
  return matchSessionLine(search, line, flagWord, expr, foldTable, outOffset, outSpan, startOffset, outTermBits);
}

bool View::matchesPathMask(const char* fileName) { return matchesSessionPathMask(search, fileName); }

void View::setLineOrigin(const TextBlock* block) { setSessionLineOrigin(search, block); }

// ---- the path selection -----------------------------------------------------------

int View::buildPathSelection(bool recompile) { return buildSessionPathSelection(search, recompile); }

int32_t View::fsmnext(int32_t n) { return nextSelectedText(search, n); }

int32_t View::fsmprev(int32_t n) { return previousSelectedText(search, n); }

bool View::isPathSelected(int32_t i) { return isTextSelected(search, i); }

// ---- search passes ------------------------------------------------------------------

void View::runSearchPass(bool noAbort) { runSessionSearchPass(search, noAbort); }

void View::setCurrentHitLine(int32_t line) { setSessionCurrentHit(search, line); }

void View::scrollToFirstSelectedFile(bool redrawAfter) { scrollToFirstSelectedText(search, redrawAfter); }

void View::getVisibleLineRange(int32_t* outFirst, int32_t* outLast) {
  int32_t count = getLineCount(0);
  int32_t lastLine = count > 0 ? count - 1 : 0;
  int32_t last = search.state.topLine + rows;
  *outFirst = search.state.topLine;
  *outLast = last < lastLine ? last : lastLine;
}
