// The console progress line: its percentage texts, the shortened name, the
// widths, and that nothing is printed without a console.
#include <gtest/gtest.h>

#include <string>

#include "console_capture.h"
#include "lib/progressline.h"

namespace {

// A progress line painted on a pretended console, colours off.
struct PaintedProgress {
  // Members are built in this order, so the capture is in place before the line exists and
  // outlives it.
  ConsoleCapture capture;
  ProgressLine line;
  PaintedProgress() {
    consoleState.consoleReady = 1;
    generalSwitches.consoleColor = 0;
  }
};

// The share is cut to a whole number and written with two digits: 10 of 200 is "05% ". 5 of 1000
// is half a percent, becomes 0 and shows as dots. A maximum of zero or less, and a position past
// the maximum, give 100%.
TEST(ProgressLine, PercentTexts) {
  ConsoleCapture capture;
  struct Case {
    num max, current;
    const char* text;
  } cases[] = {{0, 5, "100% "}, {200, 10, "05% "}, {200, 0, "... "}, {100, 100, "100% "},
               {100, 250, "100% "}, {-3, 1, "100% "}, {1000, 5, "... "}, {3, 1, "33% "}};
  ProgressLine line;
  for (const Case& c : cases) {
    line.setPercent(c.max, c.current);
    EXPECT_STREQ(line.percent, c.text) << c.max << " " << c.current;
  }
}

// The expected numbers fit a line three columns narrower than the width set, less the info width
// and ten more. For 120 columns and an info width of 30 that is 117 - 30 - 10 = 77.
TEST(ProgressLine, WidthsFollowTheColumnsAndTheInfo) {
  ProgressLine line;
  EXPECT_EQ(line.lineWidth, 77);
  EXPECT_EQ(line.nameWidth, 57);
  EXPECT_EQ(line.showInfo, 1);
  line.setWidth(120);
  EXPECT_EQ(line.nameWidth, 97);
  line.setInfoWidth(30);
  EXPECT_EQ(line.nameWidth, 77);
  line.splitWidths();
  EXPECT_EQ(line.infoWidth, 53);
  EXPECT_EQ(line.extraWidth, 53);
  EXPECT_EQ(line.nameWidth, 54);
  EXPECT_EQ(line.showInfo, 0);
}

TEST(ProgressLine, StatusTextsAndFlags) {
  ConsoleCapture capture;
  ProgressLine line;
  line.setStatus("scan", "a.txt", "12 files", 0);
  EXPECT_STREQ(line.verb, "scan");
  EXPECT_STREQ(line.info, "12 files");
  // The flag makes a null info keep the old text; without it, as in the next call, null empties
  // the info.
  line.setStatus("scan", "b.txt", nullptr, PROGRESS_KEEP_INFO);
  EXPECT_STREQ(line.info, "12 files");
  line.setStatus("scan", "b.txt", nullptr, 0);
  EXPECT_STREQ(line.info, "");
  // The info "00" is not shown as text: it resets the percentage to dots and leaves the info
  // empty.
  line.setStatus("copy", "c.txt", "00", 0);
  EXPECT_STREQ(line.percent, "... ");
  EXPECT_STREQ(line.info, "");
  line.setStatus("copy", "c.txt", "", PROGRESS_CLEAR_PERCENT);
  EXPECT_STREQ(line.percent, "");
  std::string longInfo(30, 'i');
  line.setStatus("copy", "c.txt", longInfo.c_str(), 0);
  // An info longer than its area widens it at the cost of the name: 77 - 30 - 10 = 37.
  EXPECT_EQ(line.infoWidth, 30);
  EXPECT_EQ(line.nameWidth, 37);
  line.setInfo("%d of %d", 3, 7);
  EXPECT_STREQ(line.info, "3 of 7");
  std::string longName(300, 'n');
  line.setStatus(longName.c_str(), longName.c_str(), longName.c_str(), 0);
  EXPECT_EQ(std::string(line.name).size(), (size_t)PROGRESS_TEXT_SIZE - 1);
}

// Unlike PaintedProgress this never sets consoleReady, so each of the three paint calls has to
// stay silent.
TEST(ProgressLine, NothingIsPrintedWithoutAConsole) {
  ConsoleCapture capture;
  ProgressLine line;
  line.lastPaint = 0;
  line.setStatus("scan", "a.txt", "info", 0);
  line.setPercent(10, 5);
  line.showIfDue();
  line.show();
  line.finish(0);
  EXPECT_EQ(capture.take(), "");
}

TEST(ProgressLine, PaintsVerbPercentNameAndInfoOnOneLine) {
  PaintedProgress p;
  p.line.setWidth(40);   // name width 17
  p.line.setStatus("copy", "short.txt", "1 MB", PROGRESS_NO_PAINT);
  p.line.setPercent(4, 1);
  p.line.show();
  // The verb and a blank take 5 columns, the percentage 4, the name padded to 17 and a blank 18,
  // the info 4: 31 in all. The '\r' is not counted in printedLength.
  EXPECT_EQ(p.capture.take(), "copy 25% short.txt         1 MB\r");
  EXPECT_EQ(p.line.printedLength, 31);
}

TEST(ProgressLine, ALongNameShowsItsLastCharactersBehindDots) {
  PaintedProgress p;
  p.line.setWidth(40);   // name width 17, 19 without a percentage
  p.line.showInfo = 0;
  p.line.setStatus("scan", "dir\\sub\\a-rather-long-file-name.txt", "info", PROGRESS_NO_PAINT);
  p.line.show();
  std::string painted = p.capture.take();
  // Dots stand where the percentage would be. The 19 columns of the name hold three dots and its
  // last 16 characters.
  EXPECT_EQ(painted, "scan . ...ng-file-name.txt \r");
  std::string namePart = painted.substr(7, 19);   // fills the 19 columns exactly
  EXPECT_EQ(namePart, "...ng-file-name.txt");
}

TEST(ProgressLine, AShorterLineBlanksTheRestAndEraseBlanksAll) {
  PaintedProgress p;
  p.line.setStatus("", "a-long-name.txt", "", PROGRESS_NO_PAINT);
  p.line.show();
  int32_t first = p.line.printedLength;
  p.capture.take();
  // A narrower name field makes the second line shorter than the first, so there is a rest to
  // blank.
  p.line.nameWidth = 5;
  p.line.setStatus("", "a", "", PROGRESS_NO_PAINT);
  p.line.show();
  std::string second = p.capture.take();
  // The new line is filled up to the old length, and the extra character is the '\r'.
  EXPECT_EQ(second.size(), (size_t)first + 1);
  EXPECT_EQ(second.back(), '\r');
  p.line.eraseLine();
  EXPECT_EQ(p.capture.take(), std::string((size_t)p.line.nameWidth + 3, ' ') + "\r");
  // Back at zero, so the next paint has no old text to cover.
  EXPECT_EQ(p.line.printedLength, 0);
}

TEST(ProgressLine, PrintLineClearsTheTextsAndPrints) {
  PaintedProgress p;
  p.line.setStatus("scan", "a.txt", "i", PROGRESS_NO_PAINT);
  p.line.printLine("done: %d files\n", 4);
  EXPECT_EQ(p.capture.take(), "done: 4 files\n");
  EXPECT_STREQ(p.line.name, "");
  EXPECT_STREQ(p.line.verb, "");
}

TEST(ProgressLine, QuietSilencesEveryPaint) {
  PaintedProgress p;
  // PaintedProgress does not restore this option, so the test saves it and puts it back by hand.
  uint8_t saved = globalOptions.noProgress;
  globalOptions.noProgress = 1;
  p.line.setStatus("scan", "a.txt", "i", PROGRESS_NO_PAINT);
  p.line.showNow();
  p.line.finish(0);
  globalOptions.noProgress = saved;
  EXPECT_EQ(p.capture.take(), "");
}

}  // namespace
