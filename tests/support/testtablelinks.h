// The option table's links of the test's own (settings/optiontable.h): the
// configuration's part and the fonts in use, each answered by what the test
// gives. Without a function a touch or a line map is skipped and there is
// no path; without a variable the flag reads as 0 and a switch is dropped.
#pragma once

#include <cstdint>

#include "settings/optiontable.h"

struct TestTableLinks final : OptionTableLinks, FontsInUse {
  int32_t (*touchKey)(int32_t id) = nullptr;
  int32_t (*mapKeyToLine)(int32_t id, const char* keyword) = nullptr;
  const char* (*getConfigPath)(int32_t flags, bool* exists) = nullptr;
  uint8_t* linuxMode = nullptr;       // running under Linux compatibility
  uint8_t* useMainFont2 = nullptr;    // the text is drawn with main font 2
  int32_t* bookmarkStyle = nullptr;   // bit 1: the bookmark pane uses book font 2

  int32_t touch(int32_t id) const override { return touchKey ? touchKey(id) : 1; }
  int32_t mapLine(int32_t id, const char* keyword) const override {
    return mapKeyToLine ? mapKeyToLine(id, keyword) : 1;
  }
  const char* configPath(int32_t flags, bool* exists) const override {
    return getConfigPath ? getConfigPath(flags, exists) : "";
  }
  bool underLinux() const override { return linuxMode && *linuxMode; }
  bool drawsMainFont2() const override { return useMainFont2 && *useMainFont2; }
  bool drawsBookFont2() const override { return bookmarkStyle && (*bookmarkStyle & 2); }
  void chooseMainFont2() override {
    if (useMainFont2) *useMainFont2 = 1;
  }
  void chooseBookFont2() override {
    if (bookmarkStyle) *bookmarkStyle |= 2;
  }

  // Links the table to this double: vlConfig.links and vlConfig.fonts.
  void link() {
    vlConfig.links = this;
    vlConfig.fonts = this;
  }
};
