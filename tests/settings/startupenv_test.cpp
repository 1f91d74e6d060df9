// The program's own path and the portable-installation test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/messagelog.h"
#include "settings/startupenv.h"
#include "support/fixtures.h"
#include "support/testport.h"

namespace {

// Checks how the program's own path is found and how its file name turns portable mode on, first
// with the real path and then with paths answered through port.readOwnPath. The results show in
// portableMode and the message log, so both are reset before each test.
struct StartupEnvTest : testing::Test {
  TestPort testPort;
  void SetUp() override {
    clearMessageLog();
    portableMode = 0;
  }
  void TearDown() override {
    portableMode = 0;
  }
};

TEST_F(StartupEnvTest, TheProgramPathComesFromTheSystem) {
  const char* path = getOwnExePath();
  ASSERT_NE(path, nullptr);
  EXPECT_NE(std::string(path).find("test_settings"), std::string::npos) << path;
}

TEST_F(StartupEnvTest, AMissingProgramPathIsReported) {
  port.readOwnPath = [](char* buffer, int32_t size, long* errorNumber) {
    return answerOwnPath(nullptr, buffer, size, errorNumber);
  };
  EXPECT_EQ(getOwnExePath(), nullptr);
  EXPECT_TRUE(logHas("cannot find own executable path"));
}

TEST_F(StartupEnvTest, ThePortableProgramNameSwitchesPortableModeOnWithItsExactCase) {
  port.readOwnPath = [](char* buffer, int32_t size, long* errorNumber) {
    return answerOwnPath("E:\\apps\\VelmoraViewPortable.exe", buffer, size, errorNumber);
  };
  detectPortableMode();
  EXPECT_EQ(portableMode, 1);
  EXPECT_TRUE(logHas("using PortableApps mode."));

  // The second run needs a clean start: the 1 and the message left by the first could otherwise be
  // taken for its own result, and only the letter case differs between the two paths.
  portableMode = 0;
  clearMessageLog();
  port.readOwnPath = [](char* buffer, int32_t size, long* errorNumber) {
    return answerOwnPath("E:\\apps\\velmoraviewportable.exe", buffer, size, errorNumber);
  };
  detectPortableMode();
  EXPECT_EQ(portableMode, 0);
  EXPECT_FALSE(logHas("PortableApps"));
}

}  // namespace
