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
  // Any name "aux.*" opens the serial port on Windows, whatever the folder.
  const std::string device = dir.file("aux.c");
#else
  const std::string device = "/dev/null";
#endif
  errno = 0;
  EXPECT_EQ(openFile(device.c_str(), "rb"), nullptr);
  EXPECT_EQ(errno, ENODEV);
}
