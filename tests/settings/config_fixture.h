// A configuration object of its own for every test, over a fresh option
// table, with the option table linked to it and a temporary folder for files.
// The program path and the special folders answer from the test, and so do
// the message boxes (a port of the test's own).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lib/charclass.h"
#include "lib/genopts.h"
#include "settings/config.h"
#include "settings/desktopqueries.h"
#include "settings/optiontable_fixture.h"
#include "settings/startupenv.h"
#include "support/fixtures.h"
#include "support/testport.h"

struct ConfigTest : OptionTableTest {
  Config* config = nullptr;
  TempDir dir;
  TestPort testPort;
  num savedMemoryLimit = 0;
  uint8_t savedMemoryLimitGiven = 0;

  void SetUp() override {
    OptionTableTest::SetUp();
    savedMemoryLimit = generalSwitches.memoryLimit;
    savedMemoryLimitGiven = generalSwitches.memoryLimitGiven;
    config = new Config();
    config->desktop = &desktop;
    linkOptionTable(config);
    portableMode = 0;
  }

  void TearDown() override {
    delete config;
    configState.optionTableConfig = nullptr;
    portableMode = 0;
    highCharThreshold = HIGH_CHARS_OFF;
    generalSwitches.memoryLimit = savedMemoryLimit;   // maxcache sets the library's limit
    generalSwitches.memoryLimitGiven = savedMemoryLimitGiven;
    OptionTableTest::TearDown();
  }

  // Writes the text as the configuration file and loads it.
  int32_t loadText(const std::string& text, const std::string& name = "velm-config.txt") {
    std::string path = dir.write(name, text);
    EXPECT_EQ(config->setConfigPath(path.c_str()), 0);
    return config->load(false);
  }

  // Log lines among all 100 that contain the text.
  static int logCount(const std::string& text) {
    int n = 0;
    for (int i = 0; i < MESSAGE_LOG_LINES; i++)
      if (std::string(messageLog.lines[i]).find(text) != std::string::npos) n++;
    return n;
  }
  static std::string row(int32_t id) { return vlConfig.getString(id); }
  static int32_t flag(int32_t id) { return vlConfig.getInt(id); }
};
