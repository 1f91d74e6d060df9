// Opening streams: a file on the disk opens for reading, a device does not,
// so that no read can wait for ever on it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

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

// The loader's reads: a file opened by its path and read whole by one read
// asking for a byte more than its size (the short read is its end), or in
// slices at offsets of their own; a folder, a missing name and a device are
// refused.
TEST(ReadWholeFiles, AFileOpensByItsPathAndOneReadTakesIt) {
  TempDir dir;
  const std::string text = "first line\nsecond line\n";
  std::string plain = dir.write("plain.txt", text);
  dir.write("sub/inner.txt", "x\n");
  struct Case {
    std::string path;
    bool opens;
  } cases[] = {
      {plain, true},
      {dir.file("sub"), false},
      {dir.file("missing.txt"), false},
#ifdef _WIN32
      {"\\\\.\\NUL", false},
#else
      {"/dev/null", false},
#endif
  };
  for (const Case& c : cases) {
    intptr_t file = openFileToRead(c.path.c_str());
    EXPECT_EQ(file != NO_FILE_HANDLE, c.opens) << c.path;
    if (file == NO_FILE_HANDLE) continue;
    char buffer[64] = {};
    EXPECT_EQ(readOpenFile(file, buffer, (num)text.size() + 1), (num)text.size()) << c.path;
    EXPECT_EQ(std::string(buffer), text) << c.path;
    EXPECT_EQ(readOpenFile(file, buffer, (num)sizeof(buffer)), 0) << c.path;   // at its end
    // A slice read at an offset of its own, wherever the position stands.
    char slice[64] = {};
    EXPECT_EQ(readOpenFileAt(file, slice, 6, 11), 6) << c.path;
    EXPECT_EQ(std::string(slice), "second") << c.path;
    EXPECT_EQ(readOpenFileAt(file, slice, (num)sizeof(slice), 18), (num)text.size() - 18) << c.path;   // short at the end
    EXPECT_EQ(readOpenFileAt(file, slice, (num)sizeof(slice), (num)text.size()), 0) << c.path;
    EXPECT_EQ(readOpenFileAt(file, slice, (num)sizeof(slice), (num)text.size() + 100), 0) << c.path;
    closeFileHandle(file);
  }
  closeFileHandle(NO_FILE_HANDLE);   // nothing to close
}

// A listing gives every entry with the status the attributes call gives
// for it: the folder bit, the size and the times, a long name as it stands.
TEST(Listing, EveryEntryCarriesTheStatusOfTheAttributesCall) {
  TempDir dir;
  dir.write("a rather long file name.text", "twelve bytes");
  dir.write("sub/inner.txt", "x\n");
  std::string pattern = dir.file("*");
  FindRecord found;
  intptr_t handle = findFirstEntry(pattern.c_str(), &found);
  ASSERT_NE(handle, NO_FIND_HANDLE);
  int seen = 0;
  do {
    std::string name = found.name;
    if (name == "." || name == "..") continue;
    FileAttributeData attributes;
    ASSERT_TRUE(readFileAttributes(dir.file(name).c_str(), &attributes)) << name;
    EXPECT_EQ(found.attributes & ATTRIBUTE_DIRECTORY, attributes.attributes & ATTRIBUTE_DIRECTORY) << name;
    EXPECT_EQ(found.lastWriteTime, attributes.lastWriteTime) << name;
    EXPECT_EQ(found.creationTime, attributes.creationTime) << name;
    EXPECT_FALSE(found.isLink) << name;
    if (name == "a rather long file name.text") {
      EXPECT_EQ(found.size, 12);
      seen |= 1;
    } else if (name == "sub") {
      EXPECT_NE(found.attributes & ATTRIBUTE_DIRECTORY, 0u);
      seen |= 2;
    } else {
      ADD_FAILURE() << "unexpected entry " << name;
    }
  } while (findNextEntry(handle, &found));
  findClose(handle);
  EXPECT_EQ(seen, 3);
  std::string missing = dir.file("missing/*");
  EXPECT_EQ(findFirstEntry(missing.c_str(), &found), NO_FIND_HANDLE);
  findClose(NO_FIND_HANDLE);   // nothing to close
}
