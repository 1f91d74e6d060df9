// Progress counters: report steps, the skipped-extension ring, file progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/progress.h"

TEST(ScanProgressReports, ComeAfterOneTwoThreeMoreFiles) {
  resetScanProgress();
  std::vector<int> reportsAt;
  for (int i = 1; i <= 10; i++)
    if (scanProgress.countFile()) reportsAt.push_back(i);
  // The clock test may add a report at most once a second; right after a
  // reset it reads the clock on the eleventh call only, so none here.
  EXPECT_EQ(reportsAt, (std::vector<int>{1, 3, 6, 10}));
  EXPECT_EQ(scanProgress.getFiles(), 10u);
}

TEST(ScanProgressReports, TheClockIsReadOnEveryEleventhCallOnly) {
  resetScanProgress();
  scanProgress.reportTick = -5000;   // long ago: the clock test reports
  int dueAt = 0;
  for (int i = 1; i <= 11 && !dueAt; i++)
    if (scanProgress.isReportDue()) dueAt = i;
  EXPECT_EQ(dueAt, 11);
  EXPECT_FALSE(scanProgress.isReportDue());   // countdown started again
}

TEST(ScanProgressRing, KeepsTheLastThreeDifferentExtensions) {
  resetScanProgress();
  for (const char* name : {"a.exe", "b.exe", "c.dll", "d.zip", "e.png"}) scanProgress.countSkippedBinary(name);
  EXPECT_STREQ(scanProgress.getSkippedExtensions(), ".png .dll .zip");
  EXPECT_EQ(scanProgress.getSkippedBinary(), 5u);

  resetScanProgress();
  scanProgress.countSkippedBinary("archive.tar.gzip");   // the extension's last 4 characters
  scanProgress.countSkippedBinary("MAKEFILE");           // no dot: the name's last 4
  EXPECT_STREQ(scanProgress.getSkippedExtensions(), "gzip FILE ");
}

TEST(FileProgressText, PercentEllipsisAndNameTail) {
  FileProgress p(1);
  EXPECT_STREQ(p.getNameTail(), "");
  int32_t width = 5;
  ASSERT_EQ(p.init("C:\\long\\name.txt", &width, 0), 0);
  EXPECT_EQ(p.getPercent(10), 100);
  EXPECT_STREQ(p.getEllipsis(), "...");
  EXPECT_STREQ(p.getNameTail(), "e.txt");
  width = 100;
  EXPECT_STREQ(p.getEllipsis(), "");
  EXPECT_STREQ(p.getNameTail(), "C:\\long\\name.txt");
  p.init("x", &width, 200);
  EXPECT_EQ(p.getPercent(50), 25);
  EXPECT_TRUE(p.isSizeKnown());
  EXPECT_FALSE(p.isDue());
}
