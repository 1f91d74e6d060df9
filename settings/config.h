// The configuration object: every setting that is not a row of the option
// table, and the configuration file velm-config.txt that all persistent
// settings come from (option rows included).
//
// The one idea: the file text is loaded whole and parsed in place. Keyword
// and value ends are overwritten with terminators, and the line maps remember
// which line set which key, so that a later save can rewrite only the lines
// whose keys changed. An untouched copy of the text is kept for that save.
//
// Two instances exist: liveConfig, the configuration in force, and
// configState.previousConfig, a snapshot a reload takes to compare background settings.
// The keywords are parsed in configkeywords.cpp, the command line and
// VELM_CONFIG in commandline.cpp, the save in configsave.cpp; the language
// builder is left out here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/basic.h"
#include "lib/wholesave.h"
#include "settings/languages.h"

struct BookmarkSetQuery;
struct DesktopQueries;
struct ConfigKeywordLine;
struct KeyMap;
struct SaveText;
struct StringTable;

// ---- limits and names -----------------------------------------------------------

const char* const CONFIG_FILE_NAME = "velm-config.txt";
const char* const CONFIG_DOCS_FOLDER = "VelmoraView";   // folder tried inside Documents
const char* const PORTABLE_DATA_FOLDER = "Data";       // beside a portable program file

const int32_t CONFIG_KEY_LIMIT = 1000;        // key ids 1..999
const int32_t CONFIG_TOUCHED_SLOTS = 1010;
const int32_t CONFIG_PATH_SIZE = 552;         // configPath and exeCandidate, terminator included
const int32_t CONFIG_DOCS_PATH_SIZE = 562;    // docsCandidate and centralBookDir
const int32_t CONFIG_PORTABLE_PATH_LIMIT = 532;   // longest path the Data folder step builds
const int32_t CONFIG_DOCS_RESERVE = 50;       // characters the Documents step appends
const int32_t AREA_TEXT_SIZE = 50;
const int32_t FIND_MASK_TEXT_SIZE = 1024;
const int32_t PATH_MASK_TEXT_SIZE = 522;
const int32_t LAST_ERROR_TEXT_SIZE = 990;
const int32_t BACKGROUND_NAME_SIZE = 262;     // picture file name, terminator included
const int32_t BACKGROUND_ALIGN_SIZE = 16;
const int32_t FILE_MONITOR_OPTIONS_SIZE = 90;
const int32_t CLIP_TEXT_SIZE = 190;           // clip find and path texts, the separator line
const int32_t CLIP_VIEWS = 3;                 // views 1..3 have clip texts
const int32_t CLIP_DELAYS = 3;
const int32_t COLOR_COUNT = 10;               // colours 1..10
const int32_t USER_COMMAND_KEY_NAMES = 84;

// Touched flag bits.
const int32_t TOUCHED_CHANGED = 1;    // changed since start-up or the last load
const int32_t TOUCHED_TO_WRITE = 2;   // still to be written by the running save

// getConfigPath flags.
const int32_t CONFIG_PATH_SEARCH_AGAIN = 1;   // search even when a path is set; prefer Documents

// Results of Config::load.
enum ConfigLoadResult : int32_t {
  CONFIG_LOADED = 0,
  CONFIG_STOPPED = 1,     // a syntax stop, or no file without the default text
  CONFIG_NO_MEMORY = 9,
};

// Results of Config::save besides RESULT_DONE and RESULT_REPORTED.
enum ConfigSaveResult : int32_t {
  CONFIG_SAVE_CANNOT_WRITE = 11,   // the file could not be created or replaced
  CONFIG_SAVE_WRITE_FAILED = 12,   // a write, the flush or the close failed
};

// ---- the record ------------------------------------------------------------------

// Plain data: the constructor zeroes it whole and sets the defaults;
// freeAll releases what it owns and zeroes it again, keeping the queries it
// was given. Owned pointers: savedText, configText, envText, userCommands,
// lineToKey, lineEnds, keyTexts[] and the language blocks.
struct Config {
  LanguageTable languages;    // the language blocks of the file, in file order
  // Answers the open bookmark set when a save writes startbmset; the
  // program sets it at start-up, before anything saves.
  BookmarkSetQuery* bookmarkSets = nullptr;
  // Answers where the special folders are when the configuration file is
  // looked for (settings/desktopqueries.h); the program sets it at start-up,
  // null: none is found.
  DesktopQueries* desktop = nullptr;

  // The loaded file.
  char* savedText;            // the file's text as loaded or as last saved (savedLength bytes), for saving
  num fileTime;               // modification time of the loaded file, seconds since 1970; 0 none
  FileStamp loadStamp;        // the loaded file's time and size: a save compares them (configsave.cpp)
  int32_t touched[CONFIG_TOUCHED_SLOTS];   // per key id 1..999: TOUCHED_* bits
  KeyMap* lineToKey;          // line number (from 1) -> key id of the lines that set a key
  KeyMap* lineEnds;           // offset of each line's LF (or the text end) -> line number
  char* keyTexts[CONFIG_KEY_LIMIT];   // per key id: text from the keyword of the first line setting it
  char* configText;           // the loaded text, parsed in place
  num configLength;           // bytes of the loaded text, zero bytes included
  num savedLength;            // bytes of savedText
  char* envText;              // copy of the VELM_CONFIG variable
  const char* profileName;    // always "default"
  uint8_t profileActive;      // always 1
  int32_t configVersion;      // value of the config-version line; 0 until read
  StringTable* userCommands;  // the user-command blocks, in file order, without "on "
  uint8_t numpadUserKeys;     // a user command is bound to a numeric-pad key

  char areaText[AREA_TEXT_SIZE];     // area keyword or -area: window area
  char spaceText[AREA_TEXT_SIZE];    // space keyword or -space
  char findMaskText[FIND_MASK_TEXT_SIZE];   // -find: initial find mask
  char pathMaskText[PATH_MASK_TEXT_SIZE];   // -path: initial path mask

  // Where the file lies.
  char docsCandidate[CONFIG_DOCS_PATH_SIZE];   // last path tried in the Documents folder
  char exeCandidate[CONFIG_PATH_SIZE];         // path tried beside the program file
  char configPath[CONFIG_PATH_SIZE];           // the path in force: given, or found, or suggested

  // Saving.
  char lastErrorText[LAST_ERROR_TEXT_SIZE];   // text of the last save failure
  int32_t saveStatus;                         // status of the last save failure

  // Keyword settings; defaults as set by the constructor.
  int32_t maxLoadMb;              // loads above this many megabytes ask first; at least 20 (500 until start-up
                                  // sets half the free memory, 128..1000, unless maxload gave one)
  uint8_t maxLoadGiven;           // maxload named a value of 20 or more
  int32_t maxCacheMb;             // 0 until given: the library's memory limit in megabytes, at least 200
  uint8_t autoLoadConfig;         // 1: reload the file when it changes
  uint8_t autoLoadConfigSetting;  // 1: the value the file gave
  int32_t fileMonitorDelay;       // 500 ms
  int32_t fileMonitorWait;        // 5000 ms
  char fileMonitorOptions[FILE_MONITOR_OPTIONS_SIZE];
  int32_t oneClickSearchDelay;    // 300 ms
  uint8_t userKeys;               // 1: user-command key bindings are on
  int32_t customSearchDelay;      // 1200 ms
  int32_t mouseBookDelay;         // 5000 ms; -1: the mouse over the bookmark list blocks the search
  int32_t wordShowTime;           // 1500 ms; 0 off; else 100..10000
  int32_t wordShowDelay;          // 0 ms; else 100..10000
  char background[BACKGROUND_NAME_SIZE];         // background picture file, "" none
  char backgroundAlign[BACKGROUND_ALIGN_SIZE];   // "desktop" or "window"
  uint8_t backFlip;               // 0
  uint8_t backRepeat;             // 1
  uint8_t backReprev;             // 1
  int32_t backPale;               // 5: paleness of the background picture
  uint8_t linuxMode;              // running under Linux compatibility
  uint8_t fastLoad;               // 0
  int32_t cursorBlinkSpeed;       // 1000 ms, 1000..5000
  int32_t autoSelectFont2;        // 0 off; else the view width in pixels from which main font 2 is used
  int32_t borderWidth;            // 0 pixels
  int32_t borderHeight;           // 0 pixels
  uint8_t excludeUmlauts;         // noumlauts: bytes from 255 on count as letters
  int32_t fixedTabSize;           // 0: the tab size is guessed per text
  uint8_t startInMasterFrame;     // 1: views tile inside one frame
  uint8_t isolatedFrame;          // 1: free view windows get a resizable frame
  uint8_t frameModeLocked;        // start-up fixed the frame mode; framemode is ignored
  uint8_t startLean;              // 0
  int32_t startBookmarkSet;       // 1: bookmark set opened at start, 1..9
  uint8_t jumpByCtrlCursor;       // 1
  uint8_t jumpByShiftWheel;       // 0
  uint8_t jumpByLeftButtonWheel;  // 0
  uint8_t exitFilterOnSingleHit;  // 1
  uint8_t extraHighlightSingleHit;   // 1
  num reloadScanMaxTime;          // 15000 ms
  uint8_t autoSurf;               // 0
  uint8_t farBookSearch;          // 2: 0 off, 1 ask first, 2 on
  uint8_t checkBookFiles;         // 1
  uint8_t filterOnCtrlF;          // 0
  uint8_t blockRadar;             // 0
  char centralBookDir[CONFIG_DOCS_PATH_SIZE];   // central bookmark folder, "" none
  uint8_t centralBookUse;         // 0 for URLs only, 1 always
  char clipFind[CLIP_VIEWS][CLIP_TEXT_SIZE];       // clip find text of views 1..3
  char clipPath[CLIP_VIEWS][CLIP_TEXT_SIZE];       // clip path text of views 1..3
  char clipFindWork[CLIP_VIEWS][CLIP_TEXT_SIZE];   // working copies the dialog changes
  char clipPathWork[CLIP_VIEWS][CLIP_TEXT_SIZE];
  uint8_t clipAllowDups;          // 0
  uint8_t clipReloadTop;          // 1
  uint8_t clipReloadBottom;       // 0
  int32_t clipMinLines;           // 1
  uint8_t clipAddSeparator;       // 0
  char separatorLine[CLIP_TEXT_SIZE];
  int32_t clipAutoDelays[CLIP_DELAYS];   // ms: 0, 200, 244
  int32_t clipReadDelay;          // ms: the current read delay, the first of clipAutoDelays
  int32_t clipWriteDelay;         // 750 ms
  int32_t offerNames;             // "scanclipurl": clipboard file names offered, 0 off, 1 to open, 2 to append
  int32_t autoResetFind;          // 0 ms: off
  uint8_t cacheToDiskAsk;         // cachetodisk ask
  uint8_t shiftHighlight;         // 0
  uint8_t horizontalSurf;         // 0
  int32_t surfSensitivity;        // 3, 1..50
  uint8_t doubleClickExpand;      // 1
  int32_t expandWeight;           // 200: per mille, 100..500
  uint32_t colors[COLOR_COUNT];   // COLORREF 0x00BBGGRR of colours 1..10

  // Settings without keywords.
  uint8_t useSortedBlockLookup;   // 1, read by the text store
  uint8_t useQsortForBlockOrder;  // 1, read by the text store
  uint8_t useBinaryLineLookup;    // 1, read by the text store
  int32_t farBookSearchLimit;     // 100000 lines
  uint8_t displaySwitch;          // 1: toggled by a view button, read by the painter

  Config();
  ~Config();
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  // Zeroes the record and sets every default.
  void setDefaults();
  void setDefaultColors();

  // Loads the file at getConfigPath, or with allowDefault the built-in text
  // when there is none. CONFIG_LOADED, CONFIG_STOPPED or CONFIG_NO_MEMORY.
  [[nodiscard]] int32_t load(bool allowDefault);
  // Parses a text already in configText (the load's walk).
  [[nodiscard]] int32_t parseText(const char* path);

  // The path in force; exists receives whether that file exists (never null).
  const char* getConfigPath(int32_t flags, bool* exists);
  // Sets the path in force; "" clears it, so that the next call searches.
  // 0, or 9 for a path longer than CONFIG_PATH_SIZE - 1 (the old one stays).
  [[nodiscard]] int32_t setConfigPath(const char* path);

  // One keyword line: 0 taken, 9 unknown keyword (reported).
  [[nodiscard]] int32_t parseKeyword(const char* keyword, const char* value);
  // The built-in keywords of parseKeyword, one group each; true when the
  // group knows the keyword (it has then applied the line).
  bool parseLoadKeyword(ConfigKeywordLine& line);
  bool parseLookKeyword(ConfigKeywordLine& line);
  bool parseSwitchKeyword(ConfigKeywordLine& line);
  bool parseClipKeyword(ConfigKeywordLine& line);
  // Sets a colour by its name from 0xRRGGBB; 1 for an unknown name.
  [[nodiscard]] int32_t setColorByName(const char* name, uint32_t rgb);
  // The colour of index 1..10, else 0.
  uint32_t getColor(int32_t index) const;
  // The centralbookdir value with $velmhome replaced; 9 when the program
  // path is not known (the folder is then emptied).
  [[nodiscard]] int32_t setCentralBookDir(const char* text);

  // Touched keys.
  [[nodiscard]] int32_t touch(int32_t id);         // 0, or 9 for an id outside 1..999
  int32_t isTouched(int32_t id);     // the flag, or 9 for an id outside 1..999
  void clearTouched();
  void setFlagAndTouch(uint8_t& setting, uint8_t value, int32_t id);
  // Records that the line holding the keyword sets key id. 0; 1 when there
  // are no line maps or the keyword does not lie in configText; 9 when no
  // line holds it.
  int32_t mapKeyToLine(int32_t id, const char* keyword);
  // The setup dialog asks this before writing a key. The answer is always
  // false: no key counts as present in the file, so every changed key is
  // written.
  bool isKeyInFile(int32_t id) const { return false; }

  // Saving (configsave.cpp). setLastError formats the failure text into
  // lastErrorText, keeps the status and logs it once; it returns 0.
  int32_t setLastError(int32_t status, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // RESULT_NOTHING_DONE at once when no key is touched, else save().
  [[nodiscard]] int32_t saveIfTouched();
  // Writes the file: every loaded line as it was, the lines of touched keys
  // regenerated, touched keys the file lacks appended. The new text goes to a
  // temporary file beside the file, which replaces it only when every write,
  // the flush and the close succeeded; otherwise the file stays as it was and
  // the touched flags stay set. RESULT_DONE, RESULT_REPORTED without line
  // maps, CONFIG_SAVE_CANNOT_WRITE or CONFIG_SAVE_WRITE_FAILED.
  [[nodiscard]] int32_t save();
  // The line of one key into out (conf.save): replacedLine is the line it
  // takes the place of, null when appended. RESULT_DONE, or RESULT_REPORTED
  // when the key cannot be written (the replaced line is then kept).
  [[nodiscard]] int32_t save(const char* replacedLine, SaveText* out, int32_t id);
  // save(), and a message box that tells what to do when it failed; 0.
  [[nodiscard]] int32_t saveAndReport();

  // The command line (commandline.cpp): the leading options, the load, the
  // VELM_CONFIG pairs, the other options. The cursor is moved to the first
  // word that is no option (the load target) or the text end. RESULT_DONE,
  // or RESULT_REPORTED after the message box for "-linux" or "-conf" given
  // too late.
  [[nodiscard]] int32_t parseCommandLine(const char** cursor);
  // The VELM_CONFIG pairs, handed to the keyword parser; envText keeps a copy.
  void applyConfigVariable(const char* text);

  // User commands.
  void listUserCommands() const;
  bool hasUserCommand(const char* text) const;

  // Releases everything owned and zeroes the record, all but the queries it
  // was given (bookmarkSets, desktop).
  void freeAll();
  // Becomes a snapshot of the source: its texts and background settings,
  // copied so that nothing points into the source.
  [[nodiscard]] int32_t copyFrom(const Config& source);

  // Internal steps of parseText.
  [[nodiscard]] int32_t takeUserCommand(char* start, char* end, long lineNumber);
  [[nodiscard]] int32_t takeKeywordLine(char* line, long lineNumber, bool* versionSeen, const char* path);
};

extern Config liveConfig;

// The configuration module's program-wide values beside the live
// configuration, one record owned by settings/config.cpp.
struct ConfigState {
  // A snapshot a reload takes to compare background settings.
  Config previousConfig;
  // The base delay of a typed search, ms (800): the "searchdelay" keyword sets
  // it, the search-delay keys change it, typing reads it.
  int32_t searchDelay = 800;
  // The configuration the option table's links reach, or null (linkOptionTable).
  Config* optionTableConfig = nullptr;
};
extern ConfigState configState;

// Points the option table's links at a configuration: its touches, line map,
// path and linux mode. liveConfig is linked from program start; a load links
// its own configuration while it runs.
void linkOptionTable(Config* config);

// Offset of the "//" that opens the remark after a keyword's value (the
// value's first length bytes), or length when the value has none.
size_t valueRemarkOffset(const char* value, size_t length);

// Length of the folder part of a path, without its last '\\' or '/'; 0 when
// the path holds neither.
size_t folderPartLength(const char* path);

// The numbers of a font text "name,width,height,weight,spacing".
struct FontSpec {
  int32_t width;         // pixels
  int32_t height;        // pixels
  int32_t weight;        // 0..1000
  int32_t lineSpacing;   // pixels, may be negative
};

// Splits a font text: width, height and weight change only for values above
// 0; the spacing is read when its text begins with '-', '+' or a digit and is
// 0 otherwise. Each part is logged with the label ("mainfont.width = 8").
void parseFontSpec(const char* label, const char* text, FontSpec* out);

// The names a user command's key may have (f5, a, num3down, ...).
bool isUserCommandKeyName(const char* name, long length);

// Platform body of the configuration-path search (settings/configpath_win.cpp
// on Windows): creates one folder; false when it cannot.
bool createFolder(const char* path);
