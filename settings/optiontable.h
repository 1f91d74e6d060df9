// The option table: the program's store of user options. One static table of
// 182 rows, each one control of the setup dialog, addressed everywhere by the
// control id (101..282); 72 rows are also keys of the configuration file.
//
// VLConfig is the handle through which everything reads and writes the rows:
// typed getters and setters that report misuse instead of touching memory,
// named accessors for options read in many places, the reset to defaults,
// the font slots, configuration lines applied to rows and rows written back
// as lines. The configuration object itself (touched keys, the file's line
// map, the file location) and the program's fonts live elsewhere; this
// module reaches them only through the interfaces its handle holds
// (VLConfig::links and VLConfig::fonts).
#pragma once

#include <cstdint>
#include <cstdio>

#include "settings/fontslots.h"

const int32_t OPTION_FIRST_ID = 101;
const int32_t OPTION_LAST_ID = 282;
const int32_t OPTION_ROW_COUNT = OPTION_LAST_ID - OPTION_FIRST_ID + 1;   // 182
const int32_t OPTION_KEYED_ROWS = 72;
const int32_t OPTION_PAGE_COUNT = 6;   // 0 the tab buttons, 1 config .. 5 general

// Row types.
const int32_t OPTION_CAPTION = 0;     // group title
const int32_t OPTION_STRING = 1;      // text field or static text
const int32_t OPTION_BOOL = 2;        // check box or radio button
const int32_t OPTION_INT = 3;
const int32_t OPTION_BUTTON = 5;
const int32_t OPTION_INT_ARRAY = 6;

// Row flags.
const int32_t OPTION_DISABLED = 1;    // control greyed
const int32_t OPTION_STORED = 2;      // a configuration key; a change touches it
const int32_t OPTION_INFO = 4;        // the page's information field

// Ids of the rows the program names.
const int32_t OPT_CONFIG_PATH_LABEL = 107;
const int32_t OPT_CONFIG_PATH = 108;
const int32_t OPT_CONFIG_EDIT = 109;
const int32_t OPT_BOOKMARK_PATH = 115;
const int32_t OPT_ADD_BM_BOTTOM = 122;
const int32_t OPT_REGISTER_EXPLORER = 124;
const int32_t OPT_REGISTER_ALL = 126;
const int32_t OPT_REGISTER_ZIP = 127;
const int32_t OPT_REGISTER_JAR = 128;
const int32_t OPT_REGISTER_TAR = 129;
const int32_t OPT_REGISTER_XPI = 130;
const int32_t OPT_WORKSPACE_PATH = 137;
const int32_t OPT_USE_FILE_MASK = 138;
const int32_t OPT_FILE_MASK = 140;
const int32_t OPT_USE_DIR_MASK = 141;
const int32_t OPT_DIR_MASK = 143;
const int32_t OPT_AUTO_RELOAD = 145;
const int32_t OPT_LIMIT_AUTO_RELOAD = 146;
const int32_t OPT_AUTO_RELOAD_MASK = 148;
const int32_t OPT_RELOAD_DELAY_ON_SIZE = 149;
const int32_t OPT_RELOAD_DELAY_SIZE_MB = 150;
const int32_t OPT_LOAD_SUB = 152;
const int32_t OPT_LOAD_HIDDEN = 153;
const int32_t OPT_LOAD_ZIPS = 154;
const int32_t OPT_LOAD_BINARIES = 155;
const int32_t OPT_USE_MAIN_FONT_1 = 170;
const int32_t OPT_MAIN_FONT = 172;
const int32_t OPT_USE_MAIN_FONT_2 = 179;
const int32_t OPT_USE_BOOK_FONT_1 = 188;
const int32_t OPT_USE_BOOK_FONT_2 = 197;
const int32_t OPT_AUTO_FILTER = 222;
const int32_t OPT_CASE_SEARCH = 223;
const int32_t OPT_SEARCH_SEQUENCE = 224;
const int32_t OPT_MARK_CASE = 225;
const int32_t OPT_ACCENT_SEARCH = 226;
const int32_t OPT_ALLOW_OPERATORS = 227;
const int32_t OPT_PUNCT_SEARCH = 228;
const int32_t OPT_ONE_CLICK_SEARCH = 229;
const int32_t OPT_HIGHLIGHT_RESULT_LINE = 230;
const int32_t OPT_MARK_EXCLUDED = 231;
const int32_t OPT_ONE_CLICK_EDIT = 233;
const int32_t OPT_HIGHLIGHT_EDIT_RESULTS = 235;
const int32_t OPT_AUTO_INSERT = 236;
const int32_t OPT_BLANK_TABS = 237;
const int32_t OPT_AUTO_INDENT = 238;
const int32_t OPT_FREE_CURSOR = 239;
const int32_t OPT_ASSIST = 250;
const int32_t OPT_SCROLL_ALL = 251;
const int32_t OPT_TEXT_OVER_BOOK = 254;
const int32_t OPT_BOOKMARK_TAB_SIZE = 255;
const int32_t OPT_GLOBAL_DICT = 258;
const int32_t OPT_ONE_CLICK_RESIZE = 260;
const int32_t OPT_DISPLAY_CACHE = 262;
const int32_t OPT_LOCAL_HIGHLIGHT = 264;
const int32_t OPT_SHOW_SPEED = 265;
const int32_t OPT_SHOW_MILES = 266;
const int32_t OPT_CLIP_LOAD_TOP = 267;
const int32_t OPT_CLIP_LOAD_BOTTOM = 268;
const int32_t OPT_CLIP_APPEND_SEPARATOR = 269;
const int32_t OPT_ENABLE_MOUSE_BOOK_DELAY = 270;
const int32_t OPT_HISTORY_STEPS = 274;
const int32_t OPT_TRIM_ON_COPY = 276;
const int32_t OPT_TRIM_KEEP_FIRST = 277;
const int32_t OPT_LOAD_SHOW = 278;
const int32_t OPT_LOAD_SHOW_FULL = 279;
const int32_t OPT_ENABLE_CLIP_AUTOMATION = 271;

const int32_t HISTORY_STEPS_MAX = 16;
const int32_t KEY_LINE_SIZE = 2400;     // bytes of one written key line: the longest row, key and numbers   // positions a view's history holds at most

// ---- records --------------------------------------------------------------

// One row. Invariants: rows are in id order without gaps (row index = id - 101);
// every row with a key has OPTION_STORED; buffer is null exactly when length is 0.
struct OptionRow {
  int32_t id;               // 101..282, also the control id in setup dialog 100
  int32_t page;             // setup page 0..5
  const char* key;          // configuration-file key, "" when not stored
  int32_t type;             // OPTION_CAPTION .. OPTION_INT_ARRAY
  int32_t length;           // strings: capacity in characters; int arrays: element count
  const char* text;         // label, caption or initial text
  char* buffer;             // text copy (length + 10 bytes) or array (length * 4 + 40 bytes)
  int32_t value;            // value of a bool or int row
  const char* defaultText;  // default in text form: "1", "0", "-1" or ""
  int32_t defaultValue;     // default of a bool or int row
  int32_t flags;            // OPTION_DISABLED | OPTION_STORED | OPTION_INFO
  const char* help;         // help text of the control, "" when none
};

extern OptionRow optionRows[OPTION_ROW_COUNT];

// What the option table asks of the configuration object (settings/config.h),
// answered for the configuration linked to the table (linkOptionTable).
struct OptionTableLinks {
  virtual int32_t touch(int32_t id) const = 0;                             // the configuration's touch
  virtual int32_t mapLine(int32_t id, const char* keyword) const = 0;      // keyword points into the loaded text
  virtual const char* configPath(int32_t flags, bool* exists) const = 0;   // the configuration file path
  virtual bool underLinux() const = 0;                                     // running under Linux compatibility

 protected:
  ~OptionTableLinks() = default;
};

// What the option table asks of the fonts in use: whether the text is drawn
// with main font 2 and the bookmark pane with book font 2, and the switch to
// either when a configuration line chooses it.
struct FontsInUse {
  virtual bool drawsMainFont2() const = 0;
  virtual bool drawsBookFont2() const = 0;
  virtual void chooseMainFont2() = 0;
  virtual void chooseBookFont2() = 0;

 protected:
  ~FontsInUse() = default;
};

// ---- the handle -------------------------------------------------------------

// Status results: 0 ok, 9 failure already logged, unless said otherwise.
// Results of VLConfig::writeKeyLine and formatKeyLine (their own: success is 1).
enum KeyLineResult : int32_t {
  KEY_LINE_NO_ROW = 0,          // an id outside the table
  KEY_LINE_DONE = 1,            // the line was written (formatted)
  KEY_LINE_REPORTED = 9,        // a row without key or a line cut short (reported)
  KEY_LINE_WRITE_FAILED = 12,   // the file refused the bytes (the caller reports that)
};

struct DesktopQueries;

struct VLConfig {
  // The configuration the rows belong to (null: touches and line maps are
  // skipped, there is no path and no Linux compatibility), and the fonts in
  // use (null: the radio pairs read as font 1 and nothing switches).
  const OptionTableLinks* links = nullptr;
  FontsInUse* fonts = nullptr;
  // Answers whether the Explorer registrations are in place when the rows
  // are reset (settings/desktopqueries.h); the program sets it at start-up,
  // null: nothing is registered.
  DesktopQueries* desktop = nullptr;

  [[nodiscard]] int32_t init();              // allocates the row buffers; once, or again to restore the texts
  [[nodiscard]] int32_t resetToDefaults();
  int32_t indexOfId(int32_t id, bool quiet = false);   // row index or -1
  OptionRow* rowOf(int32_t id);   // null (quietly) outside 101..282

  [[nodiscard]] int32_t touchIfStored(int32_t id);   // 0 touched, 1 not stored, 9 bad id

  const char* getString(int32_t id);
  char* getStringBuffer(int32_t id, int32_t* capacity);   // capacity in characters, without the terminator
  [[nodiscard]] int32_t setString(int32_t id, const char* text);
  [[nodiscard]] int32_t setText(int32_t id, const char* text);
  [[nodiscard]] int32_t setHelp(int32_t id, const char* text);

  int32_t getInt(int32_t id);
  int32_t getFlag(int32_t id) { return getInt(id); }
  [[nodiscard]] int32_t setInt(int32_t id, int32_t value);
  [[nodiscard]] int32_t setFlag(int32_t id, int32_t value) { return setInt(id, value); }
  int32_t toggle(int32_t id);   // the new value

  int32_t getArrayValue(int32_t id, int32_t index);
  [[nodiscard]] int32_t setArrayValue(int32_t id, int32_t index, int32_t value);
  [[nodiscard]] int32_t setArrayFromText(int32_t id, const char* text);

  void enable(int32_t id);
  void disable(int32_t id);
  void setEnabled(int32_t id, bool on);

  // Named accessors.
  bool isAutoReload();
  void setAutoReload(bool on);
  int32_t getHistorySteps();   // 0 off, else 3..16 positions
  bool isHistoryEnabled();
  int64_t getReloadDelaySizeMb();
  bool isFileMaskActive();
  bool isDirMaskActive();
  bool isAutoReloadMaskActive();
  const char* getFileMask();
  const char* getDirMask();
  const char* getAutoReloadMask();
  [[nodiscard]] int32_t setWorkspacePath(const char* path, bool alsoBookmarks);
  bool hasWorkspacePath();
  const char* getWorkspacePath();
  [[nodiscard]] int32_t setBookmarkPath(const char* path);
  bool hasBookmarkPath();
  const char* getBookmarkPath();
  [[nodiscard]] int32_t dashBookmarkPath();

  // Font slots.
  [[nodiscard]] int32_t setDefaultFonts();
  [[nodiscard]] int32_t setFontName(int32_t slot, const char* name);
  const char* getFontName(int32_t slot);
  [[nodiscard]] int32_t setFont(int32_t slot, const FontRecord* font, int32_t lineSpacing);
  [[nodiscard]] int32_t getFont(int32_t slot, FontRecord* font, int32_t* lineSpacing);
  uint64_t digestValues(int32_t firstId, int32_t lastId);

  // Configuration lines. applyConfigLine returns 1 when a row took the line
  // (or refused it by the one-click rule), CONFIG_LINE_REFUSED when a switch
  // or number row was given something else ("default" sets the row's
  // default), 0 when no row has the key or a font value is malformed.
  // writeKeyLine returns a KEY_LINE_ code.
  [[nodiscard]] int32_t applyConfigLine(const char* key, const char* value, int32_t number);
  [[nodiscard]] int32_t writeKeyLine(const char* replacedLine, FILE* file, int32_t id);
  // The same line as text into out (size bytes, KEY_LINE_SIZE is always
  // enough): KEY_LINE_DONE, _NO_ROW or _REPORTED; out is "" unless KEY_LINE_DONE.
  [[nodiscard]] int32_t formatKeyLine(const char* replacedLine, char* out, int32_t size, int32_t id);

  // For id 108 only (else 1): the live configuration path, and the texts of
  // the edit button, its label and its help set to match whether it exists.
  [[nodiscard]] int32_t fillConfigPathRow(void* dialog, int32_t id, const char** outPath);
};

extern VLConfig vlConfig;

// The number a configuration value stands for: "yes", "true", "on" 1; "no",
// "false", "off" 0; "0x" hexadecimal; otherwise signed decimal, 0 for text.
int32_t configValueNumber(const char* value);

// Whether a configuration value is a number that fits 32 bits: a switch word
// as above, "0x" and up to eight hexadecimal digits, or an optionally signed
// decimal, with nothing after it. The number goes to out when it is.
bool isConfigNumber(const char* value, int32_t* out);

// applyConfigLine: the key is a row's, but its value was refused (reported).
const int32_t CONFIG_LINE_REFUSED = 2;

// Applies the loadzips switch to the library's archive option.
void setLoadZips(bool on);

// Sets the text of a control of a live dialog; nothing without one.
void setControlText(void* dialog, int32_t id, const char* text);
