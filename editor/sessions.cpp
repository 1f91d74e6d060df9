// Edit sessions (see sessions.h): start and end, suspend and commit, save or
// revert all, Save Text As, the questions before a load and at exit, and
// the lock check that follows each of them.
#include "editor/sessions.h"

#include <cstdio>
#include <cstring>

#include "editor/cursorkeys.h"
#include "editor/editbuffer.h"
#include "editor/editor.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"
#include "text/filemonitor.h"
#include "text/loadcore.h"
#include "text/loadstats.h"
#include "text/reloadsupport.h"
#include "text/textblock.h"
#include "text/texteditors.h"
#include "text/textstore.h"
#include "text/rebuildbookmarks.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {

const char* const SAVE_AS_CAPTION = "No active editor open";
const char* const SAVE_AS_OUTSIDE = "Save Text As can only be used\nfrom within text edit mode.\n";
const char* const EXIT_CAPTION = "Save text changes?";
const char* const EXIT_QUESTION = "%ld files have unsaved changes.\nSave these changes now?\n";
const char* const LOAD_CAPTION = "Save or discard text changes?";
const char* const LOAD_QUESTION =
    "There are unsaved text editor changes.\n\nClick YES to SAVE all changes.\n\nClick NO to DISCARD text "
    "changes.\n\nClick CANCEL to STOP the current operation.\n";
const char* const REVERT_CAPTION = "Are you sure?";
const char* const REVERT_QUESTION =
    "Do you want to revert all changed files?\nYou may also SHIFT+click on revert\nto revert only the currently "
    "edited file.\n";
const int32_t EXIT_QUESTION_SIZE = 120;
const char* const UNTITLED_RECORD_PREFIX = ":file:";   // the record line of an untitled text in a store without prefix
const int32_t SESSION_PLACE_TAG = 21601;   // place tag of the cursor a session start puts under the mouse

bool isUntitled(const TextBlock* block) {
  const char* name = block ? block->name : nullptr;
  return name && strncmp(name, UNTITLED_NAME, strlen(UNTITLED_NAME)) == 0;
}

template <typename Action>
void forEachView(Action action) {
  for (int32_t i = 0; i < MAX_VIEWS && views[i]; i++) action(views[i]);
}

void deleteEditor(Editor*& editor) {
  delete editor;
  editor = nullptr;
}

// The text under the stored mouse position, or null.
TextBlock* textUnderMouse(View* view) {
  if (view->hover.mouseLine < 0 || view->hover.mouseLine >= view->getLineCount(0)) return nullptr;
  TextBlock* block = view->load.store->getBlockForLine(view->hover.mouseLine);
  return block == &view->load.store->emptyBlock ? nullptr : block;
}

// A reload gives the block fresh text and resets its line numbers: the store
// is renumbered at once, before any view reads a line again, and the
// bookmarks and every view's top line are carried across.
void renumberAfterReload(View* view) {
  view->load.store->resetLookupCache();   // the blocks' order by address is built anew
  (void)view->load.store->renumberLines();   // reported there; the lookups then fall back to their slower ways
  view->load.bookmarks->reanchorAfterReload(view->load, true);
  forEachView([](View* each) { each->invalidatePathSelection(); });
}

// Reads a text that its session changed and saved again from its file.
int reloadSavedText(View* view, TextBlock* text) {
  rememberTopLines();
  View::leaveFilterModesAll(true);
  view->load.bookmarks->anchorBeforeReload(view->load);
  int result = view->reloadText(text);   // a failed reload is reported there; the file holds the saved edits
  renumberAfterReload(view);
  restoreTopLines(false);
  View::restoreFilterModesAll(21613);
  return result;
}

}  // namespace

// ---- the lock check -----------------------------------------------------------------------------------

bool checkEditorLocks(const char* tag) {
  int32_t locks = 0, texts = 0, active = 0, suspended = 0;
  TextStore* store = views[0] ? views[0]->load.store : &textStore;
  for (uint32_t i = 0; i < store->getTextCount(); i++) {
    TextBlock* block = store->getBlock((int32_t)i);
    if (!block || !block->editBuffer) continue;
    texts++;
    locks += block->editBuffer->lockCount;
  }
  forEachView([&](View* view) {
    if (view->editor) active++;
    if (view->suspendedEditor) suspended++;
  });
  if (locks == texts + active + suspended) return true;
  logError("int. #215301218: l=%d/%d t=%d a=%d p=%d f=%s", (int)locks, (int)(texts + active + suspended), (int)texts,
           (int)active, (int)suspended, tag ? tag : "");
  return false;
}

int32_t countModifiedTexts(View* view) { return view->load.store->countUnsavedTexts(); }

// ---- starting and ending ------------------------------------------------------------------------------

static int startSession(View* view, int flags, TextBlock* text) {
  stopAllFileMonitors(true);
  if (view->filter.filterMode != FILTER_MODE_NONE) view->leaveFilterMode(true);
  if (!text) text = textUnderMouse(view);
  if (!text) return RESULT_NOTHING_DONE;
  const char* refusal = text->getEditRefusal(0);
  if (refusal) {
    view->setStatusExpiry(2000);
    view->showStatusf("%s cannot be edited.", refusal);
    return RESULT_NOTHING_DONE;
  }
  Editor* editor = new Editor(text, view, view->search.state.topLine, (flags & SESSION_RESTORE_CURSOR) ? EDITOR_RESTORE_CURSOR : 0);
  view->editor = editor;
  if (flags & SESSION_RESTORE_CURSOR) {
    view->search.state.topLine = view->clampLine(text->firstLine + editor->line - view->getFocusOffset());
    logMessage("[blue] edit.settop %d cury=%d", (int)view->search.state.topLine, (int)editor->line);
  }
  if (editor->errorFlag) {
    view->setStatusExpiry(3000);
    view->showStatusf("cannot edit: %s", editor->errorText);
    EditBuffer* buffer = editor->buffer;
    deleteEditor(view->editor);
    // Only a buffer no other editor holds goes with the failed editor.
    if (buffer && buffer->lockCount == 1 && text->editBuffer == buffer) (void)detachEditBuffer(text, buffer);
    return RESULT_REPORTED;
  }
  // The click that started the session places the cursor, as a press in
  // the editor would: the line and column under the mouse.
  bool mouseOnText = view->hover.mouseLine >= text->firstLine && view->hover.mouseLine < text->endLine;
  if (!(flags & SESSION_RESTORE_CURSOR) && mouseOnText)
    (void)editor->placeCursor(view->hover.mouseLine, view->hover.mouseColumn > 0 ? view->hover.mouseColumn - 1 : 0, true, false,
                              SESSION_PLACE_TAG);   // never refused without onlyNearText
  (void)checkEditorLocks("start");   // reported there
  view->composeScreen();
  view->redraw();
  return RESULT_DONE;
}

static int endSession(View* view) {
  Editor* editor = view->editor;
  TextBlock* text = editor->getBlock();
  // Where this session ended: the text's file, the cursor's line within
  // the text's block and its column.
  const char* name = text ? text->getFileName() : nullptr;
  view->setLastEditPosition(name ? name : "", editor->line, editor->column);
  int saved = editor->saveIfModified();
  if (saved != RESULT_DONE && saved != RESULT_NOTHING_DONE) {
    // The save said why; the session and its edits stay as they are.
    view->setStatusExpiry(3000);
    view->showStatusf("cannot save %s: the changes stay in the editor.", text ? text->getFileName() : "the text");
    return RESULT_REPORTED;
  }
  bool changed = editor->wasChangedThisSession();
  EditBuffer* buffer = editor->buffer;
  deleteEditor(view->editor);
  if (text && buffer && text->editBuffer == buffer && buffer->lockCount == 1 && !buffer->modified)
    (void)detachEditBuffer(text, buffer);   // reported there
  if (changed && text && !text->editBuffer) {
    if (traceMode) logMessage("end edit with reload");
    (void)reloadSavedText(view, text);   // a failed reload is reported there; the file holds the saved edits
  } else if (traceMode) {
    logMessage("end edit without reload");
  }
  view->surroundings->setUndo(view, "edit close");
  (void)checkEditorLocks("end");   // reported there
  view->composeScreen();
  view->redraw();
  return RESULT_DONE;
}

int toggleEditor(View* view, int flags, TextBlock* text) {
  if (!view) return RESULT_REPORTED;
  return view->editor ? endSession(view) : startSession(view, flags, text);
}

// ---- a double click elsewhere while editing ------------------------------------------------------------

// While the view edits: the text under the stored mouse position when it is
// not the edited one, with the mouse line counted from that text's first
// line; null over the edited text or over no text. The view numbers the
// lines after the edited text shifted by the editor's change in lines.
static TextBlock* otherTextUnderMouse(View* view, int32_t* outLineInText) {
  Editor* editor = view->editor;
  if (!editor || view->hover.mouseLine < 0 || view->hover.mouseLine >= view->getLineCount(0)) return nullptr;
  int inBuffer = 0;
  TextBlock* block = editor->blockForLine(view->hover.mouseLine, nullptr, nullptr, &inBuffer);
  if (inBuffer || !block || block == &view->load.store->emptyBlock || block == editor->getBlock()) return nullptr;
  int32_t bufferLines = editor->buffer ? editor->buffer->lineCount : 0;
  int32_t storeLine = view->hover.mouseLine;
  if (storeLine >= editor->getFirstLine() + bufferLines) storeLine -= editor->getLineCountDelta();
  if (outLineInText) *outLineInText = storeLine - block->firstLine;
  return block;
}

bool isMouseOnOtherText(View* view) { return otherTextUnderMouse(view, nullptr) != nullptr; }

int editTextUnderMouse(View* view) {
  if (!view->editor) return toggleEditor(view, 0, nullptr);
  int32_t lineInText = 0;
  TextBlock* clicked = otherTextUnderMouse(view, &lineInText);
  if (!clicked) return RESULT_NOTHING_DONE;
  int ended = toggleEditor(view, 0, nullptr);
  if (ended != RESULT_DONE || view->editor) return ended;   // a failed save keeps the session: said there
  // The clicked text may have moved in the store: the place is taken from its new first line.
  view->hover.mouseLine = clicked->firstLine + lineInText;
  view->hover.mouseLineInFile = lineInText;
  return toggleEditor(view, 0, clicked);
}

// ---- suspending and committing ------------------------------------------------------------------------

void suspendEditor(View* view) {
  if (!view->editor) return;
  if (view->suspendedEditor == view->editor) {
    logError("int. #215301505");
    return;
  }
  deleteEditor(view->suspendedEditor);
  view->editor->rememberCursor();
  view->suspendedEditor = view->editor;
  view->editor = nullptr;
}

int commitAllBuffers(View* view) {
  if (busyMode != 0) return logError("internal #21161202: %d", (int)busyMode) + RESULT_REPORTED;
  BusyGuard guard(2, &view->load);
  if (view->waitWhileBusy("reload") != 0) return logError("internal #21161203") + 10;
  rememberTopLines();
  resetLoadStats(0);   // the loading screen of the busy mode shows this rebuild, not the last load
  bool any = false;
  int result = RESULT_DONE;
  TextStore* store = view->load.store;
  for (uint32_t i = 0; i < store->getTextCount(); i++) {
    TextBlock* block = store->getBlock((int32_t)i);
    if (!block || !block->editBuffer) continue;
    if (!any) {
      View::leaveFilterModesAll(true);
      killAllViewTimers();
      view->load.bookmarks->anchorBeforeReload(view->load);
      any = true;
    }
    int32_t lines = 0;
    if (rebuildFromEditBuffer(block, &lines) != RESULT_DONE) {
      result = RESULT_REPORTED;   // reported there; the block and the buffer stay as they were
      continue;
    }
    block->editBuffer->blockLineCount = lines;
  }
  if (any) {
    store->resetLookupCache();   // rebuilt blocks have new text buffers: their order by address is built anew
    (void)store->renumberLines();   // the index of every block is built already
    view->load.bookmarks->reanchorAfterReload(view->load, true);
    restoreTopLines(false);
  }
  View::restoreFilterModesAll(21612);
  View::redrawAllViews(false);
  return result;
}

int commitEditor(View* view, const char* tag) {
  if (!view->editor) return RESULT_NOTHING_DONE;
  if (commitAllBuffers(view) != RESULT_DONE) return logError("commit failed") + RESULT_REPORTED;
  suspendEditor(view);
  (void)checkEditorLocks(tag);   // reported there
  view->composeScreen();
  view->redraw();
  return RESULT_DONE;
}

int commitAllEditors(View* view, const char* tag) {
  bool anyBuffer = false;
  for (uint32_t i = 0; i < view->load.store->getTextCount(); i++) {
    TextBlock* block = view->load.store->getBlock((int32_t)i);
    if (block && block->editBuffer) anyBuffer = true;
  }
  if (!anyBuffer) return RESULT_DONE;
  if (commitAllBuffers(view) != RESULT_DONE) return logError("commit failed") + RESULT_REPORTED;
  forEachView([](View* each) { suspendEditor(each); });
  (void)checkEditorLocks(tag);   // reported there
  view->composeScreen();
  view->redraw();
  return RESULT_DONE;
}

int resumeEditor(View* view) {
  if (!view->suspendedEditor) return RESULT_REPORTED;
  if (view->editor) return 10;
  logMessage("continue edit");
  if (view->filter.filterMode != FILTER_MODE_NONE) view->leaveFilterMode(true);
  view->editor = view->suspendedEditor;
  view->suspendedEditor = nullptr;
  if (!view->editor->buffer) return 11;
  view->search.state.topLine = view->clampLine(view->editor->getCursorLine() - view->getFocusOffset());
  (void)checkEditorLocks("resume");   // reported there
  view->composeScreen();
  view->redraw();
  return RESULT_DONE;
}

int closeEditor(View* view) {
  if (!view->editor) {
    view->showStatusf("[blue] no active editor open.");
    return RESULT_NOTHING_DONE;
  }
  return toggleEditor(view, SESSION_RESTORE_CURSOR, nullptr);
}

int revertAndCloseEditor(View* view) {
  if (!view->editor) {
    view->showStatusf("[blue] no active editor open.");
    return RESULT_NOTHING_DONE;
  }
  (void)view->editor->revert();   // a failed reload is reported there; the placeholder is never saved
  return toggleEditor(view, SESSION_RESTORE_CURSOR, nullptr);
}

// ---- untitled texts -----------------------------------------------------------------------------------

void nextUntitledName(View* view, char* outName, int32_t size) {
  TextStore* store = view->load.store;
  int32_t count = 0;
  for (uint32_t i = 0; i < store->getTextCount(); i++)
    if (isUntitled(store->getBlock((int32_t)i))) count++;
  if (count == 0) {
    copyString(outName, UNTITLED_NAME, size);
    return;
  }
  // The count + 1 may be taken when an earlier untitled text was renamed
  // or closed: the next free number after it.
  for (int32_t number = count + 1;; number++) {
    snprintf(outName, (size_t)size, "%s.%d", UNTITLED_NAME, (int)number);
    bool taken = false;
    for (uint32_t i = 0; i < store->getTextCount() && !taken; i++) {
      TextBlock* block = store->getBlock((int32_t)i);
      taken = block && block->name && strcmp(block->name, outName) == 0;
    }
    if (!taken) return;
  }
}

// The record of an untitled text: its record line or lines and the line " ".
static int fillUntitledBlock(TextBlock* block, TextStore* store, const char* name) {
  bool hasPrefix = false, shortPrefix = false;
  const char* prefix = store->getRecordPrefix(&hasPrefix, &shortPrefix);
  if (!hasPrefix || !prefix[0]) prefix = UNTITLED_RECORD_PREFIX;
  char recordLine[RECORD_PREFIX_SIZE + UNTITLED_NAME_SIZE + 1];
  snprintf(recordLine, sizeof(recordLine), "%s %s", prefix, name);
  if (block->openForAdding() != RESULT_DONE) return RESULT_REPORTED;   // reported there
  int result = RESULT_DONE;
  if (shortPrefix && hasPrefix)
    result = block->addText(recordLine, true);
  else if (block->addText(prefix, true) != RESULT_DONE || block->addText(name, true) != RESULT_DONE)
    result = RESULT_REPORTED;   // reported there
  if (result == RESULT_DONE) result = block->addText(" ", true);
  int closed = block->close();
  if (result == RESULT_DONE) result = closed;
  if (result == RESULT_DONE) result = block->setFileName(name);
  return result;
}

int newUntitledText(View* view) {
  if (busyMode != 0) return RESULT_NOTHING_DONE;
  if (view->filter.filterMode != FILTER_MODE_NONE) view->leaveFilterMode(true);
  if (commitAllEditors(view, "new") != RESULT_DONE) return RESULT_NOTHING_DONE;
  if (view->editor) return logError("int. #21620648") + RESULT_REPORTED;
  char name[UNTITLED_NAME_SIZE];
  nextUntitledName(view, name, sizeof(name));
  TextStore* store = view->load.store;
  TextBlock* block = nullptr;
  {
    BusyGuard guard(2, &view->load);
    if (view->waitWhileBusy("new text") != 0) return logError("failed to create new text") + RESULT_REPORTED;
    View::leaveFilterModesAll(true);
    killAllViewTimers();
    view->load.bookmarks->anchorBeforeReload(view->load);
    block = store->appendBlock();
    if (!block) return logError("failed to open text (2)") + 10;
    // The block is filled directly: the store's own reader would take the
    // record line for the start of yet another block. It is named only once
    // filled, so a failure leaves no empty text under an untitled name.
    int filled = fillUntitledBlock(block, store, name);
    renumberAfterReload(view);
    if (filled != RESULT_DONE) return logError("failed to open text (3)") + 11;
  }
  if (block->firstLine > 1) view->search.state.topLine = block->firstLine - 1;
  View::redrawAllViews(false);
  return toggleEditor(view, 0, block);
}

// ---- saving and reverting -----------------------------------------------------------------------------

int saveOrRevertAllEdits(View* view, int revertMode, bool closeEditors, TextBlock* onlyText, bool stopAtFailure) {
  TextStore* store = view->load.store;
  if (revertMode == EDITS_REVERT_ASKING && store->countUnsavedTexts() > 1 && !askYesNo(REVERT_CAPTION, REVERT_QUESTION))
    return RESULT_NOTHING_DONE;
  if (busyMode != 0) return RESULT_REPORTED;
  long handled = 0, failures = 0;
  TextBlock* stoppedAt = nullptr;
  bool stoppedByFailure = false;
  {
    BusyGuard guard(2, &view->load);
    if (view->waitWhileBusy("reload") != 0) return 10;
    rememberTopLines();
    resetLoadStats(0);
    bool touched = false;
    for (uint32_t i = 0; i < store->getTextCount(); i++) {
      TextBlock* block = store->getBlock((int32_t)i);
      if (!block || !block->editBuffer || (onlyText && block != onlyText)) continue;
      if (!touched) {
        View::leaveFilterModesAll(true);
        killAllViewTimers();
        view->load.bookmarks->anchorBeforeReload(view->load);
        touched = true;
      }
      EditBuffer* buffer = block->editBuffer;
      bool failed = false;
      if (revertMode != EDITS_SAVE) {
        char message[EDIT_MESSAGE_SIZE];
        failed = buffer->load(message, nullptr) != RESULT_DONE;   // reported with the placeholder in the buffer
      } else if (buffer->modified) {
        if (isUntitled(block)) {
          stoppedAt = block;
          break;
        }
        failed = buffer->save() != RESULT_DONE;   // reported there; the buffer stays modified
      }
      if (failed) {
        failures++;
        if (revertMode == EDITS_SAVE) {
          // A text whose save failed keeps its buffer and editors: nothing
          // reloads the file over its edits.
          handled++;
          if (stopAtFailure) {
            stoppedByFailure = true;
            break;
          }
          continue;
        }
      }
      if (closeEditors) {
        closeEditorsOfText(block);
        if (view->reloadText(block) != RESULT_DONE && !failed) failures++;
      }
      handled++;
    }
    if (closeEditors && !stoppedAt && !stoppedByFailure && failures == 0) {
      forEachView([](View* each) {
        if (each->suspendedEditor) logError("int. #21612106");
        if (each->editor) logError("int. #21612107");
      });
      for (uint32_t i = 0; i < store->getTextCount(); i++) {
        TextBlock* block = store->getBlock((int32_t)i);
        if (block && block->editBuffer && (!onlyText || block == onlyText)) logError("int. #21612108");
      }
    }
    if (handled > 0) {
      const char* verb = revertMode == EDITS_SAVE ? "save" : "load";
      if (failures > 0) logMessage("[info] %ld file%s failed to %s.", failures, failures == 1 ? "" : "s", verb);
      else if (revertMode == EDITS_SAVE) logMessage("[info] %ld file%s saved.", handled, handled == 1 ? "" : "s");
      else logMessage("[info] %ld file%s loaded.", handled, handled == 1 ? "" : "s");
    } else if (traceMode) {
      view->showStatusf("[info] no files to revert.");
    }
    if (touched) renumberAfterReload(view);
    if (handled > 0) restoreTopLines(false);
  }
  View::restoreFilterModesAll(21612);
  store->invalidateUnsavedCount();
  (void)checkEditorLocks("saveall");   // reported there
  if (stoppedAt) {
    view->search.state.topLine = view->clampLine(stoppedAt->firstLine - view->getFocusOffset());
    if (!view->editor || view->editor->getBlock() != stoppedAt) {
      if (view->editor) (void)toggleEditor(view, 0, nullptr);   // ends this view's own session
      if (!view->editor) (void)toggleEditor(view, SESSION_RESTORE_CURSOR, stoppedAt);
    }
    view->showStatusf("[blue] Please save this untitled file using \"Save Text As\".");
  }
  View::redrawAllViews(false);
  if (stoppedAt) return RESULT_NOTHING_DONE;
  // A text that failed to save, load or read again is a failure, reported
  // above, even when the walk went on over the others.
  if (stoppedByFailure || failures > 0) return RESULT_REPORTED;
  return RESULT_DONE;
}

int saveTextAsName(View* view, const char* fileName) {
  TextBlock* text = view->editor ? view->editor->getBlock() : nullptr;
  if (!text) return logError("int. #21620758") + RESULT_REPORTED;
  if (!text->name) return logError("int. #21620759") + RESULT_REPORTED;
  if (!text->editBuffer) return logError("int. #21620760") + RESULT_REPORTED;
  // The block takes the new name for the save; a failed save gives the old
  // one back, so the text never names a file that does not hold it.
  char oldName[4096];
  copyString(oldName, text->name, sizeof(oldName));
  int result = RESULT_DONE;
  if (text->setFileName(fileName) != RESULT_DONE) {
    result = RESULT_REPORTED;
  } else if (text->editBuffer->save() != RESULT_DONE) {
    (void)text->setFileName(oldName);   // the old name fits where it was
    result = 2;
  }
  view->composeScreen();
  view->redraw();
  return result;
}

int saveTextAs(View* view) {
  if (!view->editor) {
    showMessageBox(SAVE_AS_CAPTION, SAVE_AS_OUTSIDE);
    return RESULT_NOTHING_DONE;
  }
  TextBlock* text = view->editor->getBlock();
  const char* proposed = text && text->name && strncmp(text->name, "// ", 3) == 0 ? "untitled.txt" : (text ? text->name : "");
  const char* chosen = view->pickSaveFileName("Save As", proposed);
  if (!chosen || !chosen[0]) return RESULT_NOTHING_DONE;
  return saveTextAsName(view, chosen);
}

// ---- the questions ------------------------------------------------------------------------------------

// The edits were discarded, only some texts could not be read again from
// their files (reported by the walk): whatever comes next replaces them anyway.
static bool discardWentOn(int revertMode, int result, bool wasBusy) {
  return revertMode != EDITS_SAVE && result == RESULT_REPORTED && !wasBusy;
}

int askSaveEditsBeforeLoad(View* view) {
  int revertMode = EDITS_REVERT_ASKING;
  if (view->load.store->countUnsavedTexts() > 0) {
    int32_t answer = port.askYesNoCancel(LOAD_CAPTION, LOAD_QUESTION);
    if (answer == ANSWER_CANCEL) return EDITS_CANCELLED;
    if (answer == ANSWER_YES) revertMode = EDITS_SAVE;
  }
  bool wasBusy = busyMode != 0;
  int result = saveOrRevertAllEdits(view, revertMode, true, nullptr, revertMode == EDITS_SAVE);
  if (result != RESULT_DONE && !discardWentOn(revertMode, result, wasBusy)) return EDITS_CANCELLED;
  return RESULT_DONE;
}

int askSaveEditsOnExit(View* view) {
  int32_t unsaved = view->load.store->countUnsavedTexts();
  if (unsaved == 0) return RESULT_DONE;
  char question[EXIT_QUESTION_SIZE];
  snprintf(question, sizeof(question), EXIT_QUESTION, (long)unsaved);
  int32_t answer = port.askYesNoCancel(EXIT_CAPTION, question);
  if (answer == ANSWER_CANCEL) return EDITS_CANCELLED;
  int revertMode = answer == ANSWER_YES ? EDITS_SAVE : EDITS_REVERT;
  // A save that fails, or an untitled text that still needs a name, keeps
  // the program running with the edits in their buffers.
  bool wasBusy = busyMode != 0;
  int result = saveOrRevertAllEdits(view, revertMode, true, nullptr, true);
  if (result != RESULT_DONE && !discardWentOn(revertMode, result, wasBusy)) {
    if (revertMode == EDITS_SAVE && view->load.store->countUnsavedTexts() > 0)
      view->showStatusf("#not all changes could be saved: the program stays open with them.");
    return EDITS_CANCELLED;
  }
  return RESULT_DONE;
}

// ---- what the views and the texts ask ------------------------------------------------------------

void releaseEditors(View* view) {
  deleteEditor(view->editor);
  deleteEditor(view->suspendedEditor);
}

void findAgainInEditor(View* view, bool backwards) {
  if (!view->editor) return;
  (void)view->editor->findAgain(backwards, 1);   // 0: nothing found, said there
  scrollEditorToCursor(view, true);
}

namespace {
// What the texts ask of the editors; every load target is a view.
struct EditorAnswers final : TextEditors {
  bool isModified(const EditBuffer* buffer) override { return buffer->modified != 0; }
  void closeEditorsOf(TextBlock* block) override { closeEditorsOfText(block); }
  bool commitAll(LoadTarget* target) override {
    return commitAllEditors(&viewOfLoadTarget(*target), "load") == RESULT_DONE;
  }
  bool askSaveBeforeLoad(LoadTarget* target) override {
    return askSaveEditsBeforeLoad(&viewOfLoadTarget(*target)) == RESULT_DONE;
  }
};
}  // namespace

TextEditors& editorAnswers() {
  static EditorAnswers answers;
  return answers;
}

// ---- reediting changed texts ------------------------------------------------------------------------

namespace {

bool isChanged(TextBlock* block) { return block && block->editBuffer && block->editBuffer->modified; }

}  // namespace

int editFirstChangedText(View* view) {
  if (view->isEditing()) {
    view->showBlueStatus("Please close current editor first.", true);
    return RESULT_NOTHING_DONE;
  }
  TextStore* store = view->load.store;
  for (uint32_t i = 0; i < store->getTextCount(); i++) {
    TextBlock* block = store->getBlock((int32_t)i);
    if (isChanged(block)) return toggleEditor(view, SESSION_RESTORE_CURSOR, block);
  }
  return RESULT_DONE;
}

int editNextChangedText(View* view) {
  int32_t startLine = view->isEditing() ? view->editor->getFirstLine() : view->search.state.topLine;
  (void)commitEditor(view, "ednx");   // a failed commit is reported there; the search goes on over the store
  TextStore* store = view->load.store;
  int notFound = 0;
  int32_t at = store->getBlockIndexForLine(startLine, &notFound);
  if (notFound || at < 0) return RESULT_REPORTED;
  int32_t count = (int32_t)store->getTextCount();
  for (int32_t step = 1; step <= count; step++) {
    TextBlock* block = store->getBlock((at + step) % count);
    if (isChanged(block) && !view->isEditing()) return toggleEditor(view, SESSION_RESTORE_CURSOR, block);
  }
  view->showBlueStatus("no further file to edit.", true);
  return RESULT_DONE;
}
