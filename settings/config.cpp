// The Config record's life (defaults, release, snapshot), its touched keys
// and line maps, and the load: reading the file whole and walking it line by
// line in place.
//
// The walk knows five kinds of lines: remarks and empty lines, block remarks
// ("/*" up to "*/"), user-command blocks ("on " and the indented lines that
// follow), language blocks (handed whole to the language table) and keyword
// lines (handed to the keyword parser). An indented line anywhere else ends
// the walk with an error, because the rest of the file would be read wrongly.
#include "settings/config.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/fsquery.h"
#include "lib/keymap.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "lib/strtest.h"
#include "lib/tables.h"
#include "settings/defaultconfig.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"

Config liveConfig;
ConfigState configState;

// ---- helpers --------------------------------------------------------------------

namespace {

const int32_t EXCERPT_CHARS = 50;   // characters of a line shown in a message
const int32_t COMMAND_LINE_SHOWN = 300;   // characters of a command's first line shown
const int32_t LISTED_COMMAND_CHARS = 40;

// The text up to its line end, at most EXCERPT_CHARS characters.
struct Excerpt {
  char text[EXCERPT_CHARS + 1];
  explicit Excerpt(const char* from) {
    size_t n = from ? strcspn(from, "\r\n") : 0;
    if (n > (size_t)EXCERPT_CHARS) n = EXCERPT_CHARS;
    if (n) memcpy(text, from, n);
    text[n] = '\0';
  }
};

// The start of the line after the one that holds position.
char* nextLineStart(char* position) {
  char* lineFeed = strchr(position, '\n');
  return lineFeed ? lineFeed + 1 : position + strlen(position);
}

bool onlyBlanksUpToLineEnd(const char* from) {
  for (const char* p = from; *p && *p != '\r' && *p != '\n'; p++)
    if (*p != ' ') return false;
  return true;
}

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Cuts the remark that may follow a value, with the blanks before it.
void cutRemark(char* value) {
  size_t length = strlen(value);
  size_t at = valueRemarkOffset(value, length);
  if (at == length) return;
  while (at > 0 && isBlankOrTab(value[at - 1])) at--;
  value[at] = '\0';
}

// The option table's links answered by the linked configuration.
struct LinkedConfig final : OptionTableLinks {
  int32_t touch(int32_t id) const override { return configState.optionTableConfig ? configState.optionTableConfig->touch(id) : 1; }
  int32_t mapLine(int32_t id, const char* keyword) const override {
    return configState.optionTableConfig ? configState.optionTableConfig->mapKeyToLine(id, keyword) : 1;
  }
  const char* configPath(int32_t flags, bool* exists) const override {
    if (!configState.optionTableConfig) {
      if (exists) *exists = false;
      return "";
    }
    return configState.optionTableConfig->getConfigPath(flags, exists);
  }
  bool underLinux() const override { return configState.optionTableConfig && configState.optionTableConfig->linuxMode; }
};
const LinkedConfig linkedConfig;

// Points the links at a configuration for the life of the scope.
struct LinkScope {
  const OptionTableLinks* savedLinks;
  Config* savedConfig;
  explicit LinkScope(Config* config) : savedLinks(vlConfig.links), savedConfig(configState.optionTableConfig) {
    linkOptionTable(config);
  }
  ~LinkScope() {
    vlConfig.links = savedLinks;
    configState.optionTableConfig = savedConfig;
  }
};

const char* const modifierNames[] = {"alt", "ctrl", "shift"};

bool isModifier(const char* name) {
  for (const char* modifier : modifierNames)
    if (!strcmp(name, modifier)) return true;
  return false;
}

bool isKeyNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

// A remark starts at the first "//" that opens the value or follows a blank
// or TAB, so "http://host/x" stays whole.
size_t valueRemarkOffset(const char* value, size_t length) {
  for (size_t at = 0; at + 1 < length; at++) {
    if (value[at] != '/' || value[at + 1] != '/') continue;
    if (at == 0 || value[at - 1] == ' ' || value[at - 1] == '\t') return at;
  }
  return length;
}

void linkOptionTable(Config* config) {
  configState.optionTableConfig = config;
  vlConfig.links = &linkedConfig;
}

// The live configuration answers the option table from the start, so no
// change of a stored row can go unrecorded. liveConfig is defined above in
// this file and therefore constructed before this runs.
[[maybe_unused]] static const bool liveConfigLinked = (linkOptionTable(&liveConfig), true);

bool isUserCommandKeyName(const char* name, long length) {
  char key[20];
  if (length <= 0 || length >= (long)sizeof(key)) return false;
  memcpy(key, name, (size_t)length);
  key[length] = '\0';
  if (length == 1) return (key[0] >= 'a' && key[0] <= 'z') || (key[0] >= '0' && key[0] <= '9');
  if (key[0] == 'f') {
    long number = atol(key + 1);
    char again[8];
    snprintf(again, sizeof(again), "f%ld", number);
    return number >= 5 && number <= 12 && !strcmp(again, key);
  }
  if (!strcmp(key, "mbuttondown") || !strcmp(key, "mbuttonup")) return true;
  // xbutton1down .. xbutton9up and num0down .. num9up
  const char* rest = nullptr;
  char lowest = '0';
  if (hasPrefix(key, "xbutton")) {
    rest = key + 7;
    lowest = '1';
  } else if (hasPrefix(key, "num")) {
    rest = key + 3;
  }
  if (!rest || rest[0] < lowest || rest[0] > '9') return false;
  return !strcmp(rest + 1, "down") || !strcmp(rest + 1, "up");
}

size_t folderPartLength(const char* path) {
  size_t length = 0;
  for (const char* p = path; *p; p++)
    if (*p == '\\' || *p == '/') length = (size_t)(p - path);
  return length;
}

// ---- life ----------------------------------------------------------------------------

Config::Config() { setDefaults(); }

Config::~Config() { freeAll(); }

void Config::setDefaults() {
  memset((void*)this, 0, sizeof(*this));
  profileName = "default";
  profileActive = 1;

  maxLoadMb = 500;
  autoLoadConfig = 1;
  autoLoadConfigSetting = 1;
  fileMonitorDelay = 500;
  fileMonitorWait = 5000;
  oneClickSearchDelay = 300;
  userKeys = 1;
  customSearchDelay = 1200;
  mouseBookDelay = 5000;
  wordShowTime = 1500;
  copyString(backgroundAlign, "desktop", sizeof(backgroundAlign));
  backRepeat = 1;
  backReprev = 1;
  backPale = 5;
  cursorBlinkSpeed = 1000;
  startInMasterFrame = 1;
  isolatedFrame = 1;
  startBookmarkSet = 1;
  jumpByCtrlCursor = 1;
  exitFilterOnSingleHit = 1;
  extraHighlightSingleHit = 1;
  reloadScanMaxTime = 15000;
  farBookSearch = 2;
  checkBookFiles = 1;

  const char* const clipFindDefaults[CLIP_VIEWS] = {"$clipline", "class *$clipline NOT ;", "::$clipline"};
  for (int32_t view = 0; view < CLIP_VIEWS; view++) {
    copyString(clipFind[view], clipFindDefaults[view], CLIP_TEXT_SIZE);
    copyString(clipFindWork[view], clipFindDefaults[view], CLIP_TEXT_SIZE);
  }
  clipReloadTop = 1;
  clipMinLines = 1;
  fillChars(separatorLine, '=', 64, sizeof(separatorLine));
  appendFormat(separatorLine, sizeof(separatorLine), "-=-=-=-=-");
  clipAutoDelays[1] = 200;
  clipAutoDelays[2] = 244;
  clipWriteDelay = 750;
  surfSensitivity = 3;
  doubleClickExpand = 1;
  expandWeight = 200;
  setDefaultColors();

  useSortedBlockLookup = 1;
  useQsortForBlockOrder = 1;
  useBinaryLineLookup = 1;
  farBookSearchLimit = 100000;
  displaySwitch = 1;
}

void Config::freeAll() {
  free(savedText);
  free(configText);
  free(envText);
  delete userCommands;
  delete lineToKey;
  delete lineEnds;
  for (char* text : keyTexts) free(text);
  languages.clear();
  // The queries the record was given are not its own: they stay.
  BookmarkSetQuery* givenBookmarkSets = bookmarkSets;
  DesktopQueries* givenDesktop = desktop;
  memset((void*)this, 0, sizeof(*this));
  bookmarkSets = givenBookmarkSets;
  desktop = givenDesktop;
}

int32_t Config::copyFrom(const Config& source) {
  if (&source == this) return RESULT_DONE;
  freeAll();
  if (source.configText) {
    configText = dupBytes(source.configText, (long)source.configLength);
    if (!configText) return reportOutOfMemory(2103101, source.configLength) + RESULT_REPORTED;
    configLength = source.configLength;
  }
  if (source.envText) {
    envText = dupBytes(source.envText, (long)strlen(source.envText));
    if (!envText) return reportOutOfMemory(2103102, (num)strlen(source.envText)) + RESULT_REPORTED;
  }
  // What a reload compares; kept as copies, never as pointers into the source.
  copyString(background, source.background, sizeof(background));
  copyString(backgroundAlign, source.backgroundAlign, sizeof(backgroundAlign));
  backFlip = source.backFlip;
  backRepeat = source.backRepeat;
  backReprev = source.backReprev;
  backPale = source.backPale;
  return RESULT_DONE;
}

// ---- touched keys and line maps ---------------------------------------------------------

int32_t Config::touch(int32_t id) {
  if (id < 1 || id >= CONFIG_KEY_LIMIT) {
    logError("wrong id=%d for conf.touch", id);
    return RESULT_REPORTED;
  }
  touched[id] = TOUCHED_CHANGED;
  return RESULT_DONE;
}

int32_t Config::isTouched(int32_t id) {
  if (id < 1 || id >= CONFIG_KEY_LIMIT) {
    logError("wrong id=%d for conf.istouched", id);
    return RESULT_REPORTED;
  }
  return touched[id] & TOUCHED_CHANGED;
}

void Config::clearTouched() { memset(touched, 0, sizeof(touched)); }

void Config::setFlagAndTouch(uint8_t& setting, uint8_t value, int32_t id) {
  if (setting == value) return;
  setting = value;
  (void)touch(id);   // an id outside the table is reported by touch
}

int32_t Config::mapKeyToLine(int32_t id, const char* keyword) {
  if (!lineToKey || !lineEnds || !configText) return RESULT_NOTHING_DONE;
  // Keywords from elsewhere (the environment) have no line to rewrite.
  uintptr_t start = (uintptr_t)configText;
  uintptr_t at = (uintptr_t)keyword;
  if (!keyword || at < start || at >= start + (uintptr_t)configLength) return RESULT_NOTHING_DONE;
  num offset = (num)(at - start);

  // The first line whose end lies behind the keyword.
  int32_t low = 0, high = lineEnds->getCount();
  while (low < high) {
    int32_t middle = low + (high - low) / 2;
    num end = 0;
    lineEnds->getNumByIndex(middle, &end);
    if (end > offset)
      high = middle;
    else
      low = middle + 1;
  }
  if (low >= lineEnds->getCount()) {
    logError("conf: cannot map pkey to line");
    return RESULT_REPORTED;
  }
  num lineNumber = (num)(intptr_t)lineEnds->getNumByIndex(low, nullptr);
  if (lineToKey->putNum(lineNumber, (void*)(intptr_t)id) != 0) return RESULT_REPORTED;

  if (id > 0 && id < CONFIG_KEY_LIMIT && !keyTexts[id] && savedText) {
    const char* from = savedText + offset;
    keyTexts[id] = dupBytes(from, (long)strcspn(from, "\r\n"));
    if (!keyTexts[id]) return reportOutOfMemory(2103103, -1) + RESULT_REPORTED;
  }
  return RESULT_DONE;
}

// ---- loading ----------------------------------------------------------------------------

int32_t Config::load(bool allowDefault) {
  background[0] = '\0';
  numpadUserKeys = 0;
  // A reload replaces the blocks of the last load; it never adds to them.
  languages.clear();
  delete userCommands;
  userCommands = new (std::nothrow) StringTable();
  if (!userCommands) return reportOutOfMemory(2103104, (num)sizeof(StringTable)) + RESULT_REPORTED;

  clearTouched();

  bool exists = false;
  const char* path = getConfigPath(0, &exists);
  num size = 0;
  // A save stopped before its rename may have left a copy beside the name:
  // it may end short (its later keys gone), so it is named, never read.
  char leftover[SYSTEM_PATH_SIZE];
  if (!exists && findLeftoverOf(path, leftover, sizeof(leftover))) {
    logMessage("[note] config file missing; an unfinished save left this copy, not loaded:");
    logMessage("%s", leftover);
  }
  // Taken before the read: a change during it shows at the save.
  loadStamp = takeFileStamp(path);
  char* text = exists ? loadFileWithSize(path, &size) : nullptr;
  if (text) {
    fileTime = getFileTime(path);
  } else {
    if (!allowDefault) {
      logMessage("no config file found under:");
      logMessage("%s", path);
      return CONFIG_STOPPED;
    }
    if (traceMode) logMessage("no config file, using defaults.");
    size = (num)strlen(defaultConfigText);
    text = (char*)malloc((size_t)size + LOAD_FILE_PADDING);
    if (!text) {
      logError("out of memory");
      return CONFIG_NO_MEMORY;
    }
    memset(text + size, 0, LOAD_FILE_PADDING);
    memcpy(text, defaultConfigText, (size_t)size);
    fileTime = 0;
  }
  // A zero byte ends the walk there; the kept copy still holds every byte.
  if ((num)strlen(text) < size) {
    logError("config file holds a zero byte at offset %ld; the text after it is not read.", (long)strlen(text));
  }

  if (strstr(text, "\r\r")) {
    logMessage("[note] warn: config file contains CRCR combination");
    logMessage("... will be repaired on next save.");
  }

  free(configText);
  free(savedText);
  delete lineToKey;
  delete lineEnds;
  configText = text;
  configLength = size;
  savedText = dupBytes(text, (long)size);
  savedLength = size;
  lineToKey = new (std::nothrow) KeyMap();
  lineEnds = new (std::nothrow) KeyMap();
  for (char*& keyText : keyTexts) {
    free(keyText);
    keyText = nullptr;
  }
  if (!savedText || !lineToKey || !lineEnds) {
    logError("out of memory while loading config");
    return CONFIG_NO_MEMORY;
  }
  logMessage("using %s", path);

  LinkScope link(this);
  (void)vlConfig.resetToDefaults();   // a default that cannot be set is reported; loading goes on

  long lineNumber = 1;
  for (const char* p = configText;; p++) {
    if (*p != '\n' && *p != '\0') continue;
    if (*p == '\0' && p > configText && p[-1] == '\n') break;   // no line after the last LF
    if (lineEnds->putNum((num)(p - configText), (void*)(intptr_t)lineNumber) != 0) {
      logError("out of memory while loading config");
      return CONFIG_NO_MEMORY;
    }
    lineNumber++;
    if (*p == '\0') break;
  }

  int32_t rc = parseText(path);
  // The values in force now are the file's: nothing has changed yet.
  clearTouched();
  if (rc != CONFIG_LOADED) return rc;

  if (languages.count > 0) logMessage("%ld languages loaded.", (long)languages.count);
  profileName = "default";
  profileActive = 1;
  return CONFIG_LOADED;
}

int32_t Config::parseText(const char* path) {
  configVersion = 0;
  bool versionSeen = false;
  char* cursor = configText;
  long lineNumber = 0;

  while (cursor && *cursor) {
    lineNumber++;
    char* line = cursor;
    char* lineFeed = strchr(line, '\n');
    char* next = lineFeed ? lineFeed + 1 : line + strlen(line);

    // Block remark.
    if (line[0] == '/' && line[1] == '*') {
      char* lineEnd = line + strcspn(line, "\r\n");
      char* close = strstr(line + 2, "*/");
      if (close && close < lineEnd) {
        if (!onlyBlanksUpToLineEnd(close + 2)) {
          logError("text not allowed after */ within config line:");
          logMessage("[blue] %.50s", Excerpt(line).text);
          return CONFIG_STOPPED;
        }
        cursor = next;
        continue;
      }
      close = *next ? strstr(next, "*/") : nullptr;
      if (!close) {
        logError("missing block comment close in config after:");
        logMessage("[blue] %.50s", Excerpt(line).text);
        logMessage("[error] ... need a line containing just */");
        return CONFIG_STOPPED;
      }
      if (!onlyBlanksUpToLineEnd(close + 2)) {
        logError("text not allowed after */ in config:");
        logMessage("[blue] %.50s", Excerpt(close + 2).text);
        logMessage("[note] within: %.50s", Excerpt(line).text);
        return CONFIG_STOPPED;
      }
      lineNumber += (long)countLineFeeds(line, close - line);
      cursor = nextLineStart(close);
      continue;
    }

    // Language block: cut out whole and handed on.
    char* firstText = line + strspn(line, " \t");
    if (hasPrefix(firstText, "<Language ")) {
      char* endTag = strstr(firstText, "</Language>");
      if (!endTag) {
        logError("missing </Language> in config after:");
        logMessage("[blue] %.50s", Excerpt(line).text);
        return CONFIG_STOPPED;
      }
      char* blockEnd = endTag + strlen("</Language>");
      lineNumber += (long)countLineFeeds(line, blockEnd - line);
      cursor = nextLineStart(blockEnd);
      *blockEnd = '\0';
      const char* blockCursor = firstText;
      const char* errorPosition = nullptr;
      int32_t rc = languages.parseLanguage(blockCursor, &errorPosition);
      if (rc == RESULT_REPORTED) return CONFIG_NO_MEMORY;
      if (rc != 0) {
        logMessage("[error] syntax error %ld near \"%.50s\"", (long)rc,
                   Excerpt(errorPosition ? errorPosition : firstText).text);
        logMessage("[note] within \"%.50s\"", Excerpt(firstText).text);
      }
      continue;
    }

    // User-command block: the "on " line and every following line that
    // begins with "//", a blank or a TAB.
    if (hasPrefix(line, "on ")) {
      long firstLine = lineNumber;
      char* end = lineFeed ? lineFeed : next;
      while (*next && (isBlankOrTab(next[0]) || (next[0] == '/' && next[1] == '/'))) {
        lineNumber++;
        char* continuationFeed = strchr(next, '\n');
        end = continuationFeed ? continuationFeed : next + strlen(next);
        next = continuationFeed ? continuationFeed + 1 : end;
      }
      cursor = next;
      if (takeUserCommand(line + 3, end, firstLine) == RESULT_REPORTED) return CONFIG_NO_MEMORY;
      continue;
    }

    // A single line: cut at its LF and first CR, trailing blanks dropped.
    if (lineFeed) *lineFeed = '\0';
    char* carriageReturn = strchr(line, '\r');
    if (carriageReturn) *carriageReturn = '\0';
    trimTrailingBlanks(line);
    cursor = next;
    if (!line[0] || hasPrefix(line, "//")) continue;

    if (isBlankOrTab(line[0])) {
      logError("blank at line start in config line %ld:", lineNumber);
      logMessage("![note] \"%s\"", line);
      logMessage("![note] please remove all superfluous whitespace.");
      logMessage("![note] the lines after it were not applied.");
      return CONFIG_STOPPED;
    }
    int32_t rc = takeKeywordLine(line, lineNumber, &versionSeen, path);
    if (rc != 0) return rc;
  }
  return CONFIG_LOADED;
}

int32_t Config::takeKeywordLine(char* line, long lineNumber, bool* versionSeen, const char* path) {
  char* keyword = line;
  char* value = line + strcspn(line, " \t");
  if (*value) {
    *value++ = '\0';
    value += strspn(value, " \t");
  }
  cutRemark(value);

  if (!*versionSeen) {
    if (strcmp(keyword, "config-version") != 0) {
      logError("within config file %s :", path);
      logMessage("config-version must be first entry.");
      return CONFIG_STOPPED;
    }
  }
  if (!strcmp(keyword, "config-version")) {
    configVersion = (int32_t)decimalToNum(value);
    *versionSeen = true;
    return 0;
  }
  if (value[0] == '=' && strcmp(keyword, "separatorline") != 0) {
    logError("config file entry \"%s\" : do not use '=' to set a value.", keyword);
    return 0;
  }
  if (parseKeyword(keyword, value) != 0) logMessage("![note] ... near config file line %ld", lineNumber);
  return 0;
}

// ---- user commands ------------------------------------------------------------------------

// start is the text after "on ", end the final line break (or the text end)
// of the block's last line. 0 stored, 1 refused (reported), 9 out of memory.
int32_t Config::takeUserCommand(char* start, char* end, long lineNumber) {
  if (end > start && end[-1] == '\r') end--;
  *end = '\0';

  size_t firstLength = strcspn(start, "\r\n");
  char firstLine[COMMAND_LINE_SHOWN + 1];
  size_t shownLength = firstLength < (size_t)COMMAND_LINE_SHOWN ? firstLength : (size_t)COMMAND_LINE_SHOWN;
  copyString(firstLine, start, (long)shownLength + 1);

  const char* blank = (const char*)memchr(start, ' ', firstLength);
  if (!blank) {
    logError("wrong command syntax: %s", firstLine);
    return 1;
  }

  // Key bindings name their key; other words are the command runner's.
  if ((size_t)(blank - start) == 3 && !strncmp(start, "key", 3)) {
    const char* p = blank + strspn(blank, " \t");
    char previous[8] = "";
    for (;;) {
      const char* name = p;
      while (isKeyNameChar(*p)) p++;
      long length = (long)(p - name);
      char delimiter = *p;
      if (delimiter == '+') {
        char modifier[8] = "";
        if (length < (long)sizeof(modifier)) {
          memcpy(modifier, name, (size_t)length);
          modifier[length] = '\0';
        }
        if (length >= (long)sizeof(modifier) || !isModifier(modifier)) {
          logError("unknown modifier: %.*s", (int)length, name);
          logMessage("[note] ... use ctrl or shift.");
          return 1;
        }
        if (previous[0] && strcmp(previous, modifier) >= 0) {
          logError("wrong modifier sequence: %s+%s", previous, modifier);
          logMessage("[note] ... use %s+%s instead (alphabetical).", modifier, previous);
          return 1;
        }
        copyString(previous, modifier, sizeof(previous));
        p++;
        continue;
      }
      // A file may end right behind the key name.
      if (delimiter != ' ' && delimiter != '\t' && delimiter != '\r' && delimiter != '\n' && delimiter != '\0') {
        logError("wrong command syntax: %s", firstLine);
        return 1;
      }
      char keyName[COMMAND_LINE_SHOWN + 1];
      copyString(keyName, name, length < COMMAND_LINE_SHOWN ? length + 1 : COMMAND_LINE_SHOWN + 1);
      // At the block's end the key name stood before the line break the block
      // lost. A line break is shown as a blank, so that the log line stays one.
      int delimiterCode = delimiter ? delimiter : '\n';
      char shownDelimiter = delimiterCode == '\r' || delimiterCode == '\n' ? ' ' : delimiter;
      logMessage("delim \"%c\" %d \"%s\"", shownDelimiter, delimiterCode, keyName);
      if (!isUserCommandKeyName(name, length)) {
        logMessage("[note] unsupported key: \"%.*s\"", (int)firstLength, start);
        return 1;
      }
      if (hasPrefix(keyName, "num")) numpadUserKeys = 1;
      break;
    }
  }
  if (userCommands->addEntry(start) != 0) return RESULT_REPORTED;
  return RESULT_DONE;
}

void Config::listUserCommands() const {
  int32_t count = userCommands ? userCommands->getCount() : 0;
  if (count == 0) {
    logMessage("[note] no user defined commands found.");
    return;
  }
  logMessage(" ");
  logMessage("[note] user defined commands:");
  for (int32_t i = 0; i < count; i++) {
    const char* entry = userCommands->entries[i];
    if (!entry) continue;
    char shown[LISTED_COMMAND_CHARS + 1];
    int32_t length = 0;
    for (int32_t k = 0; entry[k] && k < LISTED_COMMAND_CHARS; k++) {
      char c = entry[k];
      if (c == '\t' || c == '\r' || c == '\n') c = ' ';
      if (c == ' ' && length > 0 && shown[length - 1] == ' ') continue;
      shown[length++] = c;
    }
    shown[length] = '\0';
    logMessage("![blue] on %s", shown);
  }
  logMessage(" ");
}

bool Config::hasUserCommand(const char* text) const {
  if (!userCommands || !text) return false;
  size_t length = strlen(text);
  for (int32_t i = 0; i < userCommands->getCount(); i++) {
    const char* entry = userCommands->entries[i];
    if (!entry || strncmp(entry, text, length) != 0) continue;
    // A block that ends right behind its key still binds that key.
    char after = entry[length];
    if (after == ' ' || after == '\t' || after == '\r' || after == '\n' || after == '\0') return true;
  }
  return false;
}
