// Picked names inside the working directory are shown relative to it; names
// that only share the directory's spelling are left alone.
#include <gtest/gtest.h>

#include <string>

#include "support/testsurroundings.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "text/pickers.h"
#include "view/view.h"

#ifndef _WIN32
#include <unistd.h>
#endif

TEST(RelativeNames, OnlyNamesInsideTheDirectoryAreShortened) {
  struct Case {
    const char* name;
    const char* directory;
    const char* expected;
    bool shortened;
  } cases[] = {
      {"C:\\work", "C:\\work", ".", true},
      {"C:\\work\\a.txt", "C:\\work", "a.txt", true},
      {"C:\\work\\sub\\b.txt", "C:\\work", "sub\\b.txt", true},
      {"C:\\workshop\\x", "C:\\work", "C:\\workshop\\x", false},   // a longer name, not a folder inside
      {"C:\\work.old\\x", "C:\\work", "C:\\work.old\\x", false},
      {"C:\\x.txt", "C:\\", "x.txt", true},                         // a root ending in its separator
      {"C:\\", "C:\\", ".", true},
      {"D:\\x.txt", "C:\\", "D:\\x.txt", false},
      {"C:\\work\\", "C:\\work", ".", true},                        // never an empty name
      {"C:\\work", "C:\\work\\", ".", true},
      {"c:\\WORK\\a.txt", "C:\\work", "a.txt", true},              // file names ignore case
      {"C:\\wor", "C:\\work", "C:\\wor", false},
      {"/home/u/texts/a.txt", "/home/u", "texts/a.txt", true},
      {"/home/user/a.txt", "/home/u", "/home/user/a.txt", false},
      {"/etc/x", "/", "etc/x", true},
      {"C:\\work\\a.txt", "", "C:\\work\\a.txt", false},           // no working directory
      {"", "C:\\work", "", false},
  };
  for (const Case& c : cases) {
    char out[PICKED_NAME_SIZE];
    bool shortened = makeNameRelative(c.name, c.directory, out, (int32_t)sizeof(out));
    EXPECT_STREQ(out, c.expected) << c.name << " in " << c.directory;
    EXPECT_EQ(shortened, c.shortened) << c.name << " in " << c.directory;
  }
}

TEST(RelativeNames, TheResultIsCutToTheCallersBuffer) {
  char out[6];
  makeNameRelative("C:\\work\\longname.txt", "C:\\work", out, (int32_t)sizeof(out));
  EXPECT_STREQ(out, "longn");
}

// Without a window the pickers ask the load target's PickerAnswers; on Windows they are the
// system's dialogs, which the dialog tests drive instead.
#ifndef _WIN32
namespace {
const char* pickedPathAnswer;
struct AnswerWith final : PickerAnswers {
  const char* pickName(int32_t, const char*, int32_t* outButton) override {
    if (outButton) *outButton = NAME_DIALOG_GO;
    return pickedPathAnswer;
  }
} answerWith;
}  // namespace

TEST(RelativeNames, PickersFollowTheLoadRelativeNamesSetting) {
  TempDir dir;
  char saved[PICKED_NAME_SIZE];
  ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  // getcwd may spell the folder through symbolic links; ask it.
  char here[PICKED_NAME_SIZE];
  ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
  std::string inside = std::string(here) + "/notes.txt";
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  View view{testSurroundings()};
  view.load.pickers = &answerWith;
  pickedPathAnswer = inside.c_str();

  EXPECT_EQ(vlConfig.setFlag(LOAD_RELATIVE_NAMES_OPTION, 1), 0);
  EXPECT_STREQ(view.pickFileToOpen("t"), "notes.txt");
  pickedPathAnswer = here;
  EXPECT_STREQ(view.pickFolderOrFile("t"), ".");
  pickedPathAnswer = "/elsewhere/notes.txt";
  EXPECT_STREQ(view.pickSaveFileName("t", "x.txt"), "/elsewhere/notes.txt");

  EXPECT_EQ(vlConfig.setFlag(LOAD_RELATIVE_NAMES_OPTION, 0), 0);
  pickedPathAnswer = inside.c_str();
  EXPECT_EQ(std::string(view.pickFileToOpen("t")), inside);
  pickedPathAnswer = nullptr;
  EXPECT_EQ(view.pickFolderOrFile("t"), nullptr);   // cancelled

  view.load.pickers = nullptr;
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  ASSERT_EQ(chdir(saved), 0);
}
#endif
