// MD5 lists: the list line of walk command 1, the verifier with its spot
// check, the content compare, the order-independent list digest and the
// snapfile targets of walk command 6.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/md5.h"
#include "lib/message_capture.h"
#include "lib/result.h"
#include "lib/tool/file_checks.h"
#include "lib/tool/md5list.h"
#include "lib/tool/tool_capture.h"
#include "lib/tool/tool_walk_driver.h"
#include "support/fixtures.h"

namespace {

// The MD5 digest of zero bytes, which any empty file must produce.
const char* const EMPTY_DIGEST = "d41d8cd98f00b204e9800998ecf8427e";

// The guard is declared first and so is destroyed last, after the message capture and the
// temporary folder.
struct Md5ListTest : ::testing::Test {
  ToolWalkGuard guard;
  Md5ListSettings savedSettings = md5ListState.settings;
  TempDir dir;
  MessageCapture messages;

  void SetUp() override {
    md5ListState.settings = {0, 0};
    globalOptions.quiet = 1;
    md5ListState.snapTargets.reset();
  }
  void TearDown() override {
    md5ListState.settings = savedSettings;
    // The targets live in global state, and one test fills them to the limit, so they are emptied
    // after a test as well as before it.
    md5ListState.snapTargets.reset();
  }
  // The verifier gets its own writable, NUL-terminated copy of the list, so nothing it does to the
  // text can reach the caller's string.
  int32_t verify(std::string list, const char* base) {
    std::vector<char> text(list.begin(), list.end());
    text.push_back('\0');
    return verifyMd5List(text.data(), base);
  }
  // The list is written under the same name on each call, so two digests can differ only through
  // the content. The hex buffer holds 32 digits and the final NUL.
  std::string listDigestOf(const std::string& content) {
    std::string path = dir.write("list.txt", content);
    uint8_t digest[16];
    EXPECT_EQ(getListDigest(path.c_str(), digest), RESULT_DONE);
    char hex[33];
    digestToHex(digest, hex);
    return hex;
  }
};

}  // namespace

TEST_F(Md5ListTest, WalkOneWritesTheDigestLineOfAnEmptyFileByItsRelativeName) {
  dir.write("name", "");
  md5ListState.settings.relativeNames = 1;
  ToolCapture capture;
  ToolWalkResult walked = runToolWalk(WALK_MD5_LIST, "-dir " + dir.path + " -file name");
  EXPECT_EQ(walked.result, 0);
  EXPECT_EQ(walked.files, 1);
  // A list line is the digest, a blank, an asterisk and the name. With relative names the walked
  // folder is left out.
  EXPECT_EQ(capture.raw, std::string(EMPTY_DIGEST) + " *name\n");
}

TEST_F(Md5ListTest, WalkOneNamesFilesByTheirWalkedNamesUnlessRelative) {
  dir.write("a.txt", "abc");
  ToolCapture capture;
  runToolWalk(WALK_MD5_LIST, "-dir " + dir.path + " -file a.txt");
  EXPECT_EQ(capture.raw, md5Hex("abc") + " *" + libraryName(dir.path, "a.txt") + "\n");
}

TEST_F(Md5ListTest, VerificationReportsEachKindOfFailure) {
  dir.write("a.txt", "abc");
  dir.write("sub/b.txt", "");
  std::string upper = md5Hex("abc");
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : upper) c = (char)toupper((unsigned char)c);
  // The cases cover a clean list, a leading backslash with CRLF, an upper-case digest, which
  // counts as a mismatch, two failures at once, and a malformed line.
  struct Case {
    std::string list;
    // Mismatch and unreadable are flags and are combined when both occur. A malformed line gives
    // RESULT_REPORTED instead, and the missing file behind it does not show in the result.
    int32_t result;
    std::string message;   // the first message, "" for none
  } cases[] = {
      {md5Hex("abc") + " *a.txt\n" + EMPTY_DIGEST + " *sub/b.txt\n", RESULT_DONE, ""},
      {"\\" + md5Hex("abc") + " *a.txt\r\n", RESULT_DONE, ""},
      {upper + " *a.txt\n", MD5_VERIFY_MISMATCH, "1:MD5 mismatch: " + libraryName(dir.path, "a.txt")},
      {md5Hex("abd") + " *a.txt\n" + EMPTY_DIGEST + " *gone.txt\n", MD5_VERIFY_MISMATCH | MD5_VERIFY_UNREADABLE,
       "1:MD5 mismatch: " + libraryName(dir.path, "a.txt")},
      {md5Hex("abc") + " *a.txt\ngarbage\n" + EMPTY_DIGEST + " *gone.txt\n", RESULT_REPORTED,
       "1:illegal format in line 2:"},
  };
  for (const Case& c : cases) {
    ToolCapture capture;
    EXPECT_EQ(verify(c.list, dir.path.c_str()), c.result) << c.list;
    // Only the first message is compared, because a failed run adds a summary message behind the
    // individual ones.
    std::string first = messages.messages().empty() ? "" : messages.messages()[0];
    EXPECT_EQ(first, c.message) << c.list;
    if (c.result == RESULT_DONE)
      EXPECT_EQ(capture.console.rfind("OK. ", 0), 0u) << capture.console;
    else
      EXPECT_NE(capture.console.find("info : "), std::string::npos) << capture.console;
    // Taking the messages empties the capture, so the next case sees its own first message.
    messages.take();
  }
}

TEST_F(Md5ListTest, FailuresAreCountedInTheSummary) {
  dir.write("a.txt", "abc");
  ToolCapture capture;
  // The same file is listed twice, first with a wrong digest. The summary counts list lines, not
  // distinct files: 1 of 2 failed.
  EXPECT_EQ(verify(md5Hex("x") + " *a.txt\n" + md5Hex("abc") + " *a.txt\n", dir.path.c_str()), MD5_VERIFY_MISMATCH);
  std::string all = messages.take();
  EXPECT_NE(all.find("1:1 files of 2 failed verification."), std::string::npos) << all;
  EXPECT_EQ(capture.console, "info : 2 files checked.\n");
}

TEST_F(Md5ListTest, SpotCheckWithStepTwoChecksEveryThirdNonEmptyLine) {
  // Only the 1st, 4th and 7th files exist: a check of any other line would fail.
  std::string list;
  const char* names[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7"};
  for (int i = 0; i < 7; i++) {
    // Each file contains its own name, so the digest of the name is also the right digest for the
    // file.
    if (i == 0 || i == 3 || i == 6) dir.write(names[i], names[i]);
    list += md5Hex(names[i]) + " *" + names[i] + "\n";
    // If the empty line counted, it would be the 4th line and f6 the 7th; f6 does not exist, so
    // the check would fail.
    if (i == 2) list += "\n";   // empty lines are not counted as files
  }
  // A step of 2 skips two files after each one checked, which leaves one in three: the 33% in the
  // message.
  md5ListState.settings.spotCheckStep = 2;
  globalOptions.quiet = 0;
  ToolCapture capture;
  EXPECT_EQ(verify(list, dir.path.c_str()), RESULT_DONE);
  EXPECT_EQ(capture.console.rfind("spot-checking 33% of files (skip=2).\n", 0), 0u) << capture.console;
  EXPECT_NE(capture.console.find("OK. 3 files checked, "), std::string::npos) << capture.console;
}

TEST_F(Md5ListTest, ContentCompareByDigest) {
  std::string a = dir.write("a", "same"), b = dir.write("b", "same"), c = dir.write("c", "other");
  uint8_t first[16], second[16];
  EXPECT_TRUE(haveSameContent(a.c_str(), b.c_str(), first, second));
  EXPECT_EQ(memcmp(first, second, 16), 0);
  EXPECT_FALSE(haveSameContent(a.c_str(), c.c_str(), nullptr, nullptr));
  std::string missing = dir.file("missing");
  // The buffer is filled with a pattern first, so the zeros expected below can only come from the
  // call.
  memset(second, 0x55, sizeof(second));
  EXPECT_FALSE(haveSameContent(a.c_str(), missing.c_str(), first, second));
  EXPECT_EQ(std::string((const char*)second, 16), std::string(16, '\0'));
  // An unreadable file equals nothing, not even itself. The null digests show that the caller may
  // leave them out.
  EXPECT_FALSE(haveSameContent(missing.c_str(), missing.c_str(), nullptr, nullptr));
}

TEST_F(Md5ListTest, ListDigestIgnoresOrderAndSlashKindButNotRepeatedLines) {
  // The first list has a backslash and a CRLF, the second the other order, a slash and plain line
  // feeds; both must give one digest.
  std::string digest = listDigestOf("a\\b.txt\r\nc.txt\n");
  EXPECT_EQ(listDigestOf("c.txt\na/b.txt\n"), digest);
  EXPECT_NE(listDigestOf("c.txt\n"), digest);
  // Two equal lines must not cancel each other out.
  EXPECT_NE(listDigestOf("c.txt\nx\nx\n"), listDigestOf("c.txt\n"));
  // One x and two must differ as well, so repeated lines may not be merged either.
  EXPECT_NE(listDigestOf("c.txt\nx\nx\n"), listDigestOf("c.txt\nx\n"));
}

TEST_F(Md5ListTest, ListDigestOfAMissingListIsAnError) {
  uint8_t digest[16];
  std::string missing = dir.file("none.txt");
  EXPECT_EQ(getListDigest(missing.c_str(), digest), RESULT_REPORTED);
  EXPECT_EQ(messages.take(), "1:cannot read: " + missing);
}

TEST_F(Md5ListTest, SnapTargetsAreWrittenAndThe991stIsRefused) {
  ToolCapture capture;
  EXPECT_EQ(addSnapTarget(".\\first.txt"), RESULT_DONE);
  EXPECT_EQ(capture.raw, ":# first.txt\n");
  // Starts at 1 because first.txt, stored without its leading .\, already takes one place; the
  // loop fills the list exactly to its limit.
  for (int i = 1; i < SNAP_TARGET_LIMIT; i++) ASSERT_EQ(addSnapTarget("t"), RESULT_DONE);
  EXPECT_EQ(md5ListState.snapTargets.getCount(), SNAP_TARGET_LIMIT);
  // The loop has added a line for each target; clearing them leaves just the line of the refused
  // one.
  capture.raw.clear();
  EXPECT_EQ(addSnapTarget("last.txt"), RESULT_REPORTED);
  // The target line is written even for a refused name; only the stored list stays as it was.
  EXPECT_EQ(capture.raw, ":# last.txt\n");
  EXPECT_EQ(messages.take(), "1:too many snapfile targets");
  EXPECT_EQ(md5ListState.snapTargets.getCount(), SNAP_TARGET_LIMIT);
}

TEST_F(Md5ListTest, WalkSixWritesOneTargetLinePerFile) {
  dir.write("x.txt", "1");
  ToolCapture capture;
  EXPECT_EQ(runToolWalk(WALK_SNAP_TARGETS, "-dir " + dir.path + " -file x.txt").result, 0);
  EXPECT_EQ(capture.raw, ":# " + libraryName(dir.path, "x.txt") + "\n");
  // Walk command 6 has two results: the line in the output and the same name stored as a target.
  EXPECT_STREQ(md5ListState.snapTargets.getEntry(0, __LINE__), libraryName(dir.path, "x.txt").c_str());
}
