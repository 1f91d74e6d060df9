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

struct Menu {
  std::string caption;
  std::vector<Entry> items;   // entries and separators
};

std::vector<Menu> readMenus() {
  std::vector<Menu> menus;
  bool open = false;
  for (const Entry& line : menuLines) {
    switch (line.kind) {
      case POPUP:
        EXPECT_FALSE(open) << line.caption << " opens inside another menu";
        menus.push_back(Menu{line.caption, {}});
        open = true;
        break;
      case ITEM:
      case SEPARATOR:
        EXPECT_TRUE(open) << "an entry outside a menu";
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
// stands twice. optional: the id is in the menu under its other caption.
struct Captioned {
  int32_t id;
  const char* caption;
  bool optional;
};

const Captioned captionedCommands[] = {
    // files and editing
    {2001, "Open...\tCtrl+O", false}, {2002, "Append...", false}, {2003, "Save All Changes\tCtrl+S", false},
    {2005, "Save Bookmarks\tCtrl+S", false}, {2005, "Save bookmark changes\tCTRL+S", false},
    {2007, "Close\tEscape", false}, {2008, "Exit\tShift+Escape", false},
    {2151, "Save All Changes, End Edit\tCtrl+E", false}, {2152, "Discard All Changes, End Edit", false},
    // search
    {2050, "Find a word\ttype it, or Ctrl+F", false}, {2051, "Find Next\tF3", false},
    {2052, "Find Previous\tShift+F3", false}, {2057, "Toggle Filtered View\tF4", false},
    {2058, "Toggle Auto Filter Mode", false}, {2068, "Copy screen text to clipboard\tCtrl+C", false},
    {2074, "Clear the FIND Mask\tPress Insert", false}, {2075, "Clear the PATH Mask\tCtrl+M", false},
    {2081, "Toggle Filenames in Filter\tCtrl+D", false}, {2086, "Toggle File List\tF6", false},
    // views and layout
    {2070, "Highlight a word ...\tCtrl+H", false}, {2100, "Maximize Current View\tF1", false},
    {2101, "Horizontal Layout\tF2", false}, {2102, "Reset Views, Expand Middle\tDouble click on blank space", false},
    {2103, "Toggle Isolated Views\tFrame button at right top", false},
    {2104, "Fixed Size Overscan Mode\tRight click on frame button", false}, {2105, "Set Main Font...", false},
    {2106, "Set Bookmark Font...", false}, {2107, "Reset Fonts to Default", false},
    {2108, "Show Blanks and TABs\tCtrl+T", false}, {2110, "Maximize Master Frame\tShift+F1", false},
    {2111, "Enlarge to left\tclick near left border", false}, {2112, "Enlarge to right\tclick near right border", false},
    {2113, "Toggle Large Main Font\tCtrl+J", false}, {2114, "Toggle Bookmark Font\tCtrl+Shift+J", false},
    {2167, "Toggle TAB size 2/3/4/8\tCtrl+TAB", false}, {2168, "Toggle TAB size 20/30/...\tCtrl+Shift+TAB", false},
    // bookmarks
    {2060, "Create remark line\tCTRL+R in global mode", false},
    {2061, "Create spacer line\tCTRL+SHIFT+R in global mode", false}, {2083, "Hide or show bookmarks\tCTRL+Q", false},
    {2084, "Export bookmarks to clipboard", false}, {2085, "Import bookmarks from clipboard\tShift+Insert", false},
    // settings
    {2200, "Options", false}, {2200, "Clear, save to ...\tSetup dialogue", false}, {2201, "Edit Config File", false},
    {2202, "Reload Config File", false}, {2206, "Save Config Now\tCtrl+Shift+S", false},
    {2207, "Clear History/Clipboard\tCtrlClick on Back", false}, {2208, "Clip Group Match\tCtrl+Shift+G", false},
    {2209, "About Clip Group Match", false},
    // help
    {2250, "&Help Text", false}, {2251, "&About", false}, {2252, "Check For Updates (Website)", false},
    // the how-to entries
    {2055, "How to goto line\tCtrl+G", false}, {2056, "How to create a bookmark\tAlt+Click on a phrase", false},
    {2059, "How to rearrange bookmarks\tmove with lbutton pressed", false},
    {2062, "How to edit a remark line\tdouble click on it", false},
    {2063, "How to quick search phrases\tShift+left button", false},
    {2064, "How to search into nearby view\tright button", false},
    {2065, "How to search into leftside view\tmiddle button", false},
    {2066, "How to quick copy phrases\tCtrl+left button", true},
    {2066, "How to quick copy phrases\tCtrl+LButton", false},
    {2067, "How to quick copy one line\tCtrl+Shift+lbutton", false},
    {2069, "How to copy a text file to clip\tCtrl+Shift+C", false},
    {2071, "Quick highlight a mouse word\tDouble Ctrl", false}, {2072, "... temporarily in all views\tAlt over", false},
    {2073, "How to limit search to file(s)\tCtrl+N", false}, {2076, "How to use Filtered Views", false},
    {2078, "How to quick copy and insert", false}, {2082, "How to quick copy lines\tCtrl+click first/last", false},
    {2088, "Search, copy, hilight ...\tleft click on a word", false},
    {2089, "Clone view, navigate ...\tright click on blank", false},
    {2090, "Fly over all text\tleft button on blank", false}, {2091, "Fly two views parallel\tShift+left button", false},
    {2109, "How to wrap text\tCtrl+W", false}, {2150, "How to edit text\tDoubleClick on a word", false},
    {2164, "How to use Repeat Edit", false}, {2165, "How to copy between views\tCtrl+RButton", false},
    {2203, "How to jump to a bookmark", false}, {2204, "How to jump between files\tCtrl+Page", false},
    {2205, "How to move horizontally\tShift+Cursor", false},
    // the Edit menu's entries that only the editor acts on
    {2053, "Repeat Edit, two steps\tCtrl+R", false}, {2054, "Repeat Edit, one step\tCtrl+Shift+R", false},
    {2153, "Undo\tCtrl+Z", false}, {2154, "Cut\tShift+Del", false}, {2155, "Copy\tCtrl+Insert", false},
    {2156, "Paste\tShift+Insert", false}, {2159, "Reindent to right\tTAB", false},
    {2160, "Reindent to left\tShift+TAB", false}, {2161, "Duplicate current line\tCtrl+Shift+C", false},
    {2166, "Move text to nearby editor\tCtrl+Del", false}, {2173, "Delete current line\tCtrl+D", false},
    {2174, "Insert blank line\tShift+Enter", false}, {2175, "Delete to end of line\tCtrl+Shift+Del", false},
};

std::string withoutMnemonic(const std::string& caption) {
  std::string plain;
  for (char c : caption)
    if (c != '&') plain += c;
  return plain;
}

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
  EXPECT_EQ(names, (std::vector<std::string>{"File", "Edit", "Search", "View", "Bookmarks", "Settings", "Help"}));
  for (const Menu& menu : menus) {
    ASSERT_FALSE(menu.items.empty()) << menu.caption;
    EXPECT_EQ(menu.items.front().kind, ITEM) << menu.caption << " starts with a separator";
    EXPECT_EQ(menu.items.back().kind, ITEM) << menu.caption << " ends with a separator";
  }
}

// The frame greys the second menu's first two entries while assistance is
// off: they are the two that explain the assistance popups.
TEST(MainMenu, TheSecondMenuStartsWithTheTwoAssistanceEntries) {
  std::vector<Menu> menus = readMenus();
  ASSERT_GE(menus.size(), 2u);
  ASSERT_GE(menus[1].items.size(), 2u);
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
      EXPECT_TRUE(frame || editor || row || howTo) << item.id << " " << item.caption;
      EXPECT_GE(item.id, CMD_FIRST);
      EXPECT_LE(item.id, CMD_LAST);
    }
}

TEST(MainMenu, HoldsEveryCaptionedCommandWithItsCaption) {
  std::vector<Menu> menus = readMenus();
  for (const Captioned& command : captionedCommands) {
    if (command.optional) continue;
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
  std::set<std::string> seen;
  for (const Menu& menu : readMenus())
    for (const Entry& item : menu.items) {
      if (item.kind != ITEM) continue;
      std::string key = std::to_string(item.id) + item.caption;
      EXPECT_TRUE(seen.insert(key).second) << item.caption << " twice";
      if (strncmp(item.caption, "How to", 6) == 0) {
        EXPECT_NE(findHowToText(item.id), nullptr) << item.caption;
      }
    }
}
