// The built-in help: its packing, the packed text against its source, the
// anchors, and the builder's passes over small texts and the real help.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/result.h"
#include "settings/config.h"
#include "support/fixtures.h"
#include "text/helppack.h"
#include "text/helptext.h"
#include "view/helpbuild.h"

namespace {
std::string readSource() {
  std::ifstream in(VELM_HELP_SOURCE, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string unpack(const std::string& packed, size_t size, int32_t* outResult) {
  std::string out(size, '\0');
  size_t length = 0;
  *outResult = unpackHelpRuns((const uint8_t*)packed.data(), packed.size(), &out[0], size, &length);
  out.resize(length);
  return out;
}

bool collect(void* context, const char* line) {
  ((std::vector<std::string>*)context)->push_back(line);
  return true;
}

std::vector<std::string> build(const char* help, int32_t firstLine = 0) {
  std::vector<std::string> lines;
  buildHelpLines(help, firstLine, collect, &lines);
  return lines;
}
}  // namespace

TEST(HelpPack, UnpacksEachKindOfRun) {
  struct Case {
    std::string packed;
    std::string text;
  } cases[] = {
      {std::string("\x03" "abc" "\x45" "-", 6), "abc-----"},
      {std::string("\x82" "xy", 3), "xyxy"},
      {std::string("\xC2" "abc", 4), "abcabc"},
      {std::string("\x00\x02" "ok", 4), "ok"},
      {std::string("\x40" "z", 2), ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    int32_t result = -1;
    EXPECT_EQ(unpack(c.packed, 64, &result), c.text) << c.text;
    EXPECT_EQ(result, RESULT_DONE) << c.text;
  }
}

TEST(HelpPack, RefusesOutputPastTheSizeAndCutRuns) {
  int32_t result = 0;
  unpack(std::string("\x03" "abc" "\x45" "-", 6), 7, &result);
  EXPECT_EQ(result, RESULT_REPORTED);
  unpack(std::string("\x03" "abc" "\x45" "-", 6), 8, &result);
  EXPECT_EQ(result, RESULT_DONE);
  unpack(std::string("\x05" "ab", 3), 64, &result);
  EXPECT_EQ(result, RESULT_REPORTED);
  unpack(std::string("\xC4" "a", 2), 64, &result);
  EXPECT_EQ(result, RESULT_REPORTED);
}

TEST(HelpPack, RoundTripsByteForByte) {
  std::string samples[] = {"", "a", "aaaa", std::string(200, '-'), "abababababab\r\n\r\n\r\n", std::string("\0\0\0\x01\xff", 5)};
  std::string all;
  for (int i = 0; i < 256; i++) all += (char)i;
  for (std::string sample : {samples[0], samples[1], samples[2], samples[3], samples[4], samples[5], all}) {
    std::string packed = packHelpRuns((const uint8_t*)sample.data(), sample.size());
    int32_t result = -1;
    EXPECT_EQ(unpack(packed, sample.size(), &result), sample);
    EXPECT_EQ(result, RESULT_DONE);
  }
  // Long runs of one pattern are packed, not copied.
  std::string blanks(1000, ' ');
  EXPECT_LT(packHelpRuns((const uint8_t*)blanks.data(), blanks.size()).size(), 60u);
}

TEST(HelpText, PackedTextIsTheSourceByteForByte) {
  std::string source = readSource();
  ASSERT_FALSE(source.empty());
  ASSERT_EQ((size_t)helpTextUnpackedSize, source.size());
  const char* text = getHelpText();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), source);
  EXPECT_EQ(getHelpText(), text);   // unpacked once

  std::vector<char> exact((size_t)helpTextUnpackedSize);
  EXPECT_EQ(unpackHelpText(exact.data(), exact.size()), RESULT_DONE);
  EXPECT_EQ(unpackHelpText(exact.data(), exact.size() - 1), RESULT_REPORTED);
}

TEST(HelpText, AnchorsKeepTheirLineAndReportBrokenLinks) {
  clearHelpAnchors();
  registerHelpAnchor("keys", 4, 12);
  registerHelpAnchor("zero", 4, 0);
  std::string longName(120, 'n');
  registerHelpAnchor(longName.c_str(), (int32_t)longName.size(), 30);
  EXPECT_EQ(findHelpAnchor("keys"), 12);
  EXPECT_EQ(findHelpAnchor(std::string(HELP_ANCHOR_NAME_CHARS, 'n').c_str()), 30);
  EXPECT_EQ(findHelpAnchor("zero"), -1);
  EXPECT_EQ(findHelpAnchor("nosuch"), -1);
  EXPECT_TRUE(logHas("broken help link: nosuch"));
  clearHelpAnchors();
}

TEST(HelpBuild, ContentsAnchorsAndPlatformLines) {
  clearHelpAnchors();
  liveConfig.linuxMode = 0;
  const char* help =
      "{index}\n"
      "Chapter 1: Start   <<top/x>>\n"
      "[First]\n"
      "Chapter without three blanks\n"
      "mark @(here) there\r\n"
      "w:windows line\n"
      "u:linux line\n"
      "x:never\n"
      "b:always\n"
      "Chapter 2: More   \n"
      "[Open without close\n";
  std::vector<std::string> lines = build(help, 3);
  std::vector<std::string> expected = {
      "   <<1: Start/Chapter 1: Start>>", "      <<First/[First]>>", " ", "   <<2: More/Chapter 2: More>>",
      "Chapter 1: Start   <<top/x>>",     "[First]",                  "Chapter without three blanks",
      "mark         there",               "windows line",             "always",
      "Chapter 2: More   ",               "[Open without close"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(findHelpAnchor("here"), 3 + 7);

  liveConfig.linuxMode = 1;
  std::vector<std::string> linux = build("w:windows\nu:linux\nb:both\n");
  EXPECT_EQ(linux, (std::vector<std::string>{"linux", "both"}));
  liveConfig.linuxMode = 0;
  clearHelpAnchors();
}

TEST(HelpBuild, LineLimitAndOpenAnchor) {
  std::string fits = std::string(HELP_LINE_CHARS, 'a') + "\nnext\n";
  EXPECT_EQ(build(fits.c_str()).size(), 2u);
  std::string tooLong = "first\n" + std::string(HELP_LINE_CHARS + 1, 'a') + "\nnext\n";
  EXPECT_EQ(build(tooLong.c_str()), std::vector<std::string>{"first"});
  EXPECT_TRUE(logHas("help overflow"));
  build("one\ntwo @(open\n");
  EXPECT_TRUE(logHas("helplink error 1"));
}

// Every link of the real help names a line that exists elsewhere in it, and
// the anchors the program opens the help at exist.
TEST(HelpBuild, RealHelpHasNoBrokenLinkOrAnchor) {
  clearHelpAnchors();
  std::vector<std::string> lines = build(getHelpText(), 1);
  ASSERT_GT(lines.size(), 50u);
  EXPECT_EQ(lines[0].find("{pic:logo}"), 0u);
  // Each line without its links: a target must lie outside them.
  std::vector<std::string> plain;
  for (std::string line : lines) {
    for (size_t open; (open = line.find("<<")) != std::string::npos;) {
      size_t close = line.find(">>", open);
      line.erase(open, close == std::string::npos ? std::string::npos : close + 2 - open);
    }
    plain.push_back(line);
  }
  int32_t links = 0;
  for (size_t i = 0; i < lines.size(); i++) {
    const std::string& line = lines[i];
    EXPECT_EQ(line.find("@("), std::string::npos) << line;
    for (size_t open = line.find("<<"); open != std::string::npos; open = line.find("<<", open + 2)) {
      size_t close = line.find(">>", open);
      ASSERT_NE(close, std::string::npos) << line;
      std::string inner = line.substr(open + 2, close - open - 2);
      size_t split = inner.find('/');
      std::string target = split == std::string::npos ? inner : inner.substr(split + 1);
      bool found = false;
      for (size_t j = 0; j < lines.size() && !found; j++)
        found = j != i && plain[j].find(target) != std::string::npos;
      EXPECT_TRUE(found) << "link target not found: " << target;
      links++;
    }
  }
  EXPECT_GT(links, 30);
  struct Anchor {
    const char* name;
    const char* text;
  } anchors[] = {{"1", "The program loads"}, {"2", "Whatever you type"}, {"contents", "Contents of this help"}};
  for (const Anchor& anchor : anchors) {
    int32_t line = findHelpAnchor(anchor.name);
    ASSERT_GE(line, 1) << anchor.name;
    EXPECT_EQ(lines[(size_t)line - 1].find(anchor.text), 0u) << anchor.name;
  }
  clearHelpAnchors();
}
