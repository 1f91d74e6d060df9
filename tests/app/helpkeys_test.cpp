// Every key the built-in help names does what the help says: the help's key
// tables (rows of two blanks, the key, two blanks and what it does) are read
// from the help as the program shows it, and each key is looked up in the
// key table the views use. A key named in the help's prose needs a row.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/handoff.h"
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
    {"Esc", KEY_NAME_ESCAPE},     {"Tab", KEY_NAME_TAB},         {"Insert", KEY_NAME_INSERT},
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

}  // namespace

TEST(HelpKeys, EveryKeyTheHelpNamesDoesWhatItsRowSays) {
  const std::regex row("^  ((?:Shift\\+|Ctrl\\+|Alt\\+)*[A-Za-z0-9]+)  +(\\S.*)$");
  const std::regex key(KEY_PATTERN);
  for (bool linuxMode : {false, true}) {
    std::vector<std::string> lines = shownHelpLines(linuxMode);
    ASSERT_GT(lines.size(), 100u);
    std::map<std::string, std::string> rows;
    std::vector<std::pair<std::string, std::string>> mentions;   // key, line
    for (const std::string& line : lines) {
      std::smatch m;
      if (std::regex_match(line, m, row)) {
        rows[m[1]] = m[2];
        continue;
      }
      for (std::sregex_iterator it(line.begin(), line.end(), key), end; it != end; ++it)
        mentions.push_back({it->str(), line});
    }
    ASSERT_GT(rows.size(), 40u);

    KeyContext cx = defaultContext();
    for (const auto& entry : rows) {
      const std::string& name = entry.first;
      KeyInput in;
      ASSERT_TRUE(keyInputOf(name, &in)) << "not a key of the help's form: " << name;
      auto expected = EXPECTED.find(name);
      ASSERT_NE(expected, EXPECTED.end()) << "the help names a key this test does not know: " << name;
      KeyDecision d = mapKey(in, cx);
      EXPECT_EQ(d.action, expected->second.action) << name;
      if (expected->second.argument >= 0) {
        EXPECT_EQ(d.argument, expected->second.argument) << name;
      }
      EXPECT_NE(entry.second.find(expected->second.says), std::string::npos)
          << name << ": the row says \"" << entry.second << "\", not \"" << expected->second.says << "\"";
    }
    for (const auto& mention : mentions) {
      EXPECT_TRUE(rows.count(mention.first)) << "key without a row: " << mention.first << " in \"" << mention.second
                                             << "\"";
    }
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
