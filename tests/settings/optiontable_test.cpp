// The option table: its rows, buffers, defaults, typed access with its error
// reports, and the named accessors.
#include <cstring>
#include <set>
#include <string>

#include "lib/result.h"
#include "settings/optiontable_fixture.h"
#include "support/fixtures.h"

namespace {

// Pins the option table in three layers: the fixed contents of the rows, the buffers and values
// that init and resetToDefaults give them, and access through vlConfig. The fixture runs init and
// then resetToDefaults before each test and empties the log and the list of touched keys, so tests
// start from defaults. Refused calls usually give a neutral value or RESULT_REPORTED and leave a
// log line, which is why many checks come in pairs of result and newestLogLine(). The expected
// rows below are written out by hand, so a change to the table has to be repeated here.
struct KeyedRow {
  int32_t id;
  const char* key;
  int32_t type;
  const char* initial;   // bools: "1" or "0"; strings: the initial text
  const char* label;
};

const int32_t B = OPTION_BOOL;
const int32_t S = OPTION_STRING;

// A null initial marks a string row whose starting text is not checked, as with the font names.
// Labels are compared for bools only, because the text of a string row is its starting content.
// The list must have exactly OPTION_KEYED_ROWS entries, so a new stored option needs a line here
// too.
const KeyedRow keyedRows[] = {
    {122, "addbmbottom", B, "0", "always add bookmarks at bottom of list"},
    {OPT_USE_FILE_MASK, "usefilemask", B, "0", "load only from filenames containing: (for example: .java .cpp .txt !.bak)"},
    {OPT_FILE_MASK, "filemask", S, ".cpp .hpp .txt", ""},
    {OPT_USE_DIR_MASK, "usedirmask", B, "0", "sub directory filter: (for example: !\\tmp !\\save to exclude tmp and save dirs)"},
    {OPT_DIR_MASK, "dirmask", S, "!\\tmp", ""},
    {144, "startuploadfilter", B, "0", "apply above filters when loading a folder on startup"},
    {OPT_AUTO_RELOAD, "autoreload", B, "0", "auto reload contents of changed files"},
    {OPT_LIMIT_AUTO_RELOAD, "limitautoreload", B, "0", "limit auto reload to top level folders: (blank separated, case insensitive)"},
    {OPT_AUTO_RELOAD_MASK, "autoreloadmask", S, "mywork\\core mywork\\gui", ""},
    {OPT_RELOAD_DELAY_ON_SIZE, "reloaddelayonsize", B, "0", "delay auto reload of files larger than"},
    {OPT_RELOAD_DELAY_SIZE_MB, "reloaddelaysizemb", S, "0", ""},
    {OPT_LOAD_SUB, "loadsub", B, "1", "include subdirectory contents"},
    {OPT_LOAD_HIDDEN, "loadhidden", B, "0", "include hidden and system files"},
    {OPT_LOAD_ZIPS, "loadzips", B, "0", "include .zip .jar .tgz .bz2 contents"},
    {OPT_LOAD_BINARIES, "loadbin", B, "0", "load text from binary files"},
    {156, "loadutf", B, "0", "load text from wide character files"},
    {157, "appenddragdrop", B, "0", "append on drag+drop from explorer"},
    {OPT_MAIN_FONT, "mainfont", S, nullptr, ""},
    {OPT_USE_MAIN_FONT_2, "usemainfont2", B, "0", ""},
    {181, "mainfont2", S, nullptr, ""},
    {190, "bookfont", S, nullptr, ""},
    {OPT_USE_BOOK_FONT_2, "usebookfont2", B, "0", ""},
    {199, "bookfont2", S, nullptr, ""},
    {208, "menufont", S, nullptr, ""},
    {OPT_AUTO_FILTER, "autofilter", B, "1", "AutoFilter mode"},
    {OPT_CASE_SEARCH, "casesearch", B, "0", "case sensitive search"},
    {OPT_SEARCH_SEQUENCE, "searchseq", B, "1", "sequence sensitive search"},
    {OPT_MARK_CASE, "markcase", B, "0", "case sensitive word highlights"},
    {OPT_ACCENT_SEARCH, "accentsearch", B, "1", "accent sensitive search"},
    {OPT_ALLOW_OPERATORS, "allowops", B, "1", "AND OR NOT search operators"},
    {OPT_PUNCT_SEARCH, "punctsearch", B, "1", "punctuation sensitive search"},
    {OPT_ONE_CLICK_SEARCH, "oneclicksearch", B, "0", "one click search"},
    {OPT_HIGHLIGHT_RESULT_LINE, "highresultline", B, "0", "highlight whole search result line"},
    {OPT_MARK_EXCLUDED, "markexcluded", B, "0", "gray out excluded text files"},
    {OPT_ONE_CLICK_EDIT, "oneclickedit", B, "0", "edit text by single left click"},
    {234, "doubleclicksave", B, "0", "save and stop edit by double click"},
    {OPT_HIGHLIGHT_EDIT_RESULTS, "hieditres", B, "1", "highlight global search result hits"},
    {236, "autoinsert", B, "0", "auto insert quick copied text"},
    {237, "blanktabs", B, "0", "always insert blanks on TAB key"},
    {238, "autoindent", B, "0", "auto indent cursor on ENTER"},
    {239, "freecursor", B, "0", "allow cursor positioning beyond line end"},
    {241, "runeditor", S, "notepad \"$absfile\"", ""},
    {243, "popupexteditor", B, "0", "edit from popup menu should use external text editor"},
    {248, "saveConfigOnExit", B, "1", "save configuration file on program exit"},
    {249, "saveConfigOnCtrlS", B, "1", "save coniguration file on CONTROL+S"},
    {OPT_ASSIST, "assist", B, "1", "enable assistance mode"},
    {OPT_SCROLL_ALL, "scrollall", B, "1", "scrollbars in vertical tiling"},
    {252, "esccloseapp", B, "1", "exit on Escape in single view"},
    {253, "appexitask", B, "0", "ask before exit"},
    {OPT_TEXT_OVER_BOOK, "textoverbook", B, "0", "allow text overlapping bookmarks"},
    {255, "bookmarktabsize", B, "1", "bookmarks may change tab size"},
    {256, "autosuggest", B, "1", "autosuggest active from start"},
    {257, "savesuggest", B, "1", "save favourite search terms in a file"},
    {OPT_GLOBAL_DICT, "globaldict", B, "0", "create global word dictionary"},
    {259, "snapautoreload", B, "0", "load changes after Snapfile load"},
    {OPT_ONE_CLICK_RESIZE, "oneclickresize", B, "1", "change window size by border clicks"},
    {261, "loadrelnames", B, "1", "relative filenames where possible"},
    {OPT_DISPLAY_CACHE, "displaycache", B, "1", "display cache for fast scrolling"},
    {263, "invertsurf", B, "0", "invert text surf direction"},
    {OPT_LOCAL_HIGHLIGHT, "localhighlight", B, "0", "local word highlights"},
    {OPT_SHOW_SPEED, "showspeed", B, "1", "show speed infos"},
    {OPT_SHOW_MILES, "showmiles", B, "0", "in miles"},
    {267, "clipLoadTop", B, "0", "on clip load jump to top"},
    {268, "clipLoadBottom", B, "0", "jump to bottom"},
    {269, "clipAppendUseSeparator", B, "0", "add separator on append"},
    {OPT_ENABLE_MOUSE_BOOK_DELAY, "enableMouseBookDelay", B, "0", "delay search while mouse is within bookmark area"},
    {OPT_ENABLE_CLIP_AUTOMATION, "enableClipAutomation", B, "0", "enable clipboard automation (experimental, unsupported)"},
    {OPT_HISTORY_STEPS, "historymaxsteps", S, "15", ""},
    {276, "trimoncopy", B, "1", "trim text on copy"},
    {277, "trimkeepfirst", B, "1", "keep 1st blank"},
    {OPT_LOAD_SHOW, "loadshow", B, "0", "show text on load"},
    {OPT_LOAD_SHOW_FULL, "loadshowfull", B, "0", "full area"},
};

// Expected values for rows with an empty key, which are not stored. A length of 0 means the row
// has no buffer, as with captions and the bool 244.
struct ControlRow {
  int32_t id;
  int32_t type;
  int32_t length;
  const char* text;
};

const int32_t C = OPTION_CAPTION;
const int32_t N = OPTION_BUTTON;

const ControlRow controlRows[] = {
    {ROW_CONFIG_PAGE_TAB, N, 100, "config"}, {102, N, 100, "workspace"}, {103, N, 100, "fonts"},
    {104, N, 100, "search, edit"}, {105, N, 100, "general"},
    {ROW_CONFIG_CAPTION, C, 0, "configuration file"}, {OPT_CONFIG_PATH_LABEL, S, 100, "current path:"},
    {OPT_CONFIG_PATH, S, 512, ""},
    {OPT_CONFIG_EDIT, N, 100, "edit"}, {110, N, 100, "reload"}, {111, N, 100, "load from ..."},
    {112, N, 100, "create to ..."}, {113, C, 0, "bookmarks"}, {114, S, 100, "current path:"},
    {OPT_BOOKMARK_PATH, S, 512, ""}, {116, N, 100, "load from ..."}, {117, N, 100, "save to ..."},
    {118, N, 100, "clear"}, {119, N, 100, "recent errors"},
    {120, N, 100, "copy bookmarks to clipboard"}, {121, N, 100, "import bookmarks from clipboard"},
    {123, C, 0, "Register Velmora View in Windows Explorer"},
    {OPT_REGISTER_EXPLORER, B, 100, "add popup menu entry to folders, and register file extensions:"},
    {ROW_REGISTER_FIELD, S, 100, ""}, {OPT_REGISTER_ALL, B, 100, "all"}, {OPT_REGISTER_ZIP, B, 100, ".zip"},
    {OPT_REGISTER_JAR, B, 100, ".jar/ear/war/aar"}, {OPT_REGISTER_TAR, B, 100, ".tar/gz/bz2"},
    {OPT_REGISTER_XPI, B, 100, ".xpi"}, {131, S, 512, ""},
    {132, N, 100, "create desktop icon"},
    {135, C, 0, "workspace"}, {136, S, 100, "current path:"}, {OPT_WORKSPACE_PATH, S, 512, ""},
    {139, S, 100, ""}, {142, S, 100, ""}, {147, S, 100, ""}, {151, S, 100, "mb"},
    {158, N, 100, "reload workspace with new settings"},
    {161, C, 0, "font selection"}, {164, S, 100, "name"}, {ROW_FONT_HEAD_ARRAY, OPTION_INT_ARRAY, 8, ""},
    {167, S, 100, "line spacing"},
    {OPT_USE_MAIN_FONT_1, B, 100, ""}, {171, S, 100, "main font 1:"},
    {ROW_MAIN_FONT_RECORD, OPTION_INT_ARRAY, 8, ""},
    {174, N, 100, "change"}, {ROW_MAIN_FONT_SPACING, OPTION_INT, 100, ""}, {176, N, 100, "-"}, {177, N, 100, "+"},
    {180, S, 100, "main font 2:"}, {182, OPTION_INT_ARRAY, 8, ""}, {183, N, 100, "change"},
    {184, OPTION_INT, 100, ""}, {185, N, 100, "-"}, {186, N, 100, "+"},
    {OPT_USE_BOOK_FONT_1, B, 100, ""}, {189, S, 100, "book font 1:"}, {191, OPTION_INT_ARRAY, 8, ""},
    {192, N, 100, "change"}, {ROW_BOOK_FONT_SPACING, OPTION_INT, 100, ""}, {194, N, 100, "-"}, {195, N, 100, "+"},
    {198, S, 100, "book font 2:"}, {200, OPTION_INT_ARRAY, 8, ""}, {201, N, 100, "change"},
    {202, OPTION_INT, 100, ""}, {203, N, 100, "-"}, {204, N, 100, "+"},
    {207, S, 100, "menu font:"}, {ROW_MENU_FONT_RECORD, OPTION_INT_ARRAY, 8, ""}, {210, N, 100, "change"},
    {217, N, 100, "reset to defaults"},
    {221, C, 0, "whenever a new view is created, activate ..."}, {232, C, 0, "text editor settings"},
    {240, C, 0, "external text editor command"}, {242, N, 100, "select"}, {244, B, 0, ""},
    {247, C, 0, "general settings"}, {272, S, 100, ""},
    {273, S, 100, "back/forward history stores up to"}, {275, S, 100, "steps"},
    {280, N, 100, "Check for updates (Website)"},
};

// The limits are the last ids of the pages, so 134 is still on page 1 and 135 opens page 2. Page 0
// holds just the five tab buttons, 101 to 105. From page 1 on, a limit is also the id of that
// page's information field, so a row added to a page moves both.
int32_t pageOf(int32_t id) {
  if (id <= 105) return 0;
  if (id <= 134) return 1;
  if (id <= 160) return 2;
  if (id <= 220) return 3;
  if (id <= 246) return 4;
  return 5;
}

}  // namespace

// ---- the table --------------------------------------------------------------

TEST_F(OptionTableTest, RowsAreInIdOrderOnTheirPagesAndKeyedRowsAreStored) {
  std::set<std::string> keys;
  int32_t keyed = 0;
  for (int32_t i = 0; i < OPTION_ROW_COUNT; i++) {
    const OptionRow& row = optionRows[i];
    SCOPED_TRACE(row.id);
    // Ids without gaps let a row be found by subtraction, as most tests here do: id 145 is at 145
    // - 101 = 44. A missing or swapped row would make such lookups hit a wrong row.
    EXPECT_EQ(row.id, OPTION_FIRST_ID + i);
    EXPECT_EQ(row.page, pageOf(row.id));
    ASSERT_NE(row.key, nullptr);
    ASSERT_NE(row.text, nullptr);
    ASSERT_NE(row.help, nullptr);
    ASSERT_NE(row.defaultText, nullptr);
    // The stored flag and the key must agree in both directions: a key without the flag fails
    // here, and so does the flag without a key.
    EXPECT_EQ((row.flags & OPTION_STORED) != 0, row.key[0] != '\0');
    // Holds only after init has run, which SetUp has done: rows with a length have a buffer by
    // then, and rows of length 0 keep a null pointer.
    EXPECT_EQ(row.buffer == nullptr, row.length == 0);
    if (row.key[0]) {
      keyed++;
      // Keys are compared in lower case, so two keys that differ only in case count as duplicates.
      // The cast to unsigned char is needed because tolower is undefined for negative values other
      // than EOF.
      std::string lower = row.key;
      for (char& c : lower) c = (char)tolower((unsigned char)c);
      EXPECT_TRUE(keys.insert(lower).second) << "duplicate key " << row.key;
    }
    if (row.type == OPTION_STRING) {
      EXPECT_TRUE(row.length == 100 || row.length == 512 || row.length == 2048);
    }
    if (row.type == OPTION_INT_ARRAY) {
      EXPECT_EQ(row.length, 8);
    }
    if (row.type == OPTION_CAPTION) {
      EXPECT_EQ(row.length, 0);
    }
    if (row.type == OPTION_BOOL) {
      EXPECT_TRUE(!strcmp(row.defaultText, "0") || !strcmp(row.defaultText, "1"));
    }
  }
  // Ids run from 101 to 282, and 282 - 101 + 1 = 182.
  EXPECT_EQ(OPTION_ROW_COUNT, 182);
  EXPECT_EQ(keyed, OPTION_KEYED_ROWS);
}

TEST_F(OptionTableTest, EveryPageEndsWithAnInformationField) {
  for (int32_t info : {134, 160, 220, 246, OPTION_LAST_ID}) {
    // The caption sits directly before its field, hence the extra - 1: for field 134 it is id 133
    // at index 32.
    const OptionRow& caption = optionRows[info - 1 - OPTION_FIRST_ID];
    const OptionRow& field = optionRows[info - OPTION_FIRST_ID];
    EXPECT_EQ(caption.type, OPTION_CAPTION);
    EXPECT_STREQ(caption.text, "additional infos");
    EXPECT_EQ(field.type, OPTION_STRING);
    EXPECT_TRUE(field.flags & OPTION_INFO) << info;
  }
  // Counts over the whole table, so an information flag on a row outside the five fields would
  // show up as well.
  int32_t infoRows = 0;
  for (const OptionRow& row : optionRows)
    if (row.flags & OPTION_INFO) infoRows++;
  EXPECT_EQ(infoRows, 5);
}

TEST_F(OptionTableTest, KeyedRowsHaveTheirKeysTypesDefaultsAndLabels) {
  // Without this the loop would miss a keyed row that the list lacks, since it visits just the
  // rows that are listed.
  ASSERT_EQ(sizeof(keyedRows) / sizeof(keyedRows[0]), (size_t)OPTION_KEYED_ROWS);
  for (const KeyedRow& k : keyedRows) {
    const OptionRow& row = optionRows[k.id - OPTION_FIRST_ID];
    SCOPED_TRACE(k.key);
    EXPECT_STREQ(row.key, k.key);
    EXPECT_EQ(row.type, k.type);
    EXPECT_TRUE(row.flags & OPTION_STORED);
    EXPECT_FALSE(row.flags & OPTION_DISABLED);
    EXPECT_NE(row.help[0], '\0');
    if (k.type == OPTION_BOOL) {
      EXPECT_STREQ(row.text, k.label);
      EXPECT_STREQ(row.defaultText, k.initial);
      // The digit becomes a number by subtracting '0', so "1" gives 1. The default must agree in
      // three places: the text, the number and the value that SetUp's reset has put into the row.
      EXPECT_EQ(row.defaultValue, k.initial[0] - '0');
      EXPECT_EQ(vlConfig.getFlag(k.id), k.initial[0] - '0');
    } else if (k.initial) {
      // For a string row the text member is the starting content, so it and the buffer filled by
      // init must both match.
      EXPECT_STREQ(row.text, k.initial);
      EXPECT_STREQ(vlConfig.getString(k.id), k.initial);
    }
  }
  // These two bools have no buffer at all, yet getFlag gives 1 for them above, so the value of a
  // bool does not live in the buffer.
  EXPECT_EQ(optionRows[248 - OPTION_FIRST_ID].length, 0);
  EXPECT_EQ(optionRows[249 - OPTION_FIRST_ID].length, 0);
  EXPECT_EQ(optionRows[OPT_AUTO_RELOAD_MASK - OPTION_FIRST_ID].length, 2048);
  for (int32_t id : {OPT_FILE_MASK, OPT_DIR_MASK, OPT_RELOAD_DELAY_SIZE_MB, 241, OPT_HISTORY_STEPS})
    EXPECT_EQ(optionRows[id - OPTION_FIRST_ID].length, 512);
}

TEST_F(OptionTableTest, ControlRowsHaveTheirTypesLengthsAndTexts) {
  for (const ControlRow& c : controlRows) {
    const OptionRow& row = optionRows[c.id - OPTION_FIRST_ID];
    SCOPED_TRACE(c.id);
    EXPECT_EQ(row.type, c.type);
    EXPECT_EQ(row.length, c.length);
    EXPECT_STREQ(row.text, c.text);
    EXPECT_STREQ(row.key, "");
  }
  // 164, 165 and 167 are skipped because controlRows already pins them, and 165 is an int array,
  // not a string. For the others just the type is fixed, so their texts may change freely.
  for (int32_t id = 162; id <= 169; id++)   // the column heads and their spares
    if (id != 164 && id != 165 && id != 167) {
      EXPECT_EQ(optionRows[id - OPTION_FIRST_ID].type, OPTION_STRING);
    }
  for (int32_t id : {178, 187, 196, 205, 206, ROW_SPARE, 212, 213, 214, 215, 216, 218})
    EXPECT_EQ(optionRows[id - OPTION_FIRST_ID].type, OPTION_STRING) << id;
}

TEST_F(OptionTableTest, IntRowsDefaultToZeroExceptTheFirstBookFontSpacing) {
  for (const OptionRow& row : optionRows) {
    // The default is kept twice, as a number and as text, and both must say the same: -1 and "-1"
    // for row 193, 0 and "0" for the other int rows.
    if (row.type != OPTION_INT) continue;
    EXPECT_EQ(row.defaultValue, row.id == 193 ? -1 : 0) << row.id;
    EXPECT_STREQ(row.defaultText, row.id == 193 ? "-1" : "0") << row.id;
  }
}

// ---- buffers and defaults ------------------------------------------------------

TEST_F(OptionTableTest, InitCopiesTheTextsAgainAndZeroesTheArrays) {
  // Both rows are changed first, because a second init on untouched rows would prove nothing. It
  // must bring back the text from the row and wipe the 77 from the array.
  EXPECT_EQ(vlConfig.setString(OPT_FILE_MASK, "changed"), 0);
  EXPECT_EQ(vlConfig.setArrayValue(ROW_FONT_HEAD_ARRAY, 3, 77), 0);
  ASSERT_EQ(vlConfig.init(), 0);
  EXPECT_STREQ(vlConfig.getString(OPT_FILE_MASK), ".cpp .hpp .txt");
  EXPECT_STREQ(vlConfig.getString(OPT_CONFIG_PATH_LABEL), "current path:");
  for (int32_t i = 0; i < 8; i++) EXPECT_EQ(vlConfig.getArrayValue(ROW_FONT_HEAD_ARRAY, i), 0);
  EXPECT_STREQ(optionRows[ROW_CONFIG_PAGE_TAB - OPTION_FIRST_ID].buffer, "config");   // buttons keep a copy too
  // Captions and the bool 244 have length 0, so init gives them no buffer.
  EXPECT_EQ(optionRows[ROW_CONFIG_CAPTION - OPTION_FIRST_ID].buffer, nullptr);
  EXPECT_EQ(optionRows[244 - OPTION_FIRST_ID].buffer, nullptr);
}

TEST_F(OptionTableTest, ResetGivesNumbersTheirDefaultsAndKeepsStrings) {
  // The values are set away from their defaults first: 1 becomes 0, 0 becomes 1 and -1 becomes 5.
  // Reset must bring these three back but leave the string as the user set it, so getting the
  // original strings back takes init.
  EXPECT_EQ(vlConfig.setFlag(OPT_LOAD_SUB, 0), 0);
  EXPECT_EQ(vlConfig.setFlag(OPT_AUTO_RELOAD, 1), 0);
  EXPECT_EQ(vlConfig.setInt(ROW_BOOK_FONT_SPACING, 5), 0);
  EXPECT_EQ(vlConfig.setString(OPT_FILE_MASK, ".txt"), 0);
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  EXPECT_EQ(vlConfig.getFlag(OPT_LOAD_SUB), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_AUTO_RELOAD), 0);
  EXPECT_EQ(vlConfig.getInt(ROW_BOOK_FONT_SPACING), -1);
  EXPECT_STREQ(vlConfig.getString(OPT_FILE_MASK), ".txt");
}

TEST_F(OptionTableTest, ResetSetsTheRadioPairsFromTheFontsInUse) {
  // In each pair exactly one flag is 1. Reset derives them from the linked variables, not from
  // defaultValue, so a change of useMainFont2 or bookmarkStyle shows up in the flags after the
  // next reset.
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_MAIN_FONT_1), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_MAIN_FONT_2), 0);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_BOOK_FONT_1), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_BOOK_FONT_2), 0);
  useMainFont2 = 1;
  // 3 is binary 11, so bit 1 is set and picks the second book font. The value 1 further down has
  // that bit clear and goes back to the first.
  bookmarkStyle = 3;
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_MAIN_FONT_1), 0);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_MAIN_FONT_2), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_BOOK_FONT_1), 0);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_BOOK_FONT_2), 1);
  bookmarkStyle = 1;   // bit 0 is the grey style, not the font
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_BOOK_FONT_1), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_BOOK_FONT_2), 0);
}

TEST_F(OptionTableTest, ExplorerRowsAreDisabledUntilTheArchiveClassIsRegistered) {
  // In SetUp the desktop had no answers yet, so reset found no registered archive class and greyed
  // out the rows from OPT_REGISTER_ALL to OPT_REGISTER_XPI.
  for (int32_t id = OPT_REGISTER_ALL; id <= OPT_REGISTER_XPI; id++) EXPECT_TRUE(optionRows[id - OPTION_FIRST_ID].flags & OPTION_DISABLED);
  EXPECT_EQ(vlConfig.getFlag(OPT_REGISTER_EXPLORER), 0);

  // A null extension asks about the archive class itself, other values about one file extension.
  // The answer for the class enables the rows, and the answers for the extensions set their flags:
  // here .zip and .tar are on, jar and .xpi are off.
  desktop.registered = [](const char* extension) -> bool {
    if (!extension) return true;
    return !strcmp(extension, ".zip") || !strcmp(extension, ".tar");
  };
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  for (int32_t id = OPT_REGISTER_ALL; id <= OPT_REGISTER_XPI; id++) EXPECT_FALSE(optionRows[id - OPTION_FIRST_ID].flags & OPTION_DISABLED);
  EXPECT_EQ(vlConfig.getFlag(OPT_REGISTER_EXPLORER), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_REGISTER_ZIP), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_REGISTER_JAR), 0);
  EXPECT_EQ(vlConfig.getFlag(OPT_REGISTER_TAR), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_REGISTER_XPI), 0);

  // Reset must also work in the other direction and disable rows that an earlier reset has
  // enabled.
  desktop.registered = [](const char*) -> bool { return false; };
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  for (int32_t id = OPT_REGISTER_ALL; id <= OPT_REGISTER_XPI; id++) EXPECT_TRUE(optionRows[id - OPTION_FIRST_ID].flags & OPTION_DISABLED);
}

// ---- ids and typed access ---------------------------------------------------------

TEST_F(OptionTableTest, IdsOutsideTheTableAreReportedUnlessQuiet) {
  // The first and last id map to index 0 and 181. With true as second argument a wrong id gives -1
  // silently, otherwise the same -1 comes with a log line.
  EXPECT_EQ(vlConfig.indexOfId(ROW_CONFIG_PAGE_TAB), 0);
  EXPECT_EQ(vlConfig.indexOfId(OPTION_LAST_ID), OPTION_ROW_COUNT - 1);
  EXPECT_EQ(vlConfig.indexOfId(OPTION_FIRST_ID - 1, true), -1);
  EXPECT_TRUE(logEmpty());
  EXPECT_EQ(vlConfig.indexOfId(OPTION_LAST_ID + 1), -1);
  EXPECT_EQ(newestLogLine(), "[error] error: conf.wrong.id 283");

  // The calls run while the array is being initialised, in the order written, and the loop then
  // just compares their results. The ids lie on both sides of the table, from -5 up to 1000, and
  // give 9, which keeps a wrong id apart from a wrong row type, where setters return
  // RESULT_REPORTED.
  struct Case {
    int32_t result;
    const char* call;
  } cases[] = {
      {vlConfig.touchIfStored(0), "touch"},
      {vlConfig.setString(99, "x"), "setString"},
      {vlConfig.setInt(-5, 1), "setInt"},
      {vlConfig.setArrayValue(300, 0, 1), "setArrayValue"},
      {vlConfig.setText(1000, "x"), "setText"},
      {vlConfig.setHelp(1000, "x"), "setHelp"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, 9) << c.call;
  // Getters and toggle have no separate error result, so an unknown id reads as an empty text or
  // 0. Code that must tell this from a real value can ask rowOf, which gives null.
  EXPECT_STREQ(vlConfig.getString(99), "");
  EXPECT_EQ(vlConfig.getInt(99), 0);
  EXPECT_EQ(vlConfig.getArrayValue(99, 0), 0);
  EXPECT_EQ(vlConfig.toggle(99), 0);
  EXPECT_EQ(vlConfig.rowOf(99), nullptr);
  EXPECT_EQ(vlConfig.rowOf(OPT_AUTO_RELOAD), &optionRows[44]);
}

TEST_F(OptionTableTest, StringAccessRefusesOtherRowTypes) {
  EXPECT_STREQ(vlConfig.getString(ROW_CONFIG_CAPTION), "");
  EXPECT_EQ(newestLogLine(), "[error] error: conf.no.string 106");
  // Starts at 5 to show that a refused call writes 0 to the capacity and does not leave the old
  // number there.
  int32_t capacity = 5;
  EXPECT_EQ(vlConfig.getStringBuffer(OPT_AUTO_RELOAD, &capacity), nullptr);
  EXPECT_EQ(capacity, 0);
  // This button row does have a buffer, holding "config", so it is the type that decides and not
  // the presence of memory.
  EXPECT_EQ(vlConfig.setString(ROW_CONFIG_PAGE_TAB, "x"), RESULT_REPORTED);
  EXPECT_EQ(newestLogLine(), "[error] error: conf.no.string 101");

  OptionRow& row = optionRows[ROW_REGISTER_FIELD - OPTION_FIRST_ID];
  char* saved = row.buffer;
  // Takes the buffer away from a proper string row to reach the second check, which has its own
  // message. The pointer must be put back, as optionRows is shared by the tests that follow.
  row.buffer = nullptr;
  EXPECT_STREQ(vlConfig.getString(ROW_REGISTER_FIELD), "");
  EXPECT_EQ(newestLogLine(), "[error] error: conf.no.strptr 125");
  EXPECT_EQ(vlConfig.setString(ROW_REGISTER_FIELD, "x"), RESULT_REPORTED);
  row.buffer = saved;

  char* buffer = vlConfig.getStringBuffer(OPT_AUTO_RELOAD_MASK, &capacity);
  ASSERT_NE(buffer, nullptr);
  // The capacity is the row length, which counts characters without the closing zero.
  EXPECT_EQ(capacity, 2048);
  EXPECT_STREQ(buffer, "mywork\\core mywork\\gui");
}

TEST_F(OptionTableTest, AStringOfExactlyTheRowLengthFitsAndOneMoreIsRefusedWhole) {
  // 100 characters come back complete, so the buffer must have room for the closing zero beyond
  // the row length. Allocating just length bytes would overrun here.
  std::string exact(100, 'a');
  EXPECT_EQ(vlConfig.setString(ROW_REGISTER_FIELD, exact.c_str()), 0);
  EXPECT_EQ(vlConfig.getString(ROW_REGISTER_FIELD), exact);
  std::string longer(101, 'b');
  // Nothing is cut to fit: the call fails and the old 100 characters stay in place.
  EXPECT_EQ(vlConfig.setString(ROW_REGISTER_FIELD, longer.c_str()), RESULT_REPORTED);
  EXPECT_EQ(newestLogLine(), "[error] error: string too long for id=125");
  EXPECT_EQ(vlConfig.getString(ROW_REGISTER_FIELD), exact);
  std::string path(512, 'p');
  EXPECT_EQ(vlConfig.setString(OPT_FILE_MASK, path.c_str()), 0);
  EXPECT_EQ(vlConfig.setString(OPT_FILE_MASK, (path + "q").c_str()), RESULT_REPORTED);
  // Null is accepted as an empty text and clears the row.
  EXPECT_EQ(vlConfig.setString(OPT_FILE_MASK, nullptr), 0);
  EXPECT_STREQ(vlConfig.getString(OPT_FILE_MASK), "");
}

TEST_F(OptionTableTest, ChangesTouchOnlyStoredRows) {
  // Six rows are changed, but only the two with a key may be recorded, in call order. A bool, a
  // string, an int and an array without keys stay out, so changing them does not mark the
  // configuration as changed.
  EXPECT_EQ(vlConfig.setString(OPT_FILE_MASK, ".txt"), 0);
  EXPECT_EQ(vlConfig.setString(ROW_REGISTER_FIELD, "x"), 0);
  EXPECT_EQ(vlConfig.setInt(OPT_AUTO_RELOAD, 1), 0);
  EXPECT_EQ(vlConfig.setInt(OPT_REGISTER_EXPLORER, 1), 0);
  EXPECT_EQ(vlConfig.setInt(ROW_MAIN_FONT_SPACING, 3), 0);
  EXPECT_EQ(vlConfig.setArrayValue(ROW_MAIN_FONT_RECORD, 0, 3), 0);
  EXPECT_EQ(touched(), (std::vector<int32_t>{OPT_FILE_MASK, OPT_AUTO_RELOAD}));
  EXPECT_EQ(vlConfig.touchIfStored(OPT_AUTO_RELOAD), 0);
  // The result tells three cases apart: 0 for a stored row, 1 for a row that is not stored and, as
  // tested above, 9 for an unknown id.
  EXPECT_EQ(vlConfig.touchIfStored(OPT_REGISTER_EXPLORER), 1);
  // Without the link a stored row still gives 0 and setInt still works, so options can be set
  // before there is anything to notify.
  tableLinks.touchKey = nullptr;   // no configuration object yet
  EXPECT_EQ(vlConfig.touchIfStored(OPT_AUTO_RELOAD), 0);
  EXPECT_EQ(vlConfig.setInt(OPT_AUTO_RELOAD, 0), 0);
}

TEST_F(OptionTableTest, IntAccessRefusesOtherRowTypesAndBoolsKeepAnyNumber) {
  EXPECT_EQ(vlConfig.getInt(ROW_CONFIG_CAPTION), 0);
  // The row id follows the fixed code in the message. The last number is 0 from getInt, 1 from
  // getFlag and the refused value from setInt, so the log shows which call failed.
  EXPECT_EQ(newestLogLine(), "[error] error: int. #21120902 106 0");
  EXPECT_EQ(vlConfig.getFlag(OPT_FILE_MASK), 0);
  EXPECT_EQ(newestLogLine(), "[error] error: int. #21120902 140 1");
  EXPECT_EQ(vlConfig.setInt(OPT_FILE_MASK, 5), RESULT_REPORTED);
  EXPECT_EQ(newestLogLine(), "[error] error: int. #21120901 140 5");
  // A bool row is not normalised: 7 goes in and 7 comes out. Code that tests a flag should
  // therefore compare with 0, not with 1.
  EXPECT_EQ(vlConfig.setFlag(OPT_AUTO_RELOAD, 7), 0);
  EXPECT_EQ(vlConfig.getFlag(OPT_AUTO_RELOAD), 7);
  EXPECT_EQ(vlConfig.setInt(ROW_MAIN_FONT_SPACING, -3), 0);
  EXPECT_EQ(vlConfig.getInt(ROW_MAIN_FONT_SPACING), -3);
}

TEST_F(OptionTableTest, ToggleFlipsBetweenZeroAndOne) {
  EXPECT_EQ(vlConfig.toggle(OPT_AUTO_RELOAD), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_AUTO_RELOAD), 1);
  EXPECT_EQ(vlConfig.toggle(OPT_AUTO_RELOAD), 0);
  // Any value other than 0 counts as on, so 5 toggles to 0 and not to some other number.
  EXPECT_EQ(vlConfig.setFlag(OPT_AUTO_RELOAD, 5), 0);
  EXPECT_EQ(vlConfig.toggle(OPT_AUTO_RELOAD), 0);
  // The caption reads as 0, so toggle tries to write 1 and the write is refused. That explains the
  // 1 at the end of the log line and the result 0.
  EXPECT_EQ(vlConfig.toggle(ROW_CONFIG_CAPTION), 0);
  EXPECT_EQ(newestLogLine(), "[error] error: int. #21120901 106 1");
}

TEST_F(OptionTableTest, ArrayElementsOutsideTheArrayReadZeroAndAreNotWritten) {
  // Index 7 is the last of the 8 elements. Indexes 8 and -1 are ignored with result 0 and no log
  // line, so a caller cannot tell from the result that nothing was written.
  EXPECT_EQ(vlConfig.setArrayValue(ROW_FONT_HEAD_ARRAY, 7, 70), 0);
  EXPECT_EQ(vlConfig.setArrayValue(ROW_FONT_HEAD_ARRAY, 8, 80), 0);
  EXPECT_EQ(vlConfig.setArrayValue(ROW_FONT_HEAD_ARRAY, -1, 90), 0);
  EXPECT_EQ(vlConfig.getArrayValue(ROW_FONT_HEAD_ARRAY, 7), 70);
  EXPECT_EQ(vlConfig.getArrayValue(ROW_FONT_HEAD_ARRAY, 8), 0);
  EXPECT_EQ(vlConfig.getArrayValue(ROW_FONT_HEAD_ARRAY, -1), 0);
  EXPECT_EQ(vlConfig.getArrayValue(ROW_MAIN_FONT_RECORD, 0), 8);   // the neighbouring array is untouched
  EXPECT_TRUE(logEmpty());

  // A wrong row type is handled differently from a wrong index: it is logged, and RESULT_REPORTED
  // comes back where the element would be.
  EXPECT_EQ(vlConfig.getArrayValue(OPT_MAIN_FONT, 2), RESULT_REPORTED);
  EXPECT_EQ(newestLogLine(), "[error] error: int. #2112703 172 2");
  EXPECT_EQ(vlConfig.setArrayValue(OPT_MAIN_FONT, 0, 1), RESULT_REPORTED);
  EXPECT_EQ(newestLogLine(), "[error] error: int. #2112702");
}

TEST_F(OptionTableTest, ArraysAreReadFromCommaSeparatedNumbers) {
  struct Case {
    const char* text;
    int32_t expected[8];
    bool overflow;
  } cases[] = {
      {"", {0, 0, 0, 0, 0, 0, 0, 0}, false},
      {"1,2,3", {1, 2, 3, 0, 0, 0, 0, 0}, false},
      {"-4, 5 ,x,6,", {-4, 5, 0, 6, 0, 0, 0, 0}, false},
      {"1,2,3,4,5,6,7,8", {1, 2, 3, 4, 5, 6, 7, 8}, false},
      {"1,2,3,4,5,6,7,8,9,10", {1, 2, 3, 4, 5, 6, 7, 8}, true},
  };
  // In "-4, 5 ,x,6," the blanks are ignored, x counts as 0 but still takes its place, so 6 lands
  // at index 3, and the comma at the end adds no number. With ten numbers the first eight are
  // kept, the overflow is logged and the result is still 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Filling the array with nines first shows that a shorter text also sets the remaining
    // elements to 0. The log is emptied afterwards, so an overflow line can only come from the
    // case itself.
    EXPECT_EQ(vlConfig.setArrayFromText(ROW_FONT_HEAD_ARRAY, "9,9,9,9,9,9,9,9"), 0);
    clearMessageLog();
    EXPECT_EQ(vlConfig.setArrayFromText(ROW_FONT_HEAD_ARRAY, c.text), 0);
    for (int32_t i = 0; i < 8; i++) EXPECT_EQ(vlConfig.getArrayValue(ROW_FONT_HEAD_ARRAY, i), c.expected[i]) << i;
    EXPECT_EQ(logHas("error: config overflow 165 8"), c.overflow);
  }
  EXPECT_EQ(vlConfig.setArrayFromText(OPT_AUTO_RELOAD, "1"), RESULT_REPORTED);
  EXPECT_EQ(newestLogLine(), "[error] error: int. #2112701");
}

TEST_F(OptionTableTest, EnableAndDisableSetTheGreyFlag) {
  // Index 44 is OPT_AUTO_RELOAD, 145 - 101. Disabling must change its own bit alone: a lost stored
  // flag would keep later changes of the option from being recorded.
  vlConfig.disable(OPT_AUTO_RELOAD);
  EXPECT_TRUE(optionRows[44].flags & OPTION_DISABLED);
  EXPECT_TRUE(optionRows[44].flags & OPTION_STORED);
  vlConfig.setEnabled(OPT_AUTO_RELOAD, true);
  EXPECT_FALSE(optionRows[44].flags & OPTION_DISABLED);
  vlConfig.setEnabled(OPT_AUTO_RELOAD, false);
  EXPECT_TRUE(optionRows[44].flags & OPTION_DISABLED);
  vlConfig.enable(OPT_AUTO_RELOAD);
  EXPECT_FALSE(optionRows[44].flags & OPTION_DISABLED);
}

TEST_F(OptionTableTest, TextAndHelpPointersCanBeReplaced) {
  // setHelp keeps the pointer and makes no copy, which the pointer comparison below proves. The
  // text must therefore live as long as the row uses it, hence static.
  static const char* const help = "a new help";
  EXPECT_EQ(vlConfig.setText(OPT_CONFIG_EDIT, "create"), 0);
  EXPECT_EQ(vlConfig.setHelp(OPT_CONFIG_EDIT, help), 0);
  EXPECT_STREQ(optionRows[8].text, "create");
  EXPECT_EQ(optionRows[8].help, help);
  // Null becomes an empty text, which keeps the rule that help is not null in any row. The fixture
  // puts the original pointers back before the next test.
  EXPECT_EQ(vlConfig.setHelp(OPT_CONFIG_EDIT, nullptr), 0);
  EXPECT_STREQ(optionRows[8].help, "");
}

// ---- named accessors -----------------------------------------------------------------

TEST_F(OptionTableTest, HistoryStepsAreClampedToThreeAndSixteen) {
  // A positive number is raised by one and then held between 3 and 16: 1 gives 2 and is lifted to
  // 3, 7 gives 8, 15 gives 16, and 16 gives 17 and is cut to 16. Zero, negative numbers and texts
  // without a number give 0, which switches the history off.
  struct Case {
    const char* text;
    int32_t steps;
  } cases[] = {{"0", 0},  {"1", 3},   {"2", 3},   {"7", 8},  {"15", 16},
               {"16", 16}, {"99", 16}, {"-4", 0}, {"abc", 0}, {"", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(vlConfig.setString(OPT_HISTORY_STEPS, c.text), 0);
    EXPECT_EQ(vlConfig.getHistorySteps(), c.steps) << c.text;
    EXPECT_EQ(vlConfig.isHistoryEnabled(), c.steps > 1) << c.text;
  }
}

TEST_F(OptionTableTest, ReloadDelaySizeCountsOnlyWhenSwitchedOn) {
  EXPECT_EQ(vlConfig.setString(OPT_RELOAD_DELAY_SIZE_MB, "25"), 0);
  // The 25 is stored, but it reads as 0 while the flag is off, so callers need not ask for the
  // flag themselves. A text that is not a number also reads as 0.
  EXPECT_EQ(vlConfig.getReloadDelaySizeMb(), 0);
  EXPECT_EQ(vlConfig.setFlag(OPT_RELOAD_DELAY_ON_SIZE, 1), 0);
  EXPECT_EQ(vlConfig.getReloadDelaySizeMb(), 25);
  EXPECT_EQ(vlConfig.setString(OPT_RELOAD_DELAY_SIZE_MB, "lots"), 0);
  EXPECT_EQ(vlConfig.getReloadDelaySizeMb(), 0);
}

TEST_F(OptionTableTest, MasksAreActiveWhenSwitchedOnAndNotBlank) {
  // Pointers to member functions let one loop run the same steps for all three pairs of flag and
  // text.
  struct Mask {
    int32_t flag, text;
    bool (VLConfig::*active)();
    const char* (VLConfig::*get)();
  } masks[] = {
      {OPT_USE_FILE_MASK, OPT_FILE_MASK, &VLConfig::isFileMaskActive, &VLConfig::getFileMask},
      {OPT_USE_DIR_MASK, OPT_DIR_MASK, &VLConfig::isDirMaskActive, &VLConfig::getDirMask},
      {OPT_LIMIT_AUTO_RELOAD, OPT_AUTO_RELOAD_MASK, &VLConfig::isAutoReloadMaskActive, &VLConfig::getAutoReloadMask},
  };
  for (const Mask& m : masks) {
    SCOPED_TRACE(m.flag);
    EXPECT_FALSE((vlConfig.*m.active)());
    EXPECT_EQ(vlConfig.setFlag(m.flag, 1), 0);
    // The flag alone is enough here, because the default texts are not blank.
    EXPECT_TRUE((vlConfig.*m.active)());
    // Blanks, tabs and line breaks together count as no mask, even though the flag is still 1.
    EXPECT_EQ(vlConfig.setString(m.text, " \t\r\n "), 0);
    EXPECT_FALSE((vlConfig.*m.active)());
    EXPECT_EQ(vlConfig.setString(m.text, "  x "), 0);
    EXPECT_TRUE((vlConfig.*m.active)());
    // Blanks matter for the active check only; the getter returns the text as it was stored, not
    // trimmed.
    EXPECT_STREQ((vlConfig.*m.get)(), "  x ");
  }
  EXPECT_FALSE(vlConfig.isAutoReload());
  vlConfig.setAutoReload(true);
  // setAutoReload and isAutoReload work on the same row as getFlag, so both ways in must agree.
  EXPECT_TRUE(vlConfig.isAutoReload());
  EXPECT_EQ(vlConfig.getFlag(OPT_AUTO_RELOAD), 1);
}

TEST_F(OptionTableTest, WorkspaceAndBookmarkPathsFallBackWhenTooLong) {
  EXPECT_FALSE(vlConfig.hasWorkspacePath());
  EXPECT_FALSE(vlConfig.hasBookmarkPath());
  // The second argument decides whether the bookmark path is set to the same path. With false it
  // stays empty, with true it follows.
  EXPECT_EQ(vlConfig.setWorkspacePath("C:\\work\\proj", false), 0);
  EXPECT_STREQ(vlConfig.getWorkspacePath(), "C:\\work\\proj");
  EXPECT_FALSE(vlConfig.hasBookmarkPath());
  EXPECT_EQ(vlConfig.setWorkspacePath("C:\\work\\other", true), 0);
  EXPECT_STREQ(vlConfig.getBookmarkPath(), "C:\\work\\other");

  std::string tooLong(513, 'x');
  // 513 characters are one more than the row holds. The workspace path is then empty and does not
  // keep the old value, unlike a plain setString. The call ends there, so the bookmark path stays
  // as it was.
  EXPECT_EQ(vlConfig.setWorkspacePath(tooLong.c_str(), true), RESULT_REPORTED);
  EXPECT_FALSE(vlConfig.hasWorkspacePath());
  EXPECT_STREQ(vlConfig.getBookmarkPath(), "C:\\work\\other");   // not reached
  EXPECT_EQ(vlConfig.setBookmarkPath(tooLong.c_str()), RESULT_REPORTED);
  // A bookmark path that is too long is replaced by this fixed name, so there is still a usable
  // one, although the call reports an error.
  EXPECT_STREQ(vlConfig.getBookmarkPath(), "zz-bookmarks");
  EXPECT_TRUE(logHas("error: string too long for id=115"));

  EXPECT_EQ(vlConfig.setWorkspacePath("C:\\w", false), 0);
  // 512 characters are exactly the row length and are still accepted.
  EXPECT_EQ(vlConfig.setWorkspacePath(std::string(512, 'y').c_str(), false), 0);
}

TEST_F(OptionTableTest, DashedBookmarkPathHasNoSlashes) {
  // Right after SetUp the bookmark path is empty, so there is nothing to convert and the call
  // fails.
  EXPECT_EQ(vlConfig.dashBookmarkPath(), RESULT_REPORTED);
  EXPECT_EQ(vlConfig.setBookmarkPath("zz-example.com/docs/a"), 0);
  // Both slashes become dashes in the stored path itself; the dot and the dash already there stay.
  EXPECT_EQ(vlConfig.dashBookmarkPath(), 0);
  EXPECT_STREQ(vlConfig.getBookmarkPath(), "zz-example.com-docs-a");
}
