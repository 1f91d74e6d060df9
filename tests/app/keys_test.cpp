// The key tables: what each key, with its modifiers and the view's mode,
// does; and the keys run on a view: the TAB size, the search-delay cycle,
// the horizontal offset, syntax colouring, CONTROL+RETURN, ESCAPE, the mask
// cursor, typing, the class search, the repeat-edit guard and the page keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/handoff.h"
#include "app/keys.h"
#include "app/mouse.h"
#include "app/usercommand.h"
#include "editor/editor.h"
#include "editor/sessions.h"
#include "app/viewinput.h"
#include "bookmarks/bookmarkhover.h"
#include "bookmarks/viewbookmarks.h"
#include "lib/paths.h"
#include "lib/tables.h"
#include "settings/busyguard.h"
#include "settings/commandline.h"
#include "settings/config.h"
#include "settings/defaultconfig.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "support/savefailure.h"
#include "text/load_fixture.h"
#include "text/reload.h"
#include "text/textblock.h"
#include "text/filtermode.h"
#include "text/viewtimers.h"
#include "support/testbookmarks.h"
#include "view/fontmetrics.h"
#include "view/inputstate.h"
#include "view/lineclasses.h"
#include "view/screen.h"
#include "view/typingtest.h"
#include "view/viewtyping.h"

using namespace typingtest;

namespace {

// The sixth value is the ALT state, false here. code only matters for a key whose name does not
// say which one it is: the letter or digit of KEY_NAME_OTHER, or the digit of a numeric-pad key.
KeyInput down(KeyName key, bool shift = false, bool ctrl = false, int32_t code = 0) {
  return KeyInput{KEY_MESSAGE_DOWN, key, code, shift, ctrl, false};
}
// A release carries neither a code nor modifiers, so a numeric-pad key released through this
// helper counts as digit 0.
KeyInput up(KeyName key) { return KeyInput{KEY_MESSAGE_UP, key, 0, false, false, false}; }
// c is a character code, not a key code, so the key name stays KEY_NAME_OTHER. CONTROL+J arrives
// as 10 with ctrl set.
KeyInput typed(int32_t c, bool shift = false, bool ctrl = false) {
  return KeyInput{KEY_MESSAGE_CHAR, KEY_NAME_OTHER, c, shift, ctrl, false};
}
// Turns a capital letter into the control character it types: 'A' gives 1, 'J' gives 10, 'Z' gives
// 26. A small letter would miss that range ('a' gives 33).
KeyInput ctrlLetter(char letter, bool shift = false) { return typed(letter - 'A' + 1, shift, true); }
// The ALT state is true to match the message kind. SHIFT and CONTROL stay up, so the ALT rows test
// ALT alone.
KeyInput sysDown(KeyName key, int32_t code = 0) { return KeyInput{KEY_MESSAGE_SYS_DOWN, key, code, false, false, true}; }

// The empty initializer turns off every mode not set here: editing, selection, filter, the
// CONTROL+F option and the mark of a last RETURN. The three fields set are the ones the test
// contexts switch off one at a time.
KeyContext plainContext() {
  KeyContext cx = {};
  cx.fileRecords = true;
  cx.jumpByCtrlCursor = true;
  cx.pathRowShown = true;
  return cx;
}

// Each context differs from the plain one in a single field, so two rows with the same key and
// another context show what that field alone changes. CONTROL+PAGE UP, for example, goes to the
// file start in the plain context, to the first line without file records, and scrolls a page with
// a selection.
TEST(KeyTable, KeysMapToTheirActionsByModifiersAndMode) {
  KeyContext plain = plainContext();
  KeyContext filtered = plain;
  filtered.filterMode = FILTER_MODE_FILTERED;
  KeyContext noRecords = plain;
  noRecords.fileRecords = false;
  KeyContext editing = plain;
  editing.editing = true;
  KeyContext noJump = plain;
  noJump.jumpByCtrlCursor = false;
  KeyContext selected = plain;
  selected.selection = true;
  KeyContext afterReturn = plain;
  afterReturn.lastKeyDownReturn = true;
  KeyContext noPathRow = plain;
  noPathRow.pathRowShown = false;
  KeyContext ctrlF = plain;
  ctrlF.filterOnCtrlF = true;
  struct Case {
    const char* name;
    KeyInput input;
    KeyContext context;
    KeyAction action;
    // What the number means depends on the action: a command number for KA_COMMAND, a direction of
    // -1 or 1 for KA_CYCLE_CONTENTS, the character itself for KA_TYPE_CHARACTER, a set number for
    // KA_OPEN_BOOKMARK_SET.
    int32_t argument;
    // The name under which a user command can be bound to the key, and "" where the row offers
    // none. A key can have both an action and a name, as F5 has. The comparison is by content and
    // fails on a null pointer, so mapKey has to return "" and not null.
    const char* userKey;
  } cases[] = {
      {"CONTROL+SHIFT+TAB", down(KEY_NAME_TAB, true, true), plain, KA_COMMAND, CMD_WIDE_TAB_SIZE_CYCLE, ""},
      {"CONTROL+TAB", down(KEY_NAME_TAB, false, true), plain, KA_COMMAND, CMD_TAB_SIZE_CYCLE, ""},
      {"TAB", down(KEY_NAME_TAB), plain, KA_SWITCH_MASK_FIELD, 0, ""},
      {"TAB without the path row", down(KEY_NAME_TAB), noPathRow, KA_NONE, 0, ""},
      {"PAUSE", down(KEY_NAME_PAUSE), plain, KA_CYCLE_FIND_MASK_RESET, 0, ""},
      {"ESCAPE down", down(KEY_NAME_ESCAPE), plain, KA_ESCAPE_PRESSED, 0, ""},
      {"ESCAPE up", up(KEY_NAME_ESCAPE), plain, KA_ESCAPE_RELEASED, 0, ""},
      {"CONTROL+PAGE UP with records", down(KEY_NAME_PAGE_UP, false, true), plain, KA_GOTO_FILE_START, 1, ""},
      {"CONTROL+PAGE UP without", down(KEY_NAME_PAGE_UP, false, true), noRecords, KA_TOP_LINE_FIRST, 0, ""},
      {"CONTROL+PAGE UP selected", down(KEY_NAME_PAGE_UP, false, true), selected, KA_SCROLL_PAGE_UP, 0, ""},
      {"CONTROL+PAGE DOWN", down(KEY_NAME_PAGE_DOWN, false, true), plain, KA_GOTO_NEXT_FILE, 0, ""},
      {"CONTROL+PAGE DOWN without", down(KEY_NAME_PAGE_DOWN, false, true), noRecords, KA_TOP_LINE_LAST, 0, ""},
      {"PAGE DOWN", down(KEY_NAME_PAGE_DOWN), plain, KA_SCROLL_PAGE_DOWN, 0, ""},
      {"CONTROL+HOME", down(KEY_NAME_HOME, false, true), plain, KA_GOTO_FILE_START, 2, ""},
      {"CONTROL+HOME filtered", down(KEY_NAME_HOME, false, true), filtered, KA_TOP_LINE_FIRST, 0, ""},
      {"CONTROL+SHIFT+HOME", down(KEY_NAME_HOME, true, true), plain, KA_TOP_LINE_FIRST, 0, ""},
      {"HOME", down(KEY_NAME_HOME), plain, KA_MASK_CURSOR_HOME, 0, ""},
      {"CONTROL+END", down(KEY_NAME_END, false, true), plain, KA_GOTO_FILE_END, 0, ""},
      {"CONTROL+END without records", down(KEY_NAME_END, false, true), noRecords, KA_TOP_LINE_LAST, 0, ""},
      {"END", down(KEY_NAME_END), plain, KA_MASK_CURSOR_END, 0, ""},
      {"CONTROL+LEFT", down(KEY_NAME_LEFT, false, true), plain, KA_CYCLE_CONTENTS, -1, ""},
      {"SHIFT+LEFT", down(KEY_NAME_LEFT, true), plain, KA_SHIFT_LEFT, 0, ""},
      {"LEFT", down(KEY_NAME_LEFT), plain, KA_MASK_CURSOR_LEFT, 0, ""},
      {"CONTROL+RIGHT", down(KEY_NAME_RIGHT, false, true), plain, KA_CYCLE_CONTENTS, 1, ""},
      {"CONTROL+UP", down(KEY_NAME_UP, false, true), plain, KA_PREVIOUS_HIT, 0, ""},
      {"CONTROL+UP, no jumps", down(KEY_NAME_UP, false, true), noJump, KA_SCROLL_LINE_UP, 0, ""},
      {"CONTROL+DOWN", down(KEY_NAME_DOWN, false, true), plain, KA_NEXT_HIT, 0, ""},
      {"DOWN", down(KEY_NAME_DOWN), plain, KA_SCROLL_LINE_DOWN, 0, ""},
      {"DELETE", down(KEY_NAME_DELETE), plain, KA_MASK_DELETE, 0, ""},
      {"DELETE editing", down(KEY_NAME_DELETE), editing, KA_NONE, 0, ""},
      {"CONTROL+SHIFT+INSERT", down(KEY_NAME_INSERT, true, true), plain, KA_COPY_VIEW_TEXT, 1, ""},
      {"SHIFT+INSERT", down(KEY_NAME_INSERT, true), plain, KA_PASTE, 0, ""},
      {"INSERT", down(KEY_NAME_INSERT), plain, KA_CLEAR_MASK, 0, ""},
      {"SHIFT+F1", down(KEY_NAME_F1, true), plain, KA_MAXIMIZE_FRAME, 0, ""},
      {"F1", down(KEY_NAME_F1), plain, KA_MAXIMIZE_VIEW, 0, ""},
      {"F2", down(KEY_NAME_F2), plain, KA_HORIZONTAL_LAYOUT, 0, ""},
      {"CONTROL+F2", down(KEY_NAME_F2, false, true), plain, KA_CYCLE_RESULT_FOCUS, 0, ""},
      {"F3", down(KEY_NAME_F3), plain, KA_NEXT_HIT, 0, ""},
      {"SHIFT+F3", down(KEY_NAME_F3, true), plain, KA_PREVIOUS_HIT, 0, ""},
      {"F4", down(KEY_NAME_F4), plain, KA_TOGGLE_FILTER_VIEW, 0, ""},
      {"CONTROL+F4", down(KEY_NAME_F4, false, true), plain, KA_TOGGLE_OPERATORS, 0, ""},
      {"SHIFT+F4", down(KEY_NAME_F4, true), plain, KA_TOGGLE_WORD_SEQUENCE, 0, ""},
      {"F5", down(KEY_NAME_F5), plain, KA_RELOAD_SCAN, 0, "f5"},
      {"SHIFT+F5", down(KEY_NAME_F5, true), plain, KA_RELOAD_CURRENT_FILE, 0, "f5"},
      {"F6", down(KEY_NAME_F6), plain, KA_TOGGLE_FILE_LIST, 0, "f6"},
      {"CONTROL+F7", down(KEY_NAME_F7, false, true), plain, KA_TOGGLE_SYNTAX, 0, "f7"},
      {"F7", down(KEY_NAME_F7), plain, KA_TOGGLE_CASE, 0, "f7"},
      {"F8", down(KEY_NAME_F8), plain, KA_CLASS_SEARCH, 0, "f8"},
      {"F9", down(KEY_NAME_F9), plain, KA_HAND_OFF, HAND_OFF_TO_NOTEPAD, "f9"},
      {"F10", down(KEY_NAME_F10), plain, KA_NONE, 0, "f10"},
      {"F11", down(KEY_NAME_F11), plain, KA_HAND_OFF, HAND_OFF_TO_FOLDER, "f11"},
      {"F12", down(KEY_NAME_F12), plain, KA_MINIMIZE_ALL, 0, "f12"},
      {"numeric pad 7", down(KEY_NAME_NUMPAD_DIGIT, false, false, 7), plain, KA_NONE, 0, "num7down"},
      {"CONTROL+Q", down(KEY_NAME_OTHER, false, true, 'Q'), plain, KA_TOGGLE_BOOKMARK_PANE, 0, ""},
      {"CONTROL+3", down(KEY_NAME_OTHER, false, true, '3'), plain, KA_OPEN_BOOKMARK_SET, 3, "3"},
      {"CONTROL+0", down(KEY_NAME_OTHER, false, true, '0'), plain, KA_NONE, 0, "0"},
      {"ALT+F10", sysDown(KEY_NAME_F10), plain, KA_HAND_OFF, HAND_OFF_TO_ASSOCIATED, "f10"},
      {"ALT+UP", sysDown(KEY_NAME_UP), plain, KA_MOVE_BOOKMARK, 'u', ""},
      {"ALT+UP selected", sysDown(KEY_NAME_UP), selected, KA_SCROLL_LINE_UP, 0, ""},
      {"ALT+LEFT", sysDown(KEY_NAME_LEFT), plain, KA_MOVE_BOOKMARK, 'l', ""},
      {"ALT+4", sysDown(KEY_NAME_OTHER, '4'), plain, KA_NONE, 0, "4"},
      {"CONTROL+A", ctrlLetter('A'), plain, KA_TOGGLE_FILTER_VIEW, 0, "a"},
      {"CONTROL+SHIFT+A", ctrlLetter('A', true), plain, KA_TOGGLE_AUTO_FILTER, 0, "a"},
      {"CONTROL+E editing", ctrlLetter('E'), editing, KA_SAVE_AND_END_EDIT, 0, "e"},
      {"CONTROL+E", ctrlLetter('E'), plain, KA_RESUME_OR_EXTERNAL_EDITOR, 0, "e"},
      {"CONTROL+F", ctrlLetter('F'), plain, KA_OPEN_FIND_DIALOG, 0, "f"},
      {"CONTROL+F as filter", ctrlLetter('F'), ctrlF, KA_TOGGLE_FILTER_VIEW, 0, "f"},
      {"CONTROL+SHIFT+H normal", ctrlLetter('H', true), plain, KA_COMMAND, 2172, "h"},
      {"CONTROL+SHIFT+H filtered", ctrlLetter('H', true), filtered, KA_COMMAND, 2171, "h"},
      {"CONTROL+J", ctrlLetter('J'), plain, KA_TOGGLE_MAIN_FONT, 0, "j"},
      {"CONTROL+RETURN", ctrlLetter('J'), afterReturn, KA_SKIP_CTRL_ENTER, 0, ""},
      {"CONTROL+SHIFT+P", ctrlLetter('P', true), plain, KA_POWER_SETTINGS, 0, "p"},
      {"CONTROL+P", ctrlLetter('P'), plain, KA_SEARCH_DELAY_CYCLE, 0, "p"},
      {"CONTROL+R", ctrlLetter('R'), plain, KA_REMARK_LINE, 2060, "r"},
      {"CONTROL+SHIFT+R", ctrlLetter('R', true), plain, KA_REMARK_LINE, 2061, "r"},
      {"CONTROL+W editing", ctrlLetter('W'), editing, KA_CANNOT_WRAP, 0, "w"},
      {"CONTROL+SHIFT+Z", ctrlLetter('Z', true), plain, KA_REDO, 0, "z"},
      {"CONTROL+Z", ctrlLetter('Z'), plain, KA_UNDO, 0, "z"},
      {"RETURN", typed(13), plain, KA_RETURN, 0, ""},
      {"a letter", typed('x'), plain, KA_TYPE_CHARACTER, 'x', ""},
      {"a letter while editing", typed('x'), editing, KA_NONE, 0, ""},
      {"TAB character", typed(9), plain, KA_NONE, 0, ""},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name in
  // the message tells which key it was.
  for (const Case& c : cases) {
    KeyDecision d = mapKey(c.input, c.context);
    EXPECT_EQ(d.action, c.action) << c.name;
    EXPECT_EQ(d.argument, c.argument) << c.name;
    EXPECT_STREQ(d.userKey, c.userKey) << c.name;
  }
}

TEST(KeyTable, MessageResultsAndTheRoadToTheDefaultProcedure) {
  KeyContext cx = plainContext();
  // ALT key-downs go on unless their row ends them.
  EXPECT_FALSE(mapKey(sysDown(KEY_NAME_PAGE_UP), cx).handled);
  // ALT+LEFT is ended here because it moves a bookmark. An unhandled result does not mean that
  // nothing happens: ALT+PAGE UP still scrolls the view, as the page key test below shows.
  EXPECT_TRUE(mapKey(sysDown(KEY_NAME_LEFT), cx).handled);
  EXPECT_TRUE(mapKey(sysDown(KEY_NAME_F10), cx).handled);
  // ALT key-ups always go on; ALT characters are swallowed.
  EXPECT_FALSE(mapKey(KeyInput{KEY_MESSAGE_SYS_UP, KEY_NAME_ALT, 0, false, false, true}, cx).handled);
  // The character 'x' would be typed into the mask without ALT; as an ALT character it is consumed
  // with result 0.
  KeyDecision sysChar = mapKey(KeyInput{KEY_MESSAGE_SYS_CHAR, KEY_NAME_OTHER, 'x', false, false, true}, cx);
  EXPECT_TRUE(sysChar.handled);
  EXPECT_EQ(sysChar.result, 0);
  // A bound numeric-pad key ends the message with 1, a CONTROL letter with 0.
  EXPECT_EQ(mapKey(down(KEY_NAME_NUMPAD_DIGIT, false, false, 2), cx).userKeyResult, 1);
  // The digit in the name comes from the code, which up() leaves at 0. The std::string makes this
  // a comparison of the text and not of two pointers.
  EXPECT_EQ(mapKey(up(KEY_NAME_NUMPAD_DIGIT), cx).userKey, std::string("num0up"));
  EXPECT_EQ(mapKey(ctrlLetter('K'), cx).userKeyResult, 0);
  // CONTROL+SPACE ends with 1.
  EXPECT_EQ(mapKey(typed(' ', false, true), cx).result, 1);
  // Cursor keys record themselves going down and up.
  EXPECT_EQ(mapKey(down(KEY_NAME_PAGE_UP), cx).cursorBit, 3);
  EXPECT_EQ(mapKey(up(KEY_NAME_END), cx).cursorBit, 6);
  // A user command for "key ctrl+q" leaves CONTROL+Q to it.
  cx.ctrlQBound = true;
  // With ctrlQBound at zero the same stroke toggles the bookmark pane, as the table above has it.
  EXPECT_EQ(mapKey(down(KEY_NAME_OTHER, false, true, 'Q'), cx).action, KA_NONE);
}

TEST(KeyCycles, SearchDelayAndPaleness) {
  // Both values are passed by pointer because a call may change both. From 800 the steps are 400,
  // 200, the custom delay and 800 again, so four calls come back to the start.
  int32_t delay = 800, custom = 1200;
  int32_t seen[4];
  for (int i = 0; i < 4; i++) seen[i] = cycleSearchDelay(&delay, &custom);
  EXPECT_EQ(seen[0], 400);
  EXPECT_EQ(seen[1], 200);
  EXPECT_EQ(seen[2], 1200);
  EXPECT_EQ(seen[3], 800);
  // A custom delay on one of the steps becomes 1200.
  delay = 555;
  // 555 is not one of the steps, so the next value is the custom one. That is 400 here, which the
  // cycle already contains, so it is replaced by 1200 before it is used, and the replacement is
  // stored.
  custom = 400;
  EXPECT_EQ(cycleSearchDelay(&delay, &custom), 1200);
  EXPECT_EQ(custom, 1200);
  int32_t pale = 1;
  const int32_t expected[] = {2, 4, 6, 8, 10, 15, 20, 1};
  // The assignment inside the macro carries the value into the next round, so the loop walks the
  // whole cycle, and after 20 it wraps round to 1.
  for (int32_t value : expected) EXPECT_EQ(pale = nextBackpale(pale), value);
  // A value off the steps does not simply go to the next larger one: 5 gives 10, not 6.
  EXPECT_EQ(nextBackpale(5), 10);
}

// Runs key inputs against one view over a small store. The members are built anew for each test,
// but the configuration, the busy state and the other globals are shared by all tests, so a test
// that changes one must leave it as the next expects. Members are destroyed in reverse order: the
// view goes before the store it reads and before the recorded calls.
class Keys : public testing::Test {
 protected:
  TestBookmarkStore bookmarks;   // the program's bookmark store, as start-up makes it
  // The store is filled before the view is made over it. The delays of 800 and 1200 are the
  // starting point from which the CONTROL+P test counts its steps.
  void SetUp() override {
    load(store, Stream().file("a.txt", {"alpha one", "beta two", "alpha three"}).file("b.txt", {"gamma"}));
    view = viewOver(store);
    configState.searchDelay = 800;
    liveConfig.customSearchDelay = 1200;
    syntaxHighlighting = 1;
    traceMode = 0;
  }
  // Puts back the globals that would disturb a later test most: a repeat-edit block still running,
  // a stop request left set, or a busy state under which that request is kept.
  void TearDown() override {
    configState.searchDelay = 800;
    syntaxHighlighting = 1;
    setRepeatEditBlock(0);
    userAbort = 0;
    busyMode = 0;
  }
  // result starts at -1, a value no test here expects, so a message result that was never written
  // does not pass for 0 or 1.
  intptr_t run(const KeyInput& input) {
    intptr_t result = -1;
    runKeyInput(view.get(), input, &result);
    return result;
  }
  std::string status() const { return view->status.statusText; }
  // Holds the timers the view asks for and the clock it reads. Tests move the clock forward by
  // hand and so need no real waiting.
  RecordingCalls calls;
  TextStore store{&programLineClassifier()};
  // The view keeps a pointer to its store in load.store, which a test may point at another one as
  // long as it points it back.
  std::unique_ptr<View> view;
};

TEST_F(Keys, ControlTabCyclesTheTabSize) {
  // A fixed start makes the next step known: 3 goes to 4.
  view->search.state.tabSize = 3;
  run(down(KEY_NAME_TAB, false, true));
  EXPECT_EQ(view->search.state.tabSize, 4);
  EXPECT_EQ(status(), "TAB size 4");
  // The wide cycle continues from the size now set: from 4 it goes straight to 20.
  run(down(KEY_NAME_TAB, true, true));
  EXPECT_EQ(view->search.state.tabSize, 20);
}

TEST_F(Keys, ControlPStepsTheDelayAfterTyping) {
  // The order follows from the 800 set in SetUp. The third text shows the custom delay, and the
  // leading blank belongs to the message.
  const char* expected[] = {" 400 msec max delay after typing", " 200 msec max delay after typing",
                            " 1200 msec max delay after typing", " 800 msec max delay after typing"};
  for (const char* text : expected) {
    run(ctrlLetter('P'));
    EXPECT_EQ(status(), text);
  }
}

TEST_F(Keys, ShiftLeftStopsAtTheFirstColumn) {
  // One step to the left would pass the first column from here, so the offset has to stop at 0 and
  // not turn negative.
  view->search.state.horizontalOffset = 7;
  run(down(KEY_NAME_LEFT, true));
  EXPECT_EQ(view->search.state.horizontalOffset, 0);
  run(down(KEY_NAME_RIGHT, true));
  run(down(KEY_NAME_RIGHT, true));
  EXPECT_EQ(view->search.state.horizontalOffset, 20);
  // RETURN brings the text back to its first column.
  run(typed(13));
  EXPECT_EQ(view->search.state.horizontalOffset, 0);
}

// The colours of a C line as the view composes them, one letter per cell.
std::string coloursOfRow(View& view, int32_t row) { return std::string(view.screen.attrs[row], 30); }

TEST_F(Keys, ControlF7SwitchesTheSyntaxColoursOfTheText) {
  // Syntax colouring needs the keyword sets, so they are built before the C file is loaded and
  // composed.
  buildKeywordSets();
  store.clear();
  load(store, Stream().file("main.c", {"int main(void) { return 0; } // done"}));
  // The number is the line's place in the store, and it is used below as a screen row too. That
  // fits only while the view stands at the top of the text.
  int32_t row = lineOf(store, "int main(void) { return 0; } // done");
  ASSERT_GE(row, 0);
  // The attributes are read from the composed screen, so they mean nothing until the view has been
  // composed once.
  view->composeScreen(1);
  std::string coloured = coloursOfRow(*view, row);
  // A row of blanks means no colours. Without this check the test would still pass its last
  // comparison if the line had never been coloured at all.
  ASSERT_NE(coloured, std::string(30, ' ')) << "the keywords are coloured";
  // Nothing composes the screen again between the key and the reading of the row, so the key
  // itself has to do it.
  run(down(KEY_NAME_F7, false, true));
  EXPECT_EQ(status(), "syntax highlighting off");
  EXPECT_EQ(coloursOfRow(*view, row), std::string(30, ' '));
  run(down(KEY_NAME_F7, false, true));
  EXPECT_EQ(status(), "syntax highlighting on");
  EXPECT_EQ(coloursOfRow(*view, row), coloured);
}

TEST_F(Keys, ControlReturnLeavesTheFontAlone) {
  // The font choice is a global and is changed below, so its value is kept to be put back at the
  // end.
  uint8_t font = fontSet.useMainFont2;
  // Both strokes type character 10, so the character alone cannot tell them apart. The key-down
  // before it decides: after RETURN the character is skipped, after J it switches the font.
  run(down(KEY_NAME_RETURN, false, true));
  run(typed(10, false, true));   // CONTROL+RETURN types CONTROL+J
  EXPECT_EQ(fontSet.useMainFont2, font);
  run(down(KEY_NAME_OTHER, false, true, 'J'));
  run(typed(10, false, true));   // CONTROL+J itself
  EXPECT_NE(fontSet.useMainFont2, font);
  fontSet.useMainFont2 = font;
}

TEST_F(Keys, EscapeActsOnlyWhenItWentDownInTheView) {
  EXPECT_EQ(vlConfig.setFlag(252, 0), 0);   // esccloseapp off: the only view shows the hint
  // Emptied so that a hint written by the release that follows would show.
  view->status.statusText[0] = '\0';
  // A release without a key-down in this view, as when a dialog took the key-down and closed. It
  // must do nothing.
  run(up(KEY_NAME_ESCAPE));
  EXPECT_EQ(status(), "");
  // The key-down only notes the key as pending. The release acts on it and clears the note, so one
  // press acts once.
  run(down(KEY_NAME_ESCAPE));
  EXPECT_EQ(inputOf(*view).escapePending, 1);
  run(up(KEY_NAME_ESCAPE));
  EXPECT_EQ(inputOf(*view).escapePending, 0);
  EXPECT_EQ(status(), "Press SHIFT+ESCAPE to close Velmora View.");
}

TEST_F(Keys, AnEscapeThatWentDownInADialogDoesNotArmTheViewByItsRepeat) {
  EXPECT_EQ(vlConfig.setFlag(252, 0), 0);   // esccloseapp off: an ESCAPE that acts shows the hint
  view->status.statusText[0] = '\0';
  KeyInput repeated = down(KEY_NAME_ESCAPE);
  repeated.repeat = true;   // the dialog took the first key-down and closed
  run(repeated);
  EXPECT_EQ(inputOf(*view).escapePending, 0);
  // The repeated key-down set nothing pending, so this release counts as one without a start and
  // no hint appears.
  run(up(KEY_NAME_ESCAPE));
  EXPECT_EQ(status(), "");
}

TEST_F(Keys, HomeAndEndMoveTheMaskCursor) {
  setFind(*view, "abcde");
  // Starting at 0 shows that HOME stays put at the left end. END then goes to 5, the length of the
  // mask.
  view->search.state.findCursor = 0;
  run(down(KEY_NAME_HOME));
  EXPECT_EQ(view->search.state.findCursor, 0);
  run(down(KEY_NAME_END));
  EXPECT_EQ(view->search.state.findCursor, 5);
  run(down(KEY_NAME_LEFT));
  EXPECT_EQ(view->search.state.findCursor, 4);
  // Two steps from 4: the first reaches 5, behind the last letter, and the second must stay there.
  run(down(KEY_NAME_RIGHT));
  run(down(KEY_NAME_RIGHT));
  EXPECT_EQ(view->search.state.findCursor, 5);
  // TAB makes the path mask the field the keys act on.
  run(down(KEY_NAME_TAB));
  EXPECT_EQ(view->search.state.pathFieldActive, 1);
  // The letter goes to the path mask only; the find mask keeps its five letters.
  run(typed('s'));
  EXPECT_STREQ(view->search.state.pathMask, "s");
  EXPECT_STREQ(view->search.state.findExpr.maskText, "abcde");
}

TEST_F(Keys, TypedCharactersGoIntoTheFindMaskAndScheduleTheSearch) {
  run(typed('a'));
  run(typed('l'));
  EXPECT_STREQ(view->search.state.findExpr.maskText, "al");
  // The second letter does not add a timer of its own: one search timer stands after both.
  EXPECT_EQ(calls.rec.timers.count(VIEW_TIMER_SEARCH), 1u);
  run(down(KEY_NAME_INSERT));
  EXPECT_STREQ(view->search.state.findExpr.maskText, "");
}

// A text of 100 lines in a view whose page keys move 40 rows: no line is
// passed over unseen, and the last page ends with the bottom allowance of
// 3 rows, whichever way the page keys are pressed.
TEST_F(Keys, PageKeysGoPageByPageToTheLastPageAndBack) {
  TextStore longStore{&programLineClassifier()};
  std::vector<std::string> text;
  // 95 lines are written, and the store counts 100 because the lines it adds around a file's text
  // count too. The assertion below holds that sum, on which the expected top lines rest.
  for (int i = 0; i < 95; i++) text.push_back("line " + std::to_string(i));
  load(longStore, Stream().file("long.txt", text));
  ASSERT_EQ(longStore.getLineCount(), 100);
  // longStore is a local while the view belongs to the fixture, so the view is pointed back at the
  // fixture's store before the test ends.
  view->load.store = &longStore;
  view->clientH = 448;
  view->rows = 44;
  ASSERT_EQ(view->getTopBarRows(), 0);
  ASSERT_EQ(pageRowsOf(view.get()), 40);
  // The last top line is 100 lines less a page of 40 plus the allowance of 3, which is 63. So 40 +
  // 40 = 80 is cut to 63, and a top line of 99 is brought back to 63. Going up, 63 - 40 gives 23,
  // and 23 - 40 would be negative and becomes 0.
  struct Case {
    int32_t top;
    KeyInput key;
    int32_t expected;
  } cases[] = {
      {0, down(KEY_NAME_PAGE_DOWN), 40},  {40, down(KEY_NAME_PAGE_DOWN), 63}, {60, down(KEY_NAME_PAGE_DOWN), 63},
      {63, down(KEY_NAME_PAGE_DOWN), 63}, {99, down(KEY_NAME_PAGE_DOWN), 63}, {63, sysDown(KEY_NAME_PAGE_DOWN), 63},
      {63, down(KEY_NAME_PAGE_UP), 23},   {23, down(KEY_NAME_PAGE_UP), 0},    {39, sysDown(KEY_NAME_PAGE_UP), 0},
  };
  for (const Case& c : cases) {
    // Set for each row, so no row depends on where the one before it ended.
    view->search.state.topLine = c.top;
    run(c.key);
    EXPECT_EQ(view->search.state.topLine, c.expected) << c.top << " " << (int)c.key.key;
  }
  // A text shorter than a page (the fixture's) stays where it is.
  view->load.store = &store;
  // With fewer lines than a page the last-page rule gives no place to go to, and the key must not
  // pull the view back to 0 either.
  view->search.state.topLine = 1;
  run(down(KEY_NAME_PAGE_DOWN));
  EXPECT_EQ(view->search.state.topLine, 1);
}

// A page goes as far as the view shows text rows, less the one kept in
// sight, with the top bar of the assistance on or off: no line is skipped.
TEST_F(Keys, APageIsTheTextRowsShownLessOne) {
  // The option lives in the global configuration, so the value found is written back after the
  // loops.
  int32_t savedAssist = vlConfig.getFlag(OPT_ASSIST);
  for (int32_t assist : {0, 1}) {
    EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, assist), 0);
    for (int32_t lineHeight : {10, 16, 24}) {
      view->lineHeight = lineHeight;
      // Leaves room for exactly 50 rows below textTop: a line height of 16 gives textTop + 800.
      // The height has to follow the line height, or the view would show another number of rows
      // than it is told.
      view->clientH = view->textTop + 50 * lineHeight;
      view->rows = 50;
      int32_t shown = 0;
      // Counts the rows one by one through isTextRow, independently of the calculation in
      // pageRowsOf, so that the two check each other.
      for (int32_t row = 0; row < view->rows; row++) shown += view->isTextRow(row) ? 1 : 0;
      EXPECT_EQ(pageRowsOf(view.get()), shown - 1) << "assist " << assist << " line height " << lineHeight;
    }
  }
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, savedAssist), 0);
}

TEST_F(Keys, ControlUpScrollsWhenJumpsAreOff) {
  liveConfig.jumpByCtrlCursor = 0;
  view->search.state.topLine = 3;
  // Scrolls one line, from 3 to 2, where with jumps on the same stroke would look for the previous
  // hit.
  run(down(KEY_NAME_UP, false, true));
  EXPECT_EQ(view->search.state.topLine, 2);
  liveConfig.jumpByCtrlCursor = 1;
}

TEST_F(Keys, F8SearchesTheClassOfTheWordAndRunsNothing) {
  // The ampersand separates commands on a Windows command line. Here the whole text must arrive in
  // the new mask as it was typed.
  setFind(*view, "Foo & del");
  // A path mask that is already set shows that the class search clears it.
  copyString(view->search.state.pathMask, "src\\*", PATH_MASK_SIZE);
  run(down(KEY_NAME_F8));
  EXPECT_STREQ(view->search.state.pathMask, "");
  // The mask text is put in unchanged at three places, ampersand and blanks included.
  EXPECT_STREQ(view->search.state.findExpr.maskText,
               "class* Foo & del NOT public Foo & del NOT ; NOT extends Foo & del");
}

TEST_F(Keys, ARepeatedControlRWithinTheBlockOnlyRepeatsTheMessage) {
  // Taking the start as 0, the block ends at 1000. The stroke at 0 is refused and moves the end to
  // 2000, so the stroke at 1500 is refused as well and moves it to 3500. The last stroke comes at
  // 4000 and gets through.
  setRepeatEditBlock((int64_t)calls.rec.clock + 1000);
  run(ctrlLetter('R'));
  EXPECT_EQ(status(), "No more hits on repeat edit.");
  calls.rec.clock += 1500;
  view->status.statusText[0] = '\0';
  run(ctrlLetter('R'));
  EXPECT_EQ(status(), "No more hits on repeat edit.");   // pushed 2 s further
  calls.rec.clock += 2500;
  view->status.statusText[0] = '\0';
  run(ctrlLetter('R'));
  EXPECT_NE(status(), "No more hits on repeat edit.");
}

TEST_F(Keys, UnderLinuxCharactersUnderAHeldCursorKeyAreDropped) {
  liveConfig.linuxMode = 1;
  run(down(KEY_NAME_LEFT));   // held, not released
  // Result 1 marks the character as dropped, and the mask stays empty.
  EXPECT_EQ(run(typed('a')), 1);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "");
  // After 1500 ms without a release the key no longer counts as held. The state is reset and
  // logged with the time passed, and the same character is now taken. Otherwise a lost release
  // would block typing for good.
  calls.rec.clock += 1500;
  EXPECT_EQ(run(typed('a')), 0);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "a");
  EXPECT_EQ(view->typing.heldCursorKeys, 0);
  EXPECT_TRUE(logHas("cursor key state reset.1 (1500)"));
  liveConfig.linuxMode = 0;
}

TEST_F(Keys, AStopRequestIsClearedOnceNothingRuns) {
  // While something is busy, a key must leave the request standing, or the running work would
  // never see it. Once busyMode is 0, the next key clears it, so that it does not stop work
  // started later.
  userAbort = 1;
  busyMode = 1;
  run(typed('q'));
  EXPECT_EQ(userAbort.load(), 1);
  busyMode = 0;
  run(typed('q'));
  EXPECT_EQ(userAbort.load(), 0);
}

// The messages the window system sends for one key with its modifiers, as
// the configuration names it ("alt+shift+g"), with the modifier state the
// view's message handler samples (ALT hides CONTROL there: ALT GR).
std::vector<KeyInput> messagesOf(const std::string& form) {
  // Without a plus sign rfind returns npos, and adding 1 wraps to 0, so "f6" is taken whole.
  std::string key = form.substr(form.rfind('+') + 1);
  bool alt = form.find("alt+") != std::string::npos;
  bool ctrl = form.find("ctrl+") != std::string::npos;
  bool shift = form.find("shift+") != std::string::npos;
  // The modifiers are set as globals as well as in the inputs, because code behind the key
  // handling may read either. They stay set after the return, so the caller has to clear them.
  altDown = alt ? 1 : 0;
  ctrlDown = ctrl && !alt ? 1 : 0;
  shiftDown = shift ? 1 : 0;
  KeyMessageKind downKind = alt ? KEY_MESSAGE_SYS_DOWN : KEY_MESSAGE_DOWN;
  // The length tells the function key "f7" from the letter "f".
  if (key[0] == 'f' && key.size() > 1) {
    // "f7" becomes KEY_NAME_F1 + 7 - 1, which needs the function key names to follow one another
    // in the enumeration. Such a key types no character, so a single message is returned.
    KeyName name = (KeyName)(KEY_NAME_F1 + std::stoi(key.substr(1)) - 1);
    return {KeyInput{downKind, name, 0, shift, ctrl && !alt, alt}};
  }
  // Key messages carry the capital letter whatever SHIFT says, so 'k' becomes 'K' (75). A digit is
  // passed as it is.
  int32_t code = key[0] >= 'a' ? key[0] - 'a' + 'A' : key[0];
  std::vector<KeyInput> messages = {KeyInput{downKind, KEY_NAME_OTHER, code, shift, ctrl && !alt, alt}};
  // A letter sends a character message after its key-down. With ALT it is the letter itself, small
  // unless SHIFT is down; with CONTROL alone it is the control character, 11 for 'k'. CONTROL with
  // a digit sends the key-down only.
  if (alt)
    messages.push_back(KeyInput{KEY_MESSAGE_SYS_CHAR, KEY_NAME_OTHER, shift ? code : code + 32, shift, false, true});
  else if (ctrl && key[0] >= 'a')
    messages.push_back(KeyInput{KEY_MESSAGE_CHAR, KEY_NAME_OTHER, code - 'A' + 1, shift, true, false});
  return messages;
}

}  // namespace

TEST_F(Keys, EveryModifierFormTheConfigurationShowsFiresItsKeyCommandOnce) {
  // The forms of the configuration's own remarks, and one of each kind more.
  std::vector<std::string> forms;
  // Each "on key " in the default configuration text is followed by a form. Searching on from at +
  // 1 moves past the hit just found, or the loop would not end.
  for (const char* at = strstr(defaultConfigText, "on key "); at; at = strstr(at + 1, "on key ")) {
    // 7 is the length of "on key "; the form ends at the next blank or line end.
    std::string form(at + 7, strcspn(at + 7, " \r\n"));
    // Words with other characters than small letters, digits and plus signs are ordinary text and
    // not a form messagesOf can read.
    if (form.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+") == std::string::npos) forms.push_back(form);
  }
  // Two forms known to stand in the text prove that the scan found something. If the wording
  // changed and nothing matched, the loop below would run on the added forms alone.
  EXPECT_NE(std::find(forms.begin(), forms.end(), "alt+shift+g"), forms.end());
  EXPECT_NE(std::find(forms.begin(), forms.end(), "ctrl+shift+f7"), forms.end());
  for (const char* more : {"alt+k", "alt+shift+k", "alt+f7", "alt+3", "ctrl+k", "ctrl+shift+k", "ctrl+4",
                           "shift+f8", "f6", "ctrl+f9"})
    forms.push_back(more);

  StringTable* savedCommands = liveConfig.userCommands;
  uint8_t savedKeys = liveConfig.userKeys;
  StringTable blocks;
  // Each form gets its own block: the key line, a status text that names the form, and a mark that
  // is switched on by one run and off again by a second.
  for (const std::string& form : forms)
    ASSERT_EQ(blocks.addEntry(("key " + form + "\n   status fired " + form + "\n   togglemark red /" + form + "/").c_str()), 0);
  // blocks is a local table, so the saved pointer has to be back in place before it goes out of
  // scope.
  liveConfig.userCommands = &blocks;
  liveConfig.userKeys = 1;
  for (const std::string& form : forms) {
    SCOPED_TRACE(form);
    view->status.statusText[0] = '\0';
    StringTable* marks = view->getHighlightWords();
    ASSERT_NE(marks, nullptr);
    // Emptied for each form, so the count below sees only the mark of this stroke.
    marks->reset();
    // All messages of the stroke are run, since a command could fire on the key-down, on the
    // character or wrongly on both.
    for (const KeyInput& input : messagesOf(form)) run(input);
    EXPECT_EQ(status(), "fired " + form);
    // Once: a second run would have toggled the mark away again.
    ASSERT_EQ(marks->getCount(), 1);
    EXPECT_EQ(std::string(marks->getEntry(0, __LINE__)), "red " + form);
  }
  // messagesOf left the modifiers of the last form set.
  altDown = ctrlDown = shiftDown = 0;
  liveConfig.userCommands = savedCommands;
  liveConfig.userKeys = savedKeys;
}

TEST_F(Keys, ControlZAndControlYStepThroughThePositionHistory) {
  // The fixture's files are too short for top lines of 10 and 40, so a text of 100 lines takes
  // their place.
  store.clear();
  std::vector<std::string> lines;
  for (int i = 0; i < 100; i++) lines.push_back("line " + std::to_string(i));
  load(store, Stream().file("c.txt", lines));
  // The option rows exist once the configuration is read at start-up.
  static bool optionRowsReady = vlConfig.init() == 0;
  ASSERT_TRUE(optionRowsReady);
  // The std::string holds its own copy of the option's text, which setString then changes.
  std::string savedSteps = vlConfig.getString(OPT_HISTORY_STEPS);
  ASSERT_EQ(vlConfig.setString(OPT_HISTORY_STEPS, "5"), 0);
  view->search.state.topLine = 10;
  setUndo(*view, "test");
  view->search.state.topLine = 40;
  run(ctrlLetter('Z'));
  EXPECT_EQ(view->search.state.topLine, 10);
  run(ctrlLetter('Z'));
  EXPECT_EQ(status(), "no further history steps.");
  run(ctrlLetter('Y'));
  EXPECT_EQ(view->search.state.topLine, 40);
  EXPECT_EQ(vlConfig.setString(OPT_HISTORY_STEPS, savedSteps.c_str()), 0);
}

// CONTROL and a set digit shows the bookmark pane to stay, as if the mouse
// had left its rows sideways, whatever the set's opening says.
TEST_F(Keys, ControlDigitShowsTheBookmarkPaneToStay) {
  uint8_t savedHidden = bookmarksHidden;
  bookmarksHidden = 1;
  // Starts from a state other than the expected one, so the key must be what sets it.
  bookmarkPaneState(*view).hoverState = BOOKMARK_HOVER_NONE;
  run(down(KEY_NAME_OTHER, false, true, '2'));
  EXPECT_EQ(bookmarksHidden, 0);
  EXPECT_EQ(bookmarkPaneState(*view).hoverState, BOOKMARK_HOVER_LEFT_SIDEWAYS);
  bookmarksHidden = savedHidden;
}

// ---- keys over files on disk ------------------------------------------------------------------

namespace {

// A folder of two files a.txt and b.txt loaded into the view, which stands
// alone in the table of views, measured as on a screen.
struct KeysOverFiles : LoadTest {
  TestBookmarkStore bookmarks;
  RecordingCalls calls;

  // The base class comes first, since the view, the store and the folder used here are its own.
  // The modifiers are globals that an earlier test may have left set, and both files must be on
  // disk before loadTexts reads the folder.
  void SetUp() override {
    LoadTest::SetUp();
    standAloneOnScreen();
    bookmarks.giveTo(*view);
    shiftDown = ctrlDown = altDown = 0;
    write("a", "a old\nsecond\nthird\nfourth\nfifth");
    write("b", "b old");
    ASSERT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 0);
  }
  // Undoes SetUp in the opposite order: the table of views is given back while the view still
  // exists, and the base class goes last.
  void TearDown() override {
    giveBackViewTable();
    findMaskResetOn = 0;
    LoadTest::TearDown();
  }
  void write(const std::string& stem, const std::string& line) { dir.write("tree/" + stem + ".txt", line + "\n"); }
  // Finds a block by searching its name for the stem and ".txt", so no stem may be the ending of
  // another. The result is null when no block matches, and the tests use it unchecked, so they ask
  // only for files they wrote.
  TextBlock* textOf(const std::string& stem) {
    for (uint32_t i = 0; i < store.getTextCount(); i++) {
      const char* name = store.getBlock((int32_t)i)->name;
      if (name && std::string(name).find(stem + ".txt") != std::string::npos) return store.getBlock((int32_t)i);
    }
    return nullptr;
  }
  // The first text line of a file as the store shows it.
  std::string firstTextLine(const std::string& stem) { return trimmed(textOf(stem)->getLine(2)); }
  // The mouse moved over a global line shown in the view.
  void pointAt(int32_t line) {
    int32_t y = view->textTop + (line - view->search.state.topLine) * view->lineHeight + 2;
    MouseInput move = {MOUSE_MOVE, view->textLeft + 2, y, false, false, 0, 0, 0};
    intptr_t result = 0;
    runMouseInput(view.get(), move, &result);
  }
  void key(const KeyInput& input) {
    intptr_t result = 0;
    (void)runKeyInput(view.get(), input, &result);
  }
};

// With the mouse over one file while the focus line is in the other, each
// key reads the file under the mouse again and leaves the other's changes
// on the disk unread.
TEST_F(KeysOverFiles, TheReloadKeysReadTheFileUnderTheMouseAgain) {
  struct Case {
    const char* name;
    KeyInput key;
  } cases[] = {
      {"SHIFT+F5", down(KEY_NAME_F5, true)},
      {"CONTROL+F5", down(KEY_NAME_F5, false, true)},
      {"CONTROL+L", ctrlLetter('L')},
  };
  view->search.state.topLine = 0;
  // Which of the two files has the focus line depends on the view's measures, so the test finds
  // out and takes the other one as its target. endLine is the first line behind the block.
  int32_t focus = view->getFocusOffset();
  TextBlock* a = textOf("a");
  std::string focused = a->firstLine <= focus && focus < a->endLine ? "a" : "b";
  std::string target = focused == "a" ? "b" : "a";
  // Anything outside the first file was taken to be in "b"; this makes sure that it really is.
  ASSERT_TRUE(textOf(focused)->firstLine <= focus && focus < textOf(focused)->endLine);
  std::string focusedText = firstTextLine(focused);
  int version = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    version++;
    // Every round writes another number and one more plus sign, so the text differs from the last
    // round's in length as well as in content: "b new 2++" follows "b new 1+".
    std::string fresh = target + " new " + std::to_string(version) + std::string(version, '+');
    // The focused file changes on disk too. If a key read that file or the whole folder again, its
    // new text would show up in the last check.
    write(focused, focused + " changed " + std::string(version, '+'));
    write(target, fresh);
    view->search.state.topLine = 0;
    pointAt(textOf(target)->firstLine + 2);
    ASSERT_NE(std::string(view->hover.currentFile).find(target + ".txt"), std::string::npos);
    key(c.key);
    EXPECT_EQ(firstTextLine(target), fresh);
    EXPECT_EQ(firstTextLine(focused), focusedText);
  }
}

// "$linenum" names the line under the mouse as its file counts it: the
// first text line is 1, whatever stands above it in the record.
TEST_F(KeysOverFiles, TheLineNumberUnderTheMouseCountsTheFirstTextLineAsOne) {
  write("b", "one\ntwo\nthree");
  // The result 1 says that the changed file was noticed and read again; the line numbers below
  // need its three lines.
  ASSERT_EQ(view->reloadScan(RELOAD_NO_TIME_LIMIT, nullptr, nullptr, 0, false), 1);
  struct Case {
    int32_t lineInBlock;
    const char* expected;
  } cases[] = {{2, "1"}, {4, "3"}, {1, "0"}, {0, "0"}};
  for (const Case& c : cases) {
    pointAt(textOf("b")->firstLine + c.lineInBlock);
    ASSERT_EQ(runUserCommand(view.get(), "line $linenum", USER_ACTION_BLUE_STATUS, USER_TARGET_SELF, nullptr, 0,
                             nullptr),
              RESULT_DONE);
    EXPECT_EQ(std::string(view->status.statusText), std::string("line ") + c.expected) << c.lineInBlock;
  }
}

// CONTROL+E saves the edits and ends the editing; the next letter typed
// then starts a new find mask instead of extending the old one.
TEST_F(KeysOverFiles, ControlEWhileEditingArmsTheFindMaskReset) {
  // The reset is off by default in this fixture, so the test turns it on; TearDown turns it off
  // again.
  findMaskResetOn = 1;
  findMaskResetPeriod = 2000;
  key(typed('a'));
  key(typed('l'));
  ASSERT_STREQ(view->search.state.findExpr.maskText, "al");
  ASSERT_EQ(toggleEditor(view.get(), 0, textOf("a")), RESULT_DONE);
  ASSERT_TRUE(view->isEditing());
  key(ctrlLetter('E'));
  EXPECT_FALSE(view->isEditing());
  EXPECT_EQ(view->typing.findMaskResetArmed, 1);
  // Without the reset the mask would now read "alb".
  key(typed('b'));
  EXPECT_STREQ(view->search.state.findExpr.maskText, "b");
}

// A save that fails leaves the editing on with its edits, and the next
// letter goes on with the find mask as it stands.
TEST_F(KeysOverFiles, ControlEWhoseSaveFailsKeepsEditingAndTheFindMask) {
  findMaskResetOn = 1;
  findMaskResetPeriod = 2000;
  key(typed('a'));
  ASSERT_EQ(toggleEditor(view.get(), 0, textOf("a")), RESULT_DONE);
  // One typed character gives the editor something to save, so that CONTROL+E really reaches the
  // failing write.
  ASSERT_EQ(view->editor->typeChar('X'), RESULT_DONE);
  {
    // Saves fail only while this object lives. The braces end that before the editor is closed
    // below.
    FailingSaves full(SAVE_FAIL_WRITE, 0, SAVE_REASON_NO_ROOM);
    key(ctrlLetter('E'));
  }
  EXPECT_TRUE(view->isEditing());
  EXPECT_EQ(view->typing.findMaskResetArmed, 0);
  // Leaves the editor without saving, so that the next letter goes to the find mask again and not
  // into the text.
  ASSERT_EQ(revertAndCloseEditor(view.get()), RESULT_DONE);
  key(typed('l'));
  EXPECT_STREQ(view->search.state.findExpr.maskText, "al");
}

}  // namespace
