// The mouse selection and what becomes of it (see mouse.h): the word and
// the cell tests of clicks, the drag that widens a selection in the text or
// character-exact in the editor, the actions on a selection (search word,
// find mask, clipboard, another view, a word highlight, a bookmark), the
// help-text links and the line copy.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "app/mouse.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/basic.h"
#include "lib/result.h"
#include "search/codepage.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "text/clipboard.h"
#include "text/textstore.h"
#include "view/shellcalls.h"
#include "view/inputstate.h"
#include "view/view.h"
#include "view/viewhelpers.h"

namespace {
const int32_t NOTIFY_REDRAW = 3;   // the view notification that redraws
}

const int32_t WORK_LINE_COLUMNS = 4096;
// Counts characters without the terminator; the buffers are passed to copyRange as this plus 1.
const int32_t SELECTION_TEXT_CHARS = 500;
// Slack beyond the measured text. The copy loop never passes the measured total, so the closing
// terminator lands inside this spare.
const int32_t COPY_SPARE = 1000;

// ---- the portable rules ---------------------------------------------------------------------------

bool isOpenableLink(const char* target) {
  // followHelpLink hands a text to shellOpen only when this test holds, so a prefix added here
  // widens what the system is asked to open.
  return hasPrefix(target, "http://") || hasPrefix(target, "https://") || hasPrefix(target, "ftp://");
}

// Sideways the drag starts at exactly SELECTION_DRAG_PX pixels, up or down only one pixel beyond
// that.
bool isBeyondDragThreshold(int32_t pressX, int32_t pressY, int32_t x, int32_t y) {
  return abs(x - pressX) >= SELECTION_DRAG_PX || abs(y - pressY) > SELECTION_DRAG_PX;
}

// Turns vertical pixels into whole steps and keeps the remainder in *pending between calls. If a
// step were 4 pixels, a pending 3 plus a dy of 6 would make 2 steps, lower pale by 2 and leave 1
// pending.
int32_t paleAfterDrag(int32_t pale, int32_t* pending, int32_t dy) {
  *pending += dy;
  int32_t steps = *pending / PALE_STEP_PX;   // towards zero: the rest waits for more pixels
  *pending -= steps * PALE_STEP_PX;
  pale -= steps;
  // The steps are already taken off *pending, so movement past a limit is dropped and dragging
  // back takes effect without first making up for it.
  if (pale < BACKPALE_MIN) pale = BACKPALE_MIN;
  if (pale > BACKPALE_MAX) pale = BACKPALE_MAX;
  return pale;
}

// ---- reading a line ---------------------------------------------------------------------------------

namespace {

// Cuts the count to what fits with the terminator and treats a negative count as zero. It does not
// know the length of text, so the caller must keep first and count inside it.
void copyRange(char* out, int32_t outSize, const char* text, int32_t first, int32_t count) {
  if (count > outSize - 1) count = outSize - 1;
  if (count < 0) count = 0;
  memcpy(out, text + first, (size_t)count);
  out[count] = '\0';
}

// An empty text counts as blank too, which is why applySelection still tests title[0] before it
// searches.
bool onlyBlanks(const char* text) {
  for (; *text; text++)
    if (*text != ' ' && *text != '\t') return false;
  return true;
}

}  // namespace

// ---- words at a cell -------------------------------------------------------------------------------

int32_t selectWordAtCell(View& view, int32_t row, int32_t column, int32_t flags) {
  int32_t line = view.search.state.topLine + row;
  if (line < 0 || line >= view.getLineCount(2)) return WORD_PAST_LINE;
  char text[WORK_LINE_SIZE];
  bool header = false;
  int32_t length = view.readWorkLine(line, text, &header);
  // Header lines do not move with horizontal scrolling, so only other lines get the offset: screen
  // column 10 at offset 20 is text column 30.
  if (!header) column += view.search.state.horizontalOffset;
  view.gesture.firstLine = line;
  // A lastLine of -1 marks a selection within one line; the other methods here branch on it.
  view.gesture.lastLine = -1;
  view.gesture.endOpen = 0;
  int32_t first = 0, last = 0;
  int32_t found = wordRangeAt(text, length, column, (flags & 1) != 0, &first, &last);
  if (found == WORD_PAST_LINE) return WORD_PAST_LINE;
  if (found == WORD_BLANKS_ONLY) {
    view.gesture.firstColumn = view.gesture.lastColumn = -1;
    return WORD_BLANKS_ONLY;
  }
  view.gesture.firstColumn = first;
  view.gesture.lastColumn = last;
  // Both columns are inclusive, hence the plus 1: columns 4 to 8 are five characters.
  copyRange(view.search.state.selectionText, SELECTION_TEXT_CHARS + 1, text, first, last - first + 1);
  return WORD_FOUND;
}

// ---- widening a selection --------------------------------------------------------------------------

static bool isBefore(int32_t lineA, int32_t columnA, int32_t lineB, int32_t columnB) {
  return lineA < lineB || (lineA == lineB && columnA < columnB);
}

// Keeps one end fixed while the pointer moves the other. Direction 1 means the start is fixed, -1
// the end, and 0 that the pointer has not yet left the first cell. The stored start stays before
// the stored end, so the ends swap roles when the pointer crosses the fixed one.
static void extendEditorSelection(MouseGesture& g, int32_t line, int32_t column, int32_t flags) {
  if (g.firstLine < 0) {
    g.direction = 0;
    g.endOpen = (flags & 1) ? 1 : 0;
  }
  if (g.firstLine >= 0 && g.direction == 0) {
    if (isBefore(g.firstLine, g.firstColumn, line, column)) g.direction = 1;
    else if (isBefore(line, column, g.firstLine, g.firstColumn)) g.direction = -1;
  }
  if (g.direction == -1) {
    // In a selection within one line lastLine is -1, so the fixed end lies on firstLine.
    int32_t fixedLine = g.lastLine >= 0 ? g.lastLine : g.firstLine;
    if (isBefore(fixedLine, g.lastColumn, line, column)) {
      g.firstLine = fixedLine;
      g.lastLine = line == fixedLine ? -1 : line;
      g.firstColumn = g.lastColumn;
      g.lastColumn = column;
      g.direction = 1;
      g.endOpen = 1;
      return;
    }
    // Moving up from a selection within one line: that line has to be kept as the last one before
    // firstLine is overwritten.
    if (line < g.firstLine && g.lastLine < 0) g.lastLine = g.firstLine;
    g.firstLine = line;
    if (g.lastLine == g.firstLine) g.lastLine = -1;
    if (g.lastColumn < 0) g.lastColumn = g.firstColumn;
    g.firstColumn = column;
    return;
  }
  if (g.firstLine >= 0 && isBefore(line, column, g.firstLine, g.firstColumn)) {
    g.lastLine = line == g.firstLine ? -1 : g.firstLine;
    g.lastColumn = g.firstColumn;
    g.firstLine = line;
    g.firstColumn = column;
    g.direction = -1;
    return;
  }
  // The first call puts both ends on the same cell; later forward moves change only the end.
  if (g.firstLine < 0) g.firstLine = line;
  g.lastLine = line == g.firstLine ? -1 : line;
  if (g.firstColumn < 0) g.firstColumn = column;
  g.lastColumn = column;
}

// Widens the selection to a cell in one of two ways: character-exact in the editor, or by words
// within a line and by whole lines across several. Flag 1 opens the end of a new editor selection,
// flag 4 lets a held modifier key force the text way, and flag 2 leaves out composing and
// redrawing.
void extendSelection(View& view, int32_t line, int32_t column, int32_t kind, int32_t flags) {
  if (line < 0 || line >= view.getLineCount(2)) return;
  MouseGesture& g = view.gesture;
  g.findHit = 0;
  // An odd kind or GESTURE_EXTRACT selects the text way even while the view edits.
  g.editorMode = (kind & 1) ? 0 : (kind != GESTURE_EXTRACT && view.isEditing() ? 1 : 0);
  if ((flags & 4) && (shiftDown || ctrlDown || altDown)) {
    g.editorMode = 0;
    g.modifierStart = 1;
  } else {
    g.modifierStart = 0;
  }
  if (g.editorMode) {
    extendEditorSelection(g, line, column, flags);
  } else {
    char text[WORK_LINE_SIZE];
    bool header = false;
    int32_t length = view.readWorkLine(line, text, &header);
    if (!header) column += view.search.state.horizontalOffset;
    if (g.firstLine < 0) g.firstLine = line;
    g.kind = kind;
    if (line != g.firstLine) {
      g.firstColumn = g.lastColumn = -1;
      g.lastLine = line;
      if (g.lastLine < g.firstLine) {
        g.lastLine = g.firstLine;
        g.firstLine = line;
      }
    }
    if (g.lastLine < 0) {
      g.endOpen = 0;
      if (column >= 0 && column < length) {
        // Within one line the range only grows: the first column moves left and the last one
        // right, each on to the edge of its word. In "set alpha beta", column 6 selects 4 to 8,
        // and column 11 then widens it to 4 to 13. A word highlight keeps the exact columns.
        if (g.firstColumn < 0 || column < g.firstColumn) {
          g.firstColumn = column;
          if (kind != GESTURE_WORD_HIGHLIGHT)
            while (g.firstColumn > 0 && isMouseWordChar((uint8_t)text[g.firstColumn]) &&
                   isMouseWordChar((uint8_t)text[g.firstColumn - 1]))
              g.firstColumn--;
        }
        if (g.lastColumn < 0 || column > g.lastColumn) {
          g.lastColumn = column;
          if (kind != GESTURE_WORD_HIGHLIGHT)
            while (g.lastColumn + 1 < length && isMouseWordChar((uint8_t)text[g.lastColumn]) &&
                   isMouseWordChar((uint8_t)text[g.lastColumn + 1]))
              g.lastColumn++;
        }
      }
      g.nonBlanks = g.blanks = 0;
      if (g.firstColumn >= 0)
        for (int32_t i = g.firstColumn; i <= g.lastColumn && i < length; i++) {
          if (text[i] == ' ' || text[i] == '\t') g.blanks++;
          else g.nonBlanks++;
        }
      // A range of nothing but blanks is dropped unless SHIFT is held; the line stays in the
      // gesture, so the next move can start new columns.
      if (g.firstColumn >= 0 && g.nonBlanks == 0 && !shiftDown) g.firstColumn = g.lastColumn = -1;
    }
  }
  if (!(flags & 2)) {
    view.composeScreen();
    view.redraw();
  }
}

// ---- the actions on a selection -------------------------------------------------------------------

// A multi-line selection as CR LF lines on the clipboard.
static int copyLineRange(View* view, char mode) {
  const MouseGesture& g = view->gesture;
  int32_t count = view->getLineCount(2);
  // The view may have fewer lines now than when the selection was made.
  int32_t last = g.lastLine < count ? g.lastLine : count - 1;
  int64_t total = 0;
  // A first pass measures whole lines plus 2 bytes each for CR LF, so partly selected first and
  // last lines need no more than this.
  for (int32_t i = g.firstLine; i <= last; i++) total += view->getCopyLength(view->getShownLineText(i, 0)) + 2;
  char* text = (char*)malloc((size_t)(total + COPY_SPARE));
  if (!text) {
    resetGesture(*view);
    return reportOutOfMemory(4126001, total + COPY_SPARE) + RESULT_REPORTED;
  }
  int64_t used = 0;
  bool editorMode = g.editorMode != 0;
  // An open end excludes the column it stands on: with lastColumn 5, endColumn is 4 and the last
  // line gives columns 0 to 4.
  int32_t endColumn = g.endOpen ? g.lastColumn - 1 : g.lastColumn;
  for (int32_t i = g.firstLine; i <= last; i++) {
    const char* line = view->getShownLineText(i, 0);
    int32_t length = view->getCopyLength(line);
    int32_t from = 0, to = length;
    bool lineEnd = true;
    if (editorMode && i == g.firstLine) {
      from = g.firstColumn < length ? (g.firstColumn > 0 ? g.firstColumn : 0) : length;
    } else if (editorMode && i == last) {
      // An end at column 0 takes nothing from its line; the line before has already received its
      // CR LF.
      if (g.lastColumn <= 0) break;
      to = endColumn + 1 < length ? endColumn + 1 : length;
      // The last line gets a CR LF only when the selection reaches past its text. For a length of
      // 10, an endColumn of 9 copies all ten characters without a line end, while 10 adds one.
      lineEnd = endColumn + 1 > length;
    }
    // The lines are read a second time here, and this bound keeps the writing within the size
    // measured by the first pass.
    if (used + (to - from) + 2 > total) break;
    memcpy(text + used, line + from, (size_t)(to - from));
    used += to - from;
    if (lineEnd) {
      text[used++] = '\r';
      text[used++] = '\n';
    }
  }
  text[used] = '\0';
  view->surroundings->putClipboardText(text);
  if (mode == 'y') (void)sendToOtherView(*view, text, 'y', 0);
  free(text);
  view->showClipboardStatus();
  return RESULT_DONE;
}

// Carries out one action on the selection. Within one line the text goes through remarkText, and
// the mode letter is tested before toSearch and toBookmark, with the clipboard as the default.
// Unless mode 'e', mode 'x' or flag 2 keeps it, a completed action ends by resetting the gesture.
int applySelection(View& view, bool toSearch, bool toBookmark, char mode, int32_t flags) {
  MouseGesture& g = view.gesture;
  if (g.firstLine < 0 && g.lastLine < 0) return RESULT_NOTHING_DONE;
  view.search.state.remarkText[0] = '\0';
  bool recompose = false;
  bool wordHighlight = false;
  if (g.lastLine < 0) {
    // The text may have become shorter since the selection was made, so the line is checked again
    // before it is read.
    if (g.firstLine >= view.getLineCount(2)) {
      resetGesture(view);
      return SELECTION_LINE_GONE;
    }
    char text[WORK_LINE_SIZE];
    bool header = false;
    int32_t length = view.readWorkLine(g.firstLine, text, &header);
    int32_t first = g.firstColumn, last = g.lastColumn;
    if (g.editorMode && view.editor) {
      // The work line is indexed by screen columns, so editor columns are converted before the
      // open end is taken off.
      first = view.surroundings->editorScreenColumn(&view, g.firstLine, first);
      last = view.surroundings->editorScreenColumn(&view, g.firstLine, last);
    }
    // An open selection with equal columns becomes empty here, last falling below first, and the
    // range test below then skips the actions.
    if (g.endOpen) last--;
    if (first >= 0 && first < WORK_LINE_COLUMNS && last >= 0 && last < WORK_LINE_COLUMNS && last >= first) {
      int32_t count = last - first + 1;
      // Cuts the range at the line's end: first 8 and last 20 in a line of 12 characters give 4
      // instead of 13.
      if (first + count > length) count = length > first ? length - first : 0;
      copyRange(view.search.state.remarkText, SELECTION_TEXT_CHARS + 1, text, first, count);
      const char* title = view.search.state.remarkText;
      // The extracted text is left in remarkText for the caller, and the gesture is not reset.
      if (mode == 'x') return SELECTION_EXTRACTED;
      // Blanks are worth copying while editing. Elsewhere a single space does nothing, and longer
      // runs are searched here or sent to another view.
      if (onlyBlanks(title)) {
        if (view.isEditing()) {
          if (mode != 'w' && !toSearch && !toBookmark) {
            view.surroundings->putClipboardText(title);
            view.showClipboardStatus();
          }
        } else if (strcmp(title, " ") != 0) {
          if (g.kind != 0) (void)sendToOtherView(view, title, mode, flags);
          else if (title[0]) (void)view.setFindMask(title, false);   // searched; nonzero only tells that the intro shows
        }
        view.search.state.remarkText[0] = '\0';
        recompose = true;
      } else if (mode == 'y') {
        view.surroundings->putClipboardText(title);
        view.showClipboardStatus();
        (void)sendToOtherView(view, title, 'y', flags);
      } else if (mode == 'w') {
        toggleHighlightWord(view, title, "any", true, true);
        view.search.state.remarkText[0] = '\0';
        wordHighlight = true;
      } else if (toSearch) {
        // A nonzero kind directs the phrase to another view; otherwise it is searched here, after
        // a delay when one-click search is on.
        if (g.kind != 0) (void)sendToOtherView(view, title, mode, flags);
        else if (view.display.oneClickSearch) view.setPendingFindText(title, liveConfig.oneClickSearchDelay);
        else (void)view.setFindMask(title, false);   // searched; nonzero only tells that the intro shows
        view.search.state.remarkText[0] = '\0';
        recompose = true;
      } else if (toBookmark) {
        // The other views are told to redraw only when a bookmark was really added.
        if (addBookmark(view, g.firstLine, 0) == RESULT_DONE) {
          view.notifyOtherViews(NOTIFY_REDRAW, 0, 0);
          view.setStatus("bookmark created.", true, false);
        }
      } else {
        view.surroundings->putClipboardText(title);
        view.showClipboardStatus();
      }
    }
  } else {
    // Several lines can only be copied, with 'y' also sending them on; toSearch and toBookmark
    // have no effect here.
    int copied = copyLineRange(&view, mode);
    if (copied != RESULT_DONE) return copied;
  }
  // Returns before the recompose and the reset, so the selection stays in place.
  if (mode == 'e' || (flags & 2)) return RESULT_DONE;
  if (wordHighlight && !view.usesLocalHighlights()) (void)View::redrawAllViews(false);   // the count is not needed
  if (recompose) view.composeAndRedraw();
  // Comes last because g refers to the view's own gesture, which the actions above still read.
  resetGesture(view);
  return RESULT_DONE;
}

// ---- help-text links ----------------------------------------------------------------------------------

int followHelpLink(View& view, int32_t line, int32_t column, bool toOtherView, bool* outOnLink, bool testOnly) {
  if (outOnLink) *outOnLink = false;
  int32_t source = view.getSourceLine(line);
  if (source < 0) return LINK_NO_SOURCE;
  const uint8_t* kind = view.getLineFlags(line, 2);
  if (!kind || !(*kind & 8)) return LINK_NOT_HELP;
  const char* text = view.getLineText(line, 2);
  // The link under the column: "<<shown/pattern>>" shows as "shown".
  const char* open = strstr(text, "<<");
  const char* close = open ? strstr(open + 2, ">>") : nullptr;
  if (!open || !close) return LINK_NONE_THERE;
  const char* inner = open + 2;
  // Only web and ftp addresses go to the system, as the one thing to open;
  // any other link text is a help anchor looked for in the text.
  bool web = isOpenableLink(inner);
  // A web address contains slashes itself, so only "/[" ends its shown part; in other links the
  // first slash does.
  const char* split = web ? strstr(inner, "/[") : strchr(inner, '/');
  // A split found behind the closing marks belongs to later text and is ignored.
  const char* shownEnd = split && split < close ? split : close;
  int32_t before = (int32_t)(open - text);
  int32_t at = column + view.search.state.horizontalOffset;
  // The "<<" is not shown, so the link's text starts at the column where the marks stand. In "See
  // <<Colors/[c]>>" it covers columns 4 to 9; at a horizontal offset of 2, screen column 3 is text
  // column 5 and hits it.
  bool onLink = at >= before && at < before + (int32_t)(shownEnd - inner);
  if (outOnLink) *outOnLink = onLink;
  if (!onLink) return LINK_NONE_THERE;
  if (web) {
    // A test must return before shellOpen, so that it opens nothing.
    if (testOnly) return RESULT_DONE;
    if (view.getFilterMode() != FILTER_MODE_NONE) return LINK_NO_SOURCE;
    char target[SHELL_TARGET_CHARS + 1];
    copyRange(target, sizeof(target), inner, 0, (int32_t)(shownEnd - inner));
    (void)shellOpen(target);   // it reports its own failures
    return RESULT_DONE;
  }
  char shown[VIEW_LINE_BUFFER_SIZE];
  // Stays negative when expandMarkup finds no target for the column, which ends in LINK_NO_TARGET.
  int32_t target = -1;
  if (!view.expandMarkup(line, text, shown, sizeof(shown), nullptr, 0, column, &target) || target < 0) return LINK_NO_TARGET;
  // The view's own list and the store can differ in length, so a target is refused only when it
  // lies beyond both.
  if (target >= view.getLineCount(2) && target >= view.load.store->getLineCount()) return LINK_TARGET_BEYOND;
  if (testOnly) return RESULT_DONE;
  const char* targetText = view.load.store->getLineCount() > target ? view.getLineText(target, 2) : "";
  int32_t offset = view.focusOffsets[1];
  if (hasPrefix(targetText, "Velmora View") || hasPrefix(targetText, "Chapter 1")) offset = view.focusOffsets[0];
  // Places the target offset lines below the top. With an offset of 5, target 40 gives top 35; a
  // target too near the start, such as 3, gets the line above it, 2, as top.
  int32_t top = target > offset ? target - offset : (target > 0 ? target - 1 : 0);
  if (toOtherView) {
    int32_t otherTop = target >= offset ? target - offset : (target > 0 ? target - 1 : 0);
    // Views are taken in rows of three: the first of a row, and the middle one if it has a right
    // neighbour, send to the right. Otherwise the null target makes sendToView take the right
    // neighbour or else the first view.
    if (view.place.index % 3 == 0 || (view.place.index % 3 == 1 && view.rview()))
      (void)sendToRightView(view, "", otherTop, target, ' ', 1, 0);
    else
      (void)sendToView(view, "", otherTop, target, ' ', 1, 0, nullptr);
    return RESULT_DONE;
  }
  // Called while the filter mode, the focus line and the top line still have their values from
  // before the jump.
  view.surroundings->setUndo(&view, "help link");
  if (view.getFilterMode() != FILTER_MODE_NONE) view.leaveFilterMode(true);
  view.search.focusLine = target;
  view.search.state.topLine = top;
  view.composeAndRedraw();
  return RESULT_DONE;
}
