// The configuration-file commands: editing hands the file to Notepad as one
// argument, creating asks first and writes the default text whole, a
// reload takes a changed file and a file that cannot be loaded changes
// nothing of the configuration in force.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/buttonbar.h"
#include "app/commands.h"
#include "app/configcommands.h"
#include "lib/fsquery.h"
#include "lib/osfile.h"
#include "lib/port.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "settings/config.h"
#include "settings/defaultconfig.h"
#include "settings/optiontable.h"
#include "support/cmdlineparse.h"
#include "support/fixtures.h"
#include "support/savefailure.h"
#include "view/lineclasses.h"
#include "view/typingtest.h"
#include "view/viewset.h"

using namespace typingtest;

namespace {

// The row under which vlConfig keeps the value of a runeditor line. The reload test reads it to
// see which file is in force.
const int32_t OPT_RUN_EDITOR_ROW = 241;

// The hooks in SetUp capture nothing and so can't reach the fixture. They write through these
// pointers, which SetUp aims at the running test's vectors and TearDown sets back to null.
std::vector<std::string>* startedLines = nullptr;
std::vector<std::string>* boxes = nullptr;
// What the replaced message box answers, true for YES. Each test sets it before the call that
// asks.
bool configAnswerYes = false;

// Reads in binary mode, so that the \r\n line ends arrive unchanged and a comparison covers the
// exact bytes. A file that can't be opened gives an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the configuration commands with process start and message box replaced by recorders, so no
// editor opens and no dialog waits. The commands work on the global liveConfig and vlConfig, and
// TearDown brings both back to their defaults.
class ConfigCommands : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream().file("a.txt", {"alpha"}));
    view = viewOver(store);
    EXPECT_EQ(vlConfig.init(), 0);   // the text options get their buffers and defaults
    startedLines = &started;
    boxes = &shown;
    configAnswerYes = false;
    port.process.start = [](const char* line, bool) -> ProcessHandle {
      startedLines->push_back(line);
      // A non-null value is all that is needed here. The close hook ignores the handle, so nothing
      // ever uses it as a process.
      return (ProcessHandle)startedLines;
    };
    port.process.close = [](ProcessHandle) {};
    port.messageBox = [](int32_t, const char* caption, const char* text) {
      // Caption and text are stored as one string joined by a bar, so one comparison covers both.
      boxes->push_back(std::string(caption) + "|" + text);
      return configAnswerYes;
    };
    savedCount = viewCount;
    savedFirst = views[0];
    viewCount = 1;
    // The global list holds a plain pointer to a view the fixture owns. TearDown must put the
    // former entry back before that view is destroyed.
    views[0] = view.get();
  }
  void TearDown() override {
    viewCount = savedCount;
    views[0] = savedFirst;
    startedLines = nullptr;
    boxes = nullptr;
    // A test may have loaded a file with user commands. They are freed before the defaults are
    // set, so the next test starts without them.
    liveConfig.freeAll();
    liveConfig.setDefaults();
    (void)vlConfig.resetToDefaults();   // the next test starts from the defaults
  }
  // Points the live configuration at a name in the temporary folder without creating the file, so
  // a test can also work with a path where nothing exists.
  std::string usePath(const std::string& name) {
    std::string path = dir.file(name);
    EXPECT_EQ(liveConfig.setConfigPath(path.c_str()), RESULT_DONE);
    return path;
  }

  RecordingCalls calls;
  TempDir dir;
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> view;
  std::vector<std::string> started, shown;
  int32_t savedCount = 0;
  View* savedFirst = nullptr;
};

// Null and an empty string both count as no value. The order of the arguments matters: "x.jpg"
// against null is a change, while an empty first string against "y.jpg" is OPTIONAL_UNSET.
TEST(ConfigCompare, OptionalStrings) {
  struct Case {
    const char* a;
    const char* b;
    int32_t expected;
  } cases[] = {
      {nullptr, nullptr, OPTIONAL_SAME}, {"", nullptr, OPTIONAL_SAME},     {"x.jpg", "x.jpg", OPTIONAL_SAME},
      {"x.jpg", nullptr, OPTIONAL_CHANGED}, {"x.jpg", "y.jpg", OPTIONAL_CHANGED}, {"", "y.jpg", OPTIONAL_UNSET},
  };
  for (const Case& c : cases) EXPECT_EQ(compareOptionalStrings(c.a, c.b), c.expected) << (c.a ? c.a : "null");
}

TEST_F(ConfigCommands, EditingAMissingFileOnlyNotesIt) {
  usePath("never made.txt");
  EXPECT_EQ(editConfigFile(view.get()), RESULT_NOTHING_DONE);
  EXPECT_TRUE(logHas("[note] no config file exists for editing"));
  EXPECT_TRUE(started.empty());
}

TEST_F(ConfigCommands, CreatingAsksThenWritesTheDefaultTextAndOpensItAsOneArgument) {
  // Blanks, an ampersand and a percent sign are characters that a careless command line would
  // split or expand. The name must survive them whole.
  std::string path = usePath("my config & 100%.txt");
  configAnswerYes = false;
  EXPECT_EQ(createConfigFile(view.get(), path.c_str()), RESULT_NOTHING_DONE);
  ASSERT_EQ(shown.size(), 1u);
  // rfind with position 0 matches only at the start, so this checks the beginning of the text and
  // leaves the rest of the box open.
  EXPECT_EQ(shown[0].rfind("Create a config file?|Do you want to create the following config file?\n", 0), 0u);
  EXPECT_FALSE(fileExists(path.c_str(), false));

  configAnswerYes = true;
  EXPECT_EQ(createConfigFile(view.get(), path.c_str()), RESULT_DONE);
  EXPECT_EQ(readFile(path), std::string(defaultConfigText));
  ASSERT_EQ(started.size(), 1u);
  // Takes the recorded line apart the way a started program would. Exactly two arguments must come
  // out, with the path unchanged.
  EXPECT_EQ(parseLikeRuntime(started[0]), (std::vector<std::string>{"notepad", path}));

  // Over an existing file the question is the overwrite one; NO keeps the file.
  dir.write("my config & 100%.txt", "config-version 154\r\nmine\r\n");
  configAnswerYes = false;
  EXPECT_EQ(createConfigFile(view.get(), path.c_str()), RESULT_NOTHING_DONE);
  EXPECT_EQ(shown.back().rfind("Overwrite this config file?|Do you want to overwrite this config file,", 0), 0u);
  EXPECT_EQ(readFile(path), "config-version 154\r\nmine\r\n");
}

TEST_F(ConfigCommands, AFileThatCannotBeWrittenIsReportedInABox) {
  std::string path = dir.file("no such folder/velm-config.txt");
  configAnswerYes = true;
  // The result is RESULT_DONE even though nothing was written: the box has told the user, and no
  // editor is started.
  EXPECT_EQ(createConfigFile(view.get(), path.c_str()), RESULT_DONE);
  EXPECT_EQ(shown.back(), "Error|Cannot write file (folder not found):\n" + path);
  EXPECT_TRUE(started.empty());
  // A write that runs out of room says so, and the file is not taken.
  std::string full = dir.file("velm-config.txt");
  {
    // The braces limit the simulated failure to this one call. Afterwards no half-written file may
    // remain under the final name.
    FailingSaves noRoom(SAVE_FAIL_WRITE, 100, SAVE_REASON_NO_ROOM);
    EXPECT_EQ(createConfigFile(view.get(), full.c_str()), RESULT_DONE);
  }
  EXPECT_EQ(shown.back(), "Error|Failed to fully write file, possibly disk full\n" + full);
  EXPECT_FALSE(fileExists(full.c_str(), false));
  EXPECT_TRUE(started.empty());
}

TEST_F(ConfigCommands, CreatingTheFileNeverFollowsALinkBesideItAndRefusesAReadOnlyOne) {
  TestLinks links;
  std::string why;
  std::string victim = dir.write("victim.txt", "not yours");
  std::string path = dir.file("velm-config.txt");
  // The link has the target's name plus .saving and leads to the victim file. A save that wrote
  // through it would overwrite the victim, whose text is compared below. Where links can't be
  // made, the test is skipped.
  if (!links.make(path + ".saving", "victim.txt", false, &why)) GTEST_SKIP() << why;
  configAnswerYes = true;
  EXPECT_EQ(createConfigFile(view.get(), path.c_str()), RESULT_DONE);
  EXPECT_EQ(readFile(path), std::string(defaultConfigText));
  EXPECT_EQ(readFile(victim), "not yours");
  ASSERT_TRUE(writeFileAttributes(path.c_str(), ATTRIBUTE_READONLY));
  EXPECT_EQ(createConfigFile(view.get(), path.c_str()), RESULT_DONE);
  EXPECT_EQ(shown.back(), "Error|Cannot write file (read-only):\n" + path);
  // Windows refuses to delete a read-only file, so the attribute is taken off before the temporary
  // folder is cleared away.
  ASSERT_TRUE(writeFileAttributes(path.c_str(), 0));
}

TEST_F(ConfigCommands, AReloadTakesTheChangedFileAndAFailedOneChangesNothing) {
  std::string path = usePath("velm-config.txt");
  dir.write("velm-config.txt", "config-version 154\r\nruneditor first.exe\r\non key f9\r\n   run one\r\n");
  ASSERT_EQ(liveConfig.load(false), CONFIG_LOADED);
  bool exists = false;
  // Without force an unchanged time stamp means there is nothing to do, though exists is still
  // set. The next call passes true and reloads the same file.
  EXPECT_EQ(reloadConfig(view.get(), &exists, false), CONFIG_RELOAD_NOTHING);   // unchanged time stamp
  EXPECT_TRUE(exists);
  EXPECT_EQ(reloadConfig(view.get(), &exists, true), CONFIG_RELOADED);
  EXPECT_TRUE(logHas("config file reloaded."));
  EXPECT_STREQ(vlConfig.getString(OPT_RUN_EDITOR_ROW), "first.exe");

  // A file that stops with a syntax error: nothing of it is applied, and the
  // snapshot of the settings before the reload holds the settings in force.
  liveConfig.backFlip = 3;
  // The same kinds of lines in the wrong order: config-version comes second, so the load stops.
  // Neither second.exe nor the loss of the f9 command may reach the settings in force.
  dir.write("velm-config.txt", "runeditor second.exe\r\nconfig-version 154\r\n");
  EXPECT_EQ(reloadConfig(view.get(), &exists, true), RESULT_REPORTED);
  EXPECT_EQ(configState.previousConfig.backFlip, 3);
  liveConfig.backFlip = 0;
  EXPECT_TRUE(logHas("config-version must be first entry."));
  EXPECT_STREQ(vlConfig.getString(OPT_RUN_EDITOR_ROW), "first.exe");
  ASSERT_NE(liveConfig.userCommands, nullptr);
  EXPECT_EQ(liveConfig.userCommands->getCount(), 1);

  dir.write("velm-config.txt", "config-version 154\r\nruneditor third.exe\r\n");
  EXPECT_EQ(reloadConfig(view.get(), &exists, true), CONFIG_RELOADED);
  EXPECT_STREQ(vlConfig.getString(OPT_RUN_EDITOR_ROW), "third.exe");
  // The third file has no key block, and the f9 command is gone. A successful reload replaces the
  // user commands and doesn't add to the old ones.
  EXPECT_EQ(liveConfig.userCommands->getCount(), 0);
}

}  // namespace

TEST_F(ConfigCommands, TheSetupButtonsRightClickOpensTheFileAsOneArgument) {
  std::string path = usePath("my config & 100%.txt");
  dir.write("my config & 100%.txt", defaultConfigText);
  // Places the button at x 100 and y 10, 20 wide and 16 high, so the press at 105, 15 falls inside
  // it.
  view->setButtonRect(view->painter.buttons.setupButton, 100, 10, 20, 16);
  EXPECT_EQ(onButtonPress(*view, 105, 15, true), 1);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(parseLikeRuntime(started[0]), (std::vector<std::string>{"notepad", path}));

  // Without a file it explains how to make one and starts nothing.
  usePath("never made.txt");
  // Forgets the start from the first click, so the last check speaks for the second one alone.
  // That press still returns 1, because the button has handled it.
  started.clear();
  EXPECT_EQ(onButtonPress(*view, 105, 15, true), 1);
  EXPECT_TRUE(logHas("[error] no config file exists for editing."));
  EXPECT_TRUE(started.empty());
}
