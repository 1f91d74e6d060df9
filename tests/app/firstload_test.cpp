// The first load into the first view: a colour text of header and three
// pairs loads with its letters mapped and one of six lines is refused, a
// folder loads through the file set, a wrong parameter text and a missing
// start file end the start with their boxes and an exit code that is not 0.
// These run with the headless view windows of the POSIX bodies; the Windows
// tree starts the program itself (program_test_win.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/testsurroundings.h"
#include "app/commandline.h"
#include "app/firstload.h"
#include "lib/coi/libfixtures.h"
#include "lib/result.h"
#include "lib/snapcapture.h"
#include "search/codepage.h"
#include "settings/busyguard.h"
#include "settings/commandline.h"
#include "settings/config.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "support/testport.h"
#include "text/loadhooks.h"
#include "text/loadstats.h"
#include "text/textblock.h"
#include "text/textstore.h"
#include "view/lineclasses.h"
#include "view/masterframe.h"
#include "view/pictures.h"
#include "view/screen.h"
#include "view/viewset.h"

#ifndef _WIN32
namespace {

const char* const FIRST_LOAD_COLOUR_HEADER = "<interleaved-attributes-text version=\"1.0\" prefix=\"\">\n";

std::string firstLoadLastBox;
bool recordFirstLoadBox(int32_t, const char* caption, const char* text) {
  firstLoadLastBox = std::string(caption) + ": " + text;
  return true;
}

struct FirstLoadFixture : testing::Test {
  WalkStateGuard walkState;
  TestPort testPort;
  View* view = nullptr;

  void SetUp() override {
    treeLoad.walk.fatalStop = 0;
    initSearchCharClasses(1252);
    static bool optionRowsReady = vlConfig.init() == 0;
    (void)optionRowsReady;
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    EXPECT_EQ(vlConfig.setFlag(OPT_DISPLAY_CACHE, 0), 0);
    masterFrame = MasterFrame();
    masterFrame.surroundings = &testSurroundings();   // the frame's views ask the tests' surroundings
    masterFrame.setDefaultLayout();
    masterFrame.frameMode = 1;
    masterFrame.clientRect = PixelRect{0, 0, 900, 600};
    port.messageBox = recordFirstLoadBox;
    firstLoadLastBox.clear();
    textStore.clear();
    textStore.classifier = &programLineClassifier();   // start-up's
    composerState.colourTextMode = 0;
    bookOptionGiven = 0;
    view = masterFrame.createView(0);
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    destroyAllViews();
    textStore.clear();
    textStore.classifier = nullptr;
    composerState.colourTextMode = 0;
  }

  // Decides and runs the first load; true when start-up may go on.
  bool start(const std::string& text, int32_t* outExitCode) {
    char* copy = (char*)calloc(text.size() + COMMAND_LINE_RESERVE, 1);
    memcpy(copy, text.c_str(), text.size());
    FirstLoadPlan* plan = new FirstLoadPlan();
    EXPECT_EQ(decideFirstLoad(copy, plan), RESULT_DONE);
    bool goOn = runFirstLoad(view, copy, *plan, outExitCode);
    delete plan;
    free(copy);
    return goOn;
  }

  // The attribute line the store keeps behind a text line.
  static std::string attributesOf(const char* textLine) { return textLine + strlen(textLine) + 1; }
};

}  // namespace

TEST_F(FirstLoadFixture, NothingGivenShowsTheIntroText) {
  int32_t exitCode = -5;
  ASSERT_TRUE(start("", &exitCode));
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(view->isIntroTextOnly(nullptr));
}

// "-help" opens the help before the first load, which then finds texts in
// the store: the start ends as one without files ends after F1.
TEST_F(FirstLoadFixture, HelpAskedForAtStartStandsBehindTheIntroText) {
  clearMessageLog();
  view->openHelp(nullptr);
  int32_t exitCode = -5;
  ASSERT_TRUE(start("", &exitCode));
  freeHelpPictures();
  memset(helpPictureSet.pictures, 0, sizeof(helpPictureSet.pictures));
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(logHas("int. #"));
  ASSERT_EQ(textStore.getTextCount(), 3u);
  EXPECT_STREQ(textStore.getBlock(1)->name, "// intro");
  TextBlock* help = textStore.getBlock(2);
  EXPECT_TRUE(help->helpText);
  EXPECT_EQ(help->firstLine, 5);
  EXPECT_EQ(help->endLine, textStore.getLineCount());
  EXPECT_EQ(view->search.state.topLine, 4);
  EXPECT_EQ(textStore.findTextByAddress(help->getLine(0)), help);
  EXPECT_FALSE(view->isIntroTextOnly(nullptr));
}

TEST_F(FirstLoadFixture, AColourTextOfSevenLinesLoadsWithItsLettersMapped) {
  TempDir dir;
  dir.write("seven.txt", std::string(FIRST_LOAD_COLOUR_HEADER) + "red text\nRRRyyyxx\nsecond\nBCGMbc\nthird\ngmr\n");
  int32_t exitCode = -5;
  ASSERT_TRUE(start(libraryPath(dir, "seven.txt"), &exitCode));
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(textStore.colourText);
  // Each text line carries its attribute letters, mapped to colour codes.
  auto attributesOfLine = [](const char* text) -> std::string {
    for (int32_t i = 0; i < textStore.getLineCount(); i++)
      if (strncmp(textStore.getLine(i), text, strlen(text)) == 0) return attributesOf(textStore.getLine(i));
    return "(no such line)";
  };
  EXPECT_EQ(attributesOfLine("red text").substr(0, 8), "666333xx");
  EXPECT_EQ(attributesOfLine("second").substr(0, 6), "8a7A24");
  EXPECT_EQ(attributesOfLine("third").substr(0, 3), "150");
}

// The colour mode ends with the colour text: a plain text opened after it
// shows in its own colours, not in letters read behind its lines.
TEST_F(FirstLoadFixture, AnOpenAfterAColourTextShowsThePlainTextWithoutItsColours) {
  TempDir dir;
  dir.write("seven.txt", std::string(FIRST_LOAD_COLOUR_HEADER) + "red text\nRRRyyyxx\nsecond\nBCGMbc\nthird\ngmr\n");
  dir.write("plain/words.txt", "kvq plain zxj\n");
  int32_t exitCode = -5;
  ASSERT_TRUE(start(libraryPath(dir, "seven.txt"), &exitCode));
  ASSERT_EQ(composerState.colourTextMode, 1);
  ASSERT_EQ(view->openOrAppend(0, libraryPath(dir, "plain").c_str()), 0);
  EXPECT_EQ(composerState.colourTextMode, 0);
  bool shown = false;
  for (int32_t row = 0; row < view->rows && !shown; row++) {
    const char* text = view->screen.text[row];
    if (strncmp(text, "kvq plain zxj", 13) != 0) continue;
    shown = true;
    EXPECT_EQ(std::string(view->screen.attrs[row]).substr(0, 13), std::string(13, ' '));
  }
  EXPECT_TRUE(shown);
}

TEST_F(FirstLoadFixture, AnEmptyFileGivenAloneSaysItIsEmpty) {
  TempDir dir;
  dir.write("empty.txt", "");
  int32_t exitCode = -5;
  ASSERT_TRUE(start(libraryPath(dir, "empty.txt"), &exitCode));
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(logHas("[note] the file is empty:", 20));
  EXPECT_TRUE(logHas("[blue] " + libraryPath(dir, "empty.txt"), 20));
  ASSERT_GT(viewCount, 0);
  EXPECT_STREQ(views[0]->status.statusText, "the file is empty.");
}

TEST_F(FirstLoadFixture, AColourTextOfSixLinesIsRefused) {
  TempDir dir;
  dir.write("six.txt", std::string(FIRST_LOAD_COLOUR_HEADER) + "a\nR\nb\nR\nc\n");
  int32_t exitCode = 0;
  EXPECT_FALSE(start(libraryPath(dir, "six.txt"), &exitCode));
  EXPECT_EQ(exitCode, EXIT_START_REFUSED);
  EXPECT_EQ(firstLoadLastBox, "error: wrong number of lines");
  EXPECT_EQ(viewCount, 0);
}

TEST_F(FirstLoadFixture, AnUnknownOptionIsTakenAsAFileNameAndNotFound) {
  int32_t exitCode = 0;
  EXPECT_FALSE(start("-bogus", &exitCode));
  EXPECT_EQ(exitCode, EXIT_START_REFUSED);
  EXPECT_EQ(firstLoadLastBox.rfind("file not found: cannot load file \"-bogus\".", 0), 0u) << firstLoadLastBox;
  EXPECT_EQ(viewCount, 0);
}

TEST_F(FirstLoadFixture, AMissingFileIsNotFoundInsteadOfShowingTheIntro) {
  TempDir dir;
  int32_t exitCode = 0;
  EXPECT_FALSE(start(libraryPath(dir, "missing.txt"), &exitCode));
  EXPECT_EQ(exitCode, EXIT_START_REFUSED);
  EXPECT_EQ(firstLoadLastBox.rfind("file not found: cannot load file \"" + libraryPath(dir, "missing.txt") + "\".", 0),
            0u)
      << firstLoadLastBox;
}

TEST_F(FirstLoadFixture, WrongParametersAreRefusedWithTheParsersText) {
  int32_t exitCode = 0;
  EXPECT_FALSE(start("-dir . -nosuchword", &exitCode));
  EXPECT_EQ(exitCode, EXIT_START_REFUSED);
  EXPECT_EQ(firstLoadLastBox.rfind("Velmora View: wrong parameters: ", 0), 0u) << firstLoadLastBox;
  EXPECT_NE(firstLoadLastBox.find("Please check the syntax and possible missing quotes."), std::string::npos);
}

TEST_F(FirstLoadFixture, AFolderLoadsThroughTheFileSet) {
  TempDir dir;
  dir.write("one.txt", "first file line\n");
  dir.write("two.txt", "second file line\nand more\n");
  int32_t exitCode = -5;
  ASSERT_TRUE(start(libraryPath(dir) + "\\", &exitCode));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(textStore.getFileCount(), 2u);
  EXPECT_EQ(busyMode, 0);
  bool seen = false;
  for (int32_t i = 0; i < textStore.getLineCount(); i++)
    if (strncmp(textStore.getLine(i), "and more", 8) == 0) seen = true;
  EXPECT_TRUE(seen);
  EXPECT_EQ(std::string(vlConfig.getWorkspacePath()).find(libraryPath(dir)), 0u) << vlConfig.getWorkspacePath();
}

// A snapfile whose texts changed on disk since it was written: with
// snapautoreload the first load reloads them, without it they stay as the
// snapfile holds them.
TEST_F(FirstLoadFixture, ASnapfileLoadReloadsTheTextsChangedSinceWithSnapAutoReload) {
  TempDir dir;
  std::string text = dir.write("one.txt", "the line on disk\n");
  // The record says when the file was written when the snapfile was made:
  // long before the file on disk.
  std::string snap = dir.write("snap.txt", ":snapfile kft,1.0.7,lprefix=:file:,memory\n:file: mtime=1000 size=28\n" +
                                               libraryPath(dir) + "\\one.txt\nthe line the snapfile holds\n");
  for (int autoReload = 0; autoReload <= 1; autoReload++) {
    SCOPED_TRACE(autoReload);
    EXPECT_EQ(vlConfig.setFlag(OPT_SNAP_AUTO_RELOAD, autoReload), 0);
    if (autoReload) {
      destroyAllViews();
      textStore.clear();
      view = masterFrame.createView(0);
      ASSERT_NE(view, nullptr);
    }
    int32_t exitCode = -5;
    ASSERT_TRUE(start(libraryPath(dir) + "\\snap.txt", &exitCode));
    EXPECT_EQ(exitCode, 0);
    bool onDisk = false, fromSnapfile = false;
    for (int32_t i = 0; i < textStore.getLineCount(); i++) {
      if (strncmp(textStore.getLine(i), "the line on disk", 16) == 0) onDisk = true;
      if (strncmp(textStore.getLine(i), "the line the snapfile holds", 27) == 0) fromSnapfile = true;
    }
    EXPECT_EQ(onDisk, autoReload == 1);
    EXPECT_EQ(fromSnapfile, autoReload == 0);
  }
  EXPECT_EQ(vlConfig.setFlag(OPT_SNAP_AUTO_RELOAD, 0), 0);
}

// The load-limit question stands for the moment the user presses ESCAPE;
// other boxes are recorded.
bool pressEscapeAtTheQuestion(int32_t kind, const char* caption, const char* text) {
  if (kind != MESSAGE_BOX_YES_NO) return recordFirstLoadBox(kind, caption, text);
  userAbort = 1;
  return true;
}

TEST_F(FirstLoadFixture, AFolderLoadStoppedWithEscapeSaysItIsIncomplete) {
  TempDir dir;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) dir.write(name, std::string(name) + "\n");
  int32_t savedMaxLoad = liveConfig.maxLoadMb;
  liveConfig.maxLoadMb = 0;   // the question comes once the first file is written
  port.messageBox = pressEscapeAtTheQuestion;
  clearMessageLog();
  int32_t exitCode = -5;
  EXPECT_TRUE(start(libraryPath(dir) + "\\", &exitCode));
  port.messageBox = recordFirstLoadBox;
  liveConfig.maxLoadMb = savedMaxLoad;
  loadStats.loadLimitConfirmed = 0;
  EXPECT_EQ(textStore.getFileCount(), 1u);
  EXPECT_TRUE(logHas("[note] loading stopped by the user.", 20));
  EXPECT_TRUE(logHas("[note] loaded only 1 files, ", 20));
  const char* last = textStore.getBlock(1)->getFileName();
  EXPECT_TRUE(logHas(std::string("[note] the last text loaded is ") + last, 20));
  EXPECT_FALSE(logHas("loaded 1 files", 20));
  EXPECT_FALSE(userAbort);
}
#endif
