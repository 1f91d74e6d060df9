// The status writers and the mask setters: what each writer shows, logs and
// how long it holds the line; and how setting a mask from outside moves the
// cursor, the file selection, the auto reset and the delayed search along.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "search/codepage.h"
#include "search/searchpass.h"
#include "settings/busyguard.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "support/testport.h"
#include "text/textstore.h"
#include "text/viewtimers.h"
#include "view/typing.h"
#include "view/view.h"

namespace {
// Calls the view's status writers and mask setters directly and reads the results from its fields,
// the message log and the timer calls. Each test fills a store, puts a fresh view over it through
// this helper, which also resets the configuration and the character classes, then sets something
// and checks what moved along with it. The view holds a plain pointer to the store, so the store
// is declared first and outlives it. Mask changes either schedule a delayed search, seen as
// searchPhase 1, or only redraw.
std::unique_ptr<View> viewOverStatusStore(TextStore& store) {
  initSearchCharClasses(1252);
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  std::unique_ptr<View> view(new View(testSurroundings()));
  view->load.store = &store;
  return view;
}

// Returns nothing because ASSERT can only leave a void function. A failure ends this helper, not
// the test that called it.
void feedStatusStore(TextStore& store, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) ASSERT_EQ(store.addLine(line.c_str(), true), 0) << line;
  ASSERT_EQ(store.finishLoad(), 0);
}

// The header line names :file: as the prefix; each prefix line is then followed by a file name and
// its text, so the store ends up with a.txt and b.txt.
void feedTwoStatusFiles(TextStore& store) {
  feedStatusStore(store, {":snapfile kft,1.0.7,lprefix=:file:,memory", "", ":file:", "a.txt", "one", "",
                          ":file:", "b.txt", "two", ""});
}
}  // namespace

TEST(StatusWriters, EachWriterShowsLogsAndHoldsAsItSays) {
  TextStore store{&codePageSignatures()};
  auto view = viewOverStatusStore(store);
  struct Case {
    const char* name;
    std::function<void(View&)> write;
    const char* shown;
    const char* logged;   // null: nothing logged
    int32_t holdMs;
  } cases[] = {
      {"showStatusf", [](View& v) { v.showStatusf("%d %s", 1, "plain"); }, "1 plain", "1 plain", 500},
      {"showStatusfNoRedraw", [](View& v) { v.showStatusfNoRedraw("[note] %s", "later"); }, "later",
       "[note] later", 500},
      {"showStatusfNoLog", [](View& v) { v.showStatusfNoLog("%s", "unlogged"); }, "unlogged", nullptr, 500},
      {"showBlueStatusf", [](View& v) { v.showBlueStatusf("%ld found", 7L); }, "7 found", "[blue] 7 found", 1500},
      {"showBlueStatus", [](View& v) { v.showBlueStatus("word", true); }, "word", "[blue] word", 1500},
      {"showBlueStatus without redraw", [](View& v) { v.showBlueStatus("quiet", false); }, "quiet",
       "[blue] quiet", 1500},
  };
  for (const Case& c : cases) {
    clearMessageLog();
    // The clock is read on both sides of the call, so the end of the hold must lie between before
    // + holdMs and after + holdMs, however long the call took.
    int64_t before = (int64_t)getTicks();
    c.write(*view);
    int64_t after = (int64_t)getTicks();
    EXPECT_STREQ(view->status.statusText, c.shown) << c.name;
    if (c.logged) {
      // A leading tag goes to the log but not to the line: "[note] later" is logged whole and
      // shown as "later".
      EXPECT_EQ(newestLogLine(), c.logged) << c.name;
      // The log was cleared for this case, so text in the second place would mean that the writer
      // logged twice.
      EXPECT_STREQ(messageLog.lines[1], "") << c.name << ": logged twice";
    } else {
      EXPECT_FALSE(logHas(c.shown)) << c.name;
    }
    EXPECT_GE(view->status.statusHoldUntil, before + c.holdMs) << c.name;
    EXPECT_LE(view->status.statusHoldUntil, after + c.holdMs) << c.name;
  }
}

TEST(StatusWriters, AHoldAskedForALineKeepsItWhicheverComesFirst) {
  TextStore store{&codePageSignatures()};
  auto view = viewOverStatusStore(store);
  struct Case {
    const char* name;
    std::function<void(View&)> write;
    // The longer of the asked hold and the writer's own one: 3000 beats the 1500 of a blue line,
    // while 100 loses to the usual 500. An asked hold serves one line only, so the line after a
    // held one is back at 500.
    int32_t holdMs;
  } cases[] = {
      {"hold asked before the line", [](View& v) { v.setStatusExpiry(3000); v.showStatusf("cannot edit: x"); }, 3000},
      {"hold asked after the line", [](View& v) { v.showStatusf("copied"); v.setStatusExpiry(2000); }, 2000},
      {"hold asked before a line not redrawn",
       [](View& v) { v.setStatusExpiry(1500); v.showStatusfNoRedraw("editor says"); }, 1500},
      {"hold asked before a blue line", [](View& v) { v.setStatusExpiry(3000); v.showBlueStatusf("blue"); }, 3000},
      {"shorter hold asked before a line", [](View& v) { v.setStatusExpiry(100); v.showStatusf("brief"); }, 500},
      {"the next line after a held one",
       [](View& v) { v.setStatusExpiry(3000); v.showStatusf("held"); v.showStatusf("plain"); }, 500},
      {"a blue line after a held one",
       [](View& v) { v.setStatusExpiry(3000); v.showStatusf("held"); v.showBlueStatusf("blue"); }, 1500},
  };
  for (const Case& c : cases) {
    // All rows share one view, so a hold left over from one row, running or only asked for, would
    // lengthen the next.
    view->status.statusHoldUntil = 0;
    view->status.statusHoldAsked = 0;
    int64_t before = (int64_t)getTicks();
    c.write(*view);
    int64_t after = (int64_t)getTicks();
    EXPECT_GE(view->status.statusHoldUntil, before + c.holdMs) << c.name;
    EXPECT_LE(view->status.statusHoldUntil, after + c.holdMs) << c.name;
  }
}

TEST(StatusWriters, BlueLinesAreCutAndMayReuseTheFormatBuffer) {
  TextStore store{&codePageSignatures()};
  auto view = viewOverStatusStore(store);
  view->showBlueStatus(std::string(5000, 'b').c_str(), false);
  EXPECT_EQ(std::string(view->status.statusText).size(), 4096u - 7);   // the tag took 7 of the 4096 characters
  // Only the letter b is left, so neither the tag nor a piece of it got into the shown text.
  EXPECT_EQ(std::string(view->status.statusText).find_first_not_of('b'), std::string::npos);
  // The writer's own buffer may come back in as the text.
  copyString(view->status.statusFormat, "again", STATUS_FORMAT_SIZE);
  // Source and target overlap here: the tag goes in front of the text in the same buffer, so the
  // text has to move up by seven characters before it is overwritten.
  view->showBlueStatus(view->status.statusFormat, false);
  EXPECT_STREQ(view->status.statusText, "again");
  EXPECT_STREQ(view->status.statusFormat, "[blue] again");
}

TEST(MaskSetters, AViewShowingOnlyTheIntroTextKeepsItsMasks) {
  TextStore store{&codePageSignatures()};
  ASSERT_EQ(store.finishLoad(), 0);   // an empty store shows the intro text
  auto view = viewOverStatusStore(store);
  ASSERT_TRUE(view->isIntroTextOnly(nullptr));
  // The refusal shows in the result, which is nonzero. The path setter below is checked only by
  // its unchanged mask.
  EXPECT_NE(view->setFindMask("word", false), 0);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "");
  view->setPathMask(".txt", false);
  EXPECT_STREQ(view->search.state.pathMask, "");
  EXPECT_EQ(view->search.searchPhase, 0);
  // While busy the store is not asked, so the masks may change.
  {
    BusyGuard busy(2, &view.get()->load);
    EXPECT_FALSE(view->isIntroTextOnly(nullptr));
  }
}

TEST(MaskSetters, OneLoadedTextIsNoIntroAndIsHandedOut) {
  TextStore store{&codePageSignatures()};
  feedStatusStore(store, {":snapfile kft,1.0.7,lprefix=:file:,memory", "", ":file:", "only.txt", "text", ""});
  auto view = viewOverStatusStore(store);
  TextBlock* single = nullptr;
  // The call also hands out the only text through the pointer; a caller that does not want it
  // passes null, as above.
  EXPECT_FALSE(view->isIntroTextOnly(&single));
  ASSERT_NE(single, nullptr);
  EXPECT_STREQ(single->getFileName(), "only.txt");
}

TEST(MaskSetters, TheFindMaskMovesCursorPendingTextAndSearch) {
  TextStore store{&codePageSignatures()};
  feedTwoStatusFiles(store);
  auto view = viewOverStatusStore(store);
  // A text still waiting to become the find mask must be dropped when a mask is set, or it would
  // replace the new one when its timer fires.
  copyString(view->typing.pendingFindText, "waiting", PENDING_FIND_SIZE);
  // The reset settings are global, so they are put back right after the call. Only while the reset
  // is on does setting a mask disarm it.
  findMaskResetOn = 1;
  findMaskResetPeriod = 3000;
  view->typing.findMaskResetArmed = 1;
  EXPECT_EQ(view->setFindMask("two", false), 0);
  findMaskResetOn = 0;
  findMaskResetPeriod = 0;
  EXPECT_STREQ(view->search.state.findExpr.maskText, "two");
  // The cursor goes behind the last character of "two".
  EXPECT_EQ(view->search.state.findCursor, 3);
  EXPECT_STREQ(view->typing.pendingFindText, "");
  EXPECT_EQ(view->typing.findMaskResetArmed, 0);
  EXPECT_EQ(view->search.searchPhase, 1);   // a delayed search is scheduled
  EXPECT_EQ(view->search.searchTimerArmed, 1);

  // With redraw instead of a search, and a mask longer than the field.
  auto other = viewOverStatusStore(store);
  std::string longMask(400, 'm');
  // True asks for a redraw in place of a search, so searchPhase stays 0. The 400 characters are
  // cut to 303, and the cursor follows the cut length.
  EXPECT_EQ(other->setFindMask(longMask.c_str(), true), 0);
  EXPECT_EQ(std::string(other->search.state.findExpr.maskText), std::string(303, 'm'));
  EXPECT_EQ(other->search.state.findCursor, 303);
  EXPECT_EQ(other->search.searchPhase, 0);
}

TEST(MaskSetters, AnArmedResetStaysWhenTheResetIsOff) {
  TextStore store{&codePageSignatures()};
  feedTwoStatusFiles(store);
  auto view = viewOverStatusStore(store);
  view->typing.findMaskResetArmed = 1;
  ASSERT_EQ(view->setFindMask("x", true), 0);
  EXPECT_EQ(view->typing.findMaskResetArmed, 1);
}

TEST(MaskSetters, ThePathMaskResetsTheSelectionCounts) {
  TextStore store{&codePageSignatures()};
  feedTwoStatusFiles(store);
  auto view = viewOverStatusStore(store);
  copyString(view->search.state.pathMask, "a.txt", PATH_MASK_SIZE);
  // Builds real counts first, with one file selected by a.txt, so that the reset to -1 below can
  // be seen.
  ASSERT_EQ(view->buildPathSelection(true), 0);
  ASSERT_EQ(view->search.state.selectedFiles, 1);

  view->setPathMask("", true);
  EXPECT_STREQ(view->search.state.pathMask, "");
  EXPECT_EQ(view->search.state.pathCursor, 0);
  EXPECT_EQ(view->search.state.selectedFiles, -1);
  EXPECT_EQ(view->search.state.firstSelectedLine, -1);
  EXPECT_EQ(view->search.state.selectedLines, -1);
  // The empty mask just set cannot equal this mark, so the old selection is not taken for a
  // current one.
  EXPECT_EQ(view->search.pathSelection.builtMask[0], '\x01');   // stale
  EXPECT_EQ(view->search.searchPhase, 0);                        // no search
  // Building again replaces the -1 by a real count; an empty path mask selects both files.
  ASSERT_EQ(view->buildPathSelection(false), 0);
  EXPECT_EQ(view->search.state.selectedFiles, 2);

  view->setPathMask(std::string(350, 'p').c_str(), false);
  EXPECT_EQ(std::string(view->search.state.pathMask), std::string(299, 'p'));
  EXPECT_EQ(view->search.state.pathCursor, 299);
  EXPECT_EQ(view->search.searchPhase, 1);
}

TEST(MaskSetters, APendingFindTextWaitsForItsOwnDelay) {
  TextStore store{&codePageSignatures()};
  feedTwoStatusFiles(store);
  auto view = viewOverStatusStore(store);
  // Static, because a lambda without captures can reach no ordinary local. The assignment below
  // sets it on every run, as an initialiser would act only once; -1 means that no search timer was
  // seen.
  static int32_t armedDelay;
  armedDelay = -1;
  {
    TestPort fakes;
    port.setTimer = [](void*, int32_t id, int32_t delayMs) {
      // Other timers may be set through the same call, so only the delay of the search timer is
      // kept.
      if (id == VIEW_TIMER_SEARCH) armedDelay = delayMs;
    };
    view->setPendingFindText(std::string(320, 'q').c_str(), 1200);
  }
  EXPECT_EQ(armedDelay, 1200);                // used once by the scheduler
  // Back at 0, so the 1200 does not carry over to a later search.
  EXPECT_EQ(view->typing.oneShotSearchDelay, 0);
  EXPECT_EQ(std::string(view->typing.pendingFindText), std::string(303, 'q'));
  EXPECT_STREQ(view->search.state.findExpr.maskText, "");   // the mask changes when the timer fires
  EXPECT_EQ(view->search.searchPhase, 1);

  view->setFileRefTemplate(std::string(5000, 't').c_str());
  EXPECT_EQ(std::string(view->fileRefTemplate).size(), 4185u);
  view->setFileRefTemplate("src/%s");
  // The shorter template replaces the long one completely, and its %s is stored as it stands.
  EXPECT_STREQ(view->fileRefTemplate, "src/%s");
}
