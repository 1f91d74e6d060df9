// The editor's input handler, its Edit-menu commands and its scrolling.
#include "app/editorinput.h"

#include <cstdlib>
#include <cstring>

#include "app/keys.h"
#include "app/mouse.h"
#include "app/viewinput.h"
#include "editor/cursorkeys.h"
#include "editor/editor.h"
#include "editor/recentedit.h"
#include "editor/repeatnext.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "res/commandids.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "text/viewtimers.h"
#include "view/screen.h"
#include "view/inputstate.h"
#include "bookmarks/viewbookmarks.h"
#include "view/view.h"

namespace {

const int32_t HELD_KEY_CHARACTER_GUARD_MS = 1000;
const int32_t TAG_INPUT = 40;

// What a branch asks of the frame.
struct Request {
  int scroll = 0;   // 1 normal, 2 wide
  int redraw = 0;   // 1 redraw, 2 recompose first
  void edited() {
    if (scroll < 1) scroll = 1;
    redraw = 2;
  }
};

int32_t xOf(intptr_t lParam) { return (int16_t)(lParam & 0xFFFF); }
int32_t yOf(intptr_t lParam) { return (int16_t)((lParam >> 16) & 0xFFFF); }

void copySelection(View* view, int32_t flags) {
  (void)applySelection(*view, false, false, 'c', flags);   // it shows its own outcome
}

// Repeat Edit forwards, however it was asked for. The repeat guard is
// stamped first: a CONTROL+R that follows soon after the walk ended outside
// edit mode repeats "No more hits on repeat edit." instead of adding a
// remark line. REPEAT_EDIT_NEXT_TEXT when the view is to go on in the next
// text.
int repeatEditForward(View* view, Editor* editor, bool oneStep, bool adaptCase) {
  setRepeatEditBlock((int64_t)port.getTicks() + REPEAT_EDIT_BLOCK_MS);
  return editor->repeatEdit(false, oneStep, adaptCase);
}

// Find by the find mask forwards; FIND_NEXT_TEXT when this text holds no
// further hit (the selection reset, the search to go on in the next text,
// which says "no further hits." only when the store holds none either).
int findNextByFindMask(View* view, Editor* editor) {
  if (editor->findByFindMask(false, 0)) return RESULT_DONE;
  resetGesture(*view);
  view->setRepeatTarget(nullptr, editor->nextTextIndex());
  return FIND_NEXT_TEXT;
}

void finish(View* view, const Request& request) {
  Editor* editor = view->editor;
  if (!editor) return;
  if (request.scroll) scrollEditorToCursor(view, request.scroll == 2);
  if (request.redraw == 2) {
    editor->restartBlink();
    view->composeScreen();
  }
  if (request.redraw) view->redraw();
}

bool isCursorMove(EditorKeyAction action) { return action >= EDITOR_KEY_UP && action <= EDITOR_KEY_RIGHT; }

int onKeyDown(View* view, Editor* editor, int32_t virtualKey, Request* request, int32_t* outFlags) {
  const EditorKeyEntry* entry = findEditorKey(virtualKey);
  if (!entry) return EDITOR_INPUT_DEFAULT;
  if (entry->cursorBit) view->markCursorKeyDown(entry->cursorBit);
  bool shift = shiftDown != 0, ctrl = ctrlDown != 0;
  int32_t oldLine = editor->getCursorLine(), oldColumn = editor->column;
  const MouseGesture& g = view->gesture;
  switch (entry->action) {
    case EDITOR_KEY_BACKSPACE:
      if (!editor->hasSelection()) (void)editor->deleteChar('b');   // a failure is reported there
      else (void)editor->deleteSelection(DELETE_CLEAR_REPLACEMENT);   // a failure is reported there
      request->edited();
      break;
    case EDITOR_KEY_TAB:
      if (g.firstLine >= 0 && g.lastLine >= 0) (void)editor->reindent(shift);   // a failure is reported there
      else (void)editor->typeChar('\t');
      request->edited();
      break;
    case EDITOR_KEY_RETURN:
      (void)editor->typeChar('\n');   // SHIFT opens the line below there; a failure is reported there
      request->edited();
      break;
    case EDITOR_KEY_UP: moveCursorVertically(editor, -1); break;
    case EDITOR_KEY_DOWN: moveCursorVertically(editor, 1); break;
    case EDITOR_KEY_PAGE_UP: moveCursorVertically(editor, -view->rows); break;
    case EDITOR_KEY_PAGE_DOWN: moveCursorVertically(editor, view->rows); break;
    case EDITOR_KEY_HOME: moveCursorHome(editor, ctrl); break;
    case EDITOR_KEY_END: moveCursorEnd(editor, ctrl); break;
    case EDITOR_KEY_LEFT: moveCursorLeft(editor, ctrl); break;
    case EDITOR_KEY_RIGHT: moveCursorRight(editor, ctrl, editor->hasSelection()); break;
    case EDITOR_KEY_INSERT:
      if (ctrl) {
        copySelection(view, 0);
        request->redraw = 2;
      } else if (shift) {
        (void)editor->paste();   // no clipboard text is logged there
        request->edited();
      } else {
        editor->overwrite = editor->overwrite ? 0 : 1;
        request->redraw = 2;
      }
      break;
    case EDITOR_KEY_DELETE:
      if (ctrl && shift) {
        (void)runEditorMenuCommand(view, CMD_EDIT_DELETE_TO_LINE_END);
      } else if (!editor->hasSelection()) {
        (void)editor->deleteChar('d');   // a failure is reported there
        request->edited();
      } else if (ctrl) {
        (void)runEditorMenuCommand(view, CMD_MOVE_TO_NEARBY_EDITOR);
      } else {
        if (shift) copySelection(view, 2);
        (void)editor->deleteSelection(DELETE_CLEAR_REPLACEMENT);   // a failure is reported there
        request->edited();
      }
      break;
    case EDITOR_KEY_FIND_NEXT:
      if (view->search.state.findExpr.maskText[0]) {
        logMessage("[blue] %s %s ...", ctrl ? "prev" : "next", view->search.state.findExpr.maskText);
        if (ctrl) (void)editor->findByFindMask(true, 1);   // 0: nothing found, said there
        else if (findNextByFindMask(view, editor) == FIND_NEXT_TEXT) *outFlags = FIND_NEXT_TEXT;
      }
      request->scroll = 2;
      request->redraw = 2;
      return *outFlags == FIND_NEXT_TEXT ? EDITOR_INPUT_CONSUMED : EDITOR_INPUT_DEFAULT;
    default: break;
  }
  if (isCursorMove(entry->action)) {
    if (shift) {
      if (!editor->hasSelection()) extendSelection(*view, oldLine, oldColumn, 0, 1 | 2);
      extendSelection(*view, editor->getCursorLine(), editor->column, 0, 2);
    } else {
      resetGesture(*view);
    }
    request->scroll = 1;
    request->redraw = 2;
  }
  return EDITOR_INPUT_DEFAULT;
}

int onCharacter(View* view, Editor* editor, uint32_t character, Request* request, int32_t* outFlags) {
  if (liveConfig.linuxMode && view->typing.heldCursorKeys != 0) {
    int64_t elapsed = (int64_t)port.getTicks() - view->typing.heldCursorKeysStamp;
    if (elapsed < HELD_KEY_CHARACTER_GUARD_MS) return EDITOR_INPUT_DROPPED;
    view->typing.heldCursorKeys = 0;
    logMessage("cursor key state reset.2 (%ld)", (long)elapsed);
  }
  if (ctrlDown) {
    switch (character) {
      case 3:
        if (shiftDown) {
          (void)runEditorMenuCommand(view, CMD_EDIT_DUPLICATE_LINE);
        } else {
          copySelection(view, 0);
          request->redraw = 2;
        }
        return EDITOR_INPUT_DEFAULT;
      case 4: (void)runEditorMenuCommand(view, CMD_EDIT_DELETE_LINE); return EDITOR_INPUT_DEFAULT;
      case 18: {
        int result = repeatEditForward(view, editor, shiftDown != 0, false);
        request->edited();
        if (result == REPEAT_EDIT_NEXT_TEXT) {
          *outFlags = REPEAT_EDIT_NEXT_TEXT;
          return EDITOR_INPUT_CONSUMED;
        }
        return EDITOR_INPUT_DEFAULT;
      }
      case 22:
        (void)editor->paste();   // no clipboard text is logged there
        request->edited();
        return EDITOR_INPUT_DEFAULT;
      case 23: return EDITOR_INPUT_DEFAULT;
      case 26:
        (void)editor->undo();   // the status line says when nothing is left
        request->edited();
        return EDITOR_INPUT_DEFAULT;
      case 32:
        (void)editor->insertChar(' ', 0);   // also in overwrite mode; a failure is reported there
        request->edited();
        return EDITOR_INPUT_DEFAULT;
      default: break;
    }
  }
  (void)editor->typeChar((char)character);   // a failure is reported there
  request->edited();
  return EDITOR_INPUT_DEFAULT;
}

int onButtonDown(View* view, Editor* editor, intptr_t lParam, Request* request, int32_t* outFlags) {
  int32_t x = xOf(lParam), y = yOf(lParam);
  if (view->lineHeight <= 0 || view->charWidth <= 0 || y < view->textTop) return EDITOR_INPUT_DEFAULT;
  int32_t row = (y - view->textTop) / view->lineHeight;
  if (!view->isTextRow(row)) return EDITOR_INPUT_DEFAULT;
  int32_t column = x > view->textLeft ? (x - view->textLeft) / view->charWidth : 0;
  int32_t line = view->search.state.topLine + row;
  int32_t screenColumn = column + view->search.state.horizontalOffset;
  if (traceMode) logMessage("elbtn: rrow=%lu arow=%lu col=%lu", (unsigned long)row, (unsigned long)line,
                            (unsigned long)screenColumn);
  if (shiftDown || ctrlDown || altDown) {
    if (!view->mouse.modifierClickLatch) {
      view->mouse.modifierClickLatch = 1;
      if (ctrlDown) saveGesture(*view);
      const MouseGesture& g = view->gesture;
      if (liveConfig.wordShowTime > 0 && g.firstLine >= 0) {
        int32_t first = g.firstColumn, last = g.lastColumn;
        if (g.editorMode) {
          first = editor->screenColumnFromText(g.firstLine, first);
          last = editor->screenColumnFromText(g.firstLine, last);
        }
        view->wordMarker.line = g.firstLine;
        view->wordMarker.firstColumn = first;
        view->wordMarker.lastColumn = last;
        port.setTimer(view->getWindow(), VIEW_TIMER_WORD_MARKER, liveConfig.wordShowTime);
      }
      resetGesture(*view);
    }
    return EDITOR_INPUT_CONSUMED;
  }
  (void)editor->placeCursor(line, screenColumn, true, false, TAG_INPUT);   // never refused without onlyNearText
  resetGesture(*view);
  request->redraw = 2;
  return EDITOR_INPUT_DEFAULT;
}

int onMouseMove(View* view, Editor* editor, intptr_t lParam, Request* request, int32_t* outFlags) {
  if (!leftButtonDown || view->lineHeight <= 0 || view->charWidth <= 0) {
    *outFlags |= EDITOR_OUT_PASS_MOVE;
    return EDITOR_INPUT_DEFAULT;
  }
  int32_t x = xOf(lParam), y = yOf(lParam);
  int32_t row = y > view->textTop ? (y - view->textTop) / view->lineHeight : 0;
  int32_t screenColumn = (x > view->textLeft ? (x - view->textLeft) / view->charWidth : 0) + view->search.state.horizontalOffset;
  int32_t first = editor->getFirstLine();
  int32_t lineInBlock = editor->clampLine(view->search.state.topLine + row - first, true);
  int32_t line = first + lineInBlock;
  int32_t freeIndex = 0;
  int32_t column = editor->textColumnFromScreen(line, screenColumn, &freeIndex);
  int32_t length = 0;
  (void)editor->lineTextInBlock(lineInBlock, &length);
  if (column > length) column = length;
  const MouseGesture& g = view->gesture;
  bool otherLine = g.firstLine >= 0 && g.firstLine != line;
  if (freeIndex - length < 3 || otherLine) {
    if (traceMode) logMessage("[blue] edit.move use %ld %ld", (long)column, (long)line);
    // A drag's selection starts where the button went down (the cursor).
    bool starts = g.firstLine < 0 && inputOf(*view).surf.state == SURF_IDLE;
    if (starts) extendSelection(*view, editor->getCursorLine(), editor->column, 0, 1 | 2);
    editor->line = lineInBlock;
    editor->setColumn(column, TAG_INPUT);
    editor->restartBlink();
    if (inputOf(*view).surf.state != SURF_IDLE) *outFlags |= EDITOR_OUT_PASS_MOVE;
    else extendSelection(*view, line, column, 0, starts ? 2 : 1 | 2);
    request->scroll = 1;
    request->redraw = 2;
    return EDITOR_INPUT_DEFAULT;
  }
  if (traceMode) logMessage("[blue] edit.move1 ignore %ld %ld", (long)column, (long)line);
  *outFlags |= EDITOR_OUT_PASS_MOVE;
  return EDITOR_INPUT_DEFAULT;
}

// The whole line as a new copy below it; the clipboard is not used.
void duplicateLine(Editor* editor) {
  int32_t length = 0;
  const char* text = editor->lineTextInBlock(editor->line, &length);
  char* copy = (char*)malloc((size_t)length + 2);
  if (!copy) {
    (void)reportOutOfMemory(4126002, length + 2);   // reported there; nothing changes
    return;
  }
  memcpy(copy, text, (size_t)length);
  copy[length] = '\n';
  copy[length + 1] = '\0';
  int32_t column = editor->column;
  editor->clearSelection();
  editor->setColumn(0, TAG_INPUT);
  if (editor->insertBlock(copy, true, false) == RESULT_DONE) editor->setColumn(column, TAG_INPUT);
  free(copy);
}

// The selection moved into the next editing view, without the clipboard.
void moveTextToNearbyEditor(View* view, Editor* editor) {
  View* other = findNextEditorView(*view);
  if (!other || !other->editor) {
    editor->showStatus("no nearby editor found.");
    return;
  }
  int32_t start = 0, end = 0;
  if (!editor->selectionOffsets(&start, &end) || end <= start) {
    editor->showStatus("no text selected.");
    return;
  }
  char* text = (char*)malloc((size_t)(end - start) + 1);
  if (!text) {
    (void)reportOutOfMemory(4126003, end - start + 1);   // reported there; nothing changes
    return;
  }
  memcpy(text, editor->buffer->text + start, (size_t)(end - start));
  text[end - start] = '\0';
  if (editor->deleteSelection(DELETE_CLEAR_REPLACEMENT) == RESULT_DONE) {
    (void)other->editor->insertText(text);   // a failure is reported there
    other->composeScreen();
    other->redraw();
  }
  free(text);
  view->composeScreen();
  view->redraw();
}

// Selects from (line, column) of the cursor line to the given end and deletes it.
void deleteCursorRange(View* view, Editor* editor, int32_t toLineInBlock, int32_t toColumn, int32_t fromColumn) {
  MouseGesture& g = view->gesture;
  clearGesture(g);
  int32_t first = editor->getFirstLine();
  g.firstLine = first + editor->line;
  g.firstColumn = fromColumn;
  g.lastLine = toLineInBlock == editor->line ? -1 : first + toLineInBlock;
  g.lastColumn = toColumn;
  g.endOpen = 1;
  g.editorMode = 1;
  (void)editor->deleteSelection(DELETE_CLEAR_REPLACEMENT | DELETE_KEEP_CURSOR);   // a failure is reported there
}

void deleteCursorLine(View* view, Editor* editor) {
  int32_t line = editor->line, column = editor->column;
  int32_t lastTextLine = editor->buffer->lineCount - 2;
  int32_t length = 0;
  (void)editor->lineTextInBlock(line, &length);
  if (line >= lastTextLine && line > 2) {
    // The last line has no line end of its own: it goes with the one before
    // it, so that the text loses the line as it does on every other line.
    int32_t previous = 0;
    (void)editor->lineTextInBlock(line - 1, &previous);
    editor->line = line - 1;
    deleteCursorRange(view, editor, line, length, previous);
  } else if (line >= lastTextLine) {
    deleteCursorRange(view, editor, line, length, 0);   // the only line: its text
  } else {
    deleteCursorRange(view, editor, line + 1, 0, 0);
  }
  editor->line = editor->clampLine(line, true);
  (void)editor->lineTextInBlock(editor->line, &length);
  editor->setColumn(column > length ? length : column, TAG_INPUT);
}

}  // namespace

int handleEditorMessage(View* view, uint32_t message, uintptr_t wParam, intptr_t lParam, int32_t* outFlags) {
  *outFlags = 0;
  Editor* editor = view->editor;
  if (!editor) return EDITOR_INPUT_DEFAULT;
  Request request;
  int result = EDITOR_INPUT_DEFAULT;
  switch (message) {
    case EDITOR_WM_KEYDOWN: result = onKeyDown(view, editor, (int32_t)wParam, &request, outFlags); break;
    case EDITOR_WM_KEYUP: {
      const EditorKeyEntry* entry = findEditorKey((int32_t)wParam);
      if (entry && entry->cursorBit) view->markCursorKeyUp(entry->cursorBit);
      break;
    }
    case EDITOR_WM_CHAR: result = onCharacter(view, editor, (uint32_t)(wParam & 0xFF), &request, outFlags); break;
    case EDITOR_WM_SYSKEYDOWN:
      if (wParam == 'R') {
        int repeat = repeatEditForward(view, editor, shiftDown != 0, true);
        if (repeat == REPEAT_EDIT_NEXT_TEXT) *outFlags = REPEAT_EDIT_NEXT_TEXT;
        request.edited();
        result = EDITOR_INPUT_CONSUMED;
      }
      break;
    case EDITOR_WM_LBUTTONDOWN: result = onButtonDown(view, editor, lParam, &request, outFlags); break;
    case EDITOR_WM_MOUSEMOVE: result = onMouseMove(view, editor, lParam, &request, outFlags); break;
    default: break;
  }
  finish(view, request);
  return result;
}

bool runEditorMenuCommand(View* view, int32_t id) {
  Editor* editor = view->editor;
  if (!editor) return false;
  bool handled = true;
  int32_t goOn = 0;   // the menu's hand-over to the next text, as the keys' out flags
  switch (id) {
    case CMD_FIND_NEXT: goOn = findNextByFindMask(view, editor); break;
    case CMD_FIND_PREVIOUS: (void)editor->findByFindMask(true, 1); break;
    case CMD_REPEAT_EDIT_TWO_STEPS:
    case CMD_REPEAT_EDIT_ONE_STEP: goOn = repeatEditForward(view, editor, id == CMD_REPEAT_EDIT_ONE_STEP, false); break;
    case CMD_EDIT_UNDO: (void)editor->undo(); break;   // the status line says when nothing is left
    case CMD_EDIT_CUT:
      if (editor->hasSelection()) {
        copySelection(view, 2);
        (void)editor->deleteSelection(DELETE_CLEAR_REPLACEMENT);   // a failure is reported there
      }
      break;
    case CMD_EDIT_COPY: copySelection(view, 0); break;
    case CMD_EDIT_PASTE: (void)editor->paste(); break;   // no clipboard text is logged there
    case CMD_EDIT_RESERVED_2157:
    case CMD_EDIT_RESERVED_2162:
    case CMD_EDIT_RESERVED_2163: break;
    case CMD_EDIT_REINDENT_RIGHT:
    case CMD_EDIT_REINDENT_LEFT:
      if (view->gesture.firstLine >= 0 && view->gesture.lastLine >= 0)
        (void)editor->reindent(id == CMD_EDIT_REINDENT_LEFT);
      break;
    case CMD_EDIT_DUPLICATE_LINE: duplicateLine(editor); handled = false; break;
    case CMD_MOVE_TO_NEARBY_EDITOR: moveTextToNearbyEditor(view, editor); return false;
    case CMD_EDIT_DELETE_LINE: deleteCursorLine(view, editor); handled = false; break;
    case CMD_EDIT_INSERT_BLANK_LINE: (void)editor->insertChar('\n', INSERT_NEW_LINE_BELOW); handled = false; break;
    case CMD_EDIT_DELETE_TO_LINE_END: {
      int32_t length = 0;
      (void)editor->lineTextInBlock(editor->line, &length);
      if (editor->column < length) deleteCursorRange(view, editor, editor->line, length, editor->column);
      handled = false;
      break;
    }
    default: return false;
  }
  scrollEditorToCursor(view, id == CMD_FIND_NEXT || id == CMD_FIND_PREVIOUS);
  editor->restartBlink();
  view->composeScreen();
  view->redraw();
  goOnInNextText(view, goOn);   // after the last use of this editor: the walk commits it
  return handled;
}

void goOnInNextText(View* view, int32_t outFlags) {
  if (outFlags == REPEAT_EDIT_NEXT_TEXT) {
    (void)repeatEditAtNextHit(view, false);   // the outcome is shown or reported there
  } else if (outFlags == FIND_NEXT_TEXT) {
    setUndo(*view, "search continue");
    (void)repeatEditAtNextHit(view, true);
  }
}
