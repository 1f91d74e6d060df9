// The master frame with real windows, for the tests that show views: the
// option rows at their defaults, message boxes refused, the window classes
// and fonts made, and the frame set up in master-frame mode over an area of
// the screen; and the message pump that lets the windows do their work.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "lib/port.h"
#include "lib/result.h"
#include "search/codepage.h"
#include "settings/messagebox.h"
#include "settings/optiontable.h"
#include "support/testsurroundings.h"
#include "view/masterframe.h"
#include "view/viewset.h"
#include "view/viewwindow.h"

namespace framewindows {

// Dispatches what the windows have queued, for about 100 ms.
inline void pumpMessages() {
  MSG message;
  for (int round = 0; round < 20; round++) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(5);
  }
}

// With VELM_SHOW_MS set the windows stay that long, to be looked at (or
// photographed) on the display.
inline void showForLooking() {
  const char* ms = getenv("VELM_SHOW_MS");
  if (!ms) return;
  DWORD until = GetTickCount() + (DWORD)atoi(ms);
  while (GetTickCount() < until) pumpMessages();
}

inline bool refuseBoxes(int32_t, const char*, const char*) { return true; }

// The port in place before openFrame, put back by closeFrame.
inline Port& portBeforeFrame() {
  static Port saved;
  return saved;
}

// The frame as start-up leaves it, over w x h pixels at (40, 30); its window
// is made with the first view.
inline void openFrame(int32_t w, int32_t h) {
  initSearchCharClasses(1252);
  static bool optionRowsReady = vlConfig.init() == 0;
  (void)optionRowsReady;
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  portBeforeFrame() = port;
  port.messageBox = refuseBoxes;
  ASSERT_EQ(registerWindowClasses(), RESULT_DONE);
  createFonts();
  masterFrame = MasterFrame();
  masterFrame.surroundings = &testSurroundings();   // the frame's views ask the tests' surroundings
  masterFrame.startInMasterFrame = 1;
  masterFrame.setDefaultLayout();
  masterFrame.setArea(40, 30, w, h, 20, true);
  masterFrame.borderAllowanceX = masterFrame.borderAllowanceY = 0;
}

// Every view and the frame window closed; the port as it was before openFrame.
inline void closeFrame() {
  destroyAllViews();
  masterFrame.destroyWindow();
  port = portBeforeFrame();
}

}  // namespace framewindows
