// The main menu as the resource script makes it from res/mainmenu.inc: its
// seven menus in order, the two assistance entries the frame greys, an
// answer for every id in it (a dispatcher row, the editor, a how-to text or
// the frame), and every captioned command in it with its caption.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/howto.h"
#include "app/mainmenulines.h"
#include "res/commandids.h"

namespace {

using namespace mainmenulines;

// Gathers the flat resource lines of one popup into a caption and its contents. readMenus builds
// these in resource order, and the tests then index them by position or walk them all. Because
// items also holds separators, code that reads an id or caption from it first checks that kind is
// ITEM.
struct Menu {
  std::string caption;
  std::vector<Entry> items;   // entries and separators
};

// Walks menuLines once and cuts it at each POPUP and END. The lines POPUP, ITEM, SEPARATOR, ITEM,
// END give one Menu with three items. The checks are EXPECT and not ASSERT, since a fatal
// assertion cannot be used in a function that returns a value, so a badly nested list is reported
// and the menus read so far are still returned.
std::vector<Menu> readMenus() {
  std::vector<Menu> menus;
  // One flag is enough because menus may not nest here: a POPUP is accepted only after the END of
  // the one before.
  bool open = false;
  for (const Entry& line : menuLines) {
    switch (line.kind) {
      case POPUP:
        EXPECT_FALSE(open) << line.caption << " opens inside another menu";
        // Runs even after the nesting check fails, so the inner popup becomes a menu of its own
        // and takes the entries that follow. Its END clears the flag, and the outer END is then
        // reported as a second close.
        menus.push_back(Menu{line.caption, {}});
        open = true;
        break;
      case ITEM:
      case SEPARATOR:
        EXPECT_TRUE(open) << "an entry outside a menu";
        // Without this test a stray entry before the first POPUP would call back() on an empty
        // vector, which is undefined, and one after an END would land in the menu already closed.
        if (open) menus.back().items.push_back(line);
        break;
      case END:
        EXPECT_TRUE(open) << "a menu closed twice";
        open = false;
        break;
    }
  }
  EXPECT_FALSE(open) << "the last menu is not closed";
  return menus;
}

// The commands that have a menu caption, with it; an id with two captions
// stands twice.
struct Captioned {
  int32_t id;
  const char* caption;
};

// The table must match the menu in both directions, so adding, removing, renumbering or rewording
// an entry needs the same change here. Captions are compared byte for byte, including the tab, the
// ampersand and the case: the two rows of 2005 differ in "Ctrl+S" and "CTRL+S" as well as in their
// words. The order of the rows has no effect.
const Captioned captionedCommands[] = {
    // files and editing
    {2001, "Open...\tCtrl+O"}, {2002, "Append..."}, {2003, "Save All Changes\tCtrl+S"},
    {2005, "Save Bookmarks\tCtrl+S"}, {2005, "Save bookmark changes\tCTRL+S"},
    {2007, "Close\tEscape"}, {2008, "Exit\tShift+Escape"},
    {2151, "Save All Changes, End Edit\tCtrl+E"}, {2152, "Discard All Changes, End Edit"},
    // search
    {2050, "Find a word\ttype it, or Ctrl+F"}, {2051, "Find Next\tF3"},
    {2052, "Find Previous\tShift+F3"}, {2057, "Toggle Filtered View\tF4"},
    {2058, "Toggle Auto Filter Mode"}, {2068, "Copy screen text to clipboard\tCtrl+C"},
    {2074, "Clear the FIND Mask\tPress Insert"}, {2075, "Clear the PATH Mask\tCtrl+M"},
    {2081, "Toggle Filenames in Filter\tCtrl+D"}, {2086, "Toggle File List\tF6"},
    // views and layout
    {2070, "Highlight a word ...\tCtrl+H"}, {2100, "Maximize Current View\tF1"},
    {2101, "Horizontal Layout\tF2"}, {2102, "Reset Views, Expand Middle\tDouble click on blank space"},
    {2103, "Toggle Isolated Views\tFrame button at right top"},
    {2104, "Fixed Size Overscan Mode\tRight click on frame button"}, {2105, "Set Main Font..."},
    {2106, "Set Bookmark Font..."}, {2107, "Reset Fonts to Default"},
    {2108, "Show Blanks and TABs\tCtrl+T"}, {2110, "Maximize Master Frame\tShift+F1"},
    {2111, "Enlarge to left\tclick near left border"}, {2112, "Enlarge to right\tclick near right border"},
    {2113, "Toggle Large Main Font\tCtrl+J"}, {2114, "Toggle Bookmark Font\tCtrl+Shift+J"},
    {2167, "Toggle TAB size 2/3/4/8\tCtrl+TAB"}, {2168, "Toggle TAB size 20/30/...\tCtrl+Shift+TAB"},
    // bookmarks
    {2060, "Create remark line\tCTRL+R in global mode"},
    {2061, "Create spacer line\tCTRL+SHIFT+R in global mode"}, {2083, "Hide or show bookmarks\tCTRL+Q"},
    {2084, "Export bookmarks to clipboard"}, {2085, "Import bookmarks from clipboard\tShift+Insert"},
    // settings
    {2200, "Options"}, {2200, "Clear, save to ...\tSetup dialogue"}, {2201, "Edit Config File"},
    {2202, "Reload Config File"}, {2206, "Save Config Now\tCtrl+Shift+S"},
    {2207, "Clear History/Clipboard\tCtrlClick on Back"}, {2208, "Clip Group Match\tCtrl+Shift+G"},
    {2209, "About Clip Group Match"},
    // help
    {2250, "&Help Text"}, {2251, "&About"}, {2252, "Check For Updates (Website)"},
    // the how-to entries
    {2055, "How to goto line\tCtrl+G"}, {2056, "How to create a bookmark\tAlt+Click on a phrase"},
    {2059, "How to rearrange bookmarks\tmove with lbutton pressed"},
    {2062, "How to edit a remark line\tdouble click on it"},
    {2063, "How to quick search phrases\tShift+left button"},
    {2064, "How to search into nearby view\tright button"},
    {2065, "How to search into leftside view\tmiddle button"},
    {2066, "How to quick copy phrases\tCtrl+left button"},
    {2066, "How to quick copy phrases\tCtrl+LButton"},
    {2067, "How to quick copy one line\tCtrl+Shift+lbutton"},
    {2069, "How to copy a text file to clip\tCtrl+Shift+C"},
    {2071, "Quick highlight a mouse word\tDouble Ctrl"}, {2072, "... temporarily in all views\tAlt over"},
    {2073, "How to limit search to file(s)\tCtrl+N"}, {2076, "How to use Filtered Views"},
    {2078, "How to quick copy and insert"}, {2082, "How to quick copy lines\tCtrl+click first/last"},
    {2088, "Search, copy, hilight ...\tleft click on a word"},
    {2089, "Clone view, navigate ...\tright click on blank"},
    {2090, "Fly over all text\tleft button on blank"}, {2091, "Fly two views parallel\tShift+left button"},
    {2109, "How to wrap text\tCtrl+W"}, {2150, "How to edit text\tDoubleClick on a word"},
    {2164, "How to use Repeat Edit"}, {2165, "How to copy between views\tCtrl+RButton"},
    {2203, "How to jump to a bookmark"}, {2204, "How to jump between files\tCtrl+Page"},
    {2205, "How to move horizontally\tShift+Cursor"},
    // the Edit menu's entries that only the editor acts on
    {2053, "Repeat Edit, two steps\tCtrl+R"}, {2054, "Repeat Edit, one step\tCtrl+Shift+R"},
    {2153, "Undo\tCtrl+Z"}, {2154, "Cut\tShift+Del"}, {2155, "Copy\tCtrl+Insert"},
    {2156, "Paste\tShift+Insert"}, {2159, "Reindent to right\tTAB"},
    {2160, "Reindent to left\tShift+TAB"}, {2161, "Duplicate current line\tCtrl+Shift+C"},
    {2166, "Move text to nearby editor\tCtrl+Del"}, {2173, "Delete current line\tCtrl+D"},
    {2174, "Insert blank line\tShift+Enter"}, {2175, "Delete to end of line\tCtrl+Shift+Del"},
};

// Drops each ampersand, so "&File" and "File" compare equal and a mnemonic can move without
// failing the order test. The captions of entries are not passed through here.
std::string withoutMnemonic(const std::string& caption) {
  std::string plain;
  for (char c : caption)
    if (c != '&') plain += c;
  return plain;
}

// Looks for the id and the caption together in one entry of any menu, so an entry moved to another
// menu still counts. The kind is tested first, which keeps a separator's caption away from strcmp.
bool menuHolds(const std::vector<Menu>& menus, int32_t id, const char* caption) {
  for (const Menu& menu : menus)
    for (const Entry& item : menu.items)
      if (item.kind == ITEM && item.id == id && strcmp(item.caption, caption) == 0) return true;
  return false;
}

}  // namespace

TEST(MainMenu, HasTheSevenMenusInOrder) {
  std::vector<Menu> menus = readMenus();
  std::vector<std::string> names;
  for (const Menu& menu : menus) names.push_back(withoutMnemonic(menu.caption));
  // Comparing the whole vectors makes a missing, additional or swapped menu fail alike.
  EXPECT_EQ(names, (std::vector<std::string>{"File", "Edit", "Search", "View", "Bookmarks", "Settings", "Help"}));
  for (const Menu& menu : menus) {
    // Has to be fatal, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(menu.items.empty()) << menu.caption;
    EXPECT_EQ(menu.items.front().kind, ITEM) << menu.caption << " starts with a separator";
    EXPECT_EQ(menu.items.back().kind, ITEM) << menu.caption << " ends with a separator";
  }
}

// The frame greys the second menu's first two entries while assistance is
// off: they are the two that explain the assistance popups.
TEST(MainMenu, TheSecondMenuStartsWithTheTwoAssistanceEntries) {
  std::vector<Menu> menus = readMenus();
  // Both size checks stop the test before an index could run past the end.
  ASSERT_GE(menus.size(), 2u);
  ASSERT_GE(menus[1].items.size(), 2u);
  // Positions count separators too, so one placed ahead of either entry shifts it and fails the
  // test.
  EXPECT_EQ(menus[1].items[0].id, CMD_HOWTO_LEFT_CLICK);
  EXPECT_EQ(menus[1].items[1].id, CMD_HOWTO_RIGHT_CLICK);
}

TEST(MainMenu, EveryEntryHasSomethingThatAnswersIt) {
  for (const Menu& menu : readMenus())
    for (const Entry& item : menu.items) {
      if (item.kind != ITEM) continue;
      bool frame = item.id == CMD_MAXIMIZE_MASTER_FRAME;
      bool editor = isEditorOnlyId(item.id) || item.id == CMD_MOVE_TO_NEARBY_EDITOR;
      bool row = hasCommandRow(item.id);
      bool howTo = findHowToText(item.id) != nullptr;
      // One answer is enough and several may overlap; an id with none would be a menu entry that
      // does nothing when chosen.
      EXPECT_TRUE(frame || editor || row || howTo) << item.id << " " << item.caption;
      // The range includes both ends.
      EXPECT_GE(item.id, CMD_FIRST);
      EXPECT_LE(item.id, CMD_LAST);
    }
}

TEST(MainMenu, HoldsEveryCaptionedCommandWithItsCaption) {
  std::vector<Menu> menus = readMenus();
  for (const Captioned& command : captionedCommands) {
    // Not fatal, so one run lists every missing row.
    EXPECT_TRUE(menuHolds(menus, command.id, command.caption)) << command.id << " " << command.caption;
  }
  // and no entry with a caption of its own
  for (const Menu& menu : menus)
    for (const Entry& item : menu.items) {
      if (item.kind != ITEM) continue;
      bool known = false;
      for (const Captioned& command : captionedCommands)
        if (command.id == item.id && strcmp(command.caption, item.caption) == 0) known = true;
      EXPECT_TRUE(known) << item.id << " " << item.caption;
    }
}

// No command stands twice under the same caption, and the ids that show
// only a how-to text in the menu have one.
TEST(MainMenu, NoEntryTwiceAndEveryHowToEntryHasItsText) {
  // Shared by all menus, so a repeat in a different menu is caught as well.
  std::set<std::string> seen;
  for (const Menu& menu : readMenus())
    for (const Entry& item : menu.items) {
      if (item.kind != ITEM) continue;
      // Joining id and caption lets one id appear under two captions: "2200Options" and
      // "2200Clear, save to ..." are different keys.
      std::string key = std::to_string(item.id) + item.caption;
      // insert gives false in second when the key was already there.
      EXPECT_TRUE(seen.insert(key).second) << item.caption << " twice";
      // Only captions that begin with exactly these six characters must have a text; "Quick
      // highlight a mouse word" is passed over here.
      if (strncmp(item.caption, "How to", 6) == 0) {
        EXPECT_NE(findHowToText(item.id), nullptr) << item.caption;
      }
    }
}
