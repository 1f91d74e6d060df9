// Rewrapping a text file through the extractor under a wide wrap column: a
// word that does not fit behind the line's text starts the next line instead
// of being left out, and a word longer than a whole line goes on in pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/binextract.h"
#include "lib/charclass.h"

namespace {
std::vector<std::string> lines;

int32_t keepLine(void*, const char* text, int32_t length, bool addLineEnd) {
  lines.push_back(length > 0 ? std::string(text, (size_t)length) : std::string(text));
  return 0;
}

std::vector<std::string> rewrap(const std::string& text, int32_t wrapColumn) {
  int32_t savedColumn = globalOptions.wrapColumn, savedBinary = globalOptions.binaryWrapColumn;
  uint8_t savedRewrap = globalOptions.rewrap, savedThreshold = highCharThreshold;
  setWrapOptions(wrapColumn, 1);
  highCharThreshold = HIGH_CHARS_OFF;
  lines.clear();
  MemoryBytes memory = {text.data(), (num)text.size(), 0};
  BinaryTextExtractor extractor(&memory, readMemoryBytes, "wide.txt");
  extractor.writeSnapText = keepLine;
  EXPECT_EQ(extractor.extract(EXTRACT_SNAPFILE), 0);
  EXPECT_EQ(extractor.linesWritten, (int32_t)lines.size());
  setWrapOptions(savedColumn, savedRewrap);
  globalOptions.binaryWrapColumn = savedBinary;
  highCharThreshold = savedThreshold;
  return lines;
}

std::string joined(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& piece : pieces) out += piece;
  return out;
}
}  // namespace

TEST(BinaryExtractionRegress, AWideRewrapKeepsAWordThatDoesNotFitTheLine) {
  // Wrap column 300 gives the extractor a binary wrap column of 260.
  std::string a(107, 'a'), b(145, 'b');
  std::vector<std::string> out = rewrap(a + " " + b + " ccc\n", 300);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], a + " ");
  EXPECT_EQ(out[1], b + " ccc ");
  for (const std::string& line : out) EXPECT_LT(line.size(), (size_t)EXTRACT_LINE_LIMIT);
}

TEST(BinaryExtractionRegress, AWordLongerThanALineGoesOnInPieces) {
  std::string word(600, 'w');
  std::vector<std::string> out = rewrap("x " + word + "\n", 5000);
  // Rewrapped words hold their blanks until they reach 20 characters.
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], "x " + std::string(EXTRACT_LINE_LIMIT - 3, 'w'));
  EXPECT_EQ(out[1], std::string(EXTRACT_LINE_LIMIT - 1, 'w'));
  EXPECT_EQ(joined(out), "x " + word + " ");
  for (const std::string& line : out) EXPECT_LT(line.size(), (size_t)EXTRACT_LINE_LIMIT);
}
