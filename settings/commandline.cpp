// The command line and the VELM_CONFIG variable. Settings come in a fixed
// order, later sources overriding earlier ones: the few options that must be
// known before the configuration file is read ("-linux", "-trace", "-conf"),
// the file, the VELM_CONFIG pairs, then the other options. The first word
// that is no option starts the load target, which start-up takes over.
//
// The one idea: an option is the text at the cursor beginning with its name,
// tested in a fixed order; values are single words (the command line has no
// quoting), so no value ever holds a blank. Every value is copied into a
// place of known size and cut there with a note.
//
// Left out: what start-up does with the load target and the switches.
#include "settings/commandline.h"

#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "lib/port.h"
#include "lib/result.h"
#include "settings/bookmarkbase.h"
#include "settings/config.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"

uint8_t startEditor = 0;
uint8_t helpRequested = 0;
uint8_t noDictionary = 0;
uint8_t syntaxHighlighting = 1;
uint8_t bookOptionGiven = 0;
char instanceId[INSTANCE_ID_SIZE] = "";

const char* readConfigVariable() { return port.readEnvironment(CONFIG_VARIABLE); }

// ---- helpers -------------------------------------------------------------------------------

namespace {

// Option rows the command line switches.
const int32_t ROW_ASSIST = 250;
const int32_t ROW_SCROLL_ALL = 251;
const int32_t ROW_DISPLAY_CACHE = 262;
const int32_t ROW_SHOW_MILES = 266;

const int32_t MAINFONT_VALUE_COMMAS = 4;   // name, width, height, weight, spacing

const char* const TOO_LATE_TEXT = "-linux or -conf must be specified\nas the very first options";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

const char* skipBlanks(const char* p) {
  while (isBlank(*p)) p++;
  return p;
}

const char* wordEnd(const char* p) {
  while (*p && !isBlank(*p)) p++;
  return p;
}

// Copies the word at p into out (size bytes); a longer word is cut, and that
// is said. Returns the end of the whole word.
const char* takeWord(const char* p, char* out, size_t size, const char* option) {
  const char* end = wordEnd(p);
  size_t length = (size_t)(end - p);
  if (length >= size) {
    logMessage("[note] %s value cut to %d characters", option, (int)(size - 1));
    length = size - 1;
  }
  memcpy(out, p, length);
  out[length] = '\0';
  return end;
}

// The value of "-conf", "-back" and "-book": the next word after the option.
const char* takeNextWord(const char* p, char* out, size_t size, const char* option) {
  return takeWord(skipBlanks(wordEnd(p)), out, size, option);
}

// Cuts the next VELM_CONFIG pair out of the text at *cursor, in place: it
// runs to the next comma, a mainfont pair to the fifth. The key ends at the
// first ':'; without one the value is empty. False when no pair is left.
bool nextPair(char** cursor, char** key, char** value) {
  char* start = *cursor;
  while (*start == ',') start++;   // an empty pair names nothing
  if (!*start) {
    *cursor = start;
    return false;
  }
  int32_t commasInside = hasPrefix(start, "mainfont") ? MAINFONT_VALUE_COMMAS : 0;
  char* end = start;
  for (int32_t commas = 0; *end; end++) {
    if (*end == ',' && commas++ == commasInside) break;
  }
  if (*end) *end++ = '\0';
  *cursor = end;
  *key = start;
  char* colon = strchr(start, ':');
  if (colon) {
    *colon = '\0';
    *value = colon + 1;
  } else {
    *value = start + strlen(start);
  }
  return true;
}

// The variable's text without its quotes: a leading double quote, and then
// a trailing one. Owned by the caller; null when out of memory.
char* copyWithoutQuotes(const char* text) {
  size_t length = strlen(text);
  if (text[0] == '"') {
    text++;
    length--;
    if (length > 0 && text[length - 1] == '"') length--;
  }
  return dupBytes(text, (long)length);
}

// Linux mode comes only from a pair whose key names it, never from the
// letters inside another key or value (a path holding "linux").
bool namesLinuxPair(const char* text) {
  char* work = copyWithoutQuotes(text);
  if (!work) return false;
  bool found = false;
  char* cursor = work;
  char* key = nullptr;
  char* value = nullptr;
  while (!found && nextPair(&cursor, &key, &value)) found = hasPrefix(key, "linux");
  free(work);
  return found;
}

}  // namespace

// ---- VELM_CONFIG ------------------------------------------------------------------------------

void Config::applyConfigVariable(const char* text) {
  logMessage(" ");
  logMessage("using VELM_CONFIG");
  free(envText);
  envText = copyWithoutQuotes(text);
  char* work = envText ? dupBytes(envText, (long)strlen(envText)) : nullptr;
  if (!work) {
    logError("out of memory while reading %s", CONFIG_VARIABLE);
    return;
  }
  char* cursor = work;
  char* key = nullptr;
  char* value = nullptr;
  while (nextPair(&cursor, &key, &value)) {
    if (hasPrefix(key, "linux")) {
      linuxMode = 1;
      continue;
    }
    logMessage("key=%s val=%s", key, value);
    (void)parseKeyword(key, value);   // reports what it refuses
  }
  free(work);
  logMessage(" ");
}

// ---- the command line -------------------------------------------------------------------------

int32_t Config::parseCommandLine(const char** cursor) {
  const char* p = *cursor ? *cursor : "";
  const char* variable = readConfigVariable();
  if (variable && namesLinuxPair(variable)) linuxMode = 1;

  // Before the file: the load resets the option table and the default fonts.
  for (;;) {
    p = skipBlanks(p);
    if (hasPrefix(p, "-linux")) {
      linuxMode = 1;
      p = wordEnd(p);
    } else if (hasPrefix(p, "-trace")) {
      traceMode = 1;
      p = wordEnd(p);
    } else if (hasPrefix(p, "-conf")) {
      char path[CONF_OPTION_PATH_CHARS + 1];
      p = takeNextWord(p, path, sizeof(path), "-conf");
      (void)setConfigPath(path);   // reports a path longer than its place and keeps the old one
    } else {
      break;
    }
  }

  (void)load(true);   // reports its own failures; the defaults apply then
  if (variable) applyConfigVariable(variable);

  char backName[BACK_OPTION_CHARS + 1] = "";
  for (;;) {
    p = skipBlanks(p);
    if (hasPrefix(p, "-linux") || hasPrefix(p, "-conf")) {
      showMessageBox("error", TOO_LATE_TEXT);
      *cursor = p;
      return RESULT_REPORTED;
    }
    if (hasPrefix(p, "-resize")) {
      isolatedFrame = 1;
    } else if (hasPrefix(p, "-nocache")) {
      (void)vlConfig.setFlag(ROW_DISPLAY_CACHE, 0);   // a row of the table: cannot fail
    } else if (hasPrefix(p, "-lean")) {
      startLean = 1;
      startInMasterFrame = 0;
    } else if (hasPrefix(p, "-edit")) {
      startEditor = 1;
    } else if (hasPrefix(p, "-iso")) {
      startInMasterFrame = 0;
    } else if (hasPrefix(p, "-over")) {
      startInMasterFrame = 0;
      isolatedFrame = 0;
    } else if (hasPrefix(p, "-back")) {
      p = takeNextWord(p, backName, sizeof(backName), "-back");
      continue;
    } else if (hasPrefix(p, "-noshl")) {
      syntaxHighlighting = 0;
    } else if (hasPrefix(p, "-bulk")) {
      // Accepted; there is no bulk mode.
    } else if (hasPrefix(p, "-nodict")) {
      noDictionary = 1;
    } else if (hasPrefix(p, "-fastload")) {
      fastLoad = 1;
    } else if (hasPrefix(p, "-verbose")) {
      verboseMode = 1;
    } else if (hasPrefix(p, "-id ")) {
      p = takeWord(p + 4, instanceId, sizeof(instanceId), "-id");
      continue;
    } else if (hasPrefix(p, "-area ")) {
      p = takeWord(p + 6, areaText, sizeof(areaText), "-area");
      spaceText[0] = '\0';
      continue;
    } else if (hasPrefix(p, "-space ")) {
      p = takeWord(p + 7, spaceText, sizeof(spaceText), "-space");
      areaText[0] = '\0';
      continue;
    } else if (hasPrefix(p, "-max ") || !strcmp(p, "-max")) {
      copyString(spaceText, "0", sizeof(spaceText));
      areaText[0] = '\0';
    } else if (hasPrefix(p, "-h ") || hasPrefix(p, "-help ")) {
      helpRequested = 1;
    } else if (hasPrefix(p, "-find ")) {
      p = takeWord(p + 6, findMaskText, sizeof(findMaskText), "-find");
      continue;
    } else if (hasPrefix(p, "-path ")) {
      p = takeWord(p + 6, pathMaskText, sizeof(pathMaskText), "-path");
      continue;
    } else if (hasPrefix(p, "-book")) {
      char book[BOOK_OPTION_CHARS + 1];
      p = takeNextWord(p, book, sizeof(book), "-book");
      stripBookmarkFileExtension(book);
      (void)vlConfig.setBookmarkPath(book);   // reported there, with a fallback path
      bookOptionGiven = 1;
      logMessage("using -book \"%s\"", vlConfig.getBookmarkPath());
      continue;
    } else if (hasPrefix(p, "-clean")) {
      (void)vlConfig.setFlag(ROW_ASSIST, 0);   // a row of the table: cannot fail
      (void)vlConfig.setFlag(ROW_SCROLL_ALL, 0);
    } else if (hasPrefix(p, "-noassist")) {
      (void)vlConfig.setFlag(ROW_ASSIST, 0);   // a row of the table: cannot fail
    } else if (hasPrefix(p, "-assist")) {
      (void)vlConfig.setFlag(ROW_ASSIST, 1);   // a row of the table: cannot fail
    } else if (hasPrefix(p, "-miles")) {
      (void)vlConfig.setFlag(ROW_SHOW_MILES, 1);   // a row of the table: cannot fail
    } else {
      break;
    }
    p = wordEnd(p);
  }

  *cursor = p;
  if (backName[0]) copyString(background, backName, sizeof(background));
  if (!centralBookDir[0]) (void)setCentralBookDir("$velmhome\\velmbook");   // reported; the folder then stays empty
  return RESULT_DONE;
}
