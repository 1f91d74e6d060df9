// Regression cases found by fuzzing the configuration file load.
#include <gtest/gtest.h>

#include <string>

#include "lib/tables.h"
#include "settings/config_fixture.h"

namespace {

TEST_F(ConfigTest, ReloadReplacesTheLanguageBlocksAndUserCommands) {
  std::string text = "config-version 154\n<Language name=\"X\" ext=\"x\">\n</Language>\non key f7\n  run one\n";
  ASSERT_EQ(loadText(text), CONFIG_LOADED);
  ASSERT_EQ(config->languages.count, 1);
  ASSERT_EQ(config->userCommands->getCount(), 1);
  // The same file again: the blocks of the first load are gone, not doubled.
  ASSERT_EQ(config->load(false), CONFIG_LOADED);
  EXPECT_EQ(config->languages.count, 1);
  EXPECT_EQ(config->userCommands->getCount(), 1);
  EXPECT_EQ(config->languages.getLanguage(1), nullptr);
  // A file without blocks leaves none behind.
  ASSERT_EQ(loadText("config-version 154\n"), CONFIG_LOADED);
  EXPECT_EQ(config->languages.count, 0);
  EXPECT_EQ(config->userCommands->getCount(), 0);
}

}  // namespace
