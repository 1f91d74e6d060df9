// What the screen tests share: a store fed from lines, and a test over a
// store and a view that starts from the 1252 character classes and the
// default configuration with assist off.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search/codepage.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/view.h"

// Adds each line in line mode and finishes the load; a refused line fails the test.
inline void feed(TextStore& store, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) ASSERT_EQ(store.addLine(line.c_str(), true), 0) << line;
  ASSERT_EQ(store.finishLoad(), 0);
}

struct ScreenTest : ::testing::Test {
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> view;

  void SetUp() override {
    initSearchCharClasses(1252);
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 0), 0);
  }
};
