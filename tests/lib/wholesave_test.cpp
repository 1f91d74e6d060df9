// Saving a file whole: the temporary file is the program's own and never a
// name that exists, a read-only target is refused, a link is written
// through, leftovers of crashed saves go, every failure has its reason, and
// the stamps tell a file someone else changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lib/osfile.h"
#include "lib/wholesave.h"
#include "support/savetext.h"
#include "support/fixtures.h"
#include "support/savefailure.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Saves texts into temporary folders and checks the target, the reason given and what is left
// beside it. saveText returns an empty string on success and otherwise the reason in words; where
// a save must be seen halfway, WholeFileSave is driven by hand, with open first, then write and
// finish, or abandon. Crashed saves are imitated by files under names that leftoverName builds.
// Stamps are taken before a change and compared after it.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  FindRecord entry;
  intptr_t find = findFirstEntry((folder + "/*").c_str(), &entry);
  if (find == NO_FIND_HANDLE) return names;
  do {
    std::string name = entry.name;
    if (name != "." && name != "..") names.push_back(name);
  } while (findNextEntry(find, &entry));
  findClose(find);
  return names;
}

// The digits go in unchecked, so a caller has to pass as many as a real temporary name has; the
// tests use sixteen hexadecimal ones.
std::string leftoverName(const std::string& target, const char* digits) {
  return target + SAVE_TEMP_MARK + digits + SAVE_TEMP_SUFFIX_OWN;
}

}  // namespace

// ---- the save ---------------------------------------------------------------------------------

TEST(WholeSave, ANewFileAndAReplacedFileHoldTheWholeTextAndNothingIsLeftBeside) {
  TempDir dir;
  std::string path = dir.file("a.txt");
  EXPECT_EQ(saveText(path, "first"), "");
  EXPECT_EQ(readAll(path), "first");
  EXPECT_EQ(saveText(path, std::string(100000, 'x')), "");
  EXPECT_EQ(readAll(path), std::string(100000, 'x'));
  // The whole folder is listed instead of counting leftovers, so a stray file under any name would
  // show.
  EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"a.txt"});
}

TEST(WholeSave, TheTemporaryNameIsFreshEachTimeAndBesideTheTarget) {
  TempDir dir;
  std::string path = dir.write("a.txt", "old");
  std::string names[2];
  for (std::string& name : names) {
    WholeFileSave save;
    ASSERT_TRUE(save.open(path.c_str(), false));
    // The name is copied out because the save object ends with this round of the loop.
    name = save.tempName;
    // A save that is open counts as a leftover too, since its temporary file already lies beside
    // the target; abandon takes it away again.
    EXPECT_EQ(countSaveLeftovers(path), 1);
    save.abandon();
  }
  EXPECT_NE(names[0], names[1]);
  // The random part has a fixed width, so the length is that of the whole target path plus mark,
  // digits and suffix.
  EXPECT_EQ(names[0].size(), std::string(path + SAVE_TEMP_MARK).size() + SAVE_TEMP_RANDOM_DIGITS +
                                 std::string(SAVE_TEMP_SUFFIX_OWN).size());
  EXPECT_EQ(countSaveLeftovers(path), 0);
  EXPECT_EQ(readAll(path), "old");
}

TEST(WholeSave, EveryStageOfTheFailureSwitchLeavesTheOldFileAndNoTemporaryFile) {
  const struct {
    int32_t stage;
    num bytes;
    int32_t reason;
    const char* said;
  } cases[] = {
      {SAVE_FAIL_CREATE, 0, SAVE_REASON_ACCESS_DENIED, "access denied"},
      {SAVE_FAIL_WRITE, 0, SAVE_REASON_NO_ROOM, "no room on the disk"},
      {SAVE_FAIL_WRITE, 3, SAVE_REASON_NO_ROOM, "no room on the disk"},
      {SAVE_FAIL_REPLACE, 0, SAVE_REASON_IN_USE, "in use by another program"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::string path = dir.write("a.txt", "the old text");
    {
      // The inner block limits the forced failure to this one save, so it is over before the
      // checks and the next case.
      FailingSaves failing(c.stage, c.bytes, c.reason);
      EXPECT_EQ(saveText(path, "the new text"), c.said) << c.stage;
    }
    EXPECT_EQ(readAll(path), "the old text") << c.stage;
    EXPECT_EQ(countSaveLeftovers(path), 0) << c.stage;
  }
}

TEST(WholeSave, AReadOnlyTargetIsRefusedAndLeftAsItWas) {
  TempDir dir;
  std::string path = dir.write("locked.txt", "kept");
  ASSERT_TRUE(writeFileAttributes(path.c_str(), ATTRIBUTE_READONLY));
  EXPECT_EQ(saveText(path, "new"), "read-only");
  EXPECT_EQ(readAll(path), "kept");
  EXPECT_EQ(countSaveLeftovers(path), 0);
  // Cleared again because Windows refuses to delete a read-only file.
  ASSERT_TRUE(writeFileAttributes(path.c_str(), 0));
}

TEST(WholeSave, EachFailureSaysItsReason) {
  TempDir dir;
  (void)dir.write("sub/inner.txt", "x");
  // "sub" exists only as the folder around inner.txt. The last file name alone is SYSTEM_PATH_SIZE
  // long, so the path is too long wherever the temporary folder lies.
  const struct {
    std::string path;
    const char* said;
  } cases[] = {
      {dir.file("no such folder/a.txt"), "folder not found"},
      {dir.file("sub"), "a folder, not a file"},
      {dir.file(std::string(SYSTEM_PATH_SIZE, 'n')), "path too long"},
  };
  // The path is cut to 80 characters in the failure text, since one of them is longer than any
  // system path.
  for (const auto& c : cases) EXPECT_EQ(saveText(c.path, "text"), c.said) << c.path.substr(0, 80);
}

// ---- leftovers ----------------------------------------------------------------------------------

TEST(WholeSave, LeftoversOfCrashedSavesGoWithTheNextSaveAndNeverBlockIt) {
  TempDir dir;
  std::string path = dir.write("big.txt", "old");
  char digits[SAVE_TEMP_RANDOM_DIGITS + 1];
  for (int i = 0; i < 120; i++) {
    // The number is padded with zeros to sixteen hexadecimal digits, so 119 becomes
    // 0000000000000077 and every round makes a different leftover.
    snprintf(digits, sizeof(digits), "%016x", i);
    std::ofstream(leftoverName(path, digits), std::ios::binary) << "half a file";
  }
  // Other files beside it, and the leftovers of another file, stay.
  std::string other = dir.write("other.txt", "o");
  std::ofstream(leftoverName(other, "00000000000000aa"), std::ios::binary) << "x";
  std::ofstream(path + ".~notours.vmsave", std::ios::binary) << "x";
  // 120 leftovers and the one called notours: the count takes in that name, while the sweep below
  // leaves it alone.
  EXPECT_EQ(countSaveLeftovers(path), 121);
  EXPECT_EQ(saveText(path, "new"), "");
  EXPECT_EQ(readAll(path), "new");
  EXPECT_EQ(countSaveLeftovers(path), 1);   // the name that is not one of ours
  EXPECT_EQ(countSaveLeftovers(other), 1);
}

TEST(WholeSave, WhileTheTargetIsMissingItsLeftoversStayAndTheNewestIsNamedButNeverTakesItsName) {
  TempDir dir;
  std::string path = dir.file("set.bmk");
  std::string older = leftoverName(path, "00000000000000a1"), newer = leftoverName(path, "00000000000000b2");
  std::ofstream(older, std::ios::binary) << "an older save";
  std::ofstream(newer, std::ios::binary) << "the new content, cut sh";
  // The two files are written moments apart, so the older one gets a time far in the past;
  // otherwise the clock's resolution could decide which is the newest.
  ASSERT_TRUE(setFileModificationTime(older.c_str(), 1000000000));
  // A save that fails before the rename sweeps nothing of a missing target.
  {
    FailingSaves failing(SAVE_FAIL_REPLACE);
    EXPECT_NE(saveText(path, "never"), "");
  }
  // These are the two planted files; the failed save has removed its own temporary file but must
  // not touch them, as they may hold the only copy of the text.
  EXPECT_EQ(countSaveLeftovers(path), 2);
  char found[SYSTEM_PATH_SIZE];
  ASSERT_TRUE(findLeftoverOf(path.c_str(), found, sizeof(found)));
  EXPECT_EQ(std::string(found), newer);
  // readAll gives this text for a file that does not exist, so the leftover was named but not
  // renamed to the target.
  EXPECT_EQ(readAll(path), "<missing>");
  EXPECT_EQ(readAll(newer), "the new content, cut sh");
  // Once the target exists nothing is named, and the next save sweeps them.
  EXPECT_EQ(saveText(path, "saved"), "");
  // The target exists now, so a leftover is no longer of interest, whether or not one still lies
  // there.
  EXPECT_FALSE(findLeftoverOf(path.c_str(), found, sizeof(found)));
  EXPECT_EQ(saveText(path, "saved again"), "");
  EXPECT_EQ(countSaveLeftovers(path), 0);
  EXPECT_EQ(readAll(path), "saved again");
}

TEST(WholeSave, ATemporaryFileALiveSaveIsWritingIsNeverNamed) {
  TempDir dir;
  std::string path = dir.file("a.txt");
  WholeFileSave live;
  ASSERT_TRUE(live.open(path.c_str(), false));
  char found[SYSTEM_PATH_SIZE];
  // The target is missing and a temporary file lies beside it, just the case in which a leftover
  // is named, but this one belongs to a save still open.
  EXPECT_FALSE(findLeftoverOf(path.c_str(), found, sizeof(found)));
  ASSERT_TRUE(live.write("done", 4));
  EXPECT_TRUE(live.finish());
  EXPECT_EQ(readAll(path), "done");
}

TEST(WholeSave, SavesOfOneFileAtOnceEachEndWholeAndNoneTakesTheOthersFile) {
  TempDir dir;
  std::string path = dir.write("shared.txt", "start");
  const int SAVES = 300;
  // Each thread writes to its own vector, so no lock is needed; they are read only after both
  // threads have been joined.
  std::vector<std::string> failures[2];
  std::vector<std::thread> savers;
  for (int t = 0; t < 2; t++)
    savers.emplace_back([&, t] {
      // Each thread writes a single letter throughout, so a file mixed from two saves would match
      // neither of the texts compared at the end.
      std::string text(4000, t ? 'b' : 'a');
      for (int i = 0; i < SAVES; i++) {
        int32_t reason = SAVE_REASON_NONE;
        const char* why = "";
        if (!saveWholeFile(path.c_str(), text.data(), (num)text.size(), &reason, &why)) failures[t].push_back(why);
      }
    });
  for (std::thread& saver : savers) saver.join();
  for (const auto& failed : failures) EXPECT_EQ(failed, std::vector<std::string>{});
  std::string end = readAll(path);
  EXPECT_TRUE(end == std::string(4000, 'a') || end == std::string(4000, 'b')) << end.substr(0, 20);
  EXPECT_EQ(countSaveLeftovers(path), 0);
}

// ---- stamps ---------------------------------------------------------------------------------------

TEST(WholeSave, AStampTellsAFileThatChangedAppearedOrWent) {
  TempDir dir;
  std::string path = dir.write("a.txt", "one");
  FileStamp stamp = takeFileStamp(path.c_str());
  EXPECT_TRUE(stamp.existed);
  EXPECT_FALSE(fileChangedSince(path.c_str(), stamp));
  (void)dir.write("a.txt", "three");
  // The size went from 3 to 5 bytes, so this holds even if both writes carry the same time.
  EXPECT_TRUE(fileChangedSince(path.c_str(), stamp));
  // The same size, a later time.
  stamp = takeFileStamp(path.c_str());
  (void)dir.write("a.txt", "THREE");
  // The size is still 5, so only the time can give the change away. It is set outright, because
  // two quick writes could end up with the same one.
  ASSERT_TRUE(setFileModificationTime(path.c_str(), 1000000000));
  EXPECT_TRUE(fileChangedSince(path.c_str(), stamp));
  stamp = takeFileStamp(path.c_str());
  ASSERT_TRUE(removeFile(path.c_str()));
  EXPECT_TRUE(fileChangedSince(path.c_str(), stamp));
  FileStamp none = takeFileStamp(path.c_str());
  EXPECT_FALSE(none.existed);
  (void)dir.write("a.txt", "back");
  // A stamp taken while the file was missing is real knowledge, so the file's appearance counts as
  // a change, unlike with the blank stamp below.
  EXPECT_TRUE(fileChangedSince(path.c_str(), none));
  EXPECT_FALSE(fileChangedSince(path.c_str(), FileStamp{}));   // nothing known: nothing to compare
}

// ---- links ------------------------------------------------------------------------------------

TEST(WholeSave, ALinkAtTheOldFixedTemporaryNameIsNeverFollowed) {
  TempDir dir;
  TestLinks links;
  std::string why;
  std::string victim = dir.write("victim.txt", "not yours");
  std::string path = dir.write("velm-config.txt", "old");
  // The link's target is relative to its own folder. Where links cannot be made, for instance
  // without the right to do so on Windows, the test is skipped.
  if (!links.make(path + ".saving", "victim.txt", false, &why)) GTEST_SKIP() << why;
  EXPECT_EQ(saveText(path, "new"), "");
  EXPECT_EQ(readAll(path), "new");
  EXPECT_EQ(readAll(victim), "not yours");
}

// Natively the link is removed; under Wine, where it shows as the file it
// leads to, it is left alone (deleting it there deletes that file).
TEST(WholeSave, ALinkPlantedUnderOneOfOurNamesIsNeverFollowed) {
  TempDir dir;
  TestLinks links;
  std::string why;
  std::string victim = dir.write("victim.txt", "not yours");
  std::string path = dir.write("a.txt", "old");
  // The name has the form the sweep looks for, so the save meets the link while clearing
  // leftovers; writing or deleting through it would hit victim.txt.
  std::string planted = leftoverName(path, "0123456789abcdef");
  if (!links.make(planted, "victim.txt", false, &why)) GTEST_SKIP() << why;
  EXPECT_EQ(saveText(path, "new"), "");
  EXPECT_EQ(readAll(path), "new");
  EXPECT_EQ(readAll(victim), "not yours");
#ifndef _WIN32
  EXPECT_EQ(countSaveLeftovers(path), 0);
#endif
}

TEST(WholeSave, ALinkIsWrittenThroughToItsFinalTargetAndStaysALink) {
  TempDir dir;
  TestLinks links;
  std::string why;
  std::string real = dir.write("real/target.txt", "old");
  std::string link = dir.file("link.txt"), chain = dir.file("chain.txt");
  if (!links.make(link, "real/target.txt", false, &why)) GTEST_SKIP() << why;
  ASSERT_TRUE(links.make(chain, "link.txt", false, &why)) << why;
  // The first name leads to the file in one step, the second in two, through link.txt.
  for (const std::string& name : {link, chain}) {
    EXPECT_EQ(saveText(name, "through " + name), "") << name;
    EXPECT_EQ(readAll(real), "through " + name);
    // Still a link: a change of the target shows through it.
    (void)dir.write("real/target.txt", "changed at the target");
    EXPECT_EQ(readAll(name), "changed at the target") << name;
  }
  // Nothing may be left in either folder, beside the final target or beside the link.
  EXPECT_EQ(namesIn(dir.path + "/real"), std::vector<std::string>{"target.txt"});
  EXPECT_EQ(countSaveLeftovers(link), 0);
}

// ---- POSIX only -----------------------------------------------------------------------------------

#ifndef _WIN32

TEST(WholeSave, AnEndlessChainOfLinksIsRefused) {
  TempDir dir;
  std::string a = dir.file("a"), b = dir.file("b");
  // A symbolic link may point to a name that does not exist yet, so the circle from a to b and
  // back can be made one link at a time.
  ASSERT_EQ(symlink("b", a.c_str()), 0);
  ASSERT_EQ(symlink("a", b.c_str()), 0);
  EXPECT_EQ(saveText(a, "x"), "too many links");
}

TEST(WholeSave, ALinkStaysALink) {
  TempDir dir;
  std::string real = dir.write("target.txt", "old");
  std::string link = dir.file("link.txt");
  ASSERT_EQ(symlink("target.txt", link.c_str()), 0);
  EXPECT_EQ(saveText(link, "new"), "");
  struct stat status;
  // lstat looks at the link itself; stat would follow it and describe target.txt, hiding a link
  // that had been replaced by a plain file.
  ASSERT_EQ(lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(readAll(real), "new");
}

TEST(WholeSave, AReadOnlyFileIsRefusedEvenForAUserWhoCouldWriteIt) {
  TempDir dir;
  std::string path = dir.write("a.txt", "kept");
  // Root may write to a file whatever its mode, so the refusal has to come from looking at the
  // mode and not from a failed open.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(saveText(path, "new"), "read-only");
  EXPECT_EQ(readAll(path), "kept");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
}

TEST(WholeSave, TheReplacedFileKeepsItsPermissions) {
  TempDir dir;
  std::string path = dir.write("script.sh", "old");
  // The old file is replaced by a new one, so its mode has to be carried over; 0750 differs from
  // the 0644 a new file commonly gets.
  ASSERT_EQ(chmod(path.c_str(), 0750), 0);
  EXPECT_EQ(saveText(path, "new"), "");
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // The mask drops the file type, which st_mode holds as well, and keeps the permission and
  // special bits.
  EXPECT_EQ(status.st_mode & 07777, 0750u);
}

TEST(WholeSave, ATemporaryFileALiveSaveHoldsIsKeptByTheSweep) {
  TempDir dir;
  std::string path = dir.write("a.txt", "old");
  std::string live = leftoverName(path, "fedcba9876543210");
  int fd = open(live.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  // A flock lock belongs to the opened file and not to the process, so the save meets it when it
  // opens the file anew, although both run in this one test.
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  EXPECT_EQ(saveText(path, "new"), "");
  // Empty but present: a swept file would read as "<missing>".
  EXPECT_EQ(readAll(live), "");
  // Closing the only descriptor releases the lock, which turns the file into an ordinary leftover
  // for the next save to sweep.
  close(fd);
  EXPECT_EQ(saveText(path, "newer"), "");
  EXPECT_EQ(readAll(live), "<missing>");
}

#endif
