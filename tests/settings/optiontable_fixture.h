// A fresh option table for every test: buffers re-initialised, defaults set,
// the label and help pointers of the first run restored, and links that
// record touched keys and mapped lines instead of a configuration object.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lib/basic.h"
#include "settings/desktopqueries.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "support/testdesktop.h"
#include "support/testtablelinks.h"

// Rows the program never names, which the table's tests use for their kind:
// a page tab, a caption, a plain field, two spacings, a spare row, an int
// array and two font records.
const int32_t ROW_CONFIG_PAGE_TAB = 101;
const int32_t ROW_CONFIG_CAPTION = 106;
const int32_t ROW_REGISTER_FIELD = 125;
const int32_t ROW_MAIN_FONT_SPACING = 175;
const int32_t ROW_BOOK_FONT_SPACING = 193;
const int32_t ROW_SPARE = 211;
const int32_t ROW_FONT_HEAD_ARRAY = 165;   // the int array under the fonts page's "name" head
// Font records: the int array behind each font name's row.
const int32_t ROW_MAIN_FONT_RECORD = OPT_MAIN_FONT + 1;
const int32_t ROW_MENU_FONT_RECORD = 209;

struct OptionTableTest : testing::Test {
  static std::vector<int32_t>& touched() {
    static std::vector<int32_t> ids;
    return ids;
  }
  static std::vector<std::pair<int32_t, std::string>>& mapped() {
    static std::vector<std::pair<int32_t, std::string>> lines;
    return lines;
  }
  static int32_t recordTouch(int32_t id) {
    touched().push_back(id);
    return 0;
  }
  static int32_t recordMap(int32_t id, const char* keyword) {
    mapped().push_back({id, keyword});
    return 0;
  }

  TestDesktop desktop;   // answers nothing until a test gives it answers
  TestTableLinks tableLinks;
  uint8_t linuxMode = 0;
  uint8_t useMainFont2 = 0;
  int32_t bookmarkStyle = 0;

  void SetUp() override {
    static std::vector<OptionRow> firstRun(optionRows, optionRows + OPTION_ROW_COUNT);
    for (int32_t i = 0; i < OPTION_ROW_COUNT; i++) {
      optionRows[i].text = firstRun[i].text;
      optionRows[i].help = firstRun[i].help;
      optionRows[i].flags = firstRun[i].flags;
    }
    vlConfig.desktop = &desktop;
    tableLinks.linuxMode = &linuxMode;
    tableLinks.useMainFont2 = &useMainFont2;
    tableLinks.bookmarkStyle = &bookmarkStyle;
    tableLinks.link();
    ASSERT_EQ(vlConfig.init(), 0);
    ASSERT_EQ(vlConfig.resetToDefaults(), 0);
    tableLinks.touchKey = recordTouch;
    tableLinks.mapKeyToLine = recordMap;
    touched().clear();
    mapped().clear();
    clearMessageLog();
  }

  void TearDown() override {
    vlConfig.links = nullptr;
    vlConfig.fonts = nullptr;
    vlConfig.desktop = nullptr;
  }

  bool wasTouched(int32_t id) {
    for (int32_t t : touched())
      if (t == id) return true;
    return false;
  }
  static bool logEmpty() { return messageLog.lines[0][0] == '\0'; }
};
