// Saving changed configuration lines. The file is rewritten from the text as
// it was loaded: every line goes over byte for byte (its line end included),
// except the lines whose key was touched since the load, which are
// regenerated with the current value (the remark after the value kept);
// touched keys that no line holds are appended at the end. A run of CRs before a line feed becomes one CR, the
// repair the load announces for such files.
//
// The one idea: nothing reaches the user's file until the whole new text is
// on the disk. The text is composed in memory and saved whole
// (lib/wholesave.h). Any failure on the way leaves the old file as it was and
// the touched flags set, so that a later save tries again. A file someone
// else changed since it was loaded (Notepad, opened by the program itself) is
// the base of the save instead of the loaded text: the save only ever
// changes its own lines, so it merges them into the file as it is now.
//
// Left out: when to save (start-up, the setup dialog and CTRL+S decide).
#include "settings/configsave.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/basic.h"
#include "lib/keymap.h"
#include "lib/osfile.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "lib/wholesave.h"
#include "settings/bookmarklinks.h"
#include "settings/config.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"


// ---- the composed text ------------------------------------------------------------------

SaveText::SaveText() : bytes(nullptr), used(0), capacity(0), outOfMemory(false), lineEnd("\r\n") {}

SaveText::~SaveText() { free(bytes); }

void SaveText::append(const char* data, size_t length) {
  if (outOfMemory || length == 0) return;
  if (used + length + 1 > capacity) {
    size_t wanted = capacity ? capacity * 2 : SAVE_WRITE_CHUNK;
    if (wanted < used + length + 1) wanted = used + length + 1;
    char* grown = (char*)realloc(bytes, wanted);
    if (!grown) {
      outOfMemory = true;
      return;
    }
    bytes = grown;
    capacity = wanted;
  }
  memcpy(bytes + used, data, length);
  used += length;
  bytes[used] = '\0';
}

void SaveText::appendText(const char* text) { append(text, strlen(text)); }

void SaveText::appendLines(const char* text) {
  for (const char* end = strstr(text, "\r\n"); end; end = strstr(text, "\r\n")) {
    append(text, (size_t)(end - text));
    appendText(lineEnd);
    text = end + 2;
  }
  appendText(text);
}

// ---- helpers -------------------------------------------------------------------------------

namespace {

// The source of a save when no file was loaded.
const char* const SAVE_HEADER =
    "// Velmora View configuration file: changed settings, written by the program\r\n"
    "\r\n"
    "config-version 145\r\n"
    "\r\n";

const char* const SAVE_FAILURE_TEXT =
    "%s (status %d):\n\n%s\n\nPossible solutions:\n"
    "- move velm.exe to a different folder where you have write access.\n"
    "- move the config file to a different folder with write access,\n"
    "then extend the PATH environment variable by that folder.\n"
    "- run velm.exe as administrator.\n"
    "- make sure there is enough disk space.\n"
    "- check if you can edit and save the config file within notepad.\n"
    "- check if the file or folder is write protected.\n"
    "  try to create any text file within the folder.\n"
    "- do not use the Program Files folder.\n";

const int32_t SAVED_NUMBER_SIZE = 24;   // a decimal number as written

// The line end that new lines get: a bare LF when the text's first line ends
// so, else CR LF.
const char* lineEndStyleOf(const char* text, size_t length) {
  const char* lineFeed = (const char*)memchr(text, '\n', length);
  if (lineFeed && (lineFeed == text || lineFeed[-1] != '\r')) return "\n";
  return "\r\n";
}

const char* frameModeName(const Config& config) {
  if (config.startInMasterFrame) return "master";
  return config.isolatedFrame ? "isolated" : "overscan";
}

// Puts the remark of a replaced line behind the line regenerated from it
// (the text from lineAt on, one line), its "//" in the column it had when the
// new value leaves room, else after the blanks that stood before it.
void keepRemarkOfLine(SaveText* text, size_t lineAt, const char* line, size_t length, const char* ownEnd) {
  size_t valueAt = 0;
  while (valueAt < length && line[valueAt] != ' ' && line[valueAt] != '\t') valueAt++;
  while (valueAt < length && (line[valueAt] == ' ' || line[valueAt] == '\t')) valueAt++;
  size_t remarkAt = valueAt + valueRemarkOffset(line + valueAt, length - valueAt);
  if (remarkAt >= length) return;
  size_t endLength = strlen(ownEnd);
  size_t written = text->used - lineAt;
  if (text->outOfMemory || written < endLength || memcmp(text->bytes + text->used - endLength, ownEnd, endLength) != 0)
    return;
  size_t newLength = written - endLength;
  if (memchr(text->bytes + lineAt, '\n', newLength)) return;   // not one line

  size_t blanksAt = remarkAt;
  while (blanksAt > 0 && (line[blanksAt - 1] == ' ' || line[blanksAt - 1] == '\t')) blanksAt--;
  bool tabs = memchr(line + blanksAt, '\t', remarkAt - blanksAt) != nullptr;
  text->used = lineAt + newLength;
  if (!tabs && newLength < remarkAt) {
    for (size_t column = newLength; column < remarkAt; column++) text->append(" ", 1);
  } else {
    text->append(line + blanksAt, remarkAt - blanksAt);   // at least one: a remark follows a blank
  }
  text->append(line + remarkAt, length - remarkAt);
  text->appendText(ownEnd);
}

// Walks the source text line by line into text: mapped lines of touched keys
// regenerated, every other line copied. Then the touched keys that are still
// to be written. Returns the number of lines taken from the source.
long composeSaveText(Config& config, SaveText* text) {
  const char* source = config.savedText ? config.savedText : SAVE_HEADER;
  size_t length = config.savedText ? (size_t)config.savedLength : strlen(SAVE_HEADER);
  const char* fileLineEnd = lineEndStyleOf(source, length);

  long lineNumber = 0;
  size_t at = 0;
  while (at < length) {
    lineNumber++;
    const char* line = source + at;
    const char* lineFeed = (const char*)memchr(line, '\n', length - at);
    size_t bodyLength = lineFeed ? (size_t)(lineFeed - line) : length - at;
    at += bodyLength + (lineFeed ? 1 : 0);
    // A line feed ends the line with the CR before it (one, however many
    // there were); a last line without one keeps every byte as it is.
    size_t textLength = bodyLength;
    const char* ownEnd = "";
    if (lineFeed) {
      while (textLength > 0 && line[textLength - 1] == '\r') textLength--;
      ownEnd = textLength < bodyLength ? "\r\n" : "\n";
    }

    bool regenerated = false;
    if (config.lineToKey->isSetNum(lineNumber)) {
      int32_t id = (int32_t)(intptr_t)config.lineToKey->getNum(lineNumber);
      if (id < 1 || id >= CONFIG_KEY_LIMIT) {
        logError("wrong mapping %ld %ld", lineNumber, (long)id);
      } else if (config.touched[id] & TOUCHED_CHANGED) {
        config.touched[id] &= ~TOUCHED_TO_WRITE;
        text->lineEnd = ownEnd;
        size_t lineAt = text->used;
        regenerated = config.save(line, text, id) == RESULT_DONE;
        if (regenerated) keepRemarkOfLine(text, lineAt, line, textLength, ownEnd);
      }
    }
    if (!regenerated) {
      text->append(line, textLength);
      text->appendText(ownEnd);
    }
  }

  // Keys the file did not hold. With space touched, area is never appended:
  // the two describe the same window.
  const int32_t both = TOUCHED_CHANGED | TOUCHED_TO_WRITE;
  bool spaceTouched = (config.touched[2] & TOUCHED_CHANGED) != 0;
  bool first = true;
  text->lineEnd = fileLineEnd;
  for (int32_t id = 1; id < CONFIG_KEY_LIMIT; id++) {
    if ((config.touched[id] & both) != both || (id == 1 && spaceTouched)) continue;
    if (first) {
      if (text->used > 0 && !text->endsWithLineFeed()) text->appendText(fileLineEnd);
      text->appendText(fileLineEnd);
      first = false;
    }
    (void)config.save(nullptr, text, id);   // a key that cannot be written is reported; the others still are
    config.touched[id] &= ~TOUCHED_TO_WRITE;
  }
  return lineNumber;
}

// Saves the text whole over path. Every failure is reported through
// setLastError with the system's reason; path is left as it was.
int32_t writeSaveText(Config& config, const char* path, const SaveText& text) {
  WholeFileSave file;
  if (!file.open(path, false)) {
    config.setLastError((int32_t)file.systemError, "cannot write config file (%s)", file.reasonText());
    logMessage("[error] %s", path);
    return CONFIG_SAVE_CANNOT_WRITE;
  }
  if (!file.write(text.bytes, (num)text.used)) {
    file.abandon();
    config.setLastError((int32_t)file.systemError, "failed to write config file (%s)", file.reasonText());
    logMessage("[error] %s", path);
    return CONFIG_SAVE_WRITE_FAILED;
  }
  if (!file.finish()) {
    config.setLastError((int32_t)file.systemError, "cannot write config file (%s)", file.reasonText());
    logMessage("[error] %s", path);
    return CONFIG_SAVE_CANNOT_WRITE;
  }
  return RESULT_DONE;
}

// ---- the file as it is now ------------------------------------------------------------------

// The first word of a key text (the keyword), its length.
size_t keywordLength(const char* text) { return strcspn(text, " \t=\r\n"); }

// The bytes hold "*/".
bool holdsRemarkEnd(const char* text, size_t length) {
  for (size_t i = 0; i + 1 < length; i++)
    if (text[i] == '*' && text[i + 1] == '/') return true;
  return false;
}

bool sameKeyword(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; i++)
    if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i])) return false;
  return true;
}

// Maps the lines of text to the keys by their keywords: the first line
// outside a block remark that begins with a key's keyword is that key's line.
void mapKeys(const Config& config, const char* text, num size, KeyMap* map) {
  bool claimed[CONFIG_KEY_LIMIT] = {};
  bool inRemark = false;
  long lineNumber = 0;
  for (num at = 0; at < size;) {
    lineNumber++;
    const char* line = text + at;
    const char* lineFeed = (const char*)memchr(line, '\n', (size_t)(size - at));
    num lineLength = lineFeed ? (num)(lineFeed - line) : size - at;
    at += lineLength + (lineFeed ? 1 : 0);
    const char* word = line;
    while (word < line + lineLength && (*word == ' ' || *word == '\t')) word++;
    size_t rest = (size_t)(line + lineLength - word);
    if (inRemark) {
      if (holdsRemarkEnd(word, rest)) inRemark = false;
      continue;
    }
    if (rest >= 2 && word[0] == '/' && word[1] == '*') {
      inRemark = !holdsRemarkEnd(word + 2, rest - 2);
      continue;
    }
    size_t length = keywordLength(word) <= rest ? keywordLength(word) : rest;
    if (length == 0) continue;
    for (int32_t id = 1; id < CONFIG_KEY_LIMIT; id++) {
      const char* key = config.keyTexts[id];
      if (claimed[id] || !key || keywordLength(key) != length || !sameKeyword(word, key, length)) continue;
      if (map->putNum(lineNumber, (void*)(intptr_t)id) == 0) claimed[id] = true;
      break;
    }
  }
}

// While it lives, the save composes from the file as it is now instead of
// the loaded text: the loaded text, its length and its line map are put
// aside, and the lines of the current text are mapped to the keys by their
// keywords (the first line outside a block remark that begins with a key's
// keyword is that key's line). The loaded state comes back at the end.
struct CurrentFileBase {
  Config& config;
  bool active;
  char* loadedText;
  num loadedLength;
  KeyMap* loadedMap;

  CurrentFileBase(Config& owner, const char* path)
      : config(owner), active(false), loadedText(nullptr), loadedLength(0), loadedMap(nullptr) {
    if (!fileChangedSince(path, config.loadStamp)) return;
    FileStamp now = takeFileStamp(path);
    if (!now.existed) return;   // the file went: the loaded text makes it again
    num size = 0;
    char* current = loadFileWithSize(path, &size);
    KeyMap* map = current ? new (std::nothrow) KeyMap() : nullptr;
    if (!map) {
      free(current);
      logMessage("[note] the config file changed on disk but cannot be read again; saving the loaded text.");
      return;
    }
    mapKeys(config, current, size, map);
    loadedText = config.savedText;
    loadedLength = config.savedLength;
    loadedMap = config.lineToKey;
    config.savedText = current;
    config.savedLength = size;
    config.lineToKey = map;
    active = true;
    logMessage("[note] the config file changed on disk since it was loaded: the changed settings go into it as it is now.");
  }

  ~CurrentFileBase() {
    if (!active) return;
    free(config.savedText);
    delete config.lineToKey;
    config.savedText = loadedText;
    config.savedLength = loadedLength;
    config.lineToKey = loadedMap;
  }

  CurrentFileBase(const CurrentFileBase&) = delete;
  CurrentFileBase& operator=(const CurrentFileBase&) = delete;
};

// After a save the file holds the text written: it becomes the base of the
// next save, with its lines mapped to the keys and its stamp, and the keys
// written are no longer changed. So a later save writes only what changed
// since, and an edit someone makes to the file in between stays. Without
// memory for the copy the loaded state stays, and the keys are written again.
void adoptSavedText(Config& config, const char* path, const SaveText& text, const bool* written) {
  char* copy = (char*)malloc(text.used + 1);
  KeyMap* map = copy ? new (std::nothrow) KeyMap() : nullptr;
  if (!map) {
    free(copy);
    return;
  }
  if (text.used) memcpy(copy, text.bytes, text.used);
  copy[text.used] = '\0';
  mapKeys(config, copy, (num)text.used, map);
  free(config.savedText);
  delete config.lineToKey;
  config.savedText = copy;
  config.savedLength = (num)text.used;
  config.lineToKey = map;
  config.loadStamp = takeFileStamp(path);
  for (int32_t id = 1; id < CONFIG_KEY_LIMIT; id++)
    if (written[id]) config.touched[id] &= ~TOUCHED_CHANGED;
}

}  // namespace

// ---- the failure report -----------------------------------------------------------------------

int32_t Config::setLastError(int32_t status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(lastErrorText, sizeof(lastErrorText), format, args);
  va_end(args);
  saveStatus = status;
  if (status)
    logError("%s (status %d)", lastErrorText, (int)status);
  else
    logError("%s", lastErrorText);
  return 0;
}

// ---- the line of one key ------------------------------------------------------------------------

int32_t Config::save(const char* replacedLine, SaveText* out, int32_t id) {
  if (id < 1 || id >= CONFIG_KEY_LIMIT) return logError("int. #21112301") + RESULT_REPORTED;
  if (id >= OPTION_FIRST_ID && id <= OPTION_LAST_ID) {
    char line[KEY_LINE_SIZE];
    if (vlConfig.formatKeyLine(replacedLine, line, (int32_t)sizeof(line), id) != KEY_LINE_DONE) return RESULT_REPORTED;
    out->appendLines(line);
    return RESULT_DONE;
  }

  char number[SAVED_NUMBER_SIZE];
  char clipKey[16];
  const char* lead = "";
  const char* key = nullptr;
  const char* value = nullptr;
  switch (id) {
    case 1:
      if (!strchr(areaText, ':')) return logError("conf.save: wrong area content") + RESULT_REPORTED;
      // A touched space wins; the area line stays as a remark.
      if (touched[2] & TOUCHED_CHANGED) lead = "// ";
      key = "area";
      value = areaText;
      break;
    case 2:
      if (!strchr(spaceText, ':')) return logError("conf.save: wrong space content") + RESULT_REPORTED;
      key = "space";
      value = spaceText;
      break;
    case 3:
      key = "framemode";
      value = frameModeName(*this);
      break;
    case 4:
      // Without a bookmark-set query no set is open.
      snprintf(number, sizeof(number), "%ld", bookmarkSets ? (long)bookmarkSets->openBookmarkSet() : -1L);
      key = "startbmset";
      value = number;
      break;
    case 5: case 6: case 7: case 8: case 9: case 10: {
      int32_t view = (id - 5) / 2;
      bool find = (id - 5) % 2 == 0;
      snprintf(clipKey, sizeof(clipKey), "view%d%s", (int)view + 1, find ? "clipfind" : "clippath");
      key = clipKey;
      value = find ? clipFindWork[view] : clipPathWork[view];
      break;
    }
    case 11:
      key = "clipaddsep";
      value = clipAddSeparator ? "on" : "off";
      break;
    case 12:
      key = "separatorline";
      value = separatorLine;
      break;
    case 13:
      snprintf(number, sizeof(number), "%ld", (long)wordShowDelay);
      key = "wordshowdelay";
      value = number;
      break;
    default:
      return logError("conf.save: cannot use id=%d", (int)id) + RESULT_REPORTED;
  }
  out->appendText(lead);
  out->appendText(key);
  out->appendText(" ");
  out->appendText(value);
  out->appendText(out->lineEnd);
  return RESULT_DONE;
}

// ---- the save ---------------------------------------------------------------------------------

int32_t Config::saveIfTouched() {
  for (int32_t id = 1; id < CONFIG_KEY_LIMIT; id++)
    if (touched[id] & TOUCHED_CHANGED) return save();
  return RESULT_NOTHING_DONE;
}

int32_t Config::save() {
  saveStatus = 0;
  lastErrorText[0] = '\0';
  if (!lineToKey || !lineEnds) return setLastError(0, "cannot save config, missing data") + RESULT_REPORTED;
  bool exists = false;
  const char* path = getConfigPath(0, &exists);
  logMessage("[blue] saving config file changes to:");
  logMessage("[blue] %s", path);

  bool written[CONFIG_KEY_LIMIT] = {};
  for (int32_t id = 1; id < CONFIG_KEY_LIMIT; id++)
    if (touched[id] & TOUCHED_CHANGED) {
      touched[id] |= TOUCHED_TO_WRITE;
      written[id] = true;
    }

  SaveText text;
  long lines = 0;
  {
    CurrentFileBase base(*this, path);
    lines = composeSaveText(*this, &text);
  }
  int32_t rc = RESULT_DONE;
  if (text.outOfMemory)
    rc = setLastError(0, "cannot save config, out of memory") + RESULT_REPORTED;
  else
    rc = writeSaveText(*this, path, text);

  // The changes stay marked either way: a later save writes them again.
  for (int32_t id = 1; id < CONFIG_KEY_LIMIT; id++) touched[id] &= ~TOUCHED_TO_WRITE;
  if (rc != RESULT_DONE) {
    logMessage("[note] the config file was not changed; the changes are saved by the next save.");
    return rc;
  }
  adoptSavedText(*this, path, text, written);
  logMessage("[blue] %ld lines written.", lines);
  return RESULT_DONE;
}

int32_t Config::saveAndReport() {
  if (save() == RESULT_DONE) return 0;
  char text[LAST_ERROR_TEXT_SIZE + CONFIG_PATH_SIZE + 800];
  snprintf(text, sizeof(text), SAVE_FAILURE_TEXT, lastErrorText, (int)saveStatus,
           configPath[0] ? configPath : "[no path]");
  showMessageBox("Cannot write configuration file", text);
  return 0;
}
