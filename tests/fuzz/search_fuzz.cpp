// Fuzz target: compiling a find or path mask (View::compileSearch,
// View::compileExpression) and matching lines with it (View::matchLine,
// View::matchesPathMask). The first byte picks the view's switches and the
// code page, the second the offset a match starts from; the bytes up to the
// first LF are the mask, every further line is matched. A compiled mask stays
// within its term limits; a match lies inside the line; matching is the same
// when repeated; the signature prefilter never refuses a line that the
// matcher accepts without it; and the fast path of a search pass
// (FastSearch), where it takes the expression, finds exactly the lines of a
// block that the view's matcher finds, with the same offsets.
#include <cstring>
#include <memory>
#include <vector>

#include "app/surroundings.h"
#include "setup/setupdialog.h"
#include "fuzz/fuzz_support.h"
#include "search/codepage.h"
#include "search/fastsearch.h"
#include "search/searchexpr.h"
#include "settings/optiontable.h"
#include "text/textblock.h"
#include "view/view.h"

namespace {

void checkExpression(const SearchExpr& expr, const char* what) {
  FUZZ_CHECK(expr.termCount <= SEARCH_TERMS_USED, "%s: %u terms", what, expr.termCount);
  for (uint32_t i = 0; i < SEARCH_TERM_SLOTS; i++)
    FUZZ_CHECK(strnlen(expr.terms[i], SEARCH_TERM_SIZE) <= (size_t)SEARCH_TERM_CHARS, "%s: term %u too long", what,
               i);
  for (uint32_t i = 0; i < expr.termCount; i++) {
    uint8_t kind = expr.kindOf(i);
    FUZZ_CHECK(kind >= TERM_AND && kind <= TERM_NOT, "%s: term %u of kind %u", what, i, kind);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  silenceOutput();
  static bool once = ((void)vlConfig.init(), true);
  (void)once;
  uint8_t switches = data[0];
  int32_t startOffset = data[1] & 31;
  LineList lines = splitLines(data + 2, size - 2);
  std::string mask = lines.empty() ? "" : lines[0];

  initSearchCharClasses(switches & 0x40 ? 1250 : 1252);
  static SetupDialogEntry setupDoor;
  static ProgramSurroundings surroundings(setupDoor);   // what the views ask of the program
  std::unique_ptr<View> view(new View(surroundings));
  view->search.searchSequence = switches & 1;
  view->search.state.findExpr.caseSensitive = (switches >> 1) & 1;
  view->search.accentSensitive = (switches >> 2) & 1;
  view->search.punctSensitive = (switches >> 3) & 1;
  view->search.allowOperators = (switches & 0x10) ? 0 : 1;
  view->search.lineEndBlankAdded = (switches & 0x20) ? 0 : 1;
  copyString(view->search.state.findExpr.maskText, mask.c_str(), SEARCH_MASK_SIZE);
  if (switches & 0x80) copyString(view->search.state.pathMask, mask.c_str(), PATH_MASK_CHARS + 1);
  view->compileSearch(true);
  checkExpression(view->search.state.findExpr, "find mask");
  checkExpression(view->search.state.pathExpr, "path mask");

  // The whole mask, beyond what the mask field holds, in both modes.
  SearchExpr longFind, longPath;
  memset(&longFind, 0, sizeof(longFind));
  memset(&longPath, 0, sizeof(longPath));
  view->compileExpression(mask.c_str(), false, &longFind, view->search.wordFold);
  view->compileExpression(mask.c_str(), true, &longPath, view->search.pathFold);
  checkExpression(longFind, "long find mask");
  checkExpression(longPath, "long path mask");

  const SearchExpr& expr = view->search.state.findExpr;
  for (size_t i = 1; i < lines.size(); i++) {
    const char* line = lines[i].c_str();
    size_t visible = lines[i].size() < (size_t)SESSION_SCRATCH_SIZE - 1 ? lines[i].size() : SESSION_SCRATCH_SIZE - 1;
    int32_t offset = -3, span = -3;
    uint64_t bits = 0;
    bool plain = view->matchLine(line, 0, expr, view->search.wordFold, &offset, &span, startOffset, &bits);
    if (plain && offset != -3) {
      FUZZ_CHECK(offset >= 0 && span > 0 && (size_t)offset + (size_t)span <= visible,
                 "hit %d+%d outside line %zu of %zu characters", offset, span, i, lines[i].size());
    }
    int32_t again = -3, againSpan = -3;
    bool repeated = view->matchLine(line, 0, expr, view->search.wordFold, &again, &againSpan, startOffset, nullptr);
    FUZZ_CHECK(repeated == plain && again == offset && againSpan == span, "line %zu matched differently twice", i);
    uint32_t flagWord = getClassSignature(line) | (uint32_t)(switches & LINE_KIND_MASK);
    bool filtered = view->matchLine(line, flagWord, expr, view->search.wordFold, nullptr, nullptr, startOffset, nullptr);
    FUZZ_CHECK(!plain || filtered, "the prefilter refused line %zu \"%s\" for mask \"%s\"", i,
               shown(lines[i]).c_str(), shown(mask).c_str());
    view->matchLine(line, 0, longFind, view->search.wordFold, nullptr, nullptr, 0, nullptr);
    view->matchesPathMask(line);
  }

  // The fast path over the same lines as one block.
  FastSearch fast;
  if (!fast.prepare(expr, view->search.wordFold, view->search.searchSequence != 0)) return 0;
  TextBlock block(nullptr);
  FUZZ_CHECK(block.openForAdding() == 0, "openForAdding failed");
  for (size_t i = 1; i < lines.size() && i <= SCAN_SEGMENT_LINES; i++)
    if (block.addText(lines[i].c_str(), true) != 0) return 0;   // a text the block refuses is no case here
  FUZZ_CHECK(block.close() == 0, "close failed");
  view->setLineOrigin(&block);
  std::vector<uint32_t> expected;
  std::vector<char> scratch(MATCH_SCRATCH_SIZE);
  for (uint32_t j = 0; j < block.lineCount; j++) {
    const char* line = block.getLine(j);
    int32_t offset = -3, span = -3, fastOffset = -3, fastSpan = -3;
    bool viewMatch = view->matchLine(line, 0, expr, view->search.wordFold, &offset, &span, 0, nullptr);
    bool fastMatch = fast.matchLine(line, 0, view->search.lineEndBlankAdded != 0, &fastOffset, &fastSpan, scratch.data());
    FUZZ_CHECK(viewMatch == fastMatch && offset == fastOffset && span == fastSpan,
               "line %u \"%s\": the view says %d %d+%d, the fast path %d %d+%d (mask \"%s\")", j,
               shown(line).c_str(), (int)viewMatch, offset, span, (int)fastMatch, fastOffset, fastSpan,
               shown(mask).c_str());
    if (viewMatch) expected.push_back(j);
  }
  std::vector<uint32_t> hits(block.lineCount + 1);
  uint32_t found = fast.findHits(block, 0, block.lineCount, hits.data(), scratch.data());
  hits.resize(found);
  FUZZ_CHECK(hits == expected, "the fast path found %u lines, the matcher %zu (mask \"%s\")", found, expected.size(),
             shown(mask).c_str());
  return 0;
}
