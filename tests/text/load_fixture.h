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

  // The library path of name inside the folder ('/' written as '\').
  std::string path(const std::string& name) const {
    std::string inside = name;
    for (char& c : inside)
      if (c == '/') c = '\\';
    return libraryPath(dir, inside);
  }
};
