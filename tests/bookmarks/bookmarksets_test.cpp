// The sets: their file names, switching with its save and its refusal
// after a failed save, scanning, the start set, load from, save to with its
// copies and its name check, and copying a file that fails part-way.
#include <gtest/gtest.h>

#include <cstring>

#include "lib/dirpath.h"
#include "settings/bookmarkbase.h"
#include "setfiles_fixture.h"

using namespace bookmarktest;

namespace {

#ifndef _WIN32
std::string chosenName;
const char* answerPicker(int32_t, const char*, int32_t*) { return chosenName.empty() ? nullptr : chosenName.c_str(); }
struct ChosenNamePickers final : PickerAnswers {
  const char* pickName(int32_t kind, const char* title, int32_t* outButton) override {
    return answerPicker(kind, title, outButton);
  }
} chosenNamePickers;
#endif


}  // namespace

TEST(BookmarkSetNames, TheSetEndingComesOffAndGoesOn) {
  const struct {
    const char* path;
    const char* stripped;
  } cases[] = {
      {"d\\zz-bookmarks.3.vlbm", "d\\zz-bookmarks"},
      {"d\\zz-bookmarks.vlbm", "d\\zz-bookmarks"},
      {"my.docs\\marks.vlbm", "my.docs\\marks"},
      {"d\\zz-bookmarks.txt", "d\\zz-bookmarks.txt"},
      {"d\\marks.12.vlbm", "d\\marks.12"},
      {".vlbm", ""},
  };
  for (const auto& c : cases) {
    char path[100];
    copyString(path, c.path, sizeof(path));
    EXPECT_EQ(stripBookmarkFileExtension(path), 0);
    EXPECT_STREQ(path, c.stripped) << c.path;
  }
  EXPECT_STREQ(bookmarkSetFileName("zz-bookmarks", 1), "zz-bookmarks.1.vlbm");
}

TEST_F(SetFiles, OpeningASetWithoutAFileGivesAnEmptyListAndSwitchingSavesFirst) {
  mark("alpha 1");
  setting->asked.answer = true;
  ASSERT_EQ(openBookmarkSet(*view, 2), 0);
  EXPECT_EQ(testBookmarks().openSet, 2);
  EXPECT_EQ(testBookmarks().count(), 0);
  EXPECT_EQ(testBookmarks().selected, -1);
  EXPECT_STREQ(view->status.statusText, "bookmark set 2 open.");
  EXPECT_TRUE(exists(setFile(1)));   // the changed set 1 was saved with its question
  EXPECT_EQ(setting->asked.lastText, setFile(1));
  EXPECT_FALSE(exists(setFile(2)));   // written at its next save
  // The open set again: only saved when changed, not read again.
  mark("beta 2");
  ASSERT_EQ(openBookmarkSet(*view, 2), 0);
  EXPECT_EQ(testBookmarks().count(), 1);
  EXPECT_TRUE(exists(setFile(2)));
  // Back to set 1: its bookmark comes back.
  ASSERT_EQ(openBookmarkSet(*view, 1), 0);
  EXPECT_EQ(titlesAndLines().size(), 1u);
  EXPECT_EQ(testBookmarks().slots[0].spotLine, lineOf(store, "alpha 1"));
}

TEST_F(SetFiles, ASwitchAfterAFailedSaveKeepsTheUnsavedList) {
  mark("alpha 1");
  mark("alpha 2");
  setting->asked.answer = true;
  saveFailureSwitch = {SAVE_FAIL_WRITE, 0, SAVE_REASON_NO_ROOM};
  EXPECT_EQ(openBookmarkSet(*view, 3), 0);
  EXPECT_EQ(testBookmarks().openSet, 1);
  EXPECT_EQ(testBookmarks().count(), 2);
  EXPECT_TRUE(testBookmarks().changed);
  EXPECT_EQ(std::string(view->status.statusText),
            "cannot write bookmark file: " + setFile(1) + " (no room on the disk), set 1 stays open.");
  // A declined save reverts: the switch goes on.
  setting->asked.answer = false;
  testBookmarks().pathConfirmed = false;
  saveFailureSwitch = {};
  EXPECT_EQ(openBookmarkSet(*view, 3), 1);
  EXPECT_EQ(testBookmarks().openSet, 3);
  EXPECT_STREQ(view->status.statusText, "bookmark set 3 open.");
}

TEST_F(SetFiles, ScanningFindsTheSetFiles) {
  for (int32_t set : {1, 3, 7}) writeWhole(setFile(set), SetFileBytes(0).bytes() + "eod0");
  scanBookmarkSets(*view);
  EXPECT_EQ(testBookmarks().setMask, 1 | 4 | 64);
  EXPECT_EQ(newestLogLine(), "found 3 bookmark sets");
}

TEST_F(SetFiles, TheStartSetIsOpenedAndReported) {
  SetFileBytes file(1);
  file.remark("heading");
  writeWhole(setFile(4), file.bytes());
  testBookmarks().openSet = -1;
  loadStartBookmarkSet(*view, 4);
  EXPECT_EQ(testBookmarks().openSet, 4);
  EXPECT_EQ(testBookmarks().count(), 1);
  EXPECT_STREQ(view->status.statusText, "bookmark set 4 open.");
  writeWhole(setFile(5), "VLBKM101junk");
  loadStartBookmarkSet(*view, 5);
  EXPECT_EQ(testBookmarks().openSet, 5);
  EXPECT_STREQ(view->status.statusText, "bookmark loading failed");
  EXPECT_EQ(testBookmarks().partlyLoadedSet, 5);
}

// The pickers answer through the view's PickerAnswers only without a window; on
// Windows they are the system's dialogs.
#ifndef _WIN32
TEST_F(SetFiles, LoadFromTakesTheBaseOfTheChosenFile) {
  TempDir other;
  std::string otherBase = other.file("kept");
  SetFileBytes file(1);
  file.remark("from elsewhere");
  writeWhole(std::string(bookmarkSetFileName(otherBase.c_str(), 1)), file.bytes());
  chosenName = std::string(bookmarkSetFileName(otherBase.c_str(), 3));
  view->load.pickers = &chosenNamePickers;
  ASSERT_EQ(loadBookmarksFrom(*view), 0);
  EXPECT_STREQ(vlConfig.getBookmarkPath(), otherBase.c_str());
  EXPECT_EQ(testBookmarks().openSet, 1);
  ASSERT_EQ(testBookmarks().count(), 1);
  EXPECT_STREQ(testBookmarks().slots[0].remarkText, "from elsewhere");
  chosenName.clear();
  EXPECT_EQ(loadBookmarksFrom(*view), 1);   // cancelled
}

TEST_F(SetFiles, LoadFromAfterAFailedSaveKeepsTheUnsavedListAndItsSet) {
  // A base path in a folder that does not exist: the set file cannot be written.
  std::string unwritable = dir.file("gone") + "/marks";
  ASSERT_EQ(vlConfig.setBookmarkPath(unwritable.c_str()), 0);
  mark("alpha 1");
  mark("beta 2");
  TempDir other;
  std::string otherBase = other.file("kept");
  SetFileBytes file(1);
  file.remark("from elsewhere");
  writeWhole(std::string(bookmarkSetFileName(otherBase.c_str(), 1)), file.bytes());
  chosenName = std::string(bookmarkSetFileName(otherBase.c_str(), 1));
  view->load.pickers = &chosenNamePickers;
  setting->asked.answer = true;
  EXPECT_EQ(loadBookmarksFrom(*view), 9);
  // The refusal names what failed and keeps the set.
  std::string status = view->status.statusText, kept = ", set 1 stays open.";
  EXPECT_EQ(status.rfind("cannot write bookmark file", 0), 0u) << status;
  EXPECT_TRUE(status.size() > kept.size() && status.compare(status.size() - kept.size(), kept.size(), kept) == 0)
      << status;
  EXPECT_STREQ(vlConfig.getBookmarkPath(), unwritable.c_str());
  EXPECT_EQ(testBookmarks().openSet, 1);
  EXPECT_EQ(titlesAndLines(),
            (std::vector<std::string>{"@" + std::to_string(lineOf(store, "alpha 1")),
                                      "@" + std::to_string(lineOf(store, "beta 2"))}));
  EXPECT_TRUE(testBookmarks().changed);
  // Once the set can be written, load from goes on.
  ASSERT_EQ(vlConfig.setBookmarkPath(base.c_str()), 0);
  ASSERT_EQ(loadBookmarksFrom(*view), 0);
  EXPECT_TRUE(exists(setFile(1)));
  EXPECT_STREQ(vlConfig.getBookmarkPath(), otherBase.c_str());
  ASSERT_EQ(testBookmarks().count(), 1);
  EXPECT_STREQ(testBookmarks().slots[0].remarkText, "from elsewhere");
  chosenName.clear();
}

TEST_F(SetFiles, SaveToCopiesEverySetIntoADottedFolderAndRefusesAnExtension) {
  for (int32_t set : {1, 2, 4}) {
    SetFileBytes file(1);
    file.remark("set " + std::to_string(set));
    writeWhole(setFile(set), file.bytes());
  }
  testBookmarks().openSet = 2;
  ASSERT_EQ(loadBookmarkSet(*view, 2, view->search.state, nullptr, nullptr), 0);
  view->load.pickers = &chosenNamePickers;
  setting->asked.answer = true;

  ASSERT_TRUE(makeDirectory(dir.file("my.docs").c_str()));
  chosenName = dir.file("my.docs") + "/notes.txt";
  EXPECT_EQ(saveBookmarksTo(*view), 1);
  EXPECT_EQ(setting->asked.lastText, "no filename extensions are allowed\nexcept .vlbm or .1.vlbm");

  std::string target = dir.file("my.docs") + "/marks";
  chosenName = target + ".2.vlbm";
  setting->asked.asked = 0;
  ASSERT_EQ(saveBookmarksTo(*view), 0);
  // Only the path is asked: the open set's copy there holds what it read.
  EXPECT_EQ(setting->asked.asked, 1);
  EXPECT_EQ(setting->asked.lastText, bookmarkSetFileName(target.c_str(), 2));
  EXPECT_STREQ(vlConfig.getBookmarkPath(), target.c_str());
  for (int32_t set : {1, 4})
    EXPECT_EQ(readWhole(bookmarkSetFileName(target.c_str(), set)), readWhole(setFile(set))) << set;
  EXPECT_TRUE(exists(bookmarkSetFileName(target.c_str(), 2)));   // the open set, saved there
  EXPECT_FALSE(exists(bookmarkSetFileName(target.c_str(), 3)));
  EXPECT_EQ(testBookmarks().setMask, 1 | 2 | 8);

  // Files at the target are overwritten only when the user says so.
  setting->asked.answer = false;
  EXPECT_EQ(vlConfig.setBookmarkPath(base.c_str()), 0);
  EXPECT_EQ(saveBookmarksTo(*view), 1);
  EXPECT_EQ(setting->asked.lastText,
            "bookmark files already exist at the\nselected target location.\ncan they be overwritten?");
}

// The open set was never saved where Save To goes, but a set file of
// another's is there: a No at its question ends Save To with the reason in
// the status line, as CONTROL+S gives it.
TEST_F(SetFiles, SaveToRefusedAtTheUnreadQuestionSaysSoInTheStatusLine) {
  mark("alpha 2");
  std::string target = dir.file("elsewhere");
  SetFileBytes theirs(1);
  theirs.remark("theirs");
  writeWhole(bookmarkSetFileName(target.c_str(), 1), theirs.bytes());
  view->load.pickers = &chosenNamePickers;
  chosenName = target + ".vlbm";
  port.messageBox = [](int32_t, const char* title, const char* text) {
    questions->asked++;
    questions->lastText = text;
    return strcmp(title, "bookmark file not read") != 0;   // yes to overwriting the target's files
  };
  EXPECT_EQ(saveBookmarksTo(*view), BOOKMARKS_FAILED);
  std::string status = view->status.statusText;
  EXPECT_NE(status.find("bookmark file not saved: "), std::string::npos) << status;
  EXPECT_NE(status.find("never read"), std::string::npos) << status;
  EXPECT_EQ(readWhole(bookmarkSetFileName(target.c_str(), 1)), theirs.bytes());
  chosenName.clear();
}

#endif

TEST_F(SetFiles, ACopyThatFailsPartWayLeavesTheTargetAsItWas) {
  std::string source = dir.write("source.vlbm", std::string(3 * BOOKMARK_COPY_BLOCK + 10, 's'));
  std::string target = dir.write("target.vlbm", "the old target");
  saveFailureSwitch = {SAVE_FAIL_WRITE, BOOKMARK_COPY_BLOCK, SAVE_REASON_NO_ROOM};
  EXPECT_EQ(copyFile(source.c_str(), target.c_str()), 9);
  EXPECT_EQ(readWhole(target), "the old target");
  EXPECT_EQ(countSaveLeftovers(target), 0);
  saveFailureSwitch = {};
  EXPECT_EQ(copyFile(source.c_str(), target.c_str()), 0);
  EXPECT_EQ(readWhole(target), readWhole(source));
  EXPECT_EQ(copyFile(dir.file("missing").c_str(), target.c_str()), 9);
}

TEST_F(SetFiles, ControlSSavesSilentlyAndSaysSo) {
  EXPECT_EQ(saveBookmarksCommand(*view, false), 0);
  EXPECT_EQ(newestLogLine(), "no change in bookmarks.");
  EXPECT_FALSE(exists(setFile(1)));
  mark("beta 4");
  EXPECT_EQ(saveBookmarksCommand(*view, false), 0);
  EXPECT_STREQ(view->status.statusText, "bookmark changes saved.");
  EXPECT_EQ(setting->asked.asked, 0);
  EXPECT_EQ(saveBookmarksCommand(*view, true), 0);
  EXPECT_STREQ(view->status.statusText, "bookmarks saved.");
}

TEST_F(SetFiles, AFreshOpenSavesTheSetFirstAndOpensSetOneAfterTheLoad) {
  mark("alpha 2");
  deleteBookmark(*view, 0, true);   // an emptied list is a change to save too
  ASSERT_EQ(testBookmarks().count(), 0);
  setting->asked.answer = true;
  saveFailureSwitch = {SAVE_FAIL_WRITE, 0, SAVE_REASON_NO_ROOM};
  EXPECT_EQ(view->load.bookmarks->saveBeforeOpen(view->load), 9);   // the Open does not go on
  EXPECT_TRUE(testBookmarks().changed);
  saveFailureSwitch = {};
  EXPECT_EQ(view->load.bookmarks->saveBeforeOpen(view->load), 0);
  EXPECT_EQ(readWhole(setFile(1)).size(), 32u);
  EXPECT_EQ(view->load.bookmarks->saveBeforeOpen(view->load), 0);   // nothing changed since

  SetFileBytes file(1);
  file.remark("kept");
  writeWhole(setFile(1), file.bytes());
  writeWhole(setFile(6), SetFileBytes(0).bytes() + "eod0");
  testBookmarks().openSet = 4;
  auto savedCheck = liveConfig.checkBookFiles;
  liveConfig.checkBookFiles = 1;
  view->load.bookmarks->openAfterLoad(view->load);
  liveConfig.checkBookFiles = savedCheck;
  EXPECT_EQ(testBookmarks().openSet, 1);
  ASSERT_EQ(testBookmarks().count(), 1);
  EXPECT_STREQ(testBookmarks().slots[0].remarkText, "kept");
  EXPECT_EQ(testBookmarks().setMask, 1 | 32);
}
