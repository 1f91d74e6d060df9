// The path-mask file selection of a search session: one byte per text block, built
// once and reused while neither the path mask nor the number of texts changes.
#include <cstdlib>
#include <cstring>

#include "search/pathselection.h"

#include "lib/result.h"
#include "search/compile.h"
#include "search/matchline.h"
#include "search/searchsession.h"
#include "settings/messagelog.h"
#include "text/textstore.h"

// Turns the path mask into a byte array over the store's blocks, then lets callers walk it
// forwards, backwards or ask about one text. A build must succeed first: the walks refuse a stale
// selection with a code below -1, while the single query answers true. The build also leaves the
// number of selected texts, their body lines and the first selected line in the view state.
const int32_t SELECTION_SPARE_BYTES = 20;

int buildSessionPathSelection(SearchSession& session, bool recompile) {
  PathSelection& sel = session.pathSelection;
  ViewState& state = session.state;
  TextStore* store = session.load.store;
  int32_t n = (int32_t)store->getTextCount();
  if (sel.isValid && strcmp(sel.builtMask, state.pathMask) == 0) {
    // Reuse leaves the state's counts as they are; nothing is recounted.
    if (n == sel.builtCount) return RESULT_DONE;
    logMessage("[blue] fnum diff");
  }
  // Cleared before the allocation, so a build that fails for memory leaves the selection stale and
  // the next call tries again.
  sel.isValid = 0;
  sel.builtMask[0] = '\0';
  // Without recompile, the caller must have compiled the masks already, as runSessionSearchPass
  // does.
  if (recompile) compileSessionMasks(session, false);

  // A new mask over the same number of texts reuses the array.
  if (!sel.selected || n != sel.builtCount) {
    free(sel.selected);
    sel.builtCount = n;
    sel.selected = (uint8_t*)malloc((size_t)(n + SELECTION_SPARE_BYTES));
    if (!sel.selected) return reportOutOfMemory(5125001, n + SELECTION_SPARE_BYTES) + RESULT_REPORTED;
  }
  memset(sel.selected, 0, (size_t)(n + SELECTION_SPARE_BYTES));

  bool everything = state.pathMask[0] == '\0';
  int32_t count = 0;
  int32_t firstLine = -1;
  int64_t lines = 0;
  for (int32_t i = 0; i < n; i++) {
    TextBlock* block = store->getBlock(i);
    const char* name = block->getFileName();
    // A nameless text can't match a mask, so only an empty mask selects it, and block 0 only when
    // it stands alone: with n = 3 a nameless block 0 is skipped, with n = 1 it is taken.
    bool selected = name ? (everything || matchesSessionPathMask(session, name)) : (everything && (i > 0 || n < 2));
    if (!selected) continue;
    sel.selected[i] = 1;
    if (count == 0) firstLine = block->firstLine;
    count++;
    lines += block->getBodyLineCount();
  }
  state.selectedFiles = count;
  state.firstSelectedLine = firstLine;
  state.selectedLines = lines;
  sel.isValid = 1;
  copyString(sel.builtMask, state.pathMask, PATH_MASK_CHARS + 1);
  if (traceMode) logMessage("%ld file matches, fline %ld", (long)count, (long)firstLine);
  return RESULT_DONE;
}

// The checks fsmnext and fsmprev share; 0 when the selection may be read.
static int32_t checkSelection(const PathSelection& sel, const TextStore* store, int32_t n, const char* tag,
                              const char* name) {
  if (!sel.isValid) return logMessage("%s-3", tag), -3;
  if ((int32_t)store->getTextCount() != sel.builtCount) {
    logError("%s: fnum difference %ld %ld", name, (long)store->getTextCount(), (long)sel.builtCount);
    return -4;
  }
  if (!sel.selected) return logMessage("%s-5", tag), -5;
  // Only the upper end is refused; a negative n passes.
  if (n >= sel.builtCount) return logMessage("%s-6", tag), -6;
  return 0;
}

int32_t nextSelectedText(SearchSession& session, int32_t n) {
  const PathSelection& pathSelection = session.pathSelection;
  int32_t problem = checkSelection(pathSelection, session.load.store, n, "fsn", "fsmnext");
  if (problem) return problem;
  // From n = -1 the walk starts at 0, from n = 4 at 5.
  for (int32_t i = n < 0 ? 0 : n + 1; i < pathSelection.builtCount; i++)
    if (pathSelection.selected[i]) return i;
  return -1;
}

int32_t previousSelectedText(SearchSession& session, int32_t n) {
  const PathSelection& pathSelection = session.pathSelection;
  int32_t problem = checkSelection(pathSelection, session.load.store, n, "fsp", "fsmprev");
  if (problem) return problem;
  for (int32_t i = n - 1; i >= 0; i--)
    if (pathSelection.selected[i]) return i;
  return -1;
}

bool isTextSelected(const SearchSession& session, int32_t i) {
  const PathSelection& pathSelection = session.pathSelection;
  if (!pathSelection.isValid) return logMessage("fsi-1"), true;
  if (i < 0 || i >= pathSelection.builtCount) return logMessage("fsi-2"), true;
  return pathSelection.selected[i] != 0;
}
