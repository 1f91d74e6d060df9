// What the load tests share: a test over a temporary folder, a store and a
// view over it, which gives back the load settings a test changes (load
// limit, fastload, file mask and the use of both masks), and the library
// path of a name inside the folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/testsurroundings.h"
#include "lib/coi/libfixtures.h"
#include "lib/snapcapture.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "text/loadcore.h"
#include "text/loadhooks.h"
#include "text/textstore.h"
#include "view/view.h"
#include "view/viewset.h"

struct LoadTest : ::testing::Test {
  WalkStateGuard walkState;
  TempDir dir;
  TextStore store;
  std::unique_ptr<View> view{new View(testSurroundings())};
  int32_t savedMaxLoad = liveConfig.maxLoadMb;
  uint8_t savedFastLoad = liveConfig.fastLoad;
  std::string savedFileMask = vlConfig.getFileMask();
  int32_t savedUseFileMask = vlConfig.getFlag(OPT_USE_FILE_MASK);
  int32_t savedUseDirMask = vlConfig.getFlag(OPT_USE_DIR_MASK);

  void SetUp() override {
    static bool optionRowsReady = vlConfig.init() == 0;
    (void)optionRowsReady;
    view->load.store = &store;
    treeLoad.walk.fatalStop = 0;
    treeLoad.walk.explicitList = 0;
    treeLoad.walk.resnap = 0;
  }
  void TearDown() override {
    loaderThreadCreationFails = false;
    liveConfig.maxLoadMb = savedMaxLoad;
    liveConfig.fastLoad = savedFastLoad;
    treeLoad.maxLoadMB = 500;
    EXPECT_EQ(vlConfig.setString(OPT_FILE_MASK, savedFileMask.c_str()), 0);
    EXPECT_EQ(vlConfig.setFlag(OPT_USE_FILE_MASK, savedUseFileMask), 0);
    EXPECT_EQ(vlConfig.setFlag(OPT_USE_DIR_MASK, savedUseDirMask), 0);
  }

  // The view stands alone in the table of views, measured as on a screen
  // (40 rows of 10 pixels, 8 pixels a character, 640 by 400 pixels);
  // giveBackViewTable puts the table back as it was.
  void standAloneOnScreen() {
    savedViewCount = viewCount;
    savedFirstView = views[0];
    views[0] = view.get();
    viewCount = 1;
    view->place.index = 0;
    view->rows = 40;
    view->lineHeight = 10;
    view->charWidth = 8;
    view->clientH = 400;
    view->clientW = 640;
  }
  void giveBackViewTable() {
    views[0] = savedFirstView;
    viewCount = savedViewCount;
  }
  int32_t savedViewCount = 0;
  View* savedFirstView = nullptr;

  // The library path of name inside the folder ('/' written as '\').
  std::string path(const std::string& name) const {
    std::string inside = name;
    for (char& c : inside)
      if (c == '/') c = '\\';
    return libraryPath(dir, inside);
  }
};
