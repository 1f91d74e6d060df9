// Opening streams: a file on the disk opens for reading, a device does not,
// so that no read can wait for ever on it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "lib/osfile.h"
#include "support/fixtures.h"

TEST(OpenFile, AFileOpensForReadingAndADeviceIsRefused) {
  TempDir dir;
  std::string plain = dir.write("plain.txt", "text\n");
  FILE* file = openFile(plain.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(isDeviceStream(file));
  fclose(file);

#ifdef _WIN32
  // The device namespace's own name of a device (a file called "aux.c" is
  // read as the file: devicename_test_win.cpp).
  const std::string device = "\\\\.\\NUL";
#else
  const std::string device = "/dev/null";
#endif
  errno = 0;
  EXPECT_EQ(openFile(device.c_str(), "rb"), nullptr);
  EXPECT_EQ(errno, ENODEV);
}

TEST(DeviceName, TheNamesWindowsKeepsForDevicesAreKnownInAnyFolderCaseAndExtension) {
  struct Case {
    const char* path;
    bool isDevice;
  } cases[] = {
      {"aux.c", true},          {"C:\\src\\i2c\\aux.h", true}, {"x/con.h", true},      {"NUL", true},
      {"Com1.txt", true},       {"lpt9", true},                 {"conout$", true},      {"prn .txt", true},
      {"auxiliary.c", false},   {"com0", false},                {"com10", false},       {"aux\\x.c", false},
      {"my.aux", false},        {"C:", false},                  {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isDeviceName(c.path), c.isDevice) << c.path;
}
