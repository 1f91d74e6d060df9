// Every key the built-in help names does what the help says: the help's key
// tables (rows of two blanks, the key, two blanks and what it does) are read
// from the help as the program shows it, and each key is looked up in the
// key table the views use. A key named in the help's prose needs a row.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/commands.h"
#include "app/handoff.h"
#include "app/inputorder.h"
#include "app/keys.h"
#include "settings/config.h"
#include "text/helptext.h"
#include "view/helpbuild.h"

namespace {

bool collect(void* context, const char* line) {
  ((std::vector<std::string>*)context)->push_back(line);
  return true;
}

std::vector<std::string> shownHelpLines(bool linuxMode) {
  uint8_t saved = liveConfig.linuxMode;
  liveConfig.linuxMode = linuxMode ? 1 : 0;
  std::vector<std::string> lines;
  buildHelpLines(getHelpText(), 0, collect, &lines);
  liveConfig.linuxMode = saved;
  return lines;
}

// The key names of the help and the key each stands for.
const std::map<std::string, KeyName> NAMED_KEYS = {
    {"Pause", KEY_NAME_PAUSE},    {"Esc", KEY_NAME_ESCAPE},     {"Tab", KEY_NAME_TAB},         {"Insert", KEY_NAME_INSERT},
    {"Delete", KEY_NAME_DELETE},  {"Home", KEY_NAME_HOME},       {"End", KEY_NAME_END},
    {"PageUp", KEY_NAME_PAGE_UP}, {"PageDown", KEY_NAME_PAGE_DOWN}, {"Up", KEY_NAME_UP},
    {"Down", KEY_NAME_DOWN},      {"Left", KEY_NAME_LEFT},       {"Right", KEY_NAME_RIGHT},
};

const char* const KEY_PATTERN =
    "(?:Shift\\+|Ctrl\\+|Alt\\+)*(?:F1[0-2]|F[1-9]|Esc|Enter|Tab|Backspace|Insert|Delete|Home|End|PageUp|PageDown|"
    "Up|Down|Left|Right|Pause)\\b|(?:Shift\\+|Ctrl\\+|Alt\\+)+[A-Z0-9]\\b";

// The key message a help key name makes: Enter, Backspace and CONTROL
// letters are typed characters, keys with ALT come as ALT key-downs, the
// others as key-downs. False for a name the help's form does not know.
bool keyInputOf(const std::string& name, KeyInput* out) {
  KeyInput in = {KEY_MESSAGE_DOWN, KEY_NAME_OTHER, 0, false, false, false};
  std::string rest = name;
  for (bool more = true; more;) {
    more = false;
    for (const char* modifier : {"Shift+", "Ctrl+", "Alt+"}) {
      if (rest.compare(0, strlen(modifier), modifier) == 0 && rest.size() > strlen(modifier)) {
        bool& flag = modifier[0] == 'S' ? in.shift : modifier[0] == 'C' ? in.ctrl : in.alt;
        flag = true;
        rest = rest.substr(strlen(modifier));
        more = true;
      }
    }
  }
  if (in.alt) in.kind = KEY_MESSAGE_SYS_DOWN;
  if (rest == "Enter" || rest == "Backspace") {
    in.kind = KEY_MESSAGE_CHAR;
    in.code = rest == "Enter" ? 13 : 8;
  } else if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9') {
    if (!in.ctrl && !in.alt) return false;
    in.code = rest[0];   // a key-down of the digit key
  } else if (rest == "Q" && in.ctrl) {
    in.code = 'Q';   // the one CONTROL letter that acts on its key-down
  } else if (rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z') {
    if (!in.ctrl) return false;
    in.kind = KEY_MESSAGE_CHAR;
    in.code = rest[0] - 'A' + 1;
  } else if (rest.size() >= 2 && rest[0] == 'F' && isdigit((unsigned char)rest[1])) {
    int number = atoi(rest.c_str() + 1);
    if (number < 1 || number > 12) return false;
    in.key = (KeyName)(KEY_NAME_F1 + number - 1);
  } else if (NAMED_KEYS.count(rest)) {
    in.key = NAMED_KEYS.at(rest);
  } else {
    return false;
  }
  *out = in;
  return true;
}

// What each key of the help must do in a view of loaded files, and a word
// of what the help's row must say about it.
struct Expected {
  KeyAction action;
  int32_t argument;   // -1: any
  const char* says;
};

const std::map<std::string, Expected> EXPECTED = {
    {"Up", {KA_SCROLL_LINE_UP, -1, "one line up"}},
    {"Down", {KA_SCROLL_LINE_DOWN, -1, "one line down"}},
    {"PageUp", {KA_SCROLL_PAGE_UP, -1, "page up"}},
    {"PageDown", {KA_SCROLL_PAGE_DOWN, -1, "page down"}},
    {"Ctrl+Home", {KA_GOTO_FILE_START, -1, "start of the current file"}},
    {"Ctrl+End", {KA_GOTO_FILE_END, -1, "end of the current file"}},
    {"Ctrl+PageUp", {KA_GOTO_FILE_START, -1, "start of the current file"}},
    {"Ctrl+PageDown", {KA_GOTO_NEXT_FILE, -1, "next file"}},
    {"Ctrl+Shift+Home", {KA_TOP_LINE_FIRST, -1, "first line of all texts"}},
    {"Ctrl+Shift+End", {KA_TOP_LINE_LAST, -1, "last lines of all texts"}},
    {"Shift+Left", {KA_SHIFT_LEFT, -1, "to the left"}},
    {"Shift+Right", {KA_SHIFT_RIGHT, -1, "to the right"}},
    {"Enter", {KA_RETURN, -1, "first column"}},
    {"F3", {KA_NEXT_HIT, -1, "next match"}},
    {"Shift+F3", {KA_PREVIOUS_HIT, -1, "previous match"}},
    {"Ctrl+Down", {KA_NEXT_HIT, -1, "next match"}},
    {"Ctrl+Up", {KA_PREVIOUS_HIT, -1, "previous match"}},
    {"Insert", {KA_CLEAR_MASK, -1, "empties the mask"}},
    {"Backspace", {KA_TYPE_CHARACTER, 8, "before the mask cursor"}},
    {"Delete", {KA_MASK_DELETE, -1, "at the mask cursor"}},
    {"Home", {KA_MASK_CURSOR_HOME, -1, "start of the mask"}},
    {"End", {KA_MASK_CURSOR_END, -1, "end of the mask"}},
    {"Left", {KA_MASK_CURSOR_LEFT, -1, "one character left"}},
    {"Right", {KA_MASK_CURSOR_RIGHT, -1, "one character right"}},
    {"Tab", {KA_SWITCH_MASK_FIELD, -1, "path mask"}},
    {"Ctrl+M", {KA_CLEAR_PATH_MASK, -1, "empties the path mask"}},
    {"Ctrl+U", {KA_PATH_MASK_UP, -1, "cuts the path mask"}},
    {"F7", {KA_TOGGLE_CASE, -1, "case-sensitive"}},
    {"Ctrl+F7", {KA_TOGGLE_SYNTAX, -1, "syntax colouring"}},
    {"Ctrl+P", {KA_SEARCH_DELAY_CYCLE, -1, "delay"}},
    {"F4", {KA_TOGGLE_FILTER_VIEW, -1, "filtered view"}},
    {"Ctrl+A", {KA_TOGGLE_FILTER_VIEW, -1, "filtered view"}},
    {"F6", {KA_TOGGLE_FILE_LIST, -1, "list of files"}},
    {"F1", {KA_MAXIMIZE_VIEW, -1, "maximizes the current view"}},
    {"Ctrl+J", {KA_TOGGLE_MAIN_FONT, -1, "text fonts"}},
    {"Ctrl+W", {KA_WRAP, -1, "wraps"}},
    {"Ctrl+Tab", {KA_COMMAND, CMD_TAB_SIZE_CYCLE, "TAB size"}},
    {"Ctrl+O", {KA_OPEN_OR_APPEND, -1, "folder or a file"}},
    {"Ctrl+Shift+O", {KA_OPEN_OR_APPEND, -1, "a file"}},
    {"F5", {KA_RELOAD_SCAN, -1, "changed on disk"}},
    {"Ctrl+L", {KA_RELOAD_CURRENT_FILE, -1, "current file"}},
    {"Ctrl+Z", {KA_UNDO, -1, "back in the position history"}},
    {"Ctrl+Y", {KA_REDO, -1, "forward in the position history"}},
    {"Ctrl+C", {KA_COPY_VIEW_TEXT, 0, "text on the screen"}},
    {"Ctrl+Insert", {KA_COPY_VIEW_TEXT, 0, "text on the screen"}},
    {"Ctrl+Shift+C", {KA_COPY_VIEW_TEXT, 1, "whole current file"}},
    {"F9", {KA_HAND_OFF, HAND_OFF_TO_NOTEPAD, "Notepad"}},
    {"Alt+F10", {KA_HAND_OFF, HAND_OFF_TO_ASSOCIATED, "program registered"}},
    {"F11", {KA_HAND_OFF, HAND_OFF_TO_FOLDER, "folder of the current file"}},
    {"Ctrl+E", {KA_RESUME_OR_EXTERNAL_EDITOR, -1, "external editor"}},
    {"Esc", {KA_ESCAPE_PRESSED, -1, "ends the program"}},
    {"Shift+Esc", {KA_ESCAPE_PRESSED, -1, "ends the program"}},
    {"Ctrl+F", {KA_OPEN_FIND_DIALOG, -1, "Find dialog"}},
    {"Ctrl+H", {KA_OPEN_HIGHLIGHT_DIALOG, -1, "highlight dialog"}},
    // The mode switches and the paste.
    {"Shift+Insert", {KA_PASTE, -1, "pastes"}},
    {"Ctrl+V", {KA_PASTE, -1, "pastes"}},
    {"Shift+F4", {KA_TOGGLE_WORD_SEQUENCE, -1, "word order"}},
    {"Ctrl+F4", {KA_TOGGLE_OPERATORS, -1, "operators"}},
    {"Ctrl+Shift+A", {KA_TOGGLE_AUTO_FILTER, -1, "automatic filtered view"}},
    {"Ctrl+T", {KA_TOGGLE_SHOW_BLANKS, -1, "blanks and TABs"}},
    {"Ctrl+K", {KA_TOGGLE_GRAY_EXCLUDED, -1, "greys"}},
    {"F12", {KA_MINIMIZE_ALL, -1, "minimizes"}},
    {"F2", {KA_HORIZONTAL_LAYOUT, -1, "side by side"}},
    {"Shift+F2", {KA_CYCLE_RESULT_FOCUS, -1, "focus line"}},
    {"Ctrl+F5", {KA_RELOAD_CURRENT_FILE, -1, "current file"}},
    {"Ctrl+Shift+L", {KA_TOGGLE_AUTO_RELOAD, -1, "automatic reload"}},
    {"Ctrl+D", {KA_TOGGLE_FILENAMES, -1, "file names in the filtered view"}},
    {"Ctrl+Shift+H", {KA_COMMAND, CMD_RESULT_LINE_HIGHLIGHT, "whole line of each match"}},
    {"Ctrl+N", {KA_TOGGLE_SUBFILE_MASK, -1, "path mask to the current file"}},
    {"Pause", {KA_CYCLE_FIND_MASK_RESET, -1, "automatic reset of the search mask"}},
    {"Shift+Backspace", {KA_TYPE_CHARACTER, 8, "empties the mask"}},
    {"Ctrl+Shift+F", {KA_OPEN_FIND_DIALOG, -1, "Find dialog"}},
    {"Ctrl+Shift+Z", {KA_REDO, -1, "forward in the position history"}},
    {"Ctrl+S", {KA_SAVE, -1, "saves the bookmarks"}},
    {"Ctrl+Q", {KA_TOGGLE_BOOKMARK_PANE, -1, "bookmark list"}},
    {"Ctrl+1", {KA_OPEN_BOOKMARK_SET, 1, "bookmark set 1"}},
    {"Ctrl+2", {KA_OPEN_BOOKMARK_SET, 2, "bookmark set 2"}},
    {"Ctrl+3", {KA_OPEN_BOOKMARK_SET, 3, "bookmark set 3"}},
    {"Ctrl+4", {KA_OPEN_BOOKMARK_SET, 4, "bookmark set 4"}},
    {"Ctrl+5", {KA_OPEN_BOOKMARK_SET, 5, "bookmark set 5"}},
    {"Ctrl+6", {KA_OPEN_BOOKMARK_SET, 6, "bookmark set 6"}},
    {"Ctrl+7", {KA_OPEN_BOOKMARK_SET, 7, "bookmark set 7"}},
    {"Ctrl+8", {KA_OPEN_BOOKMARK_SET, 8, "bookmark set 8"}},
    {"Ctrl+9", {KA_OPEN_BOOKMARK_SET, 9, "bookmark set 9"}},
    {"Ctrl+X", {KA_JUMP_OR_OTHER_VIEW, -1, "file reference under the mouse"}},
};

// The rows of the section "Keys while editing": what the view's key table
// does with them while the view edits, or KA_NONE where the editor takes the
// typed character first.
const char* const EDITING_SECTION = "[Keys while editing]";
const std::map<std::string, Expected> EXPECTED_EDITING = {
    {"Ctrl+S", {KA_SAVE, -1, "goes on editing"}},
    {"Ctrl+E", {KA_SAVE_AND_END_EDIT, -1, "ends editing"}},
    {"Ctrl+Y", {KA_REDO, -1, "position history"}},
    {"Ctrl+Z", {KA_NONE, -1, "undoes the last change"}},
    {"Ctrl+Shift+Z", {KA_NONE, -1, "undoes the last change"}},
    {"Ctrl+C", {KA_NONE, -1, "copies the selection"}},
    {"Ctrl+V", {KA_NONE, -1, "pastes"}},
    {"Ctrl+R", {KA_NONE, -1, "repeats the last edit"}},
};

// A view of loaded files with the settings as they come: the path row
// shown, CONTROL+cursor jumping to matches, CONTROL+F for the Find dialog.
KeyContext defaultContext() {
  KeyContext cx = {};
  cx.fileRecords = true;
  cx.jumpByCtrlCursor = true;
  cx.pathRowShown = true;
  return cx;
}

// The help's key rows, the view's and those of the editing section apart,
// and every key its other lines name.
struct HelpKeys {
  std::map<std::string, std::string> rows;          // key -> what the row says
  std::map<std::string, std::string> editingRows;   // of the section "Keys while editing"
  std::vector<std::pair<std::string, std::string>> mentions;   // key, line
};

HelpKeys readHelpKeys(const std::vector<std::string>& lines) {
  const std::regex row("^  ((?:Shift\\+|Ctrl\\+|Alt\\+)*[A-Za-z0-9]+)  +(\\S.*)$");
  const std::regex key(KEY_PATTERN);
  HelpKeys keys;
  bool editing = false;
  for (const std::string& line : lines) {
    if (line.rfind("[", 0) == 0) editing = line.rfind(EDITING_SECTION, 0) == 0;
    std::smatch m;
    if (std::regex_match(line, m, row)) {
      (editing ? keys.editingRows : keys.rows)[m[1]] = m[2];
      continue;
    }
    for (std::sregex_iterator it(line.begin(), line.end(), key), end; it != end; ++it)
      keys.mentions.push_back({it->str(), line});
  }
  return keys;
}

void expectRowsDoWhatTheySay(const std::map<std::string, std::string>& rows,
                             const std::map<std::string, Expected>& expectations, const KeyContext& cx) {
  for (const auto& entry : rows) {
    const std::string& name = entry.first;
    KeyInput in;
    ASSERT_TRUE(keyInputOf(name, &in)) << "not a key of the help's form: " << name;
    auto expected = expectations.find(name);
    ASSERT_NE(expected, expectations.end()) << "the help names a key this test does not know: " << name;
    if (expected->second.action == KA_NONE) {
      // The editor takes the typed character before the view's key table.
      EXPECT_EQ(in.kind, KEY_MESSAGE_CHAR) << name;
      EXPECT_TRUE(charGoesToEditor((uint32_t)in.code)) << name;
    } else {
      KeyDecision d = mapKey(in, cx);
      EXPECT_EQ(d.action, expected->second.action) << name;
      if (expected->second.argument >= 0) {
        EXPECT_EQ(d.argument, expected->second.argument) << name;
      }
      if (cx.editing && in.kind == KEY_MESSAGE_CHAR) {
        EXPECT_FALSE(charGoesToEditor((uint32_t)in.code)) << name << " goes to the editor first";
      }
    }
    EXPECT_NE(entry.second.find(expected->second.says), std::string::npos)
        << name << ": the row says \"" << entry.second << "\", not \"" << expected->second.says << "\"";
  }
}

// The keys the button tips name ("(CTRL+SHIFT+L)", "INSERT key") in the
// help's form ("Ctrl+Shift+L", "Insert").
std::vector<std::string> tooltipKeys() {
  std::ifstream in(VELM_TOOLTIP_SOURCE, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  std::string source = content.str();
  const std::regex literal("\"((?:[^\"\\\\]|\\\\.)*)\"");
  const std::regex key("\\b((?:(?:CTRL|CONTROL|SHIFT|ALT|Ctrl|Shift|Alt)\\+)*)(F1[0-2]|F[1-9]|ESC|INSERT|PAUSE|ENTER|"
                       "BACKSPACE)\\b|\\b((?:(?:CTRL|CONTROL|SHIFT|ALT|Ctrl|Shift|Alt)\\+)+)([A-Z0-9])\\b");
  const std::map<std::string, std::string> names = {{"ESC", "Esc"}, {"INSERT", "Insert"}, {"PAUSE", "Pause"},
                                                    {"ENTER", "Enter"}, {"BACKSPACE", "Backspace"}};
  std::vector<std::string> keys;
  for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
    std::string text = (*it)[1];
    for (std::sregex_iterator k(text.begin(), text.end(), key), kend; k != kend; ++k) {
      std::string modifiers = (*k)[1].matched ? (*k)[1].str() : (*k)[3].str();
      std::string name = (*k)[2].matched ? (*k)[2].str() : (*k)[4].str();
      std::string form;
      for (const char* modifier : {"ALT", "CTRL", "SHIFT"}) {
        std::string upper = modifiers;
        for (char& c : upper) c = (char)toupper((unsigned char)c);
        size_t at = std::string(modifier) == "CTRL" ? upper.find("CONTROL+") : std::string::npos;
        if (upper.find(std::string(modifier) + "+") != std::string::npos || at != std::string::npos)
          form += std::string(modifier) == "ALT" ? "Alt+" : std::string(modifier) == "CTRL" ? "Ctrl+" : "Shift+";
      }
      keys.push_back(form + (names.count(name) ? names.at(name) : name));
    }
  }
  return keys;
}

}  // namespace

TEST(HelpKeys, EveryKeyTheHelpNamesDoesWhatItsRowSays) {
  for (bool linuxMode : {false, true}) {
    HelpKeys keys = readHelpKeys(shownHelpLines(linuxMode));
    ASSERT_GT(keys.rows.size(), 40u);
    ASSERT_GT(keys.editingRows.size(), 5u);
    expectRowsDoWhatTheySay(keys.rows, EXPECTED, defaultContext());
    KeyContext editing = defaultContext();
    editing.editing = true;
    expectRowsDoWhatTheySay(keys.editingRows, EXPECTED_EDITING, editing);
    for (const auto& mention : keys.mentions) {
      EXPECT_TRUE(keys.rows.count(mention.first) || keys.editingRows.count(mention.first))
          << "key without a row: " << mention.first << " in \"" << mention.second << "\"";
    }
  }
}

TEST(HelpKeys, EveryKeyAButtonTipNamesHasItsRowInTheHelp) {
  HelpKeys keys = readHelpKeys(shownHelpLines(false));
  std::vector<std::string> tips = tooltipKeys();
  ASSERT_GT(tips.size(), 20u);   // the tips' source was read
  for (const std::string& key : tips) {
    EXPECT_TRUE(keys.rows.count(key)) << "a button tip names " << key << ", the help's key table does not";
  }
}

// The help's key form: names become the key messages a view receives.
TEST(HelpKeys, TheKeyFormMapsNamesToKeyMessages) {
  KeyInput in;
  ASSERT_TRUE(keyInputOf("Ctrl+Shift+C", &in));
  EXPECT_EQ(in.kind, KEY_MESSAGE_CHAR);
  EXPECT_EQ(in.code, 3);
  EXPECT_TRUE(in.ctrl && in.shift && !in.alt);
  ASSERT_TRUE(keyInputOf("Alt+F10", &in));
  EXPECT_EQ(in.kind, KEY_MESSAGE_SYS_DOWN);
  EXPECT_EQ(in.key, KEY_NAME_F10);
  ASSERT_TRUE(keyInputOf("PageDown", &in));
  EXPECT_EQ(in.key, KEY_NAME_PAGE_DOWN);
  EXPECT_FALSE(keyInputOf("F13", &in));
  EXPECT_FALSE(keyInputOf("Q", &in));
  EXPECT_FALSE(keyInputOf("Wheel", &in));
}
