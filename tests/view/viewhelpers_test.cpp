// The small view helpers outside the geometry: closing the click menu, the
// record-title test, the code-page note of tooltips and the start-up reset
// of the view globals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/testsurroundings.h"
#include "search/codepage.h"
#include "settings/config.h"
#include "view/inputstate.h"
#include "view/view.h"
#include "view/viewhelpers.h"
#include "typingtest.h"

using namespace typingtest;

// Runs four helpers that share little but globals: closing the click menu over a table of menu
// states, the title test over three stores placed in turn under one view, the code-page note under
// several code pages, and initViewGlobals with callbacks that record their calls.
// initSearchCharClasses chooses the code page for everything that follows it, so the note test
// ends by going back to 1252. The start-up test likewise saves the find-reset values and writes
// them back last.
TEST(ClickMenuClosing, OnlyTheFilterMenuWhenAskedSo) {
  // Without onlyFilterMenu each mode closes. With it, the menu closes when its mode is
  // CLICK_MENU_FILTERED or its flags are 3, and otherwise stays open. The last row starts out
  // closed and must remain so.
  struct Case {
    int32_t mode, flags;
    bool onlyFilterMenu;
    bool closed;
  } cases[] = {
      {CLICK_MENU_PLAIN, 0, false, true},      {CLICK_MENU_SELECTION, 0, false, true},
      {CLICK_MENU_FILTERED, 0, false, true},   {CLICK_MENU_PLAIN, 0, true, false},
      {CLICK_MENU_SELECTION, 0, true, false},  {CLICK_MENU_FILTERED, 0, true, true},
      {CLICK_MENU_PLAIN, 3, true, true},       {CLICK_MENU_CLOSED, 3, true, true},
  };
  View view{testSurroundings()};
  EXPECT_EQ(view.clickMenu.view, &view);
  EXPECT_FALSE(view.clickMenu.isOpen());
  for (const Case& c : cases) {
    // Both values are written anew for each row, since the row before may have left the menu
    // closed.
    view.clickMenu.mode = c.mode;
    view.clickMenu.flags = c.flags;
    view.closeClickMenu(5129, c.onlyFilterMenu);
    EXPECT_EQ(!view.clickMenu.isOpen(), c.closed) << c.mode << " " << c.flags << " " << c.onlyFilterMenu;
  }
}

TEST(RecordPrefixTitle, NeedsFileRecordsWithAPrefixBeyondTheIntroText) {
  TextStore records{&codePageSignatures()};
  load(records, Stream().file("a.txt", {"one"}).file("b.txt", {"two"}));
  auto view = viewOver(records);
  EXPECT_FALSE(view->hasRecordPrefixTitle());   // the view has not been told of records
  // The title needs the view's flag as well as a store with a prefix. The flag stays set from here
  // on, so the two refusals below come from the stores alone.
  view->setSubfileFlags(true, false);
  EXPECT_TRUE(view->hasRecordPrefixTitle());

  TextStore plain{&codePageSignatures()};   // no snapfile header: no prefix
  ASSERT_EQ(plain.addLine("just text", true), 0);
  ASSERT_EQ(plain.finishLoad(), 0);
  view->load.store = &plain;
  EXPECT_FALSE(view->hasRecordPrefixTitle());

  TextStore intro{&codePageSignatures()};   // an empty store gets the intro text
  ASSERT_EQ(intro.finishLoad(), 0);
  view->load.store = &intro;
  EXPECT_FALSE(view->hasRecordPrefixTitle());
}

TEST(CodePageNote, NamesTheCodePageAndStaysWithinItsBuffer) {
  initSearchCharClasses(1252);
  EXPECT_STREQ(formatCodePageNote("tip"), "tip\nusing codepage 1252 (western europe)");
  initSearchCharClasses(1250);
  EXPECT_STREQ(formatCodePageNote("tip"), "tip\nusing codepage 1250 (central europe)");
  // 932 takes the other branch: the note gives the number but no region name, and says that the
  // code page is not supported.
  initSearchCharClasses(932);
  EXPECT_STREQ(formatCodePageNote("tip"), "tip\nnot supported with your codepage (932)");
  std::string longText(300, 'x');
  // 300 characters overfill the buffer on their own, so the result is cut to one less than its
  // size, which leaves room for the closing zero. Nothing of the code-page text remains.
  const char* note = formatCodePageNote(longText.c_str());
  EXPECT_EQ(strlen(note), (size_t)CODE_PAGE_NOTE_SIZE - 1);
  EXPECT_EQ(std::string(note), std::string(CODE_PAGE_NOTE_SIZE - 1, 'x'));
  initSearchCharClasses(1252);
}

namespace {
// These live outside the test because the callbacks are lambdas without captures, which can reach
// namespace variables but not the test's locals.
int slotClears = 0;
std::string recentErrors;
}  // namespace

TEST(ViewGlobals, StartUpClearsTheSharedStateAndTakesTheResetPeriod) {
  KeptSurroundings kept;
  testSurroundings().on.clearBookmarkSlots = [] { slotClears++; };
  testSurroundings().on.addRecentError = [](const char* text) { recentErrors += std::string("[") + text + "]"; };
  uint8_t savedOn = findMaskResetOn;
  int32_t savedPeriod = findMaskResetPeriod;
  int32_t savedSetting = liveConfig.autoResetFind;

  copyString(composerState.hoverWord, "word", HOVER_WORD_SIZE);
  copyString(composerState.previousHoverWord, "older", HOVER_WORD_SIZE);
  // Starting from 0 means that the 1 checked below must have been written by initViewGlobals, on
  // account of the period of 3000.
  findMaskResetOn = 0;
  liveConfig.autoResetFind = 3000;
  initViewGlobals(testSurroundings());
  // The records of the callbacks are checked before the second initViewGlobals, which may add to
  // them.
  EXPECT_EQ(slotClears, 1);
  EXPECT_EQ(recentErrors, "[]");   // the list starts with one empty entry
  EXPECT_STREQ(composerState.hoverWord, "");
  EXPECT_STREQ(composerState.previousHoverWord, "");
  EXPECT_EQ(findMaskResetPeriod, 3000);
  EXPECT_EQ(findMaskResetOn, 1);

  // A period of 0 must not switch the reset on. The switch goes back to 0 first, because the call
  // before left it at 1.
  findMaskResetOn = 0;
  liveConfig.autoResetFind = 0;
  initViewGlobals(testSurroundings());
  EXPECT_EQ(findMaskResetPeriod, 0);
  EXPECT_EQ(findMaskResetOn, 0);

  findMaskResetOn = savedOn;
  findMaskResetPeriod = savedPeriod;
  liveConfig.autoResetFind = savedSetting;
}
