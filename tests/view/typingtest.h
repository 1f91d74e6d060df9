// Helpers of the typing, filter, navigation and jump tests: a store fed from
// snapfile lines, a view over it with the option defaults, and a set of
// the view's surroundings and a platform port that record what the view asked of the
// window system, driven by a clock the test sets.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "lib/basic.h"
#include "search/codepage.h"
#include "search/searchpass.h"
#include "support/testport.h"
#include "settings/optiontable.h"
#include "text/snapstream.h"
#include "text/textstore.h"
#include "text/viewtimers.h"
#include "view/typing.h"
#include "view/masterframe.h"
#include "view/view.h"

namespace typingtest {

typedef std::vector<std::string> Lines;

typedef SnapStream Stream;

inline void load(TextStore& store, const Stream& stream) { loadSnapStream(store, stream); }

// Global number of the first line that reads text (trailing blanks ignored); -1 none.
inline int32_t lineOf(TextStore& store, const std::string& text) {
  for (int32_t line = 0; line < store.getLineCount(); line++) {
    std::string stored = store.getLine(line);
    while (!stored.empty() && stored.back() == ' ') stored.pop_back();
    if (stored == text) return line;
  }
  return -1;
}

inline std::string trimmed(const char* text) {
  std::string s = text ? text : "";
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// What the view asked for, and the clock it reads.
struct Recorder {
  int64_t clock = 100000;
  std::map<int32_t, int32_t> timers;   // armed timers: id -> ms
  int32_t searchTimerArms = 0;
  int32_t lastSearchDelay = -1;
  std::string clipboard;
  int32_t clipboardPuts = 0;
  int32_t dialogRefreshes = 0;
  bool dialogOpen = false;
  std::string dialogFind, dialogPath;
  bool dialogFiltered = false;
  int32_t bookDelay = 0;
  View* otherView = nullptr;
  bool shift = false;
  bool inputPending = false;
  bool onScrollBar = true;
  int32_t activations = 0;
  int32_t hintsOpened = 0;
};

// The recorder of the RecordingCalls alive now.
inline Recorder* recorder = nullptr;

// Installs recording calls and a recording port for the life of the object.
struct RecordingCalls {
  TestPort testPort;
  Recorder rec;
  KeptSurroundings kept;
  RecordingCalls() {
    recorder = &rec;
    port.getTicks = [] { return (uint64_t)recorder->clock; };
    port.setTimer = [](void*, int32_t id, int32_t ms) {
      recorder->timers[id] = ms;
      if (id != VIEW_TIMER_SEARCH) return;
      recorder->searchTimerArms++;
      recorder->lastSearchDelay = ms;
    };
    port.killTimer = [](void*, int32_t id) { recorder->timers.erase(id); };
    port.isInputPending = [] { return recorder->inputPending; };
    port.isShiftDown = [] { return recorder->shift; };
    testSurroundings().on.putClipboardText = [](const char* text) {
      recorder->clipboard = text;
      recorder->clipboardPuts++;
      return true;
    };
    testSurroundings().on.getFindDialogState = [](View*, const char** find, const char** path, bool* filtered) {
      if (!recorder->dialogOpen) return false;
      *find = recorder->dialogFind.c_str();
      *path = recorder->dialogPath.c_str();
      *filtered = recorder->dialogFiltered;
      return true;
    };
    testSurroundings().on.refreshFindDialog = [](View*) { recorder->dialogRefreshes++; };
    testSurroundings().on.getMouseBookDelay = [](View*) { return recorder->bookDelay; };
    testSurroundings().on.getOtherView = [](View*) { return recorder->otherView; };
    testSurroundings().on.showWithoutActivating = [](View*) {};
    testSurroundings().on.activate = [](View*) { recorder->activations++; };
    testSurroundings().on.openNoHitHint = [](View*, int32_t, int32_t) { recorder->hintsOpened++; };
    testSurroundings().on.isOnScrollBar = [](View*, int32_t, int32_t) { return recorder->onScrollBar; };
  }
  ~RecordingCalls() {
    recorder = nullptr;
  }
};

inline std::unique_ptr<View> viewOver(TextStore& store) {
  initSearchCharClasses(1252);
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 0), 0);   // the cases say when they want the assistance
  std::unique_ptr<View> view(new View(testSurroundings()));
  view->load.store = &store;
  view->bookmarkStore = masterFrame.bookmarkStore;   // as MasterFrame::createView hands it on
  view->search.state.hitMapSize = 0;
  view->rows = 40;
  view->lineHeight = 10;
  view->clientH = 400;
  view->charWidth = 8;
  view->clientW = 640;
  return view;
}

inline void setFind(View& view, const std::string& mask) {
  copyString(view.search.state.findExpr.maskText, mask.c_str(), SEARCH_MASK_SIZE);
  view.search.state.findCursor = (int32_t)mask.size();
  view.compileSearch(false);
}

}  // namespace typingtest
