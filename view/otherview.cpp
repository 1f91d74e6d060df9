// Showing the text under the mouse in another view at the same line. The
// other view may show other texts, so the text is found there by its name
// (TextStore::findBestNameMatch): the one sharing the most trailing path
// components, preferring the other view's path selection.
//
// The line under the mouse is found as the jumps find it: the text row under
// the mouse plus the top line (in a filter mode, the store line of the
// filtered line's text). The other view is then moved by showFileLine, which
// counts from a text's header line, so the offset handed to it is one less
// than the line's distance from the first line of its text: the other view
// lands on the same line of its text, also on a text's first and last line.
#include <cstring>

#include "lib/result.h"
#include "search/namematch.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/inputstate.h"
#include "view/view.h"

int View::showFileInOtherView() {
  if (!hover.currentFile[0]) {
    showStatusf("no current file active for reference.");
    return RESULT_MISSING_INPUT;
  }
  const char* slash = strrchr(hover.currentFile, '\\');
  const char* name = slash ? slash + 1 : hover.currentFile;

  if (lineHeight <= 0) return SHOW_FILE_NO_SOURCE_LINE;
  int32_t sourceLine = clampLine(search.state.topLine + (hover.lastMouseY - textTop) / lineHeight);
  TextBlock* sourceBlock = blockOfShownLine(&sourceLine);
  if (!sourceBlock) return SHOW_FILE_NO_SOURCE_LINE;

  View* target = surroundings->getOtherView(this);
  if (!target) {
    showStatusf("open another window first.");
    return RESULT_DONE;
  }
  bool outside = false;
  TextBlock* match = findBestNameMatch(load.store, &target->search, name, sourceLine, &outside);
  if (!match) {
    showStatusf("no matching file: \"%s\"", name);
    return RESULT_MISSING_INPUT;
  }
  if (outside) showStatusf("file outside target path.");

  surroundings->showWithoutActivating(target);
  int32_t offset = sourceLine - sourceBlock->firstLine;
  (void)target->showFileLine(match, offset - 1);   // reported there; the file was found
  if (lineMatchOn) composeAndRedraw();
  surroundings->activate(this);
  return RESULT_DONE;
}
