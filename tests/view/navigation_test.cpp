// Hit and file navigation, the jumps to a line of a text, the copies and the
// overview bar.
#include <gtest/gtest.h>

#include <string>

#include "lib/result.h"
#include "search/codepage.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "text/filtermode.h"
#include "text/viewtimers.h"
#include "view/typingtest.h"
#include "view/viewhelpers.h"

using namespace typingtest;

namespace {
// Checks how a view moves among hits, texts and lines, and what its copies and its overview bar
// yield. The fixture loads three small texts into a store and puts a view over it. A test then
// sets a find mask, a file name or a top line, calls the view, and reads back its search state,
// its status text or what was recorded in calls.rec. The hits on "needle" lie in a.txt and b.txt,
// while c.txt serves the jumps and line copies. The tests of the copy limit build a store of their
// own.
class Navigation : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream()
                    .file("a.txt", {"needle 1", "x", "needle 2"})
                    .file("b.txt", {"y", "needle 3"})
                    .file("c.txt", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    view = viewOver(store);
    view->setSubfileFlags(true, false);
    view->rows = 10;
  }
  // Members are destroyed in reverse order, so the view goes before the store it was built over,
  // and the recorder goes last.
  RecordingCalls calls;
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> view;
};
}  // namespace

TEST_F(Navigation, NextAndPreviousHitStepThroughTheSelection) {
  setFind(*view, "needle");
  view->runSearchPass(true);
  int32_t hits[] = {lineOf(store, "needle 1"), lineOf(store, "needle 2"), lineOf(store, "needle 3")};
  EXPECT_EQ(view->search.state.currentHitLine, hits[0]);
  // A step that moves returns RESULT_DONE. The search pass has already made the first hit current,
  // so this one reaches the second.
  EXPECT_EQ(view->gnm(-1, false), RESULT_DONE);
  EXPECT_EQ(view->search.state.currentHitLine, hits[1]);
  view->gotoNextHit();
  EXPECT_EQ(view->search.state.currentHitLine, hits[2]);
  // The hit is placed getFocusOffset() rows below the top of the screen.
  EXPECT_EQ(view->search.state.topLine, hits[2] - view->getFocusOffset());
  EXPECT_EQ(view->gnm(-1, false), RESULT_NOTHING_DONE);
  EXPECT_STREQ(view->status.statusText, "no further hits.");
  // The failed step left the third hit current, so one step back gives the second.
  view->gpm();
  EXPECT_EQ(view->search.state.currentHitLine, hits[1]);
  view->gotoPreviousHit();
  EXPECT_EQ(view->search.state.currentHitLine, hits[0]);
  view->gpm();
  EXPECT_STREQ(view->status.statusText, "no previous hits.");
  EXPECT_EQ(view->search.state.currentHitLine, hits[0]);
}

TEST_F(Navigation, APathMaskIsNamedWhenTheHitsRunOut) {
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
  // The mask has to be in place before the search pass. It leaves two hits, needle 1 and needle 2,
  // so the second step forward already runs out.
  copyString(view->search.state.pathMask, "a.txt", PATH_MASK_SIZE);
  setFind(*view, "needle");
  view->runSearchPass(true);
  EXPECT_EQ(view->gnm(-1, false), RESULT_DONE);
  EXPECT_EQ(view->gnm(-1, false), RESULT_NOTHING_DONE);   // needle 3 is in b.txt
  EXPECT_STREQ(view->status.statusText, "no further hits within path selection.");
  view->gpm();
  // The first step back returned to needle 1; this one finds nothing before it.
  view->gpm();
  EXPECT_STREQ(view->status.statusText, "no previous hits within path selection.");
}

TEST_F(Navigation, AHitOutOfViewIsPulledInFirst) {
  setFind(*view, "needle");
  view->runSearchPass(true);
  view->search.state.topLine = lineOf(store, "y");   // hits 1 and 2 are above the screen now
  // The current hit is still needle 1, so a plain step would give needle 2. Ending on needle 3
  // shows that the visible part of the text decides where the step starts.
  EXPECT_EQ(view->gnm(-1, false), RESULT_DONE);
  EXPECT_EQ(view->search.state.currentHitLine, lineOf(store, "needle 3"));
}

TEST_F(Navigation, RepeatEditNeverStopsOnTheFirstTwoLinesOfAFile) {
  setFind(*view, "txt");
  // Only the name lines contain "txt", and a name is the second line of its text. With the second
  // argument true, no line is left to stop on; with false, the first name is accepted.
  EXPECT_EQ(view->gnm(0, true), RESULT_NOTHING_DONE);
  EXPECT_EQ(view->gnm(0, false), RESULT_DONE);
  EXPECT_EQ(view->search.state.currentHitLine, lineOf(store, "a.txt"));
}

TEST_F(Navigation, InAFilterModeHitsWaitForTheNormalView) {
  setFind(*view, "needle");
  view->toggleFilterMode(FILTER_MODE_FILTERED, true, 1);
  EXPECT_EQ(view->gnm(-1, false), RESULT_MISSING_INPUT);
  EXPECT_STREQ(view->status.statusText, "close filtered view first.");
  // F3 with hits leaves the filtered view and searches anew.
  view->gotoNextHit();
  EXPECT_EQ(view->getFilterMode(), 0);
  // Two hits in a.txt and one in b.txt, counted by the new search.
  EXPECT_EQ(view->search.state.hitCount, 3);
}

TEST_F(Navigation, WithoutAWordTheAssistanceAsksForOne) {
  // No find mask is set in this test, so both directions must ask for a word, each with its own
  // message.
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
  view->gotoNextHit();
  EXPECT_STREQ(view->status.statusText, "no next result. please type a word to search.");
  view->gotoPreviousHit();
  EXPECT_STREQ(view->status.statusText, "no previous result. please type a word to search.");
}

TEST_F(Navigation, FileStartAndNextFileLandTwoLinesAboveTheText) {
  TextBlock* blockB = store.findTextByName("b.txt");
  TextBlock* blockC = store.findTextByName("c.txt");
  // The blocks are dereferenced below, so a failed lookup has to end the test here.
  ASSERT_TRUE(blockB && blockC);
  view->search.state.topLine = 0;   // the probe two lines down lies in a.txt already
  view->gln();
  EXPECT_EQ(view->search.state.topLine, blockB->firstLine - 2);
  view->gln();
  EXPECT_EQ(view->search.state.topLine, blockC->firstLine - 2);
  view->search.state.topLine = blockC->firstLine - 2;   // the end of b.txt: its start
  view->gotoFileStart();
  EXPECT_EQ(view->search.state.topLine, blockB->firstLine - 2);
  view->search.state.topLine = 1;   // before every selected text
  view->gotoFileStart();
  EXPECT_STREQ(view->status.statusText, "no previous selected file");
  // From inside a text, the jump goes to the start of that same text, not to the one before.
  view->search.state.topLine = blockC->firstLine + 3;
  view->gotoFileStart();
  EXPECT_EQ(view->search.state.topLine, blockC->firstLine - 2);
  // Only 13 lines belong to c.txt, so 20 lines past its first lies behind the last text.
  view->search.state.topLine = blockC->firstLine + 20;
  view->gln();
  EXPECT_STREQ(view->status.statusText, "no further file");
}

TEST_F(Navigation, AJumpPastTheEndOfATextEndsNearItsEnd) {
  TextBlock* blockC = store.findTextByName("c.txt");
  // 10 text lines: the block holds the prefix, the name, 10 lines and the closing line.
  EXPECT_EQ(view->showFileLine(blockC, 50), RESULT_DONE);
  // With 13 lines in the block, the focus is at offset 11, the text line "10", and not on the
  // closing line at offset 12.
  EXPECT_EQ(view->search.focusLine, blockC->firstLine + (int32_t)blockC->lineCount - 2);
  EXPECT_EQ(view->showFileLine(blockC, 3), RESULT_DONE);
  EXPECT_EQ(trimmed(store.getLine(view->search.focusLine)), "3");
  EXPECT_EQ(view->showFileLine(nullptr, 3), RESULT_REPORTED);
  EXPECT_TRUE(logHas("int. #2118191"));
}

TEST_F(Navigation, CopiesPutTrimmedTextsAndLineRanges) {
  view->copyTextToClipboard("  \t word \r\n", 0, 5, 2);
  EXPECT_EQ(calls.rec.clipboard, "word");
  EXPECT_STREQ(view->search.state.remarkText, "word\n");
  EXPECT_EQ(view->composer.copiedLine, 5);
  EXPECT_EQ(calls.rec.timers[VIEW_TIMER_COPIED_LINE], 800);
  // A text of blanks alone is not put on the clipboard, so the count of puts stays at 1.
  view->copyTextToClipboard(" \t ", 0, -1, 0);
  EXPECT_EQ(calls.rec.clipboardPuts, 1);

  int32_t lines = 0;
  int64_t bytes = 0;
  int32_t from = lineOf(store, "1");
  // The end line is exclusive: from to from + 3 copies three lines, and equal bounds copy none.
  // Each line is one digit with CR LF, 3 bytes, so 9 in all.
  EXPECT_EQ(view->copyLinesToClipboard(from, from + 3, &lines, &bytes), RESULT_DONE);
  EXPECT_EQ(lines, 3);
  // The blank that loading adds behind each line is not copied.
  EXPECT_STREQ(store.getLine(from), "1 ");
  EXPECT_EQ(calls.rec.clipboard, "1\r\n2\r\n3\r\n");
  EXPECT_EQ(bytes, (int64_t)calls.rec.clipboard.size());
  EXPECT_EQ(view->copyLinesToClipboard(from, from, &lines, &bytes), RESULT_NOTHING_DONE);

  view->setCurrentFileName("c.txt");
  EXPECT_EQ(view->copyAllText(), RESULT_DONE);
  // The copy starts at the first text line, without prefix and name. The 11 lines reported below
  // are the ten text lines and the closing line.
  EXPECT_EQ(trimmed(calls.rec.clipboard.substr(0, calls.rec.clipboard.find('\r')).c_str()), "1");
  EXPECT_EQ(std::string(view->status.statusText),
            "clip: text copy, 11 lines, " + std::to_string(calls.rec.clipboard.size()) + " bytes.");
  view->setCurrentFileName("");
  EXPECT_EQ(view->copyAllText(), RESULT_NOTHING_DONE);
  // An unknown name gets its own result code, distinct from the one for an empty name.
  view->setCurrentFileName("zz.txt");
  EXPECT_EQ(view->copyAllText(), COPY_FILE_NOT_FOUND);
}

TEST(NavigationCopy, TheTenMegabyteLimitHoldsToTheByte) {
  RecordingCalls calls;
  // Lines whose copies take 1,024 bytes each with their CR LF; the blank
  // that loading adds behind each does not count.
  TextStore store{&codePageSignatures()};
  // One line more than fits, so that the refused range below still lies inside the text.
  Lines lines(10241, std::string(1022, 'w'));
  load(store, Stream().file("big.txt", lines));
  auto view = viewOver(store);
  int32_t from = lineOf(store, std::string(1022, 'w'));
  // The byte counts below rest on these two lengths: 1,022 letters and the added blank are stored,
  // and 1,022 letters with CR LF are copied.
  ASSERT_EQ(strlen(store.getLine(from)), 1023u);
  ASSERT_EQ(view->getCopyLength(store.getLine(from)) + 2, 1024);
  int32_t lineCount = 0;
  int64_t bytes = 0;
  // 10,240 lines of 1,024 bytes make exactly 10,485,760 bytes, which is still accepted.
  EXPECT_EQ(view->copyLinesToClipboard(from, from + 10240, &lineCount, &bytes), RESULT_DONE);
  EXPECT_EQ(bytes, 10485760);
  // One line more: beyond the limit, refused with the clipboard unchanged.
  calls.rec.clipboard = "before";
  EXPECT_EQ(view->copyLinesToClipboard(from, from + 10241, &lineCount, &bytes), COPY_TOO_LARGE);
  EXPECT_STREQ(view->status.statusText, "visible text too large (>10 MB), cannot copy to clipboard.");
  EXPECT_EQ(calls.rec.clipboard, "before");
}

TEST(NavigationCopy, OneByteBeyondTheLimitIsRefused) {
  RecordingCalls calls;
  TextStore store{&codePageSignatures()};
  Lines lines(10240, std::string(1022, 'w'));
  // The longer first line brings the sum to 10,485,761 bytes. It also makes that line unique, so
  // lineOf finds the start of the range by its text.
  lines[0] += "w";
  load(store, Stream().file("big.txt", lines));
  auto view = viewOver(store);
  int32_t from = lineOf(store, std::string(1023, 'w'));
  int32_t lineCount = 0;
  int64_t bytes = 0;
  EXPECT_EQ(view->copyLinesToClipboard(from, from + 10240, &lineCount, &bytes), COPY_TOO_LARGE);
}

TEST_F(Navigation, TheOverviewBarPlacesTheTopLine) {
  view->painter.scrollTrackTop = 100;
  // The span is 215 pixels, of which 15 are margin.
  view->painter.scrollTrackBottom = 315;   // 200 pixels of track
  EXPECT_TRUE(view->clickOverviewBar(5, 100));
  EXPECT_EQ(view->search.state.topLine, 0);
  EXPECT_TRUE(view->clickOverviewBar(5, 315));
  EXPECT_EQ(view->search.state.topLine, view->clampLine(view->getLineCount(2)));
  // A track no higher than its margin: no division, the top.
  view->painter.scrollTrackBottom = 110;
  EXPECT_TRUE(view->clickOverviewBar(5, 200));
  EXPECT_EQ(view->search.state.topLine, 0);
  // The same click is refused once the recorder says that the mouse is not on the scroll bar.
  calls.rec.onScrollBar = false;
  EXPECT_FALSE(view->clickOverviewBar(5, 200));
}

// One trailing blank, the one loading adds, is dropped in every case. With trim the other trailing
// blanks go too, but keepFirst spares a blank in the first column: three blanks give 1 with it and
// 0 without. Leading blanks before a word stay, so " x " gives 2.
TEST(NavigationCopy, TheCopyLengthTrimsAsTheOptionsSay) {
  struct Case {
    const char* text;
    bool trim, keepFirst;
    int32_t length;
  } cases[] = {
      {"a  ", true, true, 1},   {" ", true, true, 0},     {" ", false, false, 0},  {"   ", true, true, 1},
      {"   ", true, false, 0},  {"b", true, false, 1},    {"a  ", false, false, 2}, {"a", false, false, 1},
      {"", true, true, 0},      {" x ", true, false, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(copyLengthOf(c.text, c.trim, c.keepFirst), c.length)
        << "\"" << c.text << "\" trim " << c.trim << " keep first " << c.keepFirst;
}
