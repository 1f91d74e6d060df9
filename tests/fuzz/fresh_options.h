// The option table as a fresh start leaves it, for the fuzz targets that read
// settings: the rows' texts, help and flags as the first input found them
// (a load may point them elsewhere), no registration or special-folder
// answers, no configuration, the two font switches linked to values of
// their own, and every row back at
// its default. Call once per input, so that no input depends on an earlier one.
#pragma once

#include <vector>

#include "fuzz/fuzz_support.h"
#include "settings/desktopqueries.h"
#include "settings/optiontable.h"
#include "support/testtablelinks.h"

inline void freshOptionTable() {
  static std::vector<OptionRow> firstRun(optionRows, optionRows + OPTION_ROW_COUNT);
  static uint8_t useMainFont2;
  static int32_t bookmarkStyle;
  static TestTableLinks fonts;
  for (int32_t i = 0; i < OPTION_ROW_COUNT; i++) {
    optionRows[i].text = firstRun[i].text;
    optionRows[i].help = firstRun[i].help;
    optionRows[i].flags = firstRun[i].flags;
  }
  vlConfig.desktop = nullptr;
  useMainFont2 = 0;
  bookmarkStyle = 0;
  fonts.useMainFont2 = &useMainFont2;
  fonts.bookmarkStyle = &bookmarkStyle;
  vlConfig.links = nullptr;
  vlConfig.fonts = &fonts;
  FUZZ_CHECK(vlConfig.init() == 0, "init failed");
  FUZZ_CHECK(vlConfig.resetToDefaults() == 0, "resetToDefaults failed");
}
