// UTF-16 files: the byte-order mark is dropped at the start of the file only.
// The same two bytes further on are a character of the text (one above 255,
// so a '?'), also where they happen to begin the window's next read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/coi/coi.h"
#include "lib/coi/libfixtures.h"

namespace {
std::string littleEndian(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}
}  // namespace

TEST(CoiRegress, AByteOrderMarkInsideTheTextIsKeptAsACharacter) {
  uint8_t saved = globalOptions.detectUtf16;
  setDetectUtf16(true);
  // The first read takes LINE_WINDOW_DATA bytes: the mark, then 10264
  // characters; the next read begins with the second mark.
  const std::string mark("\xFF\xFE", 2);
  std::string first(10264, 'a');
  TempDir dir;
  dir.write("wide.txt", mark + littleEndian(first) + mark + littleEndian("bc\n"));
  Coi coi(libraryPath(dir, "wide.txt").c_str(), nullptr);
  EXPECT_FALSE(coi.isBinary());
  ASSERT_EQ(coi.getUtf16Mode(), UTF16_LITTLE_ENDIAN);
  ASSERT_EQ(coi.open("rb"), 0);
  std::vector<char> buffer(30000);
  std::string text;
  for (int32_t n; (n = coi.readLine(buffer.data(), (int32_t)buffer.size())) > 0;) text.append(buffer.data(), (size_t)n);
  coi.close();
  EXPECT_EQ(text, first + "?bc\n");
  setDetectUtf16(saved != 0);
}
