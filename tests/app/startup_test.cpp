// What start-up works out beside the views: the default load limit from the
// machine's memory, the start-up error box, and a view's window area.
#include <gtest/gtest.h>

#include <string>

#include "support/testsurroundings.h"
#include "app/startup.h"
#include "app/windowarea.h"
#include "search/codepage.h"
#include "settings/defaultconfig.h"
#include "settings/messagebox.h"
#include "settings/optiontable.h"
#include "support/testport.h"
#include "view/masterframe.h"
#include "view/viewset.h"

namespace {
// The port takes a plain function without a context, so the box's caption and text are joined here
// for the test to read afterwards.
std::string startupLastBox;
bool recordStartupBox(int32_t, const char* caption, const char* text) {
  startupLastBox = std::string(caption) + ": " + text;
  return true;
}
}  // namespace

TEST(StartUp, TheLoadLimitIsHalfTheFreeMemoryWithinItsBounds) {
  // A megabyte counts as 1,000,000 bytes: 600,000,000 free bytes halve to 300. 256,000,000 is the
  // first amount whose half reaches the lower bound of 128, one byte less is lifted to it, and
  // from 2,000,000,000 on the result stays at 1000. Zero free bytes also gives 128, not 0.
  struct Case {
    uint64_t bytes;
    int32_t megabytes;
  } cases[] = {
      {0, 128}, {255999999, 128}, {256000000, 128}, {600000000, 300}, {2000000000, 1000}, {1ull << 40, 1000},
  };
  for (const Case& c : cases) EXPECT_EQ(defaultMaxLoadMB(c.bytes), c.megabytes) << c.bytes;
}

TEST(StartUp, TheConfigurationRemarkOfMaxloadSaysWhatStartUpDoes) {
  std::string text = defaultConfigText;
  // Searching from the preceding line break finds the option at the start of its line, not a
  // mention of it inside another remark.
  size_t at = text.find("\r\nmaxload default ");
  ASSERT_NE(at, std::string::npos);
  // The two characters skipped are the line break that was matched; the length then stops in front
  // of the next one, so the checks below see this one line.
  std::string line = text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
  EXPECT_NE(line.find("default half the memory free at start, 128 to 1000"), std::string::npos) << line;
  EXPECT_EQ(line.find("500"), std::string::npos) << line;
  EXPECT_EQ(defaultMaxLoadMB(0), 128);
  EXPECT_EQ(defaultMaxLoadMB(1ull << 40), 1000);
  EXPECT_EQ(defaultMaxLoadMB(800000000), 400);   // half of what is free
}

TEST(StartUp, TheErrorBoxCarriesTheStatusCode) {
  TestPort testPort;
  port.messageBox = recordStartupBox;
  // The return value is 0 whatever the status passed in; the 9 shows up in the box text alone,
  // after an empty line.
  EXPECT_EQ(showStartupError("VLConfig init failed", 9), 0);
  EXPECT_EQ(startupLastBox, "startup error: VLConfig init failed\n\nstatus code : 9");
}

#ifndef _WIN32
namespace {
// Builds a fresh frame for each test. masterFrame is global, so the allowances set here are taken
// back in TearDown, after the views are gone.
struct WindowAreaFixture : testing::Test {
  void SetUp() override {
    initSearchCharClasses(1252);
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    EXPECT_EQ(vlConfig.setFlag(OPT_DISPLAY_CACHE, 0), 0);
    masterFrame = MasterFrame();
    masterFrame.surroundings = &testSurroundings();   // the frame's views ask the tests' surroundings
    masterFrame.setDefaultLayout();
    masterFrame.frameMode = 0;
    // Uneven allowances keep the axes apart: a 350 by 350 window leaves a client area of 330 by
    // 310.
    masterFrame.borderAllowanceX = 20;
    masterFrame.borderAllowanceY = 40;
  }
  void TearDown() override {
    destroyAllViews();
    masterFrame.borderAllowanceX = masterFrame.borderAllowanceY = 0;
  }
};
}  // namespace

TEST_F(WindowAreaFixture, OnlyAWholeOnScreenRectangleIsStored) {
  View* view = masterFrame.createView(0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(applyWindowRect(view, 10, 20, 350, 350, false), 0);
  EXPECT_EQ(view->place.windowX, 10);
  EXPECT_EQ(view->place.windowW, 350);
  EXPECT_EQ(view->clientW, 330);
  EXPECT_EQ(view->clientH, 310);
  // Two cases have a negative corner, the others are too small. A height of 339 leaves 299 inside
  // the allowance of 40 and is refused, while the 350 stored above left 310. The width must still
  // read 350 after every case.
  struct Case {
    int32_t left, top, width, height;
  } ignored[] = {{10, 20, 310, 310}, {-5, 20, 800, 600}, {10, -1, 800, 600}, {10, 20, 299, 600}, {0, 0, 800, 339}};
  for (const Case& c : ignored) {
    EXPECT_EQ(applyWindowRect(view, c.left, c.top, c.width, c.height, true), 0);
    EXPECT_EQ(view->place.windowW, 350) << c.left << " " << c.width;
  }
}

TEST_F(WindowAreaFixture, TheOneMaximizedViewSetsTheCreationArea) {
  View* view = masterFrame.createView(0);
  ASSERT_NE(view, nullptr);
  view->place.maximized = 1;
  EXPECT_EQ(applyWindowRect(view, 30, 40, 900, 700, false), 0);
  // The same rectangle gives 0 with the last argument false and 1 with it true. The 1 goes with
  // the frame taking over the rectangle as the area for new views.
  EXPECT_EQ(applyWindowRect(view, 30, 40, 900, 700, true), 1);
  EXPECT_EQ(masterFrame.x, 30);
  EXPECT_EQ(masterFrame.w, 900);
  View* second = masterFrame.createView(1);
  ASSERT_NE(second, nullptr);
  // With a second view open the maximized one no longer speaks for the frame: the call gives 0 and
  // x stays 30 instead of becoming 50.
  EXPECT_EQ(applyWindowRect(view, 50, 60, 800, 600, true), 0);
  EXPECT_EQ(masterFrame.x, 30);
}
#endif
