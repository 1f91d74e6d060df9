// The load sink's calls: the text sink's header rules and line ends, the
// whole-file call, the load limit question and the loading rows. A load is driven with
// the pieces the snapfile writer sends for the files of a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "lib/coi/coi.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "store_fixtures.h"
#include "support/fixtures.h"
#include "support/testport.h"
#include "text/loadhooks.h"
#include "text/loadstats.h"
#include "view/fontmetrics.h"
#include "view/masterframe.h"
#include "view/view.h"

namespace {

// Both values outlive a test, so each test that installs answerQuestion sets them before its first
// progress or limit call.
int hookQuestionsAsked = 0;
int answer = 0;
// Stands in for the port's message box. It expects the text to name a limit of 20 mbytes, so a
// test that installs it must also set load.maxLoadMB to 20. A nonzero answer means Yes.
bool answerQuestion(int32_t kind, const char* caption, const char* text) {
  hookQuestionsAsked++;
  EXPECT_EQ(kind, MESSAGE_BOX_YES_NO);
  EXPECT_STREQ(caption, "LOAD LIMIT REACHED");
  EXPECT_NE(std::string(text).find("file tree load limit of 20 mbytes reached."), std::string::npos);
  return answer != 0;
}

// Every test starts a fresh load into its own store.
struct LoadHooks : ::testing::Test {
  TestPort testPort;
  TextStore store;
  LoadSink load;
  void SetUp() override {
    // A No at the load limit sets this global, and a sink call that finds it set returns 19. It is
    // cleared before and after each test so that one stopped load can't stop the next.
    userAbort = 0;
    load.targetStore = &store;
    load.targetBlock = nullptr;
    // In this state a first line that is no header gets the standard header block put before it.
    // Tests that need bare lines or an append set another state themselves.
    load.headerState = HEADER_FRESH_LOAD;
    load.quiet = 0;
    loaderThreadRunning = 0;
    EXPECT_EQ(vlConfig.setFlag(OPT_LOAD_SHOW, 0), 0);
    EXPECT_EQ(vlConfig.setFlag(OPT_SHOW_SPEED, 0), 0);
    resetLoadStats(0);
    setLoadRefreshIntervals();
  }
  void TearDown() override {
    load.targetStore = nullptr;
    load.targetBlock = nullptr;
    busyView = nullptr;
    userAbort = 0;
    // resetLoadStats leaves this confirmation standing, so it has to be cleared by hand. Otherwise
    // a Yes given in one test would keep the question from being asked in the next.
    loadStats.loadLimitConfirmed = 0;
    load.maxLoadMB = 500;
  }

  // What the snapfile writer sends for one file: the prefix line, the name,
  // each line with its own LF, then an empty line.
  int sendFile(const std::string& name, const std::string& content) {
    int result = load.textLine(":file:", 0, 1);
    if (result == 0) result = load.textLine(name.c_str(), 0, 1);
    // getline removes each LF and the loop puts it back, so a last line without one is sent with
    // an LF too.
    std::istringstream in(content);
    std::string line;
    while (result == 0 && std::getline(in, line)) result = load.textLine((line + "\n").c_str(), 0, 0);
    if (result == 0) result = load.textLine("", 0, 1);
    return result;
  }
};

}  // namespace

TEST_F(LoadHooks, FreshLoadOfAFolderGivesTheHeaderBlockAndOneBlockPerFile) {
  TempDir dir;
  std::string a = dir.write("a.txt", "alpha\n\tbeta\n");
  std::string b = dir.write("b.txt", "gamma\n");
  ASSERT_EQ(sendFile(a, "alpha\n\tbeta\n"), 0);
  ASSERT_EQ(sendFile(b, "gamma\n"), 0);
  ASSERT_EQ(store.finishLoad(), 0);
  // The ranges exclude their end. The header and its empty line take 0-2; the first file takes
  // five lines (prefix, name, two of text, one empty), so 2-7; the second has one text line less,
  // so 7-11. The blank before each bar comes from the line end rule.
  EXPECT_EQ(describeStore(store),
            "block 0 lines 0-2 name -\n"
            "  |:snapfile kft,1.0.7,lprefix=:file:,memory |\n"
            "  ||\n"
            "block 1 lines 2-7 name " + a + "\n"
            "  |:file: |\n"
            "  |" + a + " |\n"
            "  |alpha |\n"
            "  |\tbeta |\n"
            "  | |\n"
            "block 2 lines 7-11 name " + b + "\n"
            "  |:file: |\n"
            "  |" + b + " |\n"
            "  |gamma |\n"
            "  | |\n");
  // The header block has no name and doesn't count as a file: three blocks, two files.
  EXPECT_EQ(store.getFileCount(), 2u);
  EXPECT_EQ(load.headerState, HEADER_PASS_ALL);
}

TEST_F(LoadHooks, AHeaderThatComesFirstBecomesTheStoresHeaderUnchanged) {
  ASSERT_EQ(load.textLine(":snapfile kft,2.0,lprefix=:f:\n", 0, 0), 0);
  ASSERT_EQ(load.textLine(":f:", 0, 1), 0);
  ASSERT_EQ(load.textLine("x.txt", 0, 1), 0);
  ASSERT_EQ(store.finishLoad(), 0);
  // One header block and one record. The line ":f:" opened the record, so the prefix was taken
  // from the incoming header and not from the standard ":file:".
  EXPECT_EQ(store.getTextCount(), 2u);
  EXPECT_STREQ(store.getLine(0), ":snapfile kft,2.0,lprefix=:f: ");
  EXPECT_TRUE(store.hasRecordPrefix);
}

TEST_F(LoadHooks, AppendDropsTheIncomingHeaderAndTheEmptyLinesAfterIt) {
  load.headerState = HEADER_APPEND;
  EXPECT_EQ(store.addLine(":snapfile kft,1.0.7,lprefix=:file:,memory\n", true), 0);
  // Everything up to ":file:" is dropped, including the line of tab and CR, which counts as empty.
  // From the first real line on all is kept, even the leading blank of " kept".
  std::vector<std::string> pieces = {":snapfile kft,1.0.7,lprefix=:file:,memory\n", "\n", "\t\r\n", ":file:",
                                     "c.txt", " kept"};
  for (const std::string& piece : pieces) ASSERT_EQ(load.textLine(piece.c_str(), 0, 1), 0);
  ASSERT_EQ(store.finishLoad(), 0);
  EXPECT_EQ(globalLines(store), (Lines{":snapfile kft,1.0.7,lprefix=:file:,memory ", ":file: ", "c.txt ", " kept "}));
}

TEST_F(LoadHooks, LineEndsBecomeOneBlankAndLF) {
  // With the header state of a fresh load the sink would put a header before the first line, and
  // the buffer would hold more than the cases.
  load.headerState = HEADER_PASS_ALL;
  // Without a store the lines go straight into the single block, so its raw buffer can be compared
  // byte by byte.
  load.targetStore = nullptr;
  TextBlock block(nullptr);
  ASSERT_EQ(block.openForAdding(), 0);
  load.targetBlock = &block;
  struct Case {
    const char* text;
    int32_t length;
    int addLineEnd;
  } cases[] = {
      {"abc", 0, 1},          // three letters without line end
      {"def\n", 0, 0},        // the LF stays last
      {"ghi\r", 0, 1},        // the CR becomes the blank
      {"jklmnop", 3, 1},      // only the given length
  };
  for (const Case& c : cases) ASSERT_EQ(load.textLine(c.text, c.length, c.addLineEnd), 0) << c.text;
  // Each case leaves three letters, a blank and an LF, five bytes, whether the line end was sent
  // or added. "def\n" gets its blank before the LF it brought along.
  EXPECT_EQ(std::string(block.text, (size_t)block.used), "abc \ndef \nghi \njkl \n");
}

TEST_F(LoadHooks, ALongLineIsCutToTheSinksLimit) {
  load.headerState = HEADER_PASS_ALL;
  load.targetStore = nullptr;
  TextBlock block(nullptr);
  ASSERT_EQ(block.openForAdding(), 0);
  load.targetBlock = &block;
  std::string longLine(9000, 'w');
  ASSERT_EQ(load.textLine(longLine.c_str(), 0, 1), 0);
  // The 9000 letters are cut to the limit, then the blank and the LF are added, hence the 2. The
  // rest is dropped, not carried into a second line, and the call still returns 0.
  EXPECT_EQ(block.used, LOAD_LINE_CHARS + 2);
}

TEST_F(LoadHooks, MissingTargetOrUserAbortStopsTheWalk) {
  load.targetStore = nullptr;
  EXPECT_EQ(load.textLine("x", 0, 1), 19);
  EXPECT_TRUE(logHas("missing load target"));
  EXPECT_EQ(load.loadFile("nothing.txt", nullptr, nullptr), RESULT_STOP);
  // The target is back, so from here on the abort flag alone must cause the stops.
  load.targetStore = &store;
  userAbort = 1;
  EXPECT_EQ(load.textLine("x", 0, 1), 19);
  EXPECT_EQ(load.loadFile("nothing.txt", nullptr, nullptr), RESULT_STOP);
  EXPECT_EQ(load.progress(nullptr, 1, 1, 0, 0, ""), RESULT_STOP);
  // Not even the header of a fresh load was written by the refused calls.
  EXPECT_EQ(store.getTextCount(), 0u);
}

TEST_F(LoadHooks, WholeFilesLoadAsRecordsWithOneHeaderEvenWhenAppending) {
  TempDir dir;
  std::string a = dir.write("a.txt", "one\ntwo\n");
  // Starting at -1 shows that loadFile itself fills in both counts.
  int32_t lines = -1;
  num bytes = -1;
  ASSERT_EQ(load.loadFile(a.c_str(), &lines, &bytes), 0);
  // "one\ntwo\n" is 8 bytes; the count may include more than the file's own content.
  EXPECT_GE(bytes, 8);
  EXPECT_GT(lines, 0);
  EXPECT_EQ(store.getTextCount(), 2u);

  load.headerState = HEADER_APPEND;   // an Append with fastload adds no second header
  ASSERT_EQ(load.loadFile(a.c_str(), &lines, &bytes), 0);
  EXPECT_EQ(store.getTextCount(), 3u);
  EXPECT_EQ(load.headerState, HEADER_PASS_ALL);
  ASSERT_EQ(store.finishLoad(), 0);
  EXPECT_STREQ(store.getLine(0), ":snapfile kft,1.0.7,lprefix=:file:,memory ");
  EXPECT_STREQ(store.getLine(1), "");
  // The same file loaded twice gives two records; the names aren't merged.
  EXPECT_EQ(store.getFileCount(), 2u);
  EXPECT_EQ(load.filterFile(a.c_str()), 0);   // the load keeps every file
}

TEST_F(LoadHooks, NoAtTheLoadLimitStopsTheLoadAndTheStatisticsStopWithIt) {
  load.maxLoadMB = 20;
  port.messageBox = answerQuestion;
  hookQuestionsAsked = 0;
  answer = 0;
  // The fourth argument is the megabytes loaded. 19 stays below the limit of 20 and asks nothing;
  // the next call with exactly 20 already asks.
  EXPECT_EQ(load.progress(nullptr, 5, 100, 19, 0, ""), 0);
  EXPECT_EQ(hookQuestionsAsked, 0);
  EXPECT_EQ(load.progress(nullptr, 6, 200, 20, 0, ""), RESULT_STOP);
  EXPECT_EQ(hookQuestionsAsked, 1);
  EXPECT_TRUE(loadStats.loadStopped);
  EXPECT_TRUE(userAbort);
  EXPECT_NE(loadStats.stopTick, 0);
  // Later calls of the sink in the same walk stop at once.
  EXPECT_EQ(load.textLine("more", 0, 1), 19);
  // The stopping call still entered its own counts, 6 files and 200 lines, and the refused line
  // after it added nothing.
  EXPECT_EQ(loadStats.files, 6u);
  EXPECT_EQ(loadStats.lines, 200u);
}

TEST_F(LoadHooks, ALoadStoppedAtTheLimitKeepsTheFilesBeforeTheStop) {
  load.maxLoadMB = 20;
  port.messageBox = answerQuestion;
  hookQuestionsAsked = 0;
  answer = 0;
  // One progress call after each file, as the walk makes them, with the
  // megabytes growing by ten per file: the second call reaches the limit.
  int result = 0;
  uint32_t files = 0;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
    result = sendFile(name, std::string("text of ") + name + "\n");
    if (result != 0) break;
    files++;
    // a.txt brings 10 megabytes and passes; b.txt brings 20 and stops the loop. The call comes
    // after the whole file was sent, so b.txt is complete, while c.txt and d.txt are not sent.
    result = load.progress(nullptr, files, files * 3, files * 10, 0, "");
    if (result != 0) break;
  }
  // RESULT_STOP from progress and the 19 of textLine are the same value.
  EXPECT_EQ(result, 19);
  EXPECT_EQ(hookQuestionsAsked, 1);
  ASSERT_EQ(store.finishLoad(), 0);
  EXPECT_EQ(store.getFileCount(), 2u);
  // Block 0 is the header and block 1 is a.txt, so the last file kept is block 2.
  EXPECT_STREQ(store.getBlock(2)->getFileName(), "b.txt");
  EXPECT_TRUE(loadStats.loadStopped);
}

TEST_F(LoadHooks, YesAtTheLoadLimitIsNeverAskedAgain) {
  load.maxLoadMB = 20;
  port.messageBox = answerQuestion;
  hookQuestionsAsked = 0;
  answer = 1;
  // 25 is past the limit and asks the one question. The Yes is remembered, so 900 passes without
  // asking.
  EXPECT_EQ(load.checkLoadLimit(25), 0);
  EXPECT_EQ(load.checkLoadLimit(900), 0);
  resetLoadStats(0);   // a later load goes past the limit too
  EXPECT_EQ(load.checkLoadLimit(900), 0);
  EXPECT_EQ(hookQuestionsAsked, 1);
  EXPECT_FALSE(loadStats.loadStopped);
}

TEST_F(LoadHooks, WithoutAWayToAskTheLimitHolds) {
  load.maxLoadMB = 20;
  // No message box is installed in this test, and the limit then acts as if the answer were No.
  EXPECT_EQ(load.checkLoadLimit(20), RESULT_STOP);
  EXPECT_TRUE(loadStats.loadStopped);
}

TEST_F(LoadHooks, ProgressWritesTheLoadingRowsIntoTheBusyViewsScreen) {
  View* view = new View(testSurroundings());
  view->focusOffsets[1] = 20;   // middle row 20: rows start at 10
  busyView = &view->load;
  auto text = [view](int32_t row) { return std::string(view->screen.text[row]); };
  auto letters = [view](int32_t row) { return std::string(view->screen.attrs[row]); };
  Coi file("dir/sub/a.txt", nullptr);
  // With 0 lines the count row leaves out its lines part; the second call below, with 50, shows
  // it.
  ASSERT_EQ(load.progress(&file, 3, 0, 1, 0, ""), 0);
  EXPECT_EQ(text(10), "          loading 3 files, 1 mb.");
  EXPECT_EQ(letters(10).substr(0, 3), "222");
  EXPECT_EQ(text(12), "          dir/sub/a.txt");
  EXPECT_EQ(letters(12), std::string(790, 'g'));

  // With no period to wait out, the second call can draw right after the first.
  loadProgressTimer.setPeriod(0);
  Coi second("dir/b.bin", nullptr);
  ASSERT_EQ(load.progress(&second, 4, 50, 2, 2, "exe dll"), 0);
  EXPECT_EQ(text(10), "          loading 4 files, 50 lines, 2 mb.     2 binary files skipped (exe dll).");
  // Letter 2 over 120 cells, with 50 cells of g from 6 cells after the first '.'.
  size_t grey = text(10).find('.') + 6;
  EXPECT_EQ(letters(10), std::string(grey, '2') + std::string(50, 'g') + std::string(120 - grey - 50, '2'));
  EXPECT_EQ(text(13), "          dir/b.bin");   // the next rotating row
  // busyView points into the view and must be cleared before the view is deleted.
  busyView = nullptr;
  delete view;
}

// A folder row shows the path's last characters: 100 while the frame is
// narrow or the font unmeasured, else as many as the frame holds beside the
// indent, at least 80.
TEST_F(LoadHooks, AFolderRowShowsAsMuchOfThePathAsTheFrameHolds) {
  std::string deep = "top";
  // The finished path has 539 characters, far more than any case shows, so each row must be cut.
  for (int i = 0; i < 60; i++) deep += "\\folder" + std::to_string(i);
  deep += "\\c.txt";
  // 2000 wide at 10 per character is 200 cells, of which the path gets 170. 800 at 10 is 80 cells,
  // and the indent would leave less than 80, so the minimum holds. The cases with 500 wide or no
  // measured font fall back to 100.
  struct Case {
    int32_t frameWidth, charWidth;
    size_t shown;   // at most this many characters of the path, "..." included
  } cases[] = {{2000, 0, 100}, {500, 8, 100}, {2000, 10, 170}, {800, 10, 80}};
  // The frame takes each width as a resize gives it; the frame and the
  // settings the resize writes are given back afterwards.
  int32_t savedX = masterFrame.x, savedY = masterFrame.y, savedW = masterFrame.w, savedH = masterFrame.h;
  std::string savedSpace = liveConfig.spaceText;
  std::vector<int32_t> savedTouched(liveConfig.touched, liveConfig.touched + CONFIG_TOUCHED_SLOTS);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameWidth);
    View view{testSurroundings()};
    masterFrame.takeFrameRectangle(0, 0, c.frameWidth, 700, false);
    if (c.charWidth > 0) applyTextMetrics(&view, c.charWidth, 16, 0);   // as the font measured
    view.focusOffsets[1] = 20;
    busyView = &view.load;
    loadProgressTimer.setPeriod(0);
    // Each case sends the same path, so the record of the path shown last is emptied between them.
    copyString(loadStats.lastShownPath, "", LOAD_PATH_BUFFER_SIZE);
    Coi file(deep.c_str(), nullptr);
    ASSERT_EQ(load.progress(&file, 5, 60, 2, 0, ""), 0);
    std::string row;
    // The path rows rotate from call to call, so the row used depends on earlier calls. The new
    // view's rows start empty, and the first filled one is taken.
    for (int32_t r = 12; r < 20 && row.empty(); r++) row = view.screen.text[r];
    ASSERT_EQ(row.substr(0, 14), "          ...\\");
    EXPECT_LE(row.size() - 10, c.shown);
    // Moving the cut to the next folder loses less than one part such as "\folder59", 9
    // characters. For 100 the row may hold 89 to 100 characters after its indent of 10.
    EXPECT_GT(row.size() - 10, c.shown - 12);   // cut at the next folder inside the tail
    EXPECT_EQ(row.substr(row.size() - 6), "\\c.txt");
    busyView = nullptr;
  }
  masterFrame.takeFrameRectangle(savedX, savedY, savedW, savedH, false);
  copyString(liveConfig.spaceText, savedSpace.c_str(), AREA_TEXT_SIZE);
  std::copy(savedTouched.begin(), savedTouched.end(), liveConfig.touched);
}

TEST_F(LoadHooks, QuietLoadCountsButWritesNothing) {
  load.quiet = 1;
  View* view = new View(testSurroundings());
  view->focusOffsets[1] = 20;
  busyView = &view->load;
  // The counts are stored before the quiet setting holds back the drawing, so the statistics stay
  // right for a quiet load.
  EXPECT_EQ(load.progress(nullptr, 7, 70, 900, 0, ""), 0);
  EXPECT_EQ(loadStats.files, 7u);
  for (int32_t row = 0; row < 40; row++) EXPECT_STREQ(view->screen.text[row], "") << row;
  busyView = nullptr;
  delete view;
}

TEST_F(LoadHooks, EachLoadBeginsItsLoadingRowsAfresh) {
  for (int loadNumber = 1; loadNumber <= 2; loadNumber++) {
    load.targetStore = &store;
    load.begin();
    // The old texts are written after begin, so it is the first progress call that must clear
    // them. The null file gives no new path to replace them, and the second round shows that each
    // begin arms this clearing again.
    copyString(loadStats.lastShownPath, "C:\\shown\\before", LOAD_PATH_BUFFER_SIZE);
    copyString(loadStats.rowBuffer, "row of the load before", LOAD_ROW_BUFFER_SIZE);
    ASSERT_EQ(load.progress(nullptr, 1, 1, 0, 0, ""), 0);
    EXPECT_STREQ(loadStats.lastShownPath, "") << "load " << loadNumber;
    EXPECT_STREQ(loadStats.rowBuffer, "") << "load " << loadNumber;
    load.end();
  }
}

TEST_F(LoadHooks, LoadShowSettingFeedsTheExcerpt) {
  EXPECT_EQ(vlConfig.setFlag(OPT_LOAD_SHOW, 1), 0);
  loadShowBuffer.writePos = 0;
  loadShowBuffer.skipCountdown = 0;
  // A run of tabs is shown as one blank, so the excerpt's last three characters, those just before
  // writePos, are "a b".
  ASSERT_EQ(load.textLine("a\t\tb", 0, 1), 0);
  EXPECT_EQ(std::string(loadShowBuffer.text + loadShowBuffer.writePos - 3, 3), "a b");
  EXPECT_EQ(vlConfig.setFlag(OPT_LOAD_SHOW, 0), 0);
}

TEST_F(LoadHooks, AFileThatIsNotPlainTextIsNamedWithTheSettingThatChangesIt) {
  struct Case {
    ContentNotice notice;
    const char* logged;
  } cases[] = {
      {CONTENT_UTF16_SKIPPED, "[note] UTF-16 file skipped, \"loadutf yes\" loads it as text: C:\\t\\wide.txt"},
      {CONTENT_UTF16_AS_BYTES,
       "[note] UTF-16 file read as bytes, only its readable strings loaded; \"loadutf yes\" loads it as text: "
       "C:\\t\\wide.txt"},
      {CONTENT_BINARY_STRINGS,
       "[note] binary file, only its readable strings loaded (in a folder \"loadbin no\" skips it): C:\\t\\wide.txt"},
  };
  load.begin();
  // begin sets the kinds of content the sink takes, and end clears them to 0. contentNotice logs
  // between the two and is silent afterwards.
  ASSERT_NE(load.takes & SINK_TEXT, 0u);
  for (const Case& c : cases) {
    clearMessageLog();
    load.contentNotice("C:\\t\\wide.txt", c.notice);
    EXPECT_STREQ(messageLog.lines[0], c.logged);
  }
  load.end();
  EXPECT_EQ(load.takes, 0u);
  clearMessageLog();
  load.contentNotice("C:\\t\\wide.txt", CONTENT_BINARY_STRINGS);   // an ended load says nothing
  EXPECT_STREQ(messageLog.lines[0], "");
}
